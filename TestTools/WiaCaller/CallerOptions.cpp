// Reads the WIA caller's command line.
#include "CallerOptions.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

const char* CallerUsage() {
    return "usage: wia_caller --out FOLDER --work FOLDER [--host 127.0.0.N] [--model TEXT]\n"
           "                  [--auto [--direct | --review [--delete-page N]] [--screenshot FILE.png]\n"
           "                  [--story scan-more | discard-then-direct] [--timeout SECONDS]] [--bench]\n";
}

namespace {

// A folder as the dialog and the driver expect it: absolute, no trailing slash.
bool FullFolder(const wchar_t* given, std::wstring& folder) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(given, MAX_PATH, full, nullptr);
    // On success the length excludes the terminator; for a buffer that is too small it is the size
    // needed. One comparison therefore catches every path that did not fit.
    if (length == 0 || length >= MAX_PATH) return false;
    folder = full;
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return true;
}

}  // namespace

bool ParseCallerOptions(int argc, wchar_t** argv, CallerOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const wchar_t* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == L"--auto") {
            options.automatic = true;
        } else if (arg == L"--direct") {
            options.mode = TransferMode::Direct;
        } else if (arg == L"--bench") {
            options.pageTimes = true;
        } else if (arg == L"--review") {
            options.mode = TransferMode::Review;
        } else if (value && arg == L"--host") {
            options.host = argv[++i];
        } else if (value && arg == L"--model") {
            options.model = argv[++i];
        } else if (value && arg == L"--out") {
            if (!FullFolder(argv[++i], options.outFolder)) return false;
        } else if (value && arg == L"--work") {
            if (!FullFolder(argv[++i], options.workFolder)) return false;
        } else if (value && arg == L"--delete-page") {
            options.deletePage = static_cast<int>(std::wcstol(argv[++i], nullptr, 10));
        } else if (value && arg == L"--story") {
            const std::wstring story = argv[++i];
            if (story == L"scan-more")
                options.story = CallerStory::ScanMore;
            else if (story == L"discard-then-direct")
                options.story = CallerStory::DiscardThenDirect;
            else {
                std::fprintf(stderr, "wia_caller: --story takes scan-more or discard-then-direct\n");
                return false;
            }
        } else if (value && arg == L"--screenshot") {
            options.screenshot = argv[++i];
        } else if (value && arg == L"--timeout") {
            options.timeoutSeconds = static_cast<unsigned>(std::wcstoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "wia_caller: unknown or incomplete option %ls\n", arg.c_str());
            return false;
        }
    }
    if (options.outFolder.empty() || options.workFolder.empty()) {
        std::fprintf(stderr, "wia_caller: --out and --work are needed\n");
        return false;
    }
    if (options.deletePage < 0 || (options.deletePage > 0 && options.mode != TransferMode::Review) ||
        options.timeoutSeconds == 0) {
        std::fprintf(stderr, "wia_caller: --delete-page needs review mode; --timeout needs a number\n");
        return false;
    }
    if (options.story != CallerStory::OneScan && (options.mode != TransferMode::Review || options.deletePage)) {
        std::fprintf(stderr, "wia_caller: --story starts in review mode, without --delete-page\n");
        return false;
    }
    return true;
}
