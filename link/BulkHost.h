// What the bulk transfers need of their owner (the main view, or a test's stand-in): the link-open
// flag, the batch counter it shares with the start-up reads, the master hold, the system records'
// gate, the send queue, the
// document's channel objects and the all-presets file choice. UI thread only.
#pragma once

#include "link/MasterHold.h"
#include "platform/core/WinTypes.h"
#include "wire/SendData.h"

#include <cstdint>
#include <memory>

class CKTV_OutData;
class CMusic_InData;

class CBulkHost {
public:
    virtual ~CBulkHost() = default;
    virtual BOOL IsLinkOpen() = 0;
    // m_nBatchCount of the view.
    virtual int& BatchCount() = 0;
    // The one master hold of the link, queueing into the same queue as AddPacket.
    virtual CMasterHold& MasterHold() = 0;
    // The link's gate of the system records (CKTVCommand::QueueRecordWrite): the write of what the
    // program changed in record cmd, behind a read of the device's; read queues the read even
    // with nothing to write.
    virtual void QueueRecordWrite(int cmd, BOOL read) = 0;
    // The program's copy of record cmd holds these bytes from the data being sent (a file's): the
    // record's next write carries them (CKTVCommand::ClaimRecordBytes).
    virtual void ClaimRecordBytes(int cmd, unsigned mask) = 0;
    // A read of stored preset's input record queued just before the write of it with serial write,
    // which sets only its first `kept` bytes: the answer fills the rest of that write with the
    // device's bytes.
    virtual std::unique_ptr<CSendData> InputCheckFrame(int preset, int index, int kept,
                                                       std::uint64_t write) = 0;
    // Appends to the send queue (which then owns the packet).
    virtual void AddPacket(std::unique_ptr<CSendData> packet) = 0;
    // The connection-failure message of the current link.
    virtual void ShowConnectFailure() = 0;
    // Asks for the all-presets file to write after the read; FALSE when cancelled.
    virtual BOOL ChooseAllPresetsFile() = 0;
    // The document's channel objects (null when there is none).
    virtual CMusic_InData* GetInput(int index) = 0;
    virtual CKTV_OutData* GetOutput(int index) = 0;
    // Writes every channel object into g_curImage.
    virtual void StoreDocumentToImage() = 0;
    // Both transfer bars (progress dialog and view) to the range 0..max, position 0.
    virtual void SetTransferRange(int max) = 0;
    // Shows the progress dialog (1 bulk transfer, 0 live read).
    virtual void ShowProgress(int mode) = 0;
    // The view's lock button.
    virtual void SetLockButton(BOOL locked) = 0;
};
