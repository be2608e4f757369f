// The serials of check reads queued and not answered yet: reads of a record whose answer the writes
// queued behind it merge, where a plain read's answer would overwrite the program's copy. More than
// one can wait (a hold queues its read and its return's read together). Every call runs under
// g_linkLock.
#pragma once

#include <cstdint>
#include <set>

class CCheckReads {
public:
    void Add(std::uint64_t serial) { m_serials.insert(serial); }
    bool IsCheck(std::uint64_t serial) const { return m_serials.count(serial) != 0; }
    // The read with this serial was answered or dropped, and so was every one queued before it.
    void EndThrough(std::uint64_t serial);
    void Clear() { m_serials.clear(); }

private:
    std::set<std::uint64_t> m_serials;
};
