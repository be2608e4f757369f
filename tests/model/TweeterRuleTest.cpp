/*
 * Checks that CTweeterRule::Apply changes only the crossover of an output whose code in the given
 * map is a tweeter code. It returns a bit mask of the outputs it changed, here 1 << 2 or 0.
 */
#include "model/TweeterRule.h"

#include <gtest/gtest.h>

TEST(TweeterRule, RaisesOnlyTheOutputsOnTweeterCodes) {
    struct Case {
        int code, hp, lp, hpSlope;
        int wantHp, wantLp, wantSlope;
    };
    // From the cases: codes 7, 1, 13, 16 and 19 raise a high-pass below 1000 Hz to 1000, set a
    // low-pass left below that to 20000, and change slope 8 to 1. Codes 6, 2, 0, 21 and 27 change
    // nothing.
    const Case cases[] = {
        {7, 500, 800, 1, 1000, 20000, 1},   {7, 500, 5000, 1, 1000, 5000, 1},
        {7, 2000, 800, 1, 2000, 800, 1},    {1, 999, 1000, 8, 1000, 1000, 1},
        {13, 20, 20000, 8, 1000, 20000, 1}, {16, 1000, 500, 8, 1000, 500, 1},
        {19, 0, 0, 3, 1000, 20000, 3},      {6, 50, 20000, 8, 50, 20000, 8},
        {2, 500, 800, 8, 500, 800, 8},      {0, 500, 800, 8, 500, 800, 8},
        {21, 70, 20000, 8, 70, 20000, 8},   {27, 70, 20000, 8, 70, 20000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.hp << " Hz");
        PresetImage image{};
        BYTE codes[NUM_OUTPUTS] = {};
        codes[2] = static_cast<BYTE>(c.code);
        XoverRecord& x = image.outputs[2].xover;
        x.hpFreq = static_cast<SHORT>(c.hp);
        x.lpFreq = static_cast<SHORT>(c.lp);
        x.hpSlope = static_cast<BYTE>(c.hpSlope);
        // The record's own position must not matter: the map given decides.
        image.outputs[2].position = 1;
        const PresetImage before = image;
        const bool changed = c.wantHp != c.hp || c.wantLp != c.lp || c.wantSlope != c.hpSlope;
        // The caller sends what the report names, and only that.
        EXPECT_EQ(CTweeterRule::Apply(codes, image), changed ? 1u << 2 : 0u);
        EXPECT_EQ(x.hpFreq, c.wantHp);
        EXPECT_EQ(x.lpFreq, c.wantLp);
        EXPECT_EQ(x.hpSlope, c.wantSlope);
        // Putting the checked crossover back lets the equality check cover everything else in the
        // image.
        x = before.outputs[2].xover;
        EXPECT_TRUE(image == before) << "nothing else moved";
    }
}
