/*
 * Tracks which bytes of an eight-byte record the program has changed since the link last saw it,
 * by comparing against m_seen. Joined bytes always move together. TakeDevice applies a device
 * read, and MergeWrite fills a write's untouched bytes from it.
 */
#include "link/RecordGate.h"

#include <cstring>

// For example, with joined 0x03, a change in byte 0 alone yields 0x03. A claim is used up here and
// ends on the next call.
unsigned CRecordGate::Changes(const BYTE* copy, unsigned forced) {
    unsigned mask = forced | m_claimed;
    m_claimed = 0;
    for (int i = 0; i < kBytes; ++i)
        if (copy[i] != m_seen[i])
            mask |= 1u << i;
    std::memcpy(m_seen, copy, kBytes);
    return Joined(mask & kAll);
}

BOOL CRecordGate::TakeDevice(const BYTE* device, BYTE* copy, unsigned pending, unsigned only) {
    BOOL changed = FALSE;
    // Local edits count as the program's own only once a full read has made m_seen the device's
    // state; before that, only pending and claimed bytes are protected.
    unsigned mine = pending | m_claimed;
    for (int i = 0; i < kBytes; ++i)
        if (m_bKnown && copy[i] != m_seen[i])
            mine |= 1u << i;
    mine = Joined(mine);
    for (int i = 0; i < kBytes; ++i) {
        if (!(only >> i & 1u))
            continue;
        if (!(mine >> i & 1u)) {
            changed = changed || copy[i] != device[i];
            copy[i] = device[i];
            m_seen[i] = device[i];
        }
    }
    // Only a read covering all eight bytes makes the record known; partial reads never do.
    if (!m_bKnown && only == kAll) {
        std::memcpy(m_seen, copy, kBytes);
        m_bKnown = TRUE;
    }
    return changed;
}

void CRecordGate::Forget(const BYTE* copy) {
    std::memcpy(m_seen, copy, kBytes);
    m_bKnown = FALSE;
    m_claimed = 0;
}

void CRecordGate::Adopt(const BYTE* copy, unsigned mask) {
    for (int i = 0; i < kBytes; ++i)
        if (mask >> i & 1u)
            m_seen[i] = copy[i];
}

void CRecordGate::MergeWrite(const BYTE* device, BYTE* written, unsigned mask) {
    for (int i = 0; i < kBytes; ++i)
        if (!(mask >> i & 1u))
            written[i] = device[i];
}
