// The --auto user of the WIA caller. It finds the dialogs of this process by
// the controls they hold, and clicks by posting the WM_COMMAND a click posts.
#include "DialogRobot.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "Plural.h"
#include "PreviewDialogIds.h"
#include "ProgressDialogIds.h"
#include "ScanDialogIds.h"
#include "Screenshot.h"
#include "SettingsDialogIds.h"
#include "ThumbnailInk.h"

namespace {

// A person looks about this often; the dialogs' own timers are slower.
constexpr DWORD kPollMs = 50;
// The preview adds arrived pages on a 500 ms timer: a page count that has
// not changed for this long is the whole job.
constexpr ULONGLONG kPageCountSettledMs = 1500;
// Time for a freshly shown dialog to paint before it is captured.
constexpr DWORD kPaintSettleMs = 500;
// Message boxes name their text control so (Windows and Wine alike).
constexpr int kMessageBoxTextId = 0xFFFF;
// The transfer-mode list: review first, direct second.
constexpr int kDirectModeItem = 1;

struct Found {
    HWND window = nullptr;
    int childId = 0;
};

// A shown dialog (or message box) of this process.
bool IsOwnShownDialog(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    return process == GetCurrentProcessId() && IsWindowVisible(window) && wcscmp(className, L"#32770") == 0;
}

BOOL CALLBACK FindOwnDialogWithChild(HWND window, LPARAM parameter) {
    auto* found = reinterpret_cast<Found*>(parameter);
    if (!IsOwnShownDialog(window) || GetDlgItem(window, found->childId) == nullptr) return TRUE;
    found->window = window;
    return FALSE;
}

// A visible top-level dialog of this process that holds control childId.
HWND OwnDialogWith(int childId) {
    Found found;
    found.childId = childId;
    EnumWindows(FindOwnDialogWithChild, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

struct Descendant {
    int id;
    HWND window = nullptr;
};

BOOL CALLBACK FindDescendant(HWND window, LPARAM parameter) {
    auto* wanted = reinterpret_cast<Descendant*>(parameter);
    if (GetDlgCtrlID(window) != wanted->id) return TRUE;
    wanted->window = window;
    return FALSE;
}

// A control anywhere inside `dialog`, its child panels included.
HWND DescendantWith(HWND dialog, int id) {
    Descendant wanted{id};
    EnumChildWindows(dialog, FindDescendant, reinterpret_cast<LPARAM>(&wanted));
    return wanted.window;
}

bool Clickable(HWND control) { return control && IsWindowVisible(control) && IsWindowEnabled(control); }

// What a click on a push button sends its dialog.
void Click(HWND button) {
    PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

std::wstring WindowText(HWND window) {
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, 1024);
    return text;
}

BOOL CALLBACK CollectMessageBox(HWND window, LPARAM parameter) {
    auto* boxes = reinterpret_cast<std::vector<HWND>*>(parameter);
    if (!IsOwnShownDialog(window)) return TRUE;
    // The scan dialogs hold controls of their own; a message box holds none of them.
    for (int id : {IDC_SCAN_BUTTON, IDC_PAGE_LIST, IDC_PROGRESS_BAR})
        if (GetDlgItem(window, id)) return TRUE;
    if (GetDlgItem(window, kMessageBoxTextId)) boxes->push_back(window);
    return TRUE;
}

// "dialog.png" gives "dialog-preview.png".
std::wstring PreviewScreenshotPath(const std::wstring& dialogPath) {
    const size_t dot = dialogPath.find_last_of(L'.');
    const size_t slash = dialogPath.find_last_of(L"\\/");
    const size_t stem =
        dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? dialogPath.size() : dot;
    return dialogPath.substr(0, stem) + L"-preview" + dialogPath.substr(stem);
}

// One line per page for the scripts: whether its thumbnail shows anything.
void ReportThumbnails(HWND list, LRESULT count) {
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
    for (int page = 0; page < count; ++page) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = page;
        const bool known = SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != FALSE;
        const double ink = known ? ThumbnailInk(images, item.iImage) : -1;
        if (ink < 0)
            std::printf("wia_caller: thumbnail of page %d cannot be read\n", page + 1);
        else
            std::printf("wia_caller: thumbnail of page %d is %s (%.1f%% ink)\n", page + 1,
                        ink >= kBlankThumbnailInk ? "not blank" : "blank", ink * 100);
    }
    std::fflush(stdout);
}

void Say(const char* format, const std::wstring& text = L"") {
    std::printf(format, text.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

DialogRobot::DialogRobot(const CallerOptions& options) : m_options(options) {
    m_thread = std::thread(&DialogRobot::Run, this);
}

DialogRobot::~DialogRobot() {
    m_stop = true;
    m_thread.join();
}

std::vector<std::wstring> DialogRobot::AnsweredBoxes() const {
    std::lock_guard<std::mutex> hold(m_boxesLock);
    return m_boxes;
}

template <class Ready>
bool DialogRobot::WaitFor(Ready ready) {
    for (;;) {
        if (m_stop) return false;
        AnswerMessageBoxes();
        if (ready()) return true;
        Sleep(kPollMs);
    }
}

void DialogRobot::Run() {
    switch (m_options.story) {
    case CallerStory::ScanMore:
        ScanMoreAtAnotherResolution();
        break;
    case CallerStory::DiscardThenDirect:
        DiscardThenScanDirect();
        break;
    default:
        if (PressScan(m_options.mode) && m_options.mode == TransferMode::Review) ReviewAndAccept();
        break;
    }
    // Whatever else comes up until the dialog has returned is answered too.
    WaitFor([] { return false; });
}

void DialogRobot::AnswerMessageBoxes() {
    std::vector<HWND> boxes;
    EnumWindows(CollectMessageBox, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes) {
        if (std::find(m_answered.begin(), m_answered.end(), box) != m_answered.end())
            continue;  // pressed already; it is on its way out
        m_answered.push_back(box);
        const std::wstring line = WindowText(box) + L": " + WindowText(GetDlgItem(box, kMessageBoxTextId));
        {
            std::lock_guard<std::mutex> hold(m_boxesLock);
            m_boxes.push_back(line);
        }
        // Over every window of the desktop, as the scan client's boxes are.
        const bool topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        const struct {
            int id;
            const wchar_t* name;
        } answers[] = {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}, {IDNO, L"No"}};
        if (m_answerYes && GetDlgItem(box, IDYES)) {
            m_answerYes = false;
            Say("wia_caller: message box %ls", L"\"" + line + L"\", answered Yes");
            Click(GetDlgItem(box, IDYES));
            continue;
        }
        for (const auto& answer : answers) {
            if (HWND control = GetDlgItem(box, answer.id)) {
                Say("wia_caller: message box %ls",
                    L"\"" + line + L"\"" + (topmost ? L" (topmost)" : L"") + L", answered " + answer.name);
                Click(control);
                break;
            }
        }
    }
}

bool DialogRobot::PressScan(TransferMode mode) {
    HWND dialog = nullptr;
    HWND scan = nullptr;
    HWND transfer = nullptr;
    // Ready for a person: Scan can be pressed and the settings panel is filled.
    const bool ready = WaitFor([&] {
        dialog = OwnDialogWith(IDC_SCAN_BUTTON);
        if (!dialog) return false;
        scan = GetDlgItem(dialog, IDC_SCAN_BUTTON);
        transfer = DescendantWith(dialog, IDC_TRANSFER_COMBO);
        return Clickable(scan) && transfer && SendMessageW(transfer, CB_GETCOUNT, 0, 0) > kDirectModeItem;
    });
    if (!ready) return false;
    if (mode == TransferMode::Direct) {
        SendMessageW(transfer, CB_SETCURSEL, kDirectModeItem, 0);
        SendMessageW(GetParent(transfer), WM_COMMAND, MAKEWPARAM(IDC_TRANSFER_COMBO, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(transfer));
    }
    if (!m_options.screenshot.empty() && m_scanPressedAt == 0) {
        Sleep(kPaintSettleMs);
        const bool saved = SaveWindowScreenshot(dialog, m_options.screenshot);
        Say(saved ? "wia_caller: screenshot of the scan dialog in %ls" : "wia_caller: no screenshot in %ls",
            m_options.screenshot);
    }
    m_scanPressedAt = GetTickCount64();
    Click(scan);
    Say(mode == TransferMode::Direct ? "wia_caller: pressed Scan (direct mode)"
                                     : "wia_caller: pressed Scan (review mode)");
    return true;
}

bool DialogRobot::WaitForSettledPreview(HWND& preview, HWND& list, LRESULT& count) {
    count = -1;
    ULONGLONG countSince = 0;
    // All pages are in once Accept can be pressed and the page count rests.
    const bool complete = WaitFor([&] {
        preview = OwnDialogWith(IDC_PAGE_LIST);
        if (!preview || !Clickable(GetDlgItem(preview, IDC_ACCEPT_PAGES))) return false;
        list = GetDlgItem(preview, IDC_PAGE_LIST);
        const LRESULT now = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
        if (now != count) {
            count = now;
            countSince = GetTickCount64();
        }
        return GetTickCount64() - countSince >= kPageCountSettledMs;
    });
    if (complete) m_lastPageShownAt = countSince;
    return complete;
}

bool DialogRobot::ReviewAndAccept() {
    HWND preview = nullptr;
    HWND list = nullptr;
    LRESULT count = -1;
    if (!WaitForSettledPreview(preview, list, count)) return false;
    std::printf("wia_caller: the preview shows %ld %s\n", static_cast<long>(count), Plural(count, "page", "pages"));
    ReportThumbnails(list, count);
    const bool deleting = m_options.deletePage > 0 && m_options.deletePage <= count;
    if (deleting) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(m_options.deletePage - 1),
                     reinterpret_cast<LPARAM>(&item));
        if (!WaitFor([&] { return Clickable(GetDlgItem(preview, IDC_DELETE_PAGES)); })) return false;
    }
    // With a page to delete, the picture shows it selected and the Delete
    // button, once both have painted.
    if (!m_options.screenshot.empty()) {
        if (deleting) Sleep(kPaintSettleMs);
        const std::wstring path = PreviewScreenshotPath(m_options.screenshot);
        Say(SaveWindowScreenshot(preview, path) ? "wia_caller: screenshot of the preview in %ls"
                                                : "wia_caller: no screenshot in %ls",
            path);
    }
    if (deleting) {
        const LRESULT before = count;
        Click(GetDlgItem(preview, IDC_DELETE_PAGES));
        if (!WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == before - 1; })) return false;
        std::printf("wia_caller: deleted page %d; %ld pages left\n", m_options.deletePage,
                    static_cast<long>(before - 1));
        std::fflush(stdout);
    }
    return PressAccept(preview);
}

bool DialogRobot::PressAccept(HWND preview) {
    if (!WaitFor([&] { return Clickable(GetDlgItem(preview, IDC_ACCEPT_PAGES)); })) return false;
    m_acceptPressedAt = GetTickCount64();
    Click(GetDlgItem(preview, IDC_ACCEPT_PAGES));
    Say("wia_caller: pressed Done");
    return true;
}

bool DialogRobot::ChooseResolutionHolding(const std::wstring& text) {
    HWND dialog = OwnDialogWith(IDC_SCAN_BUTTON);
    HWND combo = dialog ? DescendantWith(dialog, IDC_RESOLUTION_COMBO) : nullptr;
    if (!combo) return false;
    const LRESULT items = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; item < items; ++item) {
        wchar_t label[256] = L"";
        if (SendMessageW(combo, CB_GETLBTEXTLEN, item, 0) >= 256) continue;
        SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(label));
        if (!wcsstr(label, text.c_str())) continue;
        // As a user's choice comes: the selection, then the panel's notification.
        SendMessageW(combo, CB_SETCURSEL, item, 0);
        SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(IDC_RESOLUTION_COMBO, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(combo));
        Say("wia_caller: chose resolution %ls", label);
        return true;
    }
    Say("wia_caller: no resolution holding %ls", text);
    return false;
}

// Review mode: the first job's pages held through Scan More, a second job at
// another resolution, then Accept of all of them. The thumbnails of the first
// job's pages must stay as they were.
bool DialogRobot::ScanMoreAtAnotherResolution() {
    if (!PressScan(TransferMode::Review)) return false;
    HWND preview = nullptr;
    HWND list = nullptr;
    LRESULT held = -1;
    if (!WaitForSettledPreview(preview, list, held)) return false;
    std::printf("wia_caller: the preview shows %ld %s\n", static_cast<long>(held), Plural(held, "page", "pages"));
    std::fflush(stdout);
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
    std::vector<uint64_t> before;
    for (int page = 0; page < held; ++page) before.push_back(ThumbnailDigest(images, page));
    if (!WaitFor([&] { return Clickable(GetDlgItem(preview, IDC_SCAN_MORE)); })) return false;
    Click(GetDlgItem(preview, IDC_SCAN_MORE));
    Say("wia_caller: pressed Scan More");
    if (!WaitFor([&] {
            HWND dialog = OwnDialogWith(IDC_SCAN_BUTTON);
            return dialog && Clickable(GetDlgItem(dialog, IDC_SCAN_BUTTON)) && !OwnDialogWith(IDC_PAGE_LIST);
        }))
        return false;
    if (!ChooseResolutionHolding(m_options.moreResolution) || !PressScan(TransferMode::Review)) return false;
    LRESULT all = -1;
    // The settled count of the second job: more pages than were held.
    do {
        if (!WaitForSettledPreview(preview, list, all)) return false;
    } while (all <= held);
    std::printf("wia_caller: the preview shows %ld %s\n", static_cast<long>(all), Plural(all, "page", "pages"));
    ReportThumbnails(list, all);
    const auto nowImages = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
    int changed = 0;
    // A thumbnail that could not be drawn (digest 0) proves nothing: it counts as changed.
    for (int page = 0; page < held; ++page)
        changed += (before[page] == 0 || ThumbnailDigest(nowImages, page) != before[page]) ? 1 : 0;
    std::printf("wia_caller: thumbnails of the first job's %ld %s: %s\n", static_cast<long>(held),
                Plural(held, "page", "pages"), changed ? "changed" : "unchanged");
    std::fflush(stdout);
    return PressAccept(preview);
}

// Review mode: the preview closed while the first job may still run (its
// pages discarded), then, once Scan is usable again, a direct-mode scan,
// whose pages must all reach the caller.
bool DialogRobot::DiscardThenScanDirect() {
    if (!PressScan(TransferMode::Review)) return false;
    HWND preview = nullptr;
    LRESULT shown = 0;
    if (!WaitFor([&] {
            preview = OwnDialogWith(IDC_PAGE_LIST);
            shown = preview ? SendMessageW(GetDlgItem(preview, IDC_PAGE_LIST), LVM_GETITEMCOUNT, 0, 0) : 0;
            return shown > 0;
        }))
        return false;
    // Done is usable only once the job has ended.
    const bool jobRan = !Clickable(GetDlgItem(preview, IDC_ACCEPT_PAGES));
    m_answerYes = true;
    PostMessageW(preview, WM_CLOSE, 0, 0);
    std::printf("wia_caller: closed the preview showing %ld %s%s\n", static_cast<long>(shown),
                Plural(shown, "page", "pages"), jobRan ? " while the job ran" : " after the job");
    std::fflush(stdout);
    if (!WaitFor([&] { return !OwnDialogWith(IDC_PAGE_LIST); })) return false;
    return PressScan(TransferMode::Direct);
}
