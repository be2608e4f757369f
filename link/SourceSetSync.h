// The device's source settings (input type and source levels) as the program last learned them.
// The amplifier's own controls pick the input and set its level under the program. No poll runs
// during a batch, so a write of the record that closes a batch is read for first: the write then
// keeps the device's byte wherever the program left the one the device last had, and the
// program's byte wherever it changed it. Every call runs under g_linkLock.
#pragma once

#include "platform/core/WinTypes.h"

class CSourceSetSync {
public:
    static constexpr int kBytes = 8;

    // The device holds these bytes: the answer to a read, or a write it acknowledged.
    void Learn(const BYTE* device);
    // A state report newer than every write of the record shows the device's byte at index.
    void LearnByte(int index, BYTE value);
    // Takes the device's value into every byte of bytes the program left as it was.
    void Merge(const BYTE* device, BYTE* bytes) const;
    // The link's queue was dropped: nothing is known.
    void Forget() { m_bKnown = FALSE; }

private:
    BYTE m_known[kBytes] = {};
    BOOL m_bKnown = FALSE;
};
