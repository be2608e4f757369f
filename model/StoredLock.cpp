/*
 * Gives a plain view of a held preset whose outputs are XOR-scrambled, and puts edits back
 * scrambled: Scrambled reads output 1's marker, Plain flips a copy, and EditPlain flips in place,
 * runs the edit, restores output 1's marker and lock code, then flips back.
 */
#include "model/StoredLock.h"

#include "wire/LinkFrame.h"

#include <cstring>

bool CStoredLock::Scrambled(const PresetImage& held) {
    return IsLockedMarker(held.outputs[0].GetLockMark().marker);
}

PresetImage CStoredLock::Plain(const PresetImage& held) {
    PresetImage plain = held;
    if (Scrambled(held))
        FlipOutputs(plain);
    return plain;
}

void CStoredLock::EditPlain(PresetImage& held, const std::function<void(PresetImage&)>& edit) {
    if (!Scrambled(held)) {
        edit(held);
        return;
    }
    FlipOutputs(held);
    const LockMarkBlock lock = held.outputs[0].GetLockMark();
    edit(held);
    // A mended output 1 keeps the lock: the marker and the code the preset was scrambled with.
    LockMarkBlock mark = held.outputs[0].GetLockMark();
    mark.marker = lock.marker;
    std::memcpy(mark.code, lock.code, sizeof mark.code);
    held.outputs[0].SetLockMark(mark);
    FlipOutputs(held);
}

void CStoredLock::FlipOutputs(PresetImage& image) {
    // The marker is saved before the XOR and written back after, so it keeps its value in both
    // directions; every other byte XOR-ed twice returns to itself.
    const BYTE marker = image.outputs[0].GetLockMark().marker;
    for (OutputRecord& out : image.outputs) {
        BYTE* bytes = reinterpret_cast<BYTE*>(&out);
        for (size_t k = 0; k < sizeof out; ++k)
            bytes[k] ^= LOCK_MASK;
    }
    LockMarkBlock mark = image.outputs[0].GetLockMark();
    mark.marker = marker;
    image.outputs[0].SetLockMark(mark);
}
