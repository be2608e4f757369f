#include "link/BulkTransfer.h"

#include "link/InputPageServices.h"
#include "link/OutputPageServices.h"
#include "model/DeviceStateSerials.h"
#include "model/Filter.h"
#include "model/Globals.h"
#include "model/KTVEQ.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/RecordFrames.h"
#include "model/TuningLock.h"
#include "platform/core/SingleLock.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A channel is switched off around its record (sendLevel sends its level block); one that is off
// already needs neither block (the record carries its switch), and the two would be the same frame.
template <class Channel, class SendLevel, class SendRecord>
void SwitchedOffAround(Channel& channel, SendLevel sendLevel, SendRecord sendRecord) {
    const int on = channel.GetEnabled();
    if (on) {
        channel.SetEnabled(0);
        channel.SetLevelChanged(0);
        sendLevel();
    }
    sendRecord();
    if (on) {
        channel.SetEnabled(on);
        channel.SetLevelChanged(0);
        sendLevel();
    }
}

constexpr int kFirstShortOutput = 6; // outputs 7 and 8 carry ten EQ bands
constexpr int kShortOutputBands = 10;
constexpr int kInputBands = 31;
constexpr int kMicTableBands = 15;

using Levels = BYTE[14];

// Device types other than 3 and 4.
void StandardLevels(int code, Levels out) {
    static const Levels kFront = {100, 0, 0, 0, 100, 0, 100, 0, 100, 0, 0, 0, 0, 0};
    static const Levels kFrontR = {0, 100, 0, 0, 0, 100, 0, 100, 0, 100, 0, 0, 0, 0};
    static const Levels kRear = {0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 0, 0, 0, 0};
    static const Levels kRearR = {0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 0, 0, 0};
    static const Levels kCentre = {50, 50, 0, 0, 50, 50, 50, 50, 50, 50, 0, 0, 50, 50};
    static const Levels kSubL = {100, 0, 0, 0, 100, 0, 100, 0, 100, 0, 0, 0, 100, 0};
    static const Levels kSubR = {0, 100, 0, 0, 0, 100, 0, 100, 0, 100, 0, 0, 0, 100};
    static const Levels kSub = {100, 100, 0, 0, 100, 100, 100, 100, 100, 100, 0, 0, 100, 100};
    const BYTE* src = nullptr;
    if (code >= 1 && code <= 6)
        src = kFront;
    else if (code >= 7 && code <= 12)
        src = kFrontR;
    else if (code >= 13 && code <= 15)
        src = kRear;
    else if (code >= 16 && code <= 18)
        src = kRearR;
    else if (code >= 19 && code <= 21)
        src = kCentre;
    else if (code == 22 || code == 25)
        src = kSubL;
    else if (code == 23 || code == 26)
        src = kSubR;
    else if (code == 24)
        src = kSub;
    if (src)
        std::memcpy(out, src, sizeof(Levels));
    else
        std::memset(out, 0, sizeof(Levels));
}

// Device types 3 and 4.
void TypedLevels(int code, int deviceType, Levels out) {
    std::memset(out, 0, sizeof(Levels));
    const BYTE L = deviceType == 4 ? 100 : 0;
    const BYTE M = deviceType == 4 ? 0 : 100;
    auto set = [out](std::initializer_list<BYTE> v) {
        int i = 0;
        for (BYTE b : v)
            out[i++] = b;
    };
    if ((code >= 1 && code <= 6) || code == 22 || code == 25)
        set({100, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0, 0, 0, 0});
    else if ((code >= 7 && code <= 12) || code == 23 || code == 26)
        set({0, 100, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0, 0, 0});
    else if (code >= 13 && code <= 15)
        set({0, 0, 100, 0, 0, 0, 100, 0, L, 0, M, 0, 0, 0});
    else if (code >= 16 && code <= 18)
        set({0, 0, 0, 100, 0, 0, 0, 100, 0, L, 0, M, 0, 0});
    else if (code >= 19 && code <= 21)
        set({50, 50, 0, 0, 0, 0, 50, 50, 50, 50, 0, 0, 50, 50});
    else if (code == 24)
        set({100, 100, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0});
}

} // namespace

// ---- Batch helpers ----------------------------------------------------------------------------

void CBulkTransfer::Add(std::unique_ptr<CSendData> packet) {
    if (packet)
        m_host.AddPacket(std::move(packet));
}

void CBulkTransfer::Begin(Job job, int preset) {
    if (!m_bBatch)
        m_nEnds = 0;
    m_running = {job, preset};
    m_bBatch = TRUE;
    // A state report polled before the batch must not replace the input the batch brings.
    g_devStateSerials.RecordChanged(CMD_SOURCE_SET);
}

void CBulkTransfer::AddBatch(std::unique_ptr<CSendData> packet) {
    int& count = m_host.BatchCount();
    const int index = count++;
    if (!packet)
        return;
    packet->SetProgress(index);
    packet->SetBatchMark(1);
    m_host.AddPacket(std::move(packet));
}

void CBulkTransfer::AddBatchLast(std::unique_ptr<CSendData> packet, BOOL readEnd) {
    if (!packet)
        return;
    MarkLast(*packet, readEnd);
    m_host.AddPacket(std::move(packet));
}

void CBulkTransfer::MarkLast(CSendData& packet, BOOL readEnd) {
    packet.SetProgress(m_host.BatchCount());
    packet.SetBatchMark(1);
    ++m_nEnds;
    if (readEnd)
        packet.SetReadEnd(1);
    else
        packet.SetSendEnd(1);
}

void CBulkTransfer::ReturnMasterAtEnd() {
    // Until the return's answer the device may still hold the master off: the batch ends there.
    m_host.MasterHold().Release([this](CSendData& packet) { MarkLast(packet, FALSE); });
}

void CBulkTransfer::ReleaseLoadHold() {
    if (!m_bLoadHeld)
        return;
    m_bLoadHeld = FALSE;
    ReturnMasterAtEnd();
}

void CBulkTransfer::SetTransferRange() {
    m_host.SetTransferRange(m_host.BatchCount());
}

// ---- Bulk transfers ---------------------------------------------------------------------------

BOOL CBulkTransfer::EndAnswered() {
    if (m_nEnds > 0)
        --m_nEnds;
    // A machine preset's load ends with its master's return, not queued before ReleaseLoadHold.
    if (m_nEnds > 0 || m_bLoadHeld)
        return FALSE;
    EndRunning();
    WriteSourceSetAtEnd();
    return TRUE;
}

void CBulkTransfer::WriteSourceSetAtStart() {
    // What the program's copy brings (a file's input) goes out first, behind the hold's switch-off
    // so the new input starts muted: an input the amplifier picks while the batch runs is the later
    // choice, and the end's read keeps it.
    if (m_host.IsLinkOpen())
        m_host.QueueRecordWrite(CMD_SOURCE_SET, FALSE);
}

void CBulkTransfer::WriteSourceSetAtEnd() {
    if (!m_host.IsLinkOpen())
        return;
    // No poll ran during the batch: the amplifier's own controls may have picked another input and
    // level. The read learns them; a write behind it carries only what the program changed since
    // the batch's start.
    std::lock_guard lock(g_linkLock);
    m_host.QueueRecordWrite(CMD_SOURCE_SET, TRUE);
}

CBulkTransfer::Running CBulkTransfer::TakeRunning() {
    const Running running = m_running;
    EndRunning();
    return running;
}

CString CBulkTransfer::CutText(const Running& running, BOOL chinese) {
    CString text;
    switch (running.job) {
    case Job::SaveSlot:
        text.Format(chinese ? g_strCutSaveSlotCn : g_strCutSaveSlot, running.preset);
        break;
    case Job::LoadSlot:
        text.Format(chinese ? g_strCutLoadSlotCn : g_strCutLoadSlot, running.preset);
        break;
    case Job::PresetFile:
        text = chinese ? g_strCutPresetFileCn : g_strCutPresetFile;
        break;
    case Job::AllPresets:
        text = chinese ? g_strCutAllPresetsCn : g_strCutAllPresets;
        break;
    case Job::ReadAllPresets:
        text = chinese ? g_strCutReadAllPresetsCn : g_strCutReadAllPresets;
        break;
    case Job::None:
        break;
    }
    return text;
}

void CBulkTransfer::AddLiveInput(int input, int inputBytes) {
    if (inputBytes >= kWholeInput) {
        AddBatch(BuildRecordFrame(0, GROUP_INPUT, input, TRUE, FALSE));
        return;
    }
    // A chunk only partly set carries the program's live bytes beside them, as every page's chunk
    // write does.
    for (int c = 0; c * LinkFrame::CHUNK_SIZE < inputBytes; ++c)
        AddBatch(BuildChunkFrame(GROUP_INPUT, input, c));
}

void CBulkTransfer::AddStoredInput(int preset, int input, int inputBytes) {
    std::unique_ptr<CSendData> write = BuildRecordFrame(preset, GROUP_INPUT, input, FALSE, TRUE);
    if (inputBytes < kWholeInput && write)
        AddBatch(m_host.InputCheckFrame(preset, input, std::max(inputBytes, 0), write->GetSerial()));
    AddBatch(std::move(write));
}

void CBulkTransfer::ClaimFileBytes(const FileBytes& file) {
    m_host.ClaimRecordBytes(CMD_SYSTEM_DATA, file.system);
    m_host.ClaimRecordBytes(CMD_SOURCE_SET, file.source);
}

void CBulkTransfer::SendAllPresets(int inputBytes, unsigned storedSet, FileBytes file) {
    if (!m_host.IsLinkOpen())
        return;
    std::lock_guard lock(g_linkLock);
    Begin(Job::AllPresets, 0);
    m_host.BatchCount() = 0;
    ClaimFileBytes(file);
    m_host.MasterHold().Hold();
    WriteSourceSetAtStart();

    Add(BuildSystemFrame(CMD_SPEAKER_MAP, 0));
    for (int i = 0; i < NUM_INPUTS; ++i)
        AddLiveInput(i, inputBytes);
    for (int o = 0; o < NUM_OUTPUTS; ++o)
        AddBatch(BuildRecordFrame(0, GROUP_OUTPUT, o, TRUE, FALSE));

    for (int p = 1; p <= NUM_STORED_PRESETS; ++p) {
        if (!(storedSet & (1u << (p - 1))))
            continue;
        AddBatch(BuildSystemFrame(CMD_PRESET_NAME, p));
        for (int i = 0; i < NUM_INPUTS; ++i)
            AddStoredInput(p, i, inputBytes);
        for (int o = 0; o < NUM_OUTPUTS; ++o)
            AddBatch(BuildRecordFrame(p, GROUP_OUTPUT, o, FALSE, TRUE));
    }

    // The file's live data are no change of the user's: the return queues no "Custom" name.
    g_bLiveDataSent = 0;
    ReturnMasterAtEnd();

    m_host.SetTransferRange(m_host.BatchCount());
    g_bTransferBusy = 1;
    m_host.ShowProgress(1);
}

void CBulkTransfer::SendPreset(int preset, BOOL store, Running job, int inputBytes, FileBytes file) {
    if (!m_host.IsLinkOpen()) {
        if (preset != 0)
            m_host.ShowConnectFailure();
        return;
    }
    std::lock_guard lock(g_linkLock);
    Begin(job.job, job.preset);
    m_host.BatchCount() = 0;
    ClaimFileBytes(file);
    if (store)
        m_host.StoreDocumentToImage();
    else
        m_host.MasterHold().Hold();
    WriteSourceSetAtStart();
    g_curPresetNo[0] = static_cast<BYTE>(preset);
    // Storing sends the live name and makes the preset current itself: a name mark still pending
    // would have the scheduler set the number back to 0 once the transfer is through. A live
    // send carries the live name as well: the mark would send it again after the return.
    if (store || preset == 0)
        g_bPresetNameDirty = 0;

    // The source settings go out at the batch's end (EndAnswered).
    AddBatch(BuildSystemFrame(CMD_PRESET_NAME, preset));
    AddBatch(BuildSystemFrame(CMD_SPEAKER_MAP, preset));
    if (store) {
        if (preset != 0)
            AddBatch(BuildSystemFrame(CMD_PRESET_NAME, 0));
        AddBatch(BuildSystemFrame(CMD_PRESET_NUMBER, 0));
    }
    for (int i = 0; i < NUM_INPUTS; ++i) {
        if (preset == 0 && !store)
            AddLiveInput(i, inputBytes);
        else
            AddBatch(BuildRecordFrame(preset, GROUP_INPUT, i, TRUE, FALSE));
    }
    for (int o = 0; o < NUM_OUTPUTS - 1; ++o)
        AddBatch(BuildRecordFrame(preset, GROUP_OUTPUT, o, TRUE, FALSE));
    std::unique_ptr<CSendData> last = BuildRecordFrame(preset, GROUP_OUTPUT, NUM_OUTPUTS - 1, TRUE, FALSE);
    // The preset's live data are no change of the user's: no "Custom" name follows them.
    g_bLiveDataSent = 0;
    if (store) {
        AddBatchLast(std::move(last), FALSE);
    } else {
        AddBatch(std::move(last));
        ReturnMasterAtEnd();
    }
    m_host.SetTransferRange(m_host.BatchCount());
    g_bTransferBusy = 1;
    m_host.ShowProgress(1);
    m_host.SetLockButton(g_bDataLocked.load());
}

void CBulkTransfer::SendStoredRecords(const StoredRecords& records) {
    if (!m_host.IsLinkOpen())
        return;
    std::lock_guard lock(g_linkLock);
    std::vector<std::unique_ptr<CSendData>> frames;
    for (int p = 1; p <= NUM_STORED_PRESETS; ++p) {
        for (int i = 0; i < NUM_INPUTS; ++i)
            if (records.inputs[p - 1] >> i & 1u)
                frames.push_back(BuildRecordFrame(p, GROUP_INPUT, i, FALSE, TRUE));
        for (int o = 0; o < NUM_OUTPUTS; ++o)
            if (records.outputs[p - 1] >> o & 1u)
                frames.push_back(BuildRecordFrame(p, GROUP_OUTPUT, o, FALSE, TRUE));
    }
    if (frames.empty())
        return;
    Begin(Job::AllPresets, 0);
    // Progress 0 is no batch frame's: a batch of one frame still ends with its answer.
    m_host.BatchCount() = 1;
    for (size_t k = 0; k + 1 < frames.size(); ++k)
        AddBatch(std::move(frames[k]));
    AddBatchLast(std::move(frames.back()), FALSE);
    m_host.SetTransferRange(m_host.BatchCount());
    g_bTransferBusy = 1;
    m_host.ShowProgress(1);
}

void CBulkTransfer::SendInputChannel(int input) {
    CMusic_InData* in = m_host.GetInput(input);
    if (!m_host.IsLinkOpen() || !in)
        return;
    std::lock_guard lock(g_linkLock);
    m_host.MasterHold().Hold();
    SwitchedOffAround(
        *in, [&] { Add(in->StoreLevelBlock(TRUE)); }, [&] { QueueInputRecord(input); });
    m_host.MasterHold().Release();
}

void CBulkTransfer::SendOutputChannel(int output) {
    CKTV_OutData* out = m_host.GetOutput(output);
    if (!m_host.IsLinkOpen() || !out)
        return;
    std::lock_guard lock(g_linkLock);
    SwitchedOffAround(
        *out, [&] { Add(out->StoreLevelBlock(TRUE)); }, [&] { QueueOutputRecord(output); });
}

BOOL CBulkTransfer::ReadAllDevicePresets() {
    if (!m_host.IsLinkOpen()) {
        m_host.ShowConnectFailure();
        return FALSE;
    }
    if (!m_host.ChooseAllPresetsFile())
        return FALSE;
    {
        std::lock_guard lock(g_linkLock);
        Begin(Job::ReadAllPresets, 0);
        m_host.BatchCount() = 0;
        for (int p = 1; p <= NUM_STORED_PRESETS; ++p) {
            for (int i = 0; i < NUM_INPUTS; ++i)
                AddBatch(BuildReadFrame(p, GROUP_INPUT, i, FALSE, TRUE));
            for (int o = 0; o < NUM_OUTPUTS; ++o) {
                if (p == NUM_STORED_PRESETS && o == NUM_OUTPUTS - 1)
                    AddBatchLast(BuildReadFrame(p, GROUP_OUTPUT, o, FALSE, TRUE), TRUE);
                else
                    AddBatch(BuildReadFrame(p, GROUP_OUTPUT, o, FALSE, TRUE));
            }
        }
    }
    m_host.SetTransferRange(m_host.BatchCount());
    g_bTransferBusy = 1;
    m_host.ShowProgress(1);
    return TRUE;
}

void CBulkTransfer::ReadDevicePreset(int preset) {
    g_bOnline = 0;
    if (!m_host.IsLinkOpen()) {
        m_host.ShowConnectFailure();
        return;
    }
    std::lock_guard lock(g_linkLock);
    Begin(preset != 0 ? Job::LoadSlot : Job::None, preset);
    g_bLiveDataSent = 0;
    g_curPresetNo[0] = static_cast<BYTE>(preset);
    if (preset != 0) {
        // The read ends with the live name of its own, and the preset stays current: a name mark
        // left from before (a Save As just ahead) must not set the number to 0 after it.
        g_bPresetNameDirty = 0;
        m_host.BatchCount() = 0;
        m_host.MasterHold().Hold();
    }
    for (int i = 0; i < NUM_INPUTS; ++i)
        AddBatch(BuildReadFrame(preset, GROUP_INPUT, i, TRUE, FALSE));
    for (int o = 0; o < NUM_OUTPUTS - 1; ++o)
        AddBatch(BuildReadFrame(preset, GROUP_OUTPUT, o, TRUE, FALSE));
    std::unique_ptr<CSendData> last = BuildReadFrame(preset, GROUP_OUTPUT, NUM_OUTPUTS - 1, TRUE, FALSE);
    if (preset == 0) {
        AddBatchLast(std::move(last), TRUE);
    } else {
        // The live name follows the reads; the master's return waits for what the view sends once
        // it has the data (ReleaseLoadHold), and the batch ends with it.
        AddBatch(std::move(last));
        AddBatch(BuildSystemFrame(CMD_PRESET_NAME, 0));
        m_bLoadHeld = TRUE;
    }
    SetTransferRange();
    g_bTransferBusy = 1;
    m_host.ShowProgress(preset != 0 ? 1 : 0);
    g_bLiveDataSent = 0;
}

// ---- Output copy, EQ resets, mixer defaults ---------------------------------------------------

void CBulkTransfer::QueueOutputRecord(int output) {
    CKTV_OutData* out = m_host.GetOutput(output);
    if (!out)
        return;
    out->StoreToImage();
    Add(BuildRecordFrame(0, GROUP_OUTPUT, output, TRUE, FALSE));
}

void CBulkTransfer::QueueInputRecord(int input) {
    CMusic_InData* in = m_host.GetInput(input);
    if (!in)
        return;
    in->StoreToImage();
    Add(BuildRecordFrame(0, GROUP_INPUT, input, TRUE, FALSE));
}

void CBulkTransfer::CopyOutput(int from, int to) {
    CKTV_OutData* src = m_host.GetOutput(from);
    CKTV_OutData* dst = m_host.GetOutput(to);
    if (!src || !dst)
        return;
    dst->CopyEqFrom(*src);
    if (m_host.IsLinkOpen()) {
        std::lock_guard lock(g_linkLock);
        QueueOutputRecord(to);
    }
}

void CBulkTransfer::PasteOutput(int from, int to) {
    CKTV_OutData* src = m_host.GetOutput(from);
    CKTV_OutData* dst = m_host.GetOutput(to);
    // A paste is the whole channel: refused while the tuning is locked.
    if (!src || !dst || !TuningMayChange())
        return;
    dst->CopyEqFrom(*src);
    dst->ApplyTweeterRule(FALSE);
    if (m_host.IsLinkOpen()) {
        std::lock_guard lock(g_linkLock);
        m_host.MasterHold().Hold();
        QueueOutputRecord(to);
        m_host.MasterHold().Release();
    }
}

void CBulkTransfer::ResetOutputBands(int output) {
    CKTV_OutData* out = m_host.GetOutput(output);
    // Every EQ reset comes through here: a locked tuning stays as the installer left it.
    if (!out || !TuningMayChange())
        return;
    if (output < kFirstShortOutput) {
        for (int b = 0; b < 31; ++b)
            if (CFilter* f = out->GetBand(b))
                f->ResetBand(g_isoFreq31[b]);
    } else {
        for (int b = 0; b < kShortOutputBands; ++b)
            if (CFilter* f = out->GetBand(b))
                f->ResetBand(g_octFreq10[b]);
    }
    out->UpdateCurve();
    if (m_host.IsLinkOpen())
        QueueOutputRecord(output);
}

void CBulkTransfer::ResetOutputEq(int output) {
    std::lock_guard lock(g_linkLock);
    ResetOutputBands(output);
}

void CBulkTransfer::ResetLinkedOutputEq() {
    DoResetLinkedOutputEq();
}

void CBulkTransfer::DoResetLinkedOutputEq() {
    {
        std::lock_guard lock(g_linkLock);
        const BOOL link = m_host.IsLinkOpen();
        if (link)
            m_host.MasterHold().Hold();
        const int cur = g_nCurOut.load();
        if (cur >= 0 && cur < NUM_OUTPUTS) {
            ResetOutputBands(cur);
            const int group = g_nOutLinkGroup[cur].load();
            for (int o = 0; o < NUM_OUTPUTS; ++o)
                if (o != cur && g_nOutLinkGroup[o].load() == group)
                    ResetOutputBands(o);
        }
        if (link)
            m_host.MasterHold().Release();
    }
    OutputPageServices().LoadBands();
}

void CBulkTransfer::ResetInputEq(int input) {
    {
        std::lock_guard lock(g_linkLock);
        CMusic_InData* in = m_host.GetInput(input);
        if (!in)
            return;
        for (int b = 0; b < kInputBands; ++b) {
            CFilter* f = in->GetBand(b);
            if (f)
                f->ResetBand(b < kMicTableBands ? g_micFreq15[b] : g_isoFreq31[b]);
        }
        if (m_host.IsLinkOpen()) {
            m_host.MasterHold().Hold();
            QueueInputRecord(input);
            m_host.MasterHold().Release();
        }
    }
    InputPageServices().RefreshChannel();
}

BOOL CBulkTransfer::DefaultMixLevels(int code, int deviceType, BYTE levels[14]) {
    if (code < 0 || code > 26)
        return FALSE;
    if (deviceType == 3 || deviceType == 4)
        TypedLevels(code, deviceType, levels);
    else
        StandardLevels(code, levels);
    return TRUE;
}

void CBulkTransfer::SetOutputMixDefaults(int output, int code) {
    BYTE levels[14];
    if (output < 0 || output >= NUM_OUTPUTS || !DefaultMixLevels(code, g_nDeviceType.load(), levels))
        return;
    CKTV_OutData* out = m_host.GetOutput(output);
    if (!out) {
        std::lock_guard lock(g_linkLock);
        OutputRecord& rec = g_curImage.outputs[output];
        std::memcpy(rec.mix1, levels, 8);
        std::memcpy(rec.mix2, levels + 8, 6);
        return;
    }
    out->SetMixLevels(levels);
}
