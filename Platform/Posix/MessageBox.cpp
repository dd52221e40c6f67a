// The message-box seam: one process-wide prompt, the default one logging the
// box on standard error.
#include "MessageBox.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
MessageBoxPrompt g_prompt;

const char* ButtonsName(unsigned style) {
    return (style & kMessageBoxButtonsMask) == MB_RETRYCANCEL ? "Retry/Cancel" : "OK";
}

int DefaultPrompt(const MessageBoxRequest& box) {
    int answer = DefaultButton(box.style);
    std::fprintf(stderr, "[message box] %ls: %ls [%s] -> %s\n", box.caption.c_str(), box.text.c_str(),
                 ButtonsName(box.style), answer == IDRETRY ? "Retry" : "OK");
    return answer;
}

}  // namespace

void SetMessageBoxPrompt(MessageBoxPrompt prompt) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_prompt = std::move(prompt);
}

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned style) {
    MessageBoxPrompt prompt;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        prompt = g_prompt;
    }
    MessageBoxRequest box{caption, text, style};
    return prompt ? prompt(box) : DefaultPrompt(box);
}

}  // namespace platform
