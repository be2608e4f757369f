/*
 * Turns the live parameter image, the stored presets, the machine presets' effect records and the
 * system records into finished frames through BuildFrame. The builders that read shared records
 * take g_linkLock for the whole build, while the two read-request builders read only g_nDeviceAddr
 * and take no lock. Output records never go out with their own position byte: each carries
 * OutputMapCode for its index, written before any scrambling so the code is scrambled with the
 * rest. Live output records follow the lock flags: locked ones get the lock code and a clear '!'
 * marker, and unlocked output 1 gets a blank marker.
 */
#include "model/RecordFrames.h"

#include "model/Conversions.h"
#include "model/DataDefine.h"
#include "model/Globals.h"
#include "model/StoredLock.h"
#include "wire/FrameBuilder.h"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace {

// The lock code is copied kLockCodeLength bytes long, starting at the code member of the marker
// block inside output 1's name field.
constexpr int kLockMarkerByte = offsetof(OutputRecord, name); // LockMarkBlock of output 1
constexpr int kLockCodeByte = kLockMarkerByte + offsetof(LockMarkBlock, code);
constexpr int kLockCodeLength = 6;
constexpr int kPositionByte = offsetof(OutputRecord, position);

// Start of the record of (group, index) in an image, with its size; nullptr
// when out of range.
const BYTE* RecordOf(const PresetImage& image, int group, int index, int* size) {
    // Gives the record size through size, so a caller can check a chunk against the record's real
    // length.
    switch (group) {
    case GROUP_MIC:
        if (index != 0)
            return nullptr;
        *size = sizeof(MicRecord);
        return RecordBytes(image.mic);
    // The effect record takes any index, since there is only one.
    case GROUP_EFFECT:
        *size = sizeof(EffectRecord);
        return RecordBytes(image.system.effect);
    case GROUP_INPUT:
        if (index < 0 || index >= NUM_INPUTS)
            return nullptr;
        *size = sizeof(InputRecord);
        return RecordBytes(image.inputs[index]);
    case GROUP_OUTPUT:
        if (index < 0 || index >= NUM_OUTPUTS)
            return nullptr;
        *size = sizeof(OutputRecord);
        return RecordBytes(image.outputs[index]);
    default:
        return nullptr;
    }
}

const PresetImage* StoredPreset(int preset) {
    // Only presets 1..6 have stored images, so preset 3 gives g_storedPresets[2]; 0 (live) and any
    // other number give nullptr.
    return preset >= 1 && preset <= 6 ? &g_storedPresets[preset - 1] : nullptr;
}

FrameHeader Header(BYTE type, int preset, int group, int index, int chunk = 0, int linkFlag = 0) {
    return FrameHeader{type, g_nDeviceAddr, preset, group, index, chunk, linkFlag};
}

// XOR with LOCK_MASK undoes itself, so running the same pass twice restores the bytes.
void Scramble(BYTE* p, int n) {
    for (int i = 0; i < n; ++i)
        p[i] ^= LOCK_MASK;
}

// An image's position byte may be a file's or a read's: every output record goes out with the
// map's code.
void StampMapCode(BYTE* record, int index) {
    record[kPositionByte] = OutputMapCode(index);
}

// A stored preset's position byte as the preset holds it: scrambled under a lock marker.
BYTE StoredMapCode(const PresetImage& image, int index) {
    const BYTE code = OutputMapCode(index);
    return CStoredLock::Scrambled(image) ? static_cast<BYTE>(code ^ LOCK_MASK) : code;
}

// Live output record into the payload with the data-lock rules.
void PackLiveOutput(BYTE* payload, const BYTE* record, int index) {
    constexpr int kOutputSize = sizeof(OutputRecord);
    // The map code is stamped before scrambling, so a locked frame carries it scrambled like every
    // other byte.
    std::memcpy(payload, record, kOutputSize);
    StampMapCode(payload, index);
    if (g_bDataLocked) {
        ScrambleLockedOutput(payload, index, CString(g_strLockPassword));
    } else if (g_bDataUnlocked && index == 0) {
        // Only output 1 holds the marker; the unlocked case writes a blank marker in the clear.
        payload[kLockMarkerByte] = ' ';
    }
}

} // namespace

void ScrambleLockedOutput(BYTE* record, int index, const CString& code) {
    if (index == 0) {
        // The field is zeroed first, so a code that StringToField rejects leaves six zero bytes.
        // Only the first six of the eight bytes are used.
        BYTE field[8] = {};
        StringToField(field, 8, code); // too long: reported, code stays 0
        std::memcpy(record + kLockCodeByte, field, kLockCodeLength);
    }
    // The code is written before this pass so it goes out scrambled, and the marker is written
    // after it so it stays '!' in the clear.
    Scramble(record, static_cast<int>(sizeof(OutputRecord)));
    if (index == 0)
        record[kLockMarkerByte] = '!';
}

void StampStoredMapCodes(PresetImage& image) {
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        image.outputs[j].position = StoredMapCode(image, j);
}

std::unique_ptr<CSendData> BuildChunkFrame(int group, int index, int chunk) {
    std::lock_guard lock(g_linkLock);
    // The idle poll ignores index and chunk and asks for the device state.
    if (group == GROUP_POLL)
        return BuildFrame(Header(FRAME_READ, 0, GROUP_SYSTEM, CMD_DEVICE_STATE), nullptr,
                          LinkFrame::CHUNK_SIZE);
    int size = 0;
    const BYTE* record = RecordOf(g_curImage, group, index, &size);
    // The whole chunk must lie inside the record. With 8-byte chunks and a 40-byte record, chunk 4
    // needs 40 bytes and passes, while chunk 5 needs 48 and gives nullptr. Bytes past the last
    // whole chunk cannot be sent this way.
    if (!record || chunk < 0 || (chunk + 1) * LinkFrame::CHUNK_SIZE > size)
        return nullptr;
    BYTE payload[LinkFrame::CHUNK_SIZE];
    std::memcpy(payload, record + chunk * LinkFrame::CHUNK_SIZE, LinkFrame::CHUNK_SIZE);
    int linkFlag = 0;
    if (group == GROUP_OUTPUT) {
        const int first = chunk * LinkFrame::CHUNK_SIZE;
        // The map code replaces the position byte only when that byte falls inside this chunk, at
        // its offset relative to the chunk's start.
        if (kPositionByte >= first && kPositionByte < first + LinkFrame::CHUNK_SIZE)
            payload[kPositionByte - first] = OutputMapCode(index);
        // When locked, the chunk is XORed as it stands; no lock code or marker is written here.
        if (g_bDataLocked)
            Scramble(payload, LinkFrame::CHUNK_SIZE);
        // Only chunks 0..30, 32 and 33 carry the output's link flag; the others send 0.
        if (chunk <= 30 || chunk == 32 || chunk == 33)
            linkFlag = GetOutLinkFlag(index);
    }
    return BuildFrame(Header(FRAME_WRITE, 0, group, index, chunk, linkFlag), payload, LinkFrame::CHUNK_SIZE);
}

std::unique_ptr<CSendData> BuildRecordFrame(int preset, int group, int index, BOOL bLive, BOOL bStored) {
    std::lock_guard lock(g_linkLock);
    const int length = LinkFrame::RecordPayloadSize(group);
    // A payload size of 0 means the group has no whole-record write.
    if (length == 0)
        return nullptr;
    const BYTE* source = nullptr;
    int size = 0;
    if (bLive) {
        source = RecordOf(g_curImage, group, index, &size);
    } else if (bStored || group != GROUP_EFFECT) {
        if (const PresetImage* stored = StoredPreset(preset))
            source = RecordOf(*stored, group, index, &size);
    } else if (preset >= FIRST_MACHINE_PRESET && preset < FIRST_MACHINE_PRESET + NUM_MACHINE_PRESETS) {
        source = RecordBytes(g_machinePresets[preset - FIRST_MACHINE_PRESET].effect);
    }
    if (!source)
        return nullptr;

    BYTE payload[LinkFrame::MAX_PAYLOAD];
    int linkFlag = 0;
    if (group == GROUP_OUTPUT) {
        linkFlag = GetOutLinkFlag(index);
        if (bLive) {
            PackLiveOutput(payload, source, index);
        } else {
            std::memcpy(payload, source, static_cast<size_t>(length));
            // A stored output gets its map code scrambled only if that preset holds a lock marker.
            // Live data locks do not decide it.
            if (const PresetImage* stored = StoredPreset(preset))
                payload[kPositionByte] = StoredMapCode(*stored, index);
        }
    } else {
        std::memcpy(payload, source, static_cast<size_t>(length));
    }
    // Only live input and output writes set the flag; mic, effect and stored writes leave it
    // alone.
    if (bLive && (group == GROUP_INPUT || group == GROUP_OUTPUT))
        g_bLiveDataSent = 1;
    return BuildFrame(Header(FRAME_WRITE, preset, group, index, 0, linkFlag), payload, length);
}

std::unique_ptr<CSendData> BuildReadFrame(int preset, int group, int index, BOOL bLive, BOOL /*bStored*/) {
    // A live read of a preset other than 0 sends bank 0 in the chunk field. Preset 0, or any read
    // that is not live, sends FRAME_BANK.
    const int bank = (bLive && preset != 0) ? 0 : FRAME_BANK;
    return BuildFrame(Header(FRAME_READ, preset, group, index, bank), nullptr, LinkFrame::CHUNK_SIZE);
}

std::unique_ptr<CSendData> BuildSystemReadFrame(int cmd, int preset, int /*addr*/) {
    return BuildFrame(Header(FRAME_READ, preset, GROUP_SYSTEM, cmd), nullptr, LinkFrame::CHUNK_SIZE);
}

std::unique_ptr<CSendData> BuildSystemFrame(int cmd, int preset) {
    std::lock_guard lock(g_linkLock);
    // A negative size means the command has no writer.
    const int n = LinkFrame::SystemPayloadSize(cmd);
    if (n < 0)
        return nullptr;
    // The payload is zeroed, so bytes after each case's copy, up to n, go out as 0. A reset
    // command sends n zero bytes.
    BYTE payload[LinkFrame::MAX_PAYLOAD] = {};
    switch (cmd) {
    case CMD_PRESET_NAME: {
        // Preset 0 names the live image and 1..6 the stored presets; any other preset gives
        // nullptr.
        const PresetImage* image = preset == 0 ? &g_curImage : StoredPreset(preset);
        if (!image)
            return nullptr;
        std::memcpy(payload, image->system.name, 15);
        break;
    }
    case CMD_SOURCE_SET:
        std::memcpy(payload, RecordBytes(g_pcSourceSet), 8);
        break;
    case CMD_SYSTEM_DATA:
        std::memcpy(payload, RecordBytes(g_systemData), 8);
        break;
    case CMD_SPEAKER_MAP:
        std::memcpy(payload, RecordBytes(g_speakerMap), 8);
        break;
    case CMD_BOOT_SOURCE:
        std::memcpy(payload, RecordBytes(g_bootSource), 8);
        break;
    case CMD_LOCK_RECORD:
        std::memcpy(payload, RecordBytes(g_lockRecord), 10);
        break;
    case CMD_PRESET_NUMBER:
        payload[0] = g_curPresetNo[0];
        break;
    case CMD_SLOT_TABLE:
        std::memcpy(payload, RecordBytes(g_slotTable), 66);
        break;
    default: // CMD_WIFI_RESET, CMD_FACTORY_RESET: zeros
        break;
    }
    return BuildFrame(Header(FRAME_WRITE, preset, GROUP_SYSTEM, cmd), payload, n);
}
