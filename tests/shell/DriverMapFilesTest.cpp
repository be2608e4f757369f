// The random driver's good map files are taken by every read that brings a map.
#include "DriverMapFiles.h"

#include "presets/JsonPreset.h"
#include "presets/PresetArchive.h"
#include "support/ResetGlobals.h"

#include <gtest/gtest.h>

#include <vector>

// For each map file, the test checks the map file's read, then round-trips the same records
// through the single JSON encoding, the complete JSON encoding and the preset archive; each decode
// must report ok.
TEST(DriverMapFiles, TheGoodMapFilesAreTakenByEveryReadThatBringsAMap) {
    r9test::ResetModelGlobals();
    const PresetRecords base = PresetRecords::FromGlobals();
    const std::string dir = ::testing::TempDir();
    ASSERT_TRUE(drivermaps::WriteMapFiles(dir, base));
    CJsonPreset json;
    for (const char* name : {"tweeter", "full"}) {
        SCOPED_TRACE(name);
        // The expected records are rebuilt from the same base the file was written from, so the
        // speaker map read back can be compared whole with what was written.
        const PresetRecords r =
            std::string(name) == "tweeter" ? drivermaps::Tweeter(base) : drivermaps::Full(base);
        const PresetReadResult map = COutputMapFile::ReadFile((dir + "/" + name + ".vtac").c_str(), base);
        ASSERT_TRUE(map.ok);
        EXPECT_TRUE(COutputMapFile::Valid(map.records));
        EXPECT_EQ(map.records.speakerMap.speakerMap, r.speakerMap.speakerMap);
        const std::vector<BYTE> single = json.EncodeSingle(r, 0);
        const std::vector<BYTE> complete = json.EncodeComplete(r, 0);
        const std::vector<BYTE> archive = CPresetArchive::EncodeAllPresets(r);
        // Each decode starts from base, as the map file's read does.
        EXPECT_TRUE(json.DecodeSingle(single.data(), single.size(), base).ok);
        EXPECT_TRUE(json.DecodeComplete(complete.data(), complete.size(), base).ok);
        EXPECT_TRUE(CPresetArchive::DecodeAllPresets(archive.data(), archive.size(), base).ok);
    }
}
