// ScanBaseClient: construction and copies, the default virtual operations,
// notifications, the device alert query and the controller family.
#include "ScanSoapClient.h"

#include "ErrorCodeDictionary.h"
#include "MessageBox.h"
#include "ModelCatalogue.h"
#include "SNMPManager.h"
#include "TextConversion.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

// Dictionary positions used by the alert query.
constexpr int kTextNoAlertText = 2;
constexpr int kCaptionFault = 8;
// The highest position used here: the dictionary must hold at least ten texts before an alert is
// shown, as the lookups are not range-checked.
constexpr int kTextAlertsUnreadable = 9;

}  // namespace

ScanBaseClient::ScanBaseClient() : m_usingOwnUI(0), m_scanUIData(), m_errorDictionary() {}

ScanBaseClient::ScanBaseClient(const ScanBaseClient& other)
    : m_usingOwnUI(other.m_usingOwnUI), m_scanUIData(other.m_scanUIData), m_errorDictionary(other.m_errorDictionary) {}

ScanBaseClient& ScanBaseClient::operator=(const ScanBaseClient& other) {
    m_usingOwnUI = other.m_usingOwnUI;
    m_scanUIData = other.m_scanUIData;
    m_errorDictionary = other.m_errorDictionary;
    return *this;
}

ScanBaseClient::~ScanBaseClient() = default;

// Answers 1, the same failure value CScanSoapClient::Scan gives for a refused job.
long ScanBaseClient::Scan(KelvoScanUIData&, QRL_FP_CALLBACK*, const std::wstring&) { return 1; }

void ScanBaseClient::InitScanConfigInfo(const std::string&, const std::string&, const std::wstring&) {}

void ScanBaseClient::InitExceptionStrings(HINSTANCE) {}

// Reports success but leaves both version numbers as the caller set them.
int ScanBaseClient::GetScanInterfaceVersion(std::string&, short&, short&) { return 0; }

void ScanBaseClient::SetUsingKelvoUI(int) {}

void ScanBaseClient::Dump(const std::string& data, const std::wstring& path) {
    std::string narrowPath;
    if (!platform::WideToNarrow(path, narrowPath)) return;
    // Text mode as on Windows: every line feed goes out as CR LF.
    std::string text;
    text.reserve(data.size());
    for (char c : data) {
        if (c == '\n') text += '\r';
        text += c;
    }
    std::ofstream file(narrowPath, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ScanBaseClient::SendNotification(const QRL_FP_CALLBACK* callback, NotificationType type,
                                      QRL_DEVICE_NOTIF_PRIORITY priority, std::string text) {
    if (callback == nullptr || callback->function == nullptr) return;
    auto notification = std::make_unique<ScanNotification>();
    std::memset(notification.get(), 0, sizeof(ScanNotification));
    notification->type = type;
    notification->priority = priority;
    std::memcpy(notification->text, text.data(), std::min(text.size(), sizeof notification->text - 1));
    callback->function(notification.get(), callback->context);
}

void ScanBaseClient::ShowErrorMessageFromDevice(const wchar_t* url) {
    if (!m_errorDictionary) return;
    std::wstring text = url ? url : L"";
    size_t slashes = text.find(L"//");
    std::wstring host = slashes == std::wstring::npos ? text : text.substr(slashes + 2);

    const std::vector<std::wstring>& texts = m_errorDictionary->m_exceptionStrings;
    CSNMPManager snmp;
    AlertStatusList alerts;
    if (snmp.GetErrorInfo(host, alerts)) {
        std::string family = GetControllerFamily(m_scanUIData.modelName);
        std::wstring alertText;
        m_errorDictionary->GetErrorString(alerts, family, alertText);
        platform::ShowMessageBox(alertText.empty() ? texts[kTextNoAlertText] : alertText, texts[kCaptionFault],
                                 MB_OK | MB_TOPMOST);
    } else {
        platform::ShowMessageBox(texts[kTextAlertsUnreadable], texts[kCaptionFault], MB_OK | MB_TOPMOST);
    }
}

void ScanBaseClient::GetErrorMessage(const AlertStatusList& alerts, std::string controllerFamily, std::wstring& text) {
    if (m_errorDictionary) m_errorDictionary->GetErrorString(alerts, controllerFamily, text);
}

std::string ScanBaseClient::GetControllerFamily(std::string model) { return FindControllerFamily(model); }
