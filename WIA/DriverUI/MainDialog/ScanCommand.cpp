// The Scan command: the settings into the presets, the job through the
// device client (submitted off the dialog thread) with a callback record of
// its own, the scan event, and the failure when the job cannot start.
#include <windows.h>

#include <atomic>
#include <memory>

#include "CollectControlSettings.h"
#include "DeviceBase.h"
#include "DeviceClientInterface.h"
#include "DialogThreadWait.h"
#include "JobKeeper.h"
#include "MainDialogSteps.h"
#include "MessageWait.h"
#include "ModuleLog.h"
#include "PreviewDialog.h"
#include "ProgressDialog.h"
#include "ProgressDialogIds.h"
#include "ScanContinuations.h"
#include "ScanDialogIds.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "SNMPManager.h"
#include "TelemetryUtil.h"
#include "ThreadPass.h"
#include "UIManager.h"

namespace {

// The submission's wait looks at the dialog's queue this often: the
// progress dialog's marquee moves on its timer at that pace.
constexpr DWORD kSubmissionLookMs = kProgressMarqueeMs;

// The scan's device as the command sees it: picked from the list, with its
// protocol asked again. False (after the no-protocol box) for none.
bool CommandDevice(CQRL_ScanDS* extension, Device& device) {
    extension->PickCurrentDevice(extension->m_deviceBase->m_deviceList, device);
    return DetectScanProtocol(extension, device);
}

void TrackScanEvent(CQRL_ScanDS* extension, const Device& device) {
    const std::wstring model =
        device.isUsb ? extension->GetModelFromHardwareId(device.usbHardwareId) : WidenBytes(device.modelTail);
    extension->m_telemetry->TrackScanEvent({{L"DriverType", L"WIA"},
                                            {L"ProductModel", model},
                                            {L"DriverPort", device.isUsb ? L"USB" : L"TCP"},
                                            {L"UserActionId", extension->m_freshScan ? L"19" : L"18"},
                                            {L"Status", L"SUCCESS"}});
}

// The job could not start: the session closes it as failed, then the user
// hears which preset failed. Pages held from earlier jobs stay, and so does
// the dialog, with a fresh session; without pages the dialog closes.
void OnScanFailure(CQRL_ScanDS* extension, HWND dialog, const QRL_FP_CALLBACK& record, const ScanEvents& events) {
    ScanNotification failed;
    ZeroMemory(&failed, sizeof(failed));
    failed.type = QRL_NOTIFY_SCANFAILED;
    failed.priority = QRL_NOTIF_PRIORITY_STANDARD;
    CQRL_Scanner::QueueNotification(&failed, record.context);
    WaitForJobEnd(extension, events);
    StopSessionNow(extension);

    ShowScanFailureMessage(extension, dialog);
    if (!extension->m_scannedImages.empty()) {
        extension->m_scanner->InitializeScanner(OnSessionNotification, g_scanDialogParams);
        ShowReadyState(extension, dialog);
        EnableScanButton(extension, dialog);
        return;
    }
    extension->m_hMainDialog = nullptr;
    EndScanDialog(dialog, kScanDialogClosed);
}

// The settings of the scan: the selected preset, for the device's model.
KelvoScanUIData ScanSettings(CQRL_ScanDS* extension, const Device& device) {
    KelvoScanUIData settings = extension->m_uiManager->GetSelectedItem();
    settings.modelName = device.modelTail;
    settings.clientOption = device.clientOption;
    return settings;
}

// Takes the job's callback record from the session. The record and the
// client are held until the job's last notification, whoever ends first.
void PrepareJob(CQRL_ScanDS* extension, ScanEvents& events) {
    extension->m_notifyCallback = extension->m_scanner->BeginJob();
    events.job = CQRL_Scanner::JobNumberOf(extension->m_notifyCallback.get());
    KeepJobAlive(extension->m_notifyCallback->context, extension->m_notifyCallback, extension->m_deviceClient);
}

// What one submission runs with, shared with its thread: a dialog that ends
// while the device has not yet accepted the job leaves the submission to end
// on its own, and it touches nothing the dialog owned.
struct Submission {
    std::shared_ptr<DeviceClientInterface> client;
    std::shared_ptr<QRL_FP_CALLBACK> callback;
    KelvoScanUIData settings;
    std::wstring folder;
    // Scan's result once it has run; a thread that never ran leaves E_FAIL.
    std::atomic<long> result{E_FAIL};
    void Run() {
        result = client->Scan(settings, callback.get(), folder);
        // A job that did not start sends nothing more: its hold ends here,
        // also when the dialog has gone meanwhile and will not let it go.
        if (result != 0) NoteJobNotification(callback->context, QRL_NOTIFY_FAILURE_AND_DSCLOSE);
    }
};

enum class SubmissionEnd { Started, Failed, Closed };

// The wait lets no posted message through; the progress dialog's timers
// (its marquee) are the ones it takes, for that window and its bar only.
void MoveProgressMarquee() {
    HWND progress = g_hProgressDialog;
    if (!progress) return;
    MSG message;
    for (HWND window : {progress, GetDlgItem(progress, IDC_PROGRESS_BAR)}) {
        while (window && PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageW(&message);
    }
}

// DeviceClientInterface::Scan (the client's job submission, with its connect
// time-out and its retry over the other scheme) on a thread of its own,
// while the dialog thread waits answering sent messages and painting; the
// close box and Escape end the wait at once. result: Scan's, when it ended.
SubmissionEnd SubmitJob(CQRL_ScanDS* extension, HWND dialog, const Device& device, long& result) {
    auto submission = std::make_shared<Submission>();
    submission->client = extension->m_deviceClient;
    submission->callback = extension->m_notifyCallback;
    submission->settings = ScanSettings(extension, device);
    submission->folder = extension->m_deviceFolder;
    HANDLE submitted = nullptr;
    const std::shared_ptr<void> thread = StartEachOnItsOwnThread(
        1, [submission](size_t) { submission->Run(); }, &submitted);
    if (!thread) {
        result = submission->result;
        return SubmissionEnd::Failed;
    }
    BusyCursor busy;
    DialogInputHold holdInput(dialog);
    // The progress dialog shows, in review mode, while the job starts; it
    // takes no input, so the hold need not hold it.
    if (extension->m_reviewMode) {
        if (HWND progress = LaunchProgressDialog(dialog, extension)) UpdateWindow(progress);
    }
    const HANDLE wakes[2] = {submitted, extension->m_dialogEndingEvent};
    const DWORD wakeCount = wakes[1] ? 2 : 1;
    for (;;) {
        // Only a progress dialog's marquee needs the wait to wake by itself.
        const DWORD look = g_hProgressDialog ? kSubmissionLookMs : INFINITE;
        const DWORD woken = WaitOnDialogThreadForClose(dialog, wakeCount, wakes, look);
        if (woken == WAIT_OBJECT_0) {
            result = submission->result;
            return result == 0 ? SubmissionEnd::Started : SubmissionEnd::Failed;
        }
        if (woken == WAIT_TIMEOUT) {
            MoveProgressMarquee();
            continue;
        }
        // The close box or Escape: with pages held the user is asked first,
        // as at any close.
        if (woken == kWaitCloseRequested && !MayCloseWithHeldPages(extension, dialog)) continue;
        WriteLog(L"Job submission left to end on its own: the dialog is closing");
        return SubmissionEnd::Closed;
    }
}

}  // namespace

void OnScanCommand(CQRL_ScanDS* extension, HWND dialog) {
    // A click that comes while Scan is not usable (a posted message) does nothing.
    HWND scanButton = GetDlgItem(dialog, IDC_SCAN_BUTTON);
    if (!CanScan(extension) || !IsWindowEnabled(scanButton)) return;
    if (g_scanMoreRequested) {
        extension->m_freshScan = 0;
        g_scanMoreRequested = 0;
        EnableWindow(GetDlgItem(dialog, IDC_SHOW_PAGES_BUTTON), FALSE);
    }
    if (!RunSettingsCollection(extension, dialog, SettingsCollectPass::First)) {
        ShowSettingsNotSaved(extension, dialog);
        return;
    }
    EnableWindow(scanButton, FALSE);

    Device device;
    if (!CommandDevice(extension, device)) return;
    if (extension->m_isLegacyWindows && !extension->m_reviewMode) extension->SetScanFolderOnDevice();
    ScanEvents events;
    extension->m_deviceBase->InitializeDevBasedata(extension->m_snmpManager.get(), &device);
    PrepareJob(extension, events);
    long result = 0;
    const SubmissionEnd end = SubmitJob(extension, dialog, device, result);
    if (end == SubmissionEnd::Closed) {
        // The job's hold stays with the submission until its last notification.
        EndProgressDialog();
        StopSessionNow(extension);
        EndAfterHandOver(extension, dialog, S_OK);
        return;
    }
    if (end == SubmissionEnd::Failed) {
        EndProgressDialog();
        const QRL_FP_CALLBACK record = *extension->m_notifyCallback;
        OnScanFailure(extension, dialog, record, events);
        // No thread was started: nothing calls into the record any more.
        LetJobGo(record.context);
        return;
    }
    extension->m_scanRunning = 1;
    TrackScanEvent(extension, device);
    RunSettingsCollection(extension, dialog, SettingsCollectPass::Second);
    if (extension->m_reviewMode)
        RunReviewContinuation(extension, dialog);
    else
        RunDirectContinuation(extension, dialog, events);
}
