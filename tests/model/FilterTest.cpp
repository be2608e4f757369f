/*
 * Tests CFilter, the state of one filter band. It covers the start values and the stepped
 * frequency handoff, where an online move larger than an octave reaches the device one doubling or
 * halving per AckChange. It also covers shelf and shape changes, gain-driven bypass, and the
 * interplay of slope with family. CopyFrom and the text formatters are checked in both languages.
 * g_bOnline decides whether a setter marks a change and how the sent frequency follows, and
 * g_bChinese picks the language of the texts.
 */
#include "model/Filter.h"
#include "model/Globals.h"
#include "support/ResetGlobals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override { r9test::ResetModelGlobals(); }
    // Resetting again after each test clears the g_bOnline and g_bChinese values the tests set.
    void TearDown() override { r9test::ResetModelGlobals(); }
    // Builds either an EQ band or a type-3 crossover filter. SetFreq with FALSE leaves the sent
    // frequency equal to hz, so each case starts settled at its from frequency.
    static CFilter* Make(bool eqBand, int hz) {
        auto* f = new CFilter;
        f->SetEqBand(eqBand);
        if (!eqBand)
            f->SetType(3);
        f->SetFreq(hz, FALSE);
        return f;
    }
};

// The sent frequency starts at 20, not at the 1000 Hz frequency. Gain position 200 is 0 dB, which
// reads as bypassed.
TEST_F(FilterTest, NewFilterIsABypassedPeak) {
    CFilter f;
    EXPECT_EQ(f.GetType(), 0);
    EXPECT_EQ(f.GetFreq(), 1000);
    EXPECT_EQ(f.GetSentFreq(), 20);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_EQ(f.GetGainPos(), 200);
    EXPECT_EQ(f.GetBandwidthPos(), 14);
    EXPECT_STREQ(f.FormatGainText(), "0.0dB");
    EXPECT_STREQ(f.FormatBandwidthText(), "0.19Oct");
    EXPECT_STREQ(f.FormatQText(), "7.588");
    EXPECT_FALSE(f.IsChanged());
}

// For a stepped move the last value in acks repeats the target, because one more AckChange is
// needed to clear the mark. For example, 100 to 1000 sends 200, 400, 800, then 1000, since
// doubling 800 would pass the target; one more 1000 then clears the mark. Offline, the sent
// frequency jumps at once and nothing is marked.
TEST_F(FilterTest, SentFrequencySteps) {
    const struct {
        bool eqBand;
        bool online;
        int from, to;
        int sentAfterSet;
        std::vector<int> acks; // sent frequency after each AckChange(0); the last one clears the mark
        bool atOnce = false;   // SetFreqAtOnce, a field's value: one frame whatever the move
    } cases[] = {
        {true, true, 100, 1000, 100, {200, 400, 800, 1000, 1000}},
        {false, true, 100, 1000, 100, {200, 400, 800, 1000, 1000}},
        {true, true, 1000, 100, 1000, {500, 250, 125, 100, 100}},
        {false, true, 1000, 100, 1000, {500, 250, 125, 100, 100}},
        {true, true, 1000, 1500, 1500, {1500}},
        {false, true, 1000, 1500, 1500, {1500}},
        {true, true, 1000, 600, 600, {600}},
        {false, true, 1000, 600, 600, {600}},         // one frame for a move within an octave, down too
        {true, true, 100, 10, 100, {50, 25, 10, 10}}, // halving stops at 20 Hz
        {true, false, 100, 1000, 1000, {}},
        {false, false, 1000, 100, 100, {}},
        {true, true, 100, 1000, 1000, {1000}, true},
        {false, true, 70, 150, 150, {150}, true},
        {false, true, 455, 20, 20, {20}, true},
        {false, false, 1000, 100, 100, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eqBand << " " << c.online << " " << c.from << "->" << c.to
                                        << (c.atOnce ? " at once" : ""));
        g_bOnline = c.online;
        std::unique_ptr<CFilter> f(Make(c.eqBand, c.from));
        if (c.atOnce)
            f->SetFreqAtOnce(c.to);
        else
            f->SetFreq(c.to, TRUE);
        EXPECT_EQ(f->GetFreq(), c.to);
        EXPECT_EQ(f->GetSentFreq(), c.sentAfterSet);
        EXPECT_EQ(f->IsChanged(), c.online ? 1 : 0);
        std::vector<int> acks;
        // The cap of 20 makes a filter that never clears its mark fail instead of looping forever.
        while (f->IsChanged() && acks.size() < 20) {
            f->AckChange(0);
            acks.push_back(f->GetSentFreq());
        }
        EXPECT_EQ(acks, c.acks);
    }
}

// A sent frequency of 0 steps as if it were 20, so doubling gives 40, 80, 160, 320, 640; doubling
// 640 would pass 1000, so it jumps to 1000.
TEST_F(FilterTest, AckChangeTreatsANonPositiveSentFrequencyAs20) {
    g_bOnline = 1;
    CFilter f;
    f.SetFreq(1000, FALSE);
    f.SetSentFreq(0);
    std::vector<int> acks;
    do {
        f.AckChange(0);
        acks.push_back(f.GetSentFreq());
    } while (f.IsChanged() && acks.size() < 20);
    EXPECT_EQ(acks, (std::vector<int>{40, 80, 160, 320, 640, 1000, 1000}));

    f.SetFreq(-5, FALSE);
    // Both frequencies are negative here; the loop must still end within 20 calls and land on the
    // target.
    f.SetSentFreq(-40);
    int calls = 0;
    do {
        f.AckChange(0);
    } while (f.IsChanged() && ++calls < 20);
    EXPECT_LT(calls, 20);
    EXPECT_EQ(f.GetSentFreq(), -5);
}

// SetEqType(1) and SetShapeCode(4) both move the frequency to 2000. Offline the sent frequency
// follows at once. Online it keeps the old value and the change is marked, leaving the stepping to
// AckChange.
TEST_F(FilterTest, ShelfSideMovesTheSentFrequencyOnlyOffline) {
    for (int online : {0, 1}) {
        g_bOnline = online;
        CFilter f;
        f.SetFreq(5000, FALSE);
        f.SetEqType(1);
        EXPECT_EQ(f.GetType(), 1);
        EXPECT_EQ(f.GetFreq(), 2000);
        EXPECT_EQ(f.GetSentFreq(), online ? 5000 : 2000);
        EXPECT_EQ(f.IsChanged(), online);

        f.SetFreq(100, FALSE);
        f.SetShapeCode(4);
        EXPECT_EQ(f.GetType(), 2);
        EXPECT_EQ(f.GetSlope(), 1);
        EXPECT_EQ(f.GetShapeCode(), 4);
        EXPECT_EQ(f.GetFreq(), 2000);
        EXPECT_EQ(f.GetSentFreq(), online ? 100 : 2000);

        // Out-of-range codes 7 and 9 leave the type at 2.
        f.SetEqType(7);
        f.SetShapeCode(9);
        EXPECT_EQ(f.GetType(), 2);
    }
}

TEST_F(FilterTest, GainAndBypass) {
    g_bOnline = 1;
    CFilter f;
    f.SetFreq(1000, FALSE);
    // Each gain step is 0.1 dB around position 200, so (320 - 200) / 10 gives 12.0 dB.
    f.SetGainPos(320);
    EXPECT_DOUBLE_EQ(f.GetGain(), 12.0);
    EXPECT_FALSE(f.IsBypassed());
    EXPECT_EQ(f.GetGainPos(), 320);
    EXPECT_STREQ(f.FormatGainText(), "12.0dB");
    f.SetGainPos(200);
    EXPECT_EQ(f.GetGain(), 0.0);
    EXPECT_TRUE(f.IsBypassed());

    // A zero-gain band cannot be un-bypassed; bypass-all is only cleared.
    f.AckChange(0);
    f.SetBypass(FALSE);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_FALSE(f.IsChanged());
    f.BypassAll(TRUE);
    f.SetBypass(FALSE);
    EXPECT_TRUE(f.IsBypassed());

    f.SetGainPos(230);
    f.AckChange(0);
    // Bypassing a 3.0 dB band (position 230) reads as position 200 and a flat response.
    // Un-bypassing brings the 3 dB back, so the gain is held aside rather than lost.
    f.SetBypass(TRUE);
    EXPECT_TRUE(f.IsBypassed());
    EXPECT_TRUE(f.IsChanged());
    EXPECT_EQ(f.GetGainPos(), 200);
    EXPECT_EQ(f.Response()[136], 0.0);
    f.SetBypass(FALSE);
    EXPECT_FALSE(f.IsBypassed());
    EXPECT_GT(f.Response()[136], 2.9);

    // Bypass-all saves its own state: set twice, restored twice, it stays on.
    f.BypassAll(TRUE);
    f.BypassAll(TRUE);
    f.BypassAll(FALSE);
    f.BypassAll(FALSE);
    EXPECT_TRUE(f.IsBypassed());
    f.AckChange(0);
    f.SetBypass(FALSE); // clears bypass-all; the band itself was active
    EXPECT_FALSE(f.IsBypassed());
}

// Setting slope 0 turns family 1 into 2 but leaves family 0 as it is, while a nonzero slope keeps
// family 1.
TEST_F(FilterTest, SlopeFamilyAndCopy) {
    CFilter hp;
    hp.SetEqBand(0);
    hp.SetType(3);
    hp.SetFamily(1, FALSE);
    hp.SetSlope(0, FALSE);
    EXPECT_EQ(hp.GetFamily(), 2);
    hp.SetFamily(0, FALSE);
    hp.SetSlope(0, FALSE);
    EXPECT_EQ(hp.GetFamily(), 0);
    hp.SetFamily(1, FALSE);
    hp.SetSlope(3, FALSE);
    EXPECT_EQ(hp.GetFamily(), 1);

    CFilter lp;
    lp.SetType(4);
    // A type-4 filter starts with its sent frequency at 20000.
    EXPECT_EQ(lp.GetSentFreq(), 20000);

    CFilter band;
    band.SetBandId(7);
    band.SetFreq(400, FALSE);
    band.SetSentFreq(300);
    // CopyFrom takes type, family and slope, and sets the sent frequency to the source's
    // frequency. It keeps the band's own id, 7.
    band.CopyFrom(hp);
    EXPECT_EQ(band.GetType(), 3);
    EXPECT_EQ(band.GetFamily(), 1);
    EXPECT_EQ(band.GetSlope(), 3);
    EXPECT_EQ(band.GetSentFreq(), hp.GetFreq());
    EXPECT_EQ(band.GetBandId(), 7);
}

TEST_F(FilterTest, Texts) {
    CFilter f;
    f.SetEqBand(0);
    f.SetType(3);
    const struct {
        int mode, slope;
        const char* text;
    } slopes[] = {{0, 0, ""},         {0, 1, "12dB/Oct"}, {0, 3, "24dB/Oct"}, {0, 8, "OFF"}, {0, 9, ""},
                  {1, 1, "12dB/Oct"}, {1, 2, "24dB/Oct"}, {1, 3, ""},         {2, 1, ""}};
    // Each slope mode has its own table of texts, and a slope outside that mode's table gives an
    // empty string.
    for (const auto& c : slopes) {
        f.SetSlopeMode(c.mode);
        f.SetSlope(c.slope, FALSE);
        EXPECT_STREQ(f.FormatSlopeText(), c.text) << c.mode << " " << c.slope;
    }
    CFilter band;
    // Bandwidth position 0 gives Q 28.85; position 295 gives 3.00 octaves, or Q 0.404.
    band.SetBandwidthPos(0);
    EXPECT_STREQ(band.FormatQText(), "28.85");
    band.SetBandwidthPos(295);
    EXPECT_STREQ(band.FormatQText(), "0.404");
    EXPECT_STREQ(band.FormatBandwidthText(), "3.00Oct");
    EXPECT_STREQ(band.FormatFreqText(), "1000Hz");
    g_bChinese = 0;
    EXPECT_STREQ(band.FormatTypeText(), "PEQ");
    EXPECT_STREQ(f.FormatFamilyText(), "Link_Ril");
    g_bChinese = 1;
    band.SetShapeCode(3);
    EXPECT_STREQ(band.FormatTypeText(), "高架");
    EXPECT_STREQ(band.FormatShelfSlopeText(), "6dB/Oct");
    f.SetFamily(2, FALSE);
    EXPECT_STREQ(f.FormatFamilyText(), "巴特沃斯");
    // An unknown family code gives an empty string, not a stale text.
    f.SetFamily(5, FALSE);
    EXPECT_STREQ(f.FormatFamilyText(), "");
}

} // namespace
