// Taking the value from the globals, committing a read in one step, and the files on disk: a
// refused or unreadable file changes no global, a failed write keeps the old file.
#include "PresetFixture.h"
#include "presets/JsonPreset.h"
#include "presets/OutputMapFile.h"
#include "presets/PresetArchive.h"
#include "presets/PresetCommit.h"
#include "presets/PresetFileIo.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <string>

using namespace presettest;
namespace fs = std::filesystem;

namespace {

// Adds a per-test temporary folder on top of PresetGlobalsTest's globals reset, so every case that
// writes or reads files stays inside its own folder.
class PresetCommit : public PresetGlobalsTest {
protected:
    // The base SetUp runs first, so the globals are at their start values before the folder is
    // made or any case body reads them.
    void SetUp() override {
        PresetGlobalsTest::SetUp();
        // The folder name joins the run's random seed with the test's name, so each test of a run
        // gets its own folder and leftovers from one case cannot feed another.
        m_dir = fs::path(testing::TempDir()) /
                ("presets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // This overload throws on failure, so a folder that cannot be made stops the case here
        // rather than at a later write.
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // With an error_code, remove_all reports instead of throwing, so a folder that cannot be
        // removed never fails a case that already passed.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        PresetGlobalsTest::TearDown();
    }
    // Builds the path with std::filesystem so the separator suits the platform, then hands it on
    // as a CString for the preset readers and writers.
    CString PathOf(const char* name) const { return CString((m_dir / name).string()); }
    // Records a non-fatal failure when the read fails; the caller then gets whatever b holds, and
    // its size or content checks show the rest.
    static Bytes ReadBack(const CString& path) {
        Bytes b;
        EXPECT_TRUE(CPresetFileIo::ReadWholeFile(path, b));
        return b;
    }
    // Writes the bytes exactly as given, past every encoder, so a case can put truncated or
    // foreign files on disk; the temporary stream closes at the end of the statement, before any
    // read.
    static void WriteRaw(const CString& path, const Bytes& b) {
        std::ofstream(path.GetString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), b.size());
    }

    // Set in SetUp, removed with everything in it in TearDown.
    fs::path m_dir;
};

} // namespace

namespace {

// The speaker code AllPresetsRead puts on output 1 alone, and the position byte InRangeImage gives
// output 0, so map and records agree.
constexpr BYTE kFlTweeter = 1;
// Put on output 2 beside kFlTweeter on output 1, it makes a map the commit refuses when placement
// is judged and takes when it is not.
constexpr BYTE kFlFull = 6;

// Builds an image no rule changes: defaults everywhere, each output's position matching
// AllPresetsRead's map, and every crossover held in range (high-pass 2000 Hz, slope 1, low-pass
// 20000 Hz).
PresetImage InRangeImage() {
    PresetImage image{};
    GetDefaultImage(&image, nullptr);
    for (int i = 0; i < NUM_INPUTS; ++i)
        image.inputs[i] = DefaultInputRecord(i);
    image.mic = DefaultMicRecord();
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        image.outputs[j] = g_defOutRecords[j];
    image.outputs[0].name[0] = ' ';
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        image.outputs[j].position = j == 0 ? kFlTweeter : 0;
        // 2000 Hz sits above the 1000 Hz tweeter floor the cases below check, so an untouched
        // image is never raised.
        image.outputs[j].xover.hpFreq.Set(2000);
        image.outputs[j].xover.hpSlope = 1;
        image.outputs[j].xover.lpFreq.Set(20000);
    }
    return image;
}

// An all-presets read in range with FL-Tweeter on output 1 alone.
PresetReadResult AllPresetsRead() {
    // A successful read whose live and every stored image is in range; each case then spoils one
    // field to test one rule.
    PresetReadResult read;
    read.ok = true;
    read.records.live = InRangeImage();
    for (PresetImage& s : read.records.stored)
        s = InRangeImage();
    // System records start from their defaults; only the speaker map is overwritten after this.
    GetDefaultSystemRecords(&read.records.sourceSet, &read.records.systemData, &read.records.speakerMap,
                            &read.records.bootSource, &read.records.slotTable, nullptr);
    // The map must match the position bytes InRangeImage gives, or the stale-position case could
    // not tell the map from the record.
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        read.records.speakerMap.speakerMap[static_cast<size_t>(j)] = j == 0 ? kFlTweeter : 0;
    // The parts the commit takes from this read; the crossover table is not among them.
    read.parts = PRESET_PART_LIVE | PRESET_PART_STORED | PRESET_PART_SOURCE_SET | PRESET_PART_SYSTEM_DATA |
                 PRESET_PART_SPEAKER_MAP;
    return read;
}

// A name a file brings: 16 bytes, a GBK character cut at byte 15 (its second byte 0x87) and bytes
// the device never gives back.
constexpr BYTE kGbkName[16] = {'E',  'v',  'e',  'n',  'i',  'n',  'g',  '1',
                               0xB2, 0x87, 0xB2, 0x87, 0xB2, 0x87, 0xB2, 0x87};
// Mixes letters with control and high bytes; the expected string in
// TheLiveNameIsHeldAsTheDeviceGivesItBack shows which of its first 13 bytes survive and which
// become 0.
constexpr BYTE kOddName[16] = {0xFF, 0x01, 0x7F, 0xC8, 'R', 'o', 'c', 'k',
                               0x1F, 0x80, 'x',  'y',  'z', 'T', 'U', 0x90};

// The array reference takes exactly 16 bytes, all copied, with no terminator added.
void SetName(PresetImage& image, const BYTE (&name)[16]) {
    std::memcpy(image.system.name, name, sizeof name);
}

// "" when the image's name holds the first n bytes of want and zeros after them, as the device
// gives a name back (printable ASCII of the first 13 bytes, 0 for the rest).
std::string NameFault(const PresetImage& image, const char* want, int n, const char* where) {
    // Zero-filled, so every byte from n to 15 is expected to be 0.
    char expected[16] = {};
    // memcpy, not a string copy, so the embedded zeros of a want such as "\0\0\x7f..." are copied
    // too; n may not exceed 16.
    std::memcpy(expected, want, static_cast<size_t>(n));
    if (std::memcmp(image.system.name, expected, sizeof expected) == 0)
        return "";
    std::string held;
    // Every byte is written as an unsigned number, so control and high bytes still show in the
    // failure message.
    for (const char c : image.system.name)
        held += std::to_string(static_cast<unsigned char>(c)) + " ";
    return std::string(where) + " holds the name bytes " + held + "that the device never gives back";
}

// The lock option is a field of output 0's lock mark; reading the whole mark, changing one field
// and writing it back keeps marker and code as they were.
void SetOption(PresetImage& image, BYTE option) {
    LockMarkBlock mark = image.outputs[0].GetLockMark();
    mark.lockOption = option;
    image.outputs[0].SetLockMark(mark);
}

} // namespace

// Commit with a part mask writes only those parts; every other global, including the current
// preset number carried in the speaker map record, must stay.
TEST_F(PresetCommit, CommitWritesOnlyThePartsTheFileSet) {
    const PresetRecords before = PresetRecords::FromGlobals();
    PresetRecords changed = PatternRecords(1);
    changed.Commit(PRESET_PART_SPEAKER_MAP | PRESET_PART_XOVER_TABLE);
    PresetRecords now = PresetRecords::FromGlobals();
    EXPECT_EQ(g_speakerMap, changed.speakerMap.speakerMap);
    EXPECT_EQ(g_xoverTable[3], changed.xoverTable[3]);
    // curPresetNo lives in the speaker map record, yet the global keeps its value: this part
    // writes the speakerMap array alone.
    EXPECT_EQ(g_curPresetNo, before.speakerMap.curPresetNo);
    // The two parts written are copied back from before, so the equality below proves nothing else
    // moved.
    now.speakerMap.speakerMap = before.speakerMap.speakerMap;
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        now.xoverTable[j] = before.xoverTable[j];
    EXPECT_EQ(now, before);
}

TEST_F(PresetCommit, LockedReadGivesItsCodeToThePasswordBeforeAnythingIsSent) {
    g_strLockPassword = "OLD";
    PresetRecords written = PatternRecords(2);
    written.locked = true;
    written.lockPassword = "NEW9";
    // With locked true the encoder puts the password into the file; the globals still say "OLD"
    // when it is decoded.
    const Bytes file = CPresetArchive::EncodeAllPresets(written);
    const PresetReadResult r =
        CPresetArchive::DecodeAllPresets(file.data(), file.size(), PresetRecords::FromGlobals());
    ASSERT_TRUE(r.ok);
    // Commits exactly the parts the decoder reported, so lock state and password reach the globals
    // only if the decoder lists them.
    r.records.Commit(r.parts);
    EXPECT_EQ(g_bDataLocked.load(), 1);
    EXPECT_EQ(CString(g_strLockPassword), CString("NEW9"));
    EXPECT_EQ(g_storedPresets[4], written.stored[4]);
    EXPECT_EQ(g_bOldAllPresetsFile.load(), 0);
}

TEST_F(PresetCommit, SingleArchiveReadRunsTheTweeterFixUp) {
    // Position state is read from g_posState, not from the record, whose position byte for output
    // 3 stays 0 from InRangeImage.
    g_posState[POS_STATE_OUTPUTS + 2] = 7; // a tweeter position on output 3
    PresetRecords written = PresetRecords::FromGlobals();
    written.live = InRangeImage();
    // 200 Hz with the slope off on a tweeter: Take must raise it to the 1000 Hz floor and turn a
    // slope on.
    written.live.outputs[2].xover.hpFreq = static_cast<SHORT>(200);
    written.live.outputs[2].xover.hpSlope = XOVER_SLOPE_OFF;
    const Bytes file = CPresetArchive::EncodePreset(written);
    const PresetReadResult r =
        CPresetArchive::DecodePreset(file.data(), file.size(), PresetRecords::FromGlobals());
    // An empty PresetTakeWay gives no question callback; the tweeter rule still runs.
    ASSERT_EQ(CPresetCommit::Take(r, {}), PresetTake::Taken);
    EXPECT_EQ(g_curImage.outputs[2].xover.hpFreq, 1000);
    EXPECT_NE(g_curImage.outputs[2].xover.hpSlope, XOVER_SLOPE_OFF);
}

// TakeForSave writes the lock mark into g_curImage itself but applies no scramble: output 2 stays
// byte for byte and the returned live image equals the global.
TEST_F(PresetCommit, TakeForSaveLeavesTheMarkerInTheLiveImageButNeverScrambles) {
    g_bDataLocked = 1;
    g_strLockPassword = "55AA";
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        g_curImage.outputs[j].position = OutputMapCode(j); // records that agree with the map
    const PresetImage before = g_curImage;
    const PresetRecords r = PresetRecords::TakeForSave(nullptr);
    EXPECT_EQ(g_curImage.outputs[0].GetLockMark().marker, '!');
    // The code field is 6 bytes; the 4-character password is padded with zeros.
    EXPECT_EQ(std::string(g_curImage.outputs[0].GetLockMark().code, 6), std::string("55AA\0\0", 6));
    EXPECT_EQ(g_curImage.outputs[1], before.outputs[1]);
    EXPECT_EQ(r.live, g_curImage);
    // A password too long for the field leaves a zero code, never the old one.
    g_strLockPassword = "123456789";
    PresetRecords::TakeForSave(nullptr);
    EXPECT_EQ(std::string(g_curImage.outputs[0].GetLockMark().code, 6), std::string(6, '\0'));
}

// A map-less file or a slot read leaves another position byte in a record: a saved file carries
// the map's code in every output record, scrambled in a slot a locked device keeps.
TEST_F(PresetCommit, ASavedFileCarriesTheMapsPositionInEveryRecord) {
    // The map's code for output 2, which every record the save returns must carry.
    constexpr BYTE kMap = 7; // FR-Tweeter
    g_posState[POS_STATE_OUTPUTS + 1] = kMap;
    // Live and slot 1 hold 12 in clear; slot 2 holds 12 scrambled with LOCK_MASK, as a locked slot
    // keeps it.
    g_curImage.outputs[1].position = 12;
    g_storedPresets[0].outputs[1].position = 12;
    g_storedPresets[1].outputs[1].position = 12 ^ LOCK_MASK;
    // Marks slot 2 as locked, so TakeForSave writes its position scrambled, kMap ^ LOCK_MASK, not
    // kMap.
    LockMarkBlock mark = g_storedPresets[1].outputs[0].GetLockMark();
    mark.marker = LOCK_MARKER_LOCKED;
    g_storedPresets[1].outputs[0].SetLockMark(mark);
    const PresetRecords r = PresetRecords::TakeForSave(nullptr);
    EXPECT_EQ(r.live.outputs[1].position, kMap) << "the file's output 2 names another position than the map";
    EXPECT_EQ(r.stored[0].outputs[1].position, kMap) << "the file's slot 1 output 2 names another position";
    EXPECT_EQ(r.stored[1].outputs[1].position, kMap ^ LOCK_MASK)
        << "the file's locked slot 2 output 2 names another position";
}

// Six reads that must each fail: a truncated archive, an all-presets file read as a single preset,
// a missing file, a map read of the wrong content, unparseable JSON and a missing JSON file.
TEST_F(PresetCommit, RefusedOrUnreadableFilesChangeNoGlobal) {
    const PresetRecords before = PresetRecords::FromGlobals();
    const Bytes full = CPresetArchive::EncodeAllPresets(PatternRecords(3));
    // The first bytes of a valid file with its last 10 removed.
    WriteRaw(PathOf("short.vtaa"), Bytes(full.begin(), full.end() - 10));
    WriteRaw(PathOf("wrong.vtas"), full);
    WriteRaw(PathOf("map.vtac"), Bytes(full.begin(), full.begin() + 82));
    WriteRaw(PathOf("bad.jtsh"), Bytes(400, 'x'));
    CJsonPreset json;
    const PresetReadResult results[] = {
        CPresetArchive::ReadAllPresetsFile(PathOf("short.vtaa"), before),
        CPresetArchive::ReadPresetFile(PathOf("wrong.vtas"), before),
        CPresetArchive::ReadAllPresetsFile(PathOf("missing.vtaa"), before),
        COutputMapFile::ReadFile(PathOf("map.vtac"), before),
        json.ReadSingleFile(PathOf("bad.jtsh"), before),
        json.ReadCompleteFile(PathOf("missing.jtah"), before),
    };
    for (const PresetReadResult& r : results) {
        // Each failed read must be refused before any global is touched, and its English message
        // must carry "error!".
        EXPECT_EQ(CPresetCommit::Take(r, {}), PresetTake::Refused);
        EXPECT_NE(std::string(r.error.en).find("error!"), std::string::npos);
    }
    EXPECT_EQ(PresetRecords::FromGlobals(), before);
    // try_lock succeeds only if no refusal left g_linkLock held; it is released again at once.
    EXPECT_TRUE(g_linkLock.try_lock()); // no path left the lock held
    g_linkLock.unlock();
}

// Writes every file kind from PatternRecords(4) and reads it back against PatternRecords(80), so
// any field a read takes from the base instead of the file differs.
TEST_F(PresetCommit, FilesWrittenAndReadBackGiveTheSameRecords) {
    PresetRecords r = PatternRecords(4);
    r.locked = true;
    r.lockPassword = "ABCDEF";
    CJsonPreset json;
    ASSERT_TRUE(CPresetArchive::WriteAllPresetsFile(PathOf("a.vtaa"), r));
    ASSERT_TRUE(CPresetArchive::WritePresetFile(PathOf("a.vtas"), r));
    ASSERT_TRUE(COutputMapFile::WriteFile(PathOf("a.vtac"), r));
    ASSERT_TRUE(json.WriteCompleteFile(PathOf("a.jtah"), r));
    // Exact sizes of the written files, so a change of layout shows here.
    EXPECT_EQ(ReadBack(PathOf("a.vtaa")).size(), 30786u);
    EXPECT_EQ(ReadBack(PathOf("a.vtas")).size(), 4408u);
    EXPECT_EQ(ReadBack(PathOf("a.vtac")).size(), 82u);

    // The written live image carries the lock mark the writer applies; ApplyLockMark on a copy
    // gives the image a read must return.
    PresetRecords expected = r;
    expected.ApplyLockMark();
    const PresetRecords base = PatternRecords(80);
    const PresetReadResult all = CPresetArchive::ReadAllPresetsFile(PathOf("a.vtaa"), base);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.records.live, expected.live);
    EXPECT_EQ(all.records.stored[3], r.stored[3]);
    const PresetReadResult single = CPresetArchive::ReadPresetFile(PathOf("a.vtas"), base);
    ASSERT_TRUE(single.ok);
    EXPECT_EQ(single.records.live, expected.live);
    const PresetReadResult map = COutputMapFile::ReadFile(PathOf("a.vtac"), base);
    ASSERT_TRUE(map.ok);
    EXPECT_EQ(map.records.xoverTable[7], r.xoverTable[7]);
    // A JSON group carries only the bytes JsonCarried lists; the rest of the live image comes from
    // the base, so the base gets the expected live image to make a full compare possible.
    PresetRecords jsonBase = base;
    jsonBase.live = expected.live;
    const PresetReadResult complete = json.ReadCompleteFile(PathOf("a.jtah"), jsonBase);
    ASSERT_TRUE(complete.ok);
    EXPECT_EQ(complete.records.live, expected.live);
    // Stored images are compared only on the bytes JSON carries, since the others come from the
    // base.
    EXPECT_EQ(JsonCarried(complete.records.stored[5]), JsonCarried(r.stored[5]));
    EXPECT_TRUE(complete.records.locked);
}

// Three writes that must fail: a folder with the target's name, a missing parent folder and an
// empty path.
TEST_F(PresetCommit, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const CString target = PathOf("keep.jtah");
    WriteRaw(target, Bytes{1, 2, 3});
    fs::create_directories(m_dir / "dir.jtah");
    CJsonPreset json;
    const PresetRecords r = PatternRecords(5);
    EXPECT_FALSE(json.WriteCompleteFile(PathOf("dir.jtah"), r));          // a folder in the way
    EXPECT_FALSE(json.WriteSingleFile(PathOf("no/such/folder.jtsh"), r)); // no folder
    // An empty CString as the target path.
    EXPECT_FALSE(CPresetFileIo::WriteFileAtomic(CString(), Bytes{1}));
    EXPECT_EQ(ReadBack(target), (Bytes{1, 2, 3}));
    int entries = 0;
    // Counts every entry, so a temporary file any failed write left behind would raise the count.
    for (const auto& e : fs::directory_iterator(m_dir)) {
        (void)e;
        ++entries;
    }
    // Only the file written by hand and the folder made in its way.
    EXPECT_EQ(entries, 2); // keep.jtah and the folder
    // A write that succeeds replaces the three bytes.
    ASSERT_TRUE(json.WriteCompleteFile(target, r));
    EXPECT_GT(ReadBack(target).size(), 100000u);
}

// The extension keeps its case and only an exact "vtac" is left alone; a period in a folder name
// does not count, and a trailing period gives an empty extension, so ".vtac" follows it as
// "name..vtac".
TEST(PresetPaths, ExtensionIsTheTextAfterTheLastPeriodOfTheNameAsTyped) {
    struct Case {
        const char* path;
        const char* ext;
        const char* withVtac;
    } cases[] = {
        {"/a/b.vtac", "vtac", "/a/b.vtac"},         {"/a/b.VTAC", "VTAC", "/a/b.VTAC.vtac"},
        {"/a.d/name", "", "/a.d/name.vtac"},        {"/a/x.txt", "txt", "/a/x.txt.vtac"},
        {"/a/x.tar.vtac", "vtac", "/a/x.tar.vtac"}, {"name.", "", "name..vtac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CPresetFileIo::Extension(c.path), CString(c.ext));
        EXPECT_EQ(CPresetFileIo::WithExtension(c.path, "vtac"), CString(c.withVtac));
    }
    // Folder cuts the last path component; a bare name gives an empty folder.
    EXPECT_EQ(CPresetFileIo::Folder("/a/b/c.jtah"), CString("/a/b"));
    EXPECT_EQ(CPresetFileIo::Folder("c.jtah"), CString());
}

// Save All's Yes, the device's stored presets taken from the program's copy: the records the
// reset changed take the rules (a reset tweeter keeps its floor), every other record stays as the
// device holds it, as after a Save All without a question.
TEST_F(PresetCommit, OnlyTheRecordsTheResetChangedChangeWhenTheReadIsTheDevicesOwn) {
    // Output 1 holds the tweeter code, so output 0 of every slot is a tweeter.
    g_posState[POS_STATE_OUTPUTS] = kFlTweeter;
    for (PresetImage& slot : g_storedPresets)
        slot = InRangeImage();
    // 70 Hz is below the tweeter floor, but this read is the device's own (fromGlobals,
    // onlyReset), so only records reset for being out of range take the rules.
    g_storedPresets[0].outputs[0].xover.hpFreq.Set(70); // a tweeter the device holds at 70 Hz
    SetName(g_storedPresets[0], kOddName);
    g_storedPresets[2].outputs[0].xover.hpFreq.Set(70);
    // Above range: output 4 is reset to its default high-pass, while the 70 Hz tweeter in the same
    // slot stays.
    g_storedPresets[2].outputs[3].xover.hpFreq.Set(40000); // out of range
    // The tweeter itself out of range: after the reset, the floor applies to it.
    g_storedPresets[3].outputs[0].xover.hpFreq.Set(40000); // out of range, on the tweeter
    PresetImage before[NUM_STORED_PRESETS];
    // A copy of every slot before the commit, for the compares below.
    std::copy(std::begin(g_storedPresets), std::end(g_storedPresets), before);
    PresetReadResult read;
    read.ok = true;
    // The read is the globals themselves, with only the stored part to commit.
    read.records = PresetRecords::FromGlobals();
    read.parts = PRESET_PART_STORED;
    read.micSet = false;
    PresetTakeWay way;
    // Every question is answered Yes; placement is not judged, as for a read from the device.
    way.askRange = [] { return true; };
    way.judgePlacement = false;
    way.fromGlobals = true;
    way.onlyReset = true;
    ASSERT_EQ(CPresetCommit::Take(read, way), PresetTake::Taken);

    EXPECT_EQ(g_storedPresets[0].outputs[0].xover.hpFreq.Get(), 70)
        << "stored preset 1's tweeter, in range, was moved by a Yes about other presets";
    EXPECT_TRUE(g_storedPresets[0] == before[0]) << "stored preset 1, in range, changed after Yes";
    EXPECT_EQ(g_storedPresets[2].outputs[3].xover.hpFreq.Get(), g_defOutRecords[3].xover.hpFreq.Get())
        << "stored preset 3's faulty output was not reset";
    EXPECT_EQ(g_storedPresets[2].outputs[0].xover.hpFreq.Get(), 70)
        << "stored preset 3's tweeter beside the faulty output was moved";
    EXPECT_GE(g_storedPresets[3].outputs[0].xover.hpFreq.Get(), 1000)
        << "the reset tweeter of stored preset 4 lost its floor";
    // Slots 2, 5 and 6 were in range and left alone by the setup, so they must come back byte for
    // byte.
    for (int k : {1, 4, 5})
        EXPECT_TRUE(g_storedPresets[k] == before[k]) << "stored preset " << k + 1 << " changed";
}

// The one commit of a read: each rule of the records' data on the live image and on every stored
// one, done before the hold's own work (where frames are built) sees them.
TEST_F(PresetCommit, EveryRuleHoldsOnTheLiveImageAndEachStoredOneBeforeTheHoldsWork) {
    // NoQuestion leaves askRange empty, so Take has nobody to ask.
    enum Answer { NoQuestion, Yes, No };
    // Live and slot 1 as seen inside the commit's hold, checked again once Take returns.
    struct Seen {
        PresetImage live;
        PresetImage slot1;
    };
    struct Case {
        const char* name;
        std::function<void(PresetReadResult&)> bring;
        Answer answer;
        bool judgePlacement;
        PresetTake want;
        // Returns "" when the images are right; nullptr for cases that check only the result.
        std::function<std::string(const Seen&)> fault; // empty when the images are right
    };
    auto hp = [](const PresetImage& image, int j) { return image.outputs[j].xover.hpFreq.Get(); };
    auto option = [](const PresetImage& image) { return int(image.outputs[0].GetLockMark().lockOption); };
    auto at70 = [](PresetImage& image, int j) { image.outputs[j].xover.hpFreq.Set(70); };
    const Case cases[] = {
        {"StoredPreset1At70OnATweeterIsRaised", [&](PresetReadResult& r) { at70(r.records.stored[0], 0); },
         NoQuestion, true, PresetTake::Taken,
         [&](const Seen& s) {
             // 70 Hz becomes 1000 because output 1 holds the tweeter code in AllPresetsRead's map.
             return hp(s.slot1, 0) == 1000 ? "" : "slot 1 at " + std::to_string(hp(s.slot1, 0));
         }},
        {"LiveAt70OnATweeterIsRaised", [&](PresetReadResult& r) { at70(r.records.live, 0); }, NoQuestion,
         true, PresetTake::Taken,
         [&](const Seen& s) {
             return hp(s.live, 0) == 1000 ? "" : "live at " + std::to_string(hp(s.live, 0));
         }},
        {"StoredPreset1At70OffTheTweeterStays", [&](PresetReadResult& r) { at70(r.records.stored[0], 1); },
         NoQuestion, true, PresetTake::Taken,
         [&](const Seen& s) { return hp(s.slot1, 1) == 70 ? "" : "output 2 of slot 1 moved"; }},
        {"StoredPresetsPlayUnderTheMapTheReadBrings",
         [&](PresetReadResult& r) {
             // The record still names the tweeter on output 2, but the map has none there; no
             // floor applies, since the read's map, not the record's byte, decides.
             r.records.stored[0].outputs[1].position = kFlTweeter; // a stale byte; the map says none
             at70(r.records.stored[0], 1);
         },
         NoQuestion, true, PresetTake::Taken,
         [&](const Seen& s) {
             return hp(s.slot1, 1) == 70 ? "" : "output 2 of slot 1 raised by its stale byte";
         }},
        {"LiveLockOptionAbove1Becomes0", [&](PresetReadResult& r) { SetOption(r.records.live, 0x20); },
         NoQuestion, true, PresetTake::Taken,
         [&](const Seen& s) {
             // 0x20 is above 1, so it becomes 0; option 1 stays, as LockOption1Stays checks.
             return option(s.live) == 0 ? "" : "live lock option " + std::to_string(option(s.live));
         }},
        {"StoredLockOptionAbove1Becomes0", [&](PresetReadResult& r) { SetOption(r.records.stored[0], 0x20); },
         NoQuestion, true, PresetTake::Taken,
         [&](const Seen& s) {
             return option(s.slot1) == 0 ? "" : "slot 1 lock option " + std::to_string(option(s.slot1));
         }},
        {"AStoredNameIsHeldAsTheDeviceGivesItBack",
         [&](PresetReadResult& r) { SetName(r.records.stored[0], kGbkName); }, NoQuestion, true,
         PresetTake::Taken, [&](const Seen& s) { return NameFault(s.slot1, "Evening1", 8, "slot 1"); }},
        {"TheLiveNameIsHeldAsTheDeviceGivesItBack",
         [&](PresetReadResult& r) { SetName(r.records.live, kOddName); }, NoQuestion, true, PresetTake::Taken,
         [&](const Seen& s) { return NameFault(s.live, "\0\0\x7f\0Rock\0\0xyz", 13, "live"); }},
        {"LockOption1Stays", [&](PresetReadResult& r) { SetOption(r.records.stored[0], 1); }, NoQuestion,
         true, PresetTake::Taken,
         [&](const Seen& s) { return option(s.slot1) == 1 ? "" : "slot 1 lost option 1"; }},
        {"AMapTheStripsCannotMakeIsRefused",
         [&](PresetReadResult& r) { r.records.speakerMap.speakerMap[1] = kFlFull; }, NoQuestion, true,
         PresetTake::Refused, nullptr},
        {"TheDeviceReadKeepsItsOwnCleanUpOfTheMap",
         [&](PresetReadResult& r) { r.records.speakerMap.speakerMap[1] = kFlFull; }, NoQuestion, false,
         PresetTake::Taken, nullptr},
        {"ASpeakerCodeOutOfRangeIsRefusedUnasked",
         [&](PresetReadResult& r) { r.records.speakerMap.speakerMap[3] = 30; }, Yes, true,
         PresetTake::Refused, nullptr},
        {"AnOutputsCodeOutOfRangeIsRefusedUnasked",
         [&](PresetReadResult& r) { r.records.stored[4].outputs[5].position = 27; }, Yes, true,
         PresetTake::Refused, nullptr},
        {"TheDeviceReadAsksAboutACodeOutOfRange",
         [&](PresetReadResult& r) { r.records.speakerMap.speakerMap[3] = 30; }, Yes, false, PresetTake::Taken,
         nullptr},
        {"AFieldWithoutAControlIsAsked", [&](PresetReadResult& r) { r.records.live.outputs[0].on = 9; }, No,
         true, PresetTake::Declined, nullptr},
        {"OutOfRangeWithoutAQuestionIsRefused",
         [&](PresetReadResult& r) { r.records.stored[0].outputs[2].xover.hpFreq.Set(40000); }, NoQuestion,
         true, PresetTake::Refused, nullptr},
        {"OutOfRangeAnsweredNoChangesNothing",
         [&](PresetReadResult& r) { r.records.stored[0].outputs[2].xover.hpFreq.Set(40000); }, No, true,
         PresetTake::Declined, nullptr},
        {"OutOfRangeAnsweredYesTheDefaultsTakeTheFloor",
         [&](PresetReadResult& r) {
             // Out of range on the tweeter with a lock option above 1: a Yes resets the output to
             // defaults and the floor and option rules still apply.
             r.records.stored[0].outputs[0].xover.hpFreq.Set(40000);
             SetOption(r.records.stored[0], 0x20);
         },
         Yes, true, PresetTake::Taken,
         [&](const Seen& s) {
             // In range and above the floor means 1000 to 20000 Hz; the option must be 0 or 1.
             return hp(s.slot1, 0) >= 1000 && hp(s.slot1, 0) <= 20000 && option(s.slot1) <= 1
                        ? ""
                        : "slot 1's reset output 1 at " + std::to_string(hp(s.slot1, 0)) + " Hz option " +
                              std::to_string(option(s.slot1));
         }},
    };
    // Each case starts from reset globals and a fresh in-range read, so no case sees another's
    // changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One TEST_F runs every case, so the globals are reset here as well as by the fixture.
        r9test::ResetModelGlobals();
        PresetReadResult read = AllPresetsRead();
        c.bring(read);
        // The globals before Take, to show a read not taken changed nothing.
        const PresetRecords before = PresetRecords::FromGlobals();
        PresetTakeWay way;
        int asked = 0;
        // askRange is set only when the case gives an answer, and counts how often it is asked.
        if (c.answer != NoQuestion)
            way.askRange = [&] {
                ++asked;
                return c.answer == Yes;
            };
        way.judgePlacement = c.judgePlacement;
        Seen seen{};
        bool held = false;
        // Called when the hold's work runs; it copies the images as they are then, so the rules
        // must already hold at that point.
        way.inHold = [&](unsigned) {
            held = true;
            seen = {g_curImage, g_storedPresets[0]};
        };
        EXPECT_EQ(CPresetCommit::Take(read, way), c.want);
        // A refusal must come before any question, even when a Yes was ready.
        if (c.want == PresetTake::Refused) {
            EXPECT_EQ(asked, 0) << "a refusal asks nothing first";
        }
        // Declined or refused: the hold is never entered and the globals equal their snapshot.
        if (c.want != PresetTake::Taken) {
            EXPECT_FALSE(held);
            EXPECT_EQ(PresetRecords::FromGlobals(), before) << "a read not taken changed the program";
            continue;
        }
        ASSERT_TRUE(held);
        // A Yes case that is taken asks exactly once.
        if (c.answer == Yes) {
            EXPECT_EQ(asked, 1);
        }
        // The images are checked twice: inside the hold and after Take returns.
        if (c.fault) {
            EXPECT_EQ(c.fault(seen), "") << "inside the commit's hold";
            EXPECT_EQ(c.fault({g_curImage, g_storedPresets[0]}), "") << "after it";
        }
    }
}
