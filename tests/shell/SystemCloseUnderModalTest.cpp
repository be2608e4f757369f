// The system's closes (SIGTERM, the window manager's close of the main window) while something
// modal is up: each kind of dialog, box and popup the program shows, ours and the toolkit's. The
// program ends with one quit, every loop ended as cancelled before the main window went, the delay
// typed before on the device and the link stopped.
#include "ProgramFixture.h"
#include "link/LinkGlobals.h"
#include "pages/output/OutputPageLayout.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DropDownWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ModalLoops.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/ViewMenus.h"
#include "support/FileDialogHand.h"
#include "support/TimeScale.h"
#include "support/UiEvents.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class SystemCloseUnderModal;

namespace {

enum class Road { Sigterm, WindowManagersClose };

// One moment: how a user gets there, and when it is up.
struct Moment {
    const char* name;
    std::function<void(SystemCloseUnderModal&)> open;
    std::function<bool(SystemCloseUnderModal&)> shown;
};

QFileDialog* OpenFileDialog() {
    return r9test::FileDialogHand::OpenDialog();
}

// Ends, without the program's help, what a close left open, one level a call; true when something
// was open.
bool EndWhatStayed() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
        return true;
    }
    if (CDialog* open = CDialog::InnermostModal()) {
        open->EndDialog(IDCANCEL);
        return true;
    }
    return false;
}

void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.name;
}

} // namespace

class SystemCloseUnderModal : public ProgramLink,
                              public ::testing::WithParamInterface<std::tuple<Moment, Road>> {
public:
    CTRV410View& View() { return *m_view; }
    // A button of the main view clicked; a popup it opens picks choice.
    void ClickView(CWnd& button, UINT choice = 0) {
        m_popupChoice = [choice](CMenu&) { return choice; };
        QWidget* w = button.Widget();
        ASSERT_TRUE(w && w->isVisible());
        r9test::Click(w, w->rect().center());
    }
    static bool OurModalShown(bool (*is)(CDialog*)) {
        CDialog* d = CDialog::InnermostModal();
        return d && d->IsWindowVisible() && is(d);
    }
    void SendRoad(Road road) {
        if (road == Road::Sigterm) {
            ::kill(::getpid(), SIGTERM);
            return;
        }
        QWindow* main = m_app->GetMainWnd()->Widget()->windowHandle();
        ASSERT_NE(main, nullptr);
        QWindowSystemInterface::handleCloseEvent(main);
    }

    int m_boxResult = 0;
    bool m_boxAsked = false;
    std::string m_existing;
    // Types the existing file's name into the Save As dialog.
    std::unique_ptr<r9test::FileDialogHand> m_hand;
};

namespace {

const Moment kMoments[] = {
    {"PresetsSaveAsFile",
     [](SystemCloseUnderModal& t) { t.ClickView(t.View().m_btnPresets, ID_SAVE_PC_PRESET); },
     [](SystemCloseUnderModal&) { return OpenFileDialog() != nullptr; }},
    {"PresetsLoadFile",
     [](SystemCloseUnderModal& t) { t.ClickView(t.View().m_btnPresets, ID_LOAD_PC_PRESET); },
     [](SystemCloseUnderModal&) { return OpenFileDialog() != nullptr; }},
    {"PresetsSaveAll",
     [](SystemCloseUnderModal& t) { t.ClickView(t.View().m_btnPresets, ID_SAVE_ALL_PRESETS); },
     [](SystemCloseUnderModal&) { return OpenFileDialog() != nullptr; }},
    {"PresetsLoadAll",
     [](SystemCloseUnderModal& t) { t.ClickView(t.View().m_btnPresets, ID_LOAD_ALL_PRESETS); },
     [](SystemCloseUnderModal&) { return OpenFileDialog() != nullptr; }},
    // The toolkit's own question over its file dialog: the name typed is a file that exists.
    {"OverwriteQuestionOverSaveAs",
     [](SystemCloseUnderModal& t) {
         t.m_hand = std::make_unique<r9test::FileDialogHand>(QString::fromStdString(t.m_existing));
         t.ClickView(t.View().m_btnPresets, ID_SAVE_PC_PRESET);
     },
     [](SystemCloseUnderModal&) { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }},
    {"OutputMapReadFile",
     [](SystemCloseUnderModal& t) {
         auto* page = dynamic_cast<COutputDlg*>(t.View().PageWindow(PAGE_OUTPUT));
         ASSERT_NE(page, nullptr);
         t.ClickView(page->MapButton(outpage::kMapRead));
     },
     [](SystemCloseUnderModal&) { return OpenFileDialog() != nullptr; }},
    {"QuestionBox",
     [](SystemCloseUnderModal& t) {
         t.m_boxAsked = true;
         t.m_boxResult = ShowMessageBox("Keep the changes?", MB_YESNO, 0);
     },
     [](SystemCloseUnderModal&) {
         return SystemCloseUnderModal::OurModalShown(
             [](CDialog* d) { return dynamic_cast<CMessageBoxDlg*>(d) != nullptr; });
     }},
    // A box over the About dialog: both end, the box as its Cancel (not as its OK).
    {"BoxOverAbout",
     [](SystemCloseUnderModal& t) {
         CDialog::SetModalHook([&t](CDialog& d) {
             if (dynamic_cast<CMessageBoxDlg*>(&d) || t.m_boxAsked)
                 return;
             t.m_boxAsked = true;
             t.m_boxResult = ShowMessageBox("Open the help file?", MB_OKCANCEL, 0);
         });
         t.ClickView(t.View().m_btnSettings, ID_ABOUT_MENU);
     },
     [](SystemCloseUnderModal&) {
         return CModalLoops::Depth() >= 2 && SystemCloseUnderModal::OurModalShown([](CDialog* d) {
                    return dynamic_cast<CMessageBoxDlg*>(d) != nullptr;
                });
     }},
    {"About", [](SystemCloseUnderModal& t) { t.ClickView(t.View().m_btnSettings, ID_ABOUT_MENU); },
     [](SystemCloseUnderModal&) {
         return SystemCloseUnderModal::OurModalShown([](CDialog*) { return true; });
     }},
    {"LockPrompt", [](SystemCloseUnderModal& t) { t.ClickView(t.View().m_btnLock); },
     [](SystemCloseUnderModal&) {
         return SystemCloseUnderModal::OurModalShown([](CDialog*) { return true; });
     }},
    {"FirmwareDialog",
     [](SystemCloseUnderModal& t) { t.ClickView(t.View().m_btnSettings, ID_FIRMWARE_UPDATE_MENU); },
     [](SystemCloseUnderModal&) {
         return SystemCloseUnderModal::OurModalShown(
             [](CDialog* d) { return dynamic_cast<CUpgradeDlg*>(d) != nullptr; });
     }},
    // The toolkit's popup menu itself (no test answer).
    {"PopupMenu",
     [](SystemCloseUnderModal& t) {
         CMenu::SetTrackHook({});
         t.ClickView(t.View().m_btnPresets);
     },
     [](SystemCloseUnderModal&) {
         return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
     }},
    {"DropList", [](SystemCloseUnderModal& t) { t.ClickView(t.View().m_btnInputType); },
     [](SystemCloseUnderModal&) { return CDropDownWnd::GetOpen() != nullptr; }},
};

} // namespace

TEST_P(SystemCloseUnderModal, EndsItAsCancelledThenTheProgramWithTheTypedDelaySent) {
    const auto& [moment, road] = GetParam();
    // Real boxes, answered by nobody.
    SetMessageBoxAnswer({});
    m_existing = ::testing::TempDir() + "close-under-modal-" + std::to_string(::getpid()) + ".jtsh";
    std::ofstream(m_existing) << "x";
    bool shown = false;
    int sent = 0;
    // The loops still running when the main window went.
    int loopsAtQuit = -1;
    m_app->SetQuitHandler([&](int) {
        ++m_quits;
        loopsAtQuit = CModalLoops::Depth();
    });
    // What the close leaves open is ended a while after it, so that the case can say so.
    bool stayed = false;
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&] { stayed = EndWhatStayed() || stayed; });
    ExpectTheTypedDelayOutlivesTheClose([&] {
        // The road comes once the moment is up (bounded: a moment that never comes still ends).
        auto* watch = new QTimer(qApp);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(r9test::Ms(5000));
        QObject::connect(watch, &QTimer::timeout, [&, watch, deadline] {
            shown = moment.shown(*this);
            if (!shown && std::chrono::steady_clock::now() < deadline)
                return;
            watch->stop();
            watch->deleteLater();
            ++sent;
            SendRoad(road);
            rescue.start(r9test::Ms(2000));
        });
        watch->start(10);
        QTimer::singleShot(0, qApp, [&] { moment.open(*this); });
    });
    CDialog::SetModalHook(nullptr);
    std::remove(m_existing.c_str());
    EXPECT_TRUE(shown) << moment.name << " never came up" << (m_hand ? ": " + m_hand->Where() : "");
    rescue.stop();
    EXPECT_FALSE(stayed) << moment.name << " stayed open after the close";
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(loopsAtQuit, 0) << "the main window went under " << loopsAtQuit
                              << " modal loop(s) still running";
    EXPECT_EQ(CModalLoops::Depth(), 0) << "a modal loop still runs";
    EXPECT_EQ(CDialog::InnermostModal(), nullptr) << "a dialog of ours still runs";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a toolkit dialog is still up";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a popup is still up";
    EXPECT_EQ(CDropDownWnd::GetOpen(), nullptr) << "a drop list is still open";
    EXPECT_FALSE(m_app->GetMainWnd()->GetSafeHwnd()) << "the main window stayed";
    if (m_boxAsked) {
        EXPECT_TRUE(m_boxResult == IDCANCEL || m_boxResult == IDNO)
            << "the box ended under the close answered " << m_boxResult << ", not as cancelled";
    }
    // The view went with the frame and stopped the link once: nothing runs on.
    EXPECT_TRUE(Pump(
        [&] {
            QApplication::processEvents();
            return m_view->m_nShutdownStops > 0 && !m_view->m_worker.Exists();
        },
        3000))
        << "the link's stops did not run";
    EXPECT_EQ(m_view->m_nShutdownStops, 1);
    const size_t after = m_dev.GetRequestCount();
    // A request the stopped worker wrote may still be read late on a loaded machine: only one the
    // program queued after the stop counts.
    const int64_t stopped = CDeviceEmulator::NowNs();
    const long late = NextRequest([&](const DevsimRequest& r) { return r.queuedNs > stopped; }, after, 300);
    EXPECT_EQ(late, -1) << "the link ran on";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SystemCloseUnderModal,
                         ::testing::Combine(::testing::ValuesIn(kMoments),
                                            ::testing::Values(Road::Sigterm, Road::WindowManagersClose)),
                         [](const ::testing::TestParamInfo<std::tuple<Moment, Road>>& row) {
                             return std::string(std::get<0>(row.param).name) +
                                    (std::get<1>(row.param) == Road::Sigterm ? "_Sigterm"
                                                                             : "_WindowManagersClose");
                         });

// The judge of "the link ran on" above: a request the emulator reads late, on a loaded machine,
// keeps the time it was written, before a mark taken once its write returned; one written after
// the mark is after it.
TEST(DevsimQueuedStamp, ARequestReadLateCountsWhenItWasWritten) {
    CDeviceEmulator dev;
    ASSERT_TRUE(dev.StartTcp(0));
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(dev.GetTcpPort());
    ASSERT_EQ(::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(r9test::Ms(3000));
    while (dev.GetConnectionCount() == 0 && std::chrono::steady_clock::now() < until)
        ::usleep(1000);
    ASSERT_EQ(dev.GetConnectionCount(), 1);
    const std::vector<BYTE> check = CDeviceProtocol::MakeFrame(FRAME_READ, 0, GROUP_SYSTEM, CMD_LINK_CHECK, 0,
                                                               std::vector<BYTE>(8, 0).data(), 8);
    const auto write = [&] {
        return ::send(s, check.data(), check.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(check.size());
    };
    int64_t mark = 0;
    bool sent = false;
    // The emulator's thread waits on its lock: it reads the request only after the mark.
    dev.ModifyState([&](DeviceState&) {
        sent = write();
        mark = CDeviceEmulator::NowNs();
    });
    ASSERT_TRUE(sent);
    ASSERT_EQ(dev.WaitForRequest([](const DevsimRequest&) { return true; }, r9test::Ms(3000), 0), 0);
    EXPECT_LT(dev.GetRequests()[0].queuedNs, mark)
        << "a request written before the mark and read late counts after it";
    const int64_t later = CDeviceEmulator::NowNs();
    ASSERT_TRUE(write());
    ASSERT_EQ(dev.WaitForRequest([](const DevsimRequest&) { return true; }, r9test::Ms(3000), 1), 1);
    EXPECT_GT(dev.GetRequests()[1].queuedNs, later) << "a request written after the mark counts before it";
    ::close(s);
    EXPECT_TRUE(dev.GetErrors().empty()) << dev.GetErrors().front();
}
