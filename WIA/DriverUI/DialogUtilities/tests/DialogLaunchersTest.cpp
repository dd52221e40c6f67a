// The launchers of the preset name dialogs, run alone: each opens its
// template modally over its owner with the extension object, and returns
// what the dialog ends with.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "DialogLaunchers.h"
#include "LanguageText.h"
#include "MessagePumpWait.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "Screenshot.h"
#include "SettingsDialogIds.h"
#include "TestWatchdog.h"

namespace {

constexpr DWORD kWaitMs = 5000;

// The second thread's side: find the dialog by title, read it, cancel it.
struct Canceller {
    std::wstring title;
    int editId;
    const wchar_t* screenshot;
    HWND owner = nullptr;
    std::wstring editText;
    bool found = false;

    // Ours only: other test programs on the desktop open dialogs of the same title.
    HWND Find() const {
        for (HWND w = FindWindowW(L"#32770", title.c_str()); w;
             w = FindWindowExW(nullptr, w, L"#32770", title.c_str())) {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            if (process == GetCurrentProcessId()) return w;
        }
        return nullptr;
    }

    static DWORD WINAPI Run(LPVOID self) {
        auto* c = static_cast<Canceller*>(self);
        for (int i = 0; i < 500 && !c->found; ++i, Sleep(10)) {
            HWND dialog = c->Find();
            if (!dialog) continue;
            c->found = true;
            SendMessageW(dialog, WM_NULL, 0, 0);  // its start is over
            c->owner = GetWindow(dialog, GW_OWNER);
            wchar_t text[MAX_PATH] = L"";
            GetDlgItemTextW(dialog, c->editId, text, MAX_PATH);
            c->editText = text;
            Sleep(300);
            wchar_t folder[MAX_PATH] = L"";
            GetCurrentDirectoryW(MAX_PATH, folder);
            SaveScreenshot(std::wstring(folder) + L"\\" + c->screenshot);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return 0;
    }
};

}  // namespace

TEST(DialogLaunchersTest, PresetNameDialogsOpenOverTheirOwnerWithTheExtension) {
    TestWatchdog watchdog{60000, "DialogLaunchersTest"};
    if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    if (!g_hResourceModule) g_hResourceModule = LoadLibraryW(L"qrlscn_QRL_RES.dll");
    ASSERT_NE(nullptr, g_hResourceModule);
    HWND owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 500, 300,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    auto* extension = new CQRL_ScanDS();
    extension->AddRef();
    wcscpy_s(extension->m_currentPresetName, L"Office");

    struct Row {
        INT_PTR (*launch)(CQRL_ScanDS*, HWND);
        UINT titleString;
        int editId;
        const wchar_t* expectedEdit;  // the rename dialog starts with the current name
        const wchar_t* screenshot;
    };
    const Row rows[] = {
        {ShowPresetRenameDialog, 75, IDC_RENAME_NAME_EDIT, L"Office", L"rename_launcher.png"},
        {ShowPresetSaveDialog, 74, IDC_SAVE_NAME_EDIT, L"", L"save_launcher.png"},
    };
    for (const Row& row : rows) {
        std::wstring title = LoadLanguageString(row.titleString);
        title.resize(title.size() - 3);  // the title bar shows it without "..."
        SCOPED_TRACE(std::string(title.begin(), title.end()));
        Canceller canceller{title, row.editId, row.screenshot};
        HANDLE thread = CreateThread(nullptr, 0, &Canceller::Run, &canceller, 0, nullptr);
        const INT_PTR result = row.launch(extension, owner);
        EXPECT_EQ(WAIT_OBJECT_0, WaitPumpingMessages(thread, kWaitMs));
        CloseHandle(thread);
        ASSERT_TRUE(canceller.found) << "the dialog did not open";
        EXPECT_EQ(owner, canceller.owner);
        EXPECT_EQ(row.expectedEdit, canceller.editText);
        EXPECT_EQ(0, result) << "a cancelled name dialog ends with 0";
    }
    extension->Release();
    DestroyWindow(owner);
}
