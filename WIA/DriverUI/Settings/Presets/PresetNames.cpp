// Checks of preset names: a preset file is "<name>.xml" in the device working
// folder, so a name must make a file of its own, not a settings file or a device.
#include "PresetNames.h"

#include <windows.h>

#include "LanguageText.h"
#include "PresetFiles.h"

namespace {

// Language strings whose texts no preset may take: the two fixed items and
// the three preset actions.
constexpr UINT kReservedNameStrings[] = {85, 86, 74, 75, 76};
const wchar_t kRefusedCharacters[] = L"/\\:*?\"<>|";
const wchar_t* const kDeviceNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
const wchar_t* const kNumberedDeviceNames[] = {L"COM", L"LPT"};

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring TrimPresetName(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

bool HasRefusedCharacter(const std::wstring& name) {
    for (wchar_t c : name) {
        if (c < 0x20 || c == 0x7f || wcschr(kRefusedCharacters, c)) return true;
    }
    return false;
}

bool IsDeviceName(const std::wstring& name) {
    // Windows ignores what follows the first dot and blanks before it.
    std::wstring base = name.substr(0, name.find(L'.'));
    base = base.substr(0, base.find_last_not_of(L' ') + 1);
    for (const wchar_t* device : kDeviceNames) {
        if (SameText(base, device)) return true;
    }
    for (const wchar_t* prefix : kNumberedDeviceNames) {
        if (base.size() == 4 && SameText(base.substr(0, 3), prefix) && base[3] >= L'0' && base[3] <= L'9')
            return true;
    }
    return false;
}

PresetNameVerdict JudgePresetName(const std::wstring& name) {
    if (name.empty() || HasRefusedCharacter(name)) return PresetNameVerdict::Refused;
    for (UINT id : kReservedNameStrings) {
        const std::wstring reserved = LoadLanguageString(id);
        if (!reserved.empty() && SameText(name, reserved)) return PresetNameVerdict::Reserved;
    }
    if (IsSettingsFileName(name) || IsDeviceName(name)) return PresetNameVerdict::Refused;
    return PresetNameVerdict::Accepted;
}
