// The program closed while a firmware update runs, through the real windows online against the
// emulator, which answers every image frame late: SIGTERM or the window manager's close of the main
// window waits for the update with its dialog and progress up, then ends the program with code 0 and
// the whole image on the device. The window manager's close of the firmware dialog under its own
// Quit question ends that question and then asks again, as the dialog's Quit does; the update runs on.
#include "ProgramFixture.h"

#include "link/FirmwareImage.h"
#include "link/LinkGlobals.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ModalLoops.h"
#include "shell/MainFrame.h"
#include "shell/QuestionDlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/ViewMenus.h"
#include "support/UiEvents.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

enum class UpdateCloseRoad { Sigterm, WindowManager };

const char* UpdateCloseRoadName(UpdateCloseRoad road) {
    return road == UpdateCloseRoad::Sigterm ? "SIGTERM" : "the window manager's close of the main window";
}

class FirmwareCloseLink : public ProgramLink {
protected:
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        ProgramLink::TearDown();
    }

    static CUpgradeDlg* ShownUpdateDialog() {
        for (CDialog* d = CDialog::InnermostModal(); d;) {
            if (auto* up = dynamic_cast<CUpgradeDlg*>(d))
                return up->IsWindowVisible() ? up : nullptr;
            // Under a question of its own.
            CWnd* parent = d->GetParent();
            d = parent ? dynamic_cast<CDialog*>(parent) : nullptr;
        }
        return nullptr;
    }

    // Online, the firmware dialog opened from the settings menu; the user types the file's path
    // and clicks Update; the emulator answers each image frame late. Returns after the dialog has
    // ended; inUpdate runs every 10 ms while it runs.
    void RunUpdate(const std::function<void(CUpgradeDlg&)>& inUpdate) {
        m_file = {'W', 'D', 'S', 'P'};
        for (size_t i = 0; i < 6000; ++i)
            m_file.push_back(static_cast<BYTE>(i * 13 + 5));
        const std::string path = m_dir + "/dsp.bin";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(m_file.data()), static_cast<std::streamsize>(m_file.size()));
        m_reachable = true;
        ASSERT_TRUE(WaitOnline(LINK_NET));
        m_view->m_net.m_nRestartWaitMs = 20;
        m_view->m_fwTransfer.Timings().netHandshake = r9test::Ms(200);
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, -1, GROUP_SYSTEM, FW_STEP_DATA, 100000, r9test::Ms(40)});
        QTimer tick;
        tick.setInterval(10);
        CDialog::SetModalHook([&](CDialog& d) {
            auto* up = dynamic_cast<CUpgradeDlg*>(&d);
            if (!up || up->IsStarted())
                return;
            m_opened = true;
            QWidget* field = up->GetDlgItem(CUpgradeDlg::IDC_PATH)->Widget();
            r9test::WindowClick(field);
            r9test::Key(field, Qt::Key_A, Qt::ControlModifier, "");
            r9test::WindowType(field, QString::fromStdString(path));
            r9test::WindowClick(up->GetDlgItem(CUpgradeDlg::IDC_UPDATE)->Widget());
            EXPECT_TRUE(up->IsStarted()) << "the update did not start";
            QObject::connect(&tick, &QTimer::timeout, [&, up] {
                if (CDialog::InnermostModal() && ShownUpdateDialog() == up)
                    inUpdate(*up);
            });
            tick.start();
        });
        m_popupChoice = [](CMenu&) { return static_cast<UINT>(ID_FIRMWARE_UPDATE_MENU); };
        r9test::WindowClick(m_view->m_btnSettings.Widget());
        m_popupChoice = nullptr;
        // The dialog opens from a posted command, and its loop runs inside this wait.
        EXPECT_TRUE(Pump(
            [&] {
                QApplication::processEvents();
                return m_opened && !CDialog::InnermostModal();
            },
            60000))
            << "the firmware dialog never opened, or stayed";
        tick.stop();
        CDialog::SetModalHook(nullptr);
    }

    // Frames of the image the device has taken so far.
    size_t ImageBytes() const { return m_dev.GetFirmware().dsp.size(); }

    void ExpectTheWholeImage(const std::string& what) {
        const DevsimFirmware fw = m_dev.GetFirmware();
        EXPECT_TRUE(fw.ended) << what << " cut the update: the device took " << fw.dsp.size() << " of "
                              << m_file.size() << " image bytes and no end";
        EXPECT_TRUE(fw.dsp.size() >= m_file.size() - 4 &&
                    std::equal(m_file.begin() + 4, m_file.end(), fw.dsp.begin()))
            << what << " left the device's image different from the file";
    }

    std::vector<BYTE> m_file;
    bool m_opened = false;
};

class FirmwareCloseRoads : public FirmwareCloseLink, public ::testing::WithParamInterface<UpdateCloseRoad> {};

} // namespace

TEST_P(FirmwareCloseRoads, WaitsForTheUpdateWithItsProgressShownThenEndsWithCodeZero) {
    const std::string what = std::string(UpdateCloseRoadName(GetParam())) + " during a firmware update";
    bool sent = false, goneMidUpdate = false;
    size_t atClose = 0;
    // The dialog and its bar stay while the update runs.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (g_bFirmwareMode.load() && !ShownUpdateDialog())
            goneMidUpdate = true;
    });
    RunUpdate([&](CUpgradeDlg&) {
        if (sent)
            return;
        if (ImageBytes() < 400)
            return;
        sent = true;
        atClose = ImageBytes();
        if (GetParam() == UpdateCloseRoad::Sigterm)
            ::kill(::getpid(), SIGTERM);
        else
            QWindowSystemInterface::handleCloseEvent(m_app->GetMainWnd()->Widget()->window()->windowHandle());
        watch.start(5);
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(sent) << "the update never got far enough for the close";
    EXPECT_LT(atClose, m_file.size()) << "the update had ended before the close: the case tried nothing";
    ASSERT_TRUE(Pump(
        [&] {
            QApplication::processEvents();
            return m_quits > 0;
        },
        30000))
        << what << " did not end the program";
    watch.stop();
    EXPECT_FALSE(goneMidUpdate) << what << ": the firmware dialog went while its update ran";
    ExpectTheWholeImage(what);
    EXPECT_EQ(m_quits, 1);
    EXPECT_EQ(CModalLoops::Depth(), 0) << "a modal loop still runs";
    EXPECT_FALSE(m_view->m_worker.Exists()) << "the link still runs after the program ended";
    EXPECT_EQ(m_app->ExitInstance(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, FirmwareCloseRoads,
                         ::testing::Values(UpdateCloseRoad::Sigterm, UpdateCloseRoad::WindowManager),
                         [](const auto& p) {
                             return std::string(p.param == UpdateCloseRoad::Sigterm ? "Sigterm"
                                                                                    : "WindowManager");
                         });

// Quit during the update, and while its question is up the window manager closes the dialog: the
// question ends as No, then the close reaches the dialog and asks again; No there too, and the update
// runs to its end with the dialog up.
TEST_F(FirmwareCloseLink, TheDialogsCloseUnderItsQuitQuestionEndsTheQuestionAndAsksAgain) {
    int questions = 0;
    bool clicked = false, goneMidUpdate = false;
    QTimer end;
    RunUpdate([&](CUpgradeDlg& dlg) {
        if (g_bFirmwareMode.load() && !ShownUpdateDialog())
            goneMidUpdate = true;
        if (clicked || ImageBytes() < 400)
            return;
        clicked = true;
        CDialog::SetModalHook([&](CDialog& d) {
            if (!dynamic_cast<CQuestionDlg*>(&d))
                return;
            if (++questions == 1) {
                QWindowSystemInterface::handleCloseEvent(dlg.Widget()->window()->windowHandle());
                return;
            }
            r9test::WindowClick(d.GetDlgItem(IDCANCEL)->Widget());
        });
        r9test::WindowClick(dlg.GetDlgItem(CUpgradeDlg::IDC_QUIT)->Widget());
        // Once the update has ended, Quit ends the dialog without a question.
        QObject::connect(&end, &QTimer::timeout, [&] {
            if (g_bFirmwareMode.load() || CDialog::InnermostModal() != &dlg)
                return;
            end.stop();
            r9test::WindowClick(dlg.GetDlgItem(CUpgradeDlg::IDC_QUIT)->Widget());
        });
        end.start(20);
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(clicked) << "the update never got far enough for Quit";
    EXPECT_EQ(questions, 2) << "the dialog's close under its Quit question did not ask again";
    EXPECT_FALSE(goneMidUpdate) << "the firmware dialog went while its update ran";
    ExpectTheWholeImage("the dialog's close under its Quit question");
    EXPECT_EQ(m_quits, 0) << "the program ended";
    EXPECT_EQ(CModalLoops::Depth(), 0) << "a modal loop still runs";
}
