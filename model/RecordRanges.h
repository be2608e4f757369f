// The ranges of the fields of the device's records: one table for the checks of preset files and
// device reads and for the pages' fields that show the same values. A record is in range when each
// of these fields is, switches and codes included. Not checked: names and the lock code (text),
// reserved bytes, and the values the program only stores and sends back (the ext values, the mic's
// mode, echo step, delay and level, an input's delay).
#pragma once

#include "model/DataDefine.h"

struct ValueRange {
    int lo;
    int hi;
    constexpr bool Holds(int v) const { return v >= lo && v <= hi; }
    constexpr int Clamp(int v) const { return v < lo ? lo : v > hi ? hi : v; }
};

namespace range {

inline constexpr ValueRange kFreq{MIN_FREQ, MAX_FREQ};  // band and crossover frequency, Hz
inline constexpr int kGainCodeOffset = 400;             // gain position = band gain code - 400
inline constexpr ValueRange kGainPos{80, 320};          // -12..+12 dB, 200 = 0 dB
inline constexpr ValueRange kBandwidth{0, BW_CODE_MAX}; // index into the bandwidth-to-Q table
inline constexpr ValueRange kBandType{BAND_PEAK, BAND_LOW_PASS};
inline constexpr ValueRange kShelfSlope{0, 1};          // 6 or 12 dB/Oct
inline constexpr ValueRange kSlope{0, XOVER_SLOPE_OFF}; // 6..48 dB/Oct, 8 off
inline constexpr ValueRange kFamily{XOVER_LINKWITZ_RILEY, XOVER_BUTTERWORTH};
inline constexpr ValueRange kLevel{0, LEVEL_CODE_0DB};    // input and output level code, 600 = 0 dB
inline constexpr ValueRange kDelay{0, DELAY_MAX_SAMPLES}; // output delay, samples at 48 kHz
inline constexpr ValueRange kMix{0, 100};                 // source-mix level, percent
inline constexpr ValueRange kSpeakerCode{SPEAKER_CODE_NONE, SPEAKER_CODE_MAX};
inline constexpr ValueRange kInputType{0, NUM_INPUT_TYPES - 1};
inline constexpr int kSourceLevelOffset = 20; // source level position = stored byte - 20
inline constexpr ValueRange kSourceLevelPos{0, 46};
inline constexpr ValueRange kMasterVolume{0, 66};
inline constexpr ValueRange kSwitch{0, 1};         // on, polarity/phase, PEQ/GEQ, master on, bass boost
inline constexpr ValueRange kLimThreshold{0, 420}; // limiter threshold, 0.1 dB from -30 dBu
inline constexpr ValueRange kLimAttack{0, 206};    // limiter attack code
inline constexpr ValueRange kLimRelease{0, 5000};  // limiter release code
inline constexpr ValueRange kNoiseGate{0, 100};    // code - 120 dBu, 0 off
// Output byte 278: the limiter dialogs' compressor ratio, 1..191 (shown (code + 9) / 10 : 1); the
// default records hold 0 and 100 there.
inline constexpr ValueRange kCompRatio{0, 191};
// Output byte 279: a byte mask, the mixer's phase bits 1, 2, 4, 8 OR-ed into what the record holds
// (the defaults hold 0 and 100).
inline constexpr ValueRange kMixMask{0, 255};
inline constexpr ValueRange kAdvTime{0, 100}; // system data byte 2, hundredths of a second
inline constexpr ValueRange kAdvThreshold{
    0, 100};                                   // system data byte 3: the Advanced switch, the threshold field
inline constexpr ValueRange kAdvLevel{0, 120}; // system data byte 5

} // namespace range

// TRUE when every ranged field of the record holds a value in its range.
class RecordRanges {
public:
    static bool Band(const EQBandRecord& band);
    static bool Xover(const XoverRecord& xover);
    // The fields of an input that lie in its first `bytes` bytes (a file may carry only the first
    // part of each input record). The input's and the mic's crossover frequencies may also be 0:
    // they are not shown anywhere and the device's own records hold 0 there.
    static bool Input(const InputRecord& rec, int bytes = static_cast<int>(sizeof(InputRecord)));
    // The first `bands` band slots, the switches, crossover, level, delay, speaker code, the
    // fourteen mix levels, the compressor ratio, the mixer's mask and the limiter.
    static bool Output(const OutputRecord& rec, int bands = OUTPUT_BAND_SLOTS);
    static bool Mic(const MicRecord& rec);
    static bool SourceSet(const SourceSetRecord& rec);
    // Each field of the record out of its range takes the field of `defaults`; the fields in range
    // stay as they are (one odd byte costs only itself).
    static void MendSourceSet(SourceSetRecord& rec, const SourceSetRecord& defaults);
    // One stored source level byte (position + 20).
    static bool SourceLevel(int stored);
    static bool SystemData(const SystemDataRecord& rec);
    static void MendSystemData(SystemDataRecord& rec, const SystemDataRecord& defaults);
    static bool SpeakerMap(const SystemRecord& map);
    // The band slots of output `output` the check covers: all of them. Outputs 7 and 8 show ten
    // bands, but their other slots go out with the record, the device's own records hold bands in
    // range there, and a paste fills them from a 31-band output.
    static int OutputBands(int output);
};
