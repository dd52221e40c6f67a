// Advanced settings dialog: only the trackbar positions count on OK; a typed
// number takes effect when the next arrow-key step starts from it.
#include "AdvancedSettingsDialog.h"

#include <commctrl.h>

#include <string>

#include "DeviceBase.h"
#include "DeviceSelection.h"
#include "DialogUtilities.h"
#include "LanguageText.h"
#include "PresetValues.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"

namespace {

// Lets the user change three values held by the extension object, through two trackbars with edit
// controls and an Off/On combo. WM_INITDIALOG brings the extension in lParam; Init keeps it for
// the dialog, and the procedure looks it up again at each message. Init loads the values into the
// controls, OnScroll keeps trackbars and edit controls in step, and OnOk copies the result back,
// so cancelling leaves the three values as they were. Arrow-key steps start from the edit text,
// while other trackbar moves start from the trackbar's position.
constexpr UINT kStrTitle = 95;
constexpr UINT kStrOff = 96;
constexpr UINT kStrOn = 97;
constexpr UINT kStrAutoLabel = 98;
constexpr UINT kStrSecondLabel = 99;
constexpr UINT kStrFirstLabel = 100;
constexpr UINT kStrOk = 71;
constexpr UINT kStrCancel = 72;
// Four characters hold "-100".
constexpr WPARAM kMaxTypedChars = 4;
// A line step as large as the range: the arrow keys are handled as single steps instead.
constexpr LPARAM kLineSize = 200;
const wchar_t kOffValue[] = L"Off";
const wchar_t kOnValue[] = L"On";

std::wstring InParentheses(const std::wstring& text) { return L"(" + text + L")"; }

void SetUpTrackbar(HWND dialog, int trackbarId, int editId, const wchar_t* value) {
    HWND trackbar = GetDlgItem(dialog, trackbarId);
    // The range must be set before the position: a trackbar clamps a position to its current
    // range, so a negative value set first would be lost. MAKELPARAM keeps 16 bits of each bound,
    // which the control reads back as signed numbers.
    SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(kAdvancedMin, kAdvancedMax));
    SendMessageW(trackbar, TBM_CLEARTICS, FALSE, 0);
    for (long tick : {kAdvancedMin, 0L, kAdvancedMax}) SendMessageW(trackbar, TBM_SETTIC, 0, tick);
    SendMessageW(trackbar, TBM_SETPOS, TRUE, ParseAdvancedNumber(value));
    SetDlgItemTextW(dialog, editId, InParentheses(value).c_str());
}

// Also run while the controls still send notifications: setting an edit control's text brings
// WM_COMMAND back into the dialog procedure before Init returns.
void Init(HWND dialog, CQRL_ScanDS* extension) {
    KeepDialogExtension(dialog, extension);
    LoadResourceModules();
    SetWindowTextW(dialog, LoadLanguageString(kStrTitle).c_str());
    const std::pair<int, UINT> texts[] = {{IDC_ADV1_LABEL, kStrFirstLabel},
                                          {IDC_ADV2_LABEL, kStrSecondLabel},
                                          {IDC_ADV3_LABEL, kStrAutoLabel},
                                          {IDC_ADV_OK, kStrOk},
                                          {IDC_ADV_CANCEL, kStrCancel}};
    for (const auto& text : texts) SetDlgItemTextW(dialog, text.first, LoadLanguageString(text.second).c_str());
    SendDlgItemMessageW(dialog, IDC_ADV1_EDIT, EM_LIMITTEXT, kMaxTypedChars, 0);
    SendDlgItemMessageW(dialog, IDC_ADV2_EDIT, EM_LIMITTEXT, kMaxTypedChars, 0);
    CenterOnScreen(extension, dialog);
    SetUpTrackbar(dialog, IDC_ADV1_TRACKBAR, IDC_ADV1_EDIT, extension->m_advancedValue1);
    SetUpTrackbar(dialog, IDC_ADV2_TRACKBAR, IDC_ADV2_EDIT, extension->m_advancedValue2);

    HWND combo = GetDlgItem(dialog, IDC_ADV3_COMBO);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadLanguageString(kStrOff).c_str()));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadLanguageString(kStrOn).c_str()));
    // The comparison is exact and case-sensitive, so any stored text other than "Off" selects On.
    // Index 0 stands for Off here and in OnOk, so the two strings must stay in this order.
    SendMessageW(combo, CB_SETCURSEL, wcscmp(extension->m_advancedValue3, kOffValue) == 0 ? 0 : 1, 0);

    // The checks below read this copy after InitializeDevBasedata has been given its address, so a
    // change it makes to the copy decides which controls are disabled.
    Device device = CurrentDeviceCopy(extension);
    if (extension->m_deviceBase)
        extension->m_deviceBase->InitializeDevBasedata(extension->m_snmpManager.get(), &device);
    SendDlgItemMessageW(dialog, IDC_ADV1_TRACKBAR, TBM_SETLINESIZE, 0, kLineSize);
    SendDlgItemMessageW(dialog, IDC_ADV2_TRACKBAR, TBM_SETLINESIZE, 0, kLineSize);
    // Disabled controls still answer TBM_GETPOS and CB_GETCURSEL, so OnOk writes back the setting
    // they were loaded with.
    if (device.clientOption == 5) {
        for (int id : {IDC_ADV2_TRACKBAR, IDC_ADV2_EDIT, IDC_ADV2_LABEL, IDC_ADV2_EXTRA})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
    if (device.clientOption == 6 || device.scanProtocol == 4) {
        EnableWindow(GetDlgItem(dialog, IDC_ADV3_LABEL), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_ADV3_COMBO), FALSE);
    }
}

std::wstring Position(HWND dialog, int trackbarId) {
    return std::to_wstring(static_cast<long>(SendDlgItemMessageW(dialog, trackbarId, TBM_GETPOS, 0, 0)));
}

void OnScroll(HWND dialog, CQRL_ScanDS* extension, WPARAM wParam, HWND trackbar) {
    const int code = LOWORD(wParam);
    const int id = GetDlgCtrlID(trackbar);
    // By the time this message arrives the trackbar has already moved by the line size, which
    // takes it to an end of the range. From 40, the right arrow puts it at 100; StepAdvancedValue
    // then reads "(40)" from the edit control and sets both to 41.
    if (code == TB_LINEUP || code == TB_LINEDOWN) {
        const int editId = id == IDC_ADV1_TRACKBAR ? IDC_ADV1_EDIT : IDC_ADV2_EDIT;
        StepAdvancedValue(*extension, trackbar, GetDlgItem(dialog, editId), code == TB_LINEDOWN);
        return;
    }
    // Both texts are rewritten whichever trackbar moved, so a number typed in either edit control
    // but not yet stepped gives way to its trackbar's position.
    SetDlgItemTextW(dialog, IDC_ADV1_EDIT, InParentheses(Position(dialog, IDC_ADV1_TRACKBAR)).c_str());
    SetDlgItemTextW(dialog, IDC_ADV2_EDIT, InParentheses(Position(dialog, IDC_ADV2_TRACKBAR)).c_str());
}

void OnOk(HWND dialog, CQRL_ScanDS* extension) {
    // With _TRUNCATE a text too long for the array is cut to fit and still terminated, instead of
    // raising the invalid parameter handler.
    wcsncpy_s(extension->m_advancedValue1, Position(dialog, IDC_ADV1_TRACKBAR).c_str(), _TRUNCATE);
    wcsncpy_s(extension->m_advancedValue2, Position(dialog, IDC_ADV2_TRACKBAR).c_str(), _TRUNCATE);
    // A combo without a selection returns CB_ERR, which is not 0 and is therefore stored as On.
    const bool off = SendDlgItemMessageW(dialog, IDC_ADV3_COMBO, CB_GETCURSEL, 0, 0) == 0;
    wcsncpy_s(extension->m_advancedValue3, off ? kOffValue : kOnValue, _TRUNCATE);
    EndDialog(dialog, 1);
}

}  // namespace

// The parentheses are taken out before parsing, so "(40)" and a typed "40" give the same start. At
// a limit the value stays put, but the trackbar and text are still rewritten, which brings the
// trackbar back from its jump: stepping up from "(100)" gives "(100)" again.
int StepAdvancedValue(CQRL_ScanDS&, HWND trackbar, HWND edit, int up) {
    wchar_t typed[MAX_PATH] = {};
    GetWindowTextW(edit, typed, MAX_PATH);
    std::wstring digits;
    for (const wchar_t* c = typed; *c; ++c)
        if (*c != L'(' && *c != L')') digits += *c;
    long value = ParseAdvancedNumber(digits);
    if (up && value < kAdvancedMax) ++value;
    if (!up && value > kAdvancedMin) --value;
    SendMessageW(trackbar, TBM_SETPOS, TRUE, value);
    SetWindowTextW(edit, InParentheses(std::to_wstring(value)).c_str());
    return 1;
}

INT_PTR CALLBACK AdvancedSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Init has not yet kept the pointer when WM_INITDIALOG arrives, so that case takes the
    // extension from lParam instead.
    CQRL_ScanDS* extension = DialogExtension(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!lParam) return FALSE;
        Init(dialog, reinterpret_cast<CQRL_ScanDS*>(lParam));
        return TRUE;
    case WM_HSCROLL:
        // lParam is null when the scroll comes from a window's own scroll bar rather than from a
        // control.
        if (extension && lParam) OnScroll(dialog, extension, wParam, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ADV1_EDIT:
        case IDC_ADV2_EDIT:
            // Typing sets the modify flag, while text written by the dialog itself does not, so
            // only a user's edit enables the OK button here.
            if (SendDlgItemMessageW(dialog, LOWORD(wParam), EM_GETMODIFY, 0, 0))
                EnableWindow(GetDlgItem(dialog, IDC_ADV_OK), TRUE);
            return TRUE;
        case IDC_ADV_OK:
        // IDOK and IDCANCEL also arrive from the Enter and Esc keys, so they share the handling of
        // the dialog's own buttons.
        case IDOK:
            if (extension) OnOk(dialog, extension);
            return TRUE;
        case IDC_ADV_CANCEL:
        case IDCANCEL:
            EndDialog(dialog, 1);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY:
        ForgetDialogExtension(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}
