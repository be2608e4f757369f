// The reads of a stored preset's record queued right before a write of it that carries only the
// record's first bytes (a JSON preset file holds 112 bytes of each input): the answer gives the
// write, and the program's copy, the device's bytes from there on, so nothing the file does not
// carry goes out from memory. Every call runs under g_linkLock.
#pragma once

#include "link/SendDataQueue.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <map>

class CRecordChecks {
public:
    // The read with this serial checks a record whose first `kept` bytes the writes behind it set.
    void Add(std::uint64_t serial, int kept) { m_kept[serial] = kept; }
    // The bytes the program sets of the record the head's read checks, or -1 when the head is no
    // such read; the read and every one queued before it are done.
    int Take(std::uint64_t headSerial);
    void Clear() { m_kept.clear(); }

    // The device's answer (n bytes of the record of preset, group and index): record takes its
    // bytes from kept on, and so does every whole-record write of it waiting in the queue.
    static void Merge(CSendDataQueue& queue, int preset, int group, int index, int kept, const BYTE* device,
                      int n, BYTE* record);

private:
    std::map<std::uint64_t, int> m_kept;
};
