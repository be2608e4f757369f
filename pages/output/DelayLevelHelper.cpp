/*
 * Maps speaker position codes to delay fields, link groups and toggle ids, and keeps each output's
 * delay field and spin so delay steps reach both the model and the screen. The static lookups read
 * the shared g_posState, g_spkGroups and g_pOutData, while an instance holds only the bindings
 * that Bind fills and Binding returns. StepLinkedDelays finds an output's group from its code,
 * checks the group's link flag and calls StepOutputDelay for every other member. That call writes
 * the model and, when the spin shows that output, the spin. ToggleGroupLink flips the shared flag
 * and makes the members' fields read-only to match.
 */
#include "pages/output/DelayLevelHelper.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/Conversions.h"
#include "model/Globals.h"
#include "model/KTV_OutData.h"

#include <algorithm>

namespace {

// Returned by Binding for outputs outside 0..NUM_DELAY_OUTPUTS-1, so callers always get a valid
// reference whose field and spin are null.
const DelayBinding kNoBinding{};

// Codes 2, 4, 5, 6 share the front-left mid field, 8, 10, 11, 12 the front-right one.
constexpr int kDelayOfCode[SPEAKER_CODE_MAX + 1] = {-1, 0, 1,  2,  1,  1, 1, 3, 4,  5,  4,  4,  4, 8,
                                                    9,  9, 10, 11, 11, 6, 7, 7, 12, 13, 14, -1, 14};

} // namespace

// Reads the output's byte in the shared position map; an out-of-range output reads as 0, the same
// as an output with no position.
int CDelayLevelHelper::CodeOf(int output) {
    return output >= 0 && output < NUM_OUTPUTS ? g_posState[POS_STATE_OUTPUTS + output] : 0;
}

int CDelayLevelHelper::DelayFieldOf(int code) {
    // Table lookup guarded to 0..SPEAKER_CODE_MAX. For example, codes 4 and 5 both give field 1,
    // and 25 and out-of-range codes give -1.
    return code >= 0 && code <= SPEAKER_CODE_MAX ? kDelayOfCode[code] : -1;
}

int CDelayLevelHelper::LevelDelayFieldOf(int code) {
    // Code 26 gives field 14 on the output page but -1 here, and 25 gives -1 in both.
    return code >= 25 ? -1 : DelayFieldOf(code);
}

// Codes 0, 6, 12, 15, 18, 21 and 24..26 fall through to -1, so they have no link flag and no
// members.
int CDelayLevelHelper::GroupOfCode(int code) {
    if (code >= 1 && code <= 5)
        return GROUP_FRONT_LEFT;
    if (code >= 7 && code <= 11)
        return GROUP_FRONT_RIGHT;
    if (code == 13 || code == 14)
        return GROUP_REAR_LEFT;
    if (code == 16 || code == 17)
        return GROUP_REAR_RIGHT;
    if (code == 19 || code == 20)
        return GROUP_CENTRE;
    if (code == 22 || code == 23)
        return GROUP_SUB;
    return -1;
}

// The pointer goes into the shared g_spkGroups, so ToggleGroupLink's write is seen by every page
// that reads the flag.
int* CDelayLevelHelper::LinkFlag(int group) {
    switch (group) {
    case GROUP_FRONT_LEFT:
        return &g_spkGroups.frontLeft.linkFlag;
    case GROUP_FRONT_RIGHT:
        return &g_spkGroups.frontRight.linkFlag;
    case GROUP_REAR_LEFT:
        return &g_spkGroups.rearLeft.linkFlag;
    case GROUP_REAR_RIGHT:
        return &g_spkGroups.rearRight.linkFlag;
    case GROUP_CENTRE:
        return &g_spkGroups.centre.linkFlag;
    case GROUP_SUB:
        return &g_spkGroups.subwoofer.linkFlag;
    default:
        return nullptr;
    }
}

// Callers read eight entries from the returned array, with -1 marking an empty slot.
const int* CDelayLevelHelper::Members(int group) {
    switch (group) {
    case GROUP_FRONT_LEFT:
        return g_spkGroups.frontLeft.members;
    case GROUP_FRONT_RIGHT:
        return g_spkGroups.frontRight.members;
    case GROUP_REAR_LEFT:
        return g_spkGroups.rearLeft.members;
    case GROUP_REAR_RIGHT:
        return g_spkGroups.rearRight.members;
    case GROUP_CENTRE:
        return g_spkGroups.centre.members;
    case GROUP_SUB:
        return g_spkGroups.subwoofer.members;
    default:
        return nullptr;
    }
}

// Front groups: FL variant 1 gives 6801 and variant 4 gives 6800 through kind % 4, while FR
// variant 2 gives 6800 + 4 + 2 = 6806.
UINT CDelayLevelHelper::ToggleOf(int group) {
    if (group == GROUP_FRONT_LEFT || group == GROUP_FRONT_RIGHT) {
        const int kind = group == GROUP_FRONT_LEFT ? g_spkGroups.frontLeft.kind : g_spkGroups.frontRight.kind;
        if (kind < 1 || kind > 4)
            return 0;
        // Variant 4 sits on the group's first toggle, 1..3 on the ones after it.
        return static_cast<UINT>(kFirstToggle + (group == GROUP_FRONT_LEFT ? 0 : 4) + kind % 4);
    }
    // Only the rear, centre and sub groups reach here; rear-left maps to 6808 and sub to 6811.
    if (group < 0 || group >= kGroupCount)
        return 0;
    return static_cast<UINT>(kFirstToggle + 8 + (group - GROUP_REAR_LEFT));
}

// Inverse of ToggleOf: 6800..6803 give front-left whatever the variant, 6804..6807 give
// front-right, and 6810 gives k = 10, so 2 + 2 is the centre group.
int CDelayLevelHelper::GroupOfToggle(UINT id) {
    if (id < kFirstToggle || id > kFirstToggle + 11)
        return -1;
    const int k = static_cast<int>(id) - kFirstToggle;
    if (k < 4)
        return GROUP_FRONT_LEFT;
    if (k < 8)
        return GROUP_FRONT_RIGHT;
    return GROUP_REAR_LEFT + (k - 8);
}

int CDelayLevelHelper::LowestSubLevel() {
    // -1 means none found yet; the first subwoofer output with data always replaces it.
    int lowest = -1;
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (IsSubCode(CodeOf(i)) && g_pOutData[i]) {
            const int level = g_pOutData[i]->GetEffectiveLevel();
            if (lowest < 0 || level < lowest)
                lowest = level;
        }
    return lowest;
}

BOOL CDelayLevelHelper::AnySubOn() {
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (IsSubCode(CodeOf(i)) && g_pOutData[i] && g_pOutData[i]->GetEnabled())
            return TRUE;
    return FALSE;
}

// Out-of-range outputs are ignored rather than growing the array.
void CDelayLevelHelper::Bind(int output, CNumEdit* field, CNumSpin* spin) {
    if (output >= 0 && output < NUM_DELAY_OUTPUTS)
        m_bindings[static_cast<size_t>(output)] = {field, spin};
}

void CDelayLevelHelper::Unbind(int output) {
    Bind(output, nullptr, nullptr);
}

const DelayBinding& CDelayLevelHelper::Binding(int output) const {
    return output >= 0 && output < NUM_DELAY_OUTPUTS ? m_bindings[static_cast<size_t>(output)] : kNoBinding;
}

// Returns the new delay even when it matched the old one; only a missing spin binding or missing
// output data gives -1.
int CDelayLevelHelper::StepOutputDelay(int output, int samples) {
    CNumSpin* spin = Binding(output).spin;
    CKTV_OutData* out = output >= 0 && output < NUM_OUTPUTS ? g_pOutData[output] : nullptr;
    if (!spin || !out)
        return -1;
    // A field shared by several positions shows the output bound to it last; the others step
    // from their own delay and leave the field alone. No rounding to the shown unit: that would
    // move each member by a different number of samples.
    const bool shown = spin->GetChannel() == output;
    // Example: the spin shows output 3 at 100 and samples is 5, so the value is 105. A start near
    // kMaxDelay plus a positive step clamps to kMaxDelay, and a negative step past zero clamps to
    // 0.
    const int value = std::clamp((shown ? spin->GetPos() : out->GetDelay()) + samples, 0, kMaxDelay);
    if (value != out->GetDelay()) {
        out->SetDelay(value);
        if (shown)
            spin->SetPos(value);
    }
    return value;
}

// The output itself is skipped because its own spin already took the step; only members that have
// a spin binding and data count toward the result.
int CDelayLevelHelper::StepLinkedDelays(int output, int samples) {
    const int group = GroupOfCode(CodeOf(output));
    const int* flag = LinkFlag(group);
    if (!flag || *flag != 1)
        return 0;
    int stepped = 0;
    const int* members = Members(group);
    for (int i = 0; i < 8; ++i)
        if (members[i] >= 0 && members[i] != output && StepOutputDelay(members[i], samples) >= 0)
            ++stepped;
    return stepped;
}

// Any nonzero flag becomes 0 and 0 becomes 1; the fields become read-only only when the result is
// 1.
int CDelayLevelHelper::ToggleGroupLink(int group) {
    int* flag = LinkFlag(group);
    if (!flag)
        return -1;
    *flag = *flag ? 0 : 1;
    SetGroupDelayReadOnly(group, *flag == 1);
    return *flag;
}

void CDelayLevelHelper::SetGroupDelayReadOnly(int group, BOOL readOnly) {
    const int* members = Members(group);
    if (!members)
        return;
    // Empty slots (-1) and unbound outputs come back as kNoBinding with a null field, so they are
    // skipped.
    for (int i = 0; i < 8; ++i)
        if (CNumEdit* field = Binding(members[i]).field)
            field->SetReadOnly(readOnly);
}
