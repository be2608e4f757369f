// The output page on a real document: rows per output, band edits through the page's messages
// with their link-group copies, the PEQ/GEQ switch, all-bypass, crossovers and the source level.
#include "OutputPageFixture.h"

#include "controls/ComBoxBtn.h"
#include "model/KTVEQ.h"
#include "platform/ui/ClientDC.h"
#include "res/OutputPageArt.h"
#include "wire/LinkFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace pagetest;
using namespace outpage;

namespace {

// Outputs 1 and 2 in one link group, output 3 alone; marks on.
void LinkFirstTwo() {
    // Index 1 is output 2. The tests that call this expect edits on output 1 (index 0) to reach
    // it, so group 0 is output 1's group.
    g_nOutLinkGroup[1] = 0;
    g_bOnline = 1;
}

} // namespace

// Selecting an output relays the band rows. Outputs 1 to 6 use all kBandCount rows in their normal
// places. Output 7 keeps only the first kTenBandCount rows and spreads them out. Selecting output
// 1 again must put every row back.
TEST_F(OutputPageTest, OutputsOneToSixShowThirtyOneRowsAndSevenShowsTenSpreadOut) {
    CBandRows& rows = page->Rows();
    for (int n = 0; n < kBandCount; ++n) {
        EXPECT_TRUE(Shown(rows.Freq(n))) << n;
        EXPECT_EQ(PlaceOf(rows.Gain(n)), BandPlace(n, RowPart::Gain)) << n;
        EXPECT_EQ(PlaceOf(rows.Fader(n)), BandPlace(n, RowPart::Fader)) << n;
    }
    // Render draws the page under a name, so the English output-1 look can be compared by eye.
    Render("output_page_out1_en");

    // Output indexes here are zero-based: 6 is output 7.
    page->OnOutputSelect(6);
    EXPECT_EQ(g_nCurOut.load(), 6);
    for (int n = 0; n < kTenBandCount; ++n) {
        CRect want = BandPlace(n, RowPart::Freq);
        // Each of the ten rows moves 75 px further right than the one before. Band 3, for example,
        // lies 225 px right of its 31-band frequency place.
        want.OffsetRect(75 * n, 0);
        EXPECT_EQ(PlaceOf(rows.Freq(n)), want) << n;
        EXPECT_TRUE(Shown(rows.Bypass(n))) << n;
    }
    for (int n = kTenBandCount; n < kBandCount; ++n) {
        EXPECT_FALSE(Shown(rows.Label(n))) << n;
        EXPECT_FALSE(Shown(rows.Fader(n))) << n;
    }
    // The graph follows the selected output too, not only the rows.
    EXPECT_EQ(page->Graph().GetOutIndex(), 6);
    Render("output_page_out7_en");

    // Going back to a 31-band output must undo the spread and show the hidden rows again.
    page->OnOutputSelect(0);
    for (int n = 0; n < kBandCount; ++n) {
        EXPECT_EQ(PlaceOf(rows.Freq(n)), BandPlace(n, RowPart::Freq)) << n;
        EXPECT_TRUE(Shown(rows.Label(n))) << n;
    }
}

// Each case edits band 5 of output 1 in its own way. The value must reach output 2, which shares
// the link group. Output 3 keeps its value and its changed flag stays clear.
TEST_F(OutputPageTest, BandEditsReachTheOutputAndItsLinkGroupOnly) {
    LinkFirstTwo();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<int(CFilter&)> read;
        int want;
        int selected; // Enter hands the focus on: the band it reached is selected
    };
    CBandRows& rows = page->Rows();
    // Gain positions run 10 steps a dB with 0 dB at 200, so "3.0" gives 230. Enter on a gain moves
    // on to band 6, while Enter on a frequency stays in band 5 (on its Q), so the two selected
    // bands differ.
    const Case cases[] = {
        {"gain typed + Enter", [&] { TypeAndEnter(kGainEdit + 5, "3.0"); },
         [](CFilter& f) { return f.GetGainPos(); }, 230, 6},
        {"frequency typed + Enter", [&] { TypeAndEnter(kFreqEdit + 5, "1234"); },
         [](CFilter& f) { return f.GetFreq(); }, 1234, 5},
        {"Q spin stepped", [&] { rows.QSpin(5).Step(+3); }, [](CFilter& f) { return f.GetBandwidthPos(); },
         Band(0, 5)->GetBandwidthPos() + 3, 5},
        {"fader moved",
         [&] {
             // Setting the fader's position alone tells the page nothing. The WM_SLIDER_MOVING
             // message with the fader's id is what the page acts on.
             rows.Fader(5).SetPos(150);
             page->SendMessage(WM_SLIDER_MOVING, kFader + 5, 0);
         },
         [](CFilter& f) { return f.GetGainPos(); }, 150, 5},
    };
    // The Q case's expected value was read when the array was built, before any case ran. So it is
    // the starting bandwidth plus three steps.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unlinked output's value is read before each edit, so it is checked against its own
        // earlier value and not against a fixed number.
        const int other = c.read(*Band(2, 5));
        c.act();
        EXPECT_EQ(c.read(*Band(0, 5)), c.want);
        EXPECT_EQ(c.read(*Band(1, 5)), c.want) << "the linked output takes the same value";
        EXPECT_EQ(c.read(*Band(2, 5)), other) << "an output of another group keeps its own";
        EXPECT_TRUE(Band(0, 5)->IsChanged());
        EXPECT_TRUE(Band(1, 5)->IsChanged());
        EXPECT_FALSE(Band(2, 5)->IsChanged());
        EXPECT_EQ(rows.HighlightedLabel(), c.selected);
        EXPECT_EQ(page->Graph().GetSelBand(), c.selected);
    }
    // The fader case ran last with 150. The gain spin of the same band must show that value too.
    EXPECT_EQ(rows.GainSpin(5).GetPos(), 150) << "the fader's value stands on the spin";
}

// Sending the frequency field's command with no new text leaves the value as it was. The band is
// only selected, and nothing is marked for sending.
TEST_F(OutputPageTest, AnUnchangedValueOnlySelectsTheBand) {
    g_bOnline = 1;
    const int hz = Band(0, 3)->GetFreq();
    // The changed flag is cleared first, so the check below sees only what the command did.
    Band(0, 3)->AckChange(0);
    Command(kFreqEdit + 3);
    EXPECT_EQ(Band(0, 3)->GetFreq(), hz);
    EXPECT_FALSE(Band(0, 3)->IsChanged()) << "nothing to send";
    EXPECT_EQ(page->Rows().HighlightedLabel(), 3);
    // The selected band's label turns red, and its frequency field takes the focus and the
    // highlight.
    EXPECT_EQ(page->Rows().Label(3).GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(page->Rows().ActiveEdit(), &page->Rows().Freq(3));
    EXPECT_TRUE(page->Rows().Freq(3).GetHighlight());
    EXPECT_EQ(page->Graph().GetSelBand(), 3);
}

// On output 1 with output 2 linked, bypass copies to the link group. A bypassed band shows 0 dB
// (fader 200) but keeps its stored gain. A band at 0 dB stays bypassed even when bypass is
// released.
TEST_F(OutputPageTest, ZeroGainBypassesAndReleasingBypassRestoresTheGain) {
    LinkFirstTwo();
    CBandRows& rows = page->Rows();
    TypeAndEnter(kGainEdit + 4, "0.0");
    Command(kGainEdit + 4); // the field was 0.0 already after a fresh start: make sure it is read
    TypeAndEnter(kGainEdit + 4, "3.0");
    // "3.0" sets gain position 230, and a non-zero gain leaves the bypass box clear.
    EXPECT_EQ(Band(0, 4)->GetGainPos(), 230);
    EXPECT_FALSE(rows.Bypass(4).GetCheck());

    Command(kBypass + 4);
    EXPECT_TRUE(Band(0, 4)->IsBypassed());
    EXPECT_TRUE(Band(1, 4)->IsBypassed()) << "bypass goes to the link group";
    EXPECT_TRUE(rows.Bypass(4).GetCheck());
    // While bypassed, the field reads "0.0" and the fader sits at 200, the 0 dB position.
    EXPECT_EQ(Text(rows.Gain(4)), "0.0");
    EXPECT_EQ(rows.Fader(4).GetPos(), 200);

    Command(kBypass + 4);
    EXPECT_FALSE(Band(0, 4)->IsBypassed());
    EXPECT_FALSE(Band(1, 4)->IsBypassed());
    // Releasing bypass brings back the kept 230 on the fader and on the gain spin.
    EXPECT_EQ(rows.Fader(4).GetPos(), 230);
    EXPECT_EQ(rows.GainSpin(4).GetPos(), 230);

    // Typing 0 dB bypasses the band on its own.
    TypeAndEnter(kGainEdit + 4, "0.0");
    EXPECT_TRUE(Band(0, 4)->IsBypassed()) << "0 dB bypasses";
    EXPECT_TRUE(rows.Bypass(4).GetCheck());
    // The bypass button cannot release a band whose gain is 0 dB.
    Command(kBypass + 4);
    EXPECT_TRUE(Band(0, 4)->IsBypassed()) << "a 0 dB band stays bypassed";
    EXPECT_TRUE(rows.Bypass(4).GetCheck());
}

// The graph reports a dragged band by its index in wParam. Indexes below 31 are rows; 31 is the
// high-pass (and, further down, 32 is the low-pass). The page copies the model's new values into
// the matching controls and on to the link group.
TEST_F(OutputPageTest, AGraphDragIsTakenOverByTheRowOrTheCrossover) {
    LinkFirstTwo();
    CFilter* f = Band(0, 7);
    // The model is changed directly, as a drag on the graph would; the page only learns of it from
    // the message.
    f->SetFreq(900, TRUE);
    f->SetGainPos(260);
    // This flags a released mouse button on the graph. The page must clear it once it has handled
    // the release.
    page->Graph().m_bButtonUp = 1;
    page->SendMessage(WM_CURVE_BAND_CHANGED, 7, 768);
    EXPECT_EQ(page->Rows().FreqSpin(7).GetPos(), 900);
    EXPECT_EQ(page->Rows().Fader(7).GetPos(), 260);
    EXPECT_EQ(Band(1, 7)->GetFreq(), 900);
    EXPECT_EQ(Band(1, 7)->GetGainPos(), 260);
    EXPECT_EQ(page->Graph().m_bButtonUp, 0) << "the release is acknowledged";
    EXPECT_EQ(page->Rows().HighlightedLabel(), 7);

    // A crossover drag selects no row, so the highlighted label falls to -1. The graph keeps 31
    // selected.
    Out(0)->GetHPF()->SetFreq(120, TRUE);
    page->SendMessage(WM_CURVE_BAND_CHANGED, 31, 768);
    EXPECT_EQ(page->Xover().Spin(CXoverBlock::HPF).GetPos(), 120);
    EXPECT_EQ(Out(1)->GetHPF()->GetFreq(), 120);
    EXPECT_EQ(page->Rows().HighlightedLabel(), -1);
    EXPECT_EQ(page->Graph().GetSelBand(), 31);
}

// The PEQ/GEQ switch asks first. On No, nothing changes and the 31-band rows stay as they are. On
// Yes, the mode flips to GEQ, the host resets the EQ once, and the rows take the GEQ places with
// no frequency or Q fields.
TEST_F(OutputPageTest, PeqGeqAsksAndOnYesLaysTheRowsOutForTheMode) {
    CBandRows& rows = page->Rows();
    host.answer = IDNO;
    Command(kPeqGeq);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], g_strPeqToGeq);
    EXPECT_EQ(host.codes[0], -3);
    EXPECT_EQ(Out(0)->GetGEQMode(), 0);
    EXPECT_EQ(host.eqResets, 0);
    EXPECT_TRUE(Shown(rows.Freq(0)));

    host.answer = IDYES;
    // The fixture's host runs this when the page asks it to reset the EQ. Reloading the bands here
    // lets the rows take their GEQ layout.
    host.onReset = [&] { page->LoadBands(); };
    Command(kPeqGeq);
    EXPECT_EQ(Out(0)->GetGEQMode(), 1);
    EXPECT_EQ(host.eqResets, 1);
    EXPECT_TRUE(page->PeqGeqButton().GetCheck());
    for (int n = 0; n < kBandCount; ++n) {
        EXPECT_FALSE(Shown(rows.Freq(n))) << n;
        EXPECT_FALSE(Shown(rows.Q(n))) << n;
        EXPECT_EQ(PlaceOf(rows.Gain(n)), GeqGainPlace(n)) << n;
        EXPECT_EQ(PlaceOf(rows.Fader(n)), GeqFaderPlace(n)) << n;
    }
    EXPECT_TRUE(Shown(page->GeqPicture()));
    Render("output_page_out1_geq_en");

    // Locking hides the rows; the switch asks nothing and keeps the locked mode and bands, and
    // no locked row shows.
    g_bDataLocked = 1;
    // The global flag and the page's locked layout are both set, as the page reads the flag while
    // the layout hides the controls.
    page->SetLockedLayout(TRUE);
    host.questions.clear();
    Command(kPeqGeq);
    EXPECT_TRUE(host.questions.empty()) << "the locked switch asked " << host.questions[0];
    EXPECT_EQ(Out(0)->GetGEQMode(), 1) << "the locked mode changed";
    EXPECT_EQ(host.eqResets, 1) << "the locked bands were reset";
    for (int n = 0; n < kBandCount; ++n)
        EXPECT_FALSE(Shown(rows.Freq(n))) << n;
    Render("output_page_locked_en");
    // Unlocked, the rows come back in the mode's layout.
    g_bDataLocked = 0;
    // Unlocking must lay the rows out for GEQ, the mode set before the lock, not for PEQ.
    page->SetLockedLayout(FALSE);
    for (int n = 0; n < kBandCount; ++n) {
        EXPECT_FALSE(Shown(rows.Q(n))) << n;
        EXPECT_EQ(PlaceOf(rows.Gain(n)), GeqGainPlace(n)) << n;
    }
}

// All-bypass asks before touching any band. On No, nothing changes and nothing is queued. On Yes,
// output 1 and its linked output 2 are bypassed and queued, and output 3 is not. Pressing it again
// asks about restoring.
TEST_F(OutputPageTest, AllBypassAsksBeforeTheDataChangeAndQueuesTheLinkGroup) {
    LinkFirstTwo();
    // Flat bands bypass themselves: a lift on every output keeps them out of the special case.
    for (int o = 0; o < 3; ++o)
        Band(o, 2)->SetGainPos(250);
    const bool before = Band(0, 2)->IsBypassed();
    bool changedDuringQuestion = false;
    // This hook runs while the question is open. It records whether band 2's bypass had already
    // changed by then.
    host.onQuestion = [&] { changedDuringQuestion = Band(0, 2)->IsBypassed() != before; };
    host.answer = IDNO;
    // The button starts clear. After No it must be clear again.
    page->AllBypassButton().SetCheck(0);
    Command(kAllBypass);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], g_strBypassEq);
    EXPECT_FALSE(changedDuringQuestion) << "nothing changes before the answer";
    EXPECT_EQ(Band(0, 2)->IsBypassed(), before);
    EXPECT_FALSE(page->AllBypassButton().GetCheck());
    EXPECT_TRUE(host.sentOutputs.empty());

    host.answer = IDYES;
    Command(kAllBypass);
    EXPECT_FALSE(changedDuringQuestion);
    EXPECT_TRUE(Out(0)->IsAllBandsBypassed());
    EXPECT_TRUE(Out(1)->IsAllBandsBypassed());
    EXPECT_FALSE(Out(2)->IsAllBandsBypassed());
    // Only the link group is queued for sending, in output order.
    EXPECT_EQ(host.sentOutputs, (std::vector<int>{0, 1}));
    EXPECT_TRUE(page->AllBypassButton().GetCheck());
    // A bypassed band's gain field reads "0.0".
    EXPECT_EQ(Text(page->Rows().Gain(2)), "0.0");

    host.sentOutputs.clear();
    Command(kAllBypass);
    EXPECT_EQ(host.questions.back(), g_strRestoreEq);
    EXPECT_FALSE(Band(0, 2)->IsBypassed());
    // Restoring shows each band's own lift again: 250 for band 2.
    EXPECT_EQ(page->Rows().Fader(2).GetPos(), 250) << "each band shows its own gain again";
}

// Each case sets output 1's speaker-position byte and its two crossover frequencies, then types a
// value. Worked from the cases: positions 7 and 1 raise a typed 500 Hz high-pass to 1000, position
// 3 keeps 500; 8000 typed under a 5000 low-pass is held at 5000; 50 typed over an 80 high-pass is
// held at 80.
TEST_F(OutputPageTest, CrossoverRules) {
    LinkFirstTwo();
    CXoverBlock& x = page->Xover();
    struct Case {
        const char* what;
        int code; // speaker position of output 1
        int hpf, lpf;
        int field; // the field typed into
        const char* text;
        int wantHpf, wantLpf;
    };
    const Case cases[] = {
        {"tweeter floor", 7, 100, 20000, kHpfFreq, "500", 1000, 20000},
        {"floor also on an unchanged value", 1, 500, 20000, kHpfFreq, "500", 1000, 20000},
        {"no floor off the tweeter", 3, 100, 20000, kHpfFreq, "500", 500, 20000},
        {"high-pass held under the low-pass", 0, 100, 5000, kHpfFreq, "8000", 5000, 5000},
        {"low-pass held over the high-pass", 0, 80, 20000, kLpfFreq, "50", 80, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The position byte of the first output sits at POS_STATE_OUTPUTS; the outputs after it
        // follow at later offsets.
        g_posState[POS_STATE_OUTPUTS] = static_cast<BYTE>(c.code);
        Out(0)->GetHPF()->SetFreq(c.hpf, FALSE);
        Out(0)->GetLPF()->SetFreq(c.lpf, FALSE);
        // The refresh puts the set frequencies into the fields, so the typed text is compared
        // against them.
        page->RefreshPage();
        TypeAndEnter(c.field, c.text);
        // The field's command is sent again, so a typed value equal to the shown one is still
        // read, as the second case needs.
        Command(c.field);
        EXPECT_EQ(Out(0)->GetHPF()->GetFreq(), c.wantHpf);
        EXPECT_EQ(Out(0)->GetLPF()->GetFreq(), c.wantLpf);
        EXPECT_EQ(x.Spin(CXoverBlock::HPF).GetPos(), c.wantHpf);
        EXPECT_EQ(x.Spin(CXoverBlock::LPF).GetPos(), c.wantLpf);
    }
    // The last case left the low-pass at 80, and the linked output 2 must have followed.
    EXPECT_EQ(Out(1)->GetLPF()->GetFreq(), 80) << "the link group follows";
    // The last edit was on the low-pass, which the graph selects as 32.
    EXPECT_EQ(page->Graph().GetSelBand(), 32);

    // Bessel at 6 dB/Oct becomes Butterworth and the family list shows "NULL" until the slope
    // leaves 6 dB/Oct again.
    x.Family(CXoverBlock::HPF).SetCurSel(1);
    // The family list is selected first, then the page is told of it by the notify message, as the
    // real list would do.
    page->SendMessage(WM_COMBO_SELECT, kHpfFamilyNotify, 1);
    EXPECT_EQ(Out(0)->GetHPF()->GetFamily(), 1);
    EXPECT_EQ(Out(1)->GetHPF()->GetFamily(), 1);
    x.Slope(CXoverBlock::HPF).SetCurSel(0);
    page->SendMessage(WM_COMBO_SELECT, kHpfSlopeNotify, 0);
    EXPECT_EQ(Out(0)->GetHPF()->GetSlope(), 0);
    // At slope index 0, family 1 gives way to family 2, and the family list is disabled.
    EXPECT_EQ(Out(0)->GetHPF()->GetFamily(), 2);
    EXPECT_FALSE(x.Family(CXoverBlock::HPF).IsWindowEnabled());
    x.Slope(CXoverBlock::HPF).SetCurSel(1);
    page->SendMessage(WM_COMBO_SELECT, kHpfSlopeNotify, 1);
    EXPECT_TRUE(x.Family(CXoverBlock::HPF).IsWindowEnabled());
    // Enabled again, the list shows family 2, the one the 6 dB/Oct step left in place.
    EXPECT_EQ(x.Family(CXoverBlock::HPF).GetCurSel(), 2);
    EXPECT_EQ(Out(1)->GetHPF()->GetSlope(), 1);
    EXPECT_EQ(page->Graph().GetSelBand(), 31);
}

// In GEQ mode, a fader is marked outside the pass band when its centre frequency lies below the
// high-pass or above the low-pass. With 100 Hz and 5000 Hz, this marks both ends of the 31 ISO
// centres.
TEST_F(OutputPageTest, GeqFadersOutsideThePassBandAreGrey) {
    Out(0)->SetGEQMode(1);
    Out(0)->GetHPF()->SetFreq(100, FALSE);
    Out(0)->GetLPF()->SetFreq(5000, FALSE);
    page->RefreshPage();
    for (int n = 0; n < kBandCount; ++n) {
        const bool outside = g_isoFreq31[n] < 100 || g_isoFreq31[n] > 5000;
        EXPECT_EQ(page->Rows().IsOutsidePassBand(n), outside) << g_isoFreq31[n];
    }
    // Outputs 7 and 8 compare the octave centres their rows stand for.
    Out(6)->SetGEQMode(1);
    Out(6)->GetHPF()->SetFreq(100, FALSE);
    Out(6)->GetLPF()->SetFreq(20000, FALSE);
    page->OnOutputSelect(6);
    for (int n = 0; n < kTenBandCount; ++n)
        EXPECT_EQ(page->Rows().IsOutsidePassBand(n), g_octFreq10[n] < 100) << g_octFreq10[n];
    Render("output_page_out7_geq_en");
}

// The fader shows the byte of the input type in use, offset by 20: byte 60 shows fader 40 and
// "0dB". Fader 46 stores 66. A new level switches the master on and sends one CMD_SOURCE_SET. An
// input type outside the record changes no byte, no control and sends nothing.
TEST_F(OutputPageTest, SourceLevelShowsAndStoresTheActiveInputsByte) {
    g_pcSourceSet.inputType = 0;
    g_pcSourceSet.sourceLevel[0] = 60;
    g_systemData.masterOn = 0;
    page->ShowSourceLevel();
    EXPECT_EQ(page->SourceFader().GetPos(), 40);
    EXPECT_EQ(Text(page->SourceEdit()), "0dB");

    page->SourceFader().SetPos(46);
    page->SendMessage(WM_SLIDER_MOVING, kSourceFader, 0);
    EXPECT_EQ(g_pcSourceSet.sourceLevel[0], 66);
    EXPECT_EQ(g_systemData.masterOn, 1) << "a level switches the master on";
    EXPECT_TRUE(page->MasterButton().GetCheck());
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0].first, CMD_SOURCE_SET);
    // The slider end message at the same position must not send a second command.
    page->SendMessage(WM_SLIDER_MOVED, kSourceFader, 0);
    EXPECT_EQ(host.commands.size(), 1u) << "an unchanged level sends nothing";

    // A device input type beyond the record stores nothing, and the field and the fader do not
    // show a level that never goes out.
    const SourceSetRecord before = g_pcSourceSet;
    // Type 9 has no slot in the source record.
    g_pcSourceSet.inputType = 9;
    page->ShowSourceLevel();
    const int shown = page->SourceFader().GetPos();
    const CString shownText = Text(page->SourceEdit());
    const size_t sent = host.commands.size();
    page->SourceFader().SetPos(10);
    page->SendMessage(WM_SLIDER_MOVING, kSourceFader, 0);
    // Every slot is checked, not only slot 0, so a write to any type would be caught.
    for (int t = 0; t < NUM_INPUT_TYPES; ++t)
        EXPECT_EQ(g_pcSourceSet.sourceLevel[t], before.sourceLevel[t]);
    EXPECT_EQ(page->SourceFader().GetPos(), shown) << "the fader shows a level that was not sent";
    EXPECT_EQ(Text(page->SourceEdit()), shownText) << "the field shows a level that was not sent";
    TypeAndEnter(kSourceEdit, "3");
    EXPECT_EQ(Text(page->SourceEdit()), shownText) << "a typed level that was not sent stays in the field";
    EXPECT_EQ(page->SourceFader().GetPos(), shown);
    EXPECT_EQ(host.commands.size(), sent) << "an input without a level sent something";
}

TEST_F(OutputPageTest, BackgroundFollowsLanguageAndLock) {
    // Each of the four flag pairs gives its own background resource id.
    EXPECT_EQ(COutputDlg::BackgroundId(TRUE, FALSE), 287u);
    EXPECT_EQ(COutputDlg::BackgroundId(FALSE, FALSE), 286u);
    EXPECT_EQ(COutputDlg::BackgroundId(TRUE, TRUE), 784u);
    EXPECT_EQ(COutputDlg::BackgroundId(FALSE, TRUE), 785u);
    // g_bChinese is a global that outlives the test, so it is set back to 0 at the end.
    g_bChinese = 1;
    page->ApplyLanguage();
    // The family list's text switches to the Chinese name of the high-pass's current family.
    EXPECT_EQ(Text(page->Xover().Family(CXoverBlock::HPF)),
              CXoverBlock::FamilyText(Out(0)->GetHPF()->GetFamily(), true));
    Render("output_page_out1_zh");
    page->OnOutputSelect(6);
    Render("output_page_out7_zh");
    g_bChinese = 0;
}

TEST_F(OutputPageTest, CrossoverControlsStayInsideTheirPanelInBothLanguages) {
    // Inside the panel's border lines, and the lists side by side without touching.
    namespace art = res::outpage;
    // The inner rectangle lies 3 px in from each panel edge, keeping the controls off the border
    // lines.
    const CRect inner(art::kCrossoverPanel.x + 3, art::kCrossoverPanel.y + 3,
                      art::kCrossoverPanel.x + art::kCrossoverPanel.width - 3,
                      art::kCrossoverPanel.y + art::kCrossoverPanel.height - 3);
    for (int chinese : {0, 1}) {
        g_bChinese = chinese;
        page->ApplyLanguage();
        for (int id :
             {kHpfFamily, kHpfSlope, kHpfFreq, kHpfSpin, kLpfFamily, kLpfSlope, kLpfFreq, kLpfSpin}) {
            const CRect rc = PlaceOf(*page->GetDlgItem(id));
            // CRect right and bottom are exclusive, so the last pixel inside is at right-1,
            // bottom-1.
            EXPECT_TRUE(inner.PtInRect(rc.TopLeft()) && inner.PtInRect(CPoint(rc.right - 1, rc.bottom - 1)))
                << id << " at " << rc.left << "," << rc.top << " .. " << rc.right << "," << rc.bottom;
        }
        // Each family list must end before its slope list starts. Because right is exclusive, this
        // leaves at least one pixel between them.
        for (auto [left, right] : {std::pair{kHpfFamily, kHpfSlope}, std::pair{kLpfFamily, kLpfSlope}})
            EXPECT_LT(PlaceOf(*page->GetDlgItem(left)).right, PlaceOf(*page->GetDlgItem(right)).left) << left;
        Render(chinese ? "output_page_crossover_zh" : "output_page_crossover_en");
    }
    g_bChinese = 0;
}

// PreTranslateMessage returns FALSE for both keys, so neither is taken from the field and neither
// closes the page. Enter on a frequency moves the focus to the same band's Q and highlights that
// band. Escape only moves the focus to the page.
TEST_F(OutputPageTest, KeysNeverCloseThePageAndEnterWalksTheBand) {
    CBandRows& rows = page->Rows();
    rows.Freq(2).SetFocus();
    MSG enter{};
    enter.hwnd = rows.Freq(2).GetSafeHwnd();
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    EXPECT_FALSE(page->PreTranslateMessage(&enter)) << "the key goes on to the field";
    // The focus move after Enter takes effect only once queued messages are handled.
    ctltest::Pump();
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), &rows.Q(2)) << "Enter on a frequency goes to its Q";
    EXPECT_EQ(rows.HighlightedLabel(), 2);

    MSG escape{};
    escape.hwnd = rows.Q(2).GetSafeHwnd();
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    EXPECT_FALSE(page->PreTranslateMessage(&escape));
    EXPECT_EQ(CWnd::GetFocus(), page.get()) << "Escape only moves the focus to the page";
    EXPECT_TRUE(page->IsWindowVisible());
}

// With data locked, the rows' gain and bypass, the crossover lists and fields, all-bypass, EQ
// reset, the graph and the PEQ/GEQ switch are hidden. The map's reset and read are disabled.
// Unlocking shows and enables them all again.
TEST_F(OutputPageTest, LockedDataHideTheTuningControlsAndUnlockingShowsThem) {
    CWnd* graph = &page->Graph();
    g_bDataLocked = 1;
    page->SetLockedLayout(TRUE);
    page->RefreshPage();
    for (int n = 0; n < kBandCount; ++n) {
        EXPECT_FALSE(Shown(page->Rows().Gain(n))) << n;
        EXPECT_FALSE(Shown(page->Rows().Bypass(n))) << n;
    }
    for (int id :
         {kHpfFamily, kLpfFamily, kHpfSlope, kLpfSlope, kHpfFreq, kLpfFreq, kAllBypass, kResetEq, kGraph})
        EXPECT_FALSE(Shown(*page->GetDlgItem(id))) << id;
    // The graph is checked through the pointer taken before locking, so the same window object is
    // tested.
    EXPECT_FALSE(Shown(*graph));
    EXPECT_FALSE(Shown(page->PeqGeqButton())) << "the PEQ/GEQ switch would flatten the locked bands";
    // The map's reset and file read would rewrite the crossovers.
    for (int id : {kMapReset, kMapRead})
        EXPECT_FALSE(page->GetDlgItem(id)->IsWindowEnabled()) << id;

    g_bDataLocked = 0;
    page->SetLockedLayout(FALSE);
    for (int id : {kHpfFamily, kLpfFamily, kHpfSlope, kLpfSlope, kHpfFreq, kLpfFreq, kAllBypass, kResetEq,
                   kGraph, kPeqGeq})
        EXPECT_TRUE(Shown(*page->GetDlgItem(id))) << id;
    for (int id : {kMapReset, kMapRead})
        EXPECT_TRUE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
    // Before the map refresh only the icons of the positions 6, 12, 15, 18, 22 and 23 show.
    const std::vector<int> shownIcons = {4608, 4614, 4619, 4620, 4621, 4622};
    for (int k = 0; k < kPositionIconCount; ++k) {
        const int id = kPositionIcon + k;
        const bool want = std::find(shownIcons.begin(), shownIcons.end(), id) != shownIcons.end();
        EXPECT_EQ(Shown(*page->GetDlgItem(id)), want) << id;
    }
    for (int n = 0; n < kBandCount; ++n)
        EXPECT_TRUE(Shown(page->Rows().Gain(n))) << n;
}

// Positions 22 and 23 on outputs 7 and 8 count as subwoofers. The lowest subwoofer level is 450,
// taken from output 8 even though it is switched off. The subwoofer fader sets every subwoofer to
// its value, switches them on and leaves output 1's level alone.
TEST_F(OutputPageTest, SubwooferFaderSetsEverySubwooferOutputAndSwitchesItOn) {
    g_bOnline = 1;
    g_posState[POS_STATE_OUTPUTS + 6] = 22;
    g_posState[POS_STATE_OUTPUTS + 7] = 23;
    Out(6)->SetLevel(500);
    Out(7)->SetLevel(450);
    Out(7)->SetEnabled(0);
    g_systemData.masterOn = 0;
    page->RefreshPage();
    EXPECT_EQ(page->GetLowestSubLevel(), 450);
    const int other = Out(0)->GetLevel();
    // The subwoofer mode must be on first, or the subwoofer fader is not shown.
    Command(kSubMode); // the subwoofer fader is shown

    CBitmapSlider& fader = *dynamic_cast<CBitmapSlider*>(page->GetDlgItem(kSubFader));
    fader.SetPos(520);
    page->SendMessage(WM_SLIDER_MOVING, kSubFader, 0);
    EXPECT_EQ(Out(6)->GetLevel(), 520);
    EXPECT_EQ(Out(7)->GetLevel(), 520);
    EXPECT_EQ(Out(7)->GetEnabled(), 1) << "a silent subwoofer is switched on";
    EXPECT_EQ(Out(0)->GetLevel(), other);
    EXPECT_TRUE(page->MasterButton().GetCheck()) << "the on button follows the subwoofers";

    // Without subwoofers the page shows the highest level.
    g_posState[POS_STATE_OUTPUTS + 6] = 0;
    g_posState[POS_STATE_OUTPUTS + 7] = 0;
    // With no subwoofer position set, -1 is returned.
    EXPECT_EQ(page->GetLowestSubLevel(), -1);
}

// Each press of the button flips masterOn between 0 and 1. The first press writes the system data
// once and starts one input-type timer.
TEST_F(OutputPageTest, MasterButtonFlipsTheMasterByte) {
    g_systemData.masterOn = 1;
    page->ShowSourceLevel();
    EXPECT_TRUE(page->MasterButton().GetCheck());
    Command(kMasterOn);
    EXPECT_EQ(g_systemData.masterOn, 0);
    EXPECT_FALSE(page->MasterButton().GetCheck());
    EXPECT_EQ(host.systemWrites, 1);
    EXPECT_EQ(host.inputTypeTimers, 1);
    Command(kMasterOn);
    EXPECT_EQ(g_systemData.masterOn, 1);
}

// Each unit button sets g_nDelayUnit, presses only its own button, and gives every strip's delay
// field the matching number type. Output 1's stored delay of 48 never changes.
TEST_F(OutputPageTest, DelayUnitButtonsSwitchEveryStripsDelayField) {
    Out(0)->SetDelay(48);
    page->RefreshStrips();
    const struct {
        int button;
        int unit;
        int type;
    } cases[] = {{kDelayUnitCm, DELAY_UNIT_CM, NUMTYPE_DELAY_CM},
                 {kDelayUnitInch, DELAY_UNIT_INCH, NUMTYPE_DELAY_INCH},
                 {kDelayUnitMs, DELAY_UNIT_MS, NUMTYPE_DELAY_MS}};
    // The shown texts are indexed by unit - 1, with ms first. So shown[0] is the ms text.
    CString shown[3];
    for (const auto& c : cases) {
        Command(c.button);
        EXPECT_EQ(g_nDelayUnit.load(), c.unit);
        for (int u = DELAY_UNIT_MS; u <= DELAY_UNIT_INCH; ++u)
            EXPECT_EQ(page->DelayUnitButton(u).GetCheck(), u == c.unit ? 1 : 0)
                << "only the unit's button is down";
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            EXPECT_EQ(page->GetStrip(i)->m_editDelay.GetType(), c.type) << i;
        // Only output 1 has a delay set, so its field shows how the same 48 reads in each unit.
        shown[c.unit - 1] = Text(page->GetStrip(0)->m_editDelay);
        EXPECT_EQ(Out(0)->GetDelay(), 48) << "a unit only changes how the delay reads";
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_EQ(shown[0], "1.000") << "48 samples read as one millisecond";
}

// A shelf band's slope list takes exactly its band's Q place, on the 31-band outputs, on outputs 5
// and 6 and on the spread-out 10-band outputs, and writes "6dB" and "12dB" whole within its text
// margins, in either look's font, in both languages.
TEST_F(OutputPageTest, ShelfListsFillTheirBandsQPlaceAndShowTheirTextWholeInBothLanguages) {
    // Output indexes 0, 4 and 6 cover the 31-band outputs, outputs 5 and 6, and the spread-out
    // 10-band outputs. Bands 0 and 9 become a low and a high shelf, so both shelf lists show.
    for (int chinese : {0, 1}) {
        g_bChinese = chinese;
        page->ApplyLanguage();
        for (int output : {0, 4, 6}) {
            Band(output, 0)->SetEqType(BAND_LOW_SHELF);
            Band(output, 9)->SetEqType(BAND_HIGH_SHELF);
            page->OnOutputSelect(output);
            page->RefreshPage();
            Render(chinese ? "output_page_shelves_zh" : "output_page_shelves_en");
            for (auto [id, band] : {std::pair{kFirstShelfList, 0}, std::pair{kLastShelfList, 9}}) {
                const std::string where = std::string(chinese ? "Chinese" : "English") + ", output " +
                                          std::to_string(output + 1) + ", list " + std::to_string(id);
                auto* list = dynamic_cast<CComBoxBtn*>(page->GetDlgItem(id));
                ASSERT_NE(list, nullptr) << where;
                ASSERT_TRUE(Shown(*list)) << where;
                // The Q place is worked out for the layout now in use, so the list is checked
                // against the spread places on output 7.
                const CRect q = CBandRows::PlaceOf(band, RowPart::Q, page->Rows().CurrentLayout());
                const CRect rc = PlaceOf(*list);
                EXPECT_TRUE(rc == q) << where << ": the list lies at " << rc.left << "," << rc.top << " .. "
                                     << rc.right << "," << rc.bottom << ", its band's Q place is " << q.left
                                     << "," << q.top << " .. " << q.right << "," << q.bottom;
                const ComboTextLayout margins = list->GetTextLayout();
                // The room for text is the list's width less its left and right text margins.
                const int room = rc.Width() - margins.left - margins.right;
                CClientDC dc(list);
                for (const BOOL hovered : {FALSE, TRUE})
                    for (const char* text : {"6dB", "12dB"}) {
                        // The list draws its caption in a different font when hovered, so both
                        // fonts are measured. The old font is put back after each measurement.
                        CFont* old = dc.SelectObject(list->GetCaptionFont(hovered));
                        const int width = dc.GetTextExtent(CString(text)).cx;
                        dc.SelectObject(old);
                        EXPECT_LE(width, room)
                            << where << ": \"" << text << "\" is " << width << " px wide in a text room of "
                            << room << " px" << (hovered ? " (hovered)" : "");
                    }
            }
        }
    }
    g_bChinese = 0;
}
