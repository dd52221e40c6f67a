// Keeps what a started scan job's client thread calls into (its callback
// record with the job's context, and the device client) alive until the job
// has sent its last notification, whatever happens to the dialog meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// True for the codes after which a job's client calls no more: the end of the
// job (1006), a close request (1002), a lost connection (1011), a job that
// could not start (1021).
bool IsLastNotificationOfJob(int32_t code);

// Holds callback and client for the job whose callback context is `job`
// (also the module, so that the library stays loaded under the client's
// thread). Call it before the job can send anything.
void KeepJobAlive(const void* job, std::shared_ptr<void> callback, std::shared_ptr<void> client);

// Called with every notification of the job, on the client's thread: the
// last one ends the hold. Nothing is freed here: the client's own thread
// must never destroy the client.
void NoteJobNotification(const void* job, int32_t code);

// The job started no thread (its Scan call failed): its hold goes at once.
// Dialog thread only.
void LetJobGo(const void* job);

// Frees the holds of jobs that have ended, each with its client once nobody
// else holds that client (its thread may play on until the client goes).
// Dialog thread (or the thread of the extension's final Release) only.
void ReleaseEndedJobs();

// Jobs held, running or ended but not yet freed.
size_t KeptJobCount();
