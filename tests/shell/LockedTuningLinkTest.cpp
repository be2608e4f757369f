// Under the data lock, nothing a user without the password reaches by hand touches the installer's
// tuning on the device: the whole view offscreen, online against the emulator over TCP, the lock
// set through its prompt, then one road taken with real clicks and keys at points of the window.
// The device's bands, GEQ mode, position and crossover of every output, unscrambled, stay as they
// were before the lock.
#include "ClickPoints.h"
#include "OutputPageLinkFixture.h"
#include "Tuning.h"

#include "controls/AppObjects.h"
#include "model/SpeakerPos.h"
#include "pages/output/OutRoute_Dlg.h"
#include "platform/ui/Menu.h"
#include "shell/All_Link_Dlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/ReMap_Dlg.h"
#include "shell/UnlockDlg.h"

#include <cstring>
#include <string>

namespace {

constexpr char kLockCode[] = "q7w8e9";

// Installer's tuning before the lock: outputs 1 and 2 (the front full-range pair) differ in a
// band and in their level.
constexpr int kBand = 4;
constexpr int kLeftGain = 660;
constexpr int kRightGain = 540;
constexpr int kLeftLevel = 520;
constexpr int kRightLevel = 430;
// Off every position's default crossover.
constexpr int kLeftHighPass = 93;
// A free position whose crossover differs from output 2's.
constexpr int kCentreTweeter = 19;

using r9test::Moved;
using r9test::Tuning;
using r9test::TuningOf;

enum class Road { PeqGeqButton, PasteByMenu, PasteByKeys, LRLink, LRLinkCommand, MapReset, PositionPick };

struct RoadCase {
    const char* name;
    Road road;
};

const RoadCase kRoads[] = {
    {"PeqGeqButtonAndYes", Road::PeqGeqButton},
    {"StripMenuPaste", Road::PasteByMenu},
    {"CtrlCThenCtrlV", Road::PasteByKeys},
    {"LRLinkLeftToRight", Road::LRLink},
    {"MapResetToDefault", Road::MapReset},
    {"StripPositionPick", Road::PositionPick},
    // The link's command itself, as if its greyed button had been pressed.
    {"LRLinkCommand", Road::LRLinkCommand},
};

class LockedTuningTest : public OnlineOutputPageTest {
protected:
    void BeforeConnect() override {
        m_dev.ModifyState([](DeviceState& s) {
            s.live.outputs[0].bands[kBand].gainCode.Set(kLeftGain);
            s.live.outputs[1].bands[kBand].gainCode.Set(kRightGain);
            s.live.outputs[0].levelCode.Set(kLeftLevel);
            s.live.outputs[1].levelCode.Set(kRightLevel);
            s.live.outputs[0].xover.hpFreq.Set(kLeftHighPass);
        });
    }
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        // Every question is answered Yes; the dialogs as a hand would close them.
        SetMessageBoxAnswer([this](const CString& text, UINT, int) {
            m_boxes += std::string(text.GetString()) + "; ";
            return IDYES;
        });
        CDialog::SetModalHook([this](CDialog& dlg) {
            r9test::Pump();
            if (dynamic_cast<CUnlockDlg*>(&dlg)) {
                r9test::WindowType(dlg.Widget(), kLockCode);
                r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
            } else if (dynamic_cast<CAll_Link_Dlg*>(&dlg)) {
                ++m_linkAsks;
                r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
            } else if (dynamic_cast<CReMap_Dlg*>(&dlg)) {
                r9test::WindowClick(dlg.GetDlgItem(CReMap_Dlg::IDC_DEFAULT)->Widget());
            }
        });
        // A popup picks the wanted item when it offers it enabled, else it is dismissed.
        CMenu::SetTrackHook([this](CMenu& menu, int, int) -> UINT {
            for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                const UINT id = menu.GetMenuItemID(i);
                const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
                if (id == m_wantMenu && !(state & (MF_GRAYED | MF_DISABLED)))
                    return id;
            }
            return 0;
        });
        // The strips' position popup, as the application registers it at its start.
        RegisterSpeakerMenus();
        m_page->ApplyLanguage();
        ShowPageInFront(PAGE_OUTPUT);
        ASSERT_EQ(ProgramImage().outputs[0].bands[kBand].gainCode.Get(), kLeftGain) << "the device was read";
    }
    void TearDown() override {
        CMenu::SetTrackHook({});
        CDialog::SetModalHook(nullptr);
        SetMessageBoxAnswer(nullptr);
        OnlineOutputPageTest::TearDown();
    }

    QWidget* Top() { return m_view->Widget()->window(); }
    // A click at the centre of w's place in the window, whatever lies on top there now.
    void ClickAtPlaceOf(CWnd& w) {
        QWidget* widget = w.Widget();
        r9test::ClickWindowAt(Top(), widget->mapTo(Top(), widget->rect().center()));
        r9test::Pump();
    }
    COutRoute_Dlg& Strip(int i) { return *m_page->GetStrip(i); }
    // A right press on the strip's own ground, the popup answered with `command`.
    void RightClickStrip(int i, UINT command) {
        QWidget* widget = Strip(i).Widget();
        QPoint at(2, 2);
        while (widget->childAt(at) && at.y() < widget->height() - 2)
            at.ry() += 3;
        m_wantMenu = command;
        r9test::WindowMouse(widget, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        r9test::WindowMouse(widget, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        m_wantMenu = 0;
        r9test::Pump();
    }
    void CtrlKey(int i, bool copy) {
        CNumEdit& level = Strip(i).m_editLevel;
        r9test::WindowClick(level.Widget());
        r9test::WindowKey(level.Widget(), copy ? Qt::Key_C : Qt::Key_V, Qt::ControlModifier,
                          QString(QChar(copy ? 0x03 : 0x16)));
        r9test::Pump();
    }

    void Take(Road road) {
        switch (road) {
        case Road::PeqGeqButton:
            ClickAtPlaceOf(m_page->PeqGeqButton());
            return;
        case Road::PasteByMenu:
            RightClickStrip(0, COutRoute_Dlg::IDM_COPY);
            ASSERT_EQ(g_outCopy.source, 0) << "the strip menu's Copy took output 1";
            RightClickStrip(1, COutRoute_Dlg::IDM_PASTE);
            return;
        case Road::PasteByKeys:
            CtrlKey(0, true);
            ASSERT_EQ(g_outCopy.source, 0) << "Ctrl+C took output 1";
            CtrlKey(1, false);
            return;
        case Road::LRLink:
            ClickAtPlaceOf(m_page->MapButton(outpage::kMapLock + 1));
            return;
        case Road::LRLinkCommand:
            m_page->SendMessage(WM_COMMAND, MAKEWPARAM(outpage::kMapLink, BN_CLICKED),
                                reinterpret_cast<LPARAM>(m_page->MapButton(outpage::kMapLink).m_hWnd));
            r9test::Pump();
            return;
        case Road::MapReset:
            ClickAtPlaceOf(m_page->MapButton(outpage::kMapLock + 2));
            return;
        case Road::PositionPick:
            // Output 2 (front right full range) asks for the free centre tweeter.
            m_wantMenu = COutRoute_Dlg::CommandFromCode(kCentreTweeter);
            ClickAtPlaceOf(Strip(1).m_btnPosition);
            m_wantMenu = 0;
            return;
        }
    }

    // The lock button and its prompt (the code typed): locks or unlocks, then waits until the
    // device's last output holds the program's tuning with the new lock.
    void ToggleLockByButton(bool lock) {
        const Tuning last = TuningOf(ProgramImage().outputs[NUM_OUTPUTS - 1], false);
        r9test::WindowClick(m_view->m_btnLock.Widget());
        r9test::Pump();
        ASSERT_EQ(g_bDataLocked.load(), lock ? 1 : 0) << "the lock prompt " << (lock ? "locked" : "unlocked");
        ASSERT_TRUE(Pump([&] {
            const PresetImage dev = m_dev.GetState().live;
            const bool locked = dev.outputs[0].GetLockMark().marker == LOCK_MARKER_LOCKED;
            return locked == lock && TuningOf(dev.outputs[NUM_OUTPUTS - 1], lock) == last;
        })) << "the "
            << (lock ? "locked" : "unlocked") << " preset never reached the device";
        ASSERT_TRUE(WaitLinkIdle());
    }

    UINT m_wantMenu = 0;
    int m_linkAsks = 0;
    std::string m_boxes;
};

class LockedTuningLinkTest : public LockedTuningTest, public ::testing::WithParamInterface<RoadCase> {};

// The front pair in different modes: output 1 in GEQ mode, output 2 in PEQ.
class LockedLinkUnlockTest : public LockedTuningTest {
protected:
    void BeforeConnect() override {
        LockedTuningTest::BeforeConnect();
        m_dev.ModifyState([](DeviceState& s) {
            s.live.outputs[0].geqMode = 1;
            s.live.outputs[1].geqMode = 0;
        });
    }
};

} // namespace

TEST_P(LockedTuningLinkTest, TheRoadLeavesTheLockedTuningOnTheDeviceAsItWas) {
    const RoadCase& c = GetParam();
    // The installer's tuning of every output, as the program holds it before the lock.
    Tuning before[NUM_OUTPUTS];
    const PresetImage unlocked = ProgramImage();
    for (int o = 0; o < NUM_OUTPUTS; ++o)
        before[o] = TuningOf(unlocked.outputs[o], false);
    const SystemRecord map = m_dev.GetState().speakerMap;

    // Lock with the lock button: the device holds the tuning scrambled.
    r9test::WindowClick(m_view->m_btnLock.Widget());
    r9test::Pump();
    ASSERT_EQ(g_bDataLocked.load(), 1) << "the lock prompt locked the data";
    ASSERT_TRUE(Pump([&] {
        const PresetImage dev = m_dev.GetState().live;
        return dev.outputs[0].GetLockMark().marker == LOCK_MARKER_LOCKED &&
               TuningOf(dev.outputs[NUM_OUTPUTS - 1], true) == before[NUM_OUTPUTS - 1];
    })) << "the locked preset never reached the device";
    ASSERT_TRUE(WaitLinkIdle());
    for (int o = 0; o < NUM_OUTPUTS; ++o)
        ASSERT_EQ(TuningOf(m_dev.GetState().live.outputs[o], true), before[o]) << "output " << o + 1;
    m_boxes.clear();

    Take(c.road);
    if (HasFatalFailure())
        return;

    // A customer's change behind the road: once output 8's switch is on the device, whatever the
    // road queued went out before it.
    const BYTE on = m_dev.GetState().live.outputs[NUM_OUTPUTS - 1].on;
    r9test::WindowClick(Strip(NUM_OUTPUTS - 1).m_btnOn.Widget());
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[NUM_OUTPUTS - 1].on != on; }))
        << "output 8's switch never reached the device";
    ASSERT_TRUE(WaitLinkIdle());

    const PresetImage dev = m_dev.GetState().live;
    std::string moved;
    for (int o = 0; o < NUM_OUTPUTS; ++o)
        if (const Tuning now = TuningOf(dev.outputs[o], true); !(now == before[o]))
            moved += " " + Moved(o, before[o], now);
    if (!(m_dev.GetState().speakerMap == map))
        moved += " the speaker map";
    EXPECT_TRUE(moved.empty()) << c.name
                               << " under the lock changed the locked tuning on the device:" << moved
                               << " (boxes: " << m_boxes << ")";
    if (c.road == Road::PasteByMenu || c.road == Road::PasteByKeys) {
        EXPECT_TRUE(m_boxes.find("Whether copy") == std::string::npos)
            << "a paste that cannot happen was offered and asked: " << m_boxes;
    }
    EXPECT_EQ(g_bDataLocked.load(), 1) << "the data stay locked";
    EXPECT_EQ(dev.outputs[0].GetLockMark().marker, LOCK_MARKER_LOCKED);
    if (c.road == Road::LRLink || c.road == Road::LRLinkCommand) {
        // The link is refused whole: nothing asked, nothing copied, no pair shown linked.
        OutputRecord right = dev.outputs[1];
        BYTE* b = reinterpret_cast<BYTE*>(&right);
        for (size_t i = 0; i < offsetof(OutputRecord, name); ++i)
            b[i] ^= LOCK_MASK;
        EXPECT_EQ(m_linkAsks, 0) << "the L&R link under the lock asked for its direction";
        EXPECT_EQ(right.levelCode.Get(), kRightLevel)
            << "the refused L&R link copied output 1's level onto output 2";
        EXPECT_EQ(g_bLRLinked.load(), 0) << "the L&R link under the lock shows the pair linked";
        EXPECT_FALSE(m_page->MapButton(outpage::kMapLink).IsWindowEnabled()) << "the L&R link is not greyed";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, LockedTuningLinkTest, ::testing::ValuesIn(kRoads),
                         [](const auto& p) { return std::string(p.param.name); });

// A pair the window shows linked holds the same tuning on the device: the L&R link tried under the
// lock (a click on its place, and its command), the data unlocked, then an edit on each side.
TEST_F(LockedLinkUnlockTest, NoPairShowsLinkedWithDifferentTuningAfterTheLinkWasTriedUnderTheLock) {
    constexpr int kFreqBand = 6;
    ASSERT_EQ(ProgramImage().outputs[0].geqMode, 1) << "output 1 was read in GEQ mode";
    ToggleLockByButton(true);
    if (HasFatalFailure())
        return;
    CBitButton& link = m_page->MapButton(outpage::kMapLink);
    EXPECT_FALSE(link.IsWindowEnabled()) << "the L&R link is not greyed under the lock";
    ClickAtPlaceOf(link);
    EXPECT_EQ(m_linkAsks, 0) << "the L&R link under the lock asked for its direction";

    ToggleLockByButton(false);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(link.IsWindowEnabled()) << "the L&R link stays greyed after Unlock";

    // An edit on each side: a gain on output 1 (GEQ), a frequency typed on output 2 (PEQ).
    Click(Strip(0).m_btnSelect);
    ASSERT_EQ(g_nCurOut.load(), 0) << "output 1 is shown";
    r9test::TypeInto(m_page->Rows().Gain(kBand), "3");
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[0].bands[kBand].gainCode.Get() == 630; }))
        << "output 1's gain never reached the device";
    Click(Strip(1).m_btnSelect);
    ASSERT_EQ(g_nCurOut.load(), 1) << "output 2 is shown";
    r9test::TypeInto(m_page->Rows().Freq(kFreqBand), "90");
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[1].bands[kFreqBand].freq.Get() == 90; }))
        << "output 2's frequency never reached the device";
    ASSERT_TRUE(WaitLinkIdle());

    const PresetImage dev = m_dev.GetState().live;
    const std::string linked = r9test::LinkedButDifferent(dev, false);
    EXPECT_TRUE(linked.empty()) << "shown linked with different tuning on the device:" << linked;
    EXPECT_EQ(g_bLRLinked.load(), 0) << "a pair shows linked after the L&R link was tried under the lock";
    EXPECT_NE(dev.outputs[0].bands[kFreqBand].freq.Get(), 90)
        << "the frequency typed on output 2 moved output 1's band " << kFreqBand + 1 << " to 90 Hz";
    EXPECT_EQ(dev.outputs[1].bands[kBand].gainCode.Get(), kRightGain) << "output 1's gain reached output 2";
    EXPECT_EQ(dev.outputs[0].geqMode, 1) << "output 1 left GEQ mode";
    EXPECT_EQ(dev.outputs[1].geqMode, 0) << "output 2 left PEQ mode";
}
