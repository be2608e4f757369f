// The WIFI link coming and going, through the real windows online against the emulator: a batch of
// whole presets while the view reconnects in its middle keeps its progress window until its last
// frame is answered, and no second transfer of presets starts meanwhile (preset menu, lock
// button); a running transfer refuses every preset command without opening anything; Connect pressed as the
// module comes back tries its port even while pings still fail.
#include "BatchLinkFixture.h"

#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/UnlockDlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr WORD kFileLevel = 345;

class BulkReconnectLinkTest : public batchtest::BatchLinkFixture {
protected:
    // A dialog a second transfer would open is counted and left at once.
    void OnDialog(CDialog& dlg) override {
        if (dynamic_cast<CProgramDlg*>(&dlg) || dynamic_cast<CUnlockDlg*>(&dlg)) {
            ++m_dialogs;
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }

    // Picks a preset menu item (or one of the menu under another button) as the user would;
    // whether the menu showed it disabled.
    bool PickPresetItem(UINT id, CWnd* button = nullptr) {
        bool disabled = false;
        m_popupChoice = [&](CMenu& menu) {
            disabled = (menu.GetMenuState(id, MF_BYCOMMAND) & MF_DISABLED) != 0;
            return id;
        };
        r9test::WindowClick((button ? button : &m_view->m_btnPresets)->Widget());
        r9::msg::DeliverPending();
        m_popupChoice = nullptr;
        return disabled;
    }
    bool ProgressShown() const { return g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible(); }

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
    const auto log = RequestsFrom(from);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const DevsimRequest& r) { return r.frame[LinkFrame::OFS_PRESET] != 0; }),
              0)
        << "no stored preset was written or read";
    EXPECT_EQ(m_fileAsks, 1);
    EXPECT_EQ(m_dialogs, 0);
}

// The one guard of a running transfer: every preset command, the lock button, the factory reset and
// the firmware update are disabled in their menus, and sent as commands (a key, a menu opened before the
// batch) they open no dialog, file choice or box under the progress window. Once the batch ended they work
// again.
TEST_F(BulkReconnectLinkTest, ARunningTransferRefusesEveryPresetCommandAndOpensNothingUnderItsWindow) {
    ASSERT_TRUE(WaitLinkIdle());
    std::vector<std::string> boxes;
    SetMessageBoxAnswer([&](const CString& text, UINT, int) {
        boxes.emplace_back(text.GetString());
        return IDYES;
    });
    // Every dialog is counted and left at once, the lock's prompts too.
    CDialog::SetModalHook([this](CDialog& dlg) {
        ++m_dialogs;
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    m_file = (fs::path(m_dir) / "tune.jtsh").string();
    CJsonPreset json;
    ASSERT_TRUE(json.WriteSingleFile(m_file.c_str(), PresetRecords::FromGlobals()));
    LinkTimings& timings = m_view->m_worker.Timings();
    timings.netReceive = r9test::Ms(8000);
    timings.netAnswer = r9test::Ms(8000);
    m_dev.InjectFault(
        {DevsimFaultKind::LateAnswer, FRAME_WRITE, GROUP_OUTPUT, NUM_OUTPUTS - 1, 1, r9test::Ms(4000)});
    const size_t from = m_dev.GetRequestCount();
    PickPresetItem(ID_LOAD_PC_PRESET);
    ASSERT_EQ(m_fileAsks, 1);
    ASSERT_GE(m_dev.WaitForRequest(IsLastOutputWrite, r9test::Ms(10000), from), 0) << "the batch went out";
    ASSERT_TRUE(ProgressShown());

    CWnd* const settings = &m_view->m_btnSettings;
    const struct {
        UINT id;
        const char* name;
        CWnd* button = nullptr;
        bool inMenu = true; // the Connection items show only while no link is open
    } items[] = {{ID_LOAD_MACHINE_PRESET, "Load Machine Preset"},
                 {ID_SAVE_MACHINE_PRESET, "Save As Machine Preset"},
                 {ID_DELETE_MACHINE_PRESET, "Delete Machine Preset"},
                 {ID_LOAD_PC_PRESET, "Load PC Presets File"},
                 {ID_SAVE_PC_PRESET, "Save As PC Presets File"},
                 {ID_LOAD_ALL_PRESETS, "Load All Presets"},
                 {ID_SAVE_ALL_PRESETS, "Save All Presets"},
                 {ID_FACTORY_RESET_MENU, "Restore factory settings", settings},
                 {ID_FIRMWARE_UPDATE_MENU, "Firmware Update", settings},
                 {ID_CONNECT_USB, "Connection USB", nullptr, false},
                 {ID_CONNECT_NET, "Connection Network", nullptr, false}};
    for (const auto& item : items) {
        if (item.inMenu) {
            EXPECT_TRUE(PickPresetItem(item.id, item.button))
                << item.name << " is enabled while the batch runs";
        }
        m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
        r9::msg::DeliverPending();
        EXPECT_EQ(g_nLinkState.load(), LINK_NET) << item.name << " changed the link while the batch runs";
        EXPECT_EQ(m_fileAsks, 1) << item.name << " asked for a file while the batch runs";
        EXPECT_EQ(m_dialogs, 0) << item.name << " opened its dialog under the progress window";
    }
    const BOOL lockShown = m_view->m_btnLock.GetCheck();
    r9test::WindowClick(m_view->m_btnLock.Widget());
    r9::msg::DeliverPending();
    EXPECT_EQ(m_view->m_btnLock.GetCheck(), lockShown) << "the refused click left the lock button's look";
    EXPECT_EQ(m_dialogs, 0) << "the lock prompt opened while the batch runs";
    EXPECT_EQ(boxes, std::vector<std::string>{}) << "a box opened under the progress window";
    ASSERT_TRUE(ProgressShown()) << "the batch ran while the commands were tried";

    ASSERT_TRUE(Pump([&] { return !ProgressShown() && !g_bTransferBusy.load(); }, 12000))
        << "the batch ended and its progress window closed";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_FALSE(PickPresetItem(ID_DELETE_MACHINE_PRESET));
    EXPECT_EQ(m_dialogs, 1) << "after the batch, Delete Machine Preset opens its dialog";
    EXPECT_FALSE(PickPresetItem(ID_SAVE_PC_PRESET));
    EXPECT_EQ(m_fileAsks, 2) << "after the batch, Save As PC Presets File asks for its file";
    EXPECT_FALSE(PickPresetItem(ID_FACTORY_RESET_MENU, settings));
    EXPECT_EQ(m_dialogs, 2) << "after the batch, Restore factory settings asks first";
}

TEST_F(BulkReconnectLinkTest, ConnectTriesTheModulesPortWhileItsPingLags) {
    ASSERT_TRUE(WaitLinkIdle());
    // The module goes away; once back, its first ping answers nothing yet.
    std::atomic<int> pingsBack{0};
    SetPingProbe([&](const char*, std::string* out) {
        const bool up = !m_dev.IsGone() && ++pingsBack > 1;
        if (out)
            *out = up ? "ttl=64" : "";
        return up ? TRUE : FALSE;
    });
    m_dev.InjectFault({DevsimFaultKind::Vanish, FRAME_READ, GROUP_SYSTEM, CMD_DEVICE_STATE, 1});
    ASSERT_TRUE(WaitClosed()) << "the link was given up";
    ASSERT_EQ(m_view->m_net.m_bReachable.load(), 1) << "the module counts as reachable";
    m_dev.ClearFaults();
    pingsBack = 0;
    const int connections = m_dev.GetConnectionCount();

    r9test::WindowClick(m_view->m_btnConnect.Widget());
    ASSERT_TRUE(m_view->m_bLinkOpen.load()) << "the press tried the module's port and connected";
    EXPECT_TRUE(Pump([&] { return m_dev.GetConnectionCount() == connections + 1; }));
    EXPECT_TRUE(WaitOnline());
    EXPECT_TRUE(m_view->m_bShownConnected);
}
