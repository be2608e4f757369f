// The command link: the send queue, the reply parser that assembles device bytes into frames, the
// dispatcher that matches each answer to the head packet and stores it into the image and the
// system records, and the progress bookkeeping. Results reach the owner window only by posted
// messages. Feeds run on the thread of the transport (the link worker) and take g_linkLock.
#pragma once

#include "link/CheckPairs.h"
#include "link/MasterHold.h"
#include "link/SendDataQueue.h"
#include "link/RecordGate.h"
#include "link/SystemDataSync.h"
#include "platform/core/WinTypes.h"
#include "wire/LinkFrame.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class CKTVCommand {
public:
    static constexpr int INPUT_SIZE = 400;           // one feed
    static constexpr int MAX_FRAME_FROM_START = 309; // FRAME_START .. FRAME_END of the largest frame
    static constexpr int FRAME_BUFFER_SIZE = MAX_FRAME_FROM_START + INPUT_SIZE;
    static constexpr int HEADER_FROM_START = 11; // FRAME_START .. the length field's end
    static constexpr int FIRST_PAYLOAD = 11;     // read cursor of the first payload byte

    CKTVCommand();
    ~CKTVCommand();
    CKTVCommand(const CKTVCommand&) = delete;
    CKTVCommand& operator=(const CKTVCommand&) = delete;

    void SetOwner(HWND owner) { m_hOwner = owner; }
    HWND GetOwner() const { return m_hOwner; }
    // Whether a USB device is open (FeedHidReport answers 1 without one).
    void SetUsbOpen(BOOL open) { m_bUsbOpen = open; }

    // ---- Feeders: 1 when a frame completed and was accepted, else 0 ----
    // count bytes of g_netRecvBuf (cleared there).
    int FeedNetData(int count);
    // Bytes 1..64 of g_hidInReport (cleared there); byte 0, the report id, is dropped.
    int FeedHidReport(int count);
    int FeedSerialByte(BYTE byte);
    // Any bytes, in feeds of at most INPUT_SIZE; the result of the last feed that completed a
    // frame, else 0.
    int FeedBytes(const BYTE* data, int count);

    // ---- Parser steps ----
    int AssembleFrame(int count);
    int CmdCallback();
    int DispatchData();
    void StoreInputRecord();
    void StoreOutputRecord();
    void DispatchSystemRecord();
    void StoreDeviceState();
    // A system-data write the device acknowledged: it holds those bytes now.
    void LearnAcknowledgedWrite();

    // ---- The gate of every write of the system data and the source settings ----
    // Each write goes behind a read of the device's record, the two one pair (CCheckPairs): the
    // write carries the bytes the program changed in its copy since the gate last saw it, and
    // forced (bit i: payload byte i, e.g. the hold's switch); the read's answer gives it the
    // device's bytes everywhere else, as the amplifier's own controls may have changed the record
    // while the link idled (the state report carries no volume). A road that changed nothing
    // writes nothing and queues nothing.
    using Mark = std::function<void(CSendData&)>;
    // A page's change of record cmd (CMD_SYSTEM_DATA or CMD_SOURCE_SET). A page's write still
    // waiting last in the queue takes it instead of a second pair (a fader's steps). The write's
    // serial, 0 for none.
    std::uint64_t QueuePageWrite(int cmd);
    // A road's own write of record cmd (a hold, a batch, a reset), never joined with another's:
    // read queues the read even with nothing to write (a batch's end learns what the amplifier
    // picked); mark marks the last frame queued. The write's serial, 0 for none.
    std::uint64_t QueueRecordWrite(int cmd, unsigned forced, BOOL read = FALSE, const Mark& mark = nullptr);
    // The user switched the master (a page's button, a volume that switches it on): the program's
    // copy takes it, or, while a master hold runs, the hold, whose return gives it back as it is;
    // a return already waiting in the queue carries it. The page's write follows (QueuePageWrite).
    void SwitchMaster(BYTE on);
    // Where the gate's frames go (the view's queue wakes the link worker too).
    void SetSink(std::function<void(std::unique_ptr<CSendData>)> add) { m_sink = std::move(add); }
    // The program's copy of record cmd took these bytes (bit i: byte i) from a state report.
    void AdoptDeviceBytes(int cmd, unsigned mask);
    // The program's copy of record cmd holds these bytes (bit i: byte i) from a file being sent:
    // the next write of the record carries them, even where they equal what the program held
    // before; its read fills only the rest.
    void ClaimRecordBytes(int cmd, unsigned mask);
    // A read of stored preset's input record whose answer fills the whole-record write of it with
    // serial write, queued right behind it, from byte `kept` on. Caller holds g_linkLock.
    std::unique_ptr<CSendData> BuildInputCheck(int preset, int index, int kept, std::uint64_t write);
    // After a reconnect, before the head goes out again: a write whose answer was lost goes
    // behind a new read of its record (the device may have changed it between the two sends).
    void ReadBeforeResend();
    // Whether a write or read of the system record cmd waits in the queue or is on the wire
    // unanswered: until its answer, a state report shows the device's bytes from before it, and
    // the answer brings the record anyway.
    bool IsRecordQueued(int cmd);
    void TrackProgress();
    void FinishFirmwareProgress();
    void ResetParser();

    // ---- Queue (each takes g_linkLock) ----
    CSendDataQueue& Queue() { return m_queue; }
    void AddPacket(std::unique_ptr<CSendData> packet) { m_queue.AddPacket(std::move(packet)); }
    int GetQueueCount() const { return m_queue.GetQueueCount(); }
    CSendData* GetHeadPacket() const { return m_queue.GetHeadPacket(); }
    // Also ends the serial exchange of that packet: the serial status and the current-packet
    // mark are cleared, so the serial thread never takes the next head for the answered one.
    void RemoveHead();
    void RewindHead() { m_queue.RewindHead(); }
    void MarkHeadResend() { m_queue.MarkHeadResend(); }
    // Deletes every packet and resets the parser. A master hold cut off with them ends: the program's
    // copy takes the switch the device was last known to hold.
    void ClearQueue();
    // The one master hold of every multi-frame change.
    CMasterHold& MasterHold() { return m_masterHold; }
    // Ends the wait of a long-wait head (the WIFI reset): result 0 drops the packet, and the owner
    // gets WM_WIFI_RESET_DONE with the result either way. 1 when the head was such a packet, 0
    // (nothing done) for any other head or an empty queue.
    int EndLongWait(int result);

    // A speaker-map or boot-source answer posted WM_SYSTEM_RECORD_RECEIVED and the feeding
    // thread must wait for the view to handle it (after releasing g_linkLock). Clears the mark.
    BOOL TakeViewWait() { return m_bViewWait.exchange(0); }

    // Serial status: a frame completed / a frame failed its checks.
    BOOL IsFrameComplete() const { return m_bFrameComplete; }
    BOOL IsResendWanted() const { return m_bResendWanted; }
    void ClearSerialStatus() { m_bFrameComplete = m_bResendWanted = 0; }

    // Parser state, for tests.
    BOOL IsSynced() const { return m_bSynced; }
    int GetCollected() const { return m_nCollected; }

private:
    // The live name's frame a change made due, queued where the gate's frames go.
    void QueueNameAhead();
    void Post(UINT message, WPARAM wParam, LPARAM lParam);
    // Payload bytes available from the read cursor, at most limit.
    int PayloadBytes(int limit) const;
    const BYTE* Payload() const { return m_frame + m_nReadCursor; }
    std::uint64_t QueuePair(int cmd, unsigned forced, BOOL read, const Mark& mark, bool page);
    // The answer to a read of the system data or the source settings at the head: its own write
    // takes the device's bytes outside its road's, the program's copy takes them wherever no
    // waiting write carries a byte of its own.
    void TakeSystemRead();
    void TakeSourceRead();
    // Answers are matched to the head by order alone, but a pair's read ends only with its own
    // record, whole: an acknowledgement, another record's answer or a short one is of unknown age
    // and would send the write with the program's bytes outside its road's. Such an answer is
    // dropped (nothing stored, the read stays at the head) and the wait for the read's own goes on.
    // The record is told by the bytes the device echoes (LinkFrame::AnswersRead): a system
    // record's by its group and number, whatever its byte 9 and preset byte say.
    bool IsOutOfTurn();
    // The pair whose read is the head, when that read checks the record of group and index.
    const CheckPair* HeadCheck(int group, int index);
    // The waiting packet with this serial, nullptr when it is not (or no longer) queued.
    CSendData* Waiting(std::uint64_t serial);
    // The bytes the waiting writes of record cmd carry.
    unsigned PendingMask(int cmd);
    CRecordGate& Gate(int cmd) { return cmd == CMD_SYSTEM_DATA ? m_systemGate : m_sourceGate; }

    HWND m_hOwner = nullptr;
    int m_nExpected = 0;
    BYTE m_frame[FRAME_BUFFER_SIZE] = {};
    BYTE m_input[INPUT_SIZE] = {};
    int m_nSyncCount = 0;
    int m_nCollected = 0;
    int m_nReadCursor = FIRST_PAYLOAD;
    int m_nPayloadLen = 0;
    int m_nType = 0;
    int m_nGroup = 0;
    int m_nPreset = 0;
    int m_nIndex = 0;
    int m_nBank = 0;
    BYTE m_checksum = 0;
    int m_bSynced = 0;
    int m_bDataPhase = 0;
    std::atomic<int> m_bUsbOpen{0};
    std::atomic<int> m_bViewWait{0};
    std::atomic<int> m_bFrameComplete{0};
    std::atomic<int> m_bResendWanted{0};
    CSendDataQueue m_queue;
    CSystemDataSync m_systemData;
    CCheckPairs m_pairs;
    CRecordGate m_systemGate{0x03}; // the master volume's two bytes are one value
    CRecordGate m_sourceGate;
    std::uint64_t m_nOpenWrite[2] = {}; // per record, the last page write that may take more
    std::function<void(std::unique_ptr<CSendData>)> m_sink;
    // The gate's frames into the sink, or the queue without one; nothing for none.
    void Enqueue(std::unique_ptr<CSendData> packet);
    CMasterHold m_masterHold{[this](unsigned forced, BOOL read, const Mark& mark) {
                                 return QueuePair(CMD_SYSTEM_DATA, forced, read, mark, false);
                             },
                             [this] { QueueNameAhead(); }};
};
