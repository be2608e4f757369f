#include "TransferStart.h"

#include "wire/LinkFrame.h"

namespace r9test {

namespace {

bool IsLiveWrite(const DevsimRequest& r, int index) {
    return r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
           r.frame[LinkFrame::OFS_PRESET] == 0 && r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM &&
           r.frame[LinkFrame::OFS_INDEX] == index;
}

} // namespace

int TransferStartAt(const std::vector<DevsimRequest>& log) {
    // A preset transfer writes the map after its hold and its source settings; a change left
    // from before (a pick's map) comes earlier, so the last map write is the transfer's.
    int map = -1;
    for (size_t i = 0; i < log.size(); ++i)
        if (IsLiveWrite(log[i], CMD_SPEAKER_MAP))
            map = static_cast<int>(i);
    for (int i = map - 1; i >= 0; --i)
        if (IsLiveWrite(log[static_cast<size_t>(i)], CMD_SYSTEM_DATA))
            return i;
    return -1;
}

} // namespace r9test
