// The scan session's job state: which job the session takes records of, and
// where that job stands. The session changes it in one function that logs
// every change; the rules of which change may follow which are here.
#pragma once

#include <cstdint>

// The members named after the scan client's codes (m_idle,
// m_xferReadyReceived, m_imageArrived, ...) keep the transfer's own account;
// this state says which job is the session's and whether it runs.
enum class SessionJobState : uint8_t {
    Stopped,     // no session runs: before InitializeScanner, after StopScanner
    Ready,       // the session runs and no job was begun yet
    Running,     // from BeginJob until the session has handled the job's end
    Discarding,  // running, and its pages are dropped (DiscardJobImages)
    Ended,       // the session handled the job's end; the job sends no more
    Stopping,    // StopScanner is ending the session; nothing more is taken
};

// The state's name as the log writes it.
const wchar_t* SessionJobStateName(SessionJobState state);

struct SessionJob {
    // The generation of the records the session takes: the current job's,
    // or, before a dialog's first job, one that no job carries.
    uint32_t generation = 0;
    SessionJobState state = SessionJobState::Stopped;
};

// True while the session takes nothing more.
inline bool IsStoppedOrStopping(SessionJobState state) {
    return state == SessionJobState::Stopped || state == SessionJobState::Stopping;
}

// Whether the job state may move from `from` to `to` for job `generation`.
bool MayMoveJobState(SessionJob from, SessionJobState to, uint32_t generation);

// A SessionJob in one word, so that the threads that read it (the client's,
// the session's, the dialog's) see the generation and the state together.
inline uint64_t PackSessionJob(SessionJob job) {
    return (static_cast<uint64_t>(job.generation) << 32) | static_cast<uint64_t>(job.state);
}
inline SessionJob UnpackSessionJob(uint64_t packed) {
    return SessionJob{static_cast<uint32_t>(packed >> 32), static_cast<SessionJobState>(packed & 0xFF)};
}
// The word of a new session: no generation, stopped.
static_assert(static_cast<uint8_t>(SessionJobState::Stopped) == 0, "a zero word is a stopped session");
