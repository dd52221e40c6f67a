// The usage events of one dialog, read back from the utilities stand-in's
// sink: the run event at the start, and one scan event per started job, the
// first job a fresh scan and a job asked for from the preview a further one.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PreviewDialogIds.h"
#include "SNMPManager.h"
#include "ScanDialogIds.h"
#include "ScanDialogTestSupport.h"
#include "TelemetryUtil.h"
#include "TestWatchdog.h"

namespace {

// A USB entry whose hardware id holds the product id of a catalogue row.
ImagingEntry CatalogueUsbEntry() {
    ImagingEntry entry = UsbEntry(L"Kelvo USB scanner");
    for (RegText& value : entry.values)
        if (value.name == L"MatchingDeviceId") value.data = L"USB\\VID_2F1A&PID_0A01";
    return entry;
}

struct TelemetryCase {
    const char* what;
    ImagingEntry device;
    const wchar_t* productModel;
    const wchar_t* driverPort;
};

TelemetryUtil::Properties ScanEvent(const TelemetryCase& c, const wchar_t* userActionId) {
    return {{L"DriverType", L"WIA"},
            {L"ProductModel", c.productModel},
            {L"DriverPort", c.driverPort},
            {L"UserActionId", userActionId},
            {L"Status", L"SUCCESS"}};
}

}  // namespace

TEST(ScanDialogTelemetry, RunAndScanEventsCarryTheirContextAndActionIds) {
    TestWatchdog watchdog{kDialogTestWatchdogMs, "ScanDialogTelemetry"};
    // The device speaks plain http: no version probes needed.
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslDisabled; });
    const TelemetryCase cases[] = {
        {"network device: its model text", NetworkEntry(kTestDeviceAddress, kTestDeviceModel), L"Kelvo Aurivo 7125",
         L"TCP"},
        {"USB device: the model of its hardware id", CatalogueUsbEntry(), L"Kelvo Aurivo 7120", L"USB"},
    };
    // Wine answers every user as an administrator; Windows tells them apart.
    const wchar_t* runContext = IsUserAnAdmin() == TRUE ? L"Admin" : L"User";
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        printf("note: under Wine every user is an administrator: the run event's \"User\" is seen only on Windows\n");
    for (const TelemetryCase& c : cases) {
        SCOPED_TRACE(c.what);
        WiaCaller caller({c.device}, kTestDeviceAddress);
        ASSERT_TRUE(caller.ok()) << "the COM class could not be created";
        const std::string first = caller.Page(L"fresh.jpg", 40);
        const std::string further = caller.Page(L"more.jpg", 160);
        DeviceClientInterface::SetScanScript(JobScript({first}));
        TelemetryUtil::ClearRecordedEvents();
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                // A fresh scan, then "scan more" from the preview and a further scan.
                HWND dialog = u.ScanAndHoldPages(1);
                ASSERT_NE(nullptr, dialog);
                DeviceClientInterface::SetScanScript(JobScript({further}));
                u.Click(dialog, IDC_SCAN_BUTTON);
                HWND preview = u.PreviewWithPages(2);
                ASSERT_NE(nullptr, preview);
                u.Click(preview, IDC_ACCEPT_PAGES);
            });
            hr = caller.RunDialog();
        }
        DeviceClientInterface::SetScanScript(ScanScript{});
        EXPECT_EQ(S_OK, hr);

        const std::vector<TelemetryUtil::Event> events = TelemetryUtil::RecordedEvents();
        ASSERT_EQ(3u, events.size());
        EXPECT_EQ(L"Run", events[0].kind);
        EXPECT_EQ((TelemetryUtil::Properties{{L"RunContext", runContext}, {L"UserType", runContext}}),
                  events[0].properties);
        EXPECT_EQ(L"Scan", events[1].kind);
        EXPECT_EQ(ScanEvent(c, L"19"), events[1].properties) << "the dialog's first scan";
        EXPECT_EQ(L"Scan", events[2].kind);
        EXPECT_EQ(ScanEvent(c, L"18"), events[2].properties) << "a scan the preview asked for";
    }
    CSNMPManager::SetSslResponder(nullptr);
}
