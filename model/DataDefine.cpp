/*
 * Builds the program's start-up data: default output records computed at compile time from a small
 * per-output table, the live image and the stored presets, the system records, and the default
 * input and mic records. InitData runs the builders on the shared globals under g_linkLock, then
 * resets selection, device-state and speaker-position bookkeeping. The speaker-position codes go
 * both into the speaker map and into g_posState, so the two start out agreeing. The last helpers
 * clear all of g_linkStatus or one of its two three-entry slices.
 */
#include "model/DataDefine.h"

#include "model/DeviceStateSerials.h"
#include "model/Globals.h"
#include "model/KTVEQ.h"
#include "model/SpeakerPos.h"

#include <array>
#include <cstring>
#include <mutex>

namespace {

// The 31 third-octave frequencies: every slot of a 31-band output, and slots 10..30 of a short
// output.
constexpr int kIsoFreq31[OUTPUT_BAND_SLOTS] = {
    20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
// Octave frequencies for slots 0..9 of an output whose entry has shortBands set.
constexpr int kOctFreq10[OUTPUT_BANDS_SHORT] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Only the defaults that differ between outputs; MakeDefOut fixes every other field the same for
// all outputs.
struct DefOut {
    bool shortBands; // slots 0..9 on the octave frequencies
    BYTE position;
    SHORT hpFreq;
    SHORT lpFreq;
    BYTE mix1[8];
    BYTE mix2[8];
};

// Ten entries: indexes 0..7 are outputs 1..8, and indexes 8 and 9 are the extra records the
// comment below names. Indexes 6 and 7 are the 10-band outputs, with high-pass 27 Hz and low-pass
// 55 Hz.
constexpr DefOut kDefOut[NUM_OUTPUTS + 2] = {
    {false, 1, 70, 20000, {100, 0, 0, 0, 100, 0, 100, 0}, {0, 0, 100, 0, 100, 0, 100, 0}},
    {false, 5, 70, 20000, {0, 100, 0, 0, 0, 100, 0, 100}, {0, 0, 100, 0, 100, 0, 0, 100}},
    {false, 7, 80, 20000, {0, 0, 100, 0, 100, 0, 100, 0}, {0, 0, 100, 0, 100, 0, 100, 0}},
    {false, 11, 80, 20000, {0, 0, 0, 100, 0, 100, 0, 100}, {0, 0, 100, 0, 100, 0, 0, 100}},
    {false, 21, 20, 20000, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {false, 18, 20, 20000, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {true, 1, 27, 55, {100, 0, 0, 0, 100, 0, 100, 0}, {0, 0, 100, 0, 100, 0, 100, 0}},
    {true, 5, 27, 55, {0, 100, 0, 0, 0, 100, 0, 100}, {0, 0, 100, 0, 100, 0, 100, 0}},
    // 31-band outputs 7 and 8 of device types 3 and 4
    {false, 1, 27, 55, {100, 0, 0, 0, 0, 0, 100, 0}, {100, 0, 0, 0, 0, 0, 100, 0}},
    {false, 5, 27, 55, {0, 100, 0, 0, 0, 0, 0, 100}, {0, 100, 0, 0, 0, 0, 0, 100}},
};

// Being constexpr, every default output record is built at compile time. For a shortBands entry,
// slot 3 gets kOctFreq10[3] = 250 and slot 12 gets kIsoFreq31[12] = 315. Without shortBands, slot
// 3 gets 40.
constexpr OutputRecord MakeDefOut(const DefOut& d) {
    OutputRecord r{};
    for (int n = 0; n < OUTPUT_BAND_SLOTS; ++n) {
        EQBandRecord& b = r.bands[n];
        b.freq = static_cast<SHORT>(d.shortBands && n < OUTPUT_BANDS_SHORT ? kOctFreq10[n] : kIsoFreq31[n]);
        b.gainCode = static_cast<SHORT>(GAIN_CODE_0DB);
        b.bwCode = static_cast<SHORT>(BW_CODE_DEFAULT);
        b.slope = 0;
        b.type = BAND_PEAK;
    }
    r.on = 1;
    r.polarity = 0;
    r.levelCode = static_cast<WORD>(LEVEL_CODE_0DB);
    r.delay = static_cast<SHORT>(0);
    r.geqMode = 0;
    r.position = d.position;
    r.xover.hpFreq = d.hpFreq;
    r.xover.hpFamily = XOVER_BUTTERWORTH;
    r.xover.hpSlope = 1;
    r.xover.lpFreq = d.lpFreq;
    r.xover.lpFamily = XOVER_BUTTERWORTH;
    r.xover.lpSlope = 1;
    for (int i = 0; i < 8; ++i) {
        r.mix1[i] = d.mix1[i];
        r.mix2[i] = d.mix2[i];
    }
    r.limThreshold = static_cast<WORD>(420);
    r.limAttack = static_cast<WORD>(20);
    r.limRelease = static_cast<WORD>(20);
    // Seven spaces and a NUL make a blank name that still fills the whole 8-byte field.
    for (int i = 0; i < 7; ++i)
        r.name[i] = ' ';
    r.name[7] = '\0';
    return r;
}

constexpr std::array<OutputRecord, NUM_OUTPUTS + 2> MakeDefOutRecords() {
    std::array<OutputRecord, NUM_OUTPUTS + 2> a{};
    for (int j = 0; j < NUM_OUTPUTS + 2; ++j)
        a[j] = MakeDefOut(kDefOut[j]);
    return a;
}

// A C array cannot be initialised from a std::array as a whole, so g_defOutRecords below lists
// each element.
constexpr auto kDefOutRecords = MakeDefOutRecords();

// The band every channel starts from: 1000 Hz, 0 dB, bandwidth code 0, peak.
void SetStartBand(EQBandRecord& b) {
    b.freq = static_cast<SHORT>(1000);
    b.gainCode = static_cast<SHORT>(GAIN_CODE_0DB);
    b.bwCode = static_cast<SHORT>(0);
    b.slope = 0;
    b.type = BAND_PEAK;
}

// Speaker-position code per output. Outputs 5 and 6 start at 0 (SPEAKER_CODE_NONE).
constexpr BYTE kStartCodes[NUM_OUTPUTS] = {6, 12, 15, 18, 0, 0, 22, 23};

} // namespace

const OutputRecord g_defOutRecords[NUM_OUTPUTS + 2] = {
    kDefOutRecords[0], kDefOutRecords[1], kDefOutRecords[2], kDefOutRecords[3], kDefOutRecords[4],
    kDefOutRecords[5], kDefOutRecords[6], kDefOutRecords[7], kDefOutRecords[8], kDefOutRecords[9],
};

void GetDefaultImage(PresetImage* live, PresetImage* stored) {
    if (live) {
        // The whole image is zeroed first. Only geqMode and the start bands are set after that, so
        // levels, switches and names stay 0.
        std::memset(live, 0, sizeof *live);
        for (InputRecord& in : live->inputs) {
            in.reserved248 = 0;
            in.geqMode = 1;
            std::memset(in.reserved265, 0, sizeof in.reserved265);
            std::memset(in.reserved276, 0, sizeof in.reserved276);
            for (EQBandRecord& b : in.bands)
                SetStartBand(b);
        }

        MicRecord& mic = live->mic;
        std::memset(mic.reserved89, 0, sizeof mic.reserved89);
        std::memset(mic.reserved100, 0, sizeof mic.reserved100);
        for (EQBandRecord& b : mic.bands)
            SetStartBand(b);

        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            OutputRecord& out = live->outputs[j];
            out.geqMode = 0;
            std::memcpy(out.mix1, g_defOutRecords[j].mix1, sizeof out.mix1);
            // Clears mix2 bytes 272..278; byte 279, the switch mask, is not written here.
            std::memset(out.mix2, 0, 7);               // bytes 272..278
            // On output 1 these are the lock marker and lockOption of its LockMarkBlock. A zero
            // marker reads as unlocked under IsLockedMarker.
            std::memset(RecordBytes(out) + 286, 0, 4); // reserved 286..287 and name bytes 0..1
            // Only bands 0..8 get the start band; bands 9..30 keep the all-zero bytes of the
            // memset.
            for (int n = 0; n < 9; ++n)
                SetStartBand(out.bands[n]);
        }

        EffectRecord& fx = live->system.effect;
        fx.percentA = 0;
        fx.reserved132[0] = fx.reserved132[1] = 0;
        fx.reserved135 = 0;
        fx.valueC = 0;
        fx.reserved141[0] = fx.reserved141[1] = 0;
        // Bands 0..7 of the 15 effect slots; the rest stay zero.
        for (int n = 0; n < 8; ++n)
            SetStartBand(fx.bands[n]);
    }
    if (stored) {
        // stored must point to NUM_STORED_PRESETS records. Each is zero apart from a name of 15
        // spaces and a NUL.
        for (int p = 0; p < NUM_STORED_PRESETS; ++p) {
            std::memset(&stored[p], 0, sizeof stored[p]);
            std::memset(stored[p].system.name, ' ', 15);
            stored[p].system.name[15] = '\0';
        }
    }
}

void GetDefaultSystemRecords(SourceSetRecord* sourceSet, SystemDataRecord* systemData,
                             SpeakerMapBlock* speakerMap, BootSourceRecord* bootSource,
                             SlotTableRecord* slotTable, LockRecord* lockRecord) {
    // Every non-null record is value-initialised and then given its non-zero fields; a null
    // pointer is skipped.
    if (sourceSet) {
        *sourceSet = {};
        sourceSet->inputType = 1;
        // 60 for every input type, which the header shows as 40 (stored - 20).
        for (BYTE& level : sourceSet->sourceLevel)
            level = 60;
    }
    if (systemData) {
        *systemData = {};
        systemData->masterOn = 1;
    }
    if (speakerMap) {
        *speakerMap = {};
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            speakerMap->speakerMap[j] = kStartCodes[j];
    }
    if (bootSource) {
        *bootSource = {};
        // 255 is phone mode off, per BootSourceRecord.
        bootSource->phoneMode = 255;
        bootSource->bootDefault = 1;
    }
    if (slotTable)
        *slotTable = {};
    if (lockRecord) {
        *lockRecord = {};
        // Six spaces, with no NUL terminator.
        std::memset(lockRecord->code, ' ', sizeof lockRecord->code);
    }
}

namespace {

// The band a new filter packs offline: 0 dB (bypassed), 0.19 octave.
EQBandRecord FreshBand(int hz, int type = BAND_PEAK) {
    EQBandRecord b{};
    b.freq = static_cast<SHORT>(hz);
    b.gainCode = static_cast<SHORT>(GAIN_CODE_0DB);
    b.bwCode = static_cast<SHORT>(BW_CODE_DEFAULT);
    b.slope = 0;
    b.type = static_cast<BYTE>(type);
    return b;
}

// High-pass at 20 Hz and low-pass at 20000 Hz, Butterworth, slope index 0.
XoverRecord OpenXover() {
    XoverRecord x{};
    x.hpFreq = static_cast<SHORT>(MIN_FREQ);
    x.hpFamily = XOVER_BUTTERWORTH;
    x.lpFreq = static_cast<SHORT>(MAX_FREQ);
    x.lpFamily = XOVER_BUTTERWORTH;
    return x;
}

// Up to seven characters, then NUL bytes (a name field as StringToField writes it).
void CopyName(char (&field)[8], const char* name) {
    std::memset(field, 0, sizeof field);
    // k + 1 < 8 keeps at most seven characters, and the loop stops at name's NUL; the rest stays
    // 0. "Mic 1" gives five characters and three NULs.
    for (std::size_t k = 0; k + 1 < sizeof field && name[k]; ++k)
        field[k] = name[k];
}

} // namespace

// "Living Room 12A" keeps "Living Room 1" (13 bytes), and bytes 13..15 become 0. Bytes below 32 or
// above 127 become 0 anywhere in the field.
void KeepPresetName(char (&name)[16]) {
    for (int k = 0; k < static_cast<int>(sizeof name); ++k) {
        const auto c = static_cast<unsigned char>(name[k]);
        if (k >= PRESET_NAME_KEPT || c < 32 || c > 127)
            name[k] = 0;
    }
}

InputRecord DefaultInputRecord(int input) {
    InputRecord r{};
    for (int n = 0; n < INPUT_BAND_SLOTS; ++n)
        r.bands[n] = FreshBand(n <= 14 ? g_micFreq15[n] : g_isoFreq31[n]);
    r.phase = 0;
    r.geqMode = 1;
    r.on = 1;
    r.delay = static_cast<SHORT>(0);
    // Input 0 starts at level code 450, every other input at 600 (0 dB).
    r.levelCode = static_cast<SHORT>(input == 0 ? 450 : 600);
    r.xover = OpenXover();
    r.noiseGate = 40;
    r.extLevel = static_cast<SHORT>(500);
    // The digit is '1' plus input modulo 6: input 2 gives "Music 3", and input 6 would wrap to
    // "Music 1".
    const char name[] = {'M', 'u', 's', 'i', 'c', ' ', static_cast<char>('1' + (input % NUM_INPUTS)), '\0'};
    CopyName(r.name, name);
    return r;
}

MicRecord DefaultMicRecord() {
    MicRecord r{};
    // Band 0 is a low shelf, band 8 a high shelf, and bands 1..7 are peaks.
    for (int n = 0; n < MIC_BAND_SLOTS; ++n)
        r.bands[n] = FreshBand(g_micFreq15[n], n == 0                    ? BAND_LOW_SHELF
                                               : n == MIC_BAND_SLOTS - 1 ? BAND_HIGH_SHELF
                                                                         : BAND_PEAK);
    r.echoLevel = 0;
    r.polarity = 0;
    r.mode = 1;
    r.on = 1;
    r.delay = static_cast<SHORT>(0);
    r.levelCode = static_cast<SHORT>(400);
    r.xover = OpenXover();
    r.noiseGate = 40;
    r.extLevel = static_cast<WORD>(500);
    CopyName(r.name, "Mic 1");
    return r;
}

void InitData() {
    // Every global below is written while g_linkLock is held, the lock the link code takes.
    std::lock_guard lock(g_linkLock);

    // Starts from zero bytes, as at program start, so a second run gives the same image.
    GetDefaultImage(&g_curImage, g_storedPresets);
    GetDefaultSystemRecords(&g_pcSourceSet, &g_systemData, &g_speakerMapBlock, &g_bootSource, &g_slotTable,
                            &g_lockRecord);

    g_nCurPage = 1;
    g_nCurOut = 0;
    g_nCurInput = 0;
    g_nInputGroup = 0;

    for (auto& b : g_devStateBytes)
        b = 0;
    g_devStateSerials.Reset();
    static constexpr int kReadList[7] = {19, 0, 52, 2, 5, 6, 4};
    std::memcpy(g_sysReadList, kReadList, sizeof g_sysReadList);

    ResetSpeakerStates();
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        g_posState[POS_STATE_OUTPUTS + j] = kStartCodes[j];
    // The snapshot is taken after the output codes are written, so g_posStateInit holds the start
    // codes too.
    std::memcpy(g_posStateInit, g_posState, sizeof g_posStateInit);

    g_spkGroups.Rebuild();
    RecalcSpeakerStates();

    for (LRPair& p : g_lrPairs)
        p.used = 0;
    g_bLRLinked = 0;
    g_bOutMapLocked = 1;
    g_bFwUpdated = 0;

    ResetLinkStatus();

    g_inputOptions.Init();
    g_outCopy.Reset();

    for (int& shown : g_outCurveShown)
        shown = 0;
}

int GetOutLinkFlag(int out) {
    if (out < 0 || out >= NUM_OUTPUTS)
        return 0;
    // Returns 1 when any other output has the same group number. With groups {2, 0, 2, ...},
    // output 0 gives 1 because output 2 matches it. An index outside 0..7 gives 0.
    const int group = g_nOutLinkGroup[out];
    for (int k = 0; k < NUM_OUTPUTS; ++k)
        if (k != out && g_nOutLinkGroup[k] == group)
            return 1;
    return 0;
}

void ResetLinkStatus() {
    for (auto& s : g_linkStatus)
        s = 0;
}

void ResetUsbLinkFlags() {
    // Clears entries 0..2 of g_linkStatus; ResetNetLinkFlags below clears 3..5.
    for (int i = 0; i < 3; ++i)
        g_linkStatus[i] = 0;
}

void ResetNetLinkFlags() {
    for (int i = 3; i < 6; ++i)
        g_linkStatus[i] = 0;
}
