// The preview's test fixture: the resource and language modules, an
// extension object with pages, and the two threads of a dialog test.
#include <windows.h>

#include <gtest/gtest.h>

#include "PreviewTestSupport.h"

#include <commctrl.h>

#include "PreviewDialog.h"
#include "PreviewDialogIds.h"
#include "ResourceModules.h"
#include "DialogLaunchers.h"
#include "PageSet.h"
#include "Screenshot.h"

namespace {

// The caller owns the returned bitmap. The colour follows from the index, so neighbouring pages
// can be told apart in the screenshots: index 0 gives (0, 200, 90) and index 1 gives (40, 170,
// 115).
HBITMAP ColouredThumbnail(int index) {
    HDC screen = GetDC(nullptr);
    // Made for the screen and not for the memory DC, which starts with a monochrome bitmap and
    // would yield one without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 70, 90);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT area = {0, 0, 70, 90};
    HBRUSH brush = CreateSolidBrush(RGB(40 * index % 256, 200 - 30 * index % 200, 90 + 25 * index % 160));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    // A bitmap can be selected into only one DC at a time, so it is released before it is handed
    // on.
    SelectObject(dc, previous);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The object lives on the stack of RunPreview, which waits for the thread before it returns.
struct Script {
    std::function<void(HWND)> run;
    static DWORD WINAPI Play(LPVOID self) {
        auto* script = static_cast<Script*>(self);
        HWND preview = nullptr;
        // The handle is stored as part of the condition, so the value that ended the wait is the
        // one used afterwards. It stays null if no dialog opens in time, and the script is then
        // skipped.
        WaitFor([&] { return (preview = g_hPreviewDialog.load()) != nullptr; });
        if (!preview) return 1;
        // Answered once the dialog's start is over and its loop runs.
        SendMessageW(preview, WM_NULL, 0, 0);
        script->run(preview);
        // Only the dialog this script worked on is ended, and only if it is still open, so a
        // result chosen by the script is not replaced.
        if (IsWindow(preview) && g_hPreviewDialog.load() == preview) EndPreviewDialog(kLeftOpen);
        return 0;
    }
};

}  // namespace

// Modules that are already loaded are kept, so several suites can share one process.
void PreviewTest::SetUpTestSuite() {
    if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    if (!g_hResourceModule) g_hResourceModule = LoadLibraryW(L"qrlscn_QRL_RES.dll");
    InitCommonControls();
}

void PreviewTest::SetUp() {
    ASSERT_NE(nullptr, g_hResourceModule);
    ASSERT_NE(nullptr, g_hLanguageModule);
    extension = new CQRL_ScanDS();
    // Balanced by the Release in TearDown.
    extension->AddRef();
    g_previewShowState = 0;
    g_scanMoreRequested = 0;
    SetCursorPos(5, 5);
}

void PreviewTest::TearDown() { extension->Release(); }

// Keys go on from the current count: after AddPages(2), another AddPages(1) adds key 2 with the
// name page3.
void PreviewTest::AddPages(int count) {
    for (int i = 0; i < count; ++i) {
        const int key = extension->m_imageCount++;
        extension->m_scannedImages[key] = ScannedImage{"page" + std::to_string(key + 1), ColouredThumbnail(key)};
    }
}

// The count is reset with the pages, so the next AddPages starts again at key 0 and page1.
void PreviewTest::ResetPages() {
    DiscardPages(extension->m_scannedImages);
    extension->m_imageCount = 0;
}

// The path serves as the page's name, so a page whose path a test replaces appears here under that
// path.
std::vector<std::string> PreviewTest::PageOrder() const {
    std::vector<std::string> order;
    for (const auto& page : extension->m_scannedImages) order.push_back(page.second.imagePath);
    return order;
}

// The second thread has to start first, because ShowPreviewDialog blocks the caller until the
// dialog ends.
INT_PTR PreviewTest::RunPreview(std::function<void(HWND)> script, bool shown) {
    g_previewShowState = shown ? 1 : 0;
    Script play{std::move(script)};
    HANDLE thread = CreateThread(nullptr, 0, &Script::Play, &play, 0, nullptr);
    const INT_PTR result = ShowPreviewDialog(extension, nullptr);
    // The dialog can end while the script is still running, and the script uses this frame and the
    // test's local variables.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    g_previewShowState = 0;
    return result;
}

// The check is needed because a posted command would reach the dialog even if the button were
// disabled. A failure is recorded and leaves only this helper, so the calling script goes on.
void ClickButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    ASSERT_TRUE(IsWindowEnabled(button)) << "button " << id << " cannot be clicked";
    // Posted, as a real click is: the command may open a modal box.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// IsWindowVisible also looks at the parents, so each control counts as hidden while the dialog
// itself is.
bool IsShown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

void SelectItems(HWND dialog, const std::vector<int>& items) {
    HWND list = GetDlgItem(dialog, IDC_PAGE_LIST);
    // Index -1 addresses every item, which clears the old selection before the new one is built.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    for (int item : items) ListView_SetItemState(list, item, LVIS_SELECTED, LVIS_SELECTED);
}

std::vector<int> SelectedItems(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_PAGE_LIST);
    std::vector<int> selected;
    for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(list, i, LVNI_SELECTED))
        selected.push_back(i);
    return selected;
}

std::vector<std::wstring> ItemLabels(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_PAGE_LIST);
    std::vector<std::wstring> labels;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        wchar_t text[MAX_PATH] = L"";
        ListView_GetItemText(list, i, 0, text, MAX_PATH);
        labels.push_back(text);
    }
    return labels;
}

// The key is the value stored in the item's lParam, which can differ from its index if a deletion
// does not renumber.
std::vector<int> ItemKeys(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_PAGE_LIST);
    std::vector<int> keys;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        ListView_GetItem(list, &item);
        keys.push_back(static_cast<int>(item.lParam));
    }
    return keys;
}

int ItemCount(HWND dialog) { return ListView_GetItemCount(GetDlgItem(dialog, IDC_PAGE_LIST)); }

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The condition is tried before the time is checked, so it runs at least once even with a
    // timeout of 0. A condition that stays false turns the call into a plain pause.
    while (!condition()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(10);
    }
    return true;
}

HWND FindDialog(const std::wstring& title, DWORD timeoutMs) {
    HWND found = nullptr;
    // #32770 is the system's window class for dialogs. Visibility is required too, since a dialog
    // exists before it is shown.
    WaitFor([&] { return (found = FindWindowW(L"#32770", title.c_str())) != nullptr && IsWindowVisible(found); },
            timeoutMs);
    return found;
}

void KeepScreenshot(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"\\" + name;
    // A failed save is only printed and does not fail the test.
    printf("screenshot %ls: %s\n", path.c_str(), SaveScreenshot(path) ? "saved" : "FAILED");
}
