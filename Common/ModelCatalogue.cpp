// Model records, their list and default fields, and the controller-family
// lookup. The rows themselves are in ModelCatalogueRows.cpp.
#include "ModelCatalogue.h"

#include <sstream>

ModelRecord::ModelRecord(const std::wstring& modelName, const std::wstring& sysObjectIds,
                         const std::wstring& usbProductId, const std::wstring& usbVendorId,
                         const std::wstring& conditionalModelDesignation, int32_t ratedSpeed,
                         const std::string& colorModes, const std::string& resolutions, const std::string& sides,
                         const std::string& papers, const std::wstring& mimic, const std::wstring& printerMimic,
                         const std::wstring& twainSettingUrl, int usbScanSupport, int yvpScanSupport,
                         int ippScanSupport, const std::wstring& sslSysObjectId, const std::wstring& mopriaSettingUrl,
                         int32_t defaultNetworkScan, const std::string& controllerFamily,
                         const std::string& usbEndPointHwid)
    : ModelName(modelName),
      SysObjectIds(sysObjectIds),
      USBProductId(usbProductId),
      USBVendorId(usbVendorId),
      ConditionalModelDesignation(conditionalModelDesignation),
      Mimic(mimic),
      PrinterMimic(printerMimic),
      TwainSettingURL(twainSettingUrl),
      MopriaSettingURL(mopriaSettingUrl),
      RatedSpeed(ratedSpeed),
      DefaultNetworkScan(defaultNetworkScan),
      USBScanSupport(usbScanSupport != 0),
      IPPScanSupport(ippScanSupport != 0),
      YVPScanSupport(yvpScanSupport != 0),
      SslSysObjectId(sslSysObjectId),
      ControllerFamily(controllerFamily),
      USBEndPointHWID(usbEndPointHwid) {
    SetModelLists(*this, colorModes, resolutions, sides, papers);
}

void SetModelLists(ModelRecord& record, std::string colorModes, std::string resolutions, std::string sides,
                   std::string papers) {
    record.ColorModes = SplitCommaList(colorModes);
    record.Resolution = SplitCommaList(resolutions);
    record.ScanSides = SplitCommaList(sides);
    record.PaperSupport = SplitCommaList(papers);
}

void SetModelDefaults(ModelRecord& record, std::string colorMode, std::string resolution, std::string side,
                      std::string paper) {
    record.DefaultColorMode = TrimSpaces(colorMode);
    record.DefaultResolution = TrimSpaces(resolution);
    record.DefaultScanSide = TrimSpaces(side);
    record.DefaultPaperSupport = TrimSpaces(paper);
}

std::vector<std::string> SplitCommaList(std::string list) {
    // getline fails only when it extracts nothing at all (not even the
    // delimiter), which is what makes a final comma add no empty item while
    // ",," still gives one.
    std::vector<std::string> items;
    std::istringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) items.push_back(TrimSpaces(item));
    return items;
}

std::string TrimSpaces(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

namespace {

// One 8-bit character becomes one wide character, without a code page: the
// catalogue names are ASCII, so a byte above 0x7F can never take part in a
// match, whatever it would have meant.
std::wstring WidenByChar(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

}  // namespace

std::string FindControllerFamily(const std::string& model) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    const std::wstring wideModel = WidenByChar(model);
    for (const ModelRecord& row : rows) {
        if (wideModel.find(row.ModelName) != std::wstring::npos) return row.ControllerFamily;
    }
    return std::string();
}
