// Test support for the scan client: a job folder with a preset, a recorder
// of notifications, scripted message boxes and SNMP answers, private access.
#pragma once

#include "AlertStatus.h"
#include "FolderContents.h"
#include "LanguageTexts.h"
#include "MessageBox.h"
#include "NotificationRecorder.h"
#include "ScanNotification.h"
#include "ScanSoapClient.h"
#include "SimulatedDevice.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace clienttest {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Scripted answers for message boxes; records every box shown. Boxes
// without a scripted answer take their default button.
class BoxScript {
public:
    BoxScript();
    ~BoxScript();
    void Answer(std::vector<int> answers);
    std::vector<platform::MessageBoxRequest> shown() const;

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<platform::MessageBoxRequest> m_shown;
};

// The device's alerts for the client's alert query, and the hosts asked.
class AlertScript {
public:
    AlertScript();
    ~AlertScript();
    void Answer(bool readable, AlertStatusList alerts);
    std::vector<std::wstring> hostsAsked() const;

private:
    mutable std::mutex m_mutex;
    bool m_readable = false;
    AlertStatusList m_alerts;
    std::vector<std::wstring> m_hosts;
};

// Keeps the TWAIN data source stand-in loaded, with "QRLDefault.xml" beside it.
class TwainDataSource {
public:
    TwainDataSource();
    ~TwainDataSource();
    fs::path folder() const;

private:
    HINSTANCE m_module;
};

// A scan job against a device: folders, preset, client set up in the host's
// calling order. The common application-data root is a folder of its own.
class JobSetup {
public:
    explicit JobSetup(const std::string& name);

    // construct, SetUsingKelvoUI, InitExceptionStrings, InitScanConfigInfo
    void Configure(CScanSoapClient& client, const std::string& baseUrl, const std::string& endpoint, int usingOwnUI = 1,
                   bool withDictionary = true);
    void Configure(CScanSoapClient& client, const simdevice::SimulatedDevice& device, int usingOwnUI = 1,
                   bool withDictionary = true);

    // Scan, then wait until the job's thread (if any) has ended.
    long RunJob(CScanSoapClient& client, NotificationRecorder& recorder);

    KelvoScanUIData settings;
    TempFolder root;
    fs::path appData;    // common application-data root
    fs::path jobFolder;  // the folder handed to Scan; holds the preset
    std::wstring settingsFolder = L"settings";
};

// The set-up most job tests share: a job against the simulated device, the
// client configured for it in the host's calling order, and the recorder of
// the job's notifications. The test scripts the device, then runs the job.
class DeviceJob : public JobSetup {
public:
    explicit DeviceJob(const std::string& name, int usingOwnUI = 1, bool withDictionary = true);

    // Scan, then wait until the job's thread (if any) has ended.
    long Run() { return RunJob(client, recorder); }

    simdevice::SimulatedDevice device;
    CScanSoapClient client;
    NotificationRecorder recorder;
};

// The messages the library logged since this object was made (the process
// log goes to a folder of the test's own).
class LogCapture {
public:
    LogCapture();
    std::vector<std::string> messages() const;
    // Lines whose message is exactly `message` (a final line feed of the
    // format does not count).
    size_t Count(const std::string& message) const;
    bool Contains(const std::string& message) const { return Count(message) > 0; }
    std::string Text() const;

private:
    std::string m_path;
    size_t m_start = 0;
};

// How a page travels, for the trace of a test that runs both ways.
inline const char* TransferName(simdevice::Transfer transfer) {
    return transfer == simdevice::Transfer::Mtom ? "MTOM" : "inline";
}
fs::path FaultLogPath(const fs::path& appData);

// Counts the files created in a folder from now on (inotify): how many
// temporary files a job made, which its end no longer shows.
class FileCreations {
public:
    explicit FileCreations(const fs::path& folder);
    ~FileCreations();
    FileCreations(const FileCreations&) = delete;
    FileCreations& operator=(const FileCreations&) = delete;
    // Creations so far; SIZE_MAX when more came than the kernel queues.
    size_t count();

private:
    int m_fd;
    size_t m_count = 0;
};

}  // namespace clienttest

// Reads and writes what the tests must see of a client (a friend of both
// classes, so in the global namespace).
class ScanClientTestAccess {
public:
    static int UsingOwnUI(const ScanBaseClient& client) { return client.m_usingOwnUI; }
    static const CErrorCodeDictionary* Dictionary(const ScanBaseClient& client) {
        return client.m_errorDictionary.get();
    }
    static long DictionaryUses(const ScanBaseClient& client) { return client.m_errorDictionary.use_count(); }
    static const std::string& BaseUrl(const CScanSoapClient& client) { return client.m_deviceBaseUrl; }
    static const std::string& Endpoint(const CScanSoapClient& client) { return client.m_serviceEndpoint; }
    static const std::wstring& JobFolder(const CScanSoapClient& client) { return client.m_jobFolder; }
    static ImageThreadParam* ThreadParam(const CScanSoapClient& client) { return client.m_pThreadParam; }
    static void SetThreadParam(CScanSoapClient& client, ImageThreadParam* param) { client.m_pThreadParam = param; }
    static void SetSimulateTokenFault(CScanSoapClient& client, bool on) { client.m_simulateTokenFault = on; }
    static void SetJob(CScanSoapClient& client, const std::string& jobId, const std::wstring& jobFolder) {
        client.m_jobId = jobId;
        client.m_jobFolder = jobFolder;
    }
    static int CreateDefXML(CScanSoapClient& client) { return client.CreateDefXML(); }
    static ScanServiceBindingProxy* CreateSoapSocket(CScanSoapClient& client) { return client.CreateSoapSocket(); }
    static int GetImageV2(CScanSoapClient& client, std::string* token, std::vector<std::wstring>& files) {
        return client.GetImageV2(token, files);
    }
    static int GetImageV2Threaded(CScanSoapClient& client, std::string* token, std::wstring& lastPath) {
        return client.GetImageV2Threaded(token, lastPath, nullptr);
    }
};
