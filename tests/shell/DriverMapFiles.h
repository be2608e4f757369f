// Good files with a map for the random driver: codes the output strips can place together and a
// crossover in range on every output, so the map file's read takes them (and so do the preset
// files). "tweeter": CH1 FL-Tweeter and CH2 RL-Full, both with a 70 Hz high-pass, CH3 C-Tweeter
// with its slope off; "full": CH1 FL-Full and CH2 RL-Tweeter, both at 70 Hz. The other outputs
// have no speaker. Each output's position byte in the live image follows the map.
#pragma once

#include "model/KTV_OutData.h"
#include "presets/OutputMapFile.h"
#include "presets/PresetRecords.h"

#include <array>
#include <initializer_list>
#include <string>

namespace drivermaps {

inline PresetRecords Placed(const PresetRecords& base, std::initializer_list<std::array<int, 4>> outputs) {
    PresetRecords r = base;
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        r.speakerMap.speakerMap.bytes[j] = 0;
        r.live.outputs[j].position = 0;
        r.xoverTable[j] = CKTV_OutData::PositionDefaultXover(0);
    }
    for (const auto& [out, code, hp, slope] : outputs) {
        r.speakerMap.speakerMap.bytes[out] = static_cast<BYTE>(code);
        r.live.outputs[out].position = static_cast<BYTE>(code);
        r.live.outputs[out].xover = CKTV_OutData::PositionDefaultXover(code);
        r.live.outputs[out].xover.hpFreq = static_cast<SHORT>(hp);
        r.live.outputs[out].xover.hpSlope = static_cast<BYTE>(slope);
        r.xoverTable[out] = r.live.outputs[out].xover;
    }
    return r;
}

inline PresetRecords Tweeter(const PresetRecords& base) {
    return Placed(base, {{0, 1, 70, 1}, {1, 15, 70, 1}, {2, 19, 2000, XOVER_SLOPE_OFF}});
}

inline PresetRecords Full(const PresetRecords& base) {
    return Placed(base, {{0, 6, 70, 1}, {1, 13, 70, 1}});
}

// tweeter.vtac and full.vtac in dir.
inline bool WriteMapFiles(const std::string& dir, const PresetRecords& base) {
    return COutputMapFile::WriteFile((dir + "/tweeter.vtac").c_str(), Tweeter(base)) &&
           COutputMapFile::WriteFile((dir + "/full.vtac").c_str(), Full(base));
}

} // namespace drivermaps
