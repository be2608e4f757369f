// The placement rule on every file that brings a map: the commit of a single or all-presets file
// (JSON and archive) refuses a map the output strips could not make, as the map file's read does,
// and so does every preset file whose map or output position holds a speaker code out of range.
#include "PresetFixture.h"
#include "model/KTV_OutData.h"
#include "presets/JsonPreset.h"
#include "presets/OutputMapFile.h"
#include "presets/PresetArchive.h"
#include "presets/PresetCommit.h"

#include <functional>
#include <vector>

namespace {

// One kind of file that carries speaker codes, with what the tests need to know about it.
struct Reader {
    const char* name;
    // Encodes the records, then decodes them against empty records, so every value checked comes
    // from the file.
    std::function<PresetReadResult(const PresetRecords&)> roundTrip; // written, then read back
    // The English message a refused read of this kind carries.
    const char* error;
    bool bringsMap;  // the file carries a speaker map
    bool presetFile; // a preset file (not the map file)
};

// Every file kind that carries speaker codes, written and read back.
std::vector<Reader> Readers(CJsonPreset& json) {
    return {
        {"single JSON (.jtsh)",
         [&json](const PresetRecords& r) {
             const presettest::Bytes f = json.EncodeSingle(r, 0);
             // An empty base, so nothing the checks read can come from a base.
             return json.DecodeSingle(f.data(), f.size(), PresetRecords{});
         },
         kTextReadPresetError.en, true, true},
        {"all-presets JSON (.jtah)",
         [&json](const PresetRecords& r) {
             const presettest::Bytes f = json.EncodeComplete(r, 0);
             return json.DecodeComplete(f.data(), f.size(), PresetRecords{});
         },
         kTextReadAllPresetsError.en, true, true},
        {"single archive (.vtas)",
         [](const PresetRecords& r) {
             const presettest::Bytes f = CPresetArchive::EncodePreset(r);
             return CPresetArchive::DecodePreset(f.data(), f.size(), PresetRecords{});
         },
         kTextReadPresetError.en, false, true},
        {"all-presets archive (.vtaa)",
         [](const PresetRecords& r) {
             const presettest::Bytes f = CPresetArchive::EncodeAllPresets(r);
             return CPresetArchive::DecodeAllPresets(f.data(), f.size(), PresetRecords{});
         },
         kTextReadAllPresetsError.en, true, true},
        {"map file (.vtac)",
         [](const PresetRecords& r) {
             const presettest::Bytes f = COutputMapFile::Encode(r);
             PresetReadResult read = COutputMapFile::Decode(f.data(), f.size(), PresetRecords{});
             // Decode accepts any map; the Valid check here refuses a map the strips cannot make,
             // with the map file's own message.
             if (read && !COutputMapFile::Valid(read.records))
                 return PresetReadResult::Refused(kTextReadMapError);
             return read;
         },
         kTextReadMapError.en, true, false},
    };
}

} // namespace

// Each reader that carries a map, against each map: a map counts as taken only if the read
// succeeds and Placeable accepts it.
TEST(PresetFilePlacement, EveryFileWithAMapRefusesWhatTheStripsCannotMake) {
    CJsonPreset json;
    std::vector<Reader> readers = Readers(json);
    // Keeps only readers that carry a speaker map.
    std::erase_if(readers, [](const Reader& r) { return !r.bringsMap; });
    const struct {
        const char* name;
        SystemRecord map;
        bool taken;
    } maps[] = {
        {"FL-Tweeter on output 1, FL-Full on output 2", {{1, 6, 0, 0, 0, 0, 0, 0}}, false},
        {"FR-Woofer, FL-Subwoofer and FR-Mid-Woofer", {{25, 0, 0, 9, 0, 0, 11, 0}}, false},
        {"RL-Tweeter with RR-Full", {{13, 0, 0, 0, 0, 0, 18, 0}}, false},
        {"Subwoofer with RR-Subwoofer", {{0, 0, 0, 0, 0, 0, 24, 23}}, false},
        {"one position twice", {{2, 0, 0, 0, 0, 0, 2, 0}}, false},
        {"the start-up map", {{6, 12, 15, 18, 0, 0, 22, 23}}, true},
        {"two 3-way fronts, centre, front subwoofers", {{1, 2, 3, 7, 8, 9, 19, 26}}, true},
        {"M&T with the other side's woofer", {{4, 9, 0, 0, 0, 0, 25, 26}}, true},
        {"no speaker anywhere", {{0, 0, 0, 0, 0, 0, 0, 0}}, true},
    };
    for (const Reader& reader : readers) {
        for (const auto& m : maps) {
            SCOPED_TRACE(std::string(reader.name) + ": " + m.name);
            r9test::ResetModelGlobals();
            PresetRecords r = PresetRecords::FromGlobals();
            r.speakerMap.speakerMap = m.map;
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                r.xoverTable[j] = CKTV_OutData::PositionDefaultXover(m.map[static_cast<size_t>(j)]);
            const PresetReadResult read = reader.roundTrip(r);
            // A refused map may fail in the read itself or read fine and fail Placeable; both
            // count as refused.
            EXPECT_EQ(read.ok && CPresetCommit::Placeable(read), m.taken);
            if (m.taken) {
                EXPECT_EQ(read.records.speakerMap.speakerMap, m.map);
            } else if (!read.ok) {
                EXPECT_STREQ(read.error.en, reader.error);
            }
        }
    }
    // A code out of range is refused by every file, never asked about.
    PresetRecords wild = PresetRecords::FromGlobals();
    wild.speakerMap.speakerMap = SystemRecord{{1, 6, 27, 0, 0, 0, 0, 0}};
    for (const Reader& reader : readers) {
        const PresetReadResult read = reader.roundTrip(wild);
        EXPECT_FALSE(read.ok && CPresetCommit::Placeable(read)) << reader.name;
    }
}

TEST(PresetFilePlacement, AnOutputsSpeakerCodeOutOfRangeRefusesEveryPresetFile) {
    CJsonPreset json;
    std::vector<Reader> readers = Readers(json);
    // Keeps the preset files; the map file carries no output records.
    std::erase_if(readers, [](const Reader& r) { return !r.presetFile; });
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        r9test::ResetModelGlobals();
        PresetRecords r = PresetRecords::FromGlobals();
        // The reset records must pass before one field is spoiled.
        ASSERT_TRUE(CPresetCommit::Placeable(reader.roundTrip(r)));
        r.live.outputs[4].position = 26;
        ASSERT_TRUE(CPresetCommit::Placeable(reader.roundTrip(r))) << "the last code is in range";
        // One past the last code: the read still succeeds, and only Placeable refuses it.
        r.live.outputs[4].position = 27;
        const PresetReadResult read = reader.roundTrip(r);
        ASSERT_TRUE(read.ok);
        EXPECT_FALSE(CPresetCommit::Placeable(read));
    }
}
