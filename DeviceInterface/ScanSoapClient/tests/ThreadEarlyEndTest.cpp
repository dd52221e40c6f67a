// The image thread's early end: when it cannot make its proxy, at its start
// or after a scanner-jam retry, the host still hears of the job's end.
// Replaces the global operator new to fail one proxy: a program of its own.
#include "ClientTestSupport.h"
#include "soapScanServiceBindingProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The allocation of a proxy that fails: 1 is the next one, 0 none.
std::atomic<int> g_failProxyAllocation{0};

void* Allocate(size_t size) {
    if (size == sizeof(ScanServiceBindingProxy) && g_failProxyAllocation.load() > 0 &&
        g_failProxyAllocation.fetch_sub(1) == 1)
        return nullptr;
    return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

using namespace clienttest;
using namespace simdevice;

TEST(ImageThread, WithoutAProxyItEndsTheJobWithAConnectionFailure) {
    struct Case {
        int failingProxy;
        std::vector<Reply> replies;
        std::vector<int> codes;
        const char* logLine;
        size_t requests;
    } cases[] = {
        // The submission's proxy is the first, the thread's the second.
        {2,
         {ImageReply("1.jpg", "a")},
         {kCloseProgress, kConnFailure},
         "Error: image thread could not create its request objects",
         0},
        // A jam retry makes the third.
        {3,
         {FaultReply(ServiceFault("ScannerJammed")), ImageReply("1.jpg", "a")},
         {kCloseProgress, kJamRetry, kCloseProgress, kConnFailure},
         "Error: image thread could not reconnect after a scanner jam",
         1},
    };
    for (const Case& c : cases) {
        DeviceJob job("earlyend");
        LogCapture log;
        BoxScript boxes;
        boxes.Answer({IDRETRY});
        job.device.QueueImageReplies(c.replies);

        g_failProxyAllocation = c.failingProxy;
        EXPECT_EQ(job.Run(), 0);
        g_failProxyAllocation = 0;

        SCOPED_TRACE(c.logLine);
        EXPECT_EQ(job.recorder.codes(), c.codes);
        EXPECT_TRUE(log.Contains(c.logLine));
        EXPECT_EQ(job.device.received("GetImageFileRequest").size(), c.requests);
        EXPECT_EQ(ScanClientTestAccess::ThreadParam(job.client), nullptr);  // released by the ending thread
        ASSERT_FALSE(boxes.shown().empty());                                // the user is told why the job ended
        EXPECT_EQ(boxes.shown().back().text, ErrorText(5) + L" (error 20)");
    }
}
