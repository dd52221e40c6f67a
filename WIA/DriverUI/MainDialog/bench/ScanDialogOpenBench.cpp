// Benchmark (not a test): from DeviceDialog to the main dialog's first paint,
// with a device on loopback that answers the echo and the version query.
// Prints each run and the median.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "LoopbackResponder.h"
#include "ScanDialogIds.h"
#include "ScanDialogTestSupport.h"
#include "SNMPManager.h"

namespace {

constexpr int kRuns = 7;
constexpr wchar_t kDialogTitle[] = L" Kelvo WIA";

LARGE_INTEGER g_firstPaint = {};
HHOOK g_hook = nullptr;

// Sees the dialog thread's messages as it takes them: the first WM_PAINT of
// the main dialog is the moment the user sees it.
LRESULT CALLBACK WatchPaint(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && message->message == WM_PAINT && g_firstPaint.QuadPart == 0 &&
        GetDlgItem(message->hwnd, IDC_SCAN_BUTTON)) {
        wchar_t title[32] = {};
        GetWindowTextW(message->hwnd, title, 32);
        if (wcscmp(title, kDialogTitle) == 0) QueryPerformanceCounter(&g_firstPaint);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

int main() {
    LoopbackResponder device("127.0.0.1", ResponderMode::VersionReply);
    if (!device.ok()) {
        printf("no loopback responder\n");
        return 1;
    }
    // The device's TLS state is not known: the dialog asks its version over http.
    DeviceClientInterface::SetSchemePorts(device.Port(), device.Port());
    LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    WiaCaller caller;
    if (!caller.ok()) {
        printf("the COM class could not be created\n");
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    g_hook = SetWindowsHookExW(WH_GETMESSAGE, WatchPaint, nullptr, GetCurrentThreadId());
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        g_firstPaint.QuadPart = 0;
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        {
            User user([](User& u) {
                if (HWND dialog = u.ReadyDialog()) PostMessageW(dialog, WM_CLOSE, 0, 0);
            });
            caller.RunDialog();
        }
        const double elapsed =
            g_firstPaint.QuadPart ? 1000.0 * (g_firstPaint.QuadPart - start.QuadPart) / frequency.QuadPart : -1.0;
        printf("run %d: DeviceDialog to first paint %.1f ms\n", run + 1, elapsed);
        ms.push_back(elapsed);
    }
    UnhookWindowsHookEx(g_hook);
    DeviceClientInterface::SetSchemePorts(0, 0);
    std::sort(ms.begin(), ms.end());
    printf("median over %d runs: %.1f ms (first run, with the modules' first load: see run 1)\n", kRuns,
           ms[ms.size() / 2]);
    printf("version queries the device answered: %zu\n", device.Targets().size());
    return 0;
}
