// The range check of preset reads: which records it flags by the parts a read set (and the part
// of each input a JSON file carries), the flagged records put back to their defaults, the program's
// never-read input bytes completed from the defaults under a JSON file, and the output-map file's
// codes and crossovers.
#include "PresetFixture.h"
#include "model/KTV_OutData.h"
#include "model/RecordRanges.h"
#include "model/StoredLock.h"
#include "presets/JsonPreset.h"
#include "presets/OutputMapFile.h"
#include "presets/PresetArchive.h"
#include "presets/PresetCommit.h"
#include "presets/PresetRangeCheck.h"
#include "wire/LinkFrame.h"

#include <cstring>
#include <functional>

using namespace presettest;

namespace {

PresetImage InRangeImage() {
    PresetImage image{};
    GetDefaultImage(&image, nullptr);
    for (int i = 0; i < NUM_INPUTS; ++i)
        image.inputs[i] = DefaultInputRecord(i);
    image.mic = DefaultMicRecord();
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        image.outputs[j] = g_defOutRecords[j];
    image.outputs[0].name[0] = ' ';
    return image;
}

// The live image and every stored preset get the same in-range image. The source set, system data,
// speaker map, boot source and slot table come from GetDefaultSystemRecords.
PresetRecords InRangeRecords() {
    PresetRecords r;
    r.live = InRangeImage();
    for (PresetImage& s : r.stored)
        s = InRangeImage();
    GetDefaultSystemRecords(&r.sourceSet, &r.systemData, &r.speakerMap, &r.bootSource, &r.slotTable, nullptr);
    return r;
}

// Wraps records in a successful read result. `parts` is the bitmask of records the read set,
// `inputBytes` is how much of each input record the source carried (a whole record by default),
// and `mic` says whether the mic record was set. JSON reads pass CJsonPreset::kMusicBytes and
// false.
PresetReadResult Read(const PresetRecords& records, unsigned parts, int inputBytes = sizeof(InputRecord),
                      bool mic = true) {
    PresetReadResult r;
    r.ok = true;
    r.records = records;
    r.parts = parts;
    r.inputBytes = inputBytes;
    r.micSet = mic;
    return r;
}

// The xover table part is left out, so tests that use kAll never judge the xover table; only the
// map-file test reads it.
constexpr unsigned kAll = PRESET_PART_LIVE | PRESET_PART_STORED | PRESET_PART_SOURCE_SET |
                          PRESET_PART_SYSTEM_DATA | PRESET_PART_SPEAKER_MAP;

} // namespace

TEST(PresetRangeCheck, FlagsEachRecordKindOnlyWhereTheReadSetIt) {
    struct Case {
        const char* name;
        std::function<void(PresetRecords&)> spoil;
        unsigned partsThatSeeIt; // of kAll
        std::function<bool(const PresetRangeFaults&)> flagged;
        int jsonSees; // 1: a JSON read (112 input bytes, no mic) sees it too
    } cases[] = {
        {"live input band 13", [](PresetRecords& r) { r.live.inputs[4].bands[13].freq = SHORT(0); },
         PRESET_PART_LIVE, [](const PresetRangeFaults& f) { return f.inputs[0] == 1u << 4; }, 1},
        {"live input band 20", [](PresetRecords& r) { r.live.inputs[1].bands[20].gainCode = SHORT(900); },
         PRESET_PART_LIVE, [](const PresetRangeFaults& f) { return f.inputs[0] == 1u << 1; }, 0},
        {"live output crossover", [](PresetRecords& r) { r.live.outputs[7].xover.lpFamily = 3; },
         PRESET_PART_LIVE, [](const PresetRangeFaults& f) { return f.outputs[0] == 1u << 7; }, 1},
        {"mic band", [](PresetRecords& r) { r.live.mic.bands[8].slope = 2; }, PRESET_PART_LIVE,
         [](const PresetRangeFaults& f) { return f.mic; }, 0},
        {"stored input", [](PresetRecords& r) { r.stored[5].inputs[0].bands[0].bwCode = SHORT(-2); },
         PRESET_PART_STORED, [](const PresetRangeFaults& f) { return f.inputs[6] == 1u; }, 1},
        {"stored output", [](PresetRecords& r) { r.stored[2].outputs[3].mix2[5] = 101; }, PRESET_PART_STORED,
         [](const PresetRangeFaults& f) { return f.outputs[3] == 1u << 3; }, 1},
        // Outputs 7 and 8 show ten bands; the other slots go out with the record all the same.
        {"live output 7 slot 20", [](PresetRecords& r) { r.live.outputs[6].bands[20].freq = SHORT(30000); },
         PRESET_PART_LIVE, [](const PresetRangeFaults& f) { return f.outputs[0] == 1u << 6; }, 1},
        {"stored output 8 slot 30",
         [](PresetRecords& r) { r.stored[1].outputs[7].bands[30].gainCode = SHORT(900); }, PRESET_PART_STORED,
         [](const PresetRangeFaults& f) { return f.outputs[2] == 1u << 7; }, 1},
        {"source level", [](PresetRecords& r) { r.sourceSet.sourceLevel[3] = 0; }, PRESET_PART_SOURCE_SET,
         [](const PresetRangeFaults& f) { return f.sourceSet; }, 1},
        {"input type", [](PresetRecords& r) { r.sourceSet.inputType = 9; }, PRESET_PART_SOURCE_SET,
         [](const PresetRangeFaults& f) { return f.sourceSet; }, 1},
        {"master volume", [](PresetRecords& r) { r.systemData.masterVolume = SHORT(200); },
         PRESET_PART_SYSTEM_DATA, [](const PresetRangeFaults& f) { return f.systemData; }, 1},
        {"speaker code", [](PresetRecords& r) { r.speakerMap.speakerMap[2] = 99; }, PRESET_PART_SPEAKER_MAP,
         [](const PresetRangeFaults& f) { return f.speakerMap; }, 1},
    };
    // Untouched records read with every part give no fault, so each fault found below comes from
    // the one spoilt value.
    EXPECT_FALSE(CPresetRangeCheck::Find(Read(InRangeRecords(), kAll)).Any());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetRecords spoilt = InRangeRecords();
        c.spoil(spoilt);
        // The fault words hold one bit per record index. inputs[0] and outputs[0] are the live
        // image, and inputs[k + 1] and outputs[k + 1] are stored preset k. So stored[5] input 1 is
        // bit 0 of inputs[6], and stored[1] output 8 is bit 7 of outputs[2].
        const PresetRangeFaults all = CPresetRangeCheck::Find(Read(spoilt, kAll));
        EXPECT_TRUE(all.Any());
        EXPECT_TRUE(c.flagged(all));
        // Clearing only the part that holds the spoilt record must hide it completely, so Find
        // judges a record only when the read set it.
        EXPECT_FALSE(CPresetRangeCheck::Find(Read(spoilt, kAll & ~c.partsThatSeeIt)).Any())
            << "a record the read did not set is not the file's";
        // A JSON-shaped read (kMusicBytes per input, mic not set) finds the fault only when it
        // lies in the carried part. Input band 20 lies past that part, and the mic is not carried,
        // so those cases expect nothing.
        EXPECT_EQ(CPresetRangeCheck::Find(Read(spoilt, kAll, CJsonPreset::kMusicBytes, false)).Any(),
                  c.jsonSees == 1);
    }
}

TEST(PresetRangeCheck, FaultyRecordsGoBackToTheirDefaultsAndNothingElseMoves) {
    PresetRecords spoilt = InRangeRecords();
    spoilt.locked = true;
    LockMarkBlock mark{'!', 1, {'1', '2', '3', '4', '5', '6'}};
    spoilt.live.outputs[0].SetLockMark(mark);
    spoilt.live.outputs[0].delay = SHORT(355);
    spoilt.live.outputs[1].polarity = 1; // in range, and kept
    spoilt.live.inputs[3].levelCode = SHORT(700);
    // The name change is not a fault in itself; it shows that the whole input record, name
    // included, goes back to the default.
    spoilt.live.inputs[3].name[0] = 'X';
    spoilt.stored[1].outputs[6].position = 30;
    spoilt.live.mic.bands[0].type = 7;
    spoilt.sourceSet.inputType = 8;
    spoilt.systemData.masterVolume = SHORT(-1);
    spoilt.speakerMap.speakerMap[0] = 27;
    // The copy taken before the reset is used to prove that records without faults did not move.
    const PresetRecords before = spoilt;
    const PresetRangeFaults faults = CPresetRangeCheck::Find(Read(spoilt, kAll));
    CPresetRangeCheck::ResetFaulty(spoilt, faults);
    EXPECT_FALSE(CPresetRangeCheck::Find(Read(spoilt, kAll)).Any());

    SourceSetRecord source{};
    SystemDataRecord system{};
    SpeakerMapBlock map{};
    GetDefaultSystemRecords(&source, &system, &map, nullptr, nullptr, nullptr);
    EXPECT_EQ(spoilt.sourceSet, source);
    EXPECT_EQ(spoilt.systemData, system);
    EXPECT_EQ(spoilt.speakerMap.speakerMap, map.speakerMap);
    EXPECT_EQ(spoilt.live.inputs[3], DefaultInputRecord(3));
    EXPECT_EQ(spoilt.live.mic, DefaultMicRecord());
    OutputRecord out0 = g_defOutRecords[0];
    // A reset output is the default record with its position set from the default speaker map's
    // code for that slot.
    out0.position = map.speakerMap[0];
    out0.SetLockMark(mark);
    EXPECT_EQ(spoilt.live.outputs[0], out0) << "the default output keeps the file's lock marker and code";
    OutputRecord out6 = g_defOutRecords[6];
    out6.position = map.speakerMap[6];
    EXPECT_EQ(spoilt.stored[1].outputs[6], out6);
    EXPECT_EQ(spoilt.live.outputs[1], before.live.outputs[1]);
    // Stored preset 1 had no fault and must match entirely.
    EXPECT_EQ(spoilt.stored[0], before.stored[0]);
    EXPECT_TRUE(spoilt.locked);
}

// A stored preset saved under the lock is held scrambled: every rule judges and mends its plain
// values, and what it mends stays scrambled with the preset's marker and code.
TEST(PresetRangeCheck, ALockedStoredPresetIsJudgedAndMendedOnItsPlainValues) {
    constexpr int kTweeterOut = 2;
    constexpr BYTE kTweeter = 19;
    const LockMarkBlock mark{'!', 1, {'9', '8', '7', '6', '5', '4'}};
    PresetRecords r = InRangeRecords();
    // Output 3 is given speaker code 19 in the map, and the held preset's output 3 has the same
    // position, so Placeable can match them.
    r.speakerMap.speakerMap[kTweeterOut] = kTweeter;
    PresetImage& held = r.stored[3];
    held.outputs[0].SetLockMark(mark);
    held.outputs[kTweeterOut].position = kTweeter;
    held.outputs[kTweeterOut].xover.hpFreq = SHORT(1500);
    CStoredLock::FlipOutputs(held);
    ASSERT_TRUE(CStoredLock::Scrambled(held));
    const PresetReadResult read = Read(r, kAll);
    // Find must judge the unscrambled values; read raw, the scrambled bytes would be out of range.
    EXPECT_FALSE(CPresetRangeCheck::Find(read).Any()) << "scrambled bytes judged as plain values";
    EXPECT_TRUE(CPresetCommit::Placeable(read)) << "scrambled positions judged as plain codes";
    PresetRecords cleaned = r;
    CPresetCommit::Clean(cleaned, kAll, r.speakerMap.speakerMap.bytes);
    EXPECT_EQ(cleaned.stored[3], held) << "the clean-up of an in-range locked preset changed its bytes";

    // Outputs 1 and 5 out of range, unscrambled: only they are reset, and the lock stays.
    for (int j : {0, 4})
        held.outputs[j].polarity = static_cast<BYTE>(7 ^ LOCK_MASK);
    const PresetRecords before = r;
    const PresetRangeFaults faults = CPresetRangeCheck::Find(Read(r, kAll));
    // Stored preset 4 is fault word 4, so outputs 1 and 5 give bits 0 and 4: a value of 0x11.
    EXPECT_EQ(faults.outputs[4], (1u << 0) | (1u << 4));
    CPresetRangeCheck::ResetFaulty(r, faults);
    ASSERT_TRUE(CStoredLock::Scrambled(held)) << "the reset preset lost its lock";
    PresetImage plain = held;
    for (OutputRecord& out : plain.outputs)
        for (size_t k = 0; k < sizeof out; ++k)
            reinterpret_cast<BYTE*>(&out)[k] ^= LOCK_MASK;
    // The first name byte of output 1 is taken from the held record as it is, not XORed, before
    // the marker is read back.
    plain.outputs[0].name[0] = held.outputs[0].name[0];
    EXPECT_EQ(plain.outputs[0].GetLockMark().marker, mark.marker);
    EXPECT_EQ(std::memcmp(plain.outputs[0].GetLockMark().code, mark.code, sizeof mark.code), 0)
        << "the reset output 1 lost the code";
    OutputRecord out4 = g_defOutRecords[4];
    out4.position = r.speakerMap.speakerMap[4];
    // Output 5 is compared as plain values, so the default that was written back was scrambled
    // again.
    EXPECT_EQ(plain.outputs[4], out4);
    for (int j : {1, 2, 3, 5, 6, 7})
        EXPECT_EQ(held.outputs[j], before.stored[3].outputs[j]) << "output " << j + 1 << " moved";
}

// Of the system data and the source settings only the field out of range takes its default: a
// valid volume (57, not the default OFF), the master switched off, the input and the other
// levels stay as the file or the device holds them.
TEST(PresetRangeCheck, ASystemRecordResetCostsOnlyTheFieldOutOfRange) {
    // Every field here is in range but differs from what the cases reset: volume 57, master off,
    // options set, input 3. A reset that rewrote the whole record would show up in the
    // comparisons.
    PresetRecords held = InRangeRecords();
    held.systemData.masterVolume = SHORT(57);
    held.systemData.masterOn = 0;
    held.systemData.bassBoost = 1;
    held.systemData.advOption2 = 40;
    held.systemData.advancedSwitch = 1;
    held.systemData.advOption5 = 90;
    held.sourceSet.inputType = 3;
    for (int t = 0; t < NUM_INPUT_TYPES; ++t)
        held.sourceSet.sourceLevel[t] = static_cast<BYTE>(25 + 7 * t);
    SourceSetRecord source{};
    SystemDataRecord system{};
    GetDefaultSystemRecords(&source, &system, nullptr, nullptr, nullptr, nullptr);

    struct Case {
        const char* name;
        std::function<void(PresetRecords&)> spoil;
        std::function<void(PresetRecords&)> expected; // the held records with the field's default
    };
    const Case cases[] = {
        {"byte 5 = 121", [](PresetRecords& r) { r.systemData.advOption5 = 121; },
         [&](PresetRecords& r) { r.systemData.advOption5 = system.advOption5; }},
        {"bass boost 9", [](PresetRecords& r) { r.systemData.bassBoost = 9; },
         [&](PresetRecords& r) { r.systemData.bassBoost = system.bassBoost; }},
        {"master switch 2", [](PresetRecords& r) { r.systemData.masterOn = 2; },
         [&](PresetRecords& r) { r.systemData.masterOn = system.masterOn; }},
        {"master volume 67", [](PresetRecords& r) { r.systemData.masterVolume = SHORT(67); },
         [&](PresetRecords& r) { r.systemData.masterVolume = system.masterVolume; }},
        {"option bytes 2 and 3 = 200",
         [](PresetRecords& r) { r.systemData.advOption2 = r.systemData.advancedSwitch = 200; },
         [&](PresetRecords& r) {
             r.systemData.advOption2 = system.advOption2;
             r.systemData.advancedSwitch = system.advancedSwitch;
         }},
        {"input hold 7", [](PresetRecords& r) { r.systemData.pageSwitch = 7; },
         [&](PresetRecords& r) { r.systemData.pageSwitch = system.pageSwitch; }},
        {"source level 19 of input 4", [](PresetRecords& r) { r.sourceSet.sourceLevel[4] = 19; },
         [&](PresetRecords& r) { r.sourceSet.sourceLevel[4] = source.sourceLevel[4]; }},
        {"input type 9", [](PresetRecords& r) { r.sourceSet.inputType = 9; },
         [&](PresetRecords& r) { r.sourceSet.inputType = source.inputType; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetRecords r = held;
        c.spoil(r);
        const PresetRangeFaults faults = CPresetRangeCheck::Find(Read(r, kAll));
        // System fields set either flag: the source level and input type set sourceSet, and the
        // rest set systemData.
        ASSERT_TRUE(faults.systemData || faults.sourceSet) << "the value out of range was not found";
        CPresetRangeCheck::ResetFaulty(r, faults);
        // The expected records are the held ones with only the spoilt field set to its default.
        // For "master volume 67" that means the default volume while master off, input 3 and the
        // levels stay.
        PresetRecords expected = held;
        c.expected(expected);
        // The message prints the volume and switch because those are the in-range fields a
        // whole-record reset would lose.
        EXPECT_EQ(r.systemData, expected.systemData)
            << "the reset changed a system data field in range (volume " << r.systemData.masterVolume.Get()
            << ", master " << int(r.systemData.masterOn) << ")";
        EXPECT_EQ(r.sourceSet, expected.sourceSet)
            << "the reset changed an input type or source level in range (input "
            << int(r.sourceSet.inputType) << ", input 1's level " << int(r.sourceSet.sourceLevel[0]) << ")";
    }
}

TEST(PresetRangeCheck, AnInputResetCoversOnlyThePartTheFileCarries) {
    // The device's input 4 past the file's 112 bytes: its own values, in range, not the defaults.
    PresetRecords spoilt = InRangeRecords();
    InputRecord& in = spoilt.live.inputs[4];
    // Band 20 and the cleared xover lie past the JSON part. They must survive as the device's own
    // values, even though they differ from the defaults.
    in.bands[20].freq = SHORT(777);
    in.xover = XoverRecord{};
    in.name[0] = 'Q';
    // Band 4's gain lies inside the file's part and is the only fault, so only live input 5 is
    // flagged.
    in.bands[3].gainCode = SHORT(3000);
    const InputRecord device = in;
    PresetReadResult read = Read(spoilt, kAll, CJsonPreset::kMusicBytes, false);
    const PresetRangeFaults faults = CPresetRangeCheck::Find(read);
    ASSERT_EQ(faults.inputs[0], 1u << 4);
    // With the read's input byte count, only the first kMusicBytes of the faulty input take the
    // default bytes.
    CPresetRangeCheck::ResetFaulty(read.records, faults, read.inputBytes);
    const InputRecord& reset = read.records.live.inputs[4];
    const InputRecord def = DefaultInputRecord(4);
    EXPECT_EQ(0, std::memcmp(RecordBytes(reset), RecordBytes(def), CJsonPreset::kMusicBytes))
        << "the file's part is the defaults'";
    EXPECT_EQ(0, std::memcmp(RecordBytes(reset) + CJsonPreset::kMusicBytes,
                             RecordBytes(device) + CJsonPreset::kMusicBytes,
                             sizeof(InputRecord) - CJsonPreset::kMusicBytes))
        << "the rest stays as the device holds it";

    // A rest the program never read (out of range itself) takes the defaults as well.
    PresetRecords zeros = InRangeRecords();
    // An all-zero input, with a level code out of range, takes the whole default record even
    // though the JSON read carries only the first kMusicBytes.
    zeros.live.inputs[2] = InputRecord{};
    zeros.live.inputs[2].levelCode = SHORT(-3);
    const PresetRangeFaults f2 = CPresetRangeCheck::Find(Read(zeros, kAll, CJsonPreset::kMusicBytes, false));
    CPresetRangeCheck::ResetFaulty(zeros, f2, CJsonPreset::kMusicBytes);
    EXPECT_EQ(zeros.live.inputs[2], DefaultInputRecord(2));
}

TEST(PresetRangeCheck, NeverReadInputBytesUnderAJsonFileTakeTheDefaults) {
    // The file: every record in range. The program's stored presets: start-up zeros.
    const PresetRecords file = InRangeRecords();
    CJsonPreset json;
    const std::vector<BYTE> bytes = json.EncodeComplete(file, 0);
    PresetRecords base = InRangeRecords();
    // Only the stored presets are reset to start-up values; the live image stays in range.
    GetDefaultImage(nullptr, base.stored);
    base.live.inputs[2].levelCode = SHORT(123); // read from the device: kept
    PresetReadResult read = json.DecodeComplete(bytes.data(), bytes.size(), base);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.inputBytes, CJsonPreset::kMusicBytes);
    // Only the carried part is judged here, so a file whose records are in range gives no fault.
    EXPECT_TRUE(CPresetRangeCheck::Find(read).Any() == false) << "the file itself is in range";
    CPresetRangeCheck::CompleteInputs(read);
    EXPECT_FALSE(CPresetRangeCheck::Find(Read(read.records, kAll)).Any()) << "nor are the whole records now";
    for (int k = 0; k < NUM_STORED_PRESETS; ++k)
        for (int i = 0; i < NUM_INPUTS; ++i)
            EXPECT_EQ(read.records.stored[k].inputs[i], DefaultInputRecord(i)) << k << " " << i;
    EXPECT_EQ(read.records.live.inputs[2].levelCode, 123);

    // An archive carries whole records: nothing to complete, its faults are the question's.
    PresetReadResult whole = Read(base, kAll);
    // A read with whole input records leaves nothing to fill, so the records must stay equal to
    // base.
    CPresetRangeCheck::CompleteInputs(whole);
    EXPECT_TRUE(whole.records == base);
}

TEST(PresetRangeCheck, MapFileEntriesOutOfRangeAreFoundAndTheFileRefused) {
    PresetRecords r = InRangeRecords();
    // Speaker codes 1, 2, 3, 7, 8, 9, 22 and 23 go to outputs 1-8. Each output's crossover starts
    // from the default for its code.
    constexpr BYTE kCodes[NUM_OUTPUTS] = {1, 2, 3, 7, 8, 9, 22, 23};
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        r.speakerMap.speakerMap[static_cast<size_t>(j)] = kCodes[j];
        r.xoverTable[j] = CKTV_OutData::PositionDefaultXover(kCodes[j]);
        // hpFreq is set to 100 + j so each entry differs, and the low-pass slope is set to off.
        r.xoverTable[j].hpFreq = SHORT(100 + j);
        r.xoverTable[j].lpSlope = XOVER_SLOPE_OFF;
    }
    // Output 5 holds the ends of the frequency ranges (20 Hz and 20000 Hz) with both families set.
    // These values must still pass.
    r.xoverTable[4].hpFreq = SHORT(20); // the ends of the ranges are in range
    r.xoverTable[4].lpFreq = SHORT(20000);
    r.xoverTable[4].hpFamily = XOVER_LINKWITZ_RILEY;
    r.xoverTable[4].lpFamily = XOVER_BUTTERWORTH;
    const Bytes good = COutputMapFile::Encode(r);
    // A clean encode and decode must give no fault and pass Valid before the cases spoil single
    // bytes.
    const PresetReadResult clean = COutputMapFile::Decode(good.data(), good.size(), InRangeRecords());
    ASSERT_TRUE(clean.ok);
    EXPECT_FALSE(CPresetRangeCheck::Find(clean).Any());
    EXPECT_TRUE(COutputMapFile::Valid(clean.records));

    struct Case {
        const char* name;
        // The map file keeps the speaker codes from offset 10, one byte per output, and the
        // crossovers from 0x12 = 18, eight bytes per output. Within an entry: +0 the high-pass
        // frequency (little-endian), +2 the slope, +3 the high-pass family, +4 the low-pass
        // frequency and +7 the low-pass family. For example, 18 + 8 * 3 + 4 = 46 is output 4's
        // low-pass frequency.
        size_t at; // file offset
        Bytes bytes;
        unsigned xovers;
        bool map;
    } cases[] = {
        {"high-pass 0 Hz", 0x12, {0, 0}, 1u << 0, false},
        {"high-pass slope 9", 0x14, {9}, 1u << 0, false},
        {"low-pass 40000 Hz", 0x16, {40000 & 0xFF, 40000 >> 8}, 1u << 0, false},
        {"high-pass 19 Hz", 18 + 8 * 2, {19, 0}, 1u << 2, false},
        {"low-pass 20001 Hz", 18 + 8 * 3 + 4, {20001 & 0xFF, 20001 >> 8}, 1u << 3, false},
        {"high-pass family 3", 18 + 8 * 5 + 3, {3}, 1u << 5, false},
        {"low-pass family 255", 18 + 8 * 7 + 7, {255}, 1u << 7, false},
        {"speaker code 27", 10 + 6, {27}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        // Writes the case's bytes over the good file. For example, 40000 goes in low byte first,
        // as 0x40 then 0x9C.
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.at));
        PresetReadResult read = COutputMapFile::Decode(file.data(), file.size(), InRangeRecords());
        ASSERT_TRUE(read.ok);
        const PresetRangeFaults faults = CPresetRangeCheck::Find(read);
        EXPECT_TRUE(faults.Any());
        // The xover fault word has one bit per output, so "low-pass family 255" at 18 + 8 * 7 + 7
        // flags bit 7 (output 8).
        EXPECT_EQ(faults.xovers, c.xovers);
        EXPECT_EQ(faults.speakerMap, c.map);
        PresetReadResult other = read;
        // With the xover table and speaker map cleared from the parts, the faults left in those
        // tables must not be judged.
        other.parts &= ~unsigned(PRESET_PART_XOVER_TABLE | PRESET_PART_SPEAKER_MAP);
        EXPECT_FALSE(CPresetRangeCheck::Find(other).Any())
            << "a table the read did not set is not the file's";

        // Valid judges the decoded records themselves, so any spoilt entry makes the map file
        // refused.
        EXPECT_FALSE(COutputMapFile::Valid(read.records)) << "the map file's road refuses it";
    }
}
