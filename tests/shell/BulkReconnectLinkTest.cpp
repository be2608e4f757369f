// A batch of whole presets over WIFI while the view reconnects in its middle, through the real
// windows online against the emulator: the batch's progress window stays until its last frame is
// answered, and no second transfer of presets starts meanwhile, from the preset menu or the lock
// button.
#include "OutputPageLinkFixture.h"

#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/UnlockDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr WORD kFileLevel = 345;

class BulkReconnectLinkTest : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        ShowPageInFront(PAGE_OUTPUT);
        SetFileDialogHook([this](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            ++m_fileAsks;
            chosen.push_back(m_file);
            return TRUE;
        });
        // A dialog a second transfer would open is counted and left at once.
        CDialog::SetModalHook([this](CDialog& dlg) {
            if (dynamic_cast<CProgramDlg*>(&dlg) || dynamic_cast<CUnlockDlg*>(&dlg)) {
                ++m_dialogs;
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }

    // Picks a preset menu item as the user would; whether the menu showed it disabled.
    bool PickPresetItem(UINT id) {
        bool disabled = false;
        m_popupChoice = [&](CMenu& menu) {
            disabled = (menu.GetMenuState(id, MF_BYCOMMAND) & MF_DISABLED) != 0;
            return id;
        };
        r9test::WindowClick(m_view->m_btnPresets.Widget());
        r9::msg::DeliverPending();
        m_popupChoice = nullptr;
        return disabled;
    }
    bool ProgressShown() const { return g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible(); }

    std::unique_ptr<CViewPresetServices> m_services;
    std::string m_file;
    int m_fileAsks = 0;
    int m_dialogs = 0;
};

bool IsLastOutputWrite(const DevsimRequest& r) {
    return r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
           r.frame[LinkFrame::OFS_GROUP] == GROUP_OUTPUT && r.frame[LinkFrame::OFS_INDEX] == NUM_OUTPUTS - 1;
}

} // namespace

TEST_F(BulkReconnectLinkTest, AReconnectKeepsTheBatchsProgressWindowAndNoSecondTransferStarts) {
    ASSERT_TRUE(WaitLinkIdle());
    m_file = (fs::path(m_dir) / "tune.jtsh").string();
    PresetRecords records = PresetRecords::FromGlobals();
    records.live.outputs[3].levelCode.Set(kFileLevel);
    ASSERT_NE(m_dev.GetState().live.outputs[3].levelCode.Get(), kFileLevel);
    CJsonPreset json;
    ASSERT_TRUE(json.WriteSingleFile(m_file.c_str(), records));

    // The batch's last record is answered late, and the worker waits for it: the batch runs while
    // the test acts.
    LinkTimings& timings = m_view->m_worker.Timings();
    timings.netReceive = r9test::Ms(8000);
    timings.netAnswer = r9test::Ms(8000);
    m_dev.InjectFault(
        {DevsimFaultKind::LateAnswer, FRAME_WRITE, GROUP_OUTPUT, NUM_OUTPUTS - 1, 1, r9test::Ms(6000)});
    const size_t from = m_dev.GetRequestCount();
    PickPresetItem(ID_LOAD_PC_PRESET);
    ASSERT_EQ(m_fileAsks, 1);
    ASSERT_GE(m_dev.WaitForRequest(IsLastOutputWrite, r9test::Ms(10000), from), 0) << "the batch went out";
    ASSERT_TRUE(ProgressShown());

    // Every item that moves whole presets is disabled and starts nothing; so does the lock button.
    for (const UINT id : {ID_LOAD_MACHINE_PRESET, ID_SAVE_MACHINE_PRESET, ID_LOAD_PC_PRESET,
                          ID_LOAD_ALL_PRESETS, ID_SAVE_ALL_PRESETS})
        EXPECT_TRUE(PickPresetItem(id)) << "item " << id << " is disabled while the batch runs";
    r9test::WindowClick(m_view->m_btnLock.Widget());
    r9::msg::DeliverPending();
    EXPECT_EQ(m_fileAsks, 1) << "no second file was asked for";
    EXPECT_EQ(m_dialogs, 0) << "no machine-preset dialog or lock prompt opened";

    // The view reconnects while the batch waits for its answer.
    m_view->SendMessage(WM_NET_RETRY, 0, 0);
    ASSERT_TRUE(m_view->m_bLinkOpen.load());
    EXPECT_TRUE(ProgressShown()) << "the reconnect hid the running batch's progress window";

    // The batch goes on over the new connection to its end; then the window goes.
    timings.netReceive = r9test::Ms(300);
    timings.netAnswer = r9test::Ms(800);
    ASSERT_TRUE(Pump([&] { return !ProgressShown() && !g_bTransferBusy.load(); }, 12000))
        << "the batch ended and its progress window closed";
    ASSERT_TRUE(WaitLinkIdle());
    const DeviceState dev = m_dev.GetState();
    EXPECT_EQ(dev.live.outputs[3].levelCode.Get(), kFileLevel) << "the file reached the device";
    EXPECT_EQ(dev.systemData.masterOn, 1) << "the master came back on";
    for (const DevsimRequest& r : RequestsFrom(from))
        EXPECT_EQ(r.frame[LinkFrame::OFS_PRESET], 0) << "no stored preset was written or read";
    EXPECT_EQ(m_fileAsks, 1);
    EXPECT_EQ(m_dialogs, 0);
}
