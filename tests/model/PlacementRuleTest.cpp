// Which speaker codes may stand together: the pairs by table, and the rule against the strips'
// select rule played on a fresh position table, so what the strips allowed before a pick is what
// the rule allows.
#include "model/Globals.h"
#include "model/PlacementRule.h"
#include "model/SpeakerPos.h"
#include "support/ResetGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// Builds a printable line of all NUM_OUTPUTS codes, each as a decimal followed by a space, so that
// a failing assertion shows the whole map and not just one output. The argument must hold at least
// NUM_OUTPUTS bytes.
std::string Show(const BYTE* codes) {
    std::string s;
    for (int k = 0; k < NUM_OUTPUTS; ++k)
        s += std::to_string(codes[k]) + " ";
    return s;
}

} // namespace

// Each pair is checked in both orders, so Together must be symmetric. Code 0 stands with anything,
// itself included, while a repeated real code such as 1 with 1 or 26 with 26 is refused. Codes 27
// and 255 never stand, even beside 0.
TEST(PlacementRule, PairsByTable) {
    const struct {
        int a, b;
        bool together;
    } cases[] = {
        {0, 0, true},    {0, 6, true},    {1, 1, false},   {26, 26, false}, {1, 7, true},    {1, 2, true},
        {1, 3, true},    {1, 5, true},    {1, 4, false},   {1, 6, false},   {1, 12, false},  {2, 3, true},
        {2, 10, false},  {2, 11, false},  {3, 4, true},    {3, 5, false},   {9, 11, false},  {9, 5, false},
        {3, 10, true},   {4, 11, false},  {6, 12, true},   {6, 9, false},   {13, 14, true},  {13, 17, true},
        {13, 18, false}, {14, 15, false}, {15, 18, true},  {19, 20, true},  {19, 21, false}, {20, 21, false},
        {22, 23, true},  {22, 24, false}, {24, 23, false}, {24, 25, true},  {25, 26, true},  {1, 13, true},
        {6, 21, true},   {12, 24, true},  {27, 0, false},  {0, 255, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPlacementRule::Together(c.a, c.b), c.together) << c.a << " with " << c.b;
        EXPECT_EQ(CPlacementRule::Together(c.b, c.a), c.together) << c.b << " with " << c.a;
    }
    // Codes 9 (index 3) and 11 (index 6) clash by the table above, so this map fails Allows and
    // Refuses names it a clash.
    const BYTE driftedMap[NUM_OUTPUTS] = {25, 0, 0, 9, 0, 0, 11, 0};
    EXPECT_FALSE(CPlacementRule::Allows(driftedMap));
    EXPECT_TRUE(CPlacementRule::Refuses(driftedMap));
    // Offering 11 at index 6 is refused because of the 9 at index 3, yet 7 and the empty code 0
    // are still offered at that same output.
    EXPECT_FALSE(CPlacementRule::Offers(driftedMap, 6, 11)) << "FR-Mid-Woofer beside FR-Woofer";
    EXPECT_TRUE(CPlacementRule::Offers(driftedMap, 6, 7));
    EXPECT_TRUE(CPlacementRule::Offers(driftedMap, 6, 0));
    // Codes 1 and 6 clash by the table, but the 27 puts the map out of range. Refuses then stays
    // false and leaves the map to the range check, while Allows still fails.
    const BYTE wild[NUM_OUTPUTS] = {1, 6, 27, 0, 0, 0, 0, 0};
    EXPECT_FALSE(CPlacementRule::Allows(wild));
    EXPECT_FALSE(CPlacementRule::Refuses(wild)) << "a code out of range is the range check's";
    EXPECT_TRUE(CPlacementRule::Offers(wild, 1, 2)) << "a code above 26 blocks nothing";
}

// Clean walks the outputs in order and keeps each code that stands with every earlier kept code.
// It zeroes the rest and returns whether anything changed. In the second case the 6 is dropped, so
// the 7 is judged only against the 1. In the subwoofer case the 24 clashes with the 22 and is
// emptied, and the 23 then stands beside the 22 alone. An out-of-range 40 is kept, even twice, and
// never blocks a later code.
TEST(PlacementRule, CleanEmptiesLaterOutputsThatCannotStandBesideEarlierOnes) {
    const struct {
        const char* what;
        BYTE map[NUM_OUTPUTS];
        BYTE cleaned[NUM_OUTPUTS];
    } cases[] = {
        {"FL-Tweeter with FL-Full", {1, 6, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"judged beside the kept codes only", {1, 6, 7, 0, 15, 18, 22, 23}, {1, 0, 7, 0, 15, 18, 22, 23}},
        {"a repeated code", {1, 1, 7, 0, 0, 0, 0, 1}, {1, 0, 7, 0, 0, 0, 0, 0}},
        {"subwoofer after a rear subwoofer", {22, 0, 24, 23, 0, 0, 0, 0}, {22, 0, 0, 23, 0, 0, 0, 0}},
        {"out of range stays and blocks nothing", {40, 1, 40, 6, 0, 0, 0, 0}, {40, 1, 40, 0, 0, 0, 0, 0}},
        {"an allowed map stays", {6, 12, 15, 18, 0, 0, 22, 23}, {6, 12, 15, 18, 0, 0, 22, 23}},
    };
    for (const auto& c : cases) {
        BYTE codes[NUM_OUTPUTS];
        std::memcpy(codes, c.map, sizeof codes);
        const bool changed = CPlacementRule::Clean(codes);
        EXPECT_EQ(Show(codes), Show(c.cleaned)) << c.what;
        // The return value must be true exactly when the expected map differs from the input, so
        // an unchanged map reports false.
        EXPECT_EQ(changed, std::memcmp(c.map, c.cleaned, sizeof codes) != 0) << c.what;
    }
}

// A property test over 20000 random maps. The generator is seeded, so a failing map is reproduced
// on every run. About a third of the draws are forced to 0. The rest fall uniformly in
// 0..SPEAKER_CODE_MAX.
TEST(PlacementRule, AgreesWithTheSelectRuleOnAFreshTable) {
    std::mt19937 rng(36);
    for (int n = 0; n < 20000; ++n) {
        // Globals are reset each round so that no position state carries from one map into the
        // next.
        r9test::ResetModelGlobals();
        BYTE codes[NUM_OUTPUTS];
        for (BYTE& c : codes)
            c = static_cast<BYTE>(rng() % 3 == 0 ? 0 : rng() % (SPEAKER_CODE_MAX + 1));
        // Output by output on a fresh table, each code on a free position.
        ResetSpeakerStates();
        bool placed = true;
        for (int k = 0; k < NUM_OUTPUTS && placed; ++k) {
            // placed stays true only while each nonzero code finds its position POS_FREE before it
            // is selected. The first taken position ends the loop, so later outputs are never
            // selected in this replay.
            placed = codes[k] == 0 || g_posState[codes[k]] == POS_FREE;
            g_posState[POS_STATE_OUTPUTS + k] = codes[k];
            SelectSpeakerPos(codes[k], k);
        }
        // Allows must agree exactly with the replay: true when every output could be placed in
        // order.
        ASSERT_EQ(CPlacementRule::Allows(codes), placed) << Show(codes);
        // Cleaned: the map picked output by output, a position no longer free left empty.
        BYTE cleaned[NUM_OUTPUTS];
        std::memcpy(cleaned, codes, sizeof cleaned);
        // Clean must report a change exactly when the replay failed somewhere.
        ASSERT_EQ(CPlacementRule::Clean(cleaned), !placed) << Show(codes);
        // A second replay from a fresh table selects every output, using 0 wherever the position
        // is already taken. It builds the expected cleaned map output by output.
        ResetSpeakerStates();
        for (int k = 0; k < NUM_OUTPUTS; ++k) {
            const BYTE code = codes[k] == 0 || g_posState[codes[k]] == POS_FREE ? codes[k] : 0;
            ASSERT_EQ(cleaned[k], code) << Show(codes) << "output " << k + 1;
            SelectSpeakerPos(code, k);
        }
        // Whatever Clean leaves must always pass Allows.
        ASSERT_TRUE(CPlacementRule::Allows(cleaned)) << Show(codes);
        // Offers is checked only for maps that placed fully, because only then does g_posState
        // reflect the whole map.
        if (!placed)
            continue;
        // Beside a map just read, an output without a speaker is offered what the table leaves free.
        for (int out = 0; out < NUM_OUTPUTS; ++out) {
            if (codes[out] != 0)
                continue;
            // On each empty output, every real code must be offered exactly when the table still
            // holds its position as POS_FREE.
            for (int code = 1; code <= SPEAKER_CODE_MAX; ++code)
                ASSERT_EQ(CPlacementRule::Offers(codes, out, code), g_posState[code] == POS_FREE)
                    << Show(codes) << "output " << out + 1 << " code " << code;
        }
    }
}
