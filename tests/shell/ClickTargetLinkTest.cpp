// A click lands on the control the user sees: in every page and dialog the program shows, in each
// of their modes, the control on top at each point worth clicking of a control that takes clicks
// (its centre, a spin's arrows, a fader's track) is that control itself, asked of the top-level
// window as the toolkit routes a press. And online, a real click at the arrows beside the source
// level steps the source level, or the subwoofers' in SUB mode, on the screen and on the device.
#include "OutputPageLinkFixture.h"

#include "ClickPoints.h"
#include "controls/NumSpin.h"
#include "pages/output/OutputPageLayout.h"
#include "presets/SaveDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/UnlockDlg.h"
#include "shell/ViewPresetServices.h"
#include "shell/ViewPresets.h"
#include "support/UiEvents.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kCode = "123456";

class ClickTargetLinkTest : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        // Each dialog as it opens: checked, then answered (the lock prompt takes a code and OK,
        // every other one is cancelled).
        CDialog::SetModalHook([this](CDialog& dlg) {
            r9test::Pump();
            ++m_dialogs;
            ExpectNothingCovered(dlg.Widget(), "in the dialog " + r9test::ControlName(&dlg) + m_dialogMode);
            if (auto* unlock = dynamic_cast<CUnlockDlg*>(&dlg); unlock && m_lockAnswer) {
                r9test::WindowType(dlg.Widget(), kCode);
                r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
                return;
            }
            dlg.EndDialog(IDCANCEL);
        });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }

    // Every control below root that takes clicks is the one on top at its points worth clicking.
    static void ExpectNothingCovered(QWidget* root, const std::string& where) {
        for (const std::string& pair : r9test::CoveredControls(root))
            ADD_FAILURE() << where << ": " << pair << " (a click at the first one reaches the second)";
        // Arrows beside no field would step a value nobody sees.
        for (CWnd* w : r9test::ClickableControls(root))
            if (auto* spin = dynamic_cast<CNumSpin*>(w); spin && spin->GetBuddy() &&
                                                         spin->GetBuddy()->Widget() &&
                                                         !spin->GetBuddy()->Widget()->isVisible())
                ADD_FAILURE() << where << ": " << r9test::ControlName(spin)
                              << " takes clicks while its field " << r9test::ControlName(spin->GetBuddy())
                              << " is hidden";
    }
    void ExpectViewClear(const std::string& where) {
        r9test::Pump();
        ExpectNothingCovered(m_view->Widget()->window(), where);
    }

    // Whether w is among the controls a hand can click in the view's window.
    void ExpectShown(CWnd& w, bool shown, const char* what) {
        const std::vector<CWnd*> all = r9test::ClickableControls(m_view->Widget()->window());
        EXPECT_EQ(std::find(all.begin(), all.end(), &w) != all.end(), shown)
            << what << (shown ? " take no click" : " take clicks");
    }

    void ClickSubMode() {
        r9test::WindowClick(m_page->SubModeButton().Widget());
        r9test::Pump();
    }
    void PickInput(int type) {
        m_view->SetInputType(type, TRUE);
        ASSERT_TRUE(WaitLinkIdle()) << "the input pick went out";
    }
    void ClickLock() {
        m_lockAnswer = true;
        const int dialogs = m_dialogs;
        r9test::WindowClick(m_view->m_btnLock.Widget());
        r9test::Pump();
        m_lockAnswer = false;
        ASSERT_EQ(m_dialogs, dialogs + 1) << "the lock button opened its prompt";
        ASSERT_TRUE(WaitLinkIdle());
    }

    // The three pages in each input type; the output page with SUB up and down, each output, the
    // EQ in GEQ mode and the output map locked.
    void CheckPages(const std::string& data) {
        ShowPageInFront(PAGE_OUTPUT);
        for (int type = 0; type < NUM_INPUT_TYPES; ++type) {
            PickInput(type);
            const std::string input = ", input type " + std::to_string(type) + ", data " + data;
            ExpectViewClear("on the output page with SUB up" + input);
            ExpectShown(m_page->SourceSpin(), true, "with SUB up the source level's arrows");
            ExpectShown(m_page->SubSpin(), false, "with SUB up the subwoofers' arrows");
            ClickSubMode();
            ASSERT_TRUE(m_page->SubModeButton().GetCheck()) << "the click put SUB down";
            ExpectViewClear("on the output page with SUB down" + input);
            ExpectShown(m_page->SourceSpin(), false, "with SUB down the source level's arrows");
            ExpectShown(m_page->SubSpin(), true, "with SUB down the subwoofers' arrows");
            ClickSubMode();
            ASSERT_FALSE(m_page->SubModeButton().GetCheck()) << "the second click put SUB up";
        }
        for (int output = 0; output < NUM_OUTPUTS; ++output) {
            m_page->OnOutputSelect(output);
            ExpectViewClear("on the output page showing output " + std::to_string(output + 1) + ", data " +
                            data);
        }
        for (const int output : {0, 6}) {
            m_page->OnOutputSelect(output);
            for (int pass = 0; pass < 2; ++pass) {
                r9test::WindowClick(m_page->GetDlgItem(outpage::kPeqGeq)->Widget());
                r9test::Pump();
                if (pass == 0)
                    ExpectViewClear("on the output page with output " + std::to_string(output + 1) +
                                    "'s EQ switched, data " + data);
            }
        }
        m_page->OnOutputSelect(0);
        for (int pass = 0; pass < 2; ++pass) {
            r9test::WindowClick(m_page->GetDlgItem(outpage::kMapLock)->Widget());
            r9test::Pump();
            if (pass == 0)
                ExpectViewClear(std::string("on the output page with the output map ") +
                                (g_bOutMapLocked.load() ? "locked" : "unlocked") + ", data " + data);
        }
        ASSERT_TRUE(WaitLinkIdle());
        for (const int page : {PAGE_INPUT, PAGE_LEVEL}) {
            ShowPageInFront(page);
            for (int type = 0; type < NUM_INPUT_TYPES; ++type) {
                PickInput(type);
                ExpectViewClear(std::string(page == PAGE_INPUT ? "on the input page" : "on the level page") +
                                ", input type " + std::to_string(type) + ", data " + data);
            }
        }
        ShowPageInFront(PAGE_OUTPUT);
    }

    std::unique_ptr<CViewPresetServices> m_services;
    std::string m_dialogMode;
    bool m_lockAnswer = false;
    int m_dialogs = 0;
};

// A spin's arrow half in the output page's coordinates, as a point of the top-level window.
QPoint ArrowPoint(CWnd& spin, bool up) {
    QWidget* w = spin.Widget();
    return w->mapTo(w->window(), QPoint(w->width() / 2, up ? w->height() / 4 : w->height() * 3 / 4));
}

} // namespace

TEST_F(ClickTargetLinkTest, EveryPointWorthClickingOfThePagesReachesItsControlUnlocked) {
    CheckPages("unlocked");
}

TEST_F(ClickTargetLinkTest, EveryPointWorthClickingOfThePagesReachesItsControlLocked) {
    ClickLock();
    ASSERT_EQ(g_bDataLocked.load(), 1) << "the lock button locked the data";
    CheckPages("locked");
}

// The mixer shows two, four or six knob rows by the input type.
TEST_F(ClickTargetLinkTest, EveryPointWorthClickingOfTheMixerReachesItsControlInEachInputType) {
    const int before = m_dialogs;
    for (int type = 0; type < NUM_INPUT_TYPES; ++type) {
        PickInput(type);
        m_dialogMode = ", input type " + std::to_string(type);
        m_view->RunMixerDialog();
    }
    EXPECT_EQ(m_dialogs, before + NUM_INPUT_TYPES) << "the mixer opened once for each input type";
}

TEST_F(ClickTargetLinkTest, EveryPointWorthClickingOfTheDialogsAndBoxesReachesItsControl) {
    const int before = m_dialogs;
    m_view->OnAboutMenu();
    m_view->OpenParameterTable();
    m_view->OnFactoryResetMenu();
    m_view->RunInputNoiseDialog(0);
    m_view->RunInputNoiseDialog(1);
    m_view->OnBootSourceMenu();
    m_view->AskMapReset();
    m_view->AskLinkDirection();
    m_view->AskSaveBeforeClose();
    m_view->RunUpgradeDialog();
    for (const int mode : {0, 1, 2}) {
        m_dialogMode = ", machine presets mode " + std::to_string(mode);
        m_view->Presets().RunMachinePresetDialog(mode);
    }
    m_dialogMode.clear();
    m_view->OnSettingsPopupButton();
    CSaveDlg save(1, m_view.get());
    save.DoModal();
    EXPECT_EQ(m_dialogs, before + 15) << "each dialog opened once";
    // The prompts of the lock: a new code, then the code of locked data.
    ClickLock();
    m_dialogMode = ", data locked";
    m_view->OnLockButton();
    m_dialogMode.clear();
    // The boxes of each kind the program asks, with a short and a long text.
    SetMessageBoxAnswer({});
    const CString longText(std::string(600, 'x').c_str());
    for (const UINT type : {MB_OK, MB_OKCANCEL, MB_YESNO})
        for (const CString& text : {CString("Connection failure!"), longText}) {
            m_dialogMode = ", box type " + std::to_string(type) + " of " + std::to_string(text.GetLength()) +
                           " characters";
            ShowMessageBox(text, type, 0, m_view.get());
        }
    // The transfer progress, modeless over the view.
    ASSERT_NE(m_view->m_pDisplayDlg, nullptr);
    m_view->m_pDisplayDlg->ShowWindow(SW_SHOWNORMAL);
    r9test::Pump();
    ExpectNothingCovered(m_view->m_pDisplayDlg->Widget(), "in the transfer progress");
    m_view->m_pDisplayDlg->ShowWindow(SW_HIDE);
}

// With SUB up a click at the arrows beside the source level steps the source level on the screen and
// on the device, and the subwoofer outputs keep their levels; with SUB down the same point steps
// the subwoofers' level.
TEST_F(ClickTargetLinkTest, TheArrowsBesideTheSourceLevelStepWhatTheLevelFieldShows) {
    ShowPageInFront(PAGE_OUTPUT);
    QWidget* top = m_view->Widget()->window();
    CNumSpin& sourceSpin = m_page->SourceSpin();
    const QPoint down = ArrowPoint(sourceSpin, false);
    const auto deviceLevel = [&](int output) {
        return int(m_dev.GetState().live.outputs[output].levelCode.Get());
    };
    const auto sourceByte = [&] {
        const SourceSetRecord set = m_dev.GetState().sourceSet;
        const BYTE* level = set.SourceLevel(set.inputType);
        return level ? int(*level) : -1;
    };
    const int source = sourceByte();
    const int sub7 = deviceLevel(6);
    const int sub8 = deviceLevel(7);
    ASSERT_GT(source, 20) << "the source level can step down";
    EXPECT_EQ(r9test::ControlName(r9test::ControlAt(top, down)), r9test::ControlName(&sourceSpin))
        << "with SUB up the arrows beside the source level are another control";
    r9test::ClickWindowAt(top, down);
    r9test::Pump();
    EXPECT_TRUE(Pump([&] { return sourceByte() == source - 1; }))
        << "a click at the down arrow with SUB up steps the source level on the device (" << source << " -> "
        << sourceByte() << ")";
    EXPECT_EQ(m_page->SourceSpin().GetPos(), source - 1 - 20) << "the screen shows the stepped source level";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(deviceLevel(6), sub7) << "with SUB up CH7's level stays on the device";
    EXPECT_EQ(deviceLevel(7), sub8) << "with SUB up CH8's level stays on the device";

    ClickSubMode();
    ASSERT_TRUE(m_page->SubModeButton().GetCheck()) << "the click put SUB down";
    CNumSpin& subSpin = m_page->SubSpin();
    EXPECT_EQ(r9test::ControlName(r9test::ControlAt(top, down)), r9test::ControlName(&subSpin))
        << "with SUB down the arrows beside the level field are another control";
    const int subBefore = subSpin.GetPos();
    const int sourceNow = sourceByte();
    r9test::ClickWindowAt(top, down);
    r9test::Pump();
    EXPECT_EQ(subSpin.GetPos(), subBefore - 1) << "the screen shows the subwoofers' level stepped down";
    EXPECT_TRUE(Pump([&] { return deviceLevel(6) == subBefore - 1 && deviceLevel(7) == subBefore - 1; }))
        << "with SUB down the click steps CH7 and CH8 on the device (now " << deviceLevel(6) << " and "
        << deviceLevel(7) << ", the field " << subBefore - 1 << ")";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(sourceByte(), sourceNow) << "with SUB down the source level stays on the device";
}
