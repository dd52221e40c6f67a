// Stand-in of the utilities module: the settings record of one preset.
// Both trees include this one header; its field order is the module's contract.
#pragma once

#include <cstdint>
#include <string>

struct KelvoScanUIData {
    std::string mediaSize;  // ticket value of the paper size
    std::string reserved;   // a field the scan software never touches
    uint32_t mediaWidth = 0;
    uint32_t mediaHeight = 0;
    std::wstring mediaSizeDisplay;
    std::string sides;
    std::wstring sidesDisplay;
    std::string resolution;
    std::wstring resolutionDisplay;
    std::string colorMode;
    std::wstring colorModeDisplay;
    std::wstring presetName;  // the preset's file name
    std::wstring advancedValue1;
    std::wstring advancedValue2;
    std::wstring advancedValue3;
    std::string modelName;
    uint32_t clientOption = 0;
    uint8_t modified = 0;
};
