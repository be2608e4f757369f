// The "Data transmission" window under a window manager, online against the emulator: the user
// minimises it during a transfer (the manager takes the main view along) and brings the program
// back after it; the next transfer shows the window, instead of hiding the whole program again.
#include "ForeignWindowSteps.h"
#include "WindowManager.h"

#include "shell/DisplayDlg.h"
#include "shell/OutputPageLinkFixture.h"

#include <optional>

namespace {

class ProgressWindowServerTest : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Connected());
        m_wm.emplace();
        ASSERT_EQ(m_wm->Error(), "");
        ASSERT_TRUE(r9test::WaitFor([&] { return server.Managed() || !m_wm->Running(); }) && m_wm->Running())
            << "the window manager never took the screen";
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitLinkIdle());
        ASSERT_TRUE(r9test::WaitFor([&] { return server.Viewable(r9test::XId(*m_view)); }))
            << "the main view never mapped";
    }
    void TearDown() override {
        g_bTransferBusy = 0;
        OnlineOutputPageTest::TearDown();
    }
    // A transfer starts as the link code starts one; its window shows while it runs.
    void StartTransfer() {
        g_bTransferBusy = 1;
        m_view->ShowProgress(1);
    }
    void EndTransfer() {
        g_bTransferBusy = 0;
        m_view->HideProgress();
    }
    bool Viewable(CWnd& wnd) const { return server.Viewable(r9test::XId(wnd)); }
    bool Framed(CWnd& wnd) const { return server.TopOf(r9test::XId(wnd)) != r9test::XId(wnd); }

    r9test::ServerWindows server;
    std::optional<r9test::WindowManager> m_wm; // ends after the view, which TearDown closes
};

} // namespace

TEST_F(ProgressWindowServerTest, AMinimisedProgressWindowComesBackNormalAtTheNextTransfer) {
    ASSERT_NE(g_pDisplayDlg, nullptr);
    CWnd& progress = *g_pDisplayDlg;
    StartTransfer();
    // Shown, it asks to be active; the user's minimise comes after that.
    ASSERT_TRUE(r9test::WaitFor([&] {
        return Viewable(progress) && Framed(progress) && Framed(*m_view) &&
               server.InputFocus() == r9test::XId(progress);
    })) << "the window manager never framed and activated the progress window";
    server.Iconify(r9test::XId(progress));
    ASSERT_TRUE(r9test::WaitFor([&] {
        return !Viewable(progress) && !Viewable(*m_view) && progress.Widget()->isMinimized();
    })) << "the window manager did not minimise the progress window with the main view: progress "
        << (Viewable(progress) ? "shown" : "hidden") << (progress.Widget()->isMinimized() ? " minimised" : "")
        << ", main view " << (Viewable(*m_view) ? "shown" : "hidden");
    EndTransfer();
    // The user brings the program back, as from a task bar.
    server.Activate(r9test::XId(*m_view));
    ASSERT_TRUE(r9test::WaitFor([&] { return Viewable(*m_view); })) << "the main view never came back";

    StartTransfer();
    EXPECT_TRUE(r9test::WaitFor([&] { return Viewable(progress); }, 5000))
        << "the next transfer's progress window stayed minimised";
    EXPECT_TRUE(Viewable(*m_view)) << "the next transfer hid the main view";
    EndTransfer();
}
