// Message boxes without an owner window. On Windows they are the system's
// own boxes; on Linux the box goes to a replaceable prompt: a host or a test
// decides what is shown and what the answer is.
#pragma once

#include <functional>
#include <string>

#ifdef _WIN32
#include <windows.h>  // MB_OK, MB_RETRYCANCEL, MB_TOPMOST, IDOK, IDCANCEL, IDRETRY
#else
// Style bits and answers with their Windows names and values.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
#endif

namespace platform {

constexpr unsigned kMessageBoxButtonsMask = 0xF;

struct MessageBoxRequest {
    std::wstring caption;
    std::wstring text;
    unsigned style = MB_OK;
};

#ifndef _WIN32
using MessageBoxPrompt = std::function<int(const MessageBoxRequest&)>;

// Replaces the prompt for the whole process; an empty function restores the
// default, which writes the box to standard error and takes its default
// button (the first one: OK, or Retry for Retry/Cancel).
void SetMessageBoxPrompt(MessageBoxPrompt prompt);

#endif

// Shows the box on the calling thread and returns the answer.
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned style);

// The button a box answers with when nobody chooses: the first one (OK, or
// Retry for Retry/Cancel). The same on both platforms.
inline int DefaultButton(unsigned style) { return (style & kMessageBoxButtonsMask) == MB_RETRYCANCEL ? IDRETRY : IDOK; }

}  // namespace platform
