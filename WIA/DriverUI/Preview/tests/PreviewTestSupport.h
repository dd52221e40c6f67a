// Running the preview dialog as a user meets it: the test thread runs it
// modally, a second thread looks at it and works it through messages.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ScanExtension.h"
#include "TestWatchdog.h"

// Longest wait for anything the dialog thread does in answer to a message.
constexpr DWORD kDialogAnswerMs = 5000;

// What a script's dialog ends with when the script leaves it open.
constexpr INT_PTR kLeftOpen = 77;

class PreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Pages named "page1" ... with thumbnails of distinct colours.
    void AddPages(int count);
    // Discards every page.
    void ResetPages();
    // The page names in key order.
    std::vector<std::string> PageOrder() const;

    // Runs the preview over owner (null: none) until it ends; script runs on
    // a second thread once the dialog is open and may end it. A dialog the
    // script leaves open is ended with kLeftOpen.
    INT_PTR RunPreview(std::function<void(HWND preview)> script, bool shown = true);

    CQRL_ScanDS* extension = nullptr;
    TestWatchdog watchdog{120000, "PreviewTest"};
};

// Helpers for the script thread; each acts through messages.
void ClickButton(HWND dialog, int id);  // as a click on an enabled button
bool IsEnabled(HWND dialog, int id);
bool IsShown(HWND dialog, int id);
void SelectItems(HWND dialog, const std::vector<int>& items);  // exactly these
std::vector<int> SelectedItems(HWND dialog);
std::vector<std::wstring> ItemLabels(HWND dialog);
std::vector<int> ItemKeys(HWND dialog);
int ItemCount(HWND dialog);
// Waits without handling messages (the script thread owns no window).
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = kDialogAnswerMs);
// The first top-level window of this process with this class and title.
HWND FindDialog(const std::wstring& title, DWORD timeoutMs = kDialogAnswerMs);
// Saves the screen beside the test program and prints where.
void KeepScreenshot(const wchar_t* name);
