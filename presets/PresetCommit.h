// CPresetCommit: the one place where a read's records become the program's. Every rule of a
// record's data runs here, on the live image and on each stored image the read set, before any
// frame can be built from them: the map's placement, the ranges, the lock option, the names and
// the tweeter floor. The file readers and the device read (at connect and after a slot load) all
// commit through Take.
#pragma once

#include "presets/PresetRangeCheck.h"
#include "presets/PresetReadResult.h"

#include <functional>

enum class PresetTake {
    Taken,    // committed
    Refused,  // the read breaks a rule that no question can mend: the road shows its read error
    Declined, // a record out of range and the question answered No: nothing changed
};

struct PresetTakeWay {
    // Asked (outside g_linkLock) when a record is out of range: true puts the faulty records back
    // to their defaults. Without a question a record out of range refuses the read.
    std::function<bool()> askRange;
    // Speaker codes the strips could not have made refuse the read; the device read keeps its
    // own clean-up of the map (the range question, the placement) instead.
    bool judgePlacement = true;
    // The records were the globals (the device read): the hold copies them again, so nothing the
    // link wrote while the question was open is lost.
    bool fromGlobals = false;
    // The records are the device's as it holds them (Save All's check of the stored presets):
    // the rules run on the records the range reset changed, every other record stays as read,
    // as it does when nothing is out of range.
    bool onlyReset = false;
    // Runs in the commit's hold, after the write; raised: the live outputs the tweeter floor
    // changed.
    std::function<void(unsigned raised)> inHold;
};

class CPresetCommit {
public:
    static PresetTake Take(PresetReadResult read, const PresetTakeWay& way,
                           PresetRangeFaults* found = nullptr);
    // Whether the speaker codes the read brings could be made by the strips: every code of its
    // map and of its outputs' positions in range, and a map the placement rule allows. A file
    // failing it is refused with its read error, never asked about.
    static bool Placeable(const PresetReadResult& read);
    // The rules that clean in place: output 1's lock option and the preset name of every image
    // the read set (the name as the device gives it back), then the tweeter floor on every image
    // and the crossover table with the codes the read brings (codesInUse when it brings none).
    // The live outputs the floor changed.
    static unsigned Clean(PresetRecords& records, unsigned parts, const BYTE* codesInUse);
};
