// The session's UI callback on its own: a context that names no extension
// object answers 0 for every message and touches nothing; one that names an
// extension answers 1 and hands the message to the main dialog's thread.
#include <windows.h>

#include <gtest/gtest.h>

#include "ScanDialog.h"
#include "ScanExtension.h"
#include "DialogMessages.h"

namespace {

// Every message the session sends, and the one it never sends.
const unsigned kSessionMessages[] = {SM_QRL_XFERREADYMSG,     SM_QRL_CLOSEUIMSG,    SM_QRL_USERCANCELMSG,
                                     SM_QRL_CLOSEDSMSG,       SM_QRL_XFERDONEMSG,   SM_QRL_SCANNERJAMMSG,
                                     SM_QRL_JOBENDEDOTHERMSG, SM_QRL_IMAGEADDEDMSG, SM_QRL_CLOSEDSREQMSG};

}  // namespace

TEST(SessionCallback, WithoutExtensionObjectEveryMessageAnswersZero) {
    // Stands for the main dialog: a window of this thread, whose queue shows
    // what the callback handed over.
    HWND dialog = CreateWindowExW(0, L"STATIC", L"main dialog", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, dialog);
    CQRL_ScanDS* extension = new CQRL_ScanDS();
    extension->AddRef();
    extension->m_hMainDialog = dialog;
    DEVICEDIALOGDATA2 data = {};
    ScanDialogParams withoutExtension{&data, nullptr};
    ScanDialogParams withExtension{&data, extension};

    for (unsigned message : kSessionMessages) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << message);
        EXPECT_EQ(0, OnSessionNotification(nullptr, message));
        EXPECT_EQ(0, OnSessionNotification(&withoutExtension, message));
        MSG posted = {};
        EXPECT_FALSE(PeekMessageW(&posted, nullptr, SM_QRL_SESSIONNOTIFYMSG, SM_QRL_SESSIONNOTIFYMSG, PM_REMOVE))
            << "nothing handed over";

        EXPECT_EQ(1, OnSessionNotification(&withExtension, message));
        ASSERT_TRUE(PeekMessageW(&posted, dialog, SM_QRL_SESSIONNOTIFYMSG, SM_QRL_SESSIONNOTIFYMSG, PM_REMOVE));
        EXPECT_EQ(message, posted.wParam);
        EXPECT_FALSE(PeekMessageW(&posted, nullptr, SM_QRL_SESSIONNOTIFYMSG, SM_QRL_SESSIONNOTIFYMSG, PM_REMOVE))
            << "one message each";
    }

    extension->m_hMainDialog = nullptr;
    extension->Release();
    DestroyWindow(dialog);
}
