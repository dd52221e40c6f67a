// Stand-in of the device client interface module: the object that runs a
// scan for one device. As the real module does, it hands a network device's
// calls to the network scan client (CScanSoapClient of qrlscn_SoapClient) in
// this process. It also records its calls, and for the dialog's own tests,
// once a test has scripted it, it plays a scripted run of notifications on a
// thread of its own and asks a device for its scan interface version itself
// (a SOAP 1.2 request over plain HTTP, at ports a test chooses).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DeviceRecord.h"
#include "KelvoScanUIData.h"
#include "ScanNotification.h"

// The whole of one version query (connect, request, reply): a device that
// accepts and stays silent must not hold the opening of the scan dialog for
// long, and the dialog asks at most twice.
constexpr DWORD kVersionQueryBudgetMs = 1000;
// A version reply is a few hundred bytes; more is not a device's answer.
constexpr size_t kVersionReplyLimitBytes = 64 * 1024;
// What Scan answers while the client's earlier job still runs: the scan
// client takes one job at a time, and a device that stalls may keep its
// thread going for as long as it stalls, too long to wait on the dialog's
// thread.
constexpr long kScanClientBusy = HRESULT_FROM_WIN32(ERROR_BUSY);
// After a job's last notification its thread only tidies up: so short that
// a Scan right after the end waits for it rather than failing.
constexpr DWORD kJobTailWaitMs = 2000;

class CScanSoapClient;

// One notification of a scripted scan, sent after waiting delayMs.
struct ScriptedNotification {
    NotificationType type;
    std::string text;  // the image path of a 1005; cut to fit the record
    DWORD delayMs = 0;
};

// What the next Scan calls do: answer `result`; when it is 0, play the
// notifications in order on the client's thread.
struct ScanScript {
    long result = 0;
    std::vector<ScriptedNotification> notifications;
};

class DeviceClientInterface {
public:
    // `device` must outlive this object (the extension owns it).
    explicit DeviceClientInterface(Device* device);
    // Waits until the running job's thread has ended (the scan client's or
    // the script's), letting sent messages through, since a callback may be
    // waiting on the thread that destroys the client.
    virtual ~DeviceClientInterface();

    DeviceClientInterface(const DeviceClientInterface&) = delete;
    DeviceClientInterface& operator=(const DeviceClientInterface&) = delete;

    // The language module that holds the client's message texts.
    void InitExceptionStrings(HMODULE languageModule);
    // Network device: (base URL, service endpoint URL, settings folder).
    // USB device: (device name, USB hardware id, settings folder).
    void SetScanConfig(const std::string& first, const std::string& second, const std::wstring& settingsFolder);
    // 0 when the device answered the scan-interface version query at `url`
    // ("http://" or "https://", host or [IPv6 address], optional port and
    // path); 1 otherwise. The scan client asks (over TLS for https); once
    // scripted, the stand-in asks itself within kVersionQueryBudgetMs,
    // speaking no TLS: an https URL is asked in plain HTTP on the https port.
    int ScanInterfaceVersion(std::string& url, short major, short minor);
    // 0 when the job has started; its notifications then arrive through
    // `callback` on the client's thread, each in a zero-filled record. One
    // job at a time: while an earlier job goes on, Scan answers
    // kScanClientBusy at once and sends nothing.
    long Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder);

    Device* GetDevice() const { return m_device; }
    // True when the calls go to the scan client, not to a script.
    bool UsesScanClient() const { return m_client != nullptr; }

    // Test support, process-wide. SetScanScript and SetSchemePorts put the
    // stand-in into its scripted form for the clients made after them (the
    // dialog's own tests); ClearScripting returns it to the scan client.
    // Each call is recorded as one line:
    // "DeviceClientInterface", "InitExceptionStrings", "SetScanConfig <first> <second>",
    // "ScanInterfaceVersion <url> <major> <minor>", "Scan".
    static std::vector<std::string> RecordedCalls();
    static void ClearRecordedCalls();
    static void SetScanScript(ScanScript script);
    // Ports the version query connects to for each scheme when the URL names
    // none (tests point them at loopback responders); 0 gives 80 and 443.
    static void SetSchemePorts(uint16_t httpPort, uint16_t httpsPort);
    static void ClearScripting();

    // What the client was given, for tests.
    HMODULE LanguageModule() const { return m_languageModule; }
    const std::wstring& SettingsFolder() const { return m_settingsFolder; }

private:
    static DWORD WINAPI PlayScript(LPVOID self);
    // Every notification of the scan client's job passes here on its way to
    // the dialog: the stand-in learns the job's thread and its end.
    static int Forward(ScanNotification* notification, void* self);
    void WaitForScanThread();
    // True while the earlier job's thread runs; a thread that has ended is
    // let go here.
    bool EarlierJobRuns();
    // The scan client's job: false from Scan until its thread's first
    // notification, true when no job of the client's is starting.
    bool JobThreadKnown() const;
    // Called before a notification is handed on: the thread's last ones.
    void NoteNotification(NotificationType type);

    Device* m_device;
    HMODULE m_languageModule = nullptr;
    std::string m_first;
    std::string m_second;
    std::wstring m_settingsFolder;
    HANDLE m_scanThread = nullptr;
    QRL_FP_CALLBACK* m_callback = nullptr;
    std::vector<ScriptedNotification> m_playing;

    // The scan client's job: the record handed to the client, and the event
    // reset by Scan and set once the job's thread is known (m_scanThread,
    // opened at its first notification) or when no thread was started.
    std::unique_ptr<CScanSoapClient> m_client;
    QRL_FP_CALLBACK m_forward{};
    DWORD m_scanCallerThread = 0;
    HANDLE m_jobThreadKnown = nullptr;
    // The running job's thread has sent its last notification.
    std::atomic<bool> m_jobEnding{false};
};
