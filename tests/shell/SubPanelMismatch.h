// The random driver's per-step check of the output page's LEVEL panel in SUB mode: its field shows
// the lowest level of the outputs on subwoofer positions and its ON button whether any of them is
// on, as the device holds them.
#pragma once

#include "devsim/DeviceState.h"

#include <string>

class CTRV410View;

namespace r9test {

// What the panel shows against the device while the output page shows with SUB down, as "with SUB
// down the output page's LEVEL field shows 0.0 dB, the lowest level of the sub outputs (5, 7) is
// -30.0 dB on the device"; empty when they agree, when SUB is up, when no output is a sub or while
// the field's text is being edited. The device's outputs are read unscrambled while locked.
std::string SubPanelMismatch(CTRV410View& view, const DeviceState& device);

} // namespace r9test
