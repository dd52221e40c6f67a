// Every private window message of the scan dialogs, in order of value: who
// sends it, and who answers. A new one takes the next free value here.
#pragma once

#include <windows.h>

// Main dialog -> its parent window (sent; wParam: the main dialog) after a
// sides, resolution or colour choice in the settings panel. Nothing in this
// extension answers it, the main dialog included.
constexpr UINT SM_QRL_SETTINGSCHANGEDMSG = WM_USER + 104;

// Scan session -> main dialog's callback: the device is ready, or the first
// image of a job comes and the ready message was not taken then. The
// callback's answer counts for this one only.
constexpr UINT SM_QRL_XFERREADYMSG = WM_APP + 0x65;
// Scan session -> callback: the last message of a close request, and after
// a job that brought no image. The main dialog ends the job on it.
constexpr UINT SM_QRL_CLOSEUIMSG = WM_APP + 0x66;
// Scan session -> callback: the user cancelled at the device. No dialog acts.
constexpr UINT SM_QRL_USERCANCELMSG = WM_APP + 0x67;
// Scan session -> callback: the job was cleared or could not start. The
// main dialog ends the preview, and itself when it holds no page.
constexpr UINT SM_QRL_CLOSEDSMSG = WM_APP + 0x68;
// About box -> itself (posted after each paint): the about box draws its
// texts over the fresh background.
constexpr UINT SM_QRL_DRAWABOUTTEXTSMSG = WM_APP + 0x69;
// Any process on the desktop -> main dialog: enable Scan. Its lParam is
// ignored, as it can name no object of this process.
constexpr UINT SM_QRL_ENABLESCANMSG = WM_APP + 0x6A;
// Scan session -> callback: the job is done and every image was taken. The
// main dialog ends the job.
constexpr UINT SM_QRL_XFERDONEMSG = WM_APP + 0x6B;
// Scan session -> callback: paper jam. The main dialog lets the preview
// take more or accept, but starts no second job.
constexpr UINT SM_QRL_SCANNERJAMMSG = WM_APP + 0x6C;
// Sent by nothing; the main dialog answers it as it answers a jam.
constexpr UINT SM_QRL_JOBENDEDOTHERMSG = WM_APP + 0x6D;
// Scan session -> callback: an image path joined the image list. The main
// dialog takes the page in direct mode.
constexpr UINT SM_QRL_IMAGEADDEDMSG = WM_APP + 0x6E;
// Scan session -> callback: a close request was processed (before
// SM_QRL_CLOSEUIMSG). The main dialog ends the job.
constexpr UINT SM_QRL_CLOSEDSREQMSG = WM_APP + 0x6F;
// Scan session or the main dialog's Scan command -> progress dialog
// (posted): end, on your own thread; ending it from another thread directly
// would block that thread until the dialog thread answered EndDialog's messages.
constexpr UINT SM_QRL_ENDPROGRESSMSG = WM_APP + 0x70;
// Main dialog -> preview (posted; wParam: the preview's result): end.
constexpr UINT SM_QRL_ENDPREVIEWMSG = WM_APP + 0x71;
// Main dialog -> preview (posted): the job ended; enable the buttons that
// take more pages or accept them.
constexpr UINT SM_QRL_PREVIEWJOBENDEDMSG = WM_APP + 0x72;
// Session's callback (on the session's thread) -> main dialog (posted;
// wParam: the session's message above): act on it on the dialog thread.
constexpr UINT SM_QRL_SESSIONNOTIFYMSG = WM_APP + 0x73;
