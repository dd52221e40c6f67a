// Error-text dictionary stand-in: texts from the language module by number,
// alert texts from a small per-family table.
#include "ErrorCodeDictionary.h"

#include "ErrorTextIds.h"
#include "Modules.h"
#include "TextConversion.h"

#include <map>
#include <utility>

namespace {

// Family-specific wording of a few alert codes; everything else falls back
// to what the device said.
const std::map<std::pair<std::string, std::string>, std::wstring>& FamilyAlertTexts() {
    static const std::map<std::pair<std::string, std::string>, std::wstring> texts = {
        {{"SKYLARK", "J-101"}, L"Paper is jammed in the document feeder. Open the feeder cover and remove the paper."},
        {{"SKYLARK", "C-210"}, L"The document feeder cover is open. Close the cover."},
        {{"HARBOR", "0x2201"}, L"Paper is jammed in the automatic document feeder."},
        {{"HARBOR", "0x2402"}, L"The scanner glass needs cleaning."},
        {{"PEBBLE", "E17"}, L"The scanner lamp has failed. Call for service."},
    };
    return texts;
}

}  // namespace

// Creates one empty string per text number, so the positions exist before any module is loaded.
CErrorCodeDictionary::CErrorCodeDictionary() : m_exceptionStrings(kErrorTextCount) {}

void CErrorCodeDictionary::InitExceptionStrings(HINSTANCE languageModule) {
    for (int position = 0; position < kErrorTextCount; ++position) {
        std::wstring text;
        if (platform::LoadModuleString(languageModule, kErrorTextFirstId + position, text))
            m_exceptionStrings[position] = text;
    }
}

void CErrorCodeDictionary::GetErrorString(const AlertStatusList& alerts, const std::string& controllerFamily,
                                          std::wstring& text) {
    text.clear();
    for (const AlertStatus& alert : alerts) {
        std::wstring line;
        auto found = FamilyAlertTexts().find({controllerFamily, alert.alertCode});
        if (found != FamilyAlertTexts().end())
            line = found->second;
        else if (!alert.briefText.empty())
            line = platform::WidenByChar(alert.briefText);
        else
            line = L"Device alert " + platform::WidenByChar(alert.alertCode);
        if (!text.empty()) text += L"\n";
        text += line;
    }
}
