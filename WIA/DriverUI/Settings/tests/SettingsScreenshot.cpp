// The settings tests' screenshots: WinTestSupport's capture, once the windows
// on screen have painted, into the folder a person asked for.
#include "SettingsScreenshot.h"

#include <windows.h>

#include "MessagePumpWait.h"
#include "Screenshot.h"

namespace {
// Time for the windows on screen to paint before the capture: the caller's
// own messages are handled meanwhile, and a dialog thread paints its own.
constexpr DWORD kSettleMs = 400;
}  // namespace

void SaveSettingsScreenshot(const std::wstring& name) {
    wchar_t folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KELVO_SCREENSHOT_DIR", folder, MAX_PATH)) return;
    WaitPumpingMessages(nullptr, kSettleMs);
    SaveScreenshot(std::wstring(folder) + L"\\" + name + L".png");
}
