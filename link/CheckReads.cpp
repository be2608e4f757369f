/*
 * Ends the answered serial and every smaller one; the set is ordered, so upper_bound stops just
 * past it.
 */
#include "link/CheckReads.h"

void CCheckReads::EndThrough(std::uint64_t serial) {
    m_serials.erase(m_serials.begin(), m_serials.upper_bound(serial));
}
