// Which read maps the output strips could have made: codes in range, no position on two outputs
// (no speaker, code 0, on any number), every crossover entry in range.
#include "PresetFixture.h"
#include "model/KTV_OutData.h"
#include "presets/OutputMapFile.h"

TEST(OutputMapFileValid, CodesOncePerPositionAndCrossoversInRange) {
    const struct {
        const char* name;
        SystemRecord map;
        int badXover; // output whose high-pass is 19 Hz, -1 none
        bool valid;
    } cases[] = {
        {"eight positions", {{1, 2, 3, 4, 5, 6, 7, 8}}, -1, true},
        {"no speaker anywhere", {{0, 0, 0, 0, 0, 0, 0, 0}}, -1, true},
        {"no speaker on some, the highest code", {{0, 26, 0, 3, 0, 0, 25, 0}}, -1, true},
        {"code 27", {{1, 2, 3, 4, 5, 27, 7, 8}}, -1, false},
        {"code 255", {{255, 2, 3, 4, 5, 6, 7, 8}}, -1, false},
        {"one position twice", {{1, 2, 0, 0, 5, 0, 1, 0}}, -1, false},
        {"one position everywhere", {{1, 1, 1, 1, 1, 1, 1, 1}}, -1, false},
        {"a crossover out of range", {{1, 2, 3, 4, 5, 6, 7, 8}}, 3, false},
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
        EXPECT_EQ(COutputMapFile::Valid(r), c.valid);
        // What the file carries is what is checked.
        const presettest::Bytes file = COutputMapFile::Encode(r);
        const PresetReadResult read = COutputMapFile::Decode(file.data(), file.size(), PresetRecords{});
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(COutputMapFile::Valid(read.records), c.valid);
    }
}
