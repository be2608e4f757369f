// The close button pressed while a preset file loads, on a real X server under a window manager,
// online against the emulator: the "Data transmission" window stays above the program's windows,
// so the save question must not open under it. It comes once the transfer is over, shown whole and
// answered by a click, and the program ends with the file's values and the master back on the device.
#include "ForeignWindowSteps.h"
#include "WindowManager.h"

#include "devsim/DevsimRequestLog.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Dialog.h"
#include "presets/JsonPreset.h"
#include "presets/PresetRecords.h"
#include "shell/DisplayDlg.h"
#include "shell/ProgramFixture.h"
#include "shell/SaveData_Dlg.h"
#include "shell/ViewMenus.h"
#include "wire/LinkFrame.h"

#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class CloseQuestionOnServer : public ProgramLink {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Connected());
        m_wm.emplace();
        ASSERT_EQ(m_wm->Error(), "");
        ASSERT_TRUE(r9test::WaitFor([&] { return server.Managed() || !m_wm->Running(); }) && m_wm->Running())
            << "the window manager never took the screen";
        ProgramLink::SetUp();
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        ProgramLink::TearDown();
    }
    // A click at the centre of wnd, through the server.
    void ClickOnServer(CWnd& wnd) {
        const QPoint at = r9test::Centre(wnd);
        server.Click(r9test::XId(wnd), at.x(), at.y());
    }

    r9test::ServerWindows server;
    std::optional<r9test::WindowManager> m_wm; // ends after the program, which TearDown closes
};

} // namespace

TEST_F(CloseQuestionOnServer, TheCloseButtonsQuestionDuringATransferComesAfterItAboveEveryWindow) {
    m_dev.ModifyState([](DeviceState& s) { s.systemData.masterOn = 1; });
    m_reachable = true;
    ASSERT_TRUE(WaitOnline(LINK_NET));
    ASSERT_TRUE(r9test::WaitFor([&] { return server.Viewable(r9test::XId(*m_view)); }))
        << "the main window never mapped";
    ASSERT_TRUE(WaitLinkIdle());
    // The file differs from the device on its last output's level.
    const std::string file = (std::filesystem::path(m_dir) / "tune.jtsh").string();
    PresetRecords records = PresetRecords::FromGlobals();
    OutputRecord& last = records.live.outputs[NUM_OUTPUTS - 1];
    const WORD fileLevel =
        static_cast<WORD>(m_dev.GetState().live.outputs[NUM_OUTPUTS - 1].levelCode.Get() == 10 ? 11 : 10);
    last.levelCode = fileLevel;
    ASSERT_TRUE(CJsonPreset().WriteSingleFile(file.c_str(), records));
    SetFileDialogHook([&file](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
        chosen.push_back(file);
        return TRUE;
    });
    // When the question shows: what lies above it, and what the device holds.
    bool asked = false, shown = false, progressOver = false, midTransfer = false;
    CDialog::SetModalHook([&](CDialog& dlg) {
        auto* question = dynamic_cast<CSaveData_Dlg*>(&dlg);
        if (!question) {
            dlg.EndDialog(IDCANCEL);
            return;
        }
        asked = true;
        shown = r9test::WaitFor([&] { return r9test::ShownAndActive(server, dlg); });
        progressOver = g_pDisplayDlg && server.Viewable(r9test::XId(*g_pDisplayDlg)) &&
                       !server.Above(r9test::XId(dlg), r9test::XId(*g_pDisplayDlg));
        const DeviceState held = m_dev.GetState();
        midTransfer =
            held.systemData.masterOn != 1 || held.live.outputs[NUM_OUTPUTS - 1].levelCode.Get() != fileLevel;
        ClickOnServer(*dlg.GetDlgItem(CSaveData_Dlg::IDC_NO));
        // A click the server never delivered ends the question, so that the case can say so.
        if (!r9test::WaitFor([&] { return question->m_nResult == CSaveData_Dlg::RESULT_NO; }, 5000))
            dlg.EndDialog(IDCANCEL);
    });
    // The load's record of output 3 is answered late: the close button comes while it waits.
    LinkTimings& timings = m_view->m_worker.Timings();
    timings.netReceive = r9test::Ms(3000);
    timings.netAnswer = r9test::Ms(3000);
    m_dev.InjectFault({DevsimFaultKind::LateAnswer, FRAME_WRITE, GROUP_OUTPUT, 2, 1, r9test::Ms(1500)});
    const size_t from = m_dev.GetRequestCount();
    m_popupChoice = [](CMenu&) { return ID_LOAD_PC_PRESET; };
    ClickOnServer(m_view->m_btnPresets);
    ASSERT_TRUE(r9test::WaitFor([&] {
        const std::vector<DevsimRequest> log = RequestsFrom(from);
        return std::any_of(log.begin(), log.end(), [](const DevsimRequest& r) { return r.faulted; });
    })) << "the transfer never reached its late record";
    m_popupChoice = nullptr;
    ASSERT_TRUE(g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible())
        << "no Data transmission window shows the transfer";
    ClickOnServer(m_view->m_btnClose);
    ASSERT_TRUE(g_bTransferBusy.load())
        << "the transfer ended before the close button's click: the case tried nothing";

    ASSERT_TRUE(r9test::WaitFor([&] { return m_quits > 0; }, 20000)) << "the program did not end";
    EXPECT_TRUE(asked) << "the close button's question never came";
    EXPECT_TRUE(shown) << "the question never showed active on the server";
    EXPECT_FALSE(progressOver) << "the question opened under the Data transmission window";
    EXPECT_FALSE(midTransfer) << "the question came before the transfer had ended on the device";
    const DeviceState held = m_dev.GetState();
    EXPECT_EQ(held.systemData.masterOn, 1) << "the amplifier was left muted";
    EXPECT_EQ(held.live.outputs[NUM_OUTPUTS - 1].levelCode.Get(), fileLevel)
        << "the file never reached the device";
    EXPECT_FALSE(m_view->m_worker.Exists()) << "the link still runs after the program ended";
}
