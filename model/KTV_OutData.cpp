/*
 * Implements one amplifier output. Each marking setter takes g_linkLock, writes its fields and
 * sets the chunk's mark to the value OnlineMark returns. Setters of values a link group shares
 * then copy them into every other output of the same g_nOutLinkGroup through g_pOutData. The
 * packers write fields into this output's OutputRecord of g_curImage, and the Store methods hand
 * them to m_core.Store with a fixed chunk number to get a frame. LoadFromRecord reads a record
 * back in the packers' order, and the position code lives only in g_posState.
 */
#include "model/KTV_OutData.h"

#include "model/ChannelText.h"
#include "model/Filter.h"
#include "model/RecordFrames.h"
#include "model/TweeterRule.h"
#include "platform/core/Archive.h"
#include "platform/core/Encoding.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(CKTV_OutData, CObject, 1)

namespace {

// Range modes the high-pass takes in SetPosition and SetPositionCode: kRangeTweeter for codes
// CTweeterRule::IsTweeter accepts, kRangeDefault for all others.
constexpr int kRangeTweeter = 11;
constexpr int kRangeDefault = 12;

struct PositionXover {
    int hpFreq;
    int lpFreq;
};

// Default crossover of each speaker-position code 0..26.
PositionXover DefaultXover(int code) {
    // Codes outside the listed cases fall to the 20..20000 default; SetPosition rejects codes out
    // of range first, but PositionDefaultXover passes any code here.
    switch (code) {
    case 1:
    case 7:
    case 13:
    case 16:
    case 19:
        return {5300, 20000};
    case 2:
    case 8:
        return {600, 2900};
    case 3:
    case 9:
    case 14:
    case 17:
    case 20:
        return {70, 360};
    case 4:
    case 10:
        return {600, 20000};
    case 5:
    case 11:
        return {70, 2900};
    case 6:
    case 12:
        return {70, 20000};
    case 15:
    case 18:
        return {80, 20000};
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
        return {27, 55};
    default: // 0 (none) and 21
        return {20, 20000};
    }
}

void SetXoverFilters(CFilter& hp, CFilter& lp, const XoverRecord& rec) {
    // TRUE goes in the slot ApplyTweeterRule fills from its mark flag, for all six values of both
    // filters.
    hp.SetFreq(rec.hpFreq, TRUE);
    hp.SetFamily(rec.hpFamily, TRUE);
    hp.SetSlope(rec.hpSlope, TRUE);
    lp.SetFreq(rec.lpFreq, TRUE);
    lp.SetFamily(rec.lpFamily, TRUE);
    lp.SetSlope(rec.lpSlope, TRUE);
}

} // namespace

CKTV_OutData::CKTV_OutData() = default;

CKTV_OutData::~CKTV_OutData() = default;

// ---- Construction and identity ---------------------------------------------------------------

void CKTV_OutData::SetIndex(int n) {
    // The index is cut to a byte and also gives the core its address in the output group.
    m_nIndex = static_cast<BYTE>(n);
    m_core.SetAddress(GROUP_OUTPUT, m_nIndex);
    // Outputs 0, 2 and 4 turn the left input on at level 1, and 1, 3 and 5 the right one; 6 and 7
    // keep both off, as the field defaults have them.
    if (n == 0 || n == 2 || n == 4) {
        m_bInLOff = 0;
        m_nInLevelL = 1;
    } else if (n == 1 || n == 3 || n == 5) {
        m_bInROff = 0;
        m_nInLevelR = 1;
    }
}

void CKTV_OutData::SetName(const CString& name) {
    // The lock is held because StoreNameBlock reads m_strName when the scheduler packs the name.
    std::lock_guard lock(g_linkLock);
    m_strName = name;
    m_bNameChanged = OnlineMark();
}

void CKTV_OutData::BuildBands(int nLastBand, int nXoverChunk, int nHpRange, int nHpFreq, int nLpFreq) {
    // m_nIndex is handed to the EQ as its channel, so SetIndex must come before BuildBands.
    m_core.EQ().SetChannel(m_nIndex);
    m_core.EQ().BuildOutputBands(nLastBand, nXoverChunk, nHpRange, nHpFreq, nLpFreq);
}

// ---- Link-group copies -----------------------------------------------------------------------

template <class Fn> void CKTV_OutData::ForEachLinked(Fn fn) {
    // An output with no valid index has no group and copies nothing.
    if (m_nIndex >= NUM_OUTPUTS)
        return;
    // With groups 0,0,1,2,... a change on output 0 reaches output 1 only; an output alone in its
    // group visits nobody.
    const int group = g_nOutLinkGroup[m_nIndex].load();
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        if (j == m_nIndex || g_nOutLinkGroup[j].load() != group)
            continue;
        // Null entries of g_pOutData and a pointer back to this object are skipped.
        CKTV_OutData* other = g_pOutData[j];
        if (other && other != this)
            fn(*other);
    }
}

// Linked outputs take the level and the GEQ mode (not on, polarity, delay or position).
void CKTV_OutData::LevelCopy() {
    ForEachLinked([this](CKTV_OutData& o) {
        o.m_nLevel = m_nLevel;
        // The zero flag is rebuilt from the copied level, so a linked output's own SetLevelZero
        // flag is replaced.
        o.m_bLevelZero = (m_nLevel == 0);
        // Bands are rewritten only when the GEQ mode really differs; the level mark is set in
        // every case.
        if (o.m_nGeqMode != m_nGeqMode) {
            o.m_nGeqMode = m_nGeqMode;
            o.PassGeqMode(kBandCount);
        }
        o.m_bLevelChanged = OnlineMark();
    });
}

void CKTV_OutData::Mix2Copy() {
    ForEachLinked([this](CKTV_OutData& o) {
        // All eight bytes of row 2 go over, not just the byte that was set.
        std::memcpy(o.m_mix2, m_mix2, sizeof m_mix2);
        o.m_bMix2Changed = OnlineMark();
    });
}

void CKTV_OutData::LimiterCopy() {
    ForEachLinked([this](CKTV_OutData& o) {
        o.SetLimiter(m_nLimThreshold, m_nLimAttack, m_nLimRelease);
        o.m_bLimiterChanged = OnlineMark();
    });
}

void CKTV_OutData::InLevelCopy() {
    ForEachLinked([this](CKTV_OutData& o) {
        // Only L, R and level 3 are copied; when SetAuxLevelA or B calls this, the aux levels stay
        // put and only the mark is set on each linked output.
        o.m_nInLevelL = m_nInLevelL;
        o.m_nInLevelR = m_nInLevelR;
        o.m_nInLevel3 = m_nInLevel3;
        o.m_bAuxChanged = OnlineMark();
    });
}

// ---- Setters that mark -----------------------------------------------------------------------

void CKTV_OutData::SetLevel(int code) {
    std::lock_guard lock(g_linkLock);
    m_nLevel = static_cast<SHORT>(code);
    // A code of 0 sets the zero flag and any other code clears it, so a level change also ends a
    // mute set by SetLevelZero.
    m_bLevelZero = (code == 0);
    m_bLevelChanged = OnlineMark();
    LevelCopy();
}

void CKTV_OutData::SetDelay(int code) {
    std::lock_guard lock(g_linkLock);
    // Delay and the on switch share the level mark because PackLevelBlock carries on, polarity,
    // level, delay and GEQ mode in one chunk.
    m_nDelay = static_cast<SHORT>(code);
    m_bLevelChanged = OnlineMark();
}

void CKTV_OutData::SetEnabled(int on) {
    std::lock_guard lock(g_linkLock);
    m_nOn = static_cast<BYTE>(on);
    m_bLevelChanged = OnlineMark();
}

// Polarity and GEQ mode changes pass the level and the GEQ mode on (not the polarity).
void CKTV_OutData::SetPolarity(int p) {
    std::lock_guard lock(g_linkLock);
    m_nPolarity = static_cast<BYTE>(p);
    m_bLevelChanged = OnlineMark();
    LevelCopy();
}

void CKTV_OutData::SetGEQMode(int mode) {
    std::lock_guard lock(g_linkLock);
    m_nGeqMode = static_cast<BYTE>(mode);
    // The mode goes to all kBandCount bands before the mark is set and the linked outputs copy it.
    PassGeqMode(kBandCount);
    m_bLevelChanged = OnlineMark();
    LevelCopy();
}

void CKTV_OutData::SetLevelZero(int flag) {
    std::lock_guard lock(g_linkLock);
    // The level code is kept; PackLevelBlock sends 0 while the flag is set, so clearing it brings
    // the old level back.
    m_bLevelZero = flag;
    m_bLevelChanged = OnlineMark();
}

void CKTV_OutData::SetMix1Byte(int i, BYTE v) {
    std::lock_guard lock(g_linkLock);
    // An unchanged byte returns before marking; i is not checked here, and the public wrappers
    // pass 0..7.
    if (m_mix1[i] == v)
        return;
    m_mix1[i] = v;
    m_bMix1Changed = OnlineMark();
}

void CKTV_OutData::SetMix2Byte(int i, BYTE v) {
    std::lock_guard lock(g_linkLock);
    if (m_mix2[i] == v)
        return;
    m_mix2[i] = v;
    m_bMix2Changed = OnlineMark();
}

void CKTV_OutData::SetMixLevels(const BYTE levels[14]) {
    std::lock_guard lock(g_linkLock);
    // Row 1 and the first six bytes of row 2 take the levels; true when they held others.
    auto take = [levels](BYTE* row1, BYTE* row2) {
        const bool differs = std::memcmp(row1, levels, 8) != 0 || std::memcmp(row2, levels + 8, 6) != 0;
        std::memcpy(row1, levels, 8);
        std::memcpy(row2, levels + 8, 6);
        return differs;
    };
    // take is called before the || so the record's rows are written even when the object's rows
    // already differed.
    bool differs = take(m_mix1, m_mix2);
    // Record is null for an index outside the outputs; only the object's rows change then.
    if (OutputRecord* rec = Record())
        differs = take(rec->mix1, rec->mix2) || differs;
    if (differs) {
        m_bMix2Changed = OnlineMark();
        m_bMix1Changed = OnlineMark();
    }
}

void CKTV_OutData::SetMix2In7(BYTE v) {
    std::lock_guard lock(g_linkLock);
    // Unlike SetMix2Byte there is no equality check: the row is marked and copied to the linked
    // outputs each time.
    m_mix2[6] = v;
    m_bMix2Changed = OnlineMark();
    Mix2Copy();
}

void CKTV_OutData::SetMix2Mask(BYTE v) {
    std::lock_guard lock(g_linkLock);
    m_mix2[7] = v;
    m_bMix2Changed = OnlineMark();
    Mix2Copy();
}

void CKTV_OutData::SetLimThreshold(int code) {
    std::lock_guard lock(g_linkLock);
    // An equal value returns with no mark and no copy to the linked outputs; the same holds for
    // attack and release.
    if (m_nLimThreshold == code)
        return;
    SetLimiter(code, m_nLimAttack, m_nLimRelease);
    m_bLimiterChanged = OnlineMark();
    LimiterCopy();
}

void CKTV_OutData::SetLimAttack(int code) {
    std::lock_guard lock(g_linkLock);
    if (m_nLimAttack == code)
        return;
    SetLimiter(m_nLimThreshold, code, m_nLimRelease);
    m_bLimiterChanged = OnlineMark();
    LimiterCopy();
}

void CKTV_OutData::SetLimRelease(int code) {
    std::lock_guard lock(g_linkLock);
    if (m_nLimRelease == code)
        return;
    SetLimiter(m_nLimThreshold, m_nLimAttack, code);
    m_bLimiterChanged = OnlineMark();
    LimiterCopy();
}

// The switch copy visits the linked outputs and changes nothing in them.
void CKTV_OutData::SetInLOff(int flag) {
    std::lock_guard lock(g_linkLock);
    m_bInLOff = flag;
    // The switch and the level move together: flag 1 gives level 0 and flag 0 gives level 1.
    m_nInLevelL = static_cast<BYTE>(!flag);
    m_bAuxChanged = OnlineMark();
}

void CKTV_OutData::SetInROff(int flag) {
    std::lock_guard lock(g_linkLock);
    m_bInROff = flag;
    m_nInLevelR = static_cast<BYTE>(!flag);
    m_bAuxChanged = OnlineMark();
}

BOOL CKTV_OutData::RequestVolumeRestore() {
    std::lock_guard lock(g_linkLock);
    // Offline, nothing is counted; online, each call adds one hold, and TakeVolumeRestore returns
    // and zeroes the count (two requests give 2).
    if (!OnlineMark())
        return FALSE;
    ++m_nVolumeRestores;
    return TRUE;
}

void CKTV_OutData::SetPosition(int code) {
    std::lock_guard lock(g_linkLock);
    // An out-of-range code changes nothing, not even the map.
    if (code < SPEAKER_CODE_NONE || code > SPEAKER_CODE_MAX)
        return;
    WriteMapCode(code);
    CFilter* hp = GetHPF();
    CFilter* lp = GetLPF();
    if (!hp || !lp)
        return;
    // The default range is set first, so an output moving from a tweeter code to another drops the
    // tweeter range; code 2, say, then gets 600 Hz and 2900 Hz with the default range.
    hp->SetRangeMode(kRangeDefault);
    SetXoverFilters(*hp, *lp, PositionDefaultXover(code));
    if (CTweeterRule::IsTweeter(code))
        hp->SetRangeMode(kRangeTweeter);
}

XoverRecord CKTV_OutData::PositionDefaultXover(int code) {
    // Static and unchecked: any code maps to a row, with slope 1 and the Butterworth family on
    // both halves.
    const PositionXover row = DefaultXover(code);
    XoverRecord x{};
    x.hpFreq = static_cast<SHORT>(row.hpFreq);
    x.hpFamily = XOVER_BUTTERWORTH;
    x.hpSlope = 1;
    x.lpFreq = static_cast<SHORT>(row.lpFreq);
    x.lpFamily = XOVER_BUTTERWORTH;
    x.lpSlope = 1;
    return x;
}

void CKTV_OutData::SetPositionXover(int code, const XoverRecord& rec) {
    std::lock_guard lock(g_linkLock);
    // No range check and no range-mode change here: the map takes the code and the filters take
    // the caller's record instead of the default.
    WriteMapCode(code);
    CFilter* hp = GetHPF();
    CFilter* lp = GetLPF();
    if (!hp || !lp)
        return;
    SetXoverFilters(*hp, *lp, rec);
}

void CKTV_OutData::WriteMapCode(int code) {
    if (m_nIndex < NUM_OUTPUTS)
        g_posState[POS_STATE_OUTPUTS + m_nIndex] = static_cast<BYTE>(code);
}

bool CKTV_OutData::ApplyTweeterRule(BOOL mark) {
    std::lock_guard lock(g_linkLock);
    CFilter* hp = GetHPF();
    CFilter* lp = GetLPF();
    if (!hp || !lp)
        return false;
    // Only the high-pass frequency and slope and the low-pass frequency are filled; the other
    // fields stay zero for the rule.
    XoverRecord x{};
    x.hpFreq.Set(hp->GetFreq());
    x.hpSlope = static_cast<BYTE>(hp->GetSlope());
    x.lpFreq.Set(lp->GetFreq());
    // A filter is set only when the rule changed its value, so untouched values get no mark; the
    // result is Apply's answer once both filters exist.
    if (!CTweeterRule::Apply(GetPositionCode(), x))
        return false;
    if (x.lpFreq != lp->GetFreq())
        lp->SetFreq(x.lpFreq, mark);
    if (x.hpFreq != hp->GetFreq())
        hp->SetFreq(x.hpFreq, mark);
    if (x.hpSlope != hp->GetSlope())
        hp->SetSlope(x.hpSlope, mark);
    return true;
}

void CKTV_OutData::MarkXoverChanged() {
    std::lock_guard lock(g_linkLock);
    // The chunk carries both halves; the high-pass mark sends it. Its sent frequency is the set
    // one after a load, so the value goes out at once, not an octave at a time.
    if (CFilter* hp = GetHPF())
        hp->SetFreq(hp->GetFreq(), TRUE);
}

// ---- Object-only values ----------------------------------------------------------------------

void CKTV_OutData::SetInLevelL(int v) {
    // The object-only setters take no lock: no chunk packs these values.
    m_nInLevelL = static_cast<BYTE>(v);
    m_bAuxChanged = OnlineMark();
    InLevelCopy();
}

void CKTV_OutData::SetInLevelR(int v) {
    m_nInLevelR = static_cast<BYTE>(v);
    m_bAuxChanged = OnlineMark();
    InLevelCopy();
}

void CKTV_OutData::SetAuxLevelA(int v) {
    m_nAuxLevelA = static_cast<BYTE>(v);
    // A level of 0 turns the aux switch off and any other level turns it on.
    m_bAuxAOff = !v;
    m_bAuxChanged = OnlineMark();
    InLevelCopy();
}

void CKTV_OutData::SetAuxLevelB(int v) {
    m_nAuxLevelB = static_cast<BYTE>(v);
    m_bAuxBOff = !v;
    m_bAuxChanged = OnlineMark();
    InLevelCopy();
}

void CKTV_OutData::SetInLevel3(int v) {
    m_nInLevel3 = static_cast<BYTE>(v);
    m_bAuxChanged = OnlineMark();
    InLevelCopy();
}

void CKTV_OutData::SetInBalance(int v) {
    m_nInBalance = static_cast<BYTE>(v);
    m_bAuxChanged = OnlineMark();
}

void CKTV_OutData::SetInSwitchBits(int v) {
    m_nInSwitchBits = static_cast<BYTE>(v);
    m_bAuxChanged = OnlineMark();
}

void CKTV_OutData::SetAuxAOff(int flag) {
    m_bAuxAOff = flag;
    m_bAuxChanged = OnlineMark();
}

void CKTV_OutData::SetAuxBOff(int flag) {
    m_bAuxBOff = flag;
    m_bAuxChanged = OnlineMark();
}

void CKTV_OutData::SetIn3Off(int flag) {
    m_bIn3Off = flag;
    m_bAuxChanged = OnlineMark();
}

// ---- Setters that do not mark ----------------------------------------------------------------

void CKTV_OutData::SetPositionCode(int code) {
    std::lock_guard lock(g_linkLock);
    WriteMapCode(code);
    // No range check and no crossover change: only the map code and the high-pass range mode
    // follow the code.
    if (CFilter* hp = GetHPF())
        hp->SetRangeMode(CTweeterRule::IsTweeter(code) ? kRangeTweeter : kRangeDefault);
}

void CKTV_OutData::SetXover(const XoverRecord& rec) {
    // No lock of its own; LoadFromRecord calls it while holding g_linkLock.
    m_core.LoadXover(rec);
}

void CKTV_OutData::SetMix1(const BYTE* bytes8) {
    std::lock_guard lock(g_linkLock);
    // A null pointer leaves the row as it was; otherwise eight bytes are copied.
    if (bytes8)
        std::memcpy(m_mix1, bytes8, sizeof m_mix1);
}

void CKTV_OutData::SetMix2(const BYTE* bytes8) {
    std::lock_guard lock(g_linkLock);
    if (bytes8)
        std::memcpy(m_mix2, bytes8, sizeof m_mix2);
}

void CKTV_OutData::SetLimiter(int threshold, int attack, int release) {
    std::lock_guard lock(g_linkLock);
    m_nLimThreshold = static_cast<SHORT>(threshold);
    m_nLimAttack = static_cast<SHORT>(attack);
    m_nLimRelease = static_cast<SHORT>(release);
}

void CKTV_OutData::SetAllChanged(BOOL flag) {
    std::lock_guard lock(g_linkLock);
    // The name mark, the volume-restore count and the record and spare requests are left as they
    // are.
    const int f = flag ? 1 : 0;
    m_bAuxChanged = f;
    m_bLevelChanged = f;
    m_bLimiterChanged = f;
    m_bMix2Changed = f;
    m_bMix1Changed = f;
    m_core.SetFiltersChanged(f);
}

void CKTV_OutData::CopyEqFrom(const CKTV_OutData& other) {
    std::lock_guard lock(g_linkLock);
    // Copying onto itself returns at once; otherwise the level, the EQ and the GEQ mode are taken
    // and the curve redrawn, with no mark set here.
    if (&other == this)
        return;
    m_nLevel = other.m_nLevel;
    m_bLevelZero = (m_nLevel == 0);
    m_core.EQ().CopyFrom(other.m_core.EQ());
    m_nGeqMode = other.m_nGeqMode;
    // The band count here looks only at the index, unlike LoadLevelBlock, which also takes the
    // device type.
    PassGeqMode(m_nIndex < FIRST_SHORT_OUTPUT ? OUTPUT_BANDS : OUTPUT_BANDS_SHORT);
    UpdateCurve();
}

void CKTV_OutData::PassGeqMode(int nBands) {
    // The count is clamped to the filters that exist; null bands are skipped.
    const int n = std::min(nBands, GetFilterCount());
    for (int i = 0; i < n; ++i)
        if (CFilter* band = GetBand(i))
            band->SetGeqMode(m_nGeqMode);
}

// ---- Getters ---------------------------------------------------------------------------------

void CKTV_OutData::GetLimiter(SHORT out[3]) const {
    out[0] = m_nLimThreshold;
    out[1] = m_nLimAttack;
    out[2] = m_nLimRelease;
}

void CKTV_OutData::GetMix1(BYTE out[8]) const {
    std::memcpy(out, m_mix1, sizeof m_mix1);
}

void CKTV_OutData::GetMix2(BYTE out[8]) const {
    std::memcpy(out, m_mix2, sizeof m_mix2);
}

// ---- Bands -----------------------------------------------------------------------------------

BOOL CKTV_OutData::IsAllBandsBypassed() {
    // The result is cached in m_bAllBypassed, which GetAllBypassed returns and Serialize writes.
    m_bAllBypassed = m_core.AreBypassed(GetFilterCount());
    return m_bAllBypassed;
}

// ---- Image -----------------------------------------------------------------------------------

OutputRecord* CKTV_OutData::Record() const {
    return m_nIndex < NUM_OUTPUTS ? &g_curImage.outputs[m_nIndex] : nullptr;
}

void CKTV_OutData::PackLevelBlock(OutputRecord& rec) const {
    rec.on = m_nOn;
    rec.polarity = m_nPolarity;
    // A muted output sends level code 0 whatever m_nLevel holds.
    rec.levelCode = static_cast<WORD>(m_bLevelZero ? 0 : m_nLevel);
    rec.delay = m_nDelay;
    rec.geqMode = m_nGeqMode;
    // The position byte comes from the map, not from the object.
    rec.position = OutputMapCode(m_nIndex);
}

void CKTV_OutData::PackMix1(OutputRecord& rec) const {
    std::memcpy(rec.mix1, m_mix1, sizeof rec.mix1);
}

void CKTV_OutData::PackMix2(OutputRecord& rec) const {
    std::memcpy(rec.mix2, m_mix2, sizeof rec.mix2);
}

// Bytes 286..287 are not the channel's.
void CKTV_OutData::PackLimiter(OutputRecord& rec) const {
    rec.limThreshold = static_cast<WORD>(m_nLimThreshold);
    rec.limAttack = static_cast<WORD>(m_nLimAttack);
    rec.limRelease = static_cast<WORD>(m_nLimRelease);
}

void CKTV_OutData::PackBands(OutputRecord& rec) {
    // The band count is clamped to the record's slots, as in StoreBand and LoadFromRecord.
    m_core.PackBands(rec.bands, std::min(OUTPUT_BAND_SLOTS, GetFilterCount()));
}

void CKTV_OutData::PackAll(OutputRecord& rec) {
    // PackAll fills every chunk of the record except the name, which StoreNameBlock and
    // StoreRecordFrame write.
    PackBands(rec);
    PackLevelBlock(rec);
    m_core.PackXover(rec.xover);
    PackMix2(rec);
    PackLimiter(rec);
    PackMix1(rec);
}

std::unique_ptr<CSendData> CKTV_OutData::StoreLevelBlock(BOOL bSend) {
    return m_core.Store(Record(), bSend, CHUNK_OUT_LEVEL, [this](OutputRecord& rec) { PackLevelBlock(rec); });
}

std::unique_ptr<CSendData> CKTV_OutData::StoreXoverChunk(BOOL bSend) {
    return m_core.Store(Record(), bSend, CHUNK_OUT_XOVER,
                        [this](OutputRecord& rec) { m_core.PackXover(rec.xover); });
}

// The set frequencies at once: the sent ones catch up and the marks are acknowledged.
std::unique_ptr<CSendData> CKTV_OutData::StoreXoverBlock() {
    return m_core.Store(Record(), TRUE, CHUNK_OUT_XOVER, [this](OutputRecord& rec) {
        m_core.PackXover(rec.xover, true);
        for (CFilter* f : {GetHPF(), GetLPF()}) {
            if (f) {
                // Both halves of the crossover are handled alike; a missing filter is skipped.
                f->SetSentFreq(f->GetFreq());
                f->AckChange(0);
            }
        }
    });
}

std::unique_ptr<CSendData> CKTV_OutData::StoreMix1Block(BOOL bSend) {
    return m_core.Store(Record(), bSend, CHUNK_OUT_MIX1, [this](OutputRecord& rec) { PackMix1(rec); });
}

std::unique_ptr<CSendData> CKTV_OutData::StoreMix2Block(BOOL bSend) {
    return m_core.Store(Record(), bSend, CHUNK_OUT_MIX2, [this](OutputRecord& rec) { PackMix2(rec); });
}

std::unique_ptr<CSendData> CKTV_OutData::StoreLimiterBlock(BOOL bSend) {
    return m_core.Store(Record(), bSend, CHUNK_OUT_LIMITER, [this](OutputRecord& rec) { PackLimiter(rec); });
}

// A name that does not fit leaves the old bytes (reported through the model's error hook); the
// frame still goes out with them.
std::unique_ptr<CSendData> CKTV_OutData::StoreNameBlock() {
    return m_core.Store(Record(), TRUE, CHUNK_OUT_NAME, [this](OutputRecord& rec) {
        StringToField(rec.name, kChannelNameFieldWidth, m_strName);
    });
}

std::unique_ptr<CSendData> CKTV_OutData::StoreBand(int nBand, int nChunk) {
    OutputRecord* rec = Record();
    // A null record gives the core a null band array.
    return m_core.StoreBand(rec ? rec->bands : nullptr, std::min(OUTPUT_BAND_SLOTS, GetFilterCount()), nBand,
                            nChunk);
}

void CKTV_OutData::StoreToImage() {
    // No chunk and no frame: bSend is FALSE. The model's StoreToImage holds g_linkLock around this
    // call.
    m_core.Store(Record(), FALSE, 0, [this](OutputRecord& rec) { PackAll(rec); });
}

std::unique_ptr<CSendData> CKTV_OutData::StoreRecordFrame(int nPreset) {
    std::lock_guard lock(g_linkLock);
    OutputRecord* rec = Record();
    if (!rec)
        return nullptr;
    // PackAll leaves the name out, so it is written here before the whole record becomes a frame
    // for nPreset.
    PackAll(*rec);
    StringToField(rec->name, kChannelNameFieldWidth, m_strName);
    return m_core.RecordFrame(nPreset);
}

std::unique_ptr<CSendData> CKTV_OutData::SendRecordIfLocked(const CString& code) {
    // An empty code gives no frame; any other code sends the record as preset 0.
    if (code.IsEmpty())
        return nullptr;
    return StoreRecordFrame(0);
}

void CKTV_OutData::LoadFromRecord(const OutputRecord* rec) {
    if (!rec)
        return;
    // The record may be g_curImage, which the link worker writes.
    std::lock_guard lock(g_linkLock);
    // The order mirrors PackAll: bands, level block, crossover, mix row 2, limiter, mix row 1.
    m_core.UnpackBands(rec->bands, std::min(OUTPUT_BAND_SLOTS, GetFilterCount()));
    LoadLevelBlock(rec);
    SetXover(rec->xover);
    SetMix2(rec->mix2);
    // The WORD fields are cast to SHORT, so values above 32767 load as negative codes.
    SetLimiter(static_cast<SHORT>(rec->limThreshold.Get()), static_cast<SHORT>(rec->limAttack.Get()),
               static_cast<SHORT>(rec->limRelease.Get()));
    SetMix1(rec->mix1);
}

void CKTV_OutData::LoadLevelBlock(const OutputRecord* rec) {
    if (!rec)
        return;
    m_nOn = rec->on;
    m_nPolarity = rec->polarity;
    m_nDelay = rec->delay;
    m_nLevel = static_cast<SHORT>(rec->levelCode.Get());
    m_bLevelZero = (m_nLevel == 0);
    m_nGeqMode = rec->geqMode;
    const int type = g_nDeviceType.load();
    // Outputs from FIRST_SHORT_OUTPUT on get the short band count unless the device type is 3 or
    // 4.
    PassGeqMode(m_nIndex < FIRST_SHORT_OUTPUT || type == 3 || type == 4 ? OUTPUT_BANDS : OUTPUT_BANDS_SHORT);
    // The record's position byte is not read: a device read or a file brings the byte a pick
    // never sent; the output's position is the map's.
}

// ---- Texts -----------------------------------------------------------------------------------

CString CKTV_OutData::FormatGainText() const {
    // Level 600 gives 0.0dB and level 0 gives -60.0dB, the same text the mute shows.
    if (m_bLevelZero)
        return CString("-60.0dB");
    return FormatFixed(m_nLevel * 0.1 - 60.0, 1) + "dB";
}

CString CKTV_OutData::FormatPolarityText() const {
    return ChannelPolarityText(m_nPolarity);
}

CString CKTV_OutData::FormatOnOffText() const {
    return ChannelOnOffText(m_nOn);
}

// The record holds samples at 48 kHz.
CString CKTV_OutData::FormatDelayText() const {
    // 480 samples give 10.0ms.
    return FormatFixed(m_nDelay / 48.0, 1) + "ms";
}

CString CKTV_OutData::FormatLimThresholdText() const {
    // The default threshold of 420 gives 12.0dBu.
    return FormatFixed(m_nLimThreshold * 0.1 - 30.0, 1) + "dBu";
}

CString CKTV_OutData::FormatLimAttackText() const {
    // Codes above 6 are whole milliseconds: the default 56 gives 50ms; 0..6 give 0.3..0.9ms.
    if (m_nLimAttack > 6) {
        CString s;
        s.Format("%dms", m_nLimAttack - 6);
        return s;
    }
    return FormatFixed((m_nLimAttack + 3) * 0.1, 1) + "ms";
}

CString CKTV_OutData::FormatLimReleaseText() const {
    static const char* const kTexts[] = {"Atk * 2", "Atk * 4", "Atk * 6", "Atk * 8", "Atk * 16", "Atk * 32"};
    // Codes outside 0..5 give an empty string; code 2 gives "Atk * 6".
    if (m_nLimRelease < 0 || m_nLimRelease > 5)
        return CString();
    return CString(kTexts[m_nLimRelease]);
}

CString CKTV_OutData::FormatInLText() const {
    // The off switch shows 0% whatever level is kept.
    return m_bInLOff ? CString("0%") : ChannelPercentText(m_nInLevelL);
}

CString CKTV_OutData::FormatInRText() const {
    return m_bInROff ? CString("0%") : ChannelPercentText(m_nInLevelR);
}

CString CKTV_OutData::FormatIn3Text() const {
    return m_bIn3Off ? CString("0%") : ChannelPercentText(m_nInLevel3);
}

CString CKTV_OutData::FormatSwitchBitText(int bit) const {
    // Bits 0..4 only; the default bits 16 show "On" for bit 4 and "OFF" for bits 0..3.
    if (bit < 0 || bit > 4)
        return CString();
    return CString((m_nInSwitchBits >> bit) & 1 ? "On" : "OFF");
}

CString CKTV_OutData::FormatAuxLevelAText() const {
    return ChannelPercentText(m_nAuxLevelA);
}

CString CKTV_OutData::FormatAuxLevelBText() const {
    return ChannelPercentText(m_nAuxLevelB);
}

CString CKTV_OutData::FormatInBalanceText() const {
    CString s;
    // A balance of 30 shows "30%:70%".
    s.Format("%d%%:%d%%", m_nInBalance, 100 - m_nInBalance);
    return s;
}

CString CKTV_OutData::FormatInLOnOffText() const {
    // ON follows the level alone, not the off flag.
    return CString(m_nInLevelL ? "ON" : "OFF");
}

CString CKTV_OutData::FormatInROnOffText() const {
    return CString(m_nInLevelR ? "ON" : "OFF");
}

// ---- Graph -----------------------------------------------------------------------------------

void CKTV_OutData::SetCurveRect(const CRect& rect) {
    m_core.SetCurveRect(rect);
    // The rectangle goes to the core before the float curve is rebuilt to fit it.
    UpdateCurve();
}

// The sum refreshes the float points here, the whole points in UpdateBandCurve.
void CKTV_OutData::UpdateCurve() {
    m_core.UpdateCurveFloat();
}

void CKTV_OutData::UpdateBandCurve(int index) {
    CFilter* f = GetBand(index);
    // An index out of range gives a null band and changes no curve.
    if (!f)
        return;
    f->UpdateResponse();
    m_core.UpdateCurveWhole();
}

// ---- Archive ---------------------------------------------------------------------------------

void CKTV_OutData::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    // The archive keeps its position byte (the map's on storing, skipped on loading).
    BYTE position = OutputMapCode(m_nIndex);
    if (ar.IsStoring()) {
        // Attack is written before threshold; the load must read the fields in the same order.
        ar << m_strName << m_nOn << m_nPolarity << m_nLevel << m_nDelay << position << m_nInLevelL
           << m_nInLevelR << m_nInLevel3 << m_nInBalance << m_nLimAttack << m_nLimThreshold << m_nLimRelease
           << m_bAllBypassed;
    } else {
        ar >> m_strName >> m_nOn >> m_nPolarity >> m_nLevel >> m_nDelay >> position >> m_nInLevelL >>
            m_nInLevelR >> m_nInLevel3 >> m_nInBalance >> m_nLimAttack >> m_nLimThreshold >> m_nLimRelease >>
            m_bAllBypassed;
        // The off flags are not archived: they are rebuilt from the loaded levels, so a level of 0
        // reads back as off. The mix rows, aux levels and GEQ mode are not in the archive.
        m_bLevelZero = (m_nLevel == 0);
        m_bInLOff = (m_nInLevelL == 0);
        m_bInROff = (m_nInLevelR == 0);
        m_bIn3Off = (m_nInLevel3 == 0);
    }
    // The EQ follows the channel fields on both sides, so its data begins where the last flag
    // ends.
    m_core.EQ().Serialize(ar);
}
