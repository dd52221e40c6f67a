// Answers the message boxes a test provokes: a thread of its own finds each
// box by its caption and posts it the chosen button, as a user would press it.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MessageBoxAnswerer {
public:
    // Watches for boxes (dialog class "#32770") captioned caption and answers
    // each with buttonId (IDOK, IDYES, ...) until destroyed. An empty caption
    // takes every message box (a dialog with a box's text control).
    MessageBoxAnswerer(std::wstring caption, int buttonId);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    // Boxes answered so far.
    int AnsweredCount() const { return m_answered.load(); }
    // The texts of the answered boxes, in order.
    std::vector<std::wstring> AnsweredTexts() const;
    // Waits (up to timeoutMs) until count boxes were answered; true when they were.
    bool WaitForAnswers(int count, DWORD timeoutMs) const;

private:
    void Watch();

    const std::wstring m_caption;
    const int m_buttonId;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    mutable std::mutex m_textsLock;
    std::vector<std::wstring> m_texts;
    std::thread m_thread;
};
