// Answers message boxes by caption from a thread of its own.
#include "MessageBoxAnswerer.h"

namespace {
// How often the desktop is searched for a new box.
constexpr DWORD kSearchPeriodMs = 20;
// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;
}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer(std::wstring caption, int buttonId)
    : m_caption(std::move(caption)), m_buttonId(buttonId), m_thread([this] { Watch(); }) {}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    m_stop = true;
    m_thread.join();
}

void MessageBoxAnswerer::Watch() {
    HWND lastAnswered = nullptr;
    while (!m_stop) {
        HWND box = FindWindowW(L"#32770", m_caption.empty() ? nullptr : m_caption.c_str());
        if (box && m_caption.empty() && !GetDlgItem(box, kMessageBoxTextId)) box = nullptr;
        // A box stays findable until its thread has handled the button:
        // answer it once, and look for the next one only after it went.
        if (box && box != lastAnswered && IsWindowVisible(box)) {
            wchar_t text[1024] = {};
            GetDlgItemTextW(box, kMessageBoxTextId, text, 1024);
            {
                std::lock_guard<std::mutex> lock(m_textsLock);
                m_texts.emplace_back(text);
            }
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(m_buttonId, BN_CLICKED), 0);
            lastAnswered = box;
            ++m_answered;
        }
        if (box == nullptr) lastAnswered = nullptr;
        Sleep(kSearchPeriodMs);
    }
}

std::vector<std::wstring> MessageBoxAnswerer::AnsweredTexts() const {
    std::lock_guard<std::mutex> lock(m_textsLock);
    return m_texts;
}

bool MessageBoxAnswerer::WaitForAnswers(int count, DWORD timeoutMs) const {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (m_answered.load() < count) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(kSearchPeriodMs);
    }
    return true;
}
