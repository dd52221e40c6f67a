// wia_caller: plays the application that asks WIA for a scan. It registers
// the extension's class and a network device entry as the driver package
// would, builds the driver's item tree, calls DeviceDialog and prints the
// TIFF files it got and the HRESULT. Usage: see CallerUsage().
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CallerOptions.h"
#include "ComClassRegistration.h"
#include "DialogRobot.h"
#include "ExtensionClassId.h"
#include "ImagingClassKeys.h"
#include "ManagementTool.h"
#include "Plural.h"
#include "ScannerItemTree.h"
#include "SharedKeyConstants.h"
#include "TestWatchdog.h"

namespace {

// The application's own name for its pages; the dialog adds ".TIF".
const wchar_t* const kFileName = L"scan";
const wchar_t* const kDeviceName = L"Kelvo Aurivo 7120";
// Exit codes: the dialog ran (whatever it answered), or the set-up failed.
constexpr int kExitRan = 0;
constexpr int kExitUsage = 2;
constexpr int kExitSetUp = 4;

// What the driver package installs beside the registry entry: the default
// ticket in the maker's folder under the common application data, which new
// settings files start from. An installed one is left as it is.
bool InstallDefaultTicket() {
    wchar_t appData[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appData))) return false;
    const std::wstring maker = std::wstring(appData) + kFolderMaker;
    CreateDirectoryW(maker.c_str(), nullptr);
    const std::wstring target = maker + L"\\QRLDefault.xml";
    return CopyFileW(KELVO_CALLER_TESTDATA L"\\QRLDefault.xml", target.c_str(), TRUE) ||
           GetLastError() == ERROR_FILE_EXISTS;
}

std::wstring ExtensionPath() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + L"qrlscn_wia2driverui.dll";
}

const char* HresultName(HRESULT result) {
    switch (result) {
    case S_OK:
        return "S_OK";
    case S_FALSE:
        return "S_FALSE";
    case E_NOTIMPL:
        return "E_NOTIMPL";
    case E_INVALIDARG:
        return "E_INVALIDARG";
    default:
        return "failure";
    }
}

ULONGLONG FileBytes(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// When the robot pressed what, for the timing lines.
struct RobotTimes {
    ULONGLONG scanPressed = 0, lastPageShown = 0, acceptPressed = 0;
};

// Review mode: the dialog's own time apart from the robot's waits between
// the last page shown and Done (settling, screenshot, a deleted page).
void PrintReviewTiming(const RobotTimes& robot, ULONGLONG lastTiffAt) {
    if (!robot.scanPressed || !robot.lastPageShown || !robot.acceptPressed || !lastTiffAt) return;
    const ULONGLONG toLastPage = robot.lastPageShown - robot.scanPressed;
    const ULONGLONG robotWaits = robot.acceptPressed - robot.lastPageShown;
    const ULONGLONG acceptToTiff = lastTiffAt - robot.acceptPressed;
    std::printf(
        "TIMING review: the dialog's own %llu ms (Scan pressed to the last page shown %llu ms, "
        "Done pressed to the last TIFF file %llu ms); the robot's waits before Done %llu ms\n",
        toLastPage + acceptToTiff, toLastPage, acceptToTiff, robotWaits);
}

// Where the hand-over's time goes, per page: the driver reading the scanned
// file, converting it, and writing it into the caller's stream; with
// eachPage, when each page's download began and ended after Scan was pressed
// (a page that begins as the one before ends waits for the hand-over, not for
// the device).
void PrintHandOverTiming(const std::vector<DeliveredPage>& pages, ULONGLONG pressedAt, bool eachPage) {
    double read = 0, serve = 0, write = 0;
    for (const DeliveredPage& page : pages) {
        read += page.readMs;
        serve += page.serveMs;
        write += page.writeMs;
        if (eachPage && pressedAt)
            std::printf(
                "TIMING page download from %.0f to %llu ms after Scan: reading %.1f ms, converting %.1f ms, "
                "writing %.1f ms\n",
                page.startMs - pressedAt, page.atMs - pressedAt, page.readMs, page.serveMs, page.writeMs);
    }
    if (pages.empty() || !pressedAt) return;
    const double count = static_cast<double>(pages.size());
    std::printf(
        "TIMING hand-over per page (mean of %zu): the driver reading the file %.1f ms, converting it "
        "%.1f ms, writing it into the caller's stream %.1f ms\n",
        pages.size(), read / count, serve / count, write / count);
}

void PrintResult(HRESULT result, const DEVICEDIALOGDATA2& data, const RecordingFeeder& feeder, const RobotTimes& robot,
                 bool eachPage) {
    const ULONGLONG pressedAt = robot.scanPressed;
    std::printf("wia_caller: DeviceDialog returned 0x%08lX (%s)\n", static_cast<unsigned long>(result),
                HresultName(result));
    ULONGLONG lastAt = 0;
    int files = 0;
    for (const DeliveredPage& page : feeder.Delivered()) {
        if (page.tiffPath.empty() || FAILED(page.result)) {
            std::printf("wia_caller: transfer of %ls failed: 0x%08lX\n", page.sourcePath.c_str(),
                        static_cast<unsigned long>(page.result));
            continue;
        }
        ++files;
        lastAt = page.atMs;
        if (SUCCEEDED(page.conversion))
            std::printf("wia_caller: %ls decoded (%u x %u pixels) and delivered as TIFF\n", page.sourcePath.c_str(),
                        page.width, page.height);
        else
            std::printf("wia_caller: %ls is no image WIC decodes (0x%08lX): delivered unchanged\n",
                        page.sourcePath.c_str(), static_cast<unsigned long>(page.conversion));
        // The path may hold blanks: it ends at the tab.
        std::printf("TIFF %llu %ls\tfrom %ls\n", FileBytes(page.tiffPath), page.tiffPath.c_str(),
                    page.sourcePath.c_str());
    }
    std::printf("wia_caller: %d TIFF %s\n", files, Plural(files, "file", "files"));
    const long named = data.pbstrFilePaths ? data.lNumFiles : 0;
    std::printf("wia_caller: the dialog data names %ld %s\n", named, Plural(named, "file", "files"));
    for (LONG i = 0; data.pbstrFilePaths && i < data.lNumFiles; ++i)
        std::printf("wia_caller: dialog data file %ld: %ls\n", i + 1, data.pbstrFilePaths[i]);
    if (pressedAt && lastAt) std::printf("TIMING Scan pressed to last TIFF file: %llu ms\n", lastAt - pressedAt);
    PrintHandOverTiming(feeder.Delivered(), pressedAt, eachPage);
    PrintReviewTiming(robot, lastAt);
    std::fflush(stdout);
}

void FreeDialogData(DEVICEDIALOGDATA2& data) {
    if (data.pbstrFilePaths) {
        for (LONG i = 0; i < data.lNumFiles; ++i) SysFreeString(data.pbstrFilePaths[i]);
        CoTaskMemFree(data.pbstrFilePaths);
    }
    if (data.pWiaItem) data.pWiaItem->Release();
    SysFreeString(data.bstrFolderName);
    SysFreeString(data.bstrFilename);
}

int RunDialog(const CallerOptions& options) {
    ComClassRegistration server(kQrlWiaDriverUiClsidText, ExtensionPath(), L"Apartment");
    ImagingClassKeys devices({NetworkEntry(options.host, options.model)});
    if (!server.ok() || !devices.ok() || !InstallDefaultTicket()) {
        std::fprintf(stderr,
                     "wia_caller: cannot install the extension's class, the device entry or the default ticket\n");
        return kExitSetUp;
    }
    ManagementTool tool(options.model, KELVO_CALLER_PICTURES L"\\PrinterMimic.png");
    if (!tool.picturePath().empty())
        std::printf("wia_caller: the device picture installed as %ls\n", tool.picturePath().c_str());
    CreateDirectoryW(options.outFolder.c_str(), nullptr);
    CreateDirectoryW(options.workFolder.c_str(), nullptr);
    ScannerItemTree tree(options.host, kDeviceName, options.workFolder, options.outFolder);

    IWiaUIExtension2* extension = nullptr;
    HRESULT created = CoCreateInstance(CLSID_QrlWiaDriverUi, nullptr, CLSCTX_INPROC_SERVER, IID_IWiaUIExtension2,
                                       reinterpret_cast<void**>(&extension));
    if (FAILED(created)) {
        std::fprintf(stderr, "wia_caller: CoCreateInstance of the extension failed: 0x%08lX\n",
                     static_cast<unsigned long>(created));
        return kExitSetUp;
    }
    DEVICEDIALOGDATA2 data{};
    data.cbSize = sizeof data;
    data.pIWiaItemRoot = tree.root;
    data.bstrFolderName = SysAllocString(options.outFolder.c_str());
    data.bstrFilename = SysAllocString(kFileName);
    std::printf("wia_caller: device %ls, pages into %ls, device working folder %ls\n", options.host.c_str(),
                options.outFolder.c_str(), options.workFolder.c_str());
    std::fflush(stdout);

    HRESULT result;
    RobotTimes times;
    {
        std::unique_ptr<DialogRobot> robot(options.automatic ? new DialogRobot(options) : nullptr);
        result = extension->DeviceDialog(&data);
        if (robot) times = {robot->ScanPressedAt(), robot->LastPageShownAt(), robot->AcceptPressedAt()};
    }
    PrintResult(result, data, *tree.feeder, times, options.pageTimes);
    FreeDialogData(data);
    extension->Release();
    CoFreeUnusedLibraries();
    return kExitRan;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    CallerOptions options;
    if (!ParseCallerOptions(argc, argv, options)) {
        std::fputs(CallerUsage(), stderr);
        return kExitUsage;
    }
    // Unattended, a dialog that never ends must not hold the run for ever.
    std::unique_ptr<TestWatchdog> watchdog(
        options.automatic ? new TestWatchdog(options.timeoutSeconds * 1000, "wia_caller --auto: the scan dialog")
                          : nullptr);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return kExitSetUp;
    const int status = RunDialog(options);
    CoUninitialize();
    return status;
}
