// PresetReadResult: what a preset file reader gives back: the new value and the records the file
// set, or a refusal with the text the user is shown (nothing was changed). CPresetCommit::Take
// commits it.
#pragma once

#include "presets/PresetFileText.h"
#include "presets/PresetRecords.h"

struct PresetReadResult {
    bool ok = false;
    PresetRecords records; // the new value when ok
    unsigned parts = 0;    // PresetPart bits the file set (Commit writes these)
    // How much of each image the file carried: JSON files hold the first 112 bytes of each input
    // and no mic; the rest stays as the base had it.
    int inputBytes = static_cast<int>(sizeof(InputRecord));
    bool micSet = true;
    // Under PRESET_PART_STORED, the stored presets the file carries (bit k: preset k + 1); the
    // others keep the base's records, which are no data of the file's.
    unsigned storedSet = (1u << NUM_STORED_PRESETS) - 1;
    // The bytes of the system data and of the source settings the file carries (bit i: byte i):
    // a send writes them as the file has them, whatever the program held, and the rest as the
    // device holds it.
    unsigned systemBytes = 0;
    unsigned sourceBytes = 0;
    PresetFileText error; // why it was refused

    explicit operator bool() const { return ok; }
    static PresetReadResult Refused(const PresetFileText& text) {
        PresetReadResult r;
        r.error = text;
        return r;
    }
};
