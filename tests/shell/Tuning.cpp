/*
 * Builds an unmasked tuning from an output record, names what differs between two tunings, and
 * checks every pair of outputs that share a link group. TuningOf feeds both Moved and
 * LinkedButDifferent, which also reads the global link groups.
 */
#include "Tuning.h"

#include "model/Globals.h"
#include "wire/LinkFrame.h"

#include <cstddef>
#include <cstring>

namespace r9test {

Tuning TuningOf(const OutputRecord& rec, bool scrambled) {
    OutputRecord r = rec;
    // A locked record has every byte before the name XORed with LOCK_MASK; XORing the copy again
    // unmasks it and leaves rec as it was.
    if (scrambled) {
        BYTE* b = reinterpret_cast<BYTE*>(&r);
        for (size_t i = 0; i < offsetof(OutputRecord, name); ++i)
            b[i] ^= LOCK_MASK;
    }
    Tuning t{};
    std::memcpy(t.bands, r.bands, sizeof t.bands);
    t.geqMode = r.geqMode;
    t.position = r.position;
    std::memcpy(t.xover, &r.xover, sizeof t.xover);
    return t;
}

std::string Moved(int o, const Tuning& was, const Tuning& now) {
    std::string s;
    for (int b = 0; b < OUTPUT_BAND_SLOTS; ++b)
        if (std::memcmp(was.bands + b * sizeof(EQBandRecord), now.bands + b * sizeof(EQBandRecord),
                        sizeof(EQBandRecord)) != 0) {
            s += " band " + std::to_string(b + 1);
            // Stops listing bands once the text passes 60 characters, but the GEQ mode, position
            // and crossover checks still run.
            if (s.size() > 60)
                break;
        }
    if (was.geqMode != now.geqMode)
        s += " GEQ mode";
    if (was.position != now.position)
        s += " position";
    if (std::memcmp(was.xover, now.xover, sizeof was.xover) != 0)
        s += " crossover";
    return s.empty() ? s : "output " + std::to_string(o + 1) + ":" + s;
}

std::string LinkedButDifferent(const PresetImage& dev, bool scrambled) {
    std::string s;
    for (int a = 0; a < NUM_OUTPUTS; ++a)
        for (int b = a + 1; b < NUM_OUTPUTS; ++b) {
            if (g_nOutLinkGroup[a].load() != g_nOutLinkGroup[b].load())
                continue;
            Tuning ta = TuningOf(dev.outputs[a], scrambled), tb = TuningOf(dev.outputs[b], scrambled);
            // Copying a's position and crossover onto b makes the comparison below look only at
            // bands and GEQ mode.
            tb.position = ta.position;
            std::memcpy(tb.xover, ta.xover, sizeof tb.xover);
            if (!(ta == tb))
                s += " outputs " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " (" +
                     Moved(b, ta, tb) + ")";
        }
    return s;
}

} // namespace r9test
