// Writing control values into the preset manager's records, refreshing their
// display texts, and the sign rule of the first advanced value.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class CQRL_ScanDS;
class UIManager;
struct KelvoScanUIData;

// The advanced dialog's range of the two numbers.
constexpr long kAdvancedMin = -100;
constexpr long kAdvancedMax = 100;

// Reads a decimal number as the C library does (leading blanks, an optional
// sign, the digits up to the first other character; 0 without digits), but
// without overflow, clamped to the advanced dialog's range.
long ParseAdvancedNumber(const std::wstring& text);
// The first advanced value as the other side holds it: a preset holds the
// negated number of what the dialog shows, and the other way round.
std::wstring NegatedAdvancedText(const std::wstring& text);

// Stores each (field id, display text) pair into the manager's record of
// presetFile, mapping display texts to ticket values; nothing when the
// manager does not hold that preset or there is no device data object. Pairs
// beyond the shorter of the two lists are ignored.
void ApplyPresetValues(CQRL_ScanDS* extension, UIManager* manager, const std::vector<uint32_t>& fieldIds,
                       const std::vector<std::wstring>& values, const std::wstring& presetFile);

// The device data object's display text of a ticket value; empty when the
// value or the object is unknown.
std::wstring MappedDisplayText(CQRL_ScanDS* extension, const std::string& ticketValue, uint32_t fieldId);

// Maps every loaded record's ticket values to display texts.
void RefreshPresetDisplayTexts(CQRL_ScanDS* extension, UIManager* manager);

// The record's resolution display text mapped afresh from its ticket value;
// display receives it too (cut to fit, always terminated). Empty for a
// value the device data object does not know.
void RefreshResolutionDisplayText(CQRL_ScanDS* extension, wchar_t (&display)[MAX_PATH], KelvoScanUIData& record);
