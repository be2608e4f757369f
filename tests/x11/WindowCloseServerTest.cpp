// The window manager's close of the main window on a real X server (WM_DELETE_WINDOW, as Alt+F4, a
// task bar's close and a logout send it), online against the emulator: what is being typed reaches
// the device, the program ends, and no question or box comes.
#include "ForeignWindowSteps.h"

#include "shell/ProgramFixture.h"
#include "platform/ui/Dialog.h"
#include "shell/MainFrame.h"

namespace {

class WindowCloseOnServer : public ProgramLink {
protected:
    r9test::ServerWindows server;
};

TEST_F(WindowCloseOnServer, TheWindowManagersCloseSendsTheTypedDelayAndEndsTheProgramWithoutAQuestion) {
    ASSERT_TRUE(server.Connected());
    int boxes = 0;
    ExpectTheTypedDelayOutlivesTheClose([&] {
        ASSERT_TRUE(r9test::WaitFor([&] { return server.Viewable(r9test::XId(*m_view)); }))
            << "the main window never mapped";
        CDialog::SetModalHook([&](CDialog& d) {
            ++boxes;
            d.EndDialog(IDCANCEL);
        });
        server.Close(r9test::XId(*m_view));
    });
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(boxes, 0) << "the close showed a question or box";
    EXPECT_FALSE(m_app->GetMainWnd()->GetSafeHwnd()) << "the main window stayed";
}

} // namespace
