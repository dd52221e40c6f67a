// Benchmark of the preview's thumbnails (not a test): 200 scanned pages taken
// one by one into an open preview, as a review-mode job brings them. Prints
// the time per page from page 1 to 200 (the thumbnail, adding it, and the
// paint that follows), the means of pages 1-20 and 181-200 side by side with
// their spread, and the process's memory afterwards.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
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

// A counter that reads 0 is one Wine does not keep (Windows never shows a
// process with no private bytes or no GDI objects): said so, not printed as 0.
std::string Figure(double value, const char* format) {
    if (value == 0) return "cannot be measured here (reads 0)";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void PrintMemory(const char* when) {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    printf("memory %s: working set %s, private bytes %s, GDI objects %s\n", when,
           Figure(counters.WorkingSetSize / 1048576.0, "%.1f MiB").c_str(),
           Figure(counters.PrivateUsage / 1048576.0, "%.1f MiB").c_str(),
           Figure(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), "%.0f").c_str());
}

// "mean (sd s, min-max)" of pages from+1 to `to`.
std::string Spread(const std::vector<double>& times, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += times[i];
    const double mean = sum / static_cast<double>(to - from);
    double squares = 0;
    for (size_t i = from; i < to; ++i) squares += (times[i] - mean) * (times[i] - mean);
    const auto range = std::minmax_element(times.begin() + from, times.begin() + to);
    char text[96];
    std::snprintf(text, sizeof text, "%6.2f (sd %5.2f, %5.2f-%6.2f)", mean,
                  std::sqrt(squares / static_cast<double>(to - from)), *range.first, *range.second);
    return text;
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

    std::vector<double> total, add, paint;
    for (int i = 0; i < kPages; ++i) {
        LARGE_INTEGER start, decoded, added, painted;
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
        // What the list draws of the new page: the next paint.
        UpdateWindow(preview);
        Pump();
        QueryPerformanceCounter(&painted);
        paint.push_back(Milliseconds(added, painted));
    }

    printf("page  thumbnail+add ms  add only ms  paint ms   (%u x %u JPEG pages)\n", kPageWidth, kPageHeight);
    for (int i : {1, 2, 10, 50, 100, 150, 199, 200})
        printf("%4d  %16.2f  %11.2f  %8.2f\n", i, total[i - 1], add[i - 1], paint[i - 1]);
    printf("means in ms     pages 1-20: mean (sd, min-max)      pages 181-200: mean (sd, min-max)\n");
    const std::pair<const char*, const std::vector<double>*> rows[] = {
        {"thumbnail+add", &total}, {"add only", &add}, {"paint after", &paint}};
    for (const auto& row : rows)
        printf("%-14s  %-34s  %s\n", row.first, Spread(*row.second, 0, 20).c_str(),
               Spread(*row.second, kPages - 20, kPages).c_str());
    printf("worst thumbnail+add: %.2f ms\n", *std::max_element(total.begin(), total.end()));
    printf("items in the page list: %d\n", ListView_GetItemCount(GetDlgItem(preview, 1066)));
    PrintMemory("after 200 pages");

    DestroyWindow(preview);
    extension->Release();
    PrintMemory("after the preview closed and the pages went");
    return 0;
}
