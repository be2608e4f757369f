/*
 * Finds pairs by the serial held in one chosen field, and drops the pairs that an answered packet
 * ends.
 */
#include "link/CheckPairs.h"

#include <algorithm>

CheckPair* CCheckPairs::Find(std::uint64_t CheckPair::*field, std::uint64_t serial) {
    // Serial 0 is the write field of a read alone, so it must never match a pair.
    if (serial == 0)
        return nullptr;
    const auto it =
        std::find_if(m_pairs.begin(), m_pairs.end(), [&](const CheckPair& p) { return p.*field == serial; });
    return it == m_pairs.end() ? nullptr : &*it;
}

void CCheckPairs::Answered(std::uint64_t serial) {
    std::erase_if(
        m_pairs, [&](const CheckPair& p) { return p.write == serial || (p.write == 0 && p.read == serial); });
}
