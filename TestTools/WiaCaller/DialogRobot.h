// The person at the WIA caller's screen, for --auto: a thread of its own
// waits for the scan dialog, picks the transfer mode, presses Scan, in
// review mode deletes a page and accepts, and answers every message box,
// all through the messages that a user's clicks produce.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CallerOptions.h"

class DialogRobot {
public:
    explicit DialogRobot(const CallerOptions& options);
    // Stops and joins the thread.
    ~DialogRobot();
    DialogRobot(const DialogRobot&) = delete;
    DialogRobot& operator=(const DialogRobot&) = delete;

    // GetTickCount64 when Scan was pressed; 0 before.
    ULONGLONG ScanPressedAt() const { return m_scanPressedAt.load(); }
    // Review mode, GetTickCount64 when the preview's page count last changed
    // (its last page shown) and when Accept was pressed; 0 before. Between
    // the two the robot waits for the count to rest, takes its screenshot
    // and deletes a page: its own time, not the dialog's.
    ULONGLONG LastPageShownAt() const { return m_lastPageShownAt.load(); }
    ULONGLONG AcceptPressedAt() const { return m_acceptPressedAt.load(); }
    // The message boxes it answered, as "caption: text".
    std::vector<std::wstring> AnsweredBoxes() const;

private:
    void Run();
    // Answers the boxes showing now; then true when `ready` holds. False once
    // the robot is told to stop.
    template <class Ready>
    bool WaitFor(Ready ready);
    void AnswerMessageBoxes();
    // The ready dialog: the transfer mode chosen, then Scan pressed.
    bool PressScan(TransferMode mode);
    // Review: the preview once Accept can be pressed and its page count
    // rests; its page list and count.
    bool WaitForSettledPreview(HWND& preview, HWND& list, LRESULT& count);
    bool ReviewAndAccept();
    // Accept, once it can be pressed.
    bool PressAccept(HWND preview);
    // The stories beyond one scan (CallerStory).
    bool ScanMoreAtAnotherResolution();
    bool DiscardThenScanDirect();
    bool ChooseResolutionHolding(const std::wstring& text);

    const CallerOptions m_options;
    std::atomic<bool> m_stop{false};
    std::atomic<ULONGLONG> m_scanPressedAt{0};
    std::atomic<ULONGLONG> m_lastPageShownAt{0};
    std::atomic<ULONGLONG> m_acceptPressedAt{0};
    mutable std::mutex m_boxesLock;
    std::vector<std::wstring> m_boxes;
    std::vector<HWND> m_answered;  // the robot thread's own
    // The next Yes/No box is answered Yes (the preview's discard question).
    std::atomic<bool> m_answerYes{false};
    std::thread m_thread;
};
