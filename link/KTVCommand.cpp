#include "link/KTVCommand.h"

#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/LinkViewServices.h"
#include "model/DeviceStateSerials.h"
#include "model/LinkDocument.h"
#include "model/RecordRanges.h"
#include "model/RecordFrames.h"
#include "platform/core/Messages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
// Frame-buffer indices (frame byte k + 3 is at index k).
constexpr int IX_TYPE = 1;
constexpr int IX_PRESET = 3;
constexpr int IX_GROUP = 4;
constexpr int IX_INDEX = 5;
constexpr int IX_BANK = 6;
constexpr int IX_LEN = 9;
constexpr int MIN_COLLECTED = 13;  // a frame without payload
constexpr int FRAME_CONSTANT = 13; // FRAME_START .. FRAME_END = payload + 13
constexpr int NAME_CHARS = 15;

PresetImage* NamedImage(int preset) {
    if (preset == 0)
        return &g_curImage;
    if (preset >= 1 && preset <= NUM_STORED_PRESETS)
        return &g_storedPresets[preset - 1];
    return nullptr;
}

PresetImage& TargetImage(int bank, int preset) {
    if (bank == FRAME_BANK && preset >= 1 && preset <= NUM_STORED_PRESETS)
        return g_storedPresets[preset - 1];
    return g_curImage;
}
} // namespace

CKTVCommand::CKTVCommand() = default;

CKTVCommand::~CKTVCommand() = default;

void CKTVCommand::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hOwner)
        ::PostMessage(m_hOwner, message, wParam, lParam);
}

int CKTVCommand::PayloadBytes(int limit) const {
    return std::clamp(m_nPayloadLen, 0, limit);
}

// ---- Feeders ---------------------------------------------------------------------------------

int CKTVCommand::FeedNetData(int count) {
    count = std::clamp(count, 0, std::min(INPUT_SIZE, NET_RECV_SIZE));
    std::lock_guard lock(g_linkLock);
    std::memcpy(m_input, g_netRecvBuf, static_cast<size_t>(count));
    std::memset(g_netRecvBuf, 0, static_cast<size_t>(count));
    return AssembleFrame(count);
}

int CKTVCommand::FeedHidReport(int count) {
    if (!m_bUsbOpen.load() || count == 0)
        return 1;
    std::lock_guard lock(g_linkLock);
    std::memcpy(m_input, g_hidInReport + 1, HID_IN_REPORT_SIZE - 1);
    std::memset(g_hidInReport + 1, 0, HID_IN_REPORT_SIZE - 1);
    return AssembleFrame(HID_IN_REPORT_SIZE - 1);
}

int CKTVCommand::FeedSerialByte(BYTE byte) {
    std::lock_guard lock(g_linkLock);
    m_input[0] = byte;
    return AssembleFrame(1);
}

int CKTVCommand::FeedBytes(const BYTE* data, int count) {
    int result = 0;
    std::lock_guard lock(g_linkLock);
    while (data && count > 0) {
        const int n = std::min(count, INPUT_SIZE);
        std::memcpy(m_input, data, static_cast<size_t>(n));
        if (AssembleFrame(n))
            result = 1;
        data += n;
        count -= n;
    }
    return result;
}

// ---- Parser ----------------------------------------------------------------------------------

int CKTVCommand::AssembleFrame(int count) {
    m_checksum = 0;
    count = std::min(count, INPUT_SIZE);
    if (count <= 0)
        return 0;
    int i = 0;
    if (!m_bSynced) {
        for (; i < count; ++i) {
            const BYTE b = m_input[i];
            if (b == FRAME_SYNC) {
                ++m_nSyncCount;
            } else if (b == FRAME_START && m_nSyncCount == 3) {
                m_bSynced = 1;
                m_nSyncCount = 0;
                break;
            } else {
                m_nSyncCount = 0;
            }
        }
        if (!m_bSynced) {
            std::memset(m_input, 0, static_cast<size_t>(count));
            return 0;
        }
    }
    // Room is guaranteed: collected stays below the largest frame before each append.
    const int n = std::min(count - i, FRAME_BUFFER_SIZE - m_nCollected);
    std::memcpy(m_frame + m_nCollected, m_input + i, static_cast<size_t>(n));
    m_nCollected += n;
    std::memset(m_input, 0, static_cast<size_t>(count));
    if (m_nCollected < MIN_COLLECTED)
        return 0;
    const int payload = m_frame[IX_LEN] | (m_frame[IX_LEN + 1] << 8);
    if (payload > LinkFrame::MAX_PAYLOAD) {
        // A length no device frame can have: drop the header and hunt again.
        ResetParser();
        return 0;
    }
    m_nExpected = payload + FRAME_CONSTANT;
    if (m_nCollected < m_nExpected)
        return 0;
    m_bFrameComplete = 1;
    return CmdCallback();
}

int CKTVCommand::CmdCallback() {
    const int end = m_nExpected;
    BYTE x = 0;
    for (int k = 1; k <= end - 3; ++k)
        x ^= m_frame[k];
    m_checksum = x;
    if (m_frame[end - 1] != FRAME_END || m_frame[end - 2] != x) {
        m_nCollected = 0;
        m_bSynced = 0;
        m_bResendWanted = 1;
        return 0;
    }
    m_nType = m_frame[IX_TYPE];
    m_nPreset = m_frame[IX_PRESET];
    m_nGroup = m_frame[IX_GROUP];
    m_nIndex = m_frame[IX_INDEX];
    m_nBank = m_frame[IX_BANK];
    m_nPayloadLen = m_frame[IX_LEN] | (m_frame[IX_LEN + 1] << 8);
    m_nReadCursor = FIRST_PAYLOAD;

    switch (m_nType) {
    case FRAME_ACK:
        if (IsOutOfTurn()) {
            ResetParser();
            return 0;
        }
        LearnAcknowledgedWrite();
        // Progress counts only answers that complete the head; a RESEND never does.
        TrackProgress();
        ResetParser();
        RemoveHead();
        return 1;
    case FRAME_RESEND:
        ResetParser();
        RewindHead();
        MarkHeadResend();
        return 0;
    case FRAME_DATA:
        return DispatchData();
    default:
        ResetParser();
        return 1;
    }
}

int CKTVCommand::DispatchData() {
    const BYTE* p = Payload();
    if (g_bLinkCheckPending.load()) {
        if (m_nGroup == GROUP_SYSTEM && m_nIndex == CMD_LINK_CHECK && m_nPayloadLen == 1 && p[0] == 0) {
            TrackProgress();
            RemoveHead();
            g_bLinkCheckPending = 0;
            ResetParser();
            return 1;
        }
        ResetParser();
        return 0;
    }
    if (m_nPayloadLen == 0) {
        // Stopped before the notice: its handler may look at the flag at once.
        g_bTransfersStopped = 1;
        Post(WM_EMPTY_REPLY, 0, 0);
        ResetParser();
        return 1;
    }
    if (IsOutOfTurn()) {
        ResetParser();
        return 0;
    }
    switch (m_nGroup) {
    case GROUP_MIC:
    case GROUP_EFFECT:
        TrackProgress();
        break;
    case GROUP_INPUT:
        TrackProgress();
        StoreInputRecord();
        break;
    case GROUP_OUTPUT:
        TrackProgress();
        StoreOutputRecord();
        break;
    case GROUP_SYSTEM:
        TrackProgress();
        DispatchSystemRecord();
        break;
    default:
        ResetParser();
        return 1;
    }
    ResetParser();
    RemoveHead();
    return 1;
}

void CKTVCommand::StoreInputRecord() {
    if (m_nIndex < 0 || m_nIndex >= NUM_INPUTS)
        return; // no such record: the answer is consumed, nothing stored
    PresetImage& image = TargetImage(m_nBank, m_nPreset);
    const int n = PayloadBytes(static_cast<int>(sizeof(InputRecord)));
    BYTE* record = RecordBytes(image.inputs[m_nIndex]);
    const CheckPair* pair = HeadCheck(GROUP_INPUT, m_nIndex);
    if (!pair) {
        std::memcpy(record, Payload(), static_cast<size_t>(n));
        return;
    }
    // A check: the bytes the file does not carry stay as the device holds them, in the program's
    // copy and in the write behind this read.
    const int kept = pair->kept;
    if (kept < 0 || kept >= n)
        return;
    std::memcpy(record + kept, Payload() + kept, static_cast<size_t>(n - kept));
    if (CSendData* write = Waiting(pair->write)) {
        BYTE* f = write->GetData();
        if (f && write->GetSize() == LinkFrame::RecordPayloadSize(GROUP_INPUT) + LinkFrame::OVERHEAD) {
            std::memcpy(f + LinkFrame::OFS_PAYLOAD + kept, Payload() + kept, static_cast<size_t>(n - kept));
            write->Reseal();
        }
    }
}

void CKTVCommand::StoreOutputRecord() {
    if (m_nIndex < 0 || m_nIndex >= NUM_OUTPUTS)
        return;
    PresetImage& image = TargetImage(m_nBank, m_nPreset);
    const int n = PayloadBytes(static_cast<int>(sizeof(OutputRecord)));
    std::memcpy(&image.outputs[m_nIndex], Payload(), static_cast<size_t>(n));
    if (m_nIndex != NUM_OUTPUTS - 1)
        return;
    if (m_nBank == FRAME_BANK) {
        if (m_nPreset == NUM_STORED_PRESETS)
            Post(WM_PRESETS_RECEIVED, NUM_STORED_PRESETS, 0);
        else if (m_nPreset == 0)
            Post(WM_LIVE_DATA_RECEIVED, 0, 0);
    } else {
        Post(WM_LIVE_DATA_RECEIVED, static_cast<WPARAM>(m_nPreset), 0);
    }
}

void CKTVCommand::DispatchSystemRecord() {
    const BYTE* p = Payload();
    auto copy = [&](void* dst, int size) { std::memcpy(dst, p, static_cast<size_t>(PayloadBytes(size))); };
    switch (m_nIndex) {
    case CMD_PRESET_NAME: {
        PresetImage* image = NamedImage(m_nPreset);
        if (!image)
            break;
        std::memcpy(image->system.name, p, static_cast<size_t>(PayloadBytes(PRESET_NAME_KEPT)));
        KeepPresetName(image->system.name);
        break;
    }
    case CMD_SOURCE_SET:
        if (PayloadBytes(CRecordGate::kBytes) < CRecordGate::kBytes) {
            copy(&g_pcSourceSet, sizeof g_pcSourceSet);
            break;
        }
        TakeSourceRead();
        break;
    case CMD_SYSTEM_DATA:
        if (PayloadBytes(CSystemDataSync::kBytes) < CSystemDataSync::kBytes) {
            copy(&g_systemData, sizeof g_systemData);
            break;
        }
        TakeSystemRead();
        break;
    case CMD_SPEAKER_MAP:
        copy(&g_speakerMap, sizeof g_speakerMap);
        m_bViewWait = 1;
        break;
    case CMD_BOOT_SOURCE:
        copy(&g_bootSource, sizeof g_bootSource);
        m_bViewWait = 1;
        break;
    case CMD_DEVICE_STATE:
        StoreDeviceState();
        break;
    case CMD_VERSION:
        copy(g_strDevVersion, 11);
        Post(WM_VERSION_RECEIVED, 0, 0);
        break;
    case CMD_LOCK_RECORD: {
        BYTE* rec = reinterpret_cast<BYTE*>(&g_lockRecord);
        const int n = PayloadBytes(static_cast<int>(sizeof g_lockRecord));
        for (int k = 0; k < n; ++k)
            rec[k] = static_cast<BYTE>(p[k] ^ LOCK_MASK);
        const int a = static_cast<WORD>(rec[0] | (rec[1] << 8));
        const int b = static_cast<WORD>(rec[2] | (rec[3] << 8));
        if (a != 0 && b >= a)
            Post(WM_LOCK_RECORD_RECEIVED, 0, 0);
        break;
    }
    case CMD_PRESET_NUMBER: {
        const int preset = p[0];
        if (preset >= 1 && preset <= NUM_STORED_PRESETS)
            std::memcpy(g_curImage.system.name, g_storedPresets[preset - 1].system.name, NAME_CHARS);
        g_curPresetNo[0] = static_cast<BYTE>(preset);
        break;
    }
    case CMD_SLOT_TABLE:
        copy(&g_slotTable, sizeof g_slotTable);
        Post(WM_SYSTEM_RECORD_RECEIVED, 0, 0);
        break;
    default:
        break;
    }
}

namespace {
constexpr int kStateMasterOnByte = 14;
constexpr int kStateLastLevelByte = 7;

// Whether the view has something to show from the newest device state: the bytes it takes over,
// input type (0), source levels (2..7, bytes of g_pcSourceSet) and master switch (14), differ from
// the image. The idle poll answers many times a second; an unchanged answer wakes nobody. Caller
// holds g_linkLock.
bool DeviceStateDiffersFromImage() {
    const auto* source = reinterpret_cast<const BYTE*>(&g_pcSourceSet);
    if (g_devStateBytes[0].load() != g_pcSourceSet.inputType)
        return true;
    for (int i = 2; i <= 7; ++i)
        if (g_devStateBytes[i].load() != source[i])
            return true;
    return g_devStateBytes[14].load() != g_systemData.masterOn;
}
} // namespace

void CKTVCommand::StoreDeviceState() {
    const int n = PayloadBytes(static_cast<int>(std::size(g_devStateBytes)));
    const BYTE* p = Payload();
    for (int k = 0; k < n; ++k)
        g_devStateBytes[k] = p[k];
    // The poll this answers, so the view keeps what the program changed after it was built; an
    // answer that finds no poll at the head is of unknown age (0).
    const CSendData* head = m_queue.GetHeadPacket();
    const BYTE* f = head ? head->GetData() : nullptr;
    const bool poll = f && head->GetSize() > LinkFrame::OFS_INDEX && f[LinkFrame::OFS_TYPE] == FRAME_READ &&
                      f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && f[LinkFrame::OFS_INDEX] == CMD_DEVICE_STATE;
    const std::uint64_t serial = poll ? head->GetSerial() : 0;
    // A source-settings byte the device shows as the program holds it is no change of the
    // program's to write (a write on its way is not in the report yet).
    if (n > kStateLastLevelByte && !IsRecordQueued(CMD_SOURCE_SET)) {
        const BYTE* mine = RecordBytes(g_pcSourceSet);
        for (int i = 0; i <= kStateLastLevelByte; ++i)
            if (i != 1 && g_devStateSerials.Shows(i, serial) && p[i] == mine[i])
                m_sourceGate.Adopt(mine, 1u << i);
    }
    // The amplifier's own controls changed the master switch or the input type, and maybe the
    // volume the report does not carry: the record is read before anything queued after this
    // poll goes out, and those writes take the device's values when it answers.
    if (n > kStateMasterOnByte) {
        const bool typeDiffers = g_devStateSerials.Shows(0, serial) && p[0] != g_pcSourceSet.inputType;
        if (m_systemData.NeedsReread(p[kStateMasterOnByte], typeDiffers ? p[0] : -1)) {
            // Writes queued while the poll was out were built before the program saw the switch.
            // Those writes take the device's bytes from their own reads, which follow it. The
            // program's copy takes the reported switch now: the view may take this report after
            // the read's answer or never, and a switch left as it was is no press.
            const auto reported = m_systemData.Reported(p[kStateMasterOnByte]);
            constexpr unsigned master = 1u << offsetof(SystemDataRecord, masterOn);
            m_systemGate.TakeDevice(reported.data(), RecordBytes(g_systemData), PendingMask(CMD_SYSTEM_DATA),
                                    master);
            m_systemData.StartReread(reported.data());
            m_queue.InsertAfterHead(BuildSystemReadFrame(CMD_SYSTEM_DATA, 0));
            Post(WM_SYSTEM_DATA_RECEIVED, SYSTEM_DATA_READ, 0);
        }
    }
    if (!DeviceStateDiffersFromImage())
        return;
    // Only the newest state matters: one notice at most waits in the view's queue.
    if (m_hOwner)
        r9::msg::RemovePending(m_hOwner, WM_DEVICE_STATE);
    Post(WM_DEVICE_STATE, static_cast<WPARAM>(serial), m_nPayloadLen);
}

void CKTVCommand::TrackProgress() {
    CSendData* head = m_queue.GetHeadPacket();
    if (!head || head->GetProgress() == 0)
        return;
    const int step = head->GetStepCode();
    if (step == 0) {
        LinkViewServices().SetTransferPos(head->GetProgress());
        if (head->IsSendEnd(g_nLinkState != LINK_NONE))
            Post(WM_TRANSFER_DONE, 0, 1);
        if (head->IsReadEnd(g_nLinkState != LINK_NONE))
            Post(WM_TRANSFER_DONE, 0, 0);
        return;
    }
    const int max = g_nUpdateBarMax.load();
    int pos = g_nUpdateBarPos.load() + 1;
    const char* text = nullptr;
    bool done = false;
    switch (step) {
    case HEXApply:
        text = LangText(g_strFwBegins, g_strFwBeginsCn);
        m_bDataPhase = 0;
        break;
    case HEXStart:
        m_bDataPhase = 0;
        break;
    case HEXData:
        if (!m_bDataPhase) {
            text = LangText(g_strFwProgramming, g_strFwProgrammingCn);
            pos = std::min(pos, max - 1);
        }
        m_bDataPhase = 1;
        break;
    case IAP_DSP_REQUEST_INFO:
        text = LangText(g_strFwProgramming, g_strFwProgrammingCn);
        m_bDataPhase = 1;
        break;
    case IAP_DSP_DATA:
        text = LangText(g_strFwProgramming, g_strFwProgrammingCn);
        m_bDataPhase = 1;
        pos = std::min(pos, max - 1);
        break;
    case HEXEnd:
        text = LangText(g_strFwSuccess, g_strFwSuccessCn);
        m_bDataPhase = 0;
        pos = max;
        g_bFirmwareFinished = 1;
        done = true;
        break;
    case IAP_DSP_END_INF:
        m_bDataPhase = 0;
        if (!g_bDspImageLoaded.load()) {
            text = LangText(g_strFwSuccess, g_strFwSuccessCn);
            pos = max;
            done = true;
        }
        break;
    default:
        break;
    }
    if (!g_bUpdateAborting.load()) {
        g_nUpdateBarPos = pos;
        LinkViewServices().SetUpdateProgress(pos, text);
    }
    if (done)
        Post(WM_FIRMWARE_DONE, 0, HEXEnd);
}

void CKTVCommand::FinishFirmwareProgress() {
    std::lock_guard lock(g_linkLock);
    const int max = g_nUpdateBarMax.load();
    m_bDataPhase = 0;
    if (!g_bUpdateAborting.load()) {
        g_nUpdateBarPos = max;
        LinkViewServices().SetUpdateProgress(max, LangText(g_strFwSuccess, g_strFwSuccessCn));
    }
    g_bFirmwareFinished = 1;
    Post(WM_FIRMWARE_DONE, 0, HEXEnd);
    RemoveHead();
}

void CKTVCommand::ResetParser() {
    std::lock_guard lock(g_linkLock);
    m_nCollected = 0;
    m_bSynced = 0;
    m_nSyncCount = 0;
    m_nExpected = 0;
    std::memset(m_frame, 0, 300);
}

void CKTVCommand::RemoveHead() {
    std::lock_guard lock(g_linkLock);
    if (m_queue.GetQueueCount() == 0)
        return;
    if (const CSendData* head = m_queue.GetHeadPacket())
        m_pairs.Answered(head->GetSerial());
    m_queue.RemoveHead();
    ClearSerialStatus();
    ResetSerialFlags();
    g_bSerialPacketCurrent = 0;
}

int CKTVCommand::EndLongWait(int result) {
    {
        std::lock_guard lock(g_linkLock);
        const CSendData* head = m_queue.GetHeadPacket();
        if (!head || !head->IsLongWait())
            return 0;
        if (result == 0)
            RemoveHead();
    }
    Post(WM_WIFI_RESET_DONE, 0, result);
    return 1;
}

void CKTVCommand::ClearQueue() {
    std::lock_guard lock(g_linkLock);
    // The hold's write may have reached the device and its return not: the screen shows the switch
    // the device acknowledged last, not the one the return would have brought.
    if (m_masterHold.Drop(m_queue) && m_systemData.KnownMasterOn() >= 0) {
        g_systemData.masterOn = static_cast<BYTE>(m_systemData.KnownMasterOn());
        Post(WM_SYSTEM_DATA_RECEIVED, SYSTEM_DATA_HOLD_CUT, 0);
    }
    m_queue.ClearQueue();
    m_pairs.Clear();
    m_systemData.Forget();
    m_systemGate.Forget(RecordBytes(g_systemData));
    m_sourceGate.Forget(RecordBytes(g_pcSourceSet));
    m_nOpenWrite[0] = m_nOpenWrite[1] = 0;
    ResetParser();
}

namespace {
// The bytes a packet writes into the eight-byte system record cmd, or nullptr for any other packet.
BYTE* SystemRecordWritten(const CSendData& packet, int cmd) {
    BYTE* f = packet.GetData();
    if (!f || packet.GetSize() != CSystemDataSync::kBytes + LinkFrame::OVERHEAD)
        return nullptr;
    if (f[LinkFrame::OFS_TYPE] != FRAME_WRITE || f[LinkFrame::OFS_GROUP] != GROUP_SYSTEM ||
        f[LinkFrame::OFS_INDEX] != cmd)
        return nullptr;
    return f + LinkFrame::OFS_PAYLOAD;
}

// The system-data bytes a packet writes, or nullptr for any other packet.
BYTE* SystemDataWritten(const CSendData& packet) {
    return SystemRecordWritten(packet, CMD_SYSTEM_DATA);
}
} // namespace

void CKTVCommand::LearnAcknowledgedWrite() {
    std::lock_guard lock(g_linkLock);
    if (const CSendData* head = m_queue.GetHeadPacket())
        if (const BYTE* written = SystemDataWritten(*head))
            m_systemData.Learn(written);
}

bool CKTVCommand::IsOutOfTurn() {
    const CSendData* head = m_queue.GetHeadPacket();
    const BYTE* f = head ? head->GetData() : nullptr;
    if (!f || head->GetSize() <= LinkFrame::OFS_CHUNK || !m_pairs.ByRead(head->GetSerial()))
        return false;
    const int group = f[LinkFrame::OFS_GROUP];
    const int index = f[LinkFrame::OFS_INDEX];
    const int size =
        group == GROUP_SYSTEM ? LinkFrame::SystemPayloadSize(index) : LinkFrame::RecordPayloadSize(group);
    return m_nType != FRAME_DATA || !LinkFrame::AnswersRead(f, m_nPreset, m_nGroup, m_nIndex, m_nBank) ||
           m_nPayloadLen < size;
}

const CheckPair* CKTVCommand::HeadCheck(int group, int index) {
    const CSendData* head = m_queue.GetHeadPacket();
    const CheckPair* pair = head ? m_pairs.ByRead(head->GetSerial()) : nullptr;
    return pair && pair->group == group && pair->index == index ? pair : nullptr;
}

CSendData* CKTVCommand::Waiting(std::uint64_t serial) {
    CSendData* found = nullptr;
    if (serial != 0)
        m_queue.ForEachWaiting([&](CSendData& packet) {
            if (packet.GetSerial() == serial)
                found = &packet;
        });
    return found;
}

unsigned CKTVCommand::PendingMask(int cmd) {
    unsigned carried = 0;
    m_queue.ForEachWaiting([&](CSendData& packet) {
        if (SystemRecordWritten(packet, cmd))
            carried |= packet.GetWriteMask();
    });
    return carried & CRecordGate::kAll;
}

std::uint64_t CKTVCommand::QueuePageWrite(int cmd) {
    return QueuePair(cmd, 0, FALSE, nullptr, true);
}

std::uint64_t CKTVCommand::QueueRecordWrite(int cmd, unsigned forced, BOOL read, const Mark& mark) {
    return QueuePair(cmd, forced, read, mark, false);
}

std::uint64_t CKTVCommand::QueuePair(int cmd, unsigned forced, BOOL read, const Mark& mark, bool page) {
    if (cmd != CMD_SYSTEM_DATA && cmd != CMD_SOURCE_SET)
        return 0;
    std::lock_guard lock(g_linkLock);
    BYTE* copy = cmd == CMD_SYSTEM_DATA ? RecordBytes(g_systemData) : RecordBytes(g_pcSourceSet);
    const unsigned mask = Gate(cmd).Changes(copy, forced);
    std::uint64_t& open = m_nOpenWrite[cmd == CMD_SYSTEM_DATA ? 0 : 1];
    if (mask == 0 && !read)
        return 0;
    if (mask != 0 && page) {
        // A page's write still waiting last in the queue takes the change: a fader's steps go out
        // as one write, and nothing queued after it passes it.
        CSendData* last = nullptr;
        m_queue.ForEachWaiting([&](CSendData& packet) { last = &packet; });
        CheckPair* pair = last ? m_pairs.ByWrite(last->GetSerial()) : nullptr;
        if (pair && last->GetSerial() == open)
            if (BYTE* written = SystemRecordWritten(*last, cmd)) {
                for (int i = 0; i < CRecordGate::kBytes; ++i)
                    if (mask >> i & 1u)
                        written[i] = copy[i];
                pair->mask |= mask;
                last->SetWriteMask(pair->mask);
                last->Reseal();
                return open;
            }
    }
    // Marked first: a state report polled before the write shows the device's old bytes.
    if (mask != 0)
        g_devStateSerials.RecordChanged(cmd);
    std::unique_ptr<CSendData> check = BuildSystemReadFrame(cmd, 0);
    std::unique_ptr<CSendData> write = mask != 0 ? BuildSystemFrame(cmd, 0) : nullptr;
    if (!check)
        return 0;
    if (write)
        write->SetWriteMask(mask);
    if (mark)
        mark(write ? *write : *check);
    const std::uint64_t serial = write ? write->GetSerial() : 0;
    m_pairs.Add({check->GetSerial(), serial, 0, GROUP_SYSTEM, cmd, mask, 0});
    open = page ? serial : 0;
    Enqueue(std::move(check));
    Enqueue(std::move(write));
    return serial;
}

void CKTVCommand::SwitchMaster(BYTE on) {
    std::lock_guard lock(g_linkLock);
    on = on ? 1 : 0;
    // While a hold runs the device stays off until its end, which gives the choice back; an "off"
    // also takes back a switch-on of the amplifier's that the copy took meanwhile.
    if (!m_masterHold.TakeUserSwitch(on) || on == 0)
        g_systemData.masterOn = on;
    // A return waiting in the queue gives back this switch, not the one saved when its hold began:
    // a return of the old switch would play until the page's write came behind it.
    CSendData* back = Waiting(m_masterHold.ReturnSerial());
    if (BYTE* written = back ? SystemRecordWritten(*back, CMD_SYSTEM_DATA) : nullptr) {
        written[offsetof(SystemDataRecord, masterOn)] = on;
        back->Reseal();
    }
}

void CKTVCommand::Enqueue(std::unique_ptr<CSendData> packet) {
    if (!packet)
        return;
    if (m_sink)
        m_sink(std::move(packet));
    else
        AddPacket(std::move(packet));
}

void CKTVCommand::QueueNameAhead() {
    Enqueue(LinkDocument().BuildNameFrame());
}

void CKTVCommand::AdoptDeviceBytes(int cmd, unsigned mask) {
    if (cmd != CMD_SYSTEM_DATA && cmd != CMD_SOURCE_SET)
        return;
    std::lock_guard lock(g_linkLock);
    Gate(cmd).Adopt(cmd == CMD_SYSTEM_DATA ? RecordBytes(g_systemData) : RecordBytes(g_pcSourceSet), mask);
}

void CKTVCommand::ClaimRecordBytes(int cmd, unsigned mask) {
    if (cmd != CMD_SYSTEM_DATA && cmd != CMD_SOURCE_SET)
        return;
    std::lock_guard lock(g_linkLock);
    Gate(cmd).Claim(mask);
}

void CKTVCommand::TakeSystemRead() {
    const BYTE* device = Payload();
    const CheckPair* pair = HeadCheck(GROUP_SYSTEM, CMD_SYSTEM_DATA);
    // A plain read (the connect's) tells the view nothing; a check or a reread does.
    const bool told = pair || m_systemData.IsRereading();
    constexpr int master = offsetof(SystemDataRecord, masterOn);
    // Only the write behind this read takes its answer: a write behind a later read takes that
    // read's, and the hold learns the amplifier's switch from its own reads alone.
    CSendData* write = pair ? Waiting(pair->write) : nullptr;
    BYTE* written = write ? SystemRecordWritten(*write, CMD_SYSTEM_DATA) : nullptr;
    bool returned = false;
    if (written) {
        CRecordGate::MergeWrite(device, written, pair->mask);
        const BYTE before = written[master];
        m_masterHold.TakeCheck(write->GetSerial(), device[master], written[master]);
        returned = written[master] != before;
        write->Reseal();
    }
    m_systemGate.TakeDevice(device, RecordBytes(g_systemData), PendingMask(CMD_SYSTEM_DATA));
    // The master's return gives back a switch the amplifier turned on: the program holds it too.
    if (returned) {
        g_systemData.masterOn = written[master];
        m_systemGate.Adopt(RecordBytes(g_systemData), 1u << master);
    }
    m_systemData.Learn(device);
    if (told)
        Post(WM_SYSTEM_DATA_RECEIVED, SYSTEM_DATA_READ, 0);
}

void CKTVCommand::TakeSourceRead() {
    const BYTE* device = Payload();
    const CheckPair* pair = HeadCheck(GROUP_SYSTEM, CMD_SOURCE_SET);
    BYTE* mine = RecordBytes(g_pcSourceSet);
    static_assert(sizeof(SourceSetRecord) == CRecordGate::kBytes);
    SourceSetRecord record;
    std::memcpy(&record, device, sizeof record);
    // A level or an input out of range is no choice of the amplifier's: a check keeps the
    // program's, and the write behind it puts that back. A plain read (the connect's) takes it,
    // for the range question; a check without a write leaves it to the state report's.
    if (pair)
        RecordRanges::MendSourceSet(record, g_pcSourceSet);
    BYTE* taken = RecordBytes(record);
    if (CSendData* write = pair ? Waiting(pair->write) : nullptr)
        if (BYTE* written = SystemRecordWritten(*write, CMD_SOURCE_SET)) {
            CRecordGate::MergeWrite(taken, written, pair->mask);
            write->Reseal();
        }
    m_sourceGate.TakeDevice(taken, mine, PendingMask(CMD_SOURCE_SET));
    if (pair)
        Post(WM_SOURCE_SET_RECEIVED, 0, 0);
}

std::unique_ptr<CSendData> CKTVCommand::BuildInputCheck(int preset, int index, int kept,
                                                        std::uint64_t write) {
    auto frame = BuildReadFrame(preset, GROUP_INPUT, index, FALSE, TRUE);
    std::lock_guard lock(g_linkLock);
    if (frame)
        m_pairs.Add({frame->GetSerial(), write, preset, GROUP_INPUT, index, 0, kept});
    return frame;
}

void CKTVCommand::ReadBeforeResend() {
    std::lock_guard lock(g_linkLock);
    const CSendData* head = m_queue.GetHeadPacket();
    CheckPair* pair = head ? m_pairs.ByWrite(head->GetSerial()) : nullptr;
    if (!pair)
        return;
    std::unique_ptr<CSendData> read =
        pair->group == GROUP_SYSTEM ? BuildSystemReadFrame(pair->index, 0)
                                    : BuildReadFrame(pair->preset, pair->group, pair->index, FALSE, TRUE);
    if (!read)
        return;
    pair->read = read->GetSerial();
    m_queue.InsertAtHead(std::move(read));
    ClearSerialStatus();
}

bool CKTVCommand::IsRecordQueued(int cmd) {
    auto carries = [cmd](const CSendData& packet) {
        const BYTE* f = packet.GetData();
        return f && packet.GetSize() > LinkFrame::OFS_INDEX &&
               (f[LinkFrame::OFS_TYPE] == FRAME_WRITE || f[LinkFrame::OFS_TYPE] == FRAME_READ) &&
               f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && f[LinkFrame::OFS_INDEX] == cmd;
    };
    std::lock_guard lock(g_linkLock);
    const CSendData* head = m_queue.GetHeadPacket();
    bool queued = head && carries(*head);
    m_queue.ForEachWaiting([&](CSendData& packet) { queued = queued || carries(packet); });
    return queued;
}
