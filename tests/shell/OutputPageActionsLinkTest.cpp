// A user's hands on the output page inside the real main view, online against the emulator: a
// band dragged on the graph, a crossover stepped with its spin, a delay typed into a strip, an
// output muted, the speaker map locked and unlocked, and all bands bypassed after the question.
// Each reaches the device as exactly the bytes of what it changed.
#include "OutputPageLinkFixture.h"

#include "model/Conversions.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "shell/ViewMenus.h"
#include "support/RenderToPng.h"
#include "support/UiEvents.h"
#include <QApplication>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Every case starts with the output page shown in the active main window and the link idle;
// TearDown clears the message-box answer and the modal hook first, because the tests' lambdas
// capture their locals by reference and must not be called after the case ends.
class OutputPageActions : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        ShowPageInFront(PAGE_OUTPUT);
    }
    void TearDown() override {
        SetMessageBoxAnswer(nullptr);
        CDialog::SetModalHook(nullptr);
        OnlineOutputPageTest::TearDown();
    }
    static QPoint Centre(CWnd& w) { return w.Widget()->rect().center(); }
    static QPoint At(CPoint p) { return QPoint(p.x, p.y); }
    void TypeInto(CNumEdit& edit, const char* text) { r9test::TypeInto(edit, text); }
    // Clicks two pixels below the spin's top edge, in its upper part, then pumps events so the
    // step is handled before the caller reads the value.
    void ClickSpinUp(CNumSpin& spin) {
        const QRect r = spin.Widget()->rect();
        r9test::Click(spin.Widget(), QPoint(r.center().x(), r.top() + 2));
        r9test::Pump();
    }
    // Drags band `band` of output 1 by its handle, straight up or down (dy per step), and returns
    // the band's frequency after each step.
    std::vector<int> DragStraight(int band, int dy) {
        // Five frequencies come back: one after each of the four moves, with the button held, and
        // one after the release. With dy = 8 the pointer goes to start.y + 8, 16, 24 and 32, and
        // is released at + 32.
        CZNStatic& graph = m_page->Graph();
        CFilter* f = m_doc->GetOut(0)->GetBand(band);
        // The graph is repainted synchronously before the handle's rectangle is read, so the press
        // lands on the handle as it is drawn now.
        graph.Widget()->repaint();
        const CPoint start = f->m_rcHandle.CenterPoint();
        r9test::Move(graph.Widget(), At(start));
        r9test::Press(graph.Widget(), At(start));
        std::vector<int> seen;
        for (int step = 1; step <= 4; ++step) {
            r9test::Move(graph.Widget(), At(CPoint(start.x, start.y + dy * step)), Qt::LeftButton);
            seen.push_back(f->GetFreq());
        }
        r9test::Release(graph.Widget(), At(CPoint(start.x, start.y + dy * 4)));
        r9test::Pump();
        seen.push_back(f->GetFreq());
        return seen;
    }
};

// Band 13 of output 1 is dragged right and up in four steps of (15, -6), ending 60 pixels right
// and 24 up. Both its frequency and its gain must rise, the row must show them, and the device may
// change only that band's record.
TEST_F(OutputPageActions, ABandDraggedOnTheGraphReachesTheDeviceAsThatBand) {
    constexpr int kBand = 12;
    CZNStatic& graph = m_page->Graph();
    CFilter* band = m_doc->GetOut(0)->GetBand(kBand);
    graph.Widget()->repaint();
    const CPoint start = band->m_rcHandle.CenterPoint();
    const int freq = band->GetFreq();
    const int gain = band->GetGainPos();
    // The device's image before the drag; ExpectDeviceChangedOnly compares every byte outside the
    // band (except the preset name) against it.
    const PresetImage before = m_dev.GetState().live;

    r9test::Move(graph.Widget(), At(start));
    r9test::Press(graph.Widget(), At(start));
    for (int step = 1; step <= 4; ++step)
        r9test::Move(graph.Widget(), At(CPoint(start.x + 15 * step, start.y - 6 * step)), Qt::LeftButton);
    r9test::Release(graph.Widget(), At(CPoint(start.x + 60, start.y - 24)));
    r9test::Pump();
    EXPECT_GT(band->GetFreq(), freq);
    EXPECT_GT(band->GetGainPos(), gain);
    // The graph's tick hands the release to the page, which shows the band in its row.
    ASSERT_TRUE(Pump([&] { return m_page->Rows().FreqSpin(kBand).GetPos() == band->GetFreq(); }, 3000));
    EXPECT_EQ(m_page->Rows().Fader(kBand).GetPos(), band->GetGainPos());
    ExpectDeviceChangedOnly(before, {R9_OUTPUT_SPAN(0, bands[kBand])});
    r9test::RenderToPng(m_view->Widget(), "output_page_online_dragged");
}

// One step up on output 1's high-pass spin must raise the document's frequency, leave the spin
// showing it, and reach the device only inside output 1's xover field.
TEST_F(OutputPageActions, ACrossoverSteppedWithItsSpinReachesTheDeviceAsThatCrossover) {
    CNumSpin& spin = m_page->Xover().Spin(CXoverBlock::HPF);
    const int freq = m_doc->GetOut(0)->GetHPF()->GetFreq();
    const PresetImage before = m_dev.GetState().live;
    ClickSpinUp(spin);
    EXPECT_GT(m_doc->GetOut(0)->GetHPF()->GetFreq(), freq);
    EXPECT_EQ(spin.GetPos(), m_doc->GetOut(0)->GetHPF()->GetFreq());
    ExpectDeviceChangedOnly(before, {R9_OUTPUT_SPAN(0, xover)});
}

// Output 3's strip takes a typed delay and then a mute; each must land on the device as that
// single field.
TEST_F(OutputPageActions, ATypedDelayAndAMuteReachTheDeviceAsThatOutputsSettings) {
    constexpr int kOut = 2;
    COutRoute_Dlg* strip = m_page->GetStrip(kOut);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->IsWindowEnabled());
    PresetImage before = m_dev.GetState().live;
    // TypeInto confirms the text, so the document holds delay code 48 right away and the device
    // must then hold the same code.
    TypeInto(strip->m_editDelay, "1.01");
    EXPECT_EQ(m_doc->GetOut(kOut)->GetDelay(), 48);
    ExpectDeviceChangedOnly(before, {R9_OUTPUT_SPAN(kOut, delay)});
    EXPECT_EQ(m_dev.GetState().live.outputs[kOut].delay, 48);

    // The snapshot is taken again after the delay went out, so the mute check compares only the on
    // byte against the delayed state.
    before = m_dev.GetState().live;
    // The output must start on for the click to turn it off (on 1 to 0).
    ASSERT_EQ(before.outputs[kOut].on, 1);
    Click(strip->m_btnOn);
    EXPECT_EQ(m_doc->GetOut(kOut)->GetEnabled(), 0);
    ExpectDeviceChangedOnly(before, {R9_OUTPUT_SPAN(kOut, on)});
    EXPECT_EQ(m_dev.GetState().live.outputs[kOut].on, 0);
}

// Locking and unlocking the map both ask a question, which is answered Yes and counted. Neither
// sends anything: afterwards the device's image, apart from the name, and its speaker map equal
// the snapshot.
TEST_F(OutputPageActions, LockingTheMapSendsNothingAndHoldsTheUnmappedStrips) {
    // One mapped output: the lock moves the page to it and disables every other strip.
    m_page->SendMessage(WM_OUTPUT_SET_POSITION, 3, 19);
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().speakerMap[3] == 19; }));
    EXPECT_TRUE(WaitLinkIdle());
    const DeviceState before = m_dev.GetState();
    int asked = 0;
    SetMessageBoxAnswer([&](const CString&, UINT, int) {
        ++asked;
        return IDYES;
    });
    Click(m_page->MapButton(outpage::kMapLock));
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(g_bOutMapLocked.load(), 1);
    // A strip stays enabled under the lock only if the device's map gives its output a nonzero
    // position.
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        EXPECT_EQ(m_page->GetStrip(i)->IsWindowEnabled() != 0, before.speakerMap[i] != 0) << i;
    r9test::RenderToPng(m_view->Widget(), "output_page_online_map_locked");

    Click(m_page->MapButton(outpage::kMapLock));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(g_bOutMapLocked.load(), 0);
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        EXPECT_TRUE(m_page->GetStrip(i)->IsWindowEnabled()) << i;
    ExpectDeviceMatchesOnly(before.live, {});
    EXPECT_TRUE(m_dev.GetState().speakerMap == before.speakerMap);
}

// Gain 6 on band 5 first, so the bypass has something to flatten. The same hook answers from
// `answer`, so the first press gets No and the later ones Yes.
TEST_F(OutputPageActions, AllBypassAsksThenSendsTheBandsAndRestoresThemOnTheSecondPress) {
    // A lifted band: flat bands are bypassed already and would not show the change.
    constexpr int kBand = 4;
    CNumEdit& gain = m_page->Rows().Gain(kBand);
    PresetImage before = m_dev.GetState().live;
    TypeInto(gain, "6");
    ExpectDeviceChangedOnly(before, {R9_OUTPUT_SPAN(0, bands[kBand])});
    // The lifted state is the baseline for all three presses: No must leave it untouched, Yes
    // flattens every band, and the third press brings the bands back to it.
    const PresetImage lifted = m_dev.GetState().live;

    std::vector<std::string> questions;
    int answer = IDNO;
    SetMessageBoxAnswer([&](const CString& text, UINT, int) {
        questions.push_back(text.GetString());
        return answer;
    });
    Click(m_page->AllBypassButton());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_FALSE(m_doc->GetOut(0)->GetBand(kBand)->IsBypassed()) << "No changes nothing";
    ExpectDeviceMatchesOnly(lifted, {});

    answer = IDYES;
    Click(m_page->AllBypassButton());
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(m_doc->GetOut(0)->IsAllBandsBypassed());
    ExpectDeviceChangedOnly(lifted, {R9_OUTPUT_SPAN(0, bands)});
    // The bypassed band is sent with gain code 600, the same code the reset test expects for every
    // flattened band.
    EXPECT_EQ(m_dev.GetState().live.outputs[0].bands[kBand].gainCode, 600) << "sent flat";

    Click(m_page->AllBypassButton());
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_FALSE(m_doc->GetOut(0)->GetBand(kBand)->IsBypassed());
    // The restore may take several writes, so the loop waits until band 5 equals its lifted record
    // before checking that only the bands span matches the program.
    ASSERT_TRUE(Pump(
        [&] { return m_dev.GetState().live.outputs[0].bands[kBand] == lifted.outputs[0].bands[kBand]; }));
    ExpectDeviceMatchesOnly(lifted, {R9_OUTPUT_SPAN(0, bands)});
    EXPECT_TRUE(m_dev.GetState().live.outputs[0] == lifted.outputs[0]) << "every band back as it was";
}

// Indexes 17 and 5 are the bands the comment counts from one. For each drag, up (dy = -8) or down
// (+8), all five sampled frequencies must equal the start. The gain rises only when the drag goes
// up, and the device changes only that single band record.
TEST_F(OutputPageActions, AStraightVerticalDragOfABandKeepsItsFrequency) {
    // Bands 18 and 6 at 1000 Hz and 63 Hz: both lie between two pixel columns of the axis.
    for (int band : {17, 5})
        for (int dy : {-8, 8}) {
            CFilter* f = m_doc->GetOut(0)->GetBand(band);
            const int freq = f->GetFreq();
            const int gain = f->GetGainPos();
            // A fresh snapshot for each drag, so the previous drag's bytes count as unchanged.
            const PresetImage before = m_dev.GetState().live;
            for (int seen : DragStraight(band, dy))
                EXPECT_EQ(seen, freq) << band << " " << dy;
            EXPECT_EQ(f->GetGainPos() > gain, dy < 0) << band << " " << dy;
            ASSERT_TRUE(Pump([&] { return m_page->Rows().Fader(band).GetPos() == f->GetGainPos(); }, 3000));
            EXPECT_EQ(m_page->Rows().FreqSpin(band).GetPos(), freq);
            const ImageSpan span = R9_OUTPUT_SPAN(0, bands);
            const size_t one = sizeof(EQBandRecord);
            // The span of the one record inside output 1's bands. For band 17 it starts at span.at
            // + 17 * sizeof(EQBandRecord) and is one record long.
            ExpectDeviceChangedOnly(before, {{span.at + one * static_cast<size_t>(band), one}});
            EXPECT_EQ(static_cast<int>(m_dev.GetState().live.outputs[0].bands[band].freq), freq);
        }
}

// Outputs 1 and 2 are set to codes 1 and 7. Linking opens a dialog, which the hook counts and
// closes with OK; unlinking opens none.
TEST_F(OutputPageActions, UnlinkingOrUnlockingTheLinkedMapTakesEveryLinkMarkOff) {
    // A mirrored pair: output 1 the front left tweeter, output 2 the front right one.
    m_page->SendMessage(WM_OUTPUT_SET_POSITION, 0, 1);
    m_page->SendMessage(WM_OUTPUT_SET_POSITION, 1, 7);
    ASSERT_TRUE(
        Pump([&] { return m_dev.GetState().speakerMap[0] == 1 && m_dev.GetState().speakerMap[1] == 7; }));
    ASSERT_EQ(g_nCurOut.load(), 0);
    int directions = 0;
    CDialog::SetModalHook([&](CDialog& d) {
        ++directions;
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    SetMessageBoxAnswer([](const CString&, UINT, int) { return IDYES; });
    CBitButton& link = m_page->MapButton(outpage::kMapLink);
    // When linked, output 2 must share output 1's link group, all three link pictures must show,
    // and strip 2 and the icon of code 7 must be marked. When unlinked, output 2's group goes back
    // to its own index 1. Strip 1 is marked either way because it is current.
    const auto expectLinked = [&](bool linked, const char* when) {
        EXPECT_EQ(g_bLRLinked.load(), linked ? 1 : 0) << when;
        EXPECT_EQ(link.GetCheck(), linked ? 1 : 0) << when;
        EXPECT_EQ(g_nOutLinkGroup[1].load(), linked ? g_nOutLinkGroup[0].load() : 1) << when;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(m_page->LinkPicture(k).IsWindowVisible() != 0, linked) << when << " picture " << k;
        EXPECT_EQ(m_page->GetStrip(1)->IsMarked() != 0, linked) << when;
        EXPECT_EQ(m_page->PositionIcon(COutputMap::IconOf(7)).GetCheck() != 0, linked) << when;
        EXPECT_TRUE(m_page->GetStrip(0)->IsMarked()) << when << ": the current output stays marked";
        EXPECT_EQ(m_page->Graph().IsOutputLinked() != 0, linked) << when;
    };

    Click(link);
    ASSERT_EQ(directions, 1);
    expectLinked(true, "linked");
    r9test::RenderToPng(m_view->Widget(), "output_page_online_lr_linked");

    Click(link);
    EXPECT_EQ(directions, 1) << "unlinking asks nothing";
    expectLinked(false, "unlinked");
    r9test::RenderToPng(m_view->Widget(), "output_page_online_lr_unlinked");

    Click(link);
    ASSERT_EQ(directions, 2);
    expectLinked(true, "linked again");
    // Linking also sets the map lock, so pressing the lock button clears both the lock and the
    // link.
    ASSERT_EQ(g_bOutMapLocked.load(), 1) << "the link locks the map";
    Click(m_page->MapButton(outpage::kMapLock));
    ASSERT_EQ(g_bOutMapLocked.load(), 0);
    expectLinked(false, "unlocked");
    r9test::RenderToPng(m_view->Widget(), "output_page_online_lr_unlocked");

    // The toggle is up, so its next press links anew instead of unlinking.
    Click(link);
    EXPECT_EQ(directions, 3);
    expectLinked(true, "linked after the unlock");
}

// Two ways of clearing a link are tried in turn. The six positions are set again on each pass
// because the factory road resets the map.
TEST_F(OutputPageActions, NoLinkMarkStaysWhereTheLinkWasClearedByAnUnlockOrTheFactorySettings) {
    // Each road starts from a left/right link made while a linked output was shown (output 3, the
    // rear left full-range, paired with output 4); then the centre tweeter on output 5, which has
    // no partner, is shown.
    const struct {
        const char* name;
        std::function<void()> clear;
    } roads[] = {
        {"map unlocked", [&] { Click(m_page->MapButton(outpage::kMapLock)); }},
        {"factory settings",
         [&] {
             // The settings button's popup is answered with the factory reset item. Up to 15 s is
             // allowed for output 5's position to leave code 19; then the view must be back online
             // and idle.
             m_popupChoice = [](CMenu&) { return ID_FACTORY_RESET_MENU; };
             Click(m_view->m_btnSettings);
             // The device took the reset and the view read it again.
             ASSERT_TRUE(Pump([&] { return m_dev.GetState().speakerMap[4] != 19; }, 15000));
             m_popupChoice = nullptr;
             ASSERT_TRUE(WaitOnline());
             ASSERT_TRUE(WaitLinkIdle());
         }},
    };
    // Every dialog gets OK and every question Yes, so the link and the reset go through without
    // stopping.
    CDialog::SetModalHook([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
    SetMessageBoxAnswer([](const CString&, UINT, int) { return IDYES; });
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const std::pair<int, int> positions[] = {{0, 1}, {1, 7}, {2, 15}, {3, 18}, {4, 19}, {5, 0}};
        for (const auto& [output, code] : positions)
            m_page->SendMessage(WM_OUTPUT_SET_POSITION, static_cast<WPARAM>(output), code);
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().speakerMap[4] == 19; }));
        Click(m_page->GetStrip(2)->m_btnSelect);
        ASSERT_EQ(g_nCurOut.load(), 2);
        Click(m_page->MapButton(outpage::kMapLink));
        ASSERT_EQ(g_bLRLinked.load(), 1);
        ASSERT_TRUE(m_page->LinkPicture(0).IsWindowVisible()) << "the link is shown";
        Click(m_page->GetStrip(4)->m_btnSelect);
        ASSERT_EQ(g_nCurOut.load(), 4);

        road.clear();
        EXPECT_EQ(g_bLRLinked.load(), 0);
        EXPECT_EQ(m_page->MapButton(outpage::kMapLink).GetCheck(), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(m_page->LinkPicture(k).IsWindowVisible()) << "link picture " << k;
        // After clearing, every output is back in its own group, and only the current strip is
        // marked. A visible, checked position icon must belong to the current output.
        const int cur = g_nCurOut.load();
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            EXPECT_EQ(g_nOutLinkGroup[i].load(), i);
            EXPECT_EQ(m_page->GetStrip(i)->IsMarked() != 0, i == cur) << "strip " << i;
        }
        for (int k = 0; k < outpage::kPositionIconCount; ++k) {
            CBtnPng& icon = m_page->PositionIcon(outpage::kPositionIcon + k);
            EXPECT_TRUE(!icon.IsWindowVisible() || !icon.GetCheck() || icon.GetChannel() == cur)
                << "icon " << k << " down";
        }
        r9test::RenderToPng(m_view->Widget(), QString("output_page_link_cleared_") + road.name);
    }
}

// Outputs 1 to 6 get codes 1, 7, 15, 18, 19 and 0, and the link is made with output 3 current.
// Each step then makes another output current, through its strip or its position icon.
TEST_F(OutputPageActions, TheLinkMarksFollowTheCurrentOutputOnEveryRoadThatChangesIt) {
    // Outputs 1/2 and 3/4 linked as left/right pairs while output 3 was shown; output 5 (the
    // centre tweeter) has no partner.
    const int codes[] = {1, 7, 15, 18, 19, 0};
    for (int i = 0; i < 6; ++i)
        m_page->SendMessage(WM_OUTPUT_SET_POSITION, static_cast<WPARAM>(i), codes[i]);
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().speakerMap[4] == 19; }));
    CDialog::SetModalHook([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
    Click(m_page->GetStrip(2)->m_btnSelect);
    Click(m_page->MapButton(outpage::kMapLink));
    ASSERT_EQ(g_bLRLinked.load(), 1);
    ASSERT_EQ(g_nOutLinkGroup[3].load(), g_nOutLinkGroup[2].load());

    const struct {
        const char* road;
        int output; // the output the road makes current
    } steps[] = {
        {"strip", 4}, {"car picture", 0}, {"strip", 4}, {"car picture", 3}, {"strip", 1}, {"car picture", 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.road) + " to output " + std::to_string(step.output + 1));
        if (std::string(step.road) == "strip")
            Click(m_page->GetStrip(step.output)->m_btnSelect);
        else
            Click(m_page->PositionIcon(COutputMap::IconOf(codes[step.output])));
        ASSERT_EQ(g_nCurOut.load(), step.output);
        // An output is marked if it is the current one or shares its link group. The link pictures
        // show only when some other output shares the group: none for output 5, which has no
        // partner.
        const int group = g_nOutLinkGroup[step.output].load();
        bool partner = false;
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            const bool linked = i == step.output || g_nOutLinkGroup[i].load() == group;
            partner = partner || (linked && i != step.output);
            EXPECT_EQ(m_page->GetStrip(i)->IsMarked() != 0, linked) << "strip " << i + 1;
            // Only the first six outputs have positions, and code 0 has no icon, so those outputs'
            // icons are not checked.
            if (i < 6 && codes[i] != 0) {
                EXPECT_EQ(m_page->PositionIcon(COutputMap::IconOf(codes[i])).GetCheck() != 0, linked)
                    << "the icon of output " << i + 1;
            }
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(m_page->LinkPicture(k).IsWindowVisible() != 0, partner) << "link picture " << k;
    }
}

} // namespace

// Lifted bands are typed on outputs 1 and 7, a left/right link is set straight through the globals
// and the button, and advOption5 is flipped under the lock so the program's system data differs
// from the device's.
TEST_F(OutputPageActions, TheBandCountToggleResetsEveryOutputsEqOnTheDeviceAndUndoesTheLink) {
    // Lifted bands on output 1 and output 7, the one shown afterwards.
    constexpr int kBand = 4;
    TypeInto(m_page->Rows().Gain(kBand), "6");
    m_page->OnOutputSelect(6);
    TypeInto(m_page->Rows().Gain(kBand), "-3");
    // Both typed gains must reach the device (codes 660 and 570) before the snapshot, so the
    // toggle's writes are the only change measured.
    ASSERT_TRUE(Pump([&] {
        const PresetImage live = m_dev.GetState().live;
        return live.outputs[0].bands[kBand].gainCode == 660 && live.outputs[6].bands[kBand].gainCode == 570;
    }));
    // Outputs 1 and 2 joined as a left/right pair, and a system value the device does not hold yet.
    g_bLRLinked = 1;
    m_page->MapButton(outpage::kMapLink).SetCheck(1);
    g_nOutLinkGroup[1] = 0;
    {
        std::lock_guard lock(g_linkLock);
        g_systemData.advOption5 = static_cast<BYTE>(m_dev.GetState().systemData.advOption5 ^ 1);
    }
    const PresetImage before = m_dev.GetState().live;

    // The hidden band-count toggle beside the graph reports its click to its strip.
    m_page->Toggles().SendMessage(WM_COMMAND, MAKEWPARAM(CChangnal_Line::kEqCountToggle, BN_CLICKED), 0);

    EXPECT_EQ(g_bLRLinked.load(), 0);
    EXPECT_EQ(m_page->MapButton(outpage::kMapLink).GetCheck(), 0);
    EXPECT_EQ(g_nOutLinkGroup[1].load(), 1) << "the pair is split";
    // Outputs 1 to 6 go back to 31 bands on g_isoFreq31 and the others to 10 on g_octFreq10, each
    // flat and bypassed.
    for (int o = 0; o < NUM_OUTPUTS; ++o) {
        const int bands = o < 6 ? 31 : 10;
        for (int b = 0; b < bands; ++b) {
            const CFilter* f = m_doc->GetOut(o)->GetBand(b);
            ASSERT_EQ(f->GetGainPos(), GainToPos(0.0)) << o << "/" << b;
            ASSERT_TRUE(f->IsBypassed()) << o << "/" << b;
            ASSERT_EQ(f->GetFreq(), o < 6 ? g_isoFreq31[b] : g_octFreq10[b]) << o << "/" << b;
        }
    }
    // Every output's bands field may change and nothing else in the image; the system data is
    // compared separately below.
    ExpectDeviceChangedOnly(before,
                            {R9_OUTPUT_SPAN(0, bands), R9_OUTPUT_SPAN(1, bands), R9_OUTPUT_SPAN(2, bands),
                             R9_OUTPUT_SPAN(3, bands), R9_OUTPUT_SPAN(4, bands), R9_OUTPUT_SPAN(5, bands),
                             R9_OUTPUT_SPAN(6, bands), R9_OUTPUT_SPAN(7, bands)});
    EXPECT_EQ(m_dev.GetState().live.outputs[0].bands[kBand].gainCode, 600);
    EXPECT_EQ(m_dev.GetState().live.outputs[6].bands[kBand].gainCode, 600);
    {
        std::lock_guard lock(g_linkLock);
        EXPECT_TRUE(m_dev.GetState().systemData == g_systemData) << "the system data went out";
    }

    // Output 7's ten rows spread over the width of thirty-one and show the flat bands; the others
    // are hidden.
    CBandRows& rows = m_page->Rows();
    CRect first;
    CRect tenth;
    rows.Freq(0).GetWindowRect(&first);
    rows.Freq(9).GetWindowRect(&tenth);
    // Ten-band rows keep the normal pitch plus kTenBandShift. Row 10 therefore sits nine of those
    // wider steps to the right of row 1.
    EXPECT_EQ(tenth.left - first.left, 9 * (outpage::kBandPitch + outpage::kTenBandShift));
    for (int b = 0; b < 10; ++b) {
        EXPECT_TRUE(rows.Fader(b).IsWindowVisible()) << b;
        EXPECT_EQ(rows.GainSpin(b).GetPos(), GainToPos(0.0)) << b;
    }
    for (int b = 10; b < CBandRows::kCount; ++b)
        EXPECT_FALSE(rows.Fader(b).IsWindowVisible()) << b;
    r9test::RenderToPng(m_view->Widget(), "output_page_online_all_eq_reset");
}
