// The master switched off around a change of several frames, one hold for every road (a position
// pick, a paste, the EQ resets, the input send, the L&R link, the batches). Holds count: the first
// saves the switch and turns it off, a hold inside a hold only counts, the last return gives the
// saved switch back. The hold's write and its return go through the system data's gate
// (CKTVCommand::QueueRecordWrite) with the switch as their byte, so they change only the master
// switch of the record as the device holds it: a volume the amplifier's own controls set meanwhile
// is kept, and the hold's "off" goes out even when the amplifier had just switched the master on.
// Every call runs under g_linkLock.
#pragma once

#include "platform/core/WinTypes.h"
#include "wire/SendData.h"

#include <cstdint>
#include <functional>
#include <memory>

class CSendDataQueue;

class CMasterHold {
public:
    using Mark = std::function<void(CSendData&)>;
    // The system data's gate: queues the record's write behind a read of the device's, with the
    // bytes forced besides what the program changed; read queues the read even with no write; mark
    // marks the last frame. The write's serial, 0 for none.
    using Gate = std::function<std::uint64_t(unsigned forced, BOOL read, const Mark& mark)>;

    // Queues what a change still owes the device ahead of its return (the live name it renamed).
    using Ahead = std::function<void()>;

    explicit CMasterHold(Gate gate, Ahead ahead = nullptr)
        : m_gate(std::move(gate)), m_ahead(std::move(ahead)) {}
    ~CMasterHold();
    CMasterHold(const CMasterHold&) = delete;
    CMasterHold& operator=(const CMasterHold&) = delete;

    // The master as the user sees it, on every page's button and on every refresh: while a hold
    // keeps the device off, the switch its return gives back (the user's latest press, or the
    // amplifier's switch-on); else the program's copy. Takes g_linkLock.
    static BYTE ShownOn();

    // Switches the master off, unless a hold runs already.
    void Hold();
    // Ends one hold. The last one queues the return, whose frame passes through mark first (a
    // batch ends with it); inside another hold only a read of the record is queued, and only for
    // a mark. FALSE when no return was queued.
    BOOL Release(const Mark& mark = nullptr);
    int Depth() const { return m_nDepth; }
    // The read paired with the write with serial answered: the switch the device held (deviceOn)
    // before that write goes out. Only a write's own read is the amplifier's switch for it: the
    // switch-on seen by the hold's read, or by the return's, is given back by the return; masterOn
    // is that write's master byte.
    void TakeCheck(std::uint64_t serial, BYTE deviceOn, BYTE& masterOn);
    // The last return queued, 0 for none; it may have gone out already.
    std::uint64_t ReturnSerial() const { return m_nReturnSerial; }
    // The user switched the master (a page's button, a volume that switches it on). While a hold
    // runs its return gives this back as it is, whatever its reads find; a return already queued
    // carries it too (the caller puts it into the waiting frame). FALSE when no hold runs: the
    // switch is the program's copy's at once.
    BOOL TakeUserSwitch(BYTE on);
    // The queue is being dropped: no hold runs any more. TRUE when a hold or its return was cut
    // off, so the device may hold the master off while the program's copy has it on.
    BOOL Drop(CSendDataQueue& queue);

private:
    // The user's choice the return starts from: the program's copy, else the switch the hold saved.
    BYTE Choice() const;
    // The master's return rule, for the return itself and for ShownOn: the user's choice, or on where
    // the amplifier switched it on (amplifierOn: the hold's read, or the return's own) and the user
    // has not switched it since.
    static BYTE GivesBack(BYTE choice, BOOL userSwitched, BOOL amplifierOn);

    Gate m_gate;
    Ahead m_ahead;
    int m_nDepth = 0;
    BYTE m_nSavedOn = 0;
    std::uint64_t m_nHoldSerial = 0;   // the hold's write
    std::uint64_t m_nReturnSerial = 0; // the last return queued, until the queue drops it
    BOOL m_bAmplifierOn = FALSE;       // the hold's read found the master on
    BOOL m_bUserSwitch = FALSE;        // the last return carries the user's later switch
    BOOL m_bUserPressed = FALSE;       // the user switched the master while this hold runs
};
