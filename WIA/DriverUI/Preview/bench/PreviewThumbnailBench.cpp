// Benchmark of the preview's thumbnails (not a test): 200 scanned pages taken
// one by one into an open preview, as a review-mode job brings them. Prints
// the time per page from page 1 to 200 and the process's memory afterwards.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "PageThumbnails.h"
#include "PreviewDialog.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "ScratchFolder.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "ThumbNailUtil.h"

namespace {

constexpr int kPages = 200;
// An A4 page scanned at 150 dpi.
constexpr UINT kPageWidth = 1240;
constexpr UINT kPageHeight = 1754;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void PrintMemory(const char* when) {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    printf("memory %s: working set %.1f MiB, private %.1f MiB, GDI objects %lu\n", when,
           counters.WorkingSetSize / 1048576.0, counters.PrivateUsage / 1048576.0,
           GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
}

double Average(const std::vector<double>& times, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += times[i];
    return sum / static_cast<double>(to - from);
}

}  // namespace

int main() {
    g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    g_hResourceModule = LoadLibraryW(L"qrlscn_QRL_RES.dll");
    if (!g_hResourceModule) {
        printf("the resource module is missing\n");
        return 1;
    }
    InitCommonControls();
    ScratchFolder folder;
    const std::wstring page = folder.File(L"page.jpg");
    if (!WriteTestImage(page, GUID_ContainerFormatJpeg, kPageWidth, kPageHeight, {180, 200, 210})) return 1;

    auto* extension = new CQRL_ScanDS();
    extension->AddRef();
    g_previewShowState = 1;
    HWND preview = CreateDialogParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_PREVIEW), nullptr, PreviewDialogProc,
                                      reinterpret_cast<LPARAM>(extension));
    ShowWindow(preview, SW_SHOW);
    Pump();
    PrintMemory("before the pages");

    std::vector<double> total, add;
    for (int i = 0; i < kPages; ++i) {
        LARGE_INTEGER start, decoded, added;
        QueryPerformanceCounter(&start);
        SIZE size = {};
        HBITMAP thumbnail = nullptr;
        CThumbNailUtil().GetThumbnailData(page, size, thumbnail);
        QueryPerformanceCounter(&decoded);
        const int key = extension->m_imageCount++;
        extension->m_scannedImages[key] = ScannedImage{Narrow(page), thumbnail};
        AddPageThumbnail(*extension, preview, thumbnail, key, extension->m_thumbnailList);
        QueryPerformanceCounter(&added);
        total.push_back(Milliseconds(start, added));
        add.push_back(Milliseconds(decoded, added));
        Pump();
    }

    printf("page  thumbnail+add ms  add only ms   (%u x %u JPEG pages)\n", kPageWidth, kPageHeight);
    for (int i : {1, 2, 10, 50, 100, 150, 199, 200})
        printf("%4d  %16.2f  %11.2f\n", i, total[i - 1], add[i - 1]);
    printf("mean pages 1-20: %.2f ms (add %.2f), pages 181-200: %.2f ms (add %.2f), worst %.2f ms\n",
           Average(total, 0, 20), Average(add, 0, 20), Average(total, 180, 200), Average(add, 180, 200),
           *std::max_element(total.begin(), total.end()));
    printf("items in the page list: %d\n", ListView_GetItemCount(GetDlgItem(preview, 1066)));
    PrintMemory("after 200 pages");

    DestroyWindow(preview);
    extension->Release();
    PrintMemory("after the preview closed and the pages went");
    return 0;
}
