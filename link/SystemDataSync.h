// The device's system-data record as the program last learned it. The amplifier's own controls
// change the master switch, the master volume and the input type; its state report carries the
// switch and the type but not the volume. When a report shows such a change the record is read
// again, and neither the program's copy nor a write still queued keeps a byte the device changed
// that no road of the program set (see CRecordGate). Every call runs under g_linkLock.
#pragma once

#include "platform/core/WinTypes.h"

#include <array>

class CSystemDataSync {
public:
    static constexpr int kBytes = 8;

    // The device holds these bytes: the answer to a read, or a write it acknowledged.
    void Learn(const BYTE* device);
    // A state report: the device's master byte, and the input type it shows when that is one the
    // device chose itself (else -1). TRUE when the record must be read again: once per change,
    // and not while a read is on its way.
    BOOL NeedsReread(int masterOn, int deviceType);
    // The known record with the report's master byte.
    std::array<BYTE, kBytes> Reported(int masterOn) const;
    // The read is on its way; the device holds what the report showed.
    void StartReread(const BYTE* reported);
    BOOL IsRereading() const { return m_bRereading; }
    // The master switch the device was last known to hold, -1 before the first read.
    int KnownMasterOn() const;
    // The link's queue was dropped: nothing is known and no read is on its way.
    void Forget();

private:
    BYTE m_known[kBytes] = {};
    BOOL m_bKnown = FALSE;
    BOOL m_bRereading = FALSE;
    int m_nDeviceType = -1; // the last report's type of the device's own choosing
};
