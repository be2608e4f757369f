// The range table of the record fields: every ranged field of each record kind (switches, codes
// and the limiter too) out of its range by one (and at its limits), the default records in range,
// and the default input and mic records equal to what a fresh document stores.
#include "model/RecordRanges.h"

#include "ChannelFixture.h"
#include "model/KTV_Data.h"

#include <functional>
#include <string>

namespace {

// No members are added; the suite only reuses ChannelTest's setup under its own name.
class RecordRangesTest : public ChannelTest {};

template <class R> struct FieldCase {
    const char* name;
    // Each case owns one field, and the setter's flag picks between the limit and the value one
    // past it.
    std::function<void(R&, bool)> set; // false: the limit itself, true: one past it
};

// Each case sets one field to a limit (in range) or one past it (out of range).
template <class R, class Check>
void ExpectEachFieldChecked(const R& good, Check check, const std::vector<FieldCase<R>>& cases) {
    // The baseline must pass first, or a rejected "past" value would prove nothing. Each case
    // works on a fresh copy, so only one field ever differs from good.
    ASSERT_TRUE(check(good));
    for (const FieldCase<R>& c : cases) {
        SCOPED_TRACE(c.name);
        R atLimit = good;
        c.set(atLimit, false);
        EXPECT_TRUE(check(atLimit));
        R past = good;
        c.set(past, true);
        EXPECT_FALSE(check(past));
    }
}

// The band fields of the slot `band` gives.
template <class R> void AddBandCases(std::vector<FieldCase<R>>& cases, EQBandRecord* (*band)(R&)) {
    // Band limits tested: freq 20..20000 with 0 refused, gainCode 480..720, bwCode 0..295, type up
    // to 4 and slope up to 8. A high shelf narrows the slope limit to 1.
    cases.push_back({"frequency low", [band](R& r, bool past) { band(r)->freq = SHORT(past ? 19 : 20); }});
    cases.push_back(
        {"frequency high", [band](R& r, bool past) { band(r)->freq = SHORT(past ? 20001 : 20000); }});
    cases.push_back({"frequency 0", [band](R& r, bool past) { band(r)->freq = SHORT(past ? 0 : 1000); }});
    cases.push_back({"gain low", [band](R& r, bool past) { band(r)->gainCode = SHORT(past ? 479 : 480); }});
    cases.push_back({"gain high", [band](R& r, bool past) { band(r)->gainCode = SHORT(past ? 721 : 720); }});
    cases.push_back({"bandwidth low", [band](R& r, bool past) { band(r)->bwCode = SHORT(past ? -1 : 0); }});
    cases.push_back(
        {"bandwidth high", [band](R& r, bool past) { band(r)->bwCode = SHORT(past ? 296 : 295); }});
    cases.push_back({"type", [band](R& r, bool past) { band(r)->type = BYTE(past ? 5 : 4); }});
    cases.push_back({"slope", [band](R& r, bool past) { band(r)->slope = BYTE(past ? 9 : 8); }});
    cases.push_back({"shelf slope", [band](R& r, bool past) {
                         band(r)->type = BAND_HIGH_SHELF;
                         band(r)->slope = BYTE(past ? 2 : 1);
                     }});
}

void AddXoverCases(std::vector<FieldCase<OutputRecord>>& cases) {
    using R = OutputRecord;
    // An output's high-pass frequency of 0 is refused, unlike an input's. Families go up to 2 and
    // slopes up to 8. A low-pass slope of 255 must be refused, not wrapped.
    cases.push_back({"high-pass frequency", [](R& r, bool past) { r.xover.hpFreq = SHORT(past ? 0 : 20); }});
    cases.push_back(
        {"low-pass frequency", [](R& r, bool past) { r.xover.lpFreq = SHORT(past ? 20001 : 20000); }});
    cases.push_back({"high-pass family", [](R& r, bool past) { r.xover.hpFamily = BYTE(past ? 3 : 2); }});
    cases.push_back({"low-pass family", [](R& r, bool past) { r.xover.lpFamily = BYTE(past ? 3 : 0); }});
    cases.push_back({"high-pass slope", [](R& r, bool past) { r.xover.hpSlope = BYTE(past ? 9 : 8); }});
    cases.push_back({"low-pass slope", [](R& r, bool past) { r.xover.lpSlope = BYTE(past ? 255 : 0); }});
}

} // namespace

TEST_F(RecordRangesTest, EveryRangedFieldOfAnOutputIsChecked) {
    std::vector<FieldCase<OutputRecord>> cases;
    // Slot 30 is the last of the 31 band slots in an output record.
    AddBandCases<OutputRecord>(cases, [](OutputRecord& r) { return &r.bands[30]; });
    AddXoverCases(cases);
    using R = OutputRecord;
    // The fourteenth mix is mix2[5], after the eight mix1 entries and five more. mix2[6] holds the
    // compressor ratio, limited to 191.
    cases.push_back({"level", [](R& r, bool past) { r.levelCode = WORD(past ? 601 : 600); }});
    cases.push_back({"delay low", [](R& r, bool past) { r.delay = SHORT(past ? -1 : 0); }});
    cases.push_back({"delay high", [](R& r, bool past) { r.delay = SHORT(past ? 355 : 354); }});
    cases.push_back({"speaker code", [](R& r, bool past) { r.position = BYTE(past ? 27 : 26); }});
    cases.push_back({"first mix", [](R& r, bool past) { r.mix1[0] = BYTE(past ? 101 : 100); }});
    cases.push_back({"fourteenth mix", [](R& r, bool past) { r.mix2[5] = BYTE(past ? 200 : 100); }});
    cases.push_back({"compressor ratio", [](R& r, bool past) { r.mix2[6] = BYTE(past ? 192 : 191); }});
    cases.push_back({"on", [](R& r, bool past) { r.on = BYTE(past ? 2 : 1); }});
    cases.push_back({"polarity", [](R& r, bool past) { r.polarity = BYTE(past ? 2 : 1); }});
    cases.push_back({"GEQ mode", [](R& r, bool past) { r.geqMode = BYTE(past ? 2 : 1); }});
    cases.push_back({"limiter threshold", [](R& r, bool past) { r.limThreshold = WORD(past ? 421 : 420); }});
    cases.push_back({"limiter attack", [](R& r, bool past) { r.limAttack = WORD(past ? 207 : 206); }});
    cases.push_back({"limiter release", [](R& r, bool past) { r.limRelease = WORD(past ? 5001 : 5000); }});
    ExpectEachFieldChecked<OutputRecord>(
        g_defOutRecords[0], [](const R& r) { return RecordRanges::Output(r); }, cases);
}

namespace {

// One function is made per slot, so each slot can sit in the table below as a plain function
// pointer.
template <int N> EQBandRecord* Slot(OutputRecord& r) {
    return &r.bands[N];
}

} // namespace

// Outputs 7 and 8 show ten bands, but their records carry 31 slots that reach the device whole.
TEST_F(RecordRangesTest, TheSlotsATenBandOutputDoesNotShowAreCheckedAsTheDeviceHoldsThem) {
    const struct {
        int slot;
        EQBandRecord* (*band)(OutputRecord&);
    } slots[] = {{10, &Slot<10>}, {20, &Slot<20>}, {30, &Slot<30>}};
    // Slots 10, 20 and 30 of the default records for outputs 7 and 8 (indexes 6, 7) get the full
    // band checks.
    for (const auto& s : slots) {
        std::vector<FieldCase<OutputRecord>> cases;
        AddBandCases<OutputRecord>(cases, s.band);
        for (const int j : {6, 7}) {
            SCOPED_TRACE("output " + std::to_string(j + 1) + ", slot " + std::to_string(s.slot + 1));
            ExpectEachFieldChecked<OutputRecord>(
                g_defOutRecords[j], [](const OutputRecord& r) { return RecordRanges::Output(r); }, cases);
        }
    }
}

TEST_F(RecordRangesTest, InputBandsAndLevelAreCheckedAsFarAsTheRecordCounts) {
    std::vector<FieldCase<InputRecord>> cases;
    AddBandCases<InputRecord>(cases, [](InputRecord& r) { return &r.bands[13]; });
    AddBandCases<InputRecord>(cases, [](InputRecord& r) { return &r.bands[30]; });
    using I = InputRecord;
    // The at-limit value is 0, so the low-pass case checks that 0 is accepted and 20001 refused.
    cases.push_back({"level", [](I& r, bool past) { r.levelCode = SHORT(past ? 601 : 0); }});
    cases.push_back({"level low", [](I& r, bool past) { r.levelCode = SHORT(past ? -1 : 0); }});
    cases.push_back({"phase", [](I& r, bool past) { r.phase = BYTE(past ? 2 : 1); }});
    cases.push_back({"GEQ mode", [](I& r, bool past) { r.geqMode = BYTE(past ? 2 : 0); }});
    cases.push_back({"on", [](I& r, bool past) { r.on = BYTE(past ? 2 : 1); }});
    cases.push_back({"noise gate", [](I& r, bool past) { r.noiseGate = BYTE(past ? 101 : 100); }});
    // An input's high-pass frequency of 19 is refused, yet the all-zero crossover below passes, so
    // 0 is taken apart from 1..19.
    cases.push_back({"crossover high-pass", [](I& r, bool past) { r.xover.hpFreq = SHORT(past ? 19 : 20); }});
    cases.push_back(
        {"crossover low-pass", [](I& r, bool past) { r.xover.lpFreq = SHORT(past ? 20001 : 0); }});
    cases.push_back({"crossover family", [](I& r, bool past) { r.xover.hpFamily = BYTE(past ? 3 : 2); }});
    cases.push_back({"crossover slope", [](I& r, bool past) { r.xover.lpSlope = BYTE(past ? 9 : 8); }});
    ExpectEachFieldChecked<InputRecord>(
        DefaultInputRecord(2), [](const InputRecord& r) { return RecordRanges::Input(r); }, cases);

    // A file carrying the first 112 bytes sets bands 0..13 only.
    InputRecord rec = DefaultInputRecord(0);
    rec.bands[14].freq = SHORT(0);
    rec.levelCode = SHORT(-5);
    rec.on = 9;
    rec.xover.hpFreq = SHORT(5);
    EXPECT_TRUE(RecordRanges::Input(rec, 112));
    rec.bands[13].bwCode = SHORT(300);
    EXPECT_FALSE(RecordRanges::Input(rec, 112));
    // An input's crossover is shown nowhere: the device holds 0 there.
    InputRecord zeroXover = DefaultInputRecord(1);
    zeroXover.xover = XoverRecord{};
    EXPECT_TRUE(RecordRanges::Input(zeroXover));
}

TEST_F(RecordRangesTest, MicAndSystemRecords) {
    std::vector<FieldCase<MicRecord>> mic;
    // Mic band 4 is checked. A mic crossover of 0 is accepted, but 20001 is refused.
    AddBandCases<MicRecord>(mic, [](MicRecord& r) { return &r.bands[4]; });
    mic.push_back({"polarity", [](MicRecord& r, bool past) { r.polarity = BYTE(past ? 2 : 1); }});
    mic.push_back({"on", [](MicRecord& r, bool past) { r.on = BYTE(past ? 2 : 0); }});
    mic.push_back({"noise gate", [](MicRecord& r, bool past) { r.noiseGate = BYTE(past ? 101 : 100); }});
    mic.push_back({"crossover", [](MicRecord& r, bool past) { r.xover.hpFreq = SHORT(past ? 20001 : 0); }});
    ExpectEachFieldChecked<MicRecord>(
        DefaultMicRecord(), [](const MicRecord& r) { return RecordRanges::Mic(r); }, mic);

    SourceSetRecord source{};
    SystemDataRecord system{};
    SpeakerMapBlock map{};
    // Only the records passed are filled; nullptr skips the others.
    GetDefaultSystemRecords(&source, &system, &map, nullptr, nullptr, nullptr);
    using S = SourceSetRecord;
    // Limits tested: input types up to 5 and source levels 20..66.
    ExpectEachFieldChecked<S>(
        source, [](const S& r) { return RecordRanges::SourceSet(r); },
        {{"input type", [](S& r, bool past) { r.inputType = BYTE(past ? 6 : 5); }},
         {"level low", [](S& r, bool past) { r.sourceLevel[0] = BYTE(past ? 19 : 20); }},
         {"level high", [](S& r, bool past) { r.sourceLevel[5] = BYTE(past ? 67 : 66); }}});
    using D = SystemDataRecord;
    ExpectEachFieldChecked<D>(
        system, [](const D& r) { return RecordRanges::SystemData(r); },
        {{"master low", [](D& r, bool past) { r.masterVolume = SHORT(past ? -1 : 0); }},
         {"master high", [](D& r, bool past) { r.masterVolume = SHORT(past ? 67 : 66); }},
         {"byte 2 (time)", [](D& r, bool past) { r.advOption2 = BYTE(past ? 101 : 100); }},
         {"byte 3 (Advanced)", [](D& r, bool past) { r.advancedSwitch = BYTE(past ? 101 : 100); }},
         {"byte 4 (input hold)", [](D& r, bool past) { r.pageSwitch = BYTE(past ? 2 : 1); }},
         {"byte 5 (level)", [](D& r, bool past) { r.advOption5 = BYTE(past ? 121 : 120); }},
         {"master on", [](D& r, bool past) { r.masterOn = BYTE(past ? 2 : 0); }},
         {"bass boost", [](D& r, bool past) { r.bassBoost = BYTE(past ? 2 : 1); }}});
    using M = SystemRecord;
    // The speaker map is indexed as an array, and entry 7 is limited to codes up to 26.
    ExpectEachFieldChecked<M>(map.speakerMap, [](const M& r) { return RecordRanges::SpeakerMap(r); },
                              {{"code", [](M& r, bool past) { r[7] = BYTE(past ? 27 : 26); }}});
}

// The largest value the program's own handlers store in each ranged field (by a spin's range, a
// drag's clamp, a list's last item, a toggle, a bit OR-ed in), put into every default record of
// the device: each is in range. A range stricter than this asks "File Data Error!" about a device
// nobody broke.
TEST_F(RecordRangesTest, TheLargestValueEachHandlerMakesIsInRange) {
    // A row may set bands, output fields, input fields or any mix of them; a null member is
    // skipped.
    struct Row {
        const char* made; // the value and the handler that makes it
        std::function<void(EQBandRecord&)> band;
        std::function<void(OutputRecord&)> output;
        std::function<void(InputRecord&)> input;
    };
    // Applies the setter to every band slot, including slots an output does not show.
    auto bands = [](auto& rec, const std::function<void(EQBandRecord&)>& set) {
        for (EQBandRecord& b : rec.bands)
            set(b);
    };
    const Row rows[] = {
        {"20000 Hz, the frequency spins and the graph's drag", [](EQBandRecord& b) { b.freq = SHORT(20000); },
         nullptr, nullptr},
        {"+12 dB, the gain spins, faders and drag", [](EQBandRecord& b) { b.gainCode = SHORT(720); }, nullptr,
         nullptr},
        {"3.0 octaves (295), the width handle's drag", [](EQBandRecord& b) { b.bwCode = SHORT(295); },
         nullptr, nullptr},
        {"the high shelf at 12dB/Oct, the shelf lists",
         [](EQBandRecord& b) {
             b.type = BAND_HIGH_SHELF;
             b.slope = 1;
         },
         nullptr, nullptr},
        {"crossover 20000 Hz Butterworth off, the crossover spins and lists", nullptr,
         [](OutputRecord& r) {
             r.xover.lpFreq = SHORT(20000);
             r.xover.hpFamily = r.xover.lpFamily = XOVER_BUTTERWORTH;
             r.xover.hpSlope = r.xover.lpSlope = XOVER_SLOPE_OFF;
         },
         nullptr},
        {"level 600 (0 dB), the level spins, faders and the SUB spin", nullptr,
         [](OutputRecord& r) { r.levelCode = WORD(600); }, [](InputRecord& r) { r.levelCode = SHORT(600); }},
        {"delay 354 samples, the delay spins and the linked steps", nullptr,
         [](OutputRecord& r) { r.delay = SHORT(354); }, nullptr},
        {"speaker code 26, the position popups", nullptr, [](OutputRecord& r) { r.position = 26; }, nullptr},
        {"mix 100, the mixer's knobs, faders and on/off", nullptr,
         [](OutputRecord& r) {
             for (int k = 0; k < 8; ++k)
                 r.mix1[k] = 100;
             for (int k = 0; k < 6; ++k)
                 r.mix2[k] = 100;
         },
         nullptr},
        {"compressor ratio 191 (20:1), the limiter dialogs' ratio spin and drag", nullptr,
         [](OutputRecord& r) { r.mix2[6] = 191; }, nullptr},
        {"the mixer's four phase bits OR-ed into the record's mask", nullptr,
         [](OutputRecord& r) { r.mix2[7] = BYTE(r.mix2[7] | 1 | 2 | 4 | 8); }, nullptr},
        {"a mask with every bit set", nullptr, [](OutputRecord& r) { r.mix2[7] = 255; }, nullptr},
        {"on, polarity and GEQ mode 1, their buttons", nullptr,
         [](OutputRecord& r) { r.on = r.polarity = r.geqMode = 1; },
         [](InputRecord& r) { r.on = r.phase = r.geqMode = 1; }},
        {"limiter 420 / 206 / 5000, the limiter dialogs", nullptr,
         [](OutputRecord& r) {
             r.limThreshold = WORD(420);
             r.limAttack = WORD(206);
             r.limRelease = WORD(5000);
         },
         nullptr},
        {"noise gate 100, the gate spin", nullptr, nullptr, [](InputRecord& r) { r.noiseGate = 100; }},
    };
    for (const Row& row : rows) {
        // Indexes 8 and 9 are the two extra default records. Through j % NUM_OUTPUTS they are
        // checked with OutputBands of outputs 1 and 2.
        for (int j = 0; j < NUM_OUTPUTS + 2; ++j) {
            OutputRecord rec = g_defOutRecords[j];
            if (row.band)
                bands(rec, row.band);
            if (row.output)
                row.output(rec);
            EXPECT_TRUE(RecordRanges::Output(rec, RecordRanges::OutputBands(j % NUM_OUTPUTS)))
                << row.made << ": out of range on default output record " << j + 1;
        }
        for (int i = 0; i < NUM_INPUTS; ++i) {
            InputRecord rec = DefaultInputRecord(i);
            if (row.band)
                bands(rec, row.band);
            if (row.input)
                row.input(rec);
            EXPECT_TRUE(RecordRanges::Input(rec)) << row.made << ": out of range on default input " << i + 1;
        }
    }
    MicRecord mic = DefaultMicRecord();
    // The mic's gate, polarity and switch are set to their handlers' largest values.
    mic.noiseGate = 100;
    mic.polarity = mic.on = 1;
    EXPECT_TRUE(RecordRanges::Mic(mic)) << "the mic's gate 100, polarity and switch 1 are out of range";

    SourceSetRecord source{};
    SystemDataRecord system{};
    GetDefaultSystemRecords(&source, &system, nullptr, nullptr, nullptr, nullptr);
    // NUM_INPUT_TYPES − 1 is the last type the input list offers.
    source.inputType = NUM_INPUT_TYPES - 1; // the input list's last type
    for (BYTE& level : source.sourceLevel)
        level = 66; // +6 dB, the source spin, wheel and fader
    EXPECT_TRUE(RecordRanges::SourceSet(source)) << "input type 5 or a source level of +6 dB is out of range";
    system.masterVolume = SHORT(66); // +6 dB, the master spin, fader and the amplifier's knob
    system.advOption2 = 100;         // the advanced dialog's time
    system.advancedSwitch = 100;     // its threshold (the Advanced switch stores 1)
    system.pageSwitch = 1;           // the device's input hold
    system.advOption5 = 120;         // the advanced dialog's level
    system.masterOn = 1;
    system.bassBoost = 1; // the Bass boost switch
    EXPECT_TRUE(RecordRanges::SystemData(system))
        << "a value the program's own handlers store is out of range";
}

TEST_F(RecordRangesTest, DefaultRecordsAreInRangeAndAreWhatAFreshDocumentStores) {
    for (int j = 0; j < NUM_OUTPUTS + 2; ++j)
        EXPECT_TRUE(RecordRanges::Output(g_defOutRecords[j])) << "default output record " << j;
    // The start-up image the program and the emulator begin from is in range where it counts.
    PresetImage live{};
    // The start-up image's inputs and mic are checked. Its outputs are covered by the default
    // record loop above.
    GetDefaultImage(&live, nullptr);
    for (const InputRecord& in : live.inputs)
        EXPECT_TRUE(RecordRanges::Input(in));
    EXPECT_TRUE(RecordRanges::Mic(live.mic));
    SourceSetRecord source{};
    SystemDataRecord system{};
    SpeakerMapBlock map{};
    GetDefaultSystemRecords(&source, &system, &map, nullptr, nullptr, nullptr);
    EXPECT_TRUE(RecordRanges::SourceSet(source));
    EXPECT_TRUE(RecordRanges::SystemData(system));
    EXPECT_TRUE(RecordRanges::SpeakerMap(map.speakerMap));

    // With g_bOnline cleared, a fresh document's StoreToImage fills g_curImage. Its inputs and mic
    // must match the default records, with DiffBytes returning an empty list.
    g_bOnline = 0;
    CKTV_Data doc;
    doc.StoreToImage();
    for (int i = 0; i < NUM_INPUTS; ++i) {
        const InputRecord expected = DefaultInputRecord(i);
        EXPECT_TRUE(RecordRanges::Input(expected)) << i;
        EXPECT_EQ(DiffBytes(g_curImage.inputs[i], expected), std::vector<int>{}) << "input " << i;
    }
    EXPECT_TRUE(RecordRanges::Mic(DefaultMicRecord()));
    EXPECT_EQ(DiffBytes(g_curImage.mic, DefaultMicRecord()), std::vector<int>{});
    // What the program writes into the slots outputs 7 and 8 do not show is in range as well.
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        EXPECT_TRUE(RecordRanges::Output(g_curImage.outputs[j])) << "a fresh document's output " << j + 1;
}
