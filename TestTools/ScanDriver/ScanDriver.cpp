// Driving one scan client in the device client interface's order, the
// native hosts' language module and their unattended message boxes.
#include "ScanDriver.h"

#include "MessageBox.h"
#include "Modules.h"
#include "Threads.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace scandriver {
namespace {

// One job per process: the scan client's protocol switch is one per process.
// A flag rather than a mutex: the job may be ended by another thread than
// the one that started it.
std::mutex g_jobMutex;
std::condition_variable g_jobEnded;
bool g_jobBusy = false;

void TakeJobSlot() {
    std::unique_lock<std::mutex> lock(g_jobMutex);
    g_jobEnded.wait(lock, [] { return !g_jobBusy; });
    g_jobBusy = true;
}

void ReleaseJobSlot() {
    std::lock_guard<std::mutex> lock(g_jobMutex);
    g_jobBusy = false;
    g_jobEnded.notify_all();
}

}  // namespace

const char* NotificationName(int code) {
    // Every code of ScanNotification.h, as the scripts name them from it.
    switch (code) {
    case QRL_NOTIFY_SCANNERJAM:
        return "QRL_NOTIFY_SCANNERJAM";
    case QRL_NOTIFY_CLOSEDSREQ:
        return "QRL_NOTIFY_CLOSEDSREQ";
    case QRL_NOTIFY_XFERREADY:
        return "QRL_NOTIFY_XFERREADY";
    case QRL_NOTIFY_IMAGEREADY:
        return "QRL_NOTIFY_IMAGEREADY";
    case QRL_NOTIFY_XFERDONE:
        return "QRL_NOTIFY_XFERDONE";
    case QRL_NOTIFY_CLOSEUI:
        return "QRL_NOTIFY_CLOSEUI";
    case QRL_NOTIFY_SCANFAILED:
        return "QRL_NOTIFY_SCANFAILED";
    case QRL_NOTIFY_CONNFAILURE:
        return "QRL_NOTIFY_CONNFAILURE";
    case QRL_NOTIFY_USERCANCEL:
        return "QRL_NOTIFY_USERCANCEL";
    case QRL_NOTIFY_SCANNERJAM_RETRY:
        return "QRL_NOTIFY_SCANNERJAM_RETRY";
    case QRL_NOTIFY_CANCELCLEAR:
        return "QRL_NOTIFY_CANCELCLEAR";
    case QRL_NOTIFY_CLOSEPROGRESS:
        return "QRL_NOTIFY_CLOSEPROGRESS";
    case QRL_NOTIFY_FAILURE_AND_DSCLOSE:
        return "QRL_NOTIFY_FAILURE_AND_DSCLOSE";
    default:
        return "unknown";
    }
}

HINSTANCE LanguageModule() {
    static HINSTANCE module = platform::LoadLibrary(KELVO_LANGUAGE_MODULE);
    return module;
}

void UseUnattendedPrompt(int retryCancelAnswer) {
    platform::SetMessageBoxPrompt([retryCancelAnswer](const platform::MessageBoxRequest& box) {
        bool retryCancel = (box.style & platform::kMessageBoxButtonsMask) == MB_RETRYCANCEL;
        int answer = retryCancel ? retryCancelAnswer : IDOK;
        std::fprintf(stderr, "[message box] %ls: %ls [%s] -> %s\n", box.caption.c_str(), box.text.c_str(),
                     retryCancel ? "Retry/Cancel" : "OK",
                     answer == IDRETRY    ? "Retry"
                     : answer == IDCANCEL ? "Cancel"
                                          : "OK");
        return answer;
    });
}

ScanDriver::ScanDriver() : m_client(std::make_unique<CScanSoapClient>()) { m_client->SetUsingKelvoUI(1); }

ScanDriver::~ScanDriver() {
    if (!WaitForJobEnd()) {
        std::fprintf(stderr, "scan job still running at exit: its client is kept for it\n");
        (void)m_client.release();
    }
}

void ScanDriver::InitExceptionStrings(HINSTANCE languageModule) { m_client->InitExceptionStrings(languageModule); }

void ScanDriver::Configure(const std::string& baseUrl, const std::string& serviceEndpoint,
                           const std::wstring& settingsFolder) {
    m_client->InitScanConfigInfo(baseUrl, serviceEndpoint, settingsFolder);
}

int ScanDriver::QueryVersion(std::string url, short& major, short& minor) {
    return m_client->GetScanInterfaceVersion(url, major, minor);
}

long ScanDriver::Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder) {
    WaitForJobEnd();
    TakeJobSlot();
    long result = m_client->Scan(settings, callback, folder);
    if (result == 0)
        m_jobRunning = true;
    else
        ReleaseJobSlot();  // no thread was started
    return result;
}

bool ScanDriver::WaitForJobEnd(DWORD timeoutMs) {
    if (!m_jobRunning) return true;
    // Only the job holding the slot has a thread, so every started thread is its.
    if (!platform::WaitForStartedThreads(timeoutMs)) return false;
    if (m_jobRunning.exchange(false)) ReleaseJobSlot();
    return true;
}

}  // namespace scandriver
