// Writing control values into the preset manager's records, refreshing their
// display texts, and the sign rule of the first advanced value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CQRL_ScanDS;
class UIManager;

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

// Maps every loaded record's ticket values to display texts.
void RefreshPresetDisplayTexts(CQRL_ScanDS* extension, UIManager* manager);
