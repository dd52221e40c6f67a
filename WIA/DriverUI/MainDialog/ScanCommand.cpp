// The Scan command: the settings into the presets, the job through the
// device client with a callback record of its own, the scan event, and the
// failure when the job cannot start.
#include <windows.h>

#include <memory>

#include "CollectControlSettings.h"
#include "DeviceBase.h"
#include "DeviceClientInterface.h"
#include "JobKeeper.h"
#include "MainDialogSteps.h"
#include "PreviewDialog.h"
#include "ScanContinuations.h"
#include "ScanDialogIds.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "SNMPManager.h"
#include "TelemetryUtil.h"
#include "UIManager.h"

namespace {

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
void OnScanFailure(CQRL_ScanDS* extension, HWND dialog, const QRL_FP_CALLBACK& record, HANDLE scanComplete) {
    ScanNotification failed;
    ZeroMemory(&failed, sizeof(failed));
    failed.type = QRL_NOTIFY_SCANFAILED;
    failed.priority = QRL_NOTIF_PRIORITY_STANDARD;
    CQRL_Scanner::QueueNotification(&failed, record.context);
    WaitForJobEnd(extension, scanComplete);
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

// Hands the job to the device client. Its callback record and the client
// itself are held until the job's last notification. 0 when it started.
long StartJob(CQRL_ScanDS* extension, const Device& device) {
    extension->m_notifyCallback = extension->m_scanner->BeginJob();
    KeepJobAlive(extension->m_notifyCallback->context, extension->m_notifyCallback, extension->m_deviceClient);
    KelvoScanUIData settings = ScanSettings(extension, device);
    return extension->m_deviceClient->Scan(settings, extension->m_notifyCallback.get(), extension->m_deviceFolder);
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
    if (StartJob(extension, device) != 0) {
        const QRL_FP_CALLBACK record = *extension->m_notifyCallback;
        OnScanFailure(extension, dialog, record, events.scanComplete);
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
