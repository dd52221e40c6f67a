// The network scan client library's exported classes: the base of every scan
// client and the client of the device's SOAP scan service.
#pragma once

#include "AlertStatus.h"
#include "KelvoScanUIData.h"
#include "ScanNotification.h"
#include "WinTypes.h"

#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#define QRL_SCANCLIENT_API __attribute__((visibility("default")))
#elif defined(QRL_SCANCLIENT_EXPORTS)
#define QRL_SCANCLIENT_API __declspec(dllexport)
#elif defined(QRL_SCANCLIENT_STATIC)
#define QRL_SCANCLIENT_API
#else
#define QRL_SCANCLIENT_API __declspec(dllimport)
#endif

class CErrorCodeDictionary;
class CScanSoapClient;
class ScanServiceBindingProxy;

// The base of every scan client: the own-interface flag, the settings of the
// current job and the error-text dictionary, with default operations.
class QRL_SCANCLIENT_API ScanBaseClient {
public:
    ScanBaseClient();
    ScanBaseClient(const ScanBaseClient& other);
    ScanBaseClient& operator=(const ScanBaseClient& other);
    virtual ~ScanBaseClient();

    virtual long Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder);
    virtual void InitScanConfigInfo(const std::string& baseUrl, const std::string& serviceEndpoint,
                                    const std::wstring& settingsFolder);
    virtual void InitExceptionStrings(HINSTANCE languageModule);
    virtual int GetScanInterfaceVersion(std::string& url, short& major, short& minor);
    virtual void Dump(const std::string& data, const std::wstring& path);
    virtual void SetUsingKelvoUI(int flag);

    void ShowErrorMessageFromDevice(const wchar_t* url);
    void GetErrorMessage(const AlertStatusList& alerts, std::string controllerFamily, std::wstring& text);
    std::string GetControllerFamily(std::string model);

    static void SendNotification(const QRL_FP_CALLBACK* callback, NotificationType type,
                                 QRL_DEVICE_NOTIF_PRIORITY priority, std::string text);

protected:
    int m_usingOwnUI;
    KelvoScanUIData m_scanUIData;
    std::shared_ptr<CErrorCodeDictionary> m_errorDictionary;

    friend class ScanClientTestAccess;
};

// Parameter block of one job's image-retrieval thread.
struct ImageThreadParam {
    CScanSoapClient* client;
    QRL_FP_CALLBACK* callback;
};

// Client of the SOAP scan service: submits a job with an XML ticket, fetches
// its images on a thread of its own, falls back between http and https.
class QRL_SCANCLIENT_API CScanSoapClient : public ScanBaseClient {
public:
    CScanSoapClient();
    CScanSoapClient(const CScanSoapClient& other);
    CScanSoapClient& operator=(const CScanSoapClient& other);
    ~CScanSoapClient() override;

    long Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder) override;
    void InitScanConfigInfo(const std::string& baseUrl, const std::string& serviceEndpoint,
                            const std::wstring& settingsFolder) override;
    void InitExceptionStrings(HINSTANCE languageModule) override;
    int GetScanInterfaceVersion(std::string& url, short& major, short& minor) override;
    void SetUsingKelvoUI(int flag) override;

    // Synchronous job on the calling thread; nothing in the system calls it.
    int ScanV2Ticket(const std::wstring& presetName, std::string& ticketXml, std::vector<std::wstring>& files);

private:
    // Job submission and the http/https fallback.
    int SubmitScanV2WithXMLTicket(const std::wstring& presetName, std::string* token, unsigned& soapError,
                                  int mappingFlag, const std::wstring& folder);
    ScanServiceBindingProxy* CreateSoapSocket();
    int HandleExceptionFailure(unsigned soapError);
    int UpdateProtocol(size_t position, std::string& scheme);

    // Image retrieval.
    static unsigned GetImageV2ThreadProc(void* parameter);
    int GetImageV2ThreadedEx(std::string* token, std::wstring& lastPath, void* proxy, void* request, void* response,
                             int& soapError, QRL_FP_CALLBACK* callback);
    bool WriteDataToFile(const wchar_t* path, const char* data, int length);
    long ShutDownImageV2Thread();
    int GetImageV2(std::string* token, std::vector<std::wstring>& files);
    int GetImageV2Threaded(std::string* token, std::wstring& lastPath, QRL_FP_CALLBACK* callback);

    // Default template and text conversion.
    int CreateDefXML();
    wchar_t* ConvertMBCSToWCS(const char* text);

    bool m_simulateTokenFault;
    bool m_xferReadySent;
    std::wstring m_jobFolder;
    std::wstring m_settingsFolder;
    std::string m_jobId;
    std::string m_deviceBaseUrl;
    std::string m_serviceEndpoint;
    std::string m_ticketXml;
    HANDLE m_hImageThread;
    ImageThreadParam* m_pThreadParam;

    static const int MAX_TRIES;

    friend class ScanClientTestAccess;
};
