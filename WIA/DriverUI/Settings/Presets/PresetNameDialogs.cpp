// Preset name dialogs: one procedure body for both twins, told apart by a
// table of their controls and texts.
#include "PresetNameDialogs.h"

#include <shlwapi.h>

#include <vector>

#include "DialogUtilities.h"
#include "LanguageText.h"
#include "PresetFiles.h"
#include "PresetNames.h"
#include "ResourceIds.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "UIManager.h"

namespace {

// What tells the twins apart.
struct NameDialog {
    // Chooses the work of OnOk: true copies the preset file inside the dialog, false only hands
    // the name and the replace flag to the caller. Init also fills the edit with the current name
    // only when this is false.
    bool save;
    UINT titleString;
    // The templates use different control ids, so the shared code must take them from here and not
    // name an IDC constant of one twin.
    int edit, prompt, hint, ok, cancel;
    UINT startHintString;  // 0: the hint starts empty
};
const NameDialog kSaveDialog = {true,          74,          IDC_SAVE_NAME_EDIT, IDC_SAVE_PROMPT,
                                IDC_SAVE_HINT, IDC_SAVE_OK, IDC_SAVE_CANCEL,    0};
const NameDialog kRenameDialog = {
    false, 75, IDC_RENAME_NAME_EDIT, IDC_RENAME_PROMPT, IDC_RENAME_HINT, IDC_RENAME_OK, IDC_RENAME_CANCEL, 77};

constexpr UINT kStrPrompt = 122;
constexpr UINT kStrOk = 71;
constexpr UINT kStrCancel = 72;
constexpr UINT kStrNameRefused = 80;
constexpr UINT kStrReplaceQuestion = 89;
constexpr UINT kStrReplaceCaption = 150;
// The question when the file of the name is there but is no preset.
constexpr UINT kStrReplaceOtherFile = 159;
// A preset name is at most this many characters; the edit control is limited to it.
constexpr WPARAM kMaxPresetNameChars = 50;
// The dialog titles end in "..." that the title bar does not show.
constexpr size_t kTitleEllipsisChars = 3;

const wchar_t kIconProp[] = L"KelvoPresetNameIcon";

void Init(HWND dialog, const NameDialog& d, CQRL_ScanDS* extension) {
    KeepDialogExtension(dialog, extension);
    std::wstring title = LoadLanguageString(d.titleString);
    if (title.size() >= kTitleEllipsisChars) title.resize(title.size() - kTitleEllipsisChars);
    SetWindowTextW(dialog, title.c_str());
    SetDlgItemTextW(dialog, d.prompt, LoadLanguageString(kStrPrompt).c_str());
    SetDlgItemTextW(dialog, d.hint, d.startHintString ? LoadLanguageString(d.startHintString).c_str() : L"");
    SetDlgItemTextW(dialog, d.ok, LoadLanguageString(kStrOk).c_str());
    SetDlgItemTextW(dialog, d.cancel, LoadLanguageString(kStrCancel).c_str());
    CenterOnScreen(extension, dialog);
    HICON icon = nullptr;
    if (LoadPngResource(extension, icon, IDB_NAME_ICON) && icon) {
        SendDlgItemMessageW(dialog, IDC_NAME_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        SetPropW(dialog, kIconProp, icon);
    }
    SendDlgItemMessageW(dialog, d.edit, EM_LIMITTEXT, kMaxPresetNameChars, 0);
    if (!d.save) SetDlgItemTextW(dialog, d.edit, extension->m_currentPresetName);
    EnableWindow(GetDlgItem(dialog, d.ok), FALSE);
}

// The typed name stays, selected, for the user to correct (a device name
// such as "nul" is often one letter away from a good one); OK waits for
// a change.
void Refuse(HWND dialog, const NameDialog& d) {
    SetDlgItemTextW(dialog, d.hint, LoadLanguageString(kStrNameRefused).c_str());
    HWND edit = GetDlgItem(dialog, d.edit);
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    EnableWindow(GetDlgItem(dialog, d.ok), FALSE);
}

// The name of the file at path as the folder spells it ("Beta" where
// "beta" was typed), without ".xml"; typed when the folder does not say.
std::wstring NameInFolder(const std::wstring& path, const std::wstring& typed) {
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return typed;
    FindClose(search);
    std::wstring name = found.cFileName;
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// True when the preset manager holds a preset of this name, that is, when
// the preset combo lists it.
bool IsListedPreset(const CQRL_ScanDS* extension, const std::wstring& name) {
    if (!extension->m_uiManager) return false;
    for (const KelvoScanUIData& record : extension->m_uiManager->m_presets) {
        if (SameFileText(record.presetName, name + kPresetExtension)) return true;
    }
    return false;
}

// Asks before the file at path is replaced, naming what is there: a listed
// preset by its own spelling, or a file that is no preset as a file.
bool AskToReplace(HWND dialog, const CQRL_ScanDS* extension, const std::wstring& typed, const std::wstring& path) {
    const std::wstring existing = NameInFolder(path, typed);
    if (IsListedPreset(extension, existing))
        return AskAboutPreset(dialog, kStrReplaceQuestion, kStrReplaceCaption, existing);
    return AskAboutPreset(dialog, kStrReplaceOtherFile, kStrReplaceCaption, existing + kPresetExtension);
}

void OnOk(HWND dialog, const NameDialog& d, CQRL_ScanDS* extension) {
    wchar_t typed[MAX_PATH] = {};
    GetDlgItemTextW(dialog, d.edit, typed, MAX_PATH);
    const std::wstring name = TrimPresetName(typed);
    const PresetNameVerdict verdict = JudgePresetName(name);
    if (verdict == PresetNameVerdict::Reserved) return;
    std::wstring target, source, partial;
    // An unknown folder or a path too long makes no file: the name cannot be used.
    if (verdict == PresetNameVerdict::Refused || !BuildPresetPath(extension->m_deviceFolder, name, target) ||
        !BuildPartialPath(target, partial) ||
        (d.save && !BuildFilePath(extension->m_deviceFolder, kTempXmlFile, source))) {
        Refuse(dialog, d);
        return;
    }
    const bool exists = PathFileExistsW(target.c_str()) != FALSE;
    if (exists && !AskToReplace(dialog, extension, name, target)) return;
    if (!d.save) {
        if (exists) extension->m_replaceConfirmed = 1;
        extension->m_pendingPresetName = name;
        EndDialog(dialog, 1);
        return;
    }
    // The source is only read; an existing preset of the name is replaced,
    // by a new file, so a link planted under the name is never written through.
    if (!CopyIntoPlace(source, target)) {
        ShowPresetWarning(dialog, kStrSaveFailed);
        return;
    }
    extension->m_pendingPresetName = name + kPresetExtension;
    EndDialog(dialog, 1);
}

INT_PTR HandleNameDialog(const NameDialog& d, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (!lParam) return FALSE;
        Init(dialog, d, reinterpret_cast<CQRL_ScanDS*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        CQRL_ScanDS* extension = DialogExtension(dialog);
        const int id = LOWORD(wParam);
        if (id == d.edit) {
            if (SendDlgItemMessageW(dialog, d.edit, EM_GETMODIFY, 0, 0)) EnableWindow(GetDlgItem(dialog, d.ok), TRUE);
        } else if (id == d.ok || id == IDOK) {
            if (extension && IsWindowEnabled(GetDlgItem(dialog, d.ok))) OnOk(dialog, d, extension);
        } else if (id == d.cancel || id == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        if (HICON icon = static_cast<HICON>(RemovePropW(dialog, kIconProp))) DestroyIcon(icon);
        ForgetDialogExtension(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowDeleteFailure(HWND owner, const std::wstring& name, DWORD error) {
    wchar_t* reason = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
    std::wstring because = reason ? reason : L"";
    if (reason) LocalFree(reason);
    // The system's text ends in a line break.
    while (!because.empty() && (because.back() == L'\n' || because.back() == L'\r' || because.back() == L' '))
        because.pop_back();
    if (because.empty()) because = L"error " + std::to_wstring(error);
    const std::wstring format = LoadLanguageString(kStrDeleteFailed);
    const std::wstring shown = NameForMessage(name);
    std::vector<wchar_t> text(MAX_PATH + format.size() + shown.size() + because.size(), L'\0');
    _snwprintf_s(text.data(), text.size(), _TRUNCATE, format.c_str(), shown.c_str(), because.c_str());
    MessageBoxW(owner, text.data(), LoadLanguageString(kStrDeleteCaption).c_str(), MB_OK | MB_ICONWARNING);
}

void ShowPresetWarning(HWND owner, UINT textString) {
    MessageBoxW(owner, LoadLanguageString(textString).c_str(), LoadLanguageString(kStrPresetCaption).c_str(),
                MB_OK | MB_ICONWARNING);
}

std::wstring NameForMessage(const std::wstring& name) {
    if (name.size() <= kMaxMessageNameChars) return name;
    // A name of 60 characters is shown whole; one of 61 shows its first 57 and the three dots,
    // which makes 60 again.
    return name.substr(0, kMaxMessageNameChars - kMessageNameEllipsis.size()) + kMessageNameEllipsis;
}

bool AskAboutPreset(HWND owner, UINT questionString, UINT captionString, const std::wstring& name) {
    const std::wstring format = LoadLanguageString(questionString);
    const std::wstring shown = NameForMessage(name);
    // Room for the name and the question's own text beside it.
    std::vector<wchar_t> text(MAX_PATH + format.size() + shown.size(), L'\0');
    // The name is passed as an argument and not as part of the format, so a "%" in it is shown as
    // typed. _TRUNCATE cuts a text that is too long instead of treating it as an error.
    _snwprintf_s(text.data(), text.size(), _TRUNCATE, format.c_str(), shown.c_str());
    return MessageBoxW(owner, text.data(), LoadLanguageString(captionString).c_str(), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

// The dialog must be started with the CQRL_ScanDS pointer as its initialisation parameter. Its
// result is 1 after a finished save and 0 after cancelling or closing.
INT_PTR CALLBACK PresetSaveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleNameDialog(kSaveDialog, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK PresetRenameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleNameDialog(kRenameDialog, dialog, message, wParam, lParam);
}
