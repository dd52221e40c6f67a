// The holds of started jobs: taken before Scan, marked ended by the job's last
// notification on the client's thread, freed later on the dialog's thread.
#include "JobKeeper.h"

#include <map>
#include <mutex>
#include <vector>

#include "ModuleLock.h"
#include "ScanNotification.h"

namespace {

struct Hold {
    std::shared_ptr<void> callback;
    std::shared_ptr<void> client;
};

std::mutex g_holdsLock;
std::map<const void*, Hold> g_running;
std::vector<Hold> g_ended;

// Destroys holds outside the lock: a client's destructor may wait for its
// thread, which may be about to note a notification. The client goes first,
// while the record its thread may still read is there.
void Free(std::vector<Hold>& holds) {
    for (Hold& hold : holds) {
        hold.client.reset();
        hold.callback.reset();
        UnlockModule();
    }
    holds.clear();
}

}  // namespace

bool IsLastNotificationOfJob(int32_t code) {
    return code == QRL_NOTIFY_CLOSEDSREQ || code == QRL_NOTIFY_XFERDONE || code == QRL_NOTIFY_CONNFAILURE ||
           code == QRL_NOTIFY_FAILURE_AND_DSCLOSE;
}

void KeepJobAlive(const void* job, std::shared_ptr<void> callback, std::shared_ptr<void> client) {
    if (!job) return;
    std::vector<Hold> replaced;
    {
        std::lock_guard<std::mutex> lock(g_holdsLock);
        auto found = g_running.find(job);
        if (found != g_running.end()) {
            replaced.push_back(std::move(found->second));
            g_running.erase(found);
        }
        LockModule();
        g_running[job] = Hold{std::move(callback), std::move(client)};
    }
    Free(replaced);
}

void NoteJobNotification(const void* job, int32_t code) {
    if (!job || !IsLastNotificationOfJob(code)) return;
    std::lock_guard<std::mutex> lock(g_holdsLock);
    auto found = g_running.find(job);
    if (found == g_running.end()) return;
    g_ended.push_back(std::move(found->second));
    g_running.erase(found);
}

void LetJobGo(const void* job) {
    std::vector<Hold> gone;
    {
        std::lock_guard<std::mutex> lock(g_holdsLock);
        auto found = g_running.find(job);
        if (found == g_running.end()) return;
        gone.push_back(std::move(found->second));
        g_running.erase(found);
    }
    Free(gone);
}

void ReleaseEndedJobs() {
    std::vector<Hold> ended;
    {
        // A client that someone else still holds may still play its thread
        // into the record: the record stays until the client goes with it.
        std::lock_guard<std::mutex> lock(g_holdsLock);
        std::vector<Hold> kept;
        for (Hold& hold : g_ended) {
            if (hold.client && hold.client.use_count() > 1)
                kept.push_back(std::move(hold));
            else
                ended.push_back(std::move(hold));
        }
        g_ended.swap(kept);
    }
    Free(ended);
}

size_t KeptJobCount() {
    std::lock_guard<std::mutex> lock(g_holdsLock);
    return g_running.size() + g_ended.size();
}
