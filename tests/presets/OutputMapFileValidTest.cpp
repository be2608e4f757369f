// Which read maps the output strips could have made: codes and crossover entries in range, and
// each code, output by output, on a position the select rule leaves free (no speaker, code 0, on
// any number of outputs).
#include "PresetFixture.h"
#include "model/Globals.h"
#include "model/KTV_OutData.h"
#include "presets/OutputMapFile.h"

#include <cstring>

TEST(OutputMapFileValid, OnlyMapsTheStripsCanMakeWithCrossoversInRange) {
    const struct {
        const char* name;
        SystemRecord map;
        int badXover; // output whose high-pass is 19 Hz, -1 none
        bool valid;
    } cases[] = {
        {"two 3-way fronts and two subwoofers", {{1, 2, 3, 7, 8, 9, 22, 23}}, -1, true},
        {"rear, centre and front subwoofers", {{13, 14, 16, 17, 19, 20, 25, 26}}, -1, true},
        {"no speaker anywhere", {{0, 0, 0, 0, 0, 0, 0, 0}}, -1, true},
        {"no speaker on some, the highest code", {{0, 26, 0, 3, 0, 0, 25, 0}}, -1, true},
        {"codes 1..8 on outputs 1..8", {{1, 2, 3, 4, 5, 6, 7, 8}}, -1, false},
        {"FL-Tweeter with FL-Full", {{1, 0, 6, 0, 0, 0, 0, 0}}, -1, false},
        {"FL-Full, then FL-Tweeter", {{6, 0, 0, 0, 0, 0, 1, 0}}, -1, false},
        {"FL-Tweeter with FR-Full", {{1, 12, 0, 0, 0, 0, 0, 0}}, -1, false},
        {"C-Tweeter with C-Full", {{19, 21, 0, 0, 0, 0, 0, 0}}, -1, false},
        {"RL-Subwoofer with Subwoofer", {{0, 0, 0, 0, 0, 0, 22, 24}}, -1, false},
        {"code 27", {{1, 2, 3, 0, 0, 27, 7, 8}}, -1, false},
        {"code 255", {{255, 2, 3, 0, 0, 0, 7, 8}}, -1, false},
        {"one position twice", {{1, 2, 0, 0, 5, 0, 1, 0}}, -1, false},
        {"one position everywhere", {{1, 1, 1, 1, 1, 1, 1, 1}}, -1, false},
        {"a crossover out of range", {{1, 2, 3, 7, 8, 9, 22, 23}}, 3, false},
        {"a crossover out of range, no speaker", {{0, 0, 0, 0, 0, 0, 0, 0}}, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresetRecords r;
        r.speakerMap.speakerMap = c.map;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            r.xoverTable[j] = CKTV_OutData::PositionDefaultXover(
                c.map[static_cast<size_t>(j)] <= SPEAKER_CODE_MAX ? c.map[static_cast<size_t>(j)] : 0);
        if (c.badXover >= 0)
            r.xoverTable[c.badXover].hpFreq = SHORT(19);
        BYTE states[POS_STATE_SIZE];
        std::memcpy(states, g_posState, sizeof states);
        EXPECT_EQ(COutputMapFile::Valid(r), c.valid);
        EXPECT_EQ(std::memcmp(states, g_posState, sizeof states), 0)
            << "the check plays on a table of its own";
        // What the file carries is what is checked.
        const presettest::Bytes file = COutputMapFile::Encode(r);
        const PresetReadResult read = COutputMapFile::Decode(file.data(), file.size(), PresetRecords{});
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(COutputMapFile::Valid(read.records), c.valid);
    }
}
