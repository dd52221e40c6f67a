// What the main dialog's tests share: the state each test starts from, the
// WIA caller (the registered COM class, a device in the registry, a WIA item
// tree, the caller's folder) and the user's hands on the dialogs, from a
// thread of their own.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ComClassRegistration.h"
#include "DeviceClientInterface.h"
#include "FakeWiaItem.h"
#include "ImagingClassKeys.h"
#include "ScratchFolder.h"
#include "TestWatchdog.h"
#include "WiaInterfaces.h"

// The device of these tests: on loopback, of a model the catalogue knows.
constexpr wchar_t kTestDeviceAddress[] = L"127.0.0.1";
constexpr wchar_t kTestDeviceModel[] = L"Kelvo,Kelvo Aurivo 7125";

// A run of the main dialog that has not ended by then hangs.
constexpr DWORD kDialogTestWatchdogMs = 120000;
// HRESULT of a dialog that found no device.
constexpr HRESULT kNoDeviceAvailable = static_cast<HRESULT>(0x80210015);

// A language string of the English language module.
std::wstring Text(UINT id);

// The state each main-dialog test starts from and leaves behind: the English
// language module loaded, the device client stand-in with no recorded calls,
// no script and the standard ports, the TLS question left to each test; and
// a watchdog, named after the suite, that ends a run that hangs.
class MainDialogTest : public ::testing::Test {
protected:
    explicit MainDialogTest(const char* suite) : m_watchdog(kDialogTestWatchdogMs, suite) {}
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

private:
    TestWatchdog m_watchdog;
};

// The WIA side of one DeviceDialog call.
class WiaCaller {
public:
    // withDevice: the loopback device is installed (in the registry).
    explicit WiaCaller(bool withDevice = true);
    // These installed devices, and the root item naming the device at rootAddress.
    WiaCaller(const std::vector<ImagingEntry>& devices, const std::wstring& rootAddress);
    ~WiaCaller();
    WiaCaller(const WiaCaller&) = delete;
    WiaCaller& operator=(const WiaCaller&) = delete;

    bool ok() const { return m_extension != nullptr; }
    // One call. The result fields start as a caller that reuses its
    // structure leaves them: a count from before.
    HRESULT RunDialog(const wchar_t* fileName = L"scan");
    // The folder the next calls name as the caller's (default: CallerFolder()).
    void UseFolder(const std::wstring& folder) { m_folderName = folder; }
    IWiaUIExtension2* Extension() const { return m_extension; }
    FakeWiaItem* Feeder() const { return m_feeder; }
    const DEVICEDIALOGDATA2& Data() const { return m_data; }
    // The files DeviceDialog reported, in order, and their contents.
    std::vector<std::wstring> ReportedFiles() const;
    // A page the device "scanned": a one-colour JPEG in the device working folder.
    std::string Page(const std::wstring& name, BYTE shade);
    std::string PageBytes(const std::string& page) const;
    std::wstring DeviceFolder() const { return m_deviceFolder.Path(); }
    std::wstring CallerFolder() const { return m_callerFolder.Path(); }

private:
    void FreeResults();

    // The default ticket a deployment puts into the maker's folder, from which
    // the settings files of the device working folder are made.
    std::wstring m_seededDefault;
    ScratchFolder m_deviceFolder;
    ScratchFolder m_callerFolder;
    std::unique_ptr<ImagingClassKeys> m_devices;
    std::unique_ptr<ComClassRegistration> m_registration;
    FakeWiaItem* m_root = nullptr;
    FakeWiaItem* m_feeder = nullptr;
    IWiaUIExtension2* m_extension = nullptr;
    DEVICEDIALOGDATA2 m_data = {};
    std::wstring m_folderName;
};

// A message box as the user met it: whether it came, its text, and when
// (GetTickCount64) it was found.
struct SeenBox {
    bool seen = false;
    std::wstring text;
    ULONGLONG seenAt = 0;
};

// The user, on a thread of its own while the test thread is inside DeviceDialog.
class User {
public:
    explicit User(std::function<void(User&)> actions);
    ~User();  // waits for the actions to end
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // The main dialog once its start completed (Scan enabled), or null.
    HWND ReadyDialog(DWORD timeoutMs = 20000);
    // The main dialog's window once it is on screen, whatever its start has
    // done so far, or null.
    HWND VisibleDialog();
    // Waits for the visible box captioned caption, reads it, looks at it
    // (painted, then photographed when screenshot names a file) and presses
    // OK. Not seen when no such box came.
    SeenBox LookAtBoxAndPressOk(const std::wstring& caption, const wchar_t* screenshot);
    // The visible preview with its Accept button enabled, or null.
    HWND PreviewWithPages(int pages, DWORD timeoutMs = 20000);
    // The visible preview once it shows exactly pages pages, while the job
    // may still run (Accept not yet usable), or null.
    HWND PreviewShowingPages(int pages, DWORD timeoutMs = 20000);
    // The ready dialog, in review mode or direct mode, with Scan pressed; or null.
    HWND StartScan(bool review);
    // Review mode: Scan, the preview with pages, Scan more; the main dialog
    // then ready with the pages held, or null.
    HWND ScanAndHoldPages(int pages);
    void ChooseDirectMode(HWND dialog);
    void ChooseUserPreset(HWND dialog);  // the first user preset of the combo
    void ChooseResolution(HWND dialog, int index);
    std::wstring ResolutionText(HWND dialog);
    void Click(HWND dialog, int id);  // posted, as a real click comes
    // True when the dialog's thread answered a sent message within 2 s.
    bool Answers(HWND window);
    // Selects exactly the page at index of the preview's page list.
    void SelectPage(HWND preview, int index);
    int PageCount(HWND preview);
    // The screen as a PNG in the test's working folder, for a look after the run.
    void Screenshot(const wchar_t* name);
    bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);

private:
    std::thread m_thread;
};

// The calls the device client stand-in recorded that start with prefix
// ("Scan ", "SetScanConfig ", ...), in order.
std::vector<std::string> DeviceClientCalls(const char* prefix);

// The scripts the device client stand-in plays, in the notification order of
// the network scan client.
ScanScript JobScript(const std::vector<std::string>& pages, NotificationType end = QRL_NOTIFY_XFERDONE);
ScanScript FailingScanScript();
