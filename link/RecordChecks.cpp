/*
 * Tracks which queued reads check a record of a stored preset and how many leading bytes the
 * program sets. When such a read's answer arrives, it copies the device's remaining bytes into the
 * program's copy and into the matching whole-record writes still waiting.
 */
#include "link/RecordChecks.h"

#include "wire/LinkFrame.h"

#include <cstring>

// Entries at or below the head's serial are erased. For example, with entries 5 and 7, Take(6)
// returns -1 and removes only entry 5.
int CRecordChecks::Take(std::uint64_t headSerial) {
    const auto it = m_kept.find(headSerial);
    const int kept = it == m_kept.end() ? -1 : it->second;
    m_kept.erase(m_kept.begin(), m_kept.upper_bound(headSerial));
    return kept;
}

void CRecordChecks::Merge(CSendDataQueue& queue, int preset, int group, int index, int kept,
                          const BYTE* device, int n, BYTE* record) {
    // A kept value outside 0 to n-1 leaves both the record and the queue unchanged.
    if (kept < 0 || kept >= n)
        return;
    std::memcpy(record + kept, device + kept, static_cast<size_t>(n - kept));
    const int size = LinkFrame::RecordPayloadSize(group);
    queue.ForEachWaiting([&](CSendData& packet) {
        BYTE* f = packet.GetData();
        // Only a full-size write frame of the same preset, group and index, at chunk 0, is
        // patched; Reseal follows because the payload changed.
        if (!f || packet.GetSize() != size + LinkFrame::OVERHEAD || f[LinkFrame::OFS_TYPE] != FRAME_WRITE ||
            f[LinkFrame::OFS_PRESET] != preset || f[LinkFrame::OFS_GROUP] != group ||
            f[LinkFrame::OFS_INDEX] != index || f[LinkFrame::OFS_CHUNK] != 0)
            return;
        std::memcpy(f + LinkFrame::OFS_PAYLOAD + kept, device + kept, static_cast<size_t>(n - kept));
        packet.Reseal();
    });
}
