// The system's message box, without an owner window.
#include "MessageBox.h"

#include <windows.h>

namespace platform {

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    return MessageBoxW(nullptr, text.c_str(), caption.c_str(), style);
}

int DefaultButton(unsigned style)
{
    return (style & kMessageBoxButtonsMask) == MB_RETRYCANCEL ? IDRETRY : IDOK;
}

}  // namespace platform
