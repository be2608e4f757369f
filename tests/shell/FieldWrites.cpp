/*
 * Pulls one field of an output record out of the emulator's request log and out of a record, read
 * the same way in both and unmasked when locked. A test can then compare the values written for
 * that field with the record.
 */
#include "FieldWrites.h"

#include "wire/LinkFrame.h"

#include <cstdint>

namespace r9test {

namespace {

// Reads 1 or 2 little-endian bytes, each XORed with LOCK_MASK when locked. A 2-byte field is
// sign-extended through int16_t, so bytes 0xFE 0xFF give -2; a 1-byte field stays in 0..255.
int Read(const BYTE* at, size_t size, bool locked) {
    const BYTE mask = locked ? LOCK_MASK : 0;
    const int low = at[0] ^ mask;
    if (size != 2)
        return low;
    return static_cast<int16_t>(static_cast<uint16_t>(low | ((at[1] ^ mask) << 8)));
}

} // namespace

int OutputField(const OutputRecord& rec, size_t offset, size_t size, bool locked) {
    return Read(reinterpret_cast<const BYTE*>(&rec) + offset, size, locked);
}

std::vector<int> SentOutputField(const std::vector<DevsimRequest>& log, int output, size_t offset,
                                 size_t size, bool locked) {
    std::vector<int> values;
    for (const DevsimRequest& r : log) {
        const auto& f = r.frame;
        // Only output-group writes to this output that carry a payload count; firmware blocks and
        // bank frames are skipped.
        if (r.firmwareBlock || f.size() <= LinkFrame::OFS_PAYLOAD || f[LinkFrame::OFS_TYPE] != FRAME_WRITE ||
            f[LinkFrame::OFS_GROUP] != GROUP_OUTPUT || f[LinkFrame::OFS_INDEX] != output ||
            f[LinkFrame::OFS_CHUNK] == FRAME_BANK)
            continue;
        const size_t length = static_cast<size_t>(LinkFrame::PayloadLength(f.data()));
        size_t at = 0;
        // A whole-record payload holds the field at its own offset. A chunk payload holds it only
        // when its chunk index is offset / CHUNK_SIZE, and then at offset % CHUNK_SIZE.
        if (length == sizeof(OutputRecord))
            at = offset;
        else if (length == LinkFrame::CHUNK_SIZE &&
                 f[LinkFrame::OFS_CHUNK] == offset / static_cast<size_t>(LinkFrame::CHUNK_SIZE))
            at = offset % LinkFrame::CHUNK_SIZE;
        else
            continue;
        // Frames too short to hold the field are skipped, so the read never goes past their end.
        if (LinkFrame::OFS_PAYLOAD + at + size > f.size())
            continue;
        values.push_back(Read(f.data() + LinkFrame::OFS_PAYLOAD + at, size, locked));
    }
    return values;
}

} // namespace r9test
