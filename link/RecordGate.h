// What the program changed in one eight-byte system record (the system data or the source
// settings) since the link last saw its copy. Every write of the record is queued behind a read of
// the device's (CKTVCommand::QueueRecordWrite) and carries a mask of the bytes its road set: the
// read's answer gives the write the device's bytes everywhere else, so a value the amplifier's own
// controls set meanwhile stays, a byte the road set goes out as it set it (even when it equals the
// value the device last had), and a road that changed nothing writes nothing. Every call runs under
// g_linkLock.
#pragma once

#include "platform/core/WinTypes.h"

class CRecordGate {
public:
    static constexpr int kBytes = 8;
    static constexpr unsigned kAll = (1u << kBytes) - 1;

    // joined: bytes that are one value (the master volume's two), changed or kept together.
    explicit CRecordGate(unsigned joined = 0) : m_joined(joined) {}

    // The bytes of copy that changed since the gate last saw it, the bytes claimed since, and
    // forced; copy is seen now. Whether the link knows the device's record yet or not: a road's
    // bytes are what it changed.
    unsigned Changes(const BYTE* copy, unsigned forced);
    // These bytes of copy were set by a road whatever the gate saw before (a file's): the next
    // write carries them even where they equal the device's last value, and no read replaces them
    // before it.
    void Claim(unsigned mask) { m_claimed |= mask & kAll; }
    // The device holds device: copy takes its bytes wherever the program has no change of its
    // own, neither one not queued yet nor one a waiting write carries (pending), within only. TRUE
    // when a byte of copy changed.
    BOOL TakeDevice(const BYTE* device, BYTE* copy, unsigned pending, unsigned only = kAll);
    // The program's copy took these bytes from a report of the device.
    void Adopt(const BYTE* copy, unsigned mask);
    // The link's queue was dropped: nothing is known of the device's record, and the program's
    // copy is seen as it is (the next read replaces what no write carries); a claim ends.
    void Forget(const BYTE* copy);

    // A write's bytes outside its mask take the device's.
    static void MergeWrite(const BYTE* device, BYTE* written, unsigned mask);

private:
    unsigned Joined(unsigned mask) const { return (mask & m_joined) ? (mask | m_joined) : mask; }

    BYTE m_seen[kBytes] = {};
    BOOL m_bKnown = FALSE;
    unsigned m_joined = 0;
    unsigned m_claimed = 0;
};
