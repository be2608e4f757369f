#include "link/SourceSetSync.h"

#include <cstring>

void CSourceSetSync::Learn(const BYTE* device) {
    std::memcpy(m_known, device, kBytes);
    m_bKnown = TRUE;
}

void CSourceSetSync::LearnByte(int index, BYTE value) {
    if (m_bKnown && index >= 0 && index < kBytes)
        m_known[index] = value;
}

void CSourceSetSync::Merge(const BYTE* device, BYTE* bytes) const {
    // Before the first read the program has nothing to keep: its copy is all it knows.
    if (!m_bKnown)
        return;
    for (int i = 0; i < kBytes; ++i)
        if (bytes[i] == m_known[i])
            bytes[i] = device[i];
}
