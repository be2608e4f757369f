// The values one field of an output record carried in the writes the device got: the random
// driver's check that a typed commit sends only the value committed.
#pragma once

#include "devsim/DeviceEmulator.h"
#include "model/DataDefine.h"

#include <cstddef>
#include <vector>

namespace r9test {

// The value of the `size`-byte (1 or 2, little-endian) field at `offset` of output `output`'s live
// record in each write of `log` that carries it (the whole record or the chunk holding the field),
// in the order sent; unscrambled when `locked`.
std::vector<int> SentOutputField(const std::vector<DevsimRequest>& log, int output, size_t offset,
                                 size_t size, bool locked);

// The same field as a record holds it, read the same way.
int OutputField(const OutputRecord& rec, size_t offset, size_t size, bool locked);

} // namespace r9test
