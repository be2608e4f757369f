#include "model/PlacementRule.h"

#include "model/DataDefine.h"

namespace {

// Companions of each front position (T, M, W, MT, MW, F) as bits of the same indices.
constexpr unsigned kFront[6] = {
    0b010111, // T: T, M, W, MW
    0b000111, // M: T, M, W
    0b001111, // W: T, M, W, MT
    0b001100, // MT: W, MT
    0b010001, // MW: T, MW
    0b100000, // F: F
};
// Rear sides and centre (T, W, F).
constexpr unsigned kThree[3] = {0b011, 0b011, 0b100};

bool InRange(int code) {
    return code >= 0 && code <= SPEAKER_CODE_MAX;
}

} // namespace

bool CPlacementRule::Together(int a, int b) {
    if (!InRange(a) || !InRange(b))
        return false;
    if (a == 0 || b == 0)
        return true;
    if (a == b)
        return false;
    if (a <= 12 && b <= 12)
        return (kFront[(a - 1) % 6] >> ((b - 1) % 6) & 1u) != 0;
    if (a >= 13 && a <= 18 && b >= 13 && b <= 18)
        return (kThree[(a - 13) % 3] >> ((b - 13) % 3) & 1u) != 0;
    if (a >= 19 && a <= 21 && b >= 19 && b <= 21)
        return (kThree[a - 19] >> (b - 19) & 1u) != 0;
    const bool monoA = a == 24;
    const bool monoB = b == 24;
    const bool rearSubA = a == 22 || a == 23;
    const bool rearSubB = b == 22 || b == 23;
    return !(monoA && rearSubB) && !(monoB && rearSubA);
}

bool CPlacementRule::Allows(const BYTE* codes) {
    for (int i = 0; i < NUM_OUTPUTS; ++i) {
        if (!InRange(codes[i]))
            return false;
        for (int j = i + 1; j < NUM_OUTPUTS; ++j)
            if (!Together(codes[i], codes[j]))
                return false;
    }
    return true;
}

bool CPlacementRule::Refuses(const BYTE* codes) {
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (!InRange(codes[i]))
            return false;
    return !Allows(codes);
}

bool CPlacementRule::Offers(const BYTE* codes, int out, int code) {
    if (!InRange(code))
        return false;
    for (int k = 0; k < NUM_OUTPUTS; ++k)
        if (k != out && InRange(codes[k]) && !Together(codes[k], code))
            return false;
    return true;
}

bool CPlacementRule::Clean(BYTE* codes) {
    bool changed = false;
    for (int i = 1; i < NUM_OUTPUTS; ++i) {
        if (codes[i] == 0 || !InRange(codes[i]))
            continue;
        for (int j = 0; j < i; ++j) {
            if (InRange(codes[j]) && !Together(codes[j], codes[i])) {
                codes[i] = 0;
                changed = true;
                break;
            }
        }
    }
    return changed;
}
