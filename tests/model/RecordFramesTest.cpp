/*
 * Tests the builders that turn the model's records into device frames. BuildChunkFrame and
 * BuildSystemReadFrame make fixed-size chunk frames, BuildRecordFrame and BuildReadFrame handle
 * whole records, and BuildSystemFrame handles system records. Each test writes into g_curImage,
 * g_storedPresets, g_machinePresets or the system globals, builds a frame and compares its bytes.
 * The frames checked here carry a 14-byte header with the payload length at bytes 12–13 (low byte
 * first), the payload from byte 14, and two trailing bytes. Global flags shared across builds
 * decide scrambling, the link flag and the live-data mark: g_bDataLocked, g_strLockPassword,
 * g_posState, g_nOutLinkGroup and g_bDataUnlocked.
 */
#include "model/RecordFrames.h"

#include "model/DataDefine.h"
#include "model/Globals.h"
#include "support/ResetGlobals.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Copies the packet into a vector so frames compare with EXPECT_EQ. A null packet becomes an empty
// vector, so a missing frame shows as a mismatch instead of a crash.
Bytes FrameOf(const std::unique_ptr<CSendData>& p) {
    if (!p)
        return {};
    return Bytes(p->GetData(), p->GetData() + p->GetSize());
}

class RecordFramesTest : public ::testing::Test {
protected:
    // Clears the live image and every stored preset, so a frame's bytes depend only on what the
    // test itself writes.
    void SetUp() override {
        r9test::ResetModelGlobals();
        g_curImage = PresetImage{};
        for (auto& s : g_storedPresets)
            s = PresetImage{};
    }
    // Resets again afterwards, so the lock flag, password and other globals set here do not leak
    // into other suites.
    void TearDown() override { r9test::ResetModelGlobals(); }
};

// Both fixed requests carry an 8-byte payload of zeros and are compared in full, header and
// trailer included.
TEST_F(RecordFramesTest, FixedRequestsMatchTheirWireBytes) {
    const Bytes poll = {0x6B, 0x6B, 0x6B, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0x03, 0x00, 0x00, 0x00,
                        0x08, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0xA1, 0xAA};
    const Bytes linkCheck = {0x6B, 0x6B, 0x6B, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0xCC, 0x00, 0x00, 0x00,
                             0x08, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0x6E, 0xAA};
    EXPECT_EQ(FrameOf(BuildChunkFrame(GROUP_POLL, 0, 0)), poll);
    EXPECT_EQ(FrameOf(BuildSystemReadFrame(CMD_LINK_CHECK, 0, 1)), linkCheck);
    // The poll ignores index and chunk; no stale header byte leaks from an
    // earlier build.
    g_curImage.outputs[3].bands[5].freq = 1234;
    // An output chunk with a nonzero frequency is built first. The poll that follows, given a
    // stray index and chunk, must still match byte for byte.
    BuildChunkFrame(GROUP_OUTPUT, 3, 5);
    EXPECT_EQ(FrameOf(BuildChunkFrame(GROUP_POLL, 4, 9)), poll);
}

// Chunk 5 of input 2 is band 5's eight bytes, each number sent low byte first. Freq 1000 = 0x03E8
// becomes E8 03, gainCode 615 = 0x0267 becomes 67 02, and bwCode 14 becomes 0E 00. Slope and type
// follow. Header bytes 8 and 9 hold the index 2 and the chunk 5.
TEST_F(RecordFramesTest, ChunkWriteCarriesTheRecordChunk) {
    EQBandRecord& band = g_curImage.inputs[2].bands[5];
    band.freq = 1000;
    band.gainCode = 615;
    band.bwCode = 14;
    band.slope = 1;
    band.type = 2;
    const Bytes expected = {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x03, 0x02, 0x05, 0x00, 0x00,
                            0x08, 0x00, 0xE8, 0x03, 0x67, 0x02, 0x0E, 0x00, 0x01, 0x02, 0x2F, 0xAA};
    EXPECT_EQ(FrameOf(BuildChunkFrame(GROUP_INPUT, 2, 5)), expected);
}

// Output index 3, chunk 32, is the crossover. Here 80 goes out as 50 00 and 20000 = 0x4E20 as 20
// 4E. Byte 10 is 1 because output index 3 shares a link group with index 4.
TEST_F(RecordFramesTest, OutputChunkLinkFlagAndScrambling) {
    XoverRecord& x = g_curImage.outputs[3].xover;
    x.hpFreq = 80;
    x.hpFamily = 2;
    x.hpSlope = 1;
    x.lpFreq = 20000;
    x.lpFamily = 2;
    x.lpSlope = 1;
    g_nOutLinkGroup[4] = 3; // outputs 4 and 5 (indexes 3, 4) share a group
    const Bytes plain = {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x03, 0x20, 0x01, 0x00,
                         0x08, 0x00, 0x50, 0x00, 0x02, 0x01, 0x20, 0x4E, 0x02, 0x01, 0xB0, 0xAA};
    EXPECT_EQ(FrameOf(BuildChunkFrame(GROUP_OUTPUT, 3, 32)), plain);

    g_bDataLocked = 1;
    // With the lock set, only payload bytes 14..21 change; the header and the trailing two bytes
    // match the plain frame.
    const Bytes locked = {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x03, 0x20, 0x01, 0x00,
                          0x08, 0x00, 0x0D, 0x5D, 0x5F, 0x5C, 0x7D, 0x13, 0x5F, 0x5C, 0xB0, 0xAA};
    EXPECT_EQ(FrameOf(BuildChunkFrame(GROUP_OUTPUT, 3, 32)), locked);
    // The image itself stays plain.
    EXPECT_EQ(g_curImage.outputs[3].xover.hpFreq, 80);

    // Link flag per chunk: bands, crossover and mix row 1 carry it; level and
    // later chunks do not.
    g_bDataLocked = 0;
    struct Case {
        int chunk;
        BYTE flag;
    };
    // Chunks 0 and 30 (bands), 32 (crossover) and 33 (mix row 1) carry the link flag. Chunk 31 and
    // chunks 34–36 do not.
    for (Case c : {Case{0, 1}, Case{30, 1}, Case{31, 0}, Case{32, 1}, Case{33, 1}, Case{34, 0}, Case{35, 0},
                   Case{36, 0}}) {
        Bytes f = FrameOf(BuildChunkFrame(GROUP_OUTPUT, 3, c.chunk));
        ASSERT_EQ(f.size(), 24u) << c.chunk;
        EXPECT_EQ(f[10], c.flag) << "chunk " << c.chunk;
    }
    // Output index 2 has no link group entry here, so even its band chunk carries 0 in byte 10.
    EXPECT_EQ(FrameOf(BuildChunkFrame(GROUP_OUTPUT, 2, 0))[10], 0) << "unlinked output";
    // Other groups never carry the flag or scramble.
    g_bDataLocked = 1;
    // Input frames are never scrambled. With the lock on, 0x1234 still goes out with its low byte
    // 0x34 at byte 14, and the link byte stays 0.
    g_curImage.inputs[3].bands[0].freq = 0x1234;
    Bytes in = FrameOf(BuildChunkFrame(GROUP_INPUT, 3, 0));
    EXPECT_EQ(in[10], 0);
    EXPECT_EQ(in[14], 0x34);
}

TEST_F(RecordFramesTest, ChunkOutsideTheRecordBuildsNoPacket) {
    EXPECT_EQ(BuildChunkFrame(GROUP_OUTPUT, 0, 37), nullptr);
    EXPECT_EQ(BuildChunkFrame(GROUP_OUTPUT, 8, 0), nullptr);
    EXPECT_EQ(BuildChunkFrame(GROUP_INPUT, 0, 36), nullptr);
    EXPECT_EQ(BuildChunkFrame(GROUP_INPUT, -1, 0), nullptr);
    EXPECT_EQ(BuildChunkFrame(GROUP_MIC, 0, 14), nullptr);
    EXPECT_EQ(BuildChunkFrame(GROUP_EFFECT, 0, 19), nullptr);
    EXPECT_EQ(BuildChunkFrame(GROUP_SYSTEM, 0, 0), nullptr);
    EXPECT_NE(BuildChunkFrame(GROUP_OUTPUT, 7, 36), nullptr);
    EXPECT_NE(BuildChunkFrame(GROUP_MIC, 0, 13), nullptr);
    // The effect record's own chunks 15..18.
    g_curImage.system.effect.name[0] = 'E';
    // Effect chunk 18 must carry the effect's name, with name[0] as the first payload byte.
    Bytes fx = FrameOf(BuildChunkFrame(GROUP_EFFECT, 0, 18));
    ASSERT_EQ(fx.size(), 24u);
    EXPECT_EQ(fx[14], 'E');
}

// Fills every byte of a record with its own offset pattern so shifted copies
// show.
template <class T> void Pattern(T& rec, BYTE seed) {
    // Byte i becomes seed + 7·i, kept to a byte. For example, seed 1 gives 1, 8, 15, and so on.
    // Because 7 is odd, no value repeats within 256 consecutive bytes, so a copy shifted by any
    // offset shows up as a mismatch.
    BYTE* p = RecordBytes(rec);
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<BYTE>(seed + i * 7);
}

TEST_F(RecordFramesTest, WholeRecordFramesCarryTheirRecord) {
    Pattern(g_curImage.mic, 1);
    Pattern(g_curImage.inputs[5], 2);
    Pattern(g_curImage.outputs[6], 3);
    Pattern(g_curImage.system.effect, 4);
    Pattern(g_storedPresets[1].inputs[0], 5);
    // The output record's position byte is made to equal the map's code. Frames carry the map's
    // code, so the whole-record memcmp below can only pass when the two agree.
    g_posState[POS_STATE_OUTPUTS + 6] = g_curImage.outputs[6].position; // the map agrees
    struct Case {
        int preset, group, index;
        BOOL live, stored;
        const BYTE* source;
        int payload;
    };
    // Preset byte 6 is the target slot even for live data, as with 4 here. A stored preset n is
    // read from g_storedPresets[n − 1], so preset 2 takes g_storedPresets[1]. Payloads are 112
    // (mic), 288 (input), 296 (output) and 96 (effect) bytes.
    const Case cases[] = {
        {0, GROUP_MIC, 0, TRUE, FALSE, RecordBytes(g_curImage.mic), 112},
        {0, GROUP_INPUT, 5, TRUE, FALSE, RecordBytes(g_curImage.inputs[5]), 288},
        {4, GROUP_OUTPUT, 6, TRUE, FALSE, RecordBytes(g_curImage.outputs[6]), 296}, // live data into preset 4
        {0, GROUP_EFFECT, 0, TRUE, FALSE, RecordBytes(g_curImage.system.effect), 96},
        {2, GROUP_INPUT, 0, FALSE, TRUE, RecordBytes(g_storedPresets[1].inputs[0]), 288},
    };
    for (const Case& c : cases) {
        Bytes f = FrameOf(BuildRecordFrame(c.preset, c.group, c.index, c.live, c.stored));
        ASSERT_EQ(f.size(), static_cast<size_t>(c.payload + 16)) << c.group;
        EXPECT_EQ(f[4], FRAME_WRITE);
        EXPECT_EQ(f[6], c.preset);
        EXPECT_EQ(f[7], c.group);
        EXPECT_EQ(f[8], c.index);
        EXPECT_EQ(f[9], 0);
        // The frame size is always payload + 16, and bytes 12–13 hold the payload length low byte
        // first: 296 is 0x0128, giving 28 01.
        EXPECT_EQ(f[12] | (f[13] << 8), c.payload);
        EXPECT_EQ(0, std::memcmp(f.data() + 14, c.source, static_cast<size_t>(c.payload))) << c.group;
        EXPECT_TRUE(LinkFrame::IsValid(f.data(), static_cast<int>(f.size())));
    }
}

// Only live input and output records set g_bLiveDataSent. A live mic record and a stored input
// leave it 0. The flag is cleared again so the output case proves itself.
TEST_F(RecordFramesTest, LiveRecordsSetTheLiveDataMark) {
    BuildRecordFrame(0, GROUP_MIC, 0, TRUE, FALSE);
    BuildRecordFrame(1, GROUP_INPUT, 0, FALSE, TRUE);
    EXPECT_EQ(g_bLiveDataSent, 0);
    BuildRecordFrame(0, GROUP_INPUT, 0, TRUE, FALSE);
    EXPECT_EQ(g_bLiveDataSent, 1);
    g_bLiveDataSent = 0;
    BuildRecordFrame(0, GROUP_OUTPUT, 2, TRUE, FALSE);
    EXPECT_EQ(g_bLiveDataSent, 1);
}

// For a locked live output 0, the test expects the first 288 bytes XOR 0x5D and an unscrambled '!'
// at byte 288. Byte 289 is scrambled, and bytes 290..295 hold the six password characters
// scrambled, giving 296 + 16 = 312 bytes in all.
TEST_F(RecordFramesTest, LockedLiveOutputRecords) {
    Pattern(g_curImage.outputs[0], 9);
    Pattern(g_curImage.outputs[1], 10);
    Pattern(g_storedPresets[0].outputs[0], 11);
    // The map agrees with the records: the frames carry the map's code.
    g_posState[POS_STATE_OUTPUTS + 0] = g_curImage.outputs[0].position;
    g_posState[POS_STATE_OUTPUTS + 1] = g_curImage.outputs[1].position;
    g_storedPresets[0].outputs[0].position = g_curImage.outputs[0].position;
    g_strLockPassword = "123456";
    g_bDataLocked = 1;

    const BYTE* rec0 = RecordBytes(g_curImage.outputs[0]);
    Bytes f0 = FrameOf(BuildRecordFrame(0, GROUP_OUTPUT, 0, TRUE, FALSE));
    ASSERT_EQ(f0.size(), 312u);
    const BYTE* p0 = f0.data() + 14;
    for (int i = 0; i < 288; ++i)
        ASSERT_EQ(p0[i], rec0[i] ^ 0x5D) << i;
    EXPECT_EQ(p0[288], '!');
    EXPECT_EQ(p0[289], rec0[289] ^ 0x5D);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p0[290 + i], ('1' + i) ^ 0x5D);
    EXPECT_TRUE(LinkFrame::IsValid(f0.data(), 312));

    // Another output: every byte scrambled, marker position included.
    const BYTE* rec1 = RecordBytes(g_curImage.outputs[1]);
    // Output 1 gets no marker or password, so all 296 bytes are scrambled copies of its record.
    Bytes f1 = FrameOf(BuildRecordFrame(0, GROUP_OUTPUT, 1, TRUE, FALSE));
    for (int i = 0; i < 296; ++i)
        ASSERT_EQ(f1[14 + i], rec1[i] ^ 0x5D) << i;

    // A stored preset's output goes as stored.
    Bytes fs = FrameOf(BuildRecordFrame(1, GROUP_OUTPUT, 0, FALSE, TRUE));
    EXPECT_EQ(0, std::memcmp(fs.data() + 14, RecordBytes(g_storedPresets[0].outputs[0]), 296));

    // A short password is padded with 0 before scrambling; the image is
    // untouched.
    g_strLockPassword = "42";
    // "42" is padded to six bytes with 0, and each 0 scrambles to 0x5D. The live record itself
    // stays unscrambled.
    Bytes fp = FrameOf(BuildRecordFrame(0, GROUP_OUTPUT, 0, TRUE, FALSE));
    const BYTE code[6] = {'4' ^ 0x5D, '2' ^ 0x5D, 0x5D, 0x5D, 0x5D, 0x5D};
    EXPECT_EQ(0, std::memcmp(fp.data() + 14 + 290, code, 6));
    EXPECT_EQ(0, std::memcmp(RecordBytes(g_curImage.outputs[0]), rec0, 296));

    // Eight characters do not fit the field: the code goes out as scrambled
    // zeros.
    g_strLockPassword = "12345678";
    // A password longer than six characters is not truncated; all six code bytes go out as
    // scrambled zeros.
    Bytes fl = FrameOf(BuildRecordFrame(0, GROUP_OUTPUT, 0, TRUE, FALSE));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fl[14 + 290 + i], 0x5D);
}

// The image's position byte may be a map-less file's or a device read's: every output frame
// carries the map's code, scrambled wherever the record is.
TEST_F(RecordFramesTest, OutputFramesCarryTheMapsPosition) {
    constexpr BYTE kMap = 7;     // FR-Tweeter
    constexpr BYTE kRecord = 12; // FR-Full, as a file's record says
    constexpr size_t kPos = 14 + offsetof(OutputRecord, position);
    // The level chunk's payload starts CHUNK_OUT_LEVEL·8 bytes into the record, so the position
    // byte sits that much earlier in a chunk frame.
    constexpr size_t kChunkPos = 14 + offsetof(OutputRecord, position) - CHUNK_OUT_LEVEL * 8;
    g_posState[POS_STATE_OUTPUTS + 1] = kMap;
    g_curImage.outputs[1].position = kRecord;
    g_storedPresets[2].outputs[1].position = kRecord;
    auto live = [] { return FrameOf(BuildRecordFrame(0, GROUP_OUTPUT, 1, TRUE, FALSE)); };
    auto stored = [] { return FrameOf(BuildRecordFrame(3, GROUP_OUTPUT, 1, FALSE, TRUE)); };
    auto chunk = [] { return FrameOf(BuildChunkFrame(GROUP_OUTPUT, 1, CHUNK_OUT_LEVEL)); };
    // The record holds 12, but live, stored and chunk frames must all carry the map's 7 instead.
    EXPECT_EQ(live()[kPos], kMap) << "output 2's record went out with its own position byte, not the map's";
    EXPECT_EQ(stored()[kPos], kMap) << "slot 3's output 2 went out with its own position byte, not the map's";
    EXPECT_EQ(chunk()[kChunkPos], kMap) << "output 2's level chunk went out with its own position byte";
    g_bDataLocked = 1;
    g_strLockPassword = "123456";
    // Under the lock, the map's code is XORed with LOCK_MASK like the rest of the scrambled bytes.
    EXPECT_EQ(live()[kPos], kMap ^ LOCK_MASK) << "a locked record carries the map's code scrambled";
    EXPECT_EQ(chunk()[kChunkPos], kMap ^ LOCK_MASK) << "a locked chunk carries the map's code scrambled";
    g_bDataLocked = 0;
    // A stored preset a locked device keeps holds scrambled bytes, its code too.
    LockMarkBlock mark = g_storedPresets[2].outputs[0].GetLockMark();
    mark.marker = LOCK_MARKER_LOCKED;
    g_storedPresets[2].outputs[0].SetLockMark(mark);
    EXPECT_EQ(stored()[kPos], kMap ^ LOCK_MASK) << "a locked slot's output 2 went out with a plain code";
    PresetImage copy = g_storedPresets[2];
    // StampStoredMapCodes writes the same scrambled map code into a copy meant for a file, while
    // the live image keeps the record's own 12.
    StampStoredMapCodes(copy);
    EXPECT_EQ(copy.outputs[1].position, kMap ^ LOCK_MASK) << "a locked slot written to a file";
    EXPECT_EQ(g_curImage.outputs[1].position, kRecord) << "building a frame changed the image";
}

// With g_bDataUnlocked set, output 0's empty name is sent as a space at byte 288, while output 1
// keeps its own 'X'. Without the flag the empty name goes out as 0.
TEST_F(RecordFramesTest, UnlockedFirstOutputCarriesABlankMarker) {
    g_curImage.outputs[0].name[0] = 0;
    g_curImage.outputs[1].name[0] = 'X';
    g_bDataUnlocked = 1;
    EXPECT_EQ(FrameOf(BuildRecordFrame(0, GROUP_OUTPUT, 0, TRUE, FALSE))[14 + 288], ' ');
    EXPECT_EQ(FrameOf(BuildRecordFrame(0, GROUP_OUTPUT, 1, TRUE, FALSE))[14 + 288], 'X');
    g_bDataUnlocked = 0;
    EXPECT_EQ(FrameOf(BuildRecordFrame(0, GROUP_OUTPUT, 0, TRUE, FALSE))[14 + 288], 0);
}

// Preset 25 takes its effect from g_machinePresets[4], giving a 96-byte payload and a 112-byte
// frame. Preset 41, stored preset 7 or 0, and a system record all give null.
TEST_F(RecordFramesTest, MachinePresetEffectAndBadPresets) {
    Pattern(g_machinePresets[4].effect, 12);
    Bytes f = FrameOf(BuildRecordFrame(25, GROUP_EFFECT, 0, FALSE, FALSE));
    ASSERT_EQ(f.size(), 112u);
    EXPECT_EQ(f[6], 25);
    EXPECT_EQ(0, std::memcmp(f.data() + 14, RecordBytes(g_machinePresets[4].effect), 96));
    EXPECT_EQ(BuildRecordFrame(41, GROUP_EFFECT, 0, FALSE, FALSE), nullptr);
    EXPECT_EQ(BuildRecordFrame(7, GROUP_INPUT, 0, FALSE, TRUE), nullptr);
    EXPECT_EQ(BuildRecordFrame(0, GROUP_OUTPUT, 0, FALSE, TRUE), nullptr);
    EXPECT_EQ(BuildRecordFrame(0, GROUP_SYSTEM, 0, TRUE, FALSE), nullptr);
}

// Read requests for the same output differ between live and stored only in byte 9. A live request
// into preset 0 carries FRAME_BANK there.
TEST_F(RecordFramesTest, ReadRequestsBankByte) {
    const Bytes liveIntoPreset3 = {0x6B, 0x6B, 0x6B, 0xEE, 0xA2, 0x01, 0x03, 0x04, 0x07, 0x00, 0x00, 0x00,
                                   0x08, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0xAB, 0xAA};
    const Bytes bank3 = {0x6B, 0x6B, 0x6B, 0xEE, 0xA2, 0x01, 0x03, 0x04, 0x07, 0x77, 0x00, 0x00,
                         0x08, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0xDC, 0xAA};
    EXPECT_EQ(FrameOf(BuildReadFrame(3, GROUP_OUTPUT, 7, TRUE, FALSE)), liveIntoPreset3);
    EXPECT_EQ(FrameOf(BuildReadFrame(3, GROUP_OUTPUT, 7, FALSE, TRUE)), bank3);
    EXPECT_EQ(FrameOf(BuildReadFrame(0, GROUP_OUTPUT, 7, TRUE, FALSE))[9], FRAME_BANK);
}

// masterVolume −5 goes out as FB FF (two's complement, low byte first). masterOn lands at payload
// byte 6.
TEST_F(RecordFramesTest, SystemRecordWrites) {
    g_systemData.masterVolume = -5;
    g_systemData.masterOn = 1;
    const Bytes sys = {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x05, 0x00, 0x00, 0x00,
                       0x08, 0x00, 0xFB, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xA1, 0xAA};
    EXPECT_EQ(FrameOf(BuildSystemFrame(CMD_SYSTEM_DATA, 0)), sys);

    // The preset number frame has a 1-byte payload carrying only g_curPresetNo[0], so the frame is
    // 17 bytes long.
    g_curPresetNo[0] = 3;
    g_curPresetNo[1] = 9; // never sent
    const Bytes num = {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x34,
                       0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x9F, 0xAA};
    EXPECT_EQ(FrameOf(BuildSystemFrame(CMD_PRESET_NUMBER, 0)), num);

    // The 16-byte name goes out with its last byte forced to 0, so the 'X' placed there never
    // reaches the frame.
    std::memcpy(g_curImage.system.name, "Custom\0\0\0\0\0\0\0\0\0X", 16);
    const Bytes name = {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00,
                        0x00, 0x10, 0x00, 0x43, 0x75, 0x73, 0x74, 0x6F, 0x6D, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8A, 0xAA};
    EXPECT_EQ(FrameOf(BuildSystemFrame(CMD_PRESET_NAME, 0)), name) << "byte 15 always 0";

    // Stored preset 6 sends g_storedPresets[5]'s name, again with byte 15 zeroed. Preset 7 is
    // rejected.
    std::memset(g_storedPresets[5].system.name, 'A', 16);
    Bytes stored = FrameOf(BuildSystemFrame(CMD_PRESET_NAME, 6));
    ASSERT_EQ(stored.size(), 32u);
    EXPECT_EQ(stored[6], 6);
    EXPECT_EQ(stored[14 + 14], 'A');
    EXPECT_EQ(stored[14 + 15], 0);
    EXPECT_EQ(BuildSystemFrame(CMD_PRESET_NAME, 7), nullptr);
}

TEST_F(RecordFramesTest, SystemRecordSizesAndSources) {
    std::memset(RecordBytes(g_pcSourceSet), 0x11, 8);
    std::memset(RecordBytes(g_speakerMap), 0x22, 8);
    std::memset(RecordBytes(g_bootSource), 0x33, 8);
    std::memset(RecordBytes(g_lockRecord), 0x44, 10);
    std::memset(RecordBytes(g_slotTable), 0x55, 66);
    struct Case {
        int cmd;
        size_t length;
        BYTE first;
    };
    // Payloads are 8 bytes (24-byte frames), 10 for the lock record (26) and 66 for the slot table
    // (82). The two reset commands carry 8 zero bytes.
    for (Case c :
         {Case{CMD_SOURCE_SET, 24, 0x11}, Case{CMD_SPEAKER_MAP, 24, 0x22}, Case{CMD_BOOT_SOURCE, 24, 0x33},
          Case{CMD_LOCK_RECORD, 26, 0x44}, Case{CMD_SLOT_TABLE, 82, 0x55}, Case{CMD_WIFI_RESET, 24, 0},
          Case{CMD_FACTORY_RESET, 24, 0}}) {
        g_bDataLocked = 1; // the lock record is sent unscrambled
        Bytes f = FrameOf(BuildSystemFrame(c.cmd, 2));
        ASSERT_EQ(f.size(), c.length) << c.cmd;
        EXPECT_EQ(f[6], 2);
        EXPECT_EQ(f[8], c.cmd);
        for (size_t i = 14; i < c.length - 2; ++i)
            ASSERT_EQ(f[i], c.first) << c.cmd << " byte " << i;
        EXPECT_TRUE(LinkFrame::IsValid(f.data(), static_cast<int>(f.size())));
    }
    // Read-only commands and unknown numbers build no system write frame.
    for (int cmd : {CMD_DEVICE_STATE, CMD_VERSION, CMD_LINK_CHECK, 1, 7, 200})
        EXPECT_EQ(BuildSystemFrame(cmd, 0), nullptr) << cmd;
}

} // namespace
