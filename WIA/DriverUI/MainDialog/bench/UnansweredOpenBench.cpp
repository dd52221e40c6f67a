// Benchmark (not a test): opening the scan dialog when the device does not
// give answers, from DeviceDialog to the window on screen and to the
// opening's verdict, and how many of the messages sent to the window
// meanwhile it answered within 100 ms. Two cases: a device that accepts and
// never answers (the verdict: the no-connectivity message), and a second
// installed device whose host name never resolves, as with a name server
// that does not answer (the verdict: Scan usable). Both first with the
// device client stand-in asking the device itself (its 1 s bound per probe),
// then through the real scan client in this process (the device at ports 80
// and 443 of its own loopback address): the silent device's verdict, and
// how soon DeviceDialog returns when the user closes during the probes.
// Prints each run and the medians.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "FakeNameLookup.h"
#include "LanguageText.h"
#include "LoopbackResponder.h"
#include "ResourceModules.h"
#include "SNMPManager.h"
#include "ScanDialogTestSupport.h"

namespace {

constexpr int kRuns = 3;
// How long a sent message may wait to count as answered, and how often one is sent.
constexpr UINT kAnswerMs = 100;
constexpr DWORD kAskEveryMs = 20;
const char kUnresolvableName[] = "scanner.unresolvable.test";

struct Opening {
    double shownMs = -1;
    double verdictMs = -1;
    int asked = 0;
    int answered = 0;
};

double Since(ULONGLONG start) { return static_cast<double>(GetTickCount64() - start); }

// Sends messages to the dialog until stopped, counting the answers.
class Asker {
public:
    Asker(HWND window, Opening& opening)
        : m_thread([this, window, &opening] {
              while (!m_stop) {
                  DWORD_PTR result = 0;
                  ++opening.asked;
                  if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &result)) ++opening.answered;
                  Sleep(kAskEveryMs);
              }
          }) {}
    ~Asker() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The silent device's verdict: the no-connectivity box, answered with OK.
void UntilToldNoConnectivity(User& user, HWND dialog, Opening& opening, ULONGLONG start) {
    const std::wstring caption = LoadLanguageString(kStrMessageCaption);
    HWND box = nullptr;
    {
        Asker asker(dialog, opening);
        user.WaitUntil([&] { return (box = FindWindowW(L"#32770", caption.c_str())) != nullptr; }, 60000);
        opening.verdictMs = box ? Since(start) : -1;
    }
    if (box) PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    user.WaitUntil([&] { return IsWindowEnabled(dialog) != FALSE; });
}

void UntilReady(User& user, HWND dialog, Opening& opening, ULONGLONG start) {
    Asker asker(dialog, opening);
    opening.verdictMs = user.ReadyDialog(60000) ? Since(start) : -1;
}

template <typename Verdict>
Opening OpenOnce(WiaCaller& caller, Verdict verdict) {
    Opening opening;
    const ULONGLONG start = GetTickCount64();
    {
        User user([&](User& u) {
            HWND dialog = u.VisibleDialog();
            if (!dialog) return;
            opening.shownMs = Since(start);
            verdict(u, dialog, opening, start);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        caller.RunDialog();
    }
    return opening;
}

// Closed once both probes are asked: DeviceDialog's return after the close.
double CloseDuringProbesOnce(WiaCaller& caller, const LoopbackResponder& http, const LoopbackResponder& https) {
    const size_t httpBefore = http.Requests().size();
    const size_t httpsBefore = https.Requests().size();
    ULONGLONG closedAt = 0;
    {
        User user([&](User& u) {
            HWND dialog = u.VisibleDialog();
            if (!dialog || !u.WaitUntil([&] {
                    return http.Requests().size() > httpBefore && https.Requests().size() > httpsBefore;
                }))
                return;
            closedAt = GetTickCount64();
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        caller.RunDialog();
    }
    return closedAt ? Since(closedAt) : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Verdict>
void Report(const char* what, const char* verdictName, WiaCaller& caller, Verdict verdict) {
    std::vector<double> shown, told;
    for (int run = 0; run < kRuns; ++run) {
        const Opening o = OpenOnce(caller, verdict);
        printf("%s, run %d: window shown %.0f ms, %s %.0f ms, answered %d of %d messages within %u ms\n", what, run + 1,
               o.shownMs, verdictName, o.verdictMs, o.answered, o.asked, kAnswerMs);
        shown.push_back(o.shownMs);
        told.push_back(o.verdictMs);
    }
    printf("%s, median of %d runs: window shown %.0f ms, %s %.0f ms\n", what, kRuns, Median(shown), verdictName,
           Median(told));
}

}  // namespace

int main() {
    g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    // The TLS question gets no answer: the dialog probes the device itself.
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslUndecided; });
    {
        LoopbackResponder silent("127.0.0.1", ResponderMode::Silent);
        DeviceClientInterface::SetSchemePorts(silent.Port(), silent.Port());
        WiaCaller caller;
        if (!silent.ok() || !caller.ok()) {
            printf("no silent listener or no COM class\n");
            return 1;
        }
        Report("silent device", "told no connectivity", caller, UntilToldNoConnectivity);
    }
    {
        LoopbackResponder device("127.0.0.1", ResponderMode::VersionReply);
        DeviceClientInterface::SetSchemePorts(device.Port(), device.Port());
        const std::wstring unresolvable(kUnresolvableName, kUnresolvableName + sizeof(kUnresolvableName) - 1);
        WiaCaller caller({NetworkEntry(kTestDeviceAddress, kTestDeviceModel), NetworkEntry(unresolvable)},
                         kTestDeviceAddress);
        FakeNameLookup names(GetModuleHandleW(L"qrlscn_wia2driverui.dll"));
        if (!device.ok() || !caller.ok() || !names.ok()) {
            printf("no device, no COM class or no name lookups to hold\n");
            return 1;
        }
        names.Hold(kUnresolvableName);
        Report("a name that does not resolve", "Scan usable", caller, UntilReady);
    }
    // The real scan client: its URLs name the bare host, so the device takes
    // the standard ports of an address of its own (root only).
    DeviceClientInterface::ClearScripting();
    {
        const char address[] = "127.0.0.49";
        const std::wstring host(address, address + sizeof(address) - 1);
        LoopbackResponder http(address, ResponderMode::Silent, 80);
        LoopbackResponder https(address, ResponderMode::Silent, 443);
        if (!http.ok() || !https.ok()) {
            printf("through the scan client: no figures, ports 80 and 443 of %s cannot be had here\n", address);
        } else {
            WiaCaller caller({NetworkEntry(host, kTestDeviceModel)}, host);
            Report("silent device through the scan client", "told no connectivity", caller, UntilToldNoConnectivity);
            std::vector<double> back;
            for (int run = 0; run < kRuns; ++run) {
                back.push_back(CloseDuringProbesOnce(caller, http, https));
                printf(
                    "closed during the probes through the scan client, run %d: DeviceDialog back %.0f ms after "
                    "the close\n",
                    run + 1, back.back());
                // The probes left behind end within their bound before the next run.
                Sleep(6000);
            }
            printf(
                "closed during the probes through the scan client, median of %d runs: DeviceDialog back %.0f ms "
                "after the close\n",
                kRuns, Median(back));
        }
    }
    CSNMPManager::SetSslResponder(nullptr);
    DeviceClientInterface::SetSchemePorts(0, 0);
    DeviceClientInterface::ClearScripting();
    return 0;
}
