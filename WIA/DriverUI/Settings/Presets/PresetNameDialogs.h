// The two preset name dialogs of the preset combo: save as (template 196)
// and rename (template 199). Each hands the accepted name back through the
// extension object's m_pendingPresetName.
#pragma once

#include <windows.h>

#include <string>

// The save dialog also copies TempXml.xml to the new preset's file; it hands
// back the name followed by ".xml", and only when the copy succeeded.
INT_PTR CALLBACK PresetSaveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The rename dialog hands back the bare name and sets m_replaceConfirmed
// when the user agreed to replace a preset of that name.
INT_PTR CALLBACK PresetRenameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Language strings of the messages these dialogs and the preset combo show.
constexpr UINT kStrPresetCaption = 21;
constexpr UINT kStrRenameFailed = 153;
constexpr UINT kStrSaveFailed = 154;
constexpr UINT kStrDeleteFailed = 156;  // two %s: the preset's name, the reason
constexpr UINT kStrDeleteCaption = 151;

// A message box does not break a name without blanks: a longer name would
// make a box wider than the screen, so it is cut to this many characters,
// the last of them the ellipsis.
constexpr size_t kMaxMessageNameChars = 60;
inline const std::wstring kMessageNameEllipsis = L"...";
// The name as the message boxes show it.
std::wstring NameForMessage(const std::wstring& name);

// A warning box with textString under the preset caption.
void ShowPresetWarning(HWND owner, UINT textString);
// The warning that the preset name could not be deleted, with the system's
// words for error, under the delete caption.
void ShowDeleteFailure(HWND owner, const std::wstring& name, DWORD error);
// A Yes/No box: questionString holds one %s, which becomes name (cut as
// NameForMessage cuts it). True for Yes.
bool AskAboutPreset(HWND owner, UINT questionString, UINT captionString, const std::wstring& name);
