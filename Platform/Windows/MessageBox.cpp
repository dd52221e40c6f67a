// The system's message box, without an owner window.
#include "MessageBox.h"

#include <windows.h>

namespace platform {

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned style) {
    return MessageBoxW(nullptr, text.c_str(), caption.c_str(), style);
}

}  // namespace platform
