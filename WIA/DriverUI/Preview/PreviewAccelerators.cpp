// Accelerators of the preview in a WH_MSGFILTER hook: a modal dialog's loop
// offers every message to the hook before the dialog manager handles it.
#include "PreviewAccelerators.h"

#include "PreviewDialog.h"
#include "ResourceIds.h"
#include "ResourceModules.h"

namespace {

HHOOK g_hook = nullptr;
HACCEL g_table = nullptr;
HWND g_preview = nullptr;

bool IsKeyboardMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// The dialog manager offers the hook the messages of every dialog of the
// thread, not only the preview's.
bool IsForPreview(HWND target) { return g_preview && (target == g_preview || IsChild(g_preview, target)); }

}  // namespace

bool InstallPreviewAccelerators(HWND preview) {
    RemovePreviewAccelerators();
    g_preview = preview;
    g_table = LoadAcceleratorsW(g_hResourceModule, MAKEINTRESOURCEW(IDR_PREVIEW_ACCELERATORS));
    g_hook = SetWindowsHookExW(WH_MSGFILTER, PreviewAcceleratorHook, nullptr, GetCurrentThreadId());
    return g_hook != nullptr;
}

void RemovePreviewAccelerators() {
    if (g_hook) UnhookWindowsHookEx(g_hook);
    if (g_table) DestroyAcceleratorTable(g_table);
    g_hook = nullptr;
    g_table = nullptr;
    g_preview = nullptr;
}

HHOOK PreviewAcceleratorHookHandle() { return g_hook; }
HACCEL PreviewAcceleratorTable() { return g_table; }

LRESULT CALLBACK PreviewAcceleratorHook(int code, WPARAM wParam, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message && g_table && IsKeyboardMessage(message->message) &&
        IsForPreview(message->hwnd) && TranslateAcceleratorW(g_preview, g_table, message)) {
        return 1;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}
