// scan_host's way of driving one scan client as the device client
// interface does.
#pragma once

#include "MessageBox.h"
#include "ScanSoapClient.h"

#include <atomic>
#include <memory>
#include <string>

namespace scandriver {

constexpr const char* kServicePath = "/webservices/ScanService/2";
// A job lasts as long as the device takes to scan its pages.
constexpr DWORD kJobWaitMs = 600 * 1000;

const char* NotificationName(int code);

// The native English language module the hosts load for the client's texts;
// loaded on first use, kept for the life of the process. NULL when missing.
HINSTANCE LanguageModule();

// Message boxes of the client without a person to answer them: each box is
// written to standard error, OK boxes are taken, Retry/Cancel is answered
// Cancel (unless told otherwise) so that a job the device keeps refusing ends
// instead of looping.
void UseUnattendedPrompt(int retryCancelAnswer = IDCANCEL);

// One scan client, called in the device client interface's order:
// construct, SetUsingKelvoUI(1), InitExceptionStrings, InitScanConfigInfo,
// then Scan once per job; GetScanInterfaceVersion at any time.
class ScanDriver {
public:
    ScanDriver();
    // Waits for a running job's thread first: it still uses the client. A
    // job that outlives the wait is left its client rather than have it
    // destroyed under it.
    ~ScanDriver();
    ScanDriver(const ScanDriver&) = delete;
    ScanDriver& operator=(const ScanDriver&) = delete;

    void InitExceptionStrings(HINSTANCE languageModule);
    void Configure(const std::string& baseUrl, const std::string& serviceEndpoint, const std::wstring& settingsFolder);
    int QueryVersion(std::string url, short& major, short& minor);
    // Scan's result; 0 means a job thread runs until WaitForJobEnd. One job
    // per process at a time (the client's protocol switch is process-wide):
    // a second driver's Scan waits here until the first job has ended.
    long Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder);
    // Until the job's thread has ended, its last notification sent; true
    // when it ended in time (or no job runs).
    bool WaitForJobEnd(DWORD timeoutMs = kJobWaitMs);
    // Any thread may wait for the job's end; Scan is called from one thread.
    bool JobRunning() const { return m_jobRunning; }

private:
    std::unique_ptr<CScanSoapClient> m_client;
    std::atomic<bool> m_jobRunning{false};
};

}  // namespace scandriver
