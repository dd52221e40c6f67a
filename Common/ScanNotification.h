// Scan notifications: the records a scan client hands to its host while a job
// runs. Shared by the network scan client and the WIA extension, both trees.
#pragma once

#include <cstddef>
#include <cstdint>

// Notification codes of one scan job. Codes without a name are unused.
enum NotificationType : int32_t {
    QRL_NOTIFY_SCANNERJAM = 1001,
    QRL_NOTIFY_CLOSEDSREQ = 1002,
    QRL_NOTIFY_XFERREADY = 1004,
    QRL_NOTIFY_IMAGEREADY = 1005,
    QRL_NOTIFY_XFERDONE = 1006,
    QRL_NOTIFY_CLOSEUI = 1008,
    QRL_NOTIFY_SCANFAILED = 1010,
    QRL_NOTIFY_CONNFAILURE = 1011,
    QRL_NOTIFY_USERCANCEL = 1012,
    QRL_NOTIFY_SCANNERJAM_RETRY = 1013,
    QRL_NOTIFY_CANCELCLEAR = 1015,
    QRL_NOTIFY_CLOSEPROGRESS = 1020,
    QRL_NOTIFY_FAILURE_AND_DSCLOSE = 1021,
};

// Only the standard priority is ever sent.
enum QRL_DEVICE_NOTIF_PRIORITY : int32_t {
    QRL_NOTIF_PRIORITY_STANDARD = 2,
};

constexpr int kScanNotificationTextSize = 1024;

// 1,032 bytes, zero-filled by the sender before the fields are set. `text` is
// the image path for 1005 and empty for every other code.
struct ScanNotification {
    NotificationType type;
    QRL_DEVICE_NOTIF_PRIORITY priority;
    char text[kScanNotificationTextSize];
};
// This record and the callback record below cross module boundaries: their
// sizes and offsets are the same in both trees and in the modules built
// against them.
static_assert(sizeof(ScanNotification) == 1032, "ScanNotification is a cross-module record");
static_assert(offsetof(ScanNotification, type) == 0, "ScanNotification layout");
static_assert(offsetof(ScanNotification, priority) == 4, "ScanNotification layout");
static_assert(offsetof(ScanNotification, text) == 8, "ScanNotification layout");

// The host's notification function and its context. Both NULL means no callback.
struct QRL_FP_CALLBACK {
    int (*function)(ScanNotification* notification, void* context);
    void* context;
};
static_assert(sizeof(QRL_FP_CALLBACK) == 2 * sizeof(void*), "QRL_FP_CALLBACK layout");
static_assert(offsetof(QRL_FP_CALLBACK, context) == sizeof(void*), "QRL_FP_CALLBACK layout");
