// The master switched off around a change of several frames, one hold for every road (a position
// pick, a paste, the EQ resets, the input send, the L&R link, the batches). Holds count: the first
// saves the switch and turns it off, a hold inside a hold only counts, the last return gives the
// saved switch back. The hold's write and its return each follow a read of the device's system
// data, so they change only the master switch of the record as the device holds it: a volume or
// switch the amplifier's own controls set meanwhile is kept (see CSystemDataSync). Every call runs
// under g_linkLock.
#pragma once

#include "platform/core/WinTypes.h"
#include "wire/SendData.h"

#include <cstdint>
#include <functional>
#include <memory>

class CSendDataQueue;

class CMasterHold {
public:
    using Sink = std::function<void(std::unique_ptr<CSendData>)>;
    using Check = std::function<std::unique_ptr<CSendData>()>;

    // add queues a frame; check builds the read of the device's system data whose answer merges
    // into the writes queued behind it.
    CMasterHold(Sink add, Check check) : m_add(std::move(add)), m_check(std::move(check)) {}
    // Where the frames go from now on (the view's queue wakes the link worker too).
    void SetSink(Sink add) { m_add = std::move(add); }

    // Switches the master off, unless a hold runs already.
    void Hold();
    // Ends one hold. The last one queues the return, whose frame passes through mark first (a
    // batch ends with it); inside another hold only a read of the record is queued, and only for
    // a mark. FALSE when no return was queued.
    BOOL Release(const std::function<void(CSendData&)>& mark = nullptr);
    int Depth() const { return m_nDepth; }
    // The queue is being dropped: no hold runs any more. TRUE when a hold or its return was cut
    // off, so the device may hold the master off while the program's copy has it on.
    BOOL Drop(CSendDataQueue& queue);

private:
    Sink m_add;
    Check m_check;
    int m_nDepth = 0;
    BYTE m_nSavedOn = 0;
    std::uint64_t m_nReturnSerial = 0; // the last return queued, until the queue drops it
};
