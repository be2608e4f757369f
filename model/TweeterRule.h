// CTweeterRule: an output on a tweeter position (speaker codes 1, 7, 13, 16, 19) keeps its
// high-pass at 1000 Hz or above with a slope other than off, so no road puts a low signal on a
// tweeter. Every road that sets an output's crossover or speaker code passes it with the map that
// the change itself brings; an output on any other code is never touched.
#pragma once

#include "model/DataDefine.h"
#include "platform/core/WinTypes.h"

class CTweeterRule {
public:
    static constexpr int kLowestHpHz = 1000;

    static bool IsTweeter(int code);
    // The lowest high-pass the code allows: kLowestHpHz on a tweeter, else the axis start.
    static int LowestHp(int code);
    // Raises x for the code (a low-pass below the floor opens to 20 kHz); true when it changed.
    static bool Apply(int code, XoverRecord& x);
    // Output j of the image by codes[j] (eight codes); bit j set when output j changed.
    static unsigned Apply(const BYTE* codes, PresetImage& image);
};
