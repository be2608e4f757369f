// The emulator's own records are in the range table: what it starts with, each stored preset it
// can recall, and every value its controls set by themselves (the input and the source levels
// aside: those are set out of range on purpose too).
#include "devsim/DeviceState.h"
#include "model/RecordRanges.h"

#include <gtest/gtest.h>

namespace {

void ExpectImageInRange(const PresetImage& image, const char* where) {
    for (int i = 0; i < NUM_INPUTS; ++i)
        EXPECT_TRUE(RecordRanges::Input(image.inputs[i])) << where << " input " << i;
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        EXPECT_TRUE(RecordRanges::Output(image.outputs[j], RecordRanges::OutputBands(j)))
            << where << " output " << j;
}

} // namespace

TEST(DeviceStateRanges, TheEmulatorsRecordsAndItsControlsValuesAreInRange) {
    const DeviceState s = DeviceState::Defaults();
    ExpectImageInRange(s.live, "live");
    for (const PresetImage& image : s.stored)
        ExpectImageInRange(image, "stored");
    EXPECT_TRUE(RecordRanges::SourceSet(s.sourceSet));
    EXPECT_TRUE(RecordRanges::SystemData(s.systemData));
    EXPECT_TRUE(RecordRanges::SpeakerMap(s.speakerMap));

    // "volume -60..6", "master on|off", and the six inputs.
    for (int db : {-60, 6})
        for (BYTE on : {BYTE(0), BYTE(1)}) {
            SystemDataRecord d = s.systemData;
            d.masterVolume.Set(db + 60);
            d.masterOn = on;
            EXPECT_TRUE(RecordRanges::SystemData(d)) << db << " dB, master " << int(on);
        }
    for (int type = 0; type < NUM_INPUT_TYPES; ++type) {
        SourceSetRecord source = s.sourceSet;
        source.inputType = static_cast<BYTE>(type);
        EXPECT_TRUE(RecordRanges::SourceSet(source)) << type;
    }
}
