// The random driver's per-step check that a value of the current output shown on the screen is
// the value the program holds and the device plays: its strip and the output page's polarity
// button while the output page shows, its column while the level page shows.
#pragma once

#include "devsim/DeviceState.h"

#include <string>

class CTRV410View;

namespace r9test {

// The first control of the shown page that shows a value of the current output (on switch,
// polarity, level, delay) other than the program's data or the device's, as "output 3's polarity:
// the output page's polarity button shows 0, the program holds 1, the device 1"; empty when they
// all agree. The device's outputs are read unscrambled while the program's data are locked.
std::string ShownOutputMismatch(CTRV410View& view, const DeviceState& device);

} // namespace r9test
