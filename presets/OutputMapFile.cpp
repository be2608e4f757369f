/*
 * Converts the speaker map and the crossover table to and from a byte image behind a magic header.
 * Decode accepts the current or the old magic and copies the body over a copy of the base records.
 * It flags only the speaker-map and crossover parts, so a later commit writes nothing else. Valid
 * judges records with the same range check and placement test the commit uses.
 */
#include "presets/OutputMapFile.h"

#include "presets/ArchiveMagic.h"
#include "presets/PresetCommit.h"
#include "presets/PresetFileIo.h"
#include "presets/PresetRangeCheck.h"

#include <cstring>

// Layout after the magic is the eight map bytes, then eight bytes per crossover entry: the
// high-pass frequency bytes in stored order, its slope and family, then the same four for the low
// pass.
std::vector<BYTE> COutputMapFile::Encode(const PresetRecords& records) {
    std::vector<BYTE> out;
    out.reserve(kFileSize);
    ArchiveMagic::Write(out, kMagic);
    const BYTE* map = RecordBytes(records.speakerMap.speakerMap);
    out.insert(out.end(), map, map + 8);
    for (const XoverRecord& x : records.xoverTable) {
        // In the file the slope comes before the family.
        out.push_back(x.hpFreq.b[0]);
        out.push_back(x.hpFreq.b[1]);
        out.push_back(x.hpSlope);
        out.push_back(x.hpFamily);
        out.push_back(x.lpFreq.b[0]);
        out.push_back(x.lpFreq.b[1]);
        out.push_back(x.lpSlope);
        out.push_back(x.lpFamily);
    }
    return out;
}

PresetReadResult COutputMapFile::Decode(const BYTE* data, std::size_t size, const PresetRecords& base) {
    const ArchiveMagic magic = ArchiveMagic::Read(data, size);
    // Bytes past the body are ignored. A file even one byte short of the body is refused with the
    // same text as an unknown magic.
    if ((magic.text != kMagic && magic.text != kOldMagic) || size < magic.bodyOffset + kBodySize)
        return PresetReadResult::Refused(kTextReadMapError);
    PresetReadResult r;
    r.records = base;
    const BYTE* p = data + magic.bodyOffset;
    std::memcpy(RecordBytes(r.records.speakerMap.speakerMap), p, 8);
    p += 8;
    for (XoverRecord& x : r.records.xoverTable) {
        x.hpFreq.b[0] = p[0];
        x.hpFreq.b[1] = p[1];
        x.hpSlope = p[2];
        x.hpFamily = p[3];
        x.lpFreq.b[0] = p[4];
        x.lpFreq.b[1] = p[5];
        x.lpSlope = p[6];
        x.lpFamily = p[7];
        p += 8;
    }
    r.parts = PRESET_PART_SPEAKER_MAP | PRESET_PART_XOVER_TABLE;
    r.ok = true;
    return r;
}

PresetReadResult COutputMapFile::ReadFile(const CString& path, const PresetRecords& base) {
    std::vector<BYTE> bytes;
    if (!CPresetFileIo::ReadWholeFile(path, bytes))
        return PresetReadResult::Refused(kTextReadMapError);
    return Decode(bytes.data(), bytes.size(), base);
}

// Builds a read marked as Decode marks one, so Find checks only the map and the crossover entries.
// Placeable then tests the map's range and placement rule; no live or stored image is judged
// because those parts are absent.
bool COutputMapFile::Valid(const PresetRecords& records) {
    PresetReadResult read;
    read.ok = true;
    read.records = records;
    read.parts = PRESET_PART_SPEAKER_MAP | PRESET_PART_XOVER_TABLE;
    return !CPresetRangeCheck::Find(read).Any() && CPresetCommit::Placeable(read);
}

BOOL COutputMapFile::WriteFile(const CString& path, const PresetRecords& records) {
    return CPresetFileIo::WriteFileAtomic(path, Encode(records));
}
