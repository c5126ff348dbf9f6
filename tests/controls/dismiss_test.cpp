// A dialog dismissed while its modal loop waits for a message, as by a
// command another thread sends it, ends that loop at once.
#include <thread>

#include "controls/fixture.h"
#include "hang_guard.h"

namespace controls_test {
namespace {

class Dismiss : public Desktop {};

TEST_F(Dismiss, ByACommandFromAnotherThreadEndsTheWaitingLoop) {
    HWND dlg = Keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingDlgProc, kTestModule, kFormDialog, nullptr));
    ASSERT_TRUE(dlg);
    Pump();  // shown and painted: the loop finds nothing to do
    std::thread other([this, dlg] {
        EXPECT_TRUE(display->WaitIdle()) << "the dialog's loop does not wait";
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(kApply), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    });
    HangGuard guard("the dialog's loop after its dismissal");
    EXPECT_EQ(WinProcessDlg(dlg), ULONG(kApply));
    guard.Done();
    other.join();
}

}  // namespace
}  // namespace controls_test
