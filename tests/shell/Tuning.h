// The installer's part of an output record, as the lock and the L&R link see it: the online tests'
// comparisons of the device's tuning between outputs and over time.
#pragma once

#include "model/DataDefine.h"

#include <string>

namespace r9test {

// Bands, GEQ mode, position and crossover of one output, unscrambled.
struct Tuning {
    BYTE bands[sizeof(OutputRecord::bands)];
    BYTE geqMode;
    BYTE position;
    BYTE xover[sizeof(XoverRecord)];
    bool operator==(const Tuning&) const = default;
};

// The tuning of a record; `scrambled`: the record as a locked device keeps it (bytes 0..287 masked).
Tuning TuningOf(const OutputRecord& rec, bool scrambled);

// What moved between two tunings of output `o` ("output 2: band 3 GEQ mode"), empty when nothing.
std::string Moved(int o, const Tuning& was, const Tuning& now);

// The pairs the window shows linked (one link group) whose bands or GEQ mode differ on the device,
// as " outputs 1 and 2 (output 2: band 5)"; empty when every linked pair shares its EQ. A pair's
// sides keep their own position and crossover.
std::string LinkedButDifferent(const PresetImage& dev, bool scrambled);

} // namespace r9test
