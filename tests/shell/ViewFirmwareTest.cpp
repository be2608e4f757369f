// The main view's firmware update, serial link and monitor, with the view created offscreen and the
// device emulator behind loopback TCP.
#include "ViewLinkFixture.h"

#include "link/SerialPort.h"
#include "model/RecordFrames.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinUser.h"
#include "shell/LockDataDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/QuestionDlg.h"
#include "shell/UpgradeDlg.h"
#include "support/RenderToPng.h"
#include "support/UiEvents.h"

#include <QImage>

#include <cstdio>
#include <fstream>

namespace {

// The stream closes when out leaves scope, so the file is complete on disk before the caller uses
// the returned path.
std::string WriteFile(const std::string& dir, const char* name, const std::vector<BYTE>& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Builds an update file: the four bytes 'W','D','S','P' followed by n bytes of (i * 13 + 5) cut to
// a byte, giving 5, 18, 31, …. The tests compare everything after the first four bytes with the
// image the emulator received.
std::vector<BYTE> DspFile(size_t n) {
    std::vector<BYTE> f = {'W', 'D', 'S', 'P'};
    for (size_t i = 0; i < n; ++i)
        f.push_back(static_cast<BYTE>(i * 13 + 5));
    return f;
}

// A short file's update over TCP started from the dialog: no USB module, the network one reachable,
// a short restart pause.
void StartTcpUpdate(CUpgradeDlg& dlg, CTRV410View& view, CDevsimHidBackend& backend,
                    std::atomic<bool>& reachable, const std::string& dir) {
    g_strHexPath = WriteFile(dir, "dsp.bin", DspFile(200)).c_str();
    backend.SetPresent(false);
    reachable = true;
    view.m_net.m_bReachable = 1;
    // A 20 ms restart wait and a 200 ms handshake keep the update run short.
    view.m_net.m_nRestartWaitMs = 20;
    view.m_fwTransfer.Timings().netHandshake = r9test::Ms(200);

    ASSERT_TRUE(dlg.Create(IDD_UPGRADE, &view));
    // The Update click is delivered as a BN_CLICKED command. The ASSERTs here end only this
    // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CUpgradeDlg::IDC_UPDATE, BN_CLICKED), 0);
    ASSERT_TRUE(dlg.IsStarted());
}

} // namespace

TEST_F(ViewLinkTest, UpdateDialogRunsAnUpdateOverTcp) {
    std::vector<BYTE> file = DspFile(700);
    // 700 payload bytes after the header, so the update runs long enough to fill the bar through
    // several steps.
    g_strHexPath = WriteFile(m_dir, "dsp.bin", file).c_str();
    m_backend->SetPresent(false);
    m_reachable = true;
    m_view->m_net.m_bReachable = 1;
    m_view->m_fwTransfer.Timings().netHandshake = r9test::Ms(200);

    CUpgradeDlg dlg(&m_view->UpdateHost(), m_view.get());
    ASSERT_TRUE(dlg.Create(IDD_UPGRADE, m_view.get()));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CUpgradeDlg::IDC_UPDATE, BN_CLICKED), 0);
    EXPECT_TRUE(dlg.IsStarted());
    // The run counts as finished only when the view's last message is the success text; the 30000
    // limit covers the whole transfer.
    ASSERT_TRUE(Pump([&] { return m_view->m_strLastMessage == g_strFwSuccess; }, 30000))
        << m_view->m_strLastMessage.GetString();
    EXPECT_EQ(g_bFwUpdated.load(), 1);
    // After success, firmware mode is cleared and the link is closed, since the module restarts.
    EXPECT_EQ(g_bFirmwareMode.load(), 0);
    EXPECT_FALSE(m_view->m_bLinkOpen.load());
    // The emulator holds the file's image and its check byte.
    DevsimFirmware fw = m_dev.GetFirmware();
    ASSERT_TRUE(fw.ended);
    // file.begin() + 4 skips the header: only the payload reaches the emulator's DSP image.
    EXPECT_TRUE(std::equal(file.begin() + 4, file.end(), fw.dsp.begin()));
    EXPECT_EQ(fw.endChecksum, m_view->m_fwImage.GetDspChecksum());
    // The dialog shows the end.
    ASSERT_TRUE(Pump([&] { return dlg.Bar().GetPos() == dlg.Bar().GetRangeMax(); }));
    CString status;
    dlg.GetDlgItemText(CUpgradeDlg::IDC_STATUS, status);
    EXPECT_STREQ(status.GetString(), g_strFwSuccess);
    dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(r9test::RenderToPng(dlg.Widget(), "upgrade_dialog_done").isNull());

    // A file refused after it: its box waits for OK, and the dialog no longer shows the last run's
    // end.
    std::vector<int> codes;
    // Every box is answered OK, but only the codes of the update-file-error box are recorded, so
    // exactly one refusal can be counted.
    SetMessageBoxAnswer([&](const CString& text, UINT, int code) {
        if (text == g_strUpdateFileError)
            codes.push_back(code);
        return IDOK;
    });
    // The finished update leaves the view's reachable flag at 0 (see the next test), so it is set
    // again before the second click.
    m_view->m_net.m_bReachable = 1;
    dlg.SetDlgItemText(CUpgradeDlg::IDC_PATH,
                       WriteFile(m_dir, "short.bin", {'W', 'D', 'S', 'P', 1, 2}).c_str());
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CUpgradeDlg::IDC_UPDATE, BN_CLICKED), 0);
    EXPECT_FALSE(dlg.IsStarted());
    ASSERT_EQ(codes.size(), 1u) << "the refusal shows \"Update file error!\"";
    EXPECT_EQ(CMessageBoxDlg::TimeoutForCode(codes[0]), 0u) << "the refusal's box closed by itself";
    EXPECT_STREQ(CMessageBoxDlg::CaptionForCode(codes[0], "").GetString(), g_strWarning);
    // Handles what the refusal posted before the bar and status are read, so the checks see the
    // dialog after those messages.
    r9::msg::DeliverPending();
    EXPECT_EQ(dlg.Bar().GetPos(), 0) << "the refused run shows the last run's full bar";
    dlg.GetDlgItemText(CUpgradeDlg::IDC_STATUS, status);
    EXPECT_STREQ(status.GetString(), "") << "the refused run shows the last run's status";
    dlg.DestroyWindow();
}

TEST_F(ViewLinkTest, AfterAnUpdateOverTcpTheRestartedModuleIsConnectedByItself) {
    CUpgradeDlg dlg(&m_view->UpdateHost(), m_view.get());
    ASSERT_NO_FATAL_FAILURE(StartTcpUpdate(dlg, *m_view, *m_backend, m_reachable, m_dir));
    // The module restarts after its update: it answers no ping for a while.
    m_reachable = false;
    ASSERT_TRUE(Pump([&] { return m_view->m_strLastMessage == g_strFwSuccess; }, 30000))
        << m_view->m_strLastMessage.GetString();
    EXPECT_FALSE(m_view->m_bLinkOpen.load());
    // The ended update leaves no link state and the module marked unreachable, so the ping thread
    // has to find it again.
    EXPECT_EQ(g_nLinkState.load(), LINK_NONE);
    EXPECT_EQ(m_view->m_net.m_bReachable.load(), 0);
    const int connections = m_dev.GetConnectionCount();
    const size_t from = m_dev.GetRequestCount();
    // The ping thread probes it; unanswered, nothing is connected.
    const int ticks = m_view->m_net.GetPingTicks();
    ASSERT_TRUE(Pump([&] { return m_view->m_net.GetPingTicks() >= ticks + 2; }));
    EXPECT_FALSE(m_view->m_bLinkOpen.load());
    EXPECT_EQ(m_dev.GetConnectionCount(), connections);

    // Its first answer connects it, with the whole connect sequence.
    m_reachable = true;
    ASSERT_TRUE(WaitOnline()) << m_view->m_strLastMessage.GetString();
    EXPECT_EQ(g_nLinkState.load(), LINK_NET);
    EXPECT_EQ(g_bFirmwareMode.load(), 0);
    EXPECT_EQ(g_bFirmwareFinished.load(), 0) << "the restart pause was taken";
    EXPECT_EQ(m_dev.GetConnectionCount(), connections + 1);
    // FindRequest yields a position at or after from only if the link check was sent on the new
    // connection.
    EXPECT_GE(FindRequest(GROUP_SYSTEM, CMD_LINK_CHECK, from), static_cast<long>(from));
    EXPECT_TRUE(m_view->m_bShownConnected);
    dlg.DestroyWindow();
}

TEST_F(ViewLinkTest, FirmwareMenuRunsTheDialogAndLeavesUpdateMode) {
    // The hook presses Quit as soon as the dialog becomes modal, so the menu command returns
    // without user input.
    CDialog::SetModalHook(
        [](CDialog& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(CUpgradeDlg::IDC_QUIT, BN_CLICKED), 0); });
    // Set beforehand, so the check below shows that leaving the dialog cleared it.
    g_bUpdatePolling = 1;
    m_view->SendMessage(WM_COMMAND, ID_FIRMWARE_UPDATE_MENU, 0);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(g_bUpdatePolling.load(), 0);
    EXPECT_EQ(g_bFirmwareMode.load(), 0);
}

TEST_F(ViewLinkTest, UnreadableUpdateFilesAreRefused) {
    g_strHexPath = WriteFile(m_dir, "short.bin", {'W', 'D', 'S', 'P', 1, 2}).c_str();
    EXPECT_FALSE(m_view->LoadFirmwareFile());
    EXPECT_STREQ(m_view->m_strLastMessage, "Update file error!");
    EXPECT_FALSE(g_strHexPath.IsEmpty()); // the file exists: the path stays
    g_strHexPath = (m_dir + "/missing.bin").c_str();
    EXPECT_FALSE(m_view->LoadFirmwareFile());
    // A path to a missing file is cleared, unlike the short file above, whose path stays.
    EXPECT_TRUE(g_strHexPath.IsEmpty());
    g_strHexPath = WriteFile(m_dir, "ok.bin", DspFile(96)).c_str();
    EXPECT_TRUE(m_view->LoadFirmwareFile());
    // The file is 100 bytes including its header; the expected range is 100 / 48 + 6, which
    // integer division makes 8.
    EXPECT_EQ(g_nUpdateRange.load(), 100 / 48 + 6);
}

TEST_F(ViewLinkTest, ComLinkOpensNothingAndItsCloseKeepsTheLinkState) {
    // Opening with g_strNull as the port name fails and leaves the link closed.
    EXPECT_FALSE(m_view->OpenComLink(g_strNull));
    EXPECT_FALSE(m_view->m_bLinkOpen.load());
    // An open COM link is imitated by setting the globals directly, so CloseComLink has something
    // to close.
    g_nLinkState = LINK_COM;
    m_view->m_bLinkOpen = 1;
    g_bOnline = 1;
    g_bTransferBusy = 1;
    m_view->CloseComLink();
    EXPECT_EQ(g_nLinkState.load(), LINK_COM);
    EXPECT_FALSE(m_view->m_bLinkOpen.load());
    EXPECT_EQ(g_bOnline.load(), 0);
    EXPECT_EQ(g_bTransferBusy.load(), 0);
    // The link state is a global that outlives the fixture, so it is put back for the tests that
    // follow.
    g_nLinkState = LINK_NONE;
}

TEST_F(ViewLinkTest, TheUpdateReopenOverComTriesTheComLinkAndFailsWithoutThePort) {
    g_nLinkState = LINK_COM;
    g_bFirmwareMode = 1;
    // A queued packet lets the test show that the failed reopen empties the command queue.
    m_view->m_command.AddPacket(BuildSystemReadFrame(CMD_VERSION, 0));
    EXPECT_FALSE(m_view->ReconnectForUpdate(FALSE));
    // The COM link's own open ran: its port, mask and buffer were taken before the open failed.
    EXPECT_EQ(m_view->m_serial.GetPortName(), std::string(g_strNull));
    EXPECT_EQ(m_view->m_serial.GetCommEvents(), SERIAL_DEFAULT_MASK);
    EXPECT_EQ(m_view->m_serial.GetWriteBufferSize(), 512);
    EXPECT_FALSE(m_view->m_bLinkOpen.load());
    EXPECT_FALSE(m_view->m_worker.Exists());
    EXPECT_EQ(g_bFirmwareMode.load(), 0);
    EXPECT_EQ(m_view->m_command.GetQueueCount(), 0);
    // The failure message is posted, so it appears only after the UI messages are pumped, and only
    // once.
    ASSERT_TRUE(Pump([&] { return m_view->m_nMessageCount == 1; }));
    EXPECT_STREQ(m_view->m_strLastMessage, g_strUsbFail);
    g_nLinkState = LINK_NONE;
}

TEST_F(ViewLinkTest, SerialErrorsReachTheUserOnTheUiThread) {
    int before = m_view->m_nMessageCount;
    // The error is raised on another thread; the count must not change until the UI thread pumps
    // the message it posted.
    std::thread comm([&] { m_view->m_serial.ReportCommError("SetCommState()"); });
    comm.join();
    EXPECT_EQ(m_view->m_nMessageCount, before); // nothing shown from the serial thread
    ASSERT_TRUE(Pump([&] { return m_view->m_nMessageCount > before; }));
    EXPECT_NE(std::string(m_view->m_strLastMessage.GetString()).find("SetCommState()"), std::string::npos);
}

TEST_F(ViewLinkTest, MonitorIsCreatedHidden) {
    ASSERT_NE(g_pMonitorDlg, nullptr);
    EXPECT_EQ(g_pMonitorDlg, m_view->m_pMonitor.get());
    EXPECT_FALSE(g_pMonitorDlg->IsWindowVisible());
}

TEST_F(ViewLinkTest, FirmwareFileChoiceTakesOnlyBinFilesAndRemembersThem) {
    // Points the registry at a file in the test directory, so what ChooseFirmwareFile remembers
    // can be read back below.
    const std::string regFile = m_dir + "/registry.ini";
    ::setenv("R9_REGISTRY_FILE", regFile.c_str(), 1);
    std::vector<std::string> answers;
    std::string initialDir;
    // The hook requires an open dialog with default extension "bin", records the initial folder,
    // and hands out queued answers one per call. With the queue empty it returns FALSE, as a
    // cancel would.
    SetFileDialogHook([&](bool open, const OPENFILENAME& ofn, std::vector<std::string>& chosen) {
        EXPECT_TRUE(open);
        EXPECT_STREQ(ofn.lpstrDefExt, "bin");
        initialDir = ofn.lpstrInitialDir ? ofn.lpstrInitialDir : "";
        if (answers.empty())
            return FALSE;
        chosen = {answers.front()};
        answers.erase(answers.begin());
        return TRUE;
    });
    g_strHexPath = "/old.bin";
    EXPECT_FALSE(m_view->ChooseFirmwareFile());         // cancelled
    EXPECT_STREQ(g_strHexPath.GetString(), "/old.bin"); // no file chosen: the earlier one stays
    // A .txt choice is refused with a message and clears the earlier path.
    answers = {"/data/fw/notes.txt"};
    const int shown = m_view->m_nMessageCount;
    EXPECT_FALSE(m_view->ChooseFirmwareFile());
    // Refused with a word, and the earlier file is no longer the one Update sends.
    EXPECT_EQ(m_view->m_nMessageCount, shown + 1);
    EXPECT_STREQ(m_view->m_strLastMessage, "Not an update file: choose a .bin file!");
    EXPECT_STREQ(g_strHexPath.GetString(), "");
    // An upper-case .BIN is accepted as it stands, so the extension check does not depend on case.
    answers = {"/data/fw/DSP_V2.BIN"};
    EXPECT_TRUE(m_view->ChooseFirmwareFile());
    EXPECT_STREQ(g_strHexPath.GetString(), "/data/fw/DSP_V2.BIN");
    answers = {"/data/fw/other.bin"};
    EXPECT_TRUE(m_view->ChooseFirmwareFile());
    // The dialog for other.bin starts in the folder of the file chosen before it.
    EXPECT_EQ(initialDir, "/data/fw"); // the remembered folder
    SetFileDialogHook({});
    std::ifstream in(regFile);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("/data/fw/other.bin"), std::string::npos);
    // The registry file holds the last chosen path and the text DspMcu.
    EXPECT_NE(all.find("DspMcu"), std::string::npos);
    ::unsetenv("R9_REGISTRY_FILE");
}

// Through the dialog's buttons: a refused choice empties the file field, and Update then sends no
// firmware, although a readable file was armed before.
TEST_F(ViewLinkTest, UpdateDialogFlashesNoEarlierFileAfterARefusedChoice) {
    const std::string armed = WriteFile(m_dir, "dsp.bin", DspFile(700));
    const std::string later = WriteFile(m_dir, "later.bin", DspFile(96));
    g_strHexPath = armed.c_str();
    m_backend->SetPresent(false);
    m_reachable = true;
    m_view->m_net.m_bReachable = 1;
    std::string answer;
    // Every file dialog is answered with whatever answer holds at that moment.
    SetFileDialogHook([&](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
        chosen = {answer};
        return TRUE;
    });
    CUpgradeDlg dlg(&m_view->UpdateHost(), m_view.get());
    ASSERT_TRUE(dlg.Create(IDD_UPGRADE, m_view.get()));
    dlg.ShowWindow(SW_SHOW);
    // Clicks go through the real button widgets, so the dialog's own button handling runs rather
    // than a sent command.
    auto click = [&](int id) {
        QWidget* button = dlg.GetDlgItem(id)->Widget();
        r9test::Click(button, button->rect().center());
    };
    CString field;
    dlg.GetDlgItemText(CUpgradeDlg::IDC_PATH, field);
    EXPECT_STREQ(field.GetString(), armed.c_str());

    // A .hex file is refused like the .txt above, which also empties the dialog's path field.
    answer = m_dir + "/dsp.hex";
    click(CUpgradeDlg::IDC_BROWSE);
    EXPECT_STREQ(m_view->m_strLastMessage, "Not an update file: choose a .bin file!");
    dlg.GetDlgItemText(CUpgradeDlg::IDC_PATH, field);
    EXPECT_STREQ(field.GetString(), "");
    click(CUpgradeDlg::IDC_UPDATE);
    EXPECT_FALSE(dlg.IsStarted());
    EXPECT_STREQ(m_view->m_strLastMessage, "Update file error!");
    // No worker and no connection, once what the refusal posted was handled: nothing can be sent.
    r9::msg::DeliverPending();
    EXPECT_FALSE(m_view->m_worker.Exists());
    EXPECT_EQ(m_dev.GetConnectionCount(), 0);
    const DevsimFirmware fw = m_dev.GetFirmware();
    EXPECT_EQ(fw.handshakes, 0);
    EXPECT_TRUE(fw.dsp.empty());

    // The refusal in both languages, as its box shows it.
    for (int chinese : {0, 1}) {
        g_bChinese = chinese;
        click(CUpgradeDlg::IDC_BROWSE);
        CMessageBoxDlg box(m_view->m_strLastMessage, MB_OK, g_strProduct, m_view->m_nLastMessageCode);
        ASSERT_TRUE(box.Create(IDD_MESSAGE_BOX));
        box.ShowWindow(SW_SHOW);
        EXPECT_FALSE(
            r9test::RenderToPng(box.Widget(), chinese ? "firmware_not_bin_zh" : "firmware_not_bin_en")
                .isNull());
    }
    // The language flag is global, so it is restored before later checks.
    g_bChinese = 0;
    EXPECT_STREQ(g_strHexPath.GetString(), "");

    // A valid choice arms that file.
    answer = later;
    click(CUpgradeDlg::IDC_BROWSE);
    dlg.GetDlgItemText(CUpgradeDlg::IDC_PATH, field);
    EXPECT_STREQ(field.GetString(), later.c_str());
    EXPECT_STREQ(g_strHexPath.GetString(), later.c_str());
    SetFileDialogHook({});
    dlg.DestroyWindow();
}

// Quit during an update, its question left open until the update has ended (finished, and the
// restarted module connected again; or failed, the link cut), then Yes: nothing is left to abort, so
// no failure is shown, the link the program holds stays, and the dialog closes.
TEST_F(ViewLinkTest, AYesToQuitAfterTheUpdateEndedAbortsNothing) {
    // One run per way the update can end: finished, or failed by a cut connection.
    struct Row {
        const char* name;
        bool fails;
    };
    for (const Row row : {Row{"finished", false}, Row{"failed", true}}) {
        SCOPED_TRACE(row.name);
        CUpgradeDlg dlg(&m_view->UpdateHost(), m_view.get());
        ASSERT_NO_FATAL_FAILURE(StartTcpUpdate(dlg, *m_view, *m_backend, m_reachable, m_dir));
        int questions = 0, connections = 0, messages = 0;
        // Only the question dialog is handled. The hook keeps it open while it waits for the
        // update to end, then answers with IDOK.
        CDialog::SetModalHook([&](CDialog& d) {
            if (!dynamic_cast<CQuestionDlg*>(&d))
                return;
            ++questions;
            if (row.fails)
                m_dev.InjectFault({DevsimFaultKind::CutConnection, -1, -1, -1, 1, 0});
            const bool ended =
                row.fails
                    ? Pump([] { return g_bFirmwareMode.load() == 0; }, 30000)
                    : Pump([&] { return m_view->m_strLastMessage == g_strFwSuccess; }, 30000) && WaitOnline();
            EXPECT_TRUE(ended) << "the update did not end under the question: "
                               << m_view->m_strLastMessage.GetString();
            // Counts taken when Yes is given, so the checks below show that the Yes added no
            // message and no connection.
            connections = m_dev.GetConnectionCount();
            messages = m_view->m_nMessageCount;
            d.EndDialog(IDOK);
        });
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CUpgradeDlg::IDC_QUIT, BN_CLICKED), 0);
        CDialog::SetModalHook(nullptr);
        ASSERT_EQ(questions, 1) << "Quit during the update asked nothing";
        EXPECT_EQ(m_view->m_nMessageCount, messages)
            << "the late Yes showed \"" << m_view->m_strLastMessage.GetString() << "\"";
        EXPECT_FALSE(dlg.IsWindowVisible()) << "the dialog stayed";
        if (!row.fails) {
            EXPECT_TRUE(m_view->m_bLinkOpen.load()) << "the late Yes closed the new link";
            EXPECT_EQ(g_nLinkState.load(), LINK_NET);
            // Handles what the Yes may have posted before the connection count is compared.
            r9::msg::DeliverPending();
            EXPECT_EQ(m_dev.GetConnectionCount(), connections) << "the program connected again";
        }
        dlg.DestroyWindow();
    }
}
