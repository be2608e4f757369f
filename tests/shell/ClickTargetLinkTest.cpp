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
#include "support/RenderToPng.h"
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

namespace {

// Band shapes only the device's records bring: bands 1, 8 and 10 of each output a low or a high
// shelf, the eight outputs taking the eight mixes of the three (flipped: each band the other
// shelf), every output in PEQ or every one in GEQ.
struct ShelfImage {
    bool flipped;
    bool geq;
};

class ClickTargetShelfLinkTest : public ClickTargetLinkTest,
                                 public ::testing::WithParamInterface<ShelfImage> {
protected:
    static constexpr int kShelfBands[3] = {0, 7, 9};
    // Whether band kShelfBands[k] of output o is a low shelf in this image.
    static bool LowShelf(int o, int k, bool flipped) { return (((flipped ? ~o : o) >> k) & 1) != 0; }
    bool LowShelf(int o, int k) const { return LowShelf(o, k, GetParam().flipped); }

    void BeforeConnect() override {
        const ShelfImage image = GetParam();
        m_dev.ModifyState([image](DeviceState& s) {
            for (int o = 0; o < NUM_OUTPUTS; ++o) {
                OutputRecord& out = s.live.outputs[o];
                out.geqMode = image.geq ? 1 : 0;
                for (int k = 0; k < 3; ++k) {
                    EQBandRecord& band = out.bands[kShelfBands[k]];
                    const bool low = LowShelf(o, k, image.flipped);
                    band.type = low ? BAND_LOW_SHELF : BAND_HIGH_SHELF;
                    band.slope = static_cast<BYTE>(o % 2);
                    // Each shelf on its own side of 2000 Hz.
                    band.freq.Set(low ? std::min<int>(band.freq.Get(), 2000)
                                      : std::max<int>(band.freq.Get(), 2000));
                }
                out.bands[1].bwCode.Set(20);
            }
        });
    }
    std::string Where(int output) const {
        return std::string(GetParam().flipped ? "flipped shelves" : "shelves") +
               (GetParam().geq ? ", GEQ" : ", PEQ") + ", output " + std::to_string(output + 1);
    }
};

// The PEQ images only: GEQ rows have no Q field.
class ClickTargetShelfQLinkTest : public ClickTargetShelfLinkTest {};

} // namespace

// Each output as the device's records lay it out, one after the other: no control lies over
// another, every control is on top at its points worth clicking, and a slope list shows exactly
// where the band has its shelf.
TEST_P(ClickTargetShelfLinkTest, NoControlLiesOverAnotherInAnyShelfLayoutTheDeviceBrings) {
    ShowPageInFront(PAGE_OUTPUT);
    QWidget* top = m_view->Widget()->window();
    for (int output = 0; output < NUM_OUTPUTS; ++output) {
        m_page->OnOutputSelect(output);
        r9test::Pump();
        const std::string where = Where(output);
        ExpectViewClear("on the output page, " + where);
        for (const std::string& pair : r9test::OverlappingControls(top))
            ADD_FAILURE() << where << ": " << pair;
        const bool peq = !GetParam().geq;
        ExpectShown(m_page->ShelfList(0), peq && LowShelf(output, 0),
                    ("band 1's slope list, " + where).c_str());
        ExpectShown(m_page->ShelfList(1), peq && !LowShelf(output, 2),
                    ("band 10's slope list, " + where).c_str());
        r9test::RenderToPng(
            m_page->Widget(),
            QString::fromStdString("output_page_device_shelves_" + std::to_string(GetParam().flipped) +
                                   std::to_string(GetParam().geq) + "_out" + std::to_string(output + 1)));
    }
}

// With band 1 a low shelf on a 31-band output, a click at the left third of band 2's Q field and a
// typed Q reach band 2's Q on the device.
TEST_P(ClickTargetShelfQLinkTest, AClickAtTheLeftThirdOfBandTwosQFieldSetsBandTwosQOnTheDevice) {
    ShowPageInFront(PAGE_OUTPUT);
    int output = 0;
    while (output < 6 && !LowShelf(output, 0))
        ++output;
    ASSERT_LT(output, 6) << "a 31-band output has band 1 a low shelf";
    m_page->OnOutputSelect(output);
    ASSERT_TRUE(WaitLinkIdle());
    const std::string where = Where(output);
    ASSERT_TRUE(r9test::TakesClicks(&m_page->ShelfList(0))) << "band 1's slope list is shown, " << where;
    QWidget* top = m_view->Widget()->window();
    CNumEdit& q = m_page->Rows().Q(1);
    const QPoint at = q.Widget()->mapTo(top, QPoint(q.Widget()->width() / 6, q.Widget()->height() / 2));
    EXPECT_EQ(r9test::ControlName(r9test::ControlAt(top, at)), r9test::ControlName(&q))
        << "the left third of band 2's Q field is under another control, " << where;
    const auto deviceQ = [&] { return int(m_dev.GetState().live.outputs[output].bands[1].bwCode.Get()); };
    ASSERT_EQ(deviceQ(), 20);
    r9test::ClickWindowAt(top, at);
    r9test::Pump();
    r9test::WindowType(top, "12");
    r9test::WindowKey(top, Qt::Key_Return);
    r9test::Pump();
    EXPECT_TRUE(Pump([&] { return deviceQ() == 8; }))
        << "a click at the left third of band 2's Q field and a typed 12 left band 2's Q on the device at "
        << deviceQ() << " (12 is entry 8), " << where;
}

INSTANTIATE_TEST_SUITE_P(DeviceShelves, ClickTargetShelfLinkTest,
                         ::testing::Values(ShelfImage{false, false}, ShelfImage{true, false},
                                           ShelfImage{false, true}, ShelfImage{true, true}),
                         [](const ::testing::TestParamInfo<ShelfImage>& p) {
                             return std::string(p.param.flipped ? "Flipped" : "Plain") +
                                    (p.param.geq ? "Geq" : "Peq");
                         });
INSTANTIATE_TEST_SUITE_P(DeviceShelves, ClickTargetShelfQLinkTest,
                         ::testing::Values(ShelfImage{false, false}, ShelfImage{true, false}),
                         [](const ::testing::TestParamInfo<ShelfImage>& p) {
                             return std::string(p.param.flipped ? "Flipped" : "Plain");
                         });
