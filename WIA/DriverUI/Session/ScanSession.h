// CQRL_Scanner, the scan session of one extension object: it queues the scan
// client's notifications and turns them, on a thread of its own, into the
// image list, the named events and the UI callback messages of the dialogs.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "ScanNotification.h"
#include "SessionJobState.h"
#include "SessionUiCallback.h"

class CQRL_ScanDS;
class CQRL_Scanner;

// Names shared with the main scan dialog, which opens the same two events.
constexpr wchar_t kImageScannedEventName[] = L"KelvoImageScannedEvent";
constexpr wchar_t kScanCompleteEventName[] = L"KelvoScanCompleteEvent";

// Result of GetCurrentImageFilename when nothing could be handed out (the
// value of QRL_NOTIFY_CLOSEDSREQ).
constexpr int kNoImageWaiting = QRL_NOTIFY_CLOSEDSREQ;
// Result of GetCurrentImageFilename when the oldest path is longer than the
// caller's buffer: the path is taken out of the list, the buffer made empty.
constexpr int kImagePathDoesNotFit = ERROR_INSUFFICIENT_BUFFER;
// A buffer that holds every path a notification record can carry.
constexpr unsigned kImagePathBufferBytes = kScanNotificationTextSize;

// The context of one job's callback record. Records are taken only from the
// session's current job: a late record of an earlier job, or of an earlier
// dialog's job (one extension object keeps its session), is dropped.
struct SessionJobContext {
    CQRL_Scanner* session = nullptr;
    uint32_t generation = 0;
};

// A queued record with the job it came from, so that the end a record
// signals is known as that job's end.
struct QueuedNotification {
    ScanNotification record;
    uint32_t job = 0;
};

class CQRL_Scanner {
public:
    CQRL_Scanner();
    virtual ~CQRL_Scanner();
    CQRL_Scanner(const CQRL_Scanner&) = delete;
    CQRL_Scanner& operator=(const CQRL_Scanner&) = delete;

    // Starts a session for one main dialog: fresh lists and events, a new thread.
    void InitializeScanner(SessionUiCallback callback, ScanDialogParams* context);

    // Starts a job of the running session: the callback record for the scan
    // client ({QueueNotification, the job's context}, both in the returned
    // allocation) with a generation of its own, which drops every record of
    // earlier jobs. A thread that ended after a job without images starts anew.
    // Both named events start the job clear: a signal left by an earlier
    // job (one nobody waited for, as a discarded review job's end) must not
    // end this job's waits.
    std::shared_ptr<QRL_FP_CALLBACK> BeginJob();

    // The job a record of BeginJob stands for (0 for none).
    static uint32_t JobNumberOf(const QRL_FP_CALLBACK* record);

    // The current job and its state, read at once.
    SessionJob CurrentJob() const;

    // True once the session has signalled the end of job `job`, the current
    // one (its scan-complete event was set for it). A waiter woken by the
    // event asks this, so that a late end of an earlier job cannot end its
    // wait.
    bool HasJobEnded(uint32_t job) const {
        const SessionJob current = CurrentJob();
        return job != 0 && current.generation == job && current.state == SessionJobState::Ended;
    }

    // The notification function of the QRL_FP_CALLBACK record, with a
    // SessionJobContext as context. Copies the record and returns at once. 0
    // when the record is null or nobody takes it (a record of another job, a
    // stopped or destroyed session); 1 when queued.
    static int QueueNotification(ScanNotification* record, void* context);

    // Hands out the oldest received image path: 0 when copied, kNoImageWaiting
    // for a null buffer or when no image is waiting, kImagePathDoesNotFit when
    // the path is longer than the buffer holds.
    int GetCurrentImageFilename(char* buffer, unsigned bufferSize);

    // True while the notification thread runs (it ends after a job without
    // images and when the session stops).
    bool IsThreadRunning() const;

    // 1 when text is the special resolution entry (displayText then receives its
    // display form); sets m_convertImages to match.
    int IsSpecialResolution(const std::wstring& text, std::wstring& displayText);

    // True from BeginJob until the session has handled the job's end: its
    // end of transfer, a close request, a failure, a job without images, or
    // a stop. A jam is not an end: the job goes on.
    bool IsJobRunning() const {
        const SessionJobState state = CurrentJob().state;
        return state == SessionJobState::Running || state == SessionJobState::Discarding;
    }

    // The user discarded the running job's pages: the image list is emptied,
    // and the images the job still sends are dropped until it ends, so that
    // its end is not held up by pages nobody will take.
    void DiscardJobImages();

    // Ends the transfer state and the thread; the dialog calls it on every way
    // out. Once the extension's session-stop flag is set, a running job is not
    // waited for: the stop is then as short as the thread's own end.
    void StopScanner();

    // The user's way out of a job that does not end, in a dialog that stays:
    // the session stops without waiting for the job and starts afresh for
    // the same dialog. Pages not yet taken are dropped.
    void StopJobAndRestart();

    // Deletes the session's images and thumbnails in folder.
    void CleanUp(std::wstring folder);

    uint32_t GetLastNotification() const { return m_lastNotification.load(); }

    // Number of received paths not yet taken (read under the list's lock).
    size_t GetImageCount();

    // Session state, in this order; the dialogs read some of it directly.
    std::string m_currentImageFile;
    std::atomic<uint8_t> m_xferReadyReceived{0};
    std::atomic<uint8_t> m_xferReadyDelivered{0};
    std::list<std::string> m_imageList;
    std::atomic<uint32_t> m_lastNotification{0};
    std::list<QueuedNotification> m_dsNotifyList;
    HANDLE m_hThread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_NotifyEvent = nullptr;
    HANDLE m_ImageListEvent = nullptr;
    HANDLE m_TransferDoneEvent = nullptr;
    HANDLE m_WakeEvent = nullptr;
    SessionUiCallback m_pUiCallback = nullptr;
    ScanDialogParams* m_pContext = nullptr;
    CQRL_ScanDS* m_pExtension = nullptr;
    std::atomic<uint32_t> m_idle{1};
    HANDLE m_hImageScannedEvent = nullptr;
    HANDLE m_hScanCompleteEvent = nullptr;
    std::atomic<uint8_t> m_imageArrived{0};
    std::atomic<uint8_t> m_newImageForPreview{0};
    std::atomic<uint32_t> m_convertImages{0};

private:
    static DWORD WINAPI NotificationProcessorThread(LPVOID session);
    static int QueueForJob(const ScanNotification& record, const SessionJobContext& job);
    void StartThread();
    void RestartThreadIfEnded();
    DWORD ProcessNotifications();
    // False when the record ended the thread (a job that brought no image).
    bool HandleNotification(const ScanNotification& record, uint32_t job);
    void HandleCloseRequest(uint32_t job);
    void HandleImageReady(const ScanNotification& record);
    bool HandleTransferDone(uint32_t job);
    void EndNoImageJob(uint32_t job);
    // The end of job `job`: its state first, then the two end events.
    void SignalJobEnd(uint32_t job);
    void SetJobEndEvents();
    // The one way the job state changes: to `to` for job `generation`, when
    // the current state allows it (an end counts for the current job only,
    // a stopped session begins no job). Logs the change; false when none.
    bool MoveJobState(SessionJobState to, uint32_t generation);
    void WaitUntilDialogTookImage();
    int CallBack(unsigned message);
    void Enqueue(const ScanNotification& record);
    bool IsStopping() const;
    bool IsReviewMode() const;
    void ClearImageList();
    void CreateNamedEvents();
    void CloseEvents();

    // One lock for each list, never held together, nor across a callback,
    // a box or a wait.
    std::mutex m_queueLock;
    std::mutex m_imageListLock;
    // The job state (SessionJobState.h) in one word. Its stopping states,
    // beside the extension's flag, let a session whose context names no
    // extension be stopped too.
    std::atomic<uint64_t> m_job{0};
};
