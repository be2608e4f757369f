// The check reads and the writes queued behind them, one pair each from the queue to the answer
// and to a resend: a read's answer gives the device's bytes only to the write behind that read,
// outside the bytes its road set, and a write sent again after a reconnect goes behind a new read
// of its own. Pairs stand for the system data, the source settings and the stored inputs a file
// writes in part. Every call runs under g_linkLock.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <vector>

struct CheckPair {
    std::uint64_t read = 0;  // the check read
    std::uint64_t write = 0; // the write behind it; 0 for a read alone
    // The record: preset, group and index of its frames (a system record: 0, GROUP_SYSTEM, cmd).
    int preset = 0;
    int group = 0;
    int index = 0;
    // The bytes the road set: bit i for byte i of a system record; the first `kept` bytes of a
    // stored input.
    unsigned mask = 0;
    int kept = 0;
};

class CCheckPairs {
public:
    void Add(const CheckPair& pair) { m_pairs.push_back(pair); }
    // The pair whose read, or whose write, has this serial; nullptr for none.
    CheckPair* ByRead(std::uint64_t serial) { return Find(&CheckPair::read, serial); }
    CheckPair* ByWrite(std::uint64_t serial) { return Find(&CheckPair::write, serial); }
    // The packet with this serial was answered: a write ends its pair, and so does a read alone.
    void Answered(std::uint64_t serial);
    // The queue was dropped.
    void Clear() { m_pairs.clear(); }
    bool Empty() const { return m_pairs.empty(); }

private:
    CheckPair* Find(std::uint64_t CheckPair::*field, std::uint64_t serial);
    std::vector<CheckPair> m_pairs;
};
