// CStoredLock: how the device holds a preset saved under the data lock. Every byte of its eight
// output records is scrambled, but output 1's marker ('!') stays in the clear; its inputs, mic and
// system record are plain. Every rule that judges or mends a stored preset (the range check, the
// placement, the tweeter floor, the lock option, a reset) works on the plain view this gives, and
// a mended record goes back scrambled with the same code, as the device holds it.
#pragma once

#include "model/DataDefine.h"

#include <functional>

class CStoredLock {
public:
    // The preset as the device holds it carries the lock: its outputs are scrambled.
    static bool Scrambled(const PresetImage& held);
    // Its outputs unscrambled when Scrambled, else a copy.
    static PresetImage Plain(const PresetImage& held);
    // Runs edit on the plain view and keeps the result as the device holds it: scrambled again,
    // output 1 with the marker and code it had.
    static void EditPlain(PresetImage& held, const std::function<void(PresetImage&)>& edit);
    // Unscrambles or scrambles every output byte of an image (its own inverse); output 1's marker
    // stays as it is.
    static void FlipOutputs(PresetImage& image);
};
