/*
 * Model side of the level page, with no windows: the master volume and its switch in g_systemData,
 * the input and output levels and switches through CKTV_Data, and the choice of the current input.
 * Setters clamp, compare with what is held and return a small struct that names what changed, so
 * the dialog updates only those controls. Sends and system-data writes go through the
 * CLevelPageHost and are skipped without one. Attach must run before the input or output lookups
 * find anything.
 */
#include "pages/level/LevelBindings.h"

#include "link/MasterHold.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "pages/level/LevelPageHost.h"
#include "pages/level/LevelPageLayout.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <mutex>

int CLevelBindings::MasterVolume() {
    // The master volume lives in g_systemData, shared under g_linkLock.
    std::lock_guard lock(g_linkLock);
    return g_systemData.masterVolume.Get();
}

int CLevelBindings::MasterOn() {
    return CMasterHold::ShownOn();
}

CLevelBindings::MasterChange CLevelBindings::SetMasterVolume(int v) {
    // Clamped before the compare, so a value above kMaxMaster compares and stores as kMaxMaster.
    v = std::clamp(v, 0, kMaxMaster);
    MasterChange change;
    {
        std::lock_guard lock(g_linkLock);
        // An unchanged volume returns both flags FALSE and writes nothing.
        if (g_systemData.masterVolume.Get() == v)
            return change;
        g_systemData.masterVolume.Set(v);
        change.stored = TRUE;
        // Decided inside the lock from the master byte; the host is called only after the lock is
        // released.
        change.switchedOn = g_systemData.masterOn == 0;
    }
    // A volume switches the master on: the user's choice, also while a hold keeps it off.
    if (m_pHost) {
        // With the master at 0 and a new volume, SwitchMaster(1) carries the write; otherwise only
        // the changed bytes are written.
        if (change.switchedOn)
            m_pHost->SwitchMaster(1);
        else
            m_pHost->WriteSystemData();
    }
    return change;
}

void CLevelBindings::SetMasterOn(int on) {
    if (m_pHost)
        m_pHost->SwitchMaster(on ? 1 : 0);
}

CMusic_InData* CLevelBindings::Input(int n) const {
    // nullptr without data or for n outside 0..kInputs-1, so callers get -1 or no action.
    return m_pData && n >= 0 && n < kInputs ? m_pData->GetMusic(n) : nullptr;
}

CKTV_OutData* CLevelBindings::Output(int n) const {
    return m_pData && n >= 0 && n < kOutputs ? m_pData->GetOut(n) : nullptr;
}

int CLevelBindings::InputLevel(int n) const {
    const CMusic_InData* in = Input(n);
    return in ? in->GetEffectiveLevel() : -1;
}

BOOL CLevelBindings::SetInputLevel(int n, int v) {
    CMusic_InData* in = Input(n);
    // Clamped before the compare; this only changes the model, and nothing is sent from here.
    v = std::clamp(v, 0, kMaxLevel);
    if (!in || in->GetEffectiveLevel() == v)
        return FALSE;
    in->SetLevel(v);
    return TRUE;
}

int CLevelBindings::OutputLevel(int n) const {
    const CKTV_OutData* out = Output(n);
    return out ? out->GetEffectiveLevel() : -1;
}

CLevelBindings::OutputChange CLevelBindings::SetOutputLevel(int n, int v) {
    OutputChange change;
    CKTV_OutData* out = Output(n);
    v = std::clamp(v, 0, kMaxLevel);
    if (!out || out->GetEffectiveLevel() == v)
        return change;
    out->SetLevel(v);
    change.stored = TRUE;
    // A level change switches a muted output on, and the struct reports it so its button can show
    // it.
    if (!out->GetEnabled()) {
        out->SetEnabled(1);
        change.switchedOn = TRUE;
    }
    return change;
}

void CLevelBindings::SetOutputEnabled(int n, int on) {
    if (CKTV_OutData* out = Output(n))
        out->SetEnabled(on ? 1 : 0);
}

void CLevelBindings::SetOutputPolarity(int n, int polarity) {
    if (CKTV_OutData* out = Output(n))
        out->SetPolarity(polarity ? 1 : 0);
}

int CLevelBindings::LinkedOutputs(int n, int (&out)[kOutputs]) {
    if (n < 0 || n >= kOutputs)
        return 0;
    // An output outside 0..kOutputs-1 is handled above with a count of 0. The other outputs are
    // listed in order: with groups {0, 1, 0, 2, ...} and n = 0, out gets 2 and any later output of
    // group 0.
    const int group = g_nOutLinkGroup[n].load();
    int count = 0;
    for (int i = 0; i < kOutputs; ++i)
        if (i != n && g_nOutLinkGroup[i].load() == group)
            out[count++] = i;
    return count;
}

CLevelBindings::InputChoice CLevelBindings::SelectInput(int n) {
    InputChoice choice;
    if (n < 0 || n >= kInputs)
        return choice;
    // The input page learns the state before this choice.
    int hold = 0;
    {
        std::lock_guard lock(g_linkLock);
        // The hold byte is read before the release below, so the input page is told the state as
        // it was.
        hold = g_systemData.pageSwitch;
    }
    if (m_pHost)
        m_pHost->PostToInputPage(WM_CUR_INPUT_CHANGED, static_cast<WPARAM>(hold),
                                 static_cast<LPARAM>(g_nCurInput.load()));
    // The hold is released even when n is already current; then only holdReleased can be TRUE.
    choice.holdReleased = ReleaseInputHold();
    if (n == g_nCurInput.load())
        return choice;
    g_nCurInput = n;
    {
        std::lock_guard lock(g_linkLock);
        // The source byte takes the input's number.
        g_pcSourceSet.inputType = static_cast<BYTE>(n);
    }
    if (m_pHost) {
        // The source is checked with the current input group before the record goes out.
        m_pHost->ValidateSource(n, g_nInputGroup);
        m_pHost->SendCommand(CMD_SOURCE_SET, 0);
    }
    choice.changed = TRUE;
    return choice;
}

BOOL CLevelBindings::ReleaseInputHold() {
    {
        std::lock_guard lock(g_linkLock);
        if (g_systemData.pageSwitch == 0)
            return FALSE;
        // The lock is released before SendCommand is called.
        g_systemData.pageSwitch = 0;
    }
    if (m_pHost)
        m_pHost->SendCommand(CMD_SYSTEM_DATA, 0);
    return TRUE;
}
