/*
 * Tests CKTV_OutData, the per-output record object, through globals that ChannelTest shares.
 * g_bOnline decides whether setters raise change marks. g_nOutLinkGroup and g_pOutData decide
 * which sibling outputs receive copies, and g_posState supplies each output's position code.
 * g_curImage holds the packed records that the Store methods write and turn into 24-byte frames.
 * Each output must be built with BuildRouted before use, because its filters exist only after
 * BuildBands. Marks folds every change flag into one bitmask, so a test can check exactly which
 * flags a call raised with a single equality.
 */
#include "model/KTV_OutData.h"

#include "ChannelFixture.h"
#include "model/Filter.h"

#include <functional>

namespace {

// How the document's output route builds output j.
void BuildRouted(CKTV_OutData& o, int j) {
    // Indexed by output number, so it needs NUM_OUTPUTS entries; each value goes to BuildBands as
    // its third argument.
    static const int kHpRange[NUM_OUTPUTS] = {11, 10, 9, 11, 10, 9, 9, 9};
    // Applied last through SetPosition; outputs 4 and 5 get code 0, which the position table maps
    // to a 20 Hz high-pass and a 20000 Hz low-pass.
    static const int kCode[NUM_OUTPUTS] = {6, 12, 15, 18, 0, 0, 22, 23};
    // Holds only six names, so outputs 6 and 7 keep whatever name the object starts with; the j <
    // 6 guard keeps the index inside this array.
    static const char* const kName[6] = {"FL", "FR", "SL", "SR", "Center", "ULF"};
    // The index must be set before the other steps: ParameterTexts relies on SetIndex(0) having
    // switched IN L on at 1.
    o.SetIndex(j);
    o.SetHandleColor(g_clrOutCurve[j].ToColorRef());
    o.SetCurveColor(g_clrOutCurve[j]);
    if (j < 6)
        o.SetName(kName[j]);
    // Yields 33 filters: EQ bands 0 to 30, then the high-pass at 31 and the low-pass at 32, as
    // BandAccessIsBoundsChecked expects.
    o.BuildBands(30, 32, kHpRange[j], 20, 20000);
    // Comes after BuildBands because the position writes its default crossover into filters 31 and
    // 32, which exist only once the bands are built.
    o.SetPosition(kCode[j]);
}

// Each flag has its own bit, so Marks can OR them together and tests can combine expected flags
// with |.
enum Mark {
    kLevel = 1,
    kMix1 = 2,
    kMix2 = 4,
    kLimiter = 8,
    kAux = 16,
    kName = 32,
    kRestore = 64,
    kXover = 128
};

// The crossover bit is set when either crossover filter reports a change; a change in EQ bands 0
// to 30 raises none of these bits.
int Marks(const CKTV_OutData& o) {
    int m = 0;
    m |= o.GetLevelChanged() ? kLevel : 0;
    m |= o.GetMix1Changed() ? kMix1 : 0;
    m |= o.GetMix2Changed() ? kMix2 : 0;
    m |= o.GetLimiterChanged() ? kLimiter : 0;
    m |= o.GetAuxChanged() ? kAux : 0;
    m |= o.GetNameChanged() ? kName : 0;
    m |= o.GetVolumeRestore() ? kRestore : 0;
    m |= (o.GetHPF()->IsChanged() || o.GetLPF()->IsChanged()) ? kXover : 0;
    return m;
}

// SetUp builds all eight outputs and registers them in g_pOutData, so link-group copying can reach
// siblings; any test that points g_pOutData elsewhere must point it back at out.
class OutDataTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            BuildRouted(out[j], j);
            g_pOutData[j] = &out[j];
        }
    }
    CKTV_OutData out[NUM_OUTPUTS];
};

// stored checks the value whether or not the setter ran online; mark is the one bit the setter
// must raise when online.
struct SetterCase {
    const char* name;
    std::function<void(CKTV_OutData&)> set;
    std::function<bool(const CKTV_OutData&)> stored;
    int mark;
};

// Several setters share one flag: level, delay, enable, polarity, GEQ mode and level-zero all
// raise kLevel. SetPosition(13) must also move the high-pass to 5300 Hz, as in the position table.
const SetterCase kSetters[] = {
    {"SetLevel", [](auto& o) { o.SetLevel(450); }, [](auto& o) { return o.GetEffectiveLevel() == 450; },
     kLevel},
    {"SetDelay", [](auto& o) { o.SetDelay(354); }, [](auto& o) { return o.GetDelay() == 354; }, kLevel},
    {"SetEnabled", [](auto& o) { o.SetEnabled(0); }, [](auto& o) { return o.GetEnabled() == 0; }, kLevel},
    {"SetPolarity", [](auto& o) { o.SetPolarity(1); }, [](auto& o) { return o.GetPolarity() == 1; }, kLevel},
    {"SetGEQMode", [](auto& o) { o.SetGEQMode(1); },
     [](auto& o) { return o.GetGEQMode() == 1 && o.GetBand(0)->IsGeqMode() && o.GetBand(30)->IsGeqMode(); },
     kLevel},
    {"SetLevelZero", [](auto& o) { o.SetLevelZero(1); }, [](auto& o) { return o.GetEffectiveLevel() == 0; },
     kLevel},
    {"SetMix1In3", [](auto& o) { o.SetMix1In3(55); }, [](auto& o) { return o.GetMix1In(3) == 55; }, kMix1},
    {"SetMix1In8", [](auto& o) { o.SetMix1In8(7); }, [](auto& o) { return o.GetMix1In(8) == 7; }, kMix1},
    {"SetMix2In2", [](auto& o) { o.SetMix2In2(66); }, [](auto& o) { return o.GetMix2In(2) == 66; }, kMix2},
    {"SetMix2In7", [](auto& o) { o.SetMix2In7(9); }, [](auto& o) { return o.GetMix2In7() == 9; }, kMix2},
    {"SetMix2Mask", [](auto& o) { o.SetMix2Mask(5); }, [](auto& o) { return o.GetMix2Mask() == 5; }, kMix2},
    {"SetLimThreshold", [](auto& o) { o.SetLimThreshold(300); },
     [](auto& o) { return o.GetLimThreshold() == 300; }, kLimiter},
    {"SetLimAttack", [](auto& o) { o.SetLimAttack(20); }, [](auto& o) { return o.GetLimAttack() == 20; },
     kLimiter},
    {"SetLimRelease", [](auto& o) { o.SetLimRelease(3); }, [](auto& o) { return o.GetLimRelease() == 3; },
     kLimiter},
    {"SetInLOff", [](auto& o) { o.SetInLOff(1); },
     [](auto& o) { return o.GetInLOff() == 1 && o.GetInLevelL() == 0; }, kAux},
    {"SetName", [](auto& o) { o.SetName("Rear"); }, [](auto& o) { return o.GetName() == "Rear"; }, kName},
    {"RequestVolumeRestore", [](auto& o) { o.RequestVolumeRestore(); }, [](auto&) { return true; }, kRestore},
    {"SetPosition", [](auto& o) { o.SetPosition(13); },
     [](auto& o) { return o.GetPositionCode() == 13 && o.GetHPF()->GetFreq() == 5300; }, kXover},
    {"SetPositionXover",
     [](auto& o) {
         // Value-initialised, so every field not assigned below is zero.
         XoverRecord x{};
         x.hpFreq = static_cast<SHORT>(100);
         x.hpFamily = 0;
         x.hpSlope = 3;
         x.lpFreq = static_cast<SHORT>(8000);
         x.lpFamily = 1;
         x.lpSlope = 2;
         // The checks show that this record's frequencies, slope and family replace the position's
         // default crossover.
         o.SetPositionXover(4, x);
     },
     [](auto& o) {
         return o.GetPositionCode() == 4 && o.GetHPF()->GetFreq() == 100 && o.GetHPF()->GetSlope() == 3 &&
                o.GetLPF()->GetFreq() == 8000 && o.GetLPF()->GetFamily() == 1;
     },
     kXover},
};

} // namespace

// Runs each setter twice on a fresh output, offline and online. Online it must raise exactly its
// own bit and nothing more; offline it must still store the value and raise no bit.
TEST_F(OutDataTest, SettersStoreAndMarkOnlyWhileOnline) {
    for (const SetterCase& c : kSetters) {
        for (int online : {0, 1}) {
            // A new object for each run, so marks left by one case cannot leak into the next.
            CKTV_OutData o;
            BuildRouted(o, 3);
            g_bOnline = online;
            c.set(o);
            // Switched off right after the call, so the checks and the next case start offline.
            g_bOnline = 0;
            EXPECT_TRUE(c.stored(o)) << c.name;
            EXPECT_EQ(Marks(o), online ? c.mark : 0) << c.name << " online " << online;
        }
    }
}

TEST_F(OutDataTest, UnchangedValueReturnsEarlyExceptMix2In7) {
    g_nOutLinkGroup[1] = 0;
    g_bOnline = 1;
    // Each call passes the value already held, so these setters must return before marking or
    // copying.
    out[0].SetMix1In3(out[0].GetMix1In(3));
    out[0].SetMix2In1(out[0].GetMix2In(1));
    out[0].SetLimAttack(out[0].GetLimAttack());
    EXPECT_EQ(Marks(out[0]), 0);
    EXPECT_EQ(Marks(out[1]), 0);

    out[1].SetMix2In2(42);
    out[1].SetMix2Changed(0);
    out[0].SetMix2In7(out[0].GetMix2In7()); // the whole row travels, even unchanged
    EXPECT_EQ(Marks(out[0]), kMix2);
    EXPECT_EQ(out[1].GetMix2In(2), out[0].GetMix2In(2));
    EXPECT_TRUE(out[1].GetMix2Changed());
}

// Changes output 0 while outputs 1 and 2 share its group and output 3 stands alone. Linked outputs
// must receive the copied data and the sender's mark, and output 3 must keep its defaults.
TEST_F(OutDataTest, LinkGroupCopiesReachOnlyLinkedOutputs) {
    const struct {
        const char* name;
        std::function<void(CKTV_OutData&)> set;
        std::function<bool(const CKTV_OutData& sender, const CKTV_OutData& partner)> copied;
        int mark;
    } cases[] = {
        {"SetLimAttack", [](auto& o) { o.SetLimAttack(20); },
         [](auto&, auto& p) { return p.GetLimAttack() == 20 && p.GetLimThreshold() == 420; }, kLimiter},
        {"SetMix2Mask",
         [](auto& o) {
             o.SetMix2In3(33);
             o.SetMix2Mask(5);
         },
         [](auto& s, auto& p) {
             BYTE a[8], b[8];
             s.GetMix2(a);
             p.GetMix2(b);
             return std::memcmp(a, b, 8) == 0 && b[7] == 5 && b[2] == 33;
         },
         kMix2},
        {"SetPolarity", [](auto& o) { o.SetPolarity(1); },
         [](auto&, auto& p) { return p.GetPolarity() == 0 && p.GetLevel() == 450; }, kLevel},
        {"SetGEQMode", [](auto& o) { o.SetGEQMode(1); },
         [](auto&, auto& p) { return p.GetGEQMode() == 1 && p.GetBand(30)->IsGeqMode(); }, kLevel},
        {"SetLevel(0)", [](auto& o) { o.SetLevel(0); },
         [](auto&, auto& p) { return p.GetLevelZero() == 1 && p.GetEffectiveLevel() == 0; }, kLevel},
        {"SetInLevel3", [](auto& o) { o.SetInLevel3(12); },
         [](auto&, auto& p) { return p.GetInLevel3() == 12; }, kAux},
        {"SetDelay", [](auto& o) { o.SetDelay(100); }, [](auto&, auto& p) { return p.GetDelay() == 0; }, 0},
    };
    // Each case rebuilds four local outputs and puts each one in its own group at first, so the
    // setup on output 0 reaches nobody.
    for (const auto& c : cases) {
        CKTV_OutData o[4];
        g_bOnline = 0;
        for (int j = 0; j < 4; ++j) {
            BuildRouted(o[j], j);
            g_pOutData[j] = &o[j];
            g_nOutLinkGroup[j] = j;
        }
        o[0].SetLevel(450); // offline, before linking: a distinct level the copies can carry
        // A second differing entry, so the memcmp in the Mix2 case shows that the whole row
        // reaches the partners, not just the entry just set.
        o[0].SetMix2In2(77);
        g_nOutLinkGroup[1] = 0;
        g_nOutLinkGroup[2] = 0;
        g_bOnline = 1;
        c.set(o[0]);
        for (int j : {1, 2}) {
            EXPECT_TRUE(c.copied(o[0], o[j])) << c.name << " output " << j;
            EXPECT_EQ(Marks(o[j]), c.mark) << c.name << " output " << j;
        }
        EXPECT_EQ(Marks(o[3]), 0) << c.name;
        // 56, 0 and 600 are the values BuildRouted leaves, so output 3 was neither copied to nor
        // marked.
        EXPECT_EQ(o[3].GetLimAttack(), 56) << c.name;
        EXPECT_EQ(o[3].GetGEQMode(), 0) << c.name;
        EXPECT_EQ(o[3].GetEffectiveLevel(), 600) << c.name;
        // The local outputs are destroyed at the end of the iteration, so g_pOutData is pointed
        // back at the fixture's outputs to leave no dangling pointers.
        for (int j = 0; j < 4; ++j)
            g_pOutData[j] = &out[j];
    }
}

// Each row maps a position code to its default high-pass and low-pass frequencies and the
// high-pass range mode. The low-pass range is always 12, and both filters become Butterworth with
// slope 1.
TEST_F(OutDataTest, SpeakerPositionSetsDefaultCrossover) {
    const struct {
        int code, hp, lp, range;
    } rows[] = {
        {0, 20, 20000, 12},  {1, 5300, 20000, 11}, {13, 5300, 20000, 11}, {19, 5300, 20000, 11},
        {2, 600, 2900, 12},  {8, 600, 2900, 12},   {3, 70, 360, 12},      {20, 70, 360, 12},
        {4, 600, 20000, 12}, {5, 70, 2900, 12},    {6, 70, 20000, 12},    {15, 80, 20000, 12},
        {21, 20, 20000, 12}, {22, 27, 55, 12},     {25, 27, 55, 12},
    };
    // All rows run on the same out[0] in order, so each overwrites the one before; the last row
    // leaves code 25.
    for (const auto& r : rows) {
        CKTV_OutData& o = out[0];
        o.SetPosition(r.code);
        const CFilter* hp = o.GetHPF();
        const CFilter* lp = o.GetLPF();
        EXPECT_EQ(o.GetPositionCode(), r.code);
        EXPECT_EQ(hp->GetFreq(), r.hp) << r.code;
        EXPECT_EQ(lp->GetFreq(), r.lp) << r.code;
        EXPECT_EQ(hp->GetRangeMode(), r.range) << r.code;
        EXPECT_EQ(lp->GetRangeMode(), 12) << r.code;
        for (const CFilter* f : {hp, lp}) {
            EXPECT_EQ(f->GetFamily(), XOVER_BUTTERWORTH) << r.code;
            EXPECT_EQ(f->GetSlope(), 1) << r.code;
        }
    }
    out[0].SetPosition(27); // not a position code: nothing changes
    EXPECT_EQ(out[0].GetPositionCode(), 25);

    // SetPositionCode changes only the code and the high-pass range mode, not the frequencies:
    // out[1] was built with code 12 and keeps 70 Hz.
    out[1].SetPositionCode(13);
    EXPECT_EQ(out[1].GetPositionCode(), 13);
    EXPECT_EQ(out[1].GetHPF()->GetRangeMode(), 11);
    EXPECT_EQ(out[1].GetHPF()->GetFreq(), 70); // code 12's crossover stays
    out[1].SetPositionCode(3);
    EXPECT_EQ(out[1].GetHPF()->GetRangeMode(), 12);
}

// A device read or a map-less file brings the record's position byte, which a pick never sends:
// the output's position, the tweeter rule and every record packed follow the map.
TEST_F(OutDataTest, ThePositionIsTheMapsWhateverARecordSays) {
    constexpr BYTE kTweeter = 7; // FR-Tweeter in the map
    constexpr BYTE kFull = 12;   // FR-Full in the record
    CKTV_OutData& o = out[1];
    // The map entry for output 1 says tweeter, while the record loaded below says full range.
    g_posState[POS_STATE_OUTPUTS + 1] = kTweeter;
    OutputRecord rec = g_curImage.outputs[1];
    rec.position = kFull;
    rec.xover.hpFreq.Set(80);
    rec.xover.hpSlope = 1;
    rec.xover.lpFreq.Set(20000);
    // LoadFromRecord takes the crossover from the record but must take the position from the map.
    o.LoadFromRecord(&rec);
    EXPECT_EQ(o.GetPositionCode(), kTweeter) << "output 2 took the record's position " << o.GetPositionCode();
    // The record's high-pass is 80 Hz. The rule returning TRUE and the high-pass then reading 1000
    // Hz show that it acted on the map's tweeter code.
    EXPECT_TRUE(o.ApplyTweeterRule(FALSE)) << "the tweeter rule judged output 2 by the record's byte";
    EXPECT_EQ(o.GetHPF()->GetFreq(), 1000)
        << "tweeter output 2 (FR-Tweeter) keeps a high-pass of " << o.GetHPF()->GetFreq() << " Hz";
    // The image byte is preset to the record's code, so StoreToImage must overwrite it with the
    // map's code.
    g_curImage.outputs[1].position = kFull;
    o.StoreToImage();
    EXPECT_EQ(g_curImage.outputs[1].position, kTweeter)
        << "output 2's record was packed with another position";

    // An archive's byte neither: storing writes the map's code, loading leaves the map.
    const std::vector<BYTE> bytes = ArchiveBytes(o);
    // The map changes after archiving; loading must leave the map's kFull instead of restoring the
    // archived tweeter code.
    g_posState[POS_STATE_OUTPUTS + 1] = kFull;
    LoadArchive(o, bytes);
    EXPECT_EQ(o.GetPositionCode(), kFull) << "an archive's position byte moved output 2 in the map";
}

TEST_F(OutDataTest, ChunkPackersWriteExactBytes) {
    OutputRecord& rec = g_curImage.outputs[2];
    // Filling with 0xEE makes any byte a packer did not write easy to see.
    std::memset(&rec, 0xEE, sizeof rec);
    CKTV_OutData& o = out[2];
    o.SetEnabled(0);
    o.SetPolarity(1);
    o.SetLevel(612);
    o.SetDelay(300);
    o.SetGEQMode(1);
    o.SetPositionCode(13);
    const BYTE mix1[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const BYTE mix2[8] = {9, 10, 11, 12, 13, 14, 15, 16};
    o.SetMix1(mix1);
    o.SetMix2(mix2);
    o.SetLimiter(420, 20, 3);

    // With FALSE the packers only write into the image and return no frame.
    EXPECT_EQ(o.StoreLevelBlock(FALSE), nullptr);
    EXPECT_EQ(o.StoreMix1Block(FALSE), nullptr);
    EXPECT_EQ(o.StoreMix2Block(FALSE), nullptr);
    EXPECT_EQ(o.StoreLimiterBlock(FALSE), nullptr);
    const BYTE* b = RecordBytes(rec);
    // Each chunk is 8 bytes at offset 8 times its number: level 31 at 248, crossover 32 at 256,
    // mix1 33 at 264, mix2 34 at 272, limiter 35 at 280.
    const BYTE want[] = {0x00, 0x01, 0x64, 0x02, 0x2C, 0x01, 0x01, 0x0D};
    EXPECT_EQ(std::memcmp(b + 248, want, 8), 0);
    EXPECT_EQ(std::memcmp(b + 264, mix1, 8), 0);
    EXPECT_EQ(std::memcmp(b + 272, mix2, 8), 0);
    // The last two bytes stay 0xEE, so the limiter packer writes only six of its eight bytes.
    const BYTE limiter[] = {0xA4, 0x01, 0x14, 0x00, 0x03, 0x00, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(b + 280, limiter, 8), 0);
    EXPECT_EQ(b[256], 0xEE); // the crossover chunk was not asked for

    // With level-zero set, the packed level code becomes 0 even though the stored level is still
    // 612.
    o.SetLevelZero(1);
    o.StoreLevelBlock(FALSE);
    EXPECT_EQ(rec.levelCode.Get(), 0);
}

TEST_F(OutDataTest, CrossoverChunkSentVersusTargetFrequencies) {
    CKTV_OutData& o = out[4]; // position 0: 20 Hz / 20000 Hz
    g_bOnline = 1;
    o.GetHPF()->SetFreq(1000, TRUE); // more than an octave: the sent frequency stays behind
    ASSERT_EQ(o.GetHPF()->GetSentFreq(), 20);

    // StoreXoverChunk and GetXover both carry the frequency already sent, 20 Hz, not the 1000 Hz
    // target.
    o.StoreXoverChunk(FALSE);
    EXPECT_EQ(g_curImage.outputs[4].xover.hpFreq.Get(), 20);
    XoverRecord x{};
    o.GetXover(x);
    EXPECT_EQ(x.hpFreq.Get(), 20);
    EXPECT_EQ(x.hpFamily, XOVER_BUTTERWORTH);
    EXPECT_EQ(x.lpFreq.Get(), 20000);

    // StoreXoverBlock instead writes the target, moves the sent frequency up to it and clears the
    // filter's change mark.
    auto frame = o.StoreXoverBlock();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetData()[LinkFrame::OFS_CHUNK], CHUNK_OUT_XOVER);
    EXPECT_EQ(g_curImage.outputs[4].xover.hpFreq.Get(), 1000);
    EXPECT_EQ(o.GetHPF()->GetSentFreq(), 1000);
    EXPECT_FALSE(o.GetHPF()->IsChanged());
}

// Every store call returns a 24-byte write frame for the output group at index 5. Its payload must
// be the 8 bytes at 8 times the chunk number of the image record; for band 7 that is bytes 56 to
// 63.
TEST_F(OutDataTest, FramesCarryTheChunkOfThisOutput) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<CSendData>(CKTV_OutData&)> store;
        int chunk;
    } cases[] = {
        {"level", [](auto& o) { return o.StoreLevelBlock(TRUE); }, 31},
        {"xover", [](auto& o) { return o.StoreXoverChunk(TRUE); }, 32},
        {"mix1", [](auto& o) { return o.StoreMix1Block(TRUE); }, 33},
        {"mix2", [](auto& o) { return o.StoreMix2Block(TRUE); }, 34},
        {"limiter", [](auto& o) { return o.StoreLimiterBlock(TRUE); }, 35},
        {"name", [](auto& o) { return o.StoreNameBlock(); }, 36},
        {"band 7", [](auto& o) { return o.StoreBand(7, 7); }, 7},
    };
    for (const auto& c : cases) {
        auto frame = c.store(out[5]);
        ASSERT_NE(frame, nullptr) << c.name;
        ASSERT_EQ(frame->GetSize(), 24) << c.name;
        const BYTE* f = frame->GetData();
        EXPECT_EQ(f[LinkFrame::OFS_TYPE], FRAME_WRITE) << c.name;
        EXPECT_EQ(f[LinkFrame::OFS_GROUP], GROUP_OUTPUT) << c.name;
        EXPECT_EQ(f[LinkFrame::OFS_INDEX], 5) << c.name;
        EXPECT_EQ(f[LinkFrame::OFS_CHUNK], c.chunk) << c.name;
        EXPECT_EQ(
            std::memcmp(f + LinkFrame::OFS_PAYLOAD, RecordBytes(g_curImage.outputs[5]) + 8 * c.chunk, 8), 0)
            << c.name;
    }
    EXPECT_EQ(out[5].StoreBand(31, 31), nullptr); // the crossover filters have no band slot
    // A negative band index also returns nullptr instead of a frame.
    EXPECT_EQ(out[5].StoreBand(-1, 0), nullptr);
    // An empty string returns no frame; a non-empty one returns the whole 296-byte record plus 16
    // more bytes.
    EXPECT_EQ(out[5].SendRecordIfLocked(""), nullptr);
    auto rec = out[5].SendRecordIfLocked("123456");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->GetSize(), 296 + 16);
}

TEST_F(OutDataTest, DefaultRecordsRoundTripByteForByte) {
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        OutputRecord& rec = g_curImage.outputs[j];
        std::memset(&rec, 0xEE, sizeof rec);
        g_bOnline = 1;
        // Marks are set before loading so the check below shows whether loading altered them.
        // kName is masked out, so the name mark is not pinned by this test.
        out[j].SetLevelChanged(1);
        out[j].SetMix1Changed(0);
        g_posState[POS_STATE_OUTPUTS + j] = g_defOutRecords[j].position; // the map agrees
        out[j].LoadFromRecord(&g_defOutRecords[j]);
        // Loading marks nothing and leaves the object's own marks alone.
        EXPECT_EQ(Marks(out[j]) & ~kName, kLevel) << j;
        for (int i = 0; i < out[j].GetFilterCount(); ++i)
            EXPECT_FALSE(out[j].GetBand(i)->IsChanged()) << j << " filter " << i;
        g_bOnline = 0;

        out[j].StoreToImage();
        // Bytes 0 to 285 must match the default record, and bytes 286 to 295 must stay 0xEE
        // because StoreToImage does not write that tail.
        EXPECT_EQ(DiffBytes(rec, g_defOutRecords[j], 0, 285), std::vector<int>{}) << "output " << j;
        for (int i = 286; i < 296; ++i)
            EXPECT_EQ(RecordBytes(rec)[i], 0xEE) << "output " << j << " byte " << i;
    }
}

// Loading with GEQ mode on always switches band 9 to GEQ mode. Whether band 10 follows depends on
// the output and device type: output 7 on type 2 leaves it off.
TEST_F(OutDataTest, LoadPassesGeqModeByBandCount) {
    const struct {
        int index, deviceType;
        bool band10;
    } rows[] = {{0, 2, true}, {7, 2, false}, {7, 3, true}, {6, 4, true}};
    for (const auto& r : rows) {
        OutputRecord rec = g_defOutRecords[r.index];
        rec.geqMode = 1;
        rec.levelCode = static_cast<WORD>(0);
        g_nDeviceType = r.deviceType;
        CKTV_OutData& o = out[r.index];
        // Band 10 is cleared first, so a true result can only come from the load.
        o.GetBand(10)->SetGeqMode(0);
        o.LoadFromRecord(&rec);
        EXPECT_TRUE(o.GetBand(9)->IsGeqMode());
        EXPECT_EQ(o.GetBand(10)->IsGeqMode() != 0, r.band10) << r.index << " type " << r.deviceType;
        EXPECT_EQ(o.GetLevelZero(), 1);
    }
    // Restores the device type that the other tests assume.
    g_nDeviceType = 2;
}

TEST_F(OutDataTest, NameBlockWritesEightBytesOrKeepsTheOld) {
    OutputRecord& rec = g_curImage.outputs[4];
    // "Center" comes from BuildRouted's name table and is padded to 8 bytes with NULs.
    EXPECT_NE(out[4].StoreNameBlock(), nullptr);
    EXPECT_EQ(std::memcmp(rec.name, "Center\0\0", 8), 0);
    EXPECT_EQ(s_errors, 0);

    out[4].SetName("Subwoofe"); // 8 bytes leave no room for the NUL
    // A frame still comes back, but the record keeps the old name and s_errors counts one failure.
    auto frame = out[4].StoreNameBlock();
    EXPECT_NE(frame, nullptr);
    EXPECT_EQ(std::memcmp(rec.name, "Center\0\0", 8), 0);
    EXPECT_EQ(s_errors, 1);

    // StoreToImage writes no name.
    out[4].SetName("X");
    out[4].StoreToImage();
    EXPECT_EQ(std::memcmp(rec.name, "Center\0\0", 8), 0);
}

TEST_F(OutDataTest, SetAllChangedClearsMarksAndCatchesUpSentFrequencies) {
    CKTV_OutData& o = out[1];
    g_bOnline = 1;
    o.SetLevel(500);
    o.SetMix1In1(1);
    o.SetName("N");
    o.RequestVolumeRestore();
    o.GetBand(0)->SetFreq(5000, TRUE); // 20 Hz -> 5000 Hz: several steps pending
    // One acknowledgement moves the sent frequency a single step, from 20 Hz to 40 Hz.
    o.GetBand(0)->AckChange(0);
    ASSERT_EQ(o.GetBand(0)->GetSentFreq(), 40);

    // FALSE clears every mark except name and restore, and catches every filter's sent frequency
    // up to its target.
    o.SetAllChanged(FALSE);
    EXPECT_EQ(Marks(o), kName | kRestore); // name and requests are left alone
    for (int i = 0; i < o.GetFilterCount(); ++i) {
        EXPECT_FALSE(o.GetBand(i)->IsChanged()) << i;
        EXPECT_EQ(o.GetBand(i)->GetSentFreq(), o.GetBand(i)->GetFreq()) << i;
    }

    // TRUE raises all eight flags at once.
    o.SetAllChanged(TRUE);
    EXPECT_EQ(Marks(o), kLevel | kMix1 | kMix2 | kLimiter | kAux | kName | kRestore | kXover);
}

// The copy is the whole EQ whatever the lock: refusing it under the lock is the roads' rule.
TEST_F(OutDataTest, CopyEqFromPassesGeqModeByOutputBandCount) {
    // Source output 0 gets a band gain of 260, level zero and GEQ mode, so each can be told apart
    // on the copy.
    out[0].GetBand(3)->SetGainPos(260);
    out[0].SetLevel(0);
    out[0].SetGEQMode(1);
    g_bOnline = 1;
    for (const int locked : {0, 1}) {
        SCOPED_TRACE(locked ? "data locked" : "data unlocked");
        g_bDataLocked = locked;
        out[7].SetGEQMode(0);
        out[7].GetBand(3)->SetGainPos(120);
        out[7].SetAllChanged(FALSE);
        out[7].CopyEqFrom(out[0]);
        EXPECT_EQ(out[7].GetBand(3)->GetGainPos(), 260) << "the copy left a band";
        EXPECT_EQ(out[7].GetEffectiveLevel(), 0);
        EXPECT_EQ(out[7].GetGEQMode(), 1) << "the copy left the GEQ mode";
        EXPECT_TRUE(out[7].GetBand(9)->IsGeqMode());
        // Output 7 takes GEQ mode on band 9 but not band 10, as the load test finds for output 7
        // on device type 2.
        EXPECT_FALSE(out[7].GetBand(10)->IsGeqMode());
        EXPECT_EQ(Marks(out[7]), 0);
    }
    g_bDataLocked = 0;
}

TEST_F(OutDataTest, BandAccessIsBoundsChecked) {
    CKTV_OutData& o = out[6];
    EXPECT_EQ(o.GetFilterCount(), 33); // outputs 7 and 8 hold 33 filters too
    EXPECT_EQ(o.GetBand(-1), nullptr);
    EXPECT_EQ(o.GetBand(33), nullptr);
    EXPECT_EQ(o.GetHPFIndex(), 31);
    EXPECT_EQ(o.GetLPFIndex(), 32);
    EXPECT_EQ(o.GetHPF()->GetType(), BAND_HIGH_PASS);
    EXPECT_EQ(o.GetLPF()->GetType(), BAND_LOW_PASS);
    // Band 12 comes out at 315 Hz from BuildBands' frequency spread.
    EXPECT_EQ(o.GetBand(12)->GetFreq(), 315);

    CKTV_OutData empty; // before BuildBands nothing dereferences a missing filter
    empty.SetPosition(13);
    empty.SetAllChanged(FALSE);
    EXPECT_EQ(empty.GetHPF(), nullptr);
    // With no filters, TakeXoverChange reports no change instead of reading a filter.
    EXPECT_EQ(empty.TakeXoverChange(), FALSE);
}

// Rows run in order on out[0] and share its state; rows with an empty set only read what earlier
// rows left. The expected texts fit level as (level - 600) / 10 dB, so 395 gives -20.5, and delay
// as units of 1/48 ms, so 354 gives 7.4. Attack is 0.3 ms plus 0.1 ms per step, and release is Atk
// times 2 to the power of the code plus 1.
TEST_F(OutDataTest, ParameterTexts) {
    CKTV_OutData& o = out[0];
    const struct {
        std::function<void()> set;
        std::function<CString()> text;
        const char* want;
    } rows[] = {
        {[&] { o.SetLevel(0); }, [&] { return o.FormatGainText(); }, "-60.0dB"},
        {[&] { o.SetLevel(600); }, [&] { return o.FormatGainText(); }, "0.0dB"},
        {[&] { o.SetLevel(612); }, [&] { return o.FormatGainText(); }, "1.2dB"},
        {[&] { o.SetLevel(395); }, [&] { return o.FormatGainText(); }, "-20.5dB"},
        {[&] { o.SetDelay(0); }, [&] { return o.FormatDelayText(); }, "0.0ms"},
        {[&] { o.SetDelay(48); }, [&] { return o.FormatDelayText(); }, "1.0ms"},
        {[&] { o.SetDelay(354); }, [&] { return o.FormatDelayText(); }, "7.4ms"},
        {[&] { o.SetLimiter(420, 0, 0); }, [&] { return o.FormatLimThresholdText(); }, "12.0dBu"},
        {[&] { o.SetLimiter(0, 0, 0); }, [&] { return o.FormatLimAttackText(); }, "0.3ms"},
        {[&] { o.SetLimiter(0, 6, 0); }, [&] { return o.FormatLimAttackText(); }, "0.9ms"},
        {[&] { o.SetLimiter(0, 7, 0); }, [&] { return o.FormatLimAttackText(); }, "1ms"},
        {[&] { o.SetLimiter(0, 0, 0); }, [&] { return o.FormatLimReleaseText(); }, "Atk * 2"},
        {[&] { o.SetLimiter(0, 0, 5); }, [&] { return o.FormatLimReleaseText(); }, "Atk * 32"},
        {[&] { o.SetLimiter(0, 0, 6); }, [&] { return o.FormatLimReleaseText(); }, ""},
        {[&] { o.SetPolarity(1); }, [&] { return o.FormatPolarityText(); }, "Pol-"},
        {[&] { o.SetPolarity(0); }, [&] { return o.FormatPolarityText(); }, "Pol+"},
        {[&] { g_bChinese = 1; }, [&] { return o.FormatPolarityText(); }, "正相"},
        {[&] {
             // Turns the language flag back off so the later rows compare English text.
             g_bChinese = 0;
             o.SetEnabled(0);
         },
         [&] { return o.FormatOnOffText(); }, "OFF"},
        {[&] { o.SetEnabled(1); }, [&] { return o.FormatOnOffText(); }, "On"},
        {[&] {}, [&] { return o.FormatInLText(); }, "1%"}, // SetIndex(0) switched IN L on at 1
        {[&] {}, [&] { return o.FormatInRText(); }, "0%"},
        {[&] { o.SetIn3Off(1); }, [&] { return o.FormatIn3Text(); }, "0%"},
        {[&] {}, [&] { return o.FormatInBalanceText(); }, "50%:50%"},
        {[&] {}, [&] { return o.FormatSwitchBitText(4); }, "On"},
        {[&] {}, [&] { return o.FormatSwitchBitText(0); }, "OFF"},
        {[&] {}, [&] { return o.FormatAuxLevelBText(); }, "40%"},
        {[&] {}, [&] { return out[6].FormatInLText() + out[6].FormatInRText(); }, "0%0%"},
    };
    // Counts rows so a failure names its row.
    int n = 0;
    for (const auto& r : rows) {
        r.set();
        EXPECT_EQ(r.text(), r.want) << "row " << n;
        ++n;
    }
}

TEST_F(OutDataTest, ArchiveRoundTrip) {
    CKTV_OutData& o = out[2];
    o.SetLevel(0);
    o.SetDelay(120);
    o.SetPolarity(1);
    o.SetPositionCode(9);
    o.SetLimiter(400, 30, 4);
    o.SetInLevelR(0);
    o.GetBand(4)->SetGainPos(230);
    o.IsAllBandsBypassed();
    const std::vector<BYTE> bytes = ArchiveBytes(o);
    // name (length byte + "SL"), 21 bytes of values, then 33 filters of 48 bytes.
    EXPECT_EQ(bytes.size(), 3u + 21 + 33 * 48);

    CKTV_OutData copy;
    BuildRouted(copy, 2);
    // The map is set to the code saved above, since loading takes the position from the map and
    // not from the archive.
    g_posState[POS_STATE_OUTPUTS + 2] = 9; // the position is the map's, not the archive's
    LoadArchive(copy, bytes);
    EXPECT_EQ(copy.GetName(), "SL");
    EXPECT_EQ(copy.GetLevelZero(), 1);
    EXPECT_EQ(copy.GetDelay(), 120);
    EXPECT_EQ(copy.GetPolarity(), 1);
    EXPECT_EQ(copy.GetPositionCode(), 9);
    EXPECT_EQ(copy.GetLimThreshold(), 400);
    EXPECT_EQ(copy.GetLimAttack(), 30);
    EXPECT_EQ(copy.GetLimRelease(), 4);
    // The input R level of 0 set above comes back as the off flag.
    EXPECT_EQ(copy.GetInROff(), 1);
    EXPECT_EQ(copy.GetBand(4)->GetGainPos(), 230);
    // Archiving the loaded copy again must give the same bytes.
    EXPECT_EQ(ArchiveBytes(copy), bytes);
}

TEST_F(OutDataTest, CurveFollowsTheBandSet) {
    CKTV_OutData& o = out[0];
    // With a 600 by 240 rectangle the curve is offset 40 pixels in x and 10 in y, so a flat curve
    // sits at the 0 dB line.
    o.SetCurveRect(CRect(0, 0, 600, 240));
    EXPECT_EQ(o.GetZeroLineY(), DbToY(0.0, 240) + 10);
    for (int i : {0, 120, kGridSize - 1}) {
        EXPECT_EQ(o.GetCurve()[i].x, FreqToAxisPos(g_eqFreqGrid[i], 600) + 40) << i;
        EXPECT_EQ(o.GetCurve()[i].y, 120) << i;
    }
    const int k = FreqToGridIndex(1000);
    const float flatY = o.GetCurveF()[k].y;
    EXPECT_NEAR(flatY, DbToY(0.0, 240) + 10, 1.0);
    o.GetBand(17)->SetGainPos(320); // +12 dB at 1 kHz
    o.UpdateCurve();
    // +12 dB raises the curve about 120 pixels at 1 kHz, within a 3-pixel tolerance, while x stays
    // on the frequency axis.
    EXPECT_NEAR(o.GetCurveF()[k].y, flatY - 120, 3.0);
    EXPECT_NEAR(o.GetCurveF()[k].x, FreqToAxisPosReal(1000, 600) + 40, 0.01);
}
