// The window manager's close of the main window on a real X server (WM_DELETE_WINDOW, as Alt+F4, a
// task bar's close and a logout send it), online against the emulator: what is being typed reaches
// the device, the program ends, and no question or box comes.
#include "ForeignWindowSteps.h"

#include "shell/ProgramFixture.h"
#include "platform/ui/Dialog.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/ViewMenus.h"

#include <QTimer>

#include <chrono>
#include <string>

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

namespace {

// A modal over the main window when the window manager closes the main window: the toolkit drops
// such a close for a blocked window; it must end the modal as cancelled and then the program.
struct ModalUnder {
    const char* name;
    UINT settingsChoice; // the settings popup's pick that opens it (0: a box of the program's)
    bool (*shown)();
};

class WindowCloseUnderModalOnServer : public WindowCloseOnServer,
                                      public ::testing::WithParamInterface<ModalUnder> {};

TEST_P(WindowCloseUnderModalOnServer, EndsTheModalAsCancelledThenTheProgramWithTheTypedDelaySent) {
    ASSERT_TRUE(server.Connected());
    const ModalUnder& modal = GetParam();
    SetMessageBoxAnswer({});
    int boxResult = 0;
    bool modalUp = false;
    // A modal the close leaves open is ended a while after it, so that the case can say so.
    bool stayed = false;
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (CDialog* open = CDialog::InnermostModal()) {
            stayed = true;
            open->EndDialog(IDCANCEL);
        }
    });
    ExpectTheTypedDelayOutlivesTheClose([&] {
        ASSERT_TRUE(r9test::WaitFor([&] { return server.Viewable(r9test::XId(*m_view)); }))
            << "the main window never mapped";
        const uint32_t main = r9test::XId(*m_view);
        if (modal.settingsChoice) {
            m_popupChoice = [&](CMenu&) { return modal.settingsChoice; };
            QWidget* settings = m_view->m_btnSettings.Widget();
            r9test::Click(settings, settings->rect().center());
        } else {
            QTimer::singleShot(0, qApp,
                               [&] { boxResult = ShowMessageBox("Keep the changes?", MB_YESNO, 0); });
        }
        // Up and mapped on the server, then the window manager's close goes to the main window (a
        // timer: the modal's loop runs inside this wait).
        auto* watch = new QTimer(qApp);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(r9test::Ms(5000));
        QObject::connect(watch, &QTimer::timeout, [&, watch, deadline, main] {
            QWidget* top = QApplication::activeModalWidget();
            modalUp = modal.shown() && top && server.Viewable(static_cast<uint32_t>(top->winId()));
            if (!modalUp && std::chrono::steady_clock::now() < deadline)
                return;
            watch->stop();
            watch->deleteLater();
            server.Close(main);
            rescue.start(r9test::Ms(2000));
        });
        watch->start(10);
    });
    rescue.stop();
    EXPECT_TRUE(modalUp) << modal.name << " never came up";
    EXPECT_FALSE(stayed) << modal.name << " stayed open after the window manager's close";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << modal.name << " is still up";
    EXPECT_EQ(CDialog::InnermostModal(), nullptr);
    EXPECT_FALSE(m_app->GetMainWnd()->GetSafeHwnd()) << "the main window stayed";
    if (!modal.settingsChoice) {
        EXPECT_EQ(boxResult, IDNO) << "the question ended otherwise than as cancelled";
    }
    EXPECT_TRUE(
        r9test::WaitFor([&] { return m_view->m_nShutdownStops > 0 && !m_view->m_worker.Exists(); }, 3000))
        << "the link's stops did not run";
}

const ModalUnder kModals[] = {
    {"About", ID_ABOUT_MENU, [] { return CDialog::InnermostModal() != nullptr; }},
    {"FirmwareDialog", ID_FIRMWARE_UPDATE_MENU,
     [] { return dynamic_cast<CUpgradeDlg*>(CDialog::InnermostModal()) != nullptr; }},
    {"Question", 0, [] { return dynamic_cast<CMessageBoxDlg*>(CDialog::InnermostModal()) != nullptr; }},
};

INSTANTIATE_TEST_SUITE_P(Modals, WindowCloseUnderModalOnServer, ::testing::ValuesIn(kModals),
                         [](const ::testing::TestParamInfo<ModalUnder>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
