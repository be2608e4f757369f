// Where a step's preset transfer began in the device's request log, for the random driver's
// judgement of the amplifier's own changes: one made before the transfer's start gives way to what
// the file brings, one made after it stays.
#pragma once

#include "devsim/DeviceEmulator.h"

#include <vector>

namespace r9test {

// The position in log of the write of the system data that opened the last preset transfer (the
// master hold's switch-off, which carries a file's master volume and switch): the last such write
// before the transfer's write of the live speaker map. -1 when the log holds no such map write.
int TransferStartAt(const std::vector<DevsimRequest>& log);

} // namespace r9test
