// Memory the client hands out and takes back: the thread's parameter block
// is freed once by its owner and never by a copy; a notification record is
// gone when the call returns. Counts every delete of the process.
#include "ClientTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Replaces the process's global new and delete so that tests can observe frees. Frees of one
// watched address are counted under g_mutex, while live blocks of sizeof(ScanNotification) bytes
// are tallied by size alone. A test calls Watch or notes the tally first, acts, then reads the
// change.
std::mutex g_mutex;
void* g_watched = nullptr;
int g_watchedFrees = 0;
std::atomic<long> g_notificationBlocks{0};

}  // namespace

void* operator new(size_t size) {
    if (void* p = std::malloc(size ? size : 1)) {
        if (size == sizeof(ScanNotification)) ++g_notificationBlocks;
        return p;
    }
    throw std::bad_alloc();
}

// The nothrow form too, or a sanitizer's own would pair with the free below.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p, size_t size) noexcept {
    if (p && size == sizeof(ScanNotification)) --g_notificationBlocks;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (p && p == g_watched) ++g_watchedFrees;
    }
    std::free(p);
}

void operator delete(void* p) noexcept {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (p && p == g_watched) ++g_watchedFrees;
    }
    std::free(p);
}

namespace {

void Watch(void* p) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_watched = p;
    g_watchedFrees = 0;
}

int WatchedFrees() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_watchedFrees;
}

int Ignore(ScanNotification*, void*) { return 0; }

}  // namespace

TEST(Lifetime, TheDestructorFreesTheParameterBlockOnceAndACopyNone) {
    auto* client = new CScanSoapClient;
    auto* block = new ImageThreadParam{client, nullptr};
    Watch(block);
    ScanClientTestAccess::SetThreadParam(*client, block);
    auto* copy = new CScanSoapClient(*client);
    delete copy;
    EXPECT_EQ(WatchedFrees(), 0);
    delete client;
    EXPECT_EQ(WatchedFrees(), 1);
    Watch(nullptr);
}

TEST(Lifetime, ANotificationRecordLivesOnlyForTheCall) {
    QRL_FP_CALLBACK callback{&Ignore, nullptr};
    long before = g_notificationBlocks;
    for (int i = 0; i < 10; ++i)
        ScanBaseClient::SendNotification(&callback, QRL_NOTIFY_XFERDONE, QRL_NOTIF_PRIORITY_STANDARD, "x");
    QRL_FP_CALLBACK none{nullptr, nullptr};
    ScanBaseClient::SendNotification(&none, QRL_NOTIFY_XFERDONE, QRL_NOTIF_PRIORITY_STANDARD, "x");
    EXPECT_EQ(g_notificationBlocks - before, 0);
}

TEST(Lifetime, AJobsThreadFreesItsParameterBlockAtItsEnd) {
    clienttest::JobSetup job("lifetime");
    simdevice::SimulatedDevice device;
    device.QueueImageReplies({simdevice::ImageReply("1.jpg", "a")});
    CScanSoapClient client;
    job.Configure(client, device);
    clienttest::NotificationRecorder recorder;
    EXPECT_EQ(job.RunJob(client, recorder), 0);
    EXPECT_EQ(ScanClientTestAccess::ThreadParam(client), nullptr);
}
