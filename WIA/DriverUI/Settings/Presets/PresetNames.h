// What a user may name a preset: the checks of the preset name dialogs.
#pragma once

#include <string>

// How a typed preset name is judged.
enum class PresetNameVerdict {
    Accepted,
    Refused,   // blank, a refused or control character, a settings file's or
               // device's name, or a path too long: the dialog shows its hint
    Reserved,  // the text of a fixed preset item or action: silently refused
};

// The name with leading and trailing blanks (' ' only) removed.
std::wstring TrimPresetName(const std::wstring& text);

// True for the nine characters no file name may hold and for control characters.
bool HasRefusedCharacter(const std::wstring& name);

// True for names Windows gives to devices (CON, NUL, COM1 ...), whatever
// follows them after a dot and whatever their case: "nul.xml" is no file.
bool IsDeviceName(const std::wstring& name);

// Judges a trimmed name; the reserved texts are language strings 85, 86,
// 74, 75 and 76 compared without case.
PresetNameVerdict JudgePresetName(const std::wstring& name);
