// The advanced settings dialog on a real document under a recording host: the WIFI address and
// port with their clamp and Apply, the system and dialog values and what they mark, the mixer
// source menu, the limiter of the selected output with its list marks, the show-all-curves
// option, the WIFI reset, the keyboard order, and its look in both languages.
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerPos.h"

#include "pages/input/Adv_Seting.h"
#include "pages/input/MixerSource.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/ui/WinUser.h"
#include "support/RenderToPng.h"
#include "support/ResetGlobals.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Stands in for the dialog's host: each callback appends a line naming itself, so tests can
// compare the exact calls and their order.
class RecordingHost : public CAdvSetingHost {
public:
    std::vector<std::string> calls;
    void SendCommand(int cmd) override { calls.push_back("send " + std::to_string(cmd)); }
    void WriteSystemData() override { calls.push_back("system"); }
    void WriteSourceSet() override { calls.push_back("source"); }
    void RefreshInputSourceButton() override { calls.push_back("page button"); }
    // Records g_bShowAllCurves as it is at the moment of the save, which shows the flag was set
    // before the host was told.
    void SaveLineSet() override { calls.push_back("line set " + std::to_string(g_bShowAllCurves.load())); }
};

class AdvSetingTest : public ::testing::Test {
protected:
    void SetUp() override {
        r9test::ResetModelGlobals();
        m_doc = std::make_unique<CKTV_Data>();
        // Each test gets a new document with its link table built, after the model globals are
        // reset.
        m_doc->InitLinkTable();
    }
    void TearDown() override {
        // The dialog is destroyed before the document it points to. The menu hook is removed so
        // that no lambda holding a finished test's locals runs later.
        m_dlg.reset();
        m_doc.reset();
        CMenu::SetTrackHook(nullptr);
        r9test::ResetModelGlobals();
    }
    CAdv_Seting& Open() {
        // Opening again replaces m_dlg, which destroys the dialog opened before.
        m_dlg = std::make_unique<CAdv_Seting>();
        m_dlg->SetDocument(m_doc.get());
        m_dlg->SetHost(&m_host);
        EXPECT_TRUE(m_dlg->Create(IDD_ADV_SETING));
        m_dlg->ShowWindow(SW_SHOW);
        r9test::Pump();
        return *m_dlg;
    }
    static CString Text(CWnd& w) {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    // Types into a field as a user does (no Enter), then moves the focus away.
    void TypeThenLeave(CEdit& edit, const char* text) {
        edit.SetFocus();
        r9test::Pump();
        edit.SetSel(0, -1);
        r9test::Type(edit.Widget(), QString::fromUtf8(text));
        r9test::Pump();
        // Giving the dialog the focus takes it from the field, so the field's leave handling runs
        // as it would for a user.
        m_dlg->SetFocus();
        r9test::Pump();
    }

    RecordingHost m_host;
    std::unique_ptr<CKTV_Data> m_doc;
    std::unique_ptr<CAdv_Seting> m_dlg;
};

TEST_F(AdvSetingTest, PortIsClampedWhileTypedAndAppliedWithTheAddress) {
    CAdv_Seting& d = Open();
    EXPECT_STREQ(Text(d.m_editAddress).GetString(), "10.10.100.254");
    EXPECT_STREQ(Text(d.m_editPort).GetString(), "8899");
    // The fields start with the stored address and port.
    EXPECT_FALSE(d.m_btnApply.IsWindowEnabled()) << "nothing differs from the stored address and port";

    d.m_editPort.SetFocus();
    r9test::Pump();
    d.m_editPort.SetSel(0, -1);
    r9test::Type(d.m_editPort.Widget(), "70000");
    r9test::Pump();
    // The port is clamped while it is typed: 70000 shows as 65535 at once, and since it differs
    // from the stored port, Apply is enabled.
    EXPECT_STREQ(Text(d.m_editPort).GetString(), "65535");
    EXPECT_TRUE(d.m_btnApply.IsWindowEnabled());

    TypeThenLeave(d.m_editPort, "");
    // The field is emptied and the leave notification is sent directly, so an empty port is
    // checked on leaving and becomes 1.
    d.m_editPort.SetWindowText("");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CAdv_Seting::IDC_PORT, EN_KILLFOCUS), 0);
    EXPECT_STREQ(Text(d.m_editPort).GetString(), "1");

    // Back to the stored port: nothing to apply.
    TypeThenLeave(d.m_editPort, "8899");
    EXPECT_FALSE(d.m_btnApply.IsWindowEnabled());

    TypeThenLeave(d.m_editAddress, "192.168.4.1");
    EXPECT_TRUE(d.m_btnApply.IsWindowEnabled());
    TypeThenLeave(d.m_editPort, "9000");
    // Apply stores both fields in g_strDevIP and g_nNetPort, then stays disabled until a field
    // differs again.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CAdv_Seting::IDC_APPLY, BN_CLICKED), 0);
    EXPECT_STREQ(g_strDevIP.GetString(), "192.168.4.1");
    EXPECT_EQ(g_nNetPort, 9000);
    EXPECT_EQ(d.GetDialogPort(), 9000);
    EXPECT_FALSE(d.m_btnApply.IsWindowEnabled());

    // An address that is not one is refused; the port still applies.
    TypeThenLeave(d.m_editAddress, "192.168.4");
    TypeThenLeave(d.m_editPort, "9001");
    // OnApply refuses the malformed address and puts the stored one back in the field, but still
    // stores the port.
    d.OnApply();
    EXPECT_STREQ(g_strDevIP.GetString(), "192.168.4.1");
    EXPECT_STREQ(Text(d.m_editAddress).GetString(), "192.168.4.1");
    EXPECT_EQ(g_nNetPort, 9001);
    EXPECT_TRUE(m_host.calls.empty()) << "the address and port send nothing";
}

TEST_F(AdvSetingTest, SystemAndDialogValuesMarkWhatTheyChange) {
    {
        // g_systemData is written under g_linkLock, which this test takes for every write to it.
        std::lock_guard lock(g_linkLock);
        g_systemData.advOption2 = 25;
        g_systemData.advancedSwitch = 40;
    }
    CAdv_Seting& d = Open();
    // A stored time of 25 shows as 0.25s and typing 0.5 stores 50, so the field shows hundredths
    // of a second.
    EXPECT_STREQ(Text(d.m_editTime).GetString(), "0.25s");
    EXPECT_EQ(d.m_spinThreshold.GetPos(), 40);

    r9test::TypeInto(d.m_editTime, "0.5");
    EXPECT_EQ(g_systemData.advOption2, 50);
    r9test::TypeInto(d.m_editThreshold, "-80");
    EXPECT_EQ(g_systemData.advancedSwitch, 40);
    // The one "system" call comes from the time field typed above.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"system"})) << "the same threshold marks nothing";
    // Setting the spin and calling its handler directly works like a spin click and stores 41.
    d.m_spinThreshold.SetPos(41);
    d.OnThreshold();
    EXPECT_EQ(g_systemData.advancedSwitch, 41);

    m_host.calls.clear();
    d.m_spinLevel.SetPos(100);
    d.OnDialogValue(CAdv_Seting::IDC_LEVEL_SPIN);
    d.m_spinInterval.SetPos(12);
    d.OnDialogValue(CAdv_Seting::IDC_INTERVAL);
    EXPECT_EQ(d.DialogValue(CAdv_Seting::IDC_LEVEL), 100);
    EXPECT_EQ(d.DialogValue(CAdv_Seting::IDC_INTERVAL), 12);
    // The level and interval changes each ask the host for one source write.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"source", "source"}));
    // Kept in the dialog only: no record holds them.
    EXPECT_EQ(g_systemData.advOption5, 0);
}

TEST_F(AdvSetingTest, SourceMenuFromTheButtonOrTheComboSendsOnlyAChange) {
    g_inputOptions.CheckForInput(0, 0); // S/PDIF current: S/PDIF itself greyed
    CAdv_Seting& d = Open();
    std::vector<bool> greyed;
    UINT pick = 175;
    // The hook takes the place of popup tracking: it records which items are greyed and returns
    // pick as the chosen command, so no user input is needed.
    CMenu::SetTrackHook([&](CMenu& popup, int, int) -> UINT {
        greyed.clear();
        for (int i = 0; i < popup.GetMenuItemCount(); ++i)
            greyed.push_back((popup.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
        return pick;
    });
    r9test::Click(d.m_comboSource.Widget(), d.m_comboSource.Widget()->rect().center());
    r9test::Pump();
    // Only the first of the seven items, the current source, is greyed.
    EXPECT_EQ(greyed, (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(g_inputOptions.choice, 1);
    // The change sets choice to 1, then the host sends command 2 and refreshes the page button, in
    // that order.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"send 2", "page button"}));
    EXPECT_EQ(d.m_btnSource.LookBitmap(FALSE), 3221u);
    // The same source again: nothing.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CAdv_Seting::IDC_SOURCE, BN_CLICKED), 0);
    r9test::Pump();
    EXPECT_EQ(m_host.calls.size(), 2u);
}

TEST_F(AdvSetingTest, LimiterOfTheSelectedOutputWithItsLinkedRowsMarked) {
    m_doc->GetOut(3)->SetLimiter(300, 40, 900);
    // Outputs 3 and 2 share link group 2; with the L/R link on, selecting either one marks both
    // rows.
    g_nOutLinkGroup[3] = 2;
    g_nOutLinkGroup[2] = 2;
    g_bLRLinked = 1;
    CAdv_Seting& d = Open();
    EXPECT_EQ(d.GetSelectedOutput(), 0);
    EXPECT_STREQ(d.m_list.GetItemText(0, 0).GetString(), "CH1");
    EXPECT_STREQ(d.m_list.GetItemText(7, 0).GetString(), "CH8");
    EXPECT_STREQ(d.m_list.GetItemText(0, 2).GetString(), "Edit");

    CRect row;
    ASSERT_TRUE(d.m_list.GetItemRect(3, &row, LVIR_BOUNDS));
    // The click lands at the centre of row 3's bounds, so output 3 is selected the way a user
    // would select it.
    r9test::Click(d.m_list.Widget(), QPoint(row.CenterPoint().x, row.CenterPoint().y));
    r9test::Pump();
    EXPECT_EQ(d.GetSelectedOutput(), 3);
    EXPECT_STREQ(d.m_list.GetItemText(0, 2).GetString(), "") << "the previous row's mark is cleared";
    EXPECT_STREQ(d.m_list.GetItemText(3, 2).GetString(), "Edit");
    EXPECT_STREQ(d.m_list.GetItemText(2, 2).GetString(), "Edit");
    EXPECT_STREQ(d.m_list.GetItemText(2, 3).GetString(), "Link");
    COLORREF red = 0;
    // The selected row's edit cell gets a red background; linked row 2 gets the Edit and Link
    // text.
    ASSERT_TRUE(d.m_list.GetItemBkColor(3, 2, red));
    EXPECT_EQ(red, RGB(255, 0, 0));
    EXPECT_EQ(d.m_spinLimThreshold.GetPos(), 300);
    // The voltage spin shows the same code as the threshold, and the curve view now shows output
    // 3.
    EXPECT_EQ(d.m_spinLimVoltage.GetPos(), 300);
    EXPECT_EQ(d.m_spinLimAttack.GetPos(), 40);
    EXPECT_EQ(d.m_spinLimRelease.GetPos(), 900);
    EXPECT_EQ(d.m_curve.GetOutput(), m_doc->GetOut(3));

    r9test::TypeInto(d.m_editLimThreshold, "-2.0");
    // Typing -2.0 stores 280, 20 below the 300 set earlier, and the voltage spin and the curve
    // knee follow it.
    EXPECT_EQ(m_doc->GetOut(3)->GetLimThreshold(), 280);
    EXPECT_EQ(d.m_spinLimVoltage.GetPos(), 280) << "the voltage field follows";
    EXPECT_EQ(d.m_curve.GetKneeCode(), 280);
    d.m_spinLimAttack.SetPos(60);
    d.OnLimAttack();
    d.m_spinLimRelease.SetPos(1200);
    d.OnLimRelease();
    EXPECT_EQ(m_doc->GetOut(3)->GetLimAttack(), 60);
    EXPECT_EQ(m_doc->GetOut(3)->GetLimRelease(), 1200);

    // Without the L/R link only the row itself is marked.
    g_bLRLinked = 0;
    // With the link off, selecting output 2 clears every mark left by output 3 and its link.
    d.SelectOutput(2);
    EXPECT_STREQ(d.m_list.GetItemText(2, 2).GetString(), "Edit");
    EXPECT_STREQ(d.m_list.GetItemText(3, 2).GetString(), "");
    EXPECT_STREQ(d.m_list.GetItemText(2, 3).GetString(), "") << "no mark of the earlier link is left";
    red = 0;
    d.m_list.GetItemBkColor(3, 2, red);
    EXPECT_NE(red, RGB(255, 0, 0));
}

TEST_F(AdvSetingTest, TheFullerRefreshFollowsTheHoldAndTheMapAndTheNetRefreshOnlyTheAddress) {
    g_nOutLinkGroup[3] = 2;
    g_nOutLinkGroup[2] = 2;
    g_bLRLinked = 1;
    CAdv_Seting& d = Open();
    d.SelectOutput(3);
    ASSERT_STREQ(d.m_list.GetItemText(2, 3).GetString(), "Link");

    // Held input: the level field is enabled and shows system byte 5; the marks go and the
    // position names are written again from the map as it is now.
    for (const BYTE held : {BYTE{1}, BYTE{0}}) {
        {
            std::lock_guard lock(g_linkLock);
            g_systemData.pageSwitch = held;
            g_systemData.advOption5 = 37;
            g_systemData.advOption2 = 12;
        }
        // Output 5 gets code 22 after the dialog opened, so the name column can show it only if
        // RefreshAll reads the map again.
        g_posState[POS_STATE_OUTPUTS + 5] = 22;
        // RefreshAll enables the level field and spin from pageSwitch, loads advOption5 into them,
        // runs the plain refresh and clears all Edit and Link marks.
        d.RefreshAll();
        EXPECT_EQ(d.m_editLevel.IsWindowEnabled() != 0, held != 0);
        EXPECT_EQ(d.m_spinLevel.IsWindowEnabled() != 0, held != 0);
        EXPECT_EQ(d.m_spinLevel.GetPos(), 37);
        EXPECT_EQ(d.DialogValue(CAdv_Seting::IDC_LEVEL), 37);
        EXPECT_EQ(d.m_spinTime.GetPos(), 12) << "the plain refresh runs too";
        for (int row = 0; row < NUM_OUTPUTS; ++row) {
            EXPECT_STREQ(d.m_list.GetItemText(row, 2).GetString(), "") << row;
            EXPECT_STREQ(d.m_list.GetItemText(row, 3).GetString(), "") << row;
        }
        EXPECT_STREQ(d.m_list.GetItemText(5, 1).GetString(), GetSpeakerPosName(22, false));
    }

    // The address refresh takes the stored address and port and nothing else.
    TypeThenLeave(d.m_editAddress, "192.168.4.1");
    ASSERT_TRUE(d.m_btnApply.IsWindowEnabled());
    // Only the stored values change here; the port must reach the dialog, and the time spin must
    // stay at 12.
    g_nNetPort = 9100;
    {
        std::lock_guard lock(g_linkLock);
        g_systemData.advOption2 = 77;
    }
    d.RefreshNetAddress();
    // The typed address is replaced by the stored one, so Apply has nothing to do and is disabled.
    EXPECT_STREQ(Text(d.m_editAddress).GetString(), g_strDevIP.GetString());
    EXPECT_STREQ(Text(d.m_editPort).GetString(), "9100");
    EXPECT_EQ(d.GetDialogPort(), 9100);
    EXPECT_FALSE(d.m_btnApply.IsWindowEnabled());
    EXPECT_EQ(d.m_spinTime.GetPos(), 12) << "only the address and port";
}

TEST_F(AdvSetingTest, CurvesOptionAndWifiReset) {
    CAdv_Seting& offline = Open();
    // Offline, WIFI reset is disabled and the show-all-curves option starts checked.
    EXPECT_FALSE(offline.m_btnWifiReset.IsWindowEnabled());
    EXPECT_EQ(offline.m_btnAllCurves.GetCheck(), 1);
    // Each click toggles g_bShowAllCurves and the check mark, and saves the line set once.
    offline.SendMessage(WM_COMMAND, MAKEWPARAM(CAdv_Seting::IDC_ALL_CURVES, BN_CLICKED), 0);
    EXPECT_EQ(g_bShowAllCurves.load(), 0);
    EXPECT_EQ(offline.m_btnAllCurves.GetCheck(), 0);
    offline.SendMessage(WM_COMMAND, MAKEWPARAM(CAdv_Seting::IDC_ALL_CURVES, BN_CLICKED), 0);
    EXPECT_EQ(g_bShowAllCurves.load(), 1);
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"line set 0", "line set 1"}));
    m_host.calls.clear();
    g_bOnline = 1;
    // The new dialog is created with g_bOnline set, enables WIFI reset, and its click sends only
    // CMD_WIFI_RESET.
    CAdv_Seting& online = Open();
    EXPECT_TRUE(online.m_btnWifiReset.IsWindowEnabled());
    online.SendMessage(WM_COMMAND, MAKEWPARAM(CAdv_Seting::IDC_WIFI_RESET, BN_CLICKED), 0);
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"send " + std::to_string(CMD_WIFI_RESET)}));
}

TEST_F(AdvSetingTest, KeyboardOrderWrapsAndNoKeyClosesTheDialog) {
    CAdv_Seting& d = Open();
    struct Case {
        int from;
        UINT key;
        int to;
    };
    // Each case asks Navigate to move with an arrow key from one control ID and expects the focus
    // on another. The cases wrap in both directions, and the unknown ID 9999 moving right lands
    // where 2731 does.
    const Case cases[] = {
        {2731, VK_RIGHT, 2791}, {2778, VK_RIGHT, 2731}, {2731, VK_LEFT, 2778},
        {2741, VK_RIGHT, 2759}, {9999, VK_RIGHT, 2791}, {2765, VK_LEFT, 2734},
    };
    for (const Case& c : cases) {
        d.Navigate(c.from, c.key);
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->GetDlgCtrlID(), c.to) << c.from;
    }
    // Enter in the threshold field goes to the address, Enter there to the port.
    d.m_editThreshold.SetFocus();
    r9test::Pump();
    r9test::Key(d.m_editThreshold.Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
    r9test::Pump();
    EXPECT_EQ(CWnd::GetFocus(), &d.m_editAddress);
    r9test::Key(d.m_editAddress.Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
    r9test::Pump();
    EXPECT_EQ(CWnd::GetFocus(), &d.m_editPort);
    // Escape and Return sent to the dialog itself leave it open.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        r9test::Key(d.Widget(), key);
        r9test::Pump();
        EXPECT_TRUE(d.IsWindowVisible());
    }
}

TEST_F(AdvSetingTest, RendersInBothLanguages) {
    m_doc->GetOut(1)->SetLimiter(330, 30, 800);
    g_nOutLinkGroup[1] = 1;
    g_nOutLinkGroup[0] = 1;
    g_bLRLinked = 1;
    for (int chinese = 0; chinese < 2; ++chinese) {
        // The language flag and the layout loader are set before Open, so the new dialog is built
        // in that language.
        g_bChinese = chinese;
        ResourceLoader::SetChinese(chinese); // the view keeps the layouts' language with g_bChinese
        CAdv_Seting& d = Open();
        d.SelectOutput(1);
        r9test::Pump();
        // Both languages render at the same 820 by 560 size, with output 1 selected and linked to
        // output 0.
        const QImage img = r9test::RenderToPng(d.Widget(), chinese ? "adv_setting_zh" : "adv_setting_en");
        EXPECT_EQ(img.width(), 820);
        EXPECT_EQ(img.height(), 560);
    }
    // The loader is set back to non-Chinese so that later tests open in English.
    ResourceLoader::SetChinese(FALSE);
}

} // namespace
