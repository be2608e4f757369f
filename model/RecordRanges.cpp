/*
 * Checks device records against the value ranges of namespace range, one ValueRange::Holds per
 * field. Input records can be checked part way, so a short read is judged only by the fields it
 * carries. Crossovers that no page shows accept frequency 0, but an output's crossover must be
 * fully in range. The source settings and system data share one walk that either only reports or,
 * given defaults, also puts each out-of-range field back to its default. Speaker maps need every
 * byte to be a speaker code.
 */
#include "model/RecordRanges.h"

#include <cstddef>

using namespace range;

bool RecordRanges::Band(const EQBandRecord& band) {
    const int type = band.type;
    // Shelf bands are checked against kShelfSlope, and every other type against kSlope.
    const bool shelf = type == BAND_LOW_SHELF || type == BAND_HIGH_SHELF;
    // The stored gain code is shifted by kGainCodeOffset so that it can be checked against a range
    // that starts at zero.
    return kFreq.Holds(band.freq) && kGainPos.Holds(band.gainCode - kGainCodeOffset) &&
           kBandwidth.Holds(band.bwCode) && kBandType.Holds(type) &&
           (shelf ? kShelfSlope : kSlope).Holds(band.slope);
}

bool RecordRanges::Xover(const XoverRecord& x) {
    return kFreq.Holds(x.hpFreq) && kFamily.Holds(x.hpFamily) && kSlope.Holds(x.hpSlope) &&
           kFreq.Holds(x.lpFreq) && kFamily.Holds(x.lpFamily) && kSlope.Holds(x.lpSlope);
}

namespace {

// A crossover no page shows: its frequencies may be 0 as well.
bool HiddenXover(const XoverRecord& x) {
    // Each zero frequency is replaced by MIN_FREQ and the normal check is run, so 0 passes but any
    // other value out of kFreq still fails.
    XoverRecord shown = x;
    if (shown.hpFreq == 0)
        shown.hpFreq = SHORT(MIN_FREQ);
    if (shown.lpFreq == 0)
        shown.lpFreq = SHORT(MIN_FREQ);
    return RecordRanges::Xover(shown);
}

// Whether the field at `offset` of `size` bytes lies within the first `bytes` of its record.
bool Carried(std::size_t offset, std::size_t size, int bytes) {
    // A field at offset 30 of size 2 is carried only when bytes is at least 32.
    return static_cast<int>(offset + size) <= bytes;
}

} // namespace

bool RecordRanges::Input(const InputRecord& rec, int bytes) {
    // Only whole bands count; a band cut off by the end of the bytes is not checked.
    const int bands = bytes / static_cast<int>(sizeof(EQBandRecord));
    for (int n = 0; n < INPUT_BAND_SLOTS && n < bands; ++n)
        if (!Band(rec.bands[n]))
            return false;
    using R = InputRecord;
    // Each holds value is computed even for fields past bytes. It is ignored unless that field is
    // carried.
    const struct {
        bool carried;
        bool holds;
    } fields[] = {
        {Carried(offsetof(R, phase), 1, bytes), kSwitch.Holds(rec.phase)},
        {Carried(offsetof(R, geqMode), 1, bytes), kSwitch.Holds(rec.geqMode)},
        {Carried(offsetof(R, on), 1, bytes), kSwitch.Holds(rec.on)},
        {Carried(offsetof(R, levelCode), 2, bytes), kLevel.Holds(rec.levelCode)},
        {Carried(offsetof(R, xover), sizeof(XoverRecord), bytes), HiddenXover(rec.xover)},
        {Carried(offsetof(R, noiseGate), 1, bytes), kNoiseGate.Holds(rec.noiseGate)},
    };
    for (const auto& f : fields)
        if (f.carried && !f.holds)
            return false;
    return true;
}

bool RecordRanges::Output(const OutputRecord& rec, int bands) {
    for (int n = 0; n < OUTPUT_BAND_SLOTS && n < bands; ++n)
        if (!Band(rec.bands[n]))
            return false;
    for (const BYTE mix : rec.mix1)
        if (!kMix.Holds(mix))
            return false;
    for (int k = 0; k < 6; ++k) // byte 6 is the compressor ratio, byte 7 the switch mask
        if (!kMix.Holds(rec.mix2[k]))
            return false;
    // The output crossover goes through the strict Xover check, so a zero frequency fails here.
    return kCompRatio.Holds(rec.mix2[6]) && Xover(rec.xover) && kLevel.Holds(rec.levelCode) &&
           kDelay.Holds(rec.delay) && kSpeakerCode.Holds(rec.position) && kSwitch.Holds(rec.on) &&
           kSwitch.Holds(rec.polarity) && kSwitch.Holds(rec.geqMode) && kMixMask.Holds(rec.mix2[7]) &&
           kLimThreshold.Holds(rec.limThreshold) && kLimAttack.Holds(rec.limAttack) &&
           kLimRelease.Holds(rec.limRelease);
}

bool RecordRanges::Mic(const MicRecord& rec) {
    for (const EQBandRecord& band : rec.bands)
        if (!Band(band))
            return false;
    return kSwitch.Holds(rec.polarity) && kSwitch.Holds(rec.on) && HiddenXover(rec.xover) &&
           kNoiseGate.Holds(rec.noiseGate);
}

namespace {

// Whether every field of the source settings is in range; with defaults, each field out of range
// takes its default.
bool SourceFields(SourceSetRecord& rec, const SourceSetRecord* defaults) {
    // The walk does not stop at the first failure, so with defaults every bad field is mended in
    // one pass.
    bool holds = true;
    if (!kInputType.Holds(rec.inputType)) {
        holds = false;
        if (defaults)
            rec.inputType = defaults->inputType;
    }
    for (int t = 0; t < NUM_INPUT_TYPES; ++t)
        if (!RecordRanges::SourceLevel(rec.sourceLevel[t])) {
            holds = false;
            if (defaults)
                rec.sourceLevel[t] = defaults->sourceLevel[t];
        }
    return holds;
}

} // namespace

bool RecordRanges::SourceSet(const SourceSetRecord& rec) {
    // The check runs on a copy with no defaults, so the record passed in is never changed.
    SourceSetRecord copy = rec;
    return SourceFields(copy, nullptr);
}

void RecordRanges::MendSourceSet(SourceSetRecord& rec, const SourceSetRecord& defaults) {
    SourceFields(rec, &defaults);
}

bool RecordRanges::SourceLevel(int stored) {
    // The stored level is shifted by kSourceLevelOffset before the range check.
    return kSourceLevelPos.Holds(stored - kSourceLevelOffset);
}

namespace {

using SystemByte = BYTE SystemDataRecord::*;
// Each single-byte system field is paired with its range through a member pointer, so SystemFields
// can check and mend them in one loop.
constexpr struct {
    SystemByte field;
    ValueRange range;
} kSystemBytes[] = {
    {&SystemDataRecord::advOption2, kAdvTime}, {&SystemDataRecord::advancedSwitch, kAdvThreshold},
    {&SystemDataRecord::pageSwitch, kSwitch},  {&SystemDataRecord::advOption5, kAdvLevel},
    {&SystemDataRecord::masterOn, kSwitch},    {&SystemDataRecord::bassBoost, kSwitch},
};

bool SystemFields(SystemDataRecord& rec, const SystemDataRecord* defaults) {
    bool holds = true;
    if (!kMasterVolume.Holds(rec.masterVolume)) {
        holds = false;
        if (defaults)
            rec.masterVolume = defaults->masterVolume;
    }
    for (const auto& b : kSystemBytes)
        if (!b.range.Holds(rec.*b.field)) {
            holds = false;
            if (defaults)
                rec.*b.field = defaults->*b.field;
        }
    return holds;
}

} // namespace

bool RecordRanges::SystemData(const SystemDataRecord& rec) {
    SystemDataRecord copy = rec;
    return SystemFields(copy, nullptr);
}

void RecordRanges::MendSystemData(SystemDataRecord& rec, const SystemDataRecord& defaults) {
    SystemFields(rec, &defaults);
}

bool RecordRanges::SpeakerMap(const SystemRecord& map) {
    for (const BYTE code : map.bytes)
        if (!kSpeakerCode.Holds(code))
            return false;
    return true;
}

// The argument is ignored, and every output reports all OUTPUT_BAND_SLOTS bands.
int RecordRanges::OutputBands(int) {
    return OUTPUT_BAND_SLOTS;
}
