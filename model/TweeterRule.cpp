/*
 * Applies the tweeter floor to one crossover, or to each output of an image by that output's code,
 * and reports the changes as a bool or as one bit per output.
 */
#include "model/TweeterRule.h"

bool CTweeterRule::IsTweeter(int code) {
    return code == 1 || code == 7 || code == 13 || code == 16 || code == 19;
}

int CTweeterRule::LowestHp(int code) {
    return IsTweeter(code) ? kLowestHpHz : 20;
}

bool CTweeterRule::Apply(int code, XoverRecord& x) {
    if (!IsTweeter(code))
        return false;
    bool changed = false;
    if (x.hpFreq < kLowestHpHz) {
        x.hpFreq = static_cast<SHORT>(kLowestHpHz);
        // Worked: hp 500, lp 800 becomes hp 1000, lp 20000, because a low-pass under the new floor
        // would close the pass band.
        if (x.lpFreq < kLowestHpHz)
            x.lpFreq = static_cast<SHORT>(20000);
        changed = true;
    }
    if (x.hpSlope == XOVER_SLOPE_OFF) {
        x.hpSlope = 1;
        changed = true;
    }
    return changed;
}

unsigned CTweeterRule::Apply(const BYTE* codes, PresetImage& image) {
    unsigned changed = 0;
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        if (Apply(codes[j], image.outputs[j].xover))
            changed |= 1u << j;
    return changed;
}
