/*
 * Turns a reader's result into the program's records. Take first refuses a failed read or
 * unplaceable codes, fills in the unread parts of the inputs, and finds the range faults. It may
 * ask the caller's question before taking g_linkLock, so no dialog runs under the lock. Under the
 * lock it resets the faulty records and runs Clean (lock option, names, tweeter floor). With
 * onlyReset it restores every record the reset did not touch, then commits the flagged parts and
 * runs inHold.
 */
#include "presets/PresetCommit.h"

#include "model/Globals.h"
#include "model/RecordRanges.h"
#include "model/PlacementRule.h"
#include "model/StoredLock.h"
#include "model/TweeterRule.h"

#include <mutex>

namespace {

void NormalizeLockOption(PresetImage& image) {
    LockMarkBlock mark = image.outputs[0].GetLockMark();
    mark.NormalizeOption();
    image.outputs[0].SetLockMark(mark);
}

} // namespace

namespace {

// The records of image the reset left alone back as they were read.
void KeepUnreset(PresetImage& image, const PresetImage& read, unsigned inputs, unsigned outputs, bool mic) {
    // The system record always comes back. Inputs and outputs return only where their fault bit is
    // clear, so inputs = 0b101 keeps inputs 0 and 2 as reset and restores the rest.
    image.system = read.system;
    if (!mic)
        image.mic = read.mic;
    for (int i = 0; i < NUM_INPUTS; ++i)
        if (!(inputs & (1u << i)))
            image.inputs[i] = read.inputs[i];
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        if (!(outputs & (1u << j)))
            image.outputs[j] = read.outputs[j];
}

bool CodesInRange(const PresetImage& image) {
    for (const OutputRecord& out : image.outputs)
        if (!range::kSpeakerCode.Holds(out.position))
            return false;
    return true;
}

} // namespace

bool CPresetCommit::Placeable(const PresetReadResult& read) {
    const PresetRecords& r = read.records;
    // The live image counts only if the read carries it. Stored images count only for the bits in
    // storedSet, judged on their plain view.
    if ((read.parts & PRESET_PART_LIVE) && !CodesInRange(r.live))
        return false;
    if (read.parts & PRESET_PART_STORED)
        for (int k = 0; k < NUM_STORED_PRESETS; ++k)
            if ((read.storedSet & (1u << k)) && !CodesInRange(CStoredLock::Plain(r.stored[k])))
                return false;
    // A read without a map passes once its output codes are in range.
    if (!(read.parts & PRESET_PART_SPEAKER_MAP))
        return true;
    const SystemRecord& map = r.speakerMap.speakerMap;
    return RecordRanges::SpeakerMap(map) && CPlacementRule::Allows(map.bytes);
}

unsigned CPresetCommit::Clean(PresetRecords& r, unsigned parts, const BYTE* codesInUse) {
    // The map this read brings, as the output map will hold it (a repeated code gives way to
    // none); without one the map in use. Every stored preset plays under the same map.
    BYTE codes[NUM_OUTPUTS];
    // The first occurrence of a code keeps it and later repeats become SPEAKER_CODE_NONE, so {3,
    // 5, 3, ...} gives {3, 5, NONE, ...}. NONE itself may repeat.
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        codes[j] =
            parts & PRESET_PART_SPEAKER_MAP ? r.speakerMap.speakerMap[static_cast<size_t>(j)] : codesInUse[j];
        for (int k = 0; k < j; ++k)
            if (codes[j] != SPEAKER_CODE_NONE && codes[k] == codes[j])
                codes[j] = SPEAKER_CODE_NONE;
    }
    unsigned raised = 0;
    if (parts & PRESET_PART_LIVE) {
        NormalizeLockOption(r.live);
        KeepPresetName(r.live.system.name);
        // Only the live image's raised outputs are returned; what the floor changes in stored
        // images is not reported.
        raised = CTweeterRule::Apply(codes, r.live);
    }
    if (parts & PRESET_PART_STORED)
        for (PresetImage& image : r.stored) {
            KeepPresetName(image.system.name);
            // The stored image is edited through its plain view, so the rules see unlocked bytes.
            CStoredLock::EditPlain(image, [&](PresetImage& plain) {
                NormalizeLockOption(plain);
                CTweeterRule::Apply(codes, plain);
            });
        }
    // Each crossover entry is floored with its own output's code.
    if (parts & PRESET_PART_XOVER_TABLE)
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            CTweeterRule::Apply(codes[j], r.xoverTable[j]);
    return raised;
}

PresetTake CPresetCommit::Take(PresetReadResult read, const PresetTakeWay& way, PresetRangeFaults* found) {
    if (!read.ok)
        return PresetTake::Refused;
    if (way.judgePlacement && !Placeable(read))
        return PresetTake::Refused;
    CPresetRangeCheck::CompleteInputs(read);
    const PresetRangeFaults faults = CPresetRangeCheck::Find(read);
    if (found)
        *found = faults;
    // Faults with an answered No give Declined. Faults with no question give Refused.
    if (faults.Any() && (!way.askRange || !way.askRange()))
        return way.askRange ? PresetTake::Declined : PresetTake::Refused;
    // Taken only after the question, so the dialog never waits under the link lock.
    std::lock_guard lock(g_linkLock);
    if (way.fromGlobals)
        read.records = PresetRecords::FromGlobals();
    // A snapshot from before the reset, taken only when onlyReset needs it.
    const PresetRecords asRead = way.onlyReset ? read.records : PresetRecords{};
    CPresetRangeCheck::ResetFaulty(read.records, faults, read.inputBytes);
    unsigned raised = Clean(read.records, read.parts, g_posState + POS_STATE_OUTPUTS);
    if (way.onlyReset) {
        KeepUnreset(read.records.live, asRead.live, faults.inputs[0], faults.outputs[0], faults.mic);
        for (int k = 0; k < NUM_STORED_PRESETS; ++k)
            KeepUnreset(read.records.stored[k], asRead.stored[k], faults.inputs[1 + k], faults.outputs[1 + k],
                        false);
        // Outputs restored as read were not changed by the floor, so only the reset live outputs
        // still count as raised.
        raised &= faults.outputs[0];
    }
    read.records.Commit(read.parts);
    if (way.inHold)
        way.inHold(raised);
    return PresetTake::Taken;
}
