#include "link/MasterHold.h"

#include "link/SendDataQueue.h"
#include "model/Globals.h"

#include <cstddef>
#include <mutex>

namespace {
constexpr unsigned kMasterOn = 1u << offsetof(SystemDataRecord, masterOn);
// The hold that runs: the program's copy holds its "off", the buttons show what it gives back.
const CMasterHold* s_running = nullptr;
} // namespace

CMasterHold::~CMasterHold() {
    std::lock_guard lock(g_linkLock);
    if (s_running == this)
        s_running = nullptr;
}

BYTE CMasterHold::ShownOn() {
    std::lock_guard lock(g_linkLock);
    // During a hold, what its return gives back as far as known now (the return's own read may
    // still find the amplifier's switch-on).
    if (s_running && s_running->m_nDepth > 0)
        return GivesBack(s_running->Choice(), s_running->m_bUserPressed, s_running->m_bAmplifierOn);
    return g_systemData.masterOn ? 1 : 0;
}

BYTE CMasterHold::Choice() const {
    return g_systemData.masterOn || m_nSavedOn ? 1 : 0;
}

BYTE CMasterHold::GivesBack(BYTE choice, BOOL userSwitched, BOOL amplifierOn) {
    return choice || (!userSwitched && amplifierOn) ? 1 : 0;
}

void CMasterHold::Hold() {
    std::lock_guard lock(g_linkLock);
    if (m_nDepth++ > 0)
        return;
    m_nSavedOn = g_systemData.masterOn;
    g_systemData.masterOn = 0;
    s_running = this;
    m_bAmplifierOn = FALSE;
    m_bUserPressed = FALSE;
    // Off whatever the device held when the read answers: the change's frames go out muted.
    m_nHoldSerial = m_gate(kMasterOn, FALSE, nullptr);
}

BOOL CMasterHold::Release(const Mark& mark) {
    std::lock_guard lock(g_linkLock);
    if (m_nDepth == 0)
        return FALSE;
    if (--m_nDepth > 0) {
        // A batch inside another hold still ends on a frame of its own: a read of the record.
        if (mark)
            m_gate(0, TRUE, mark);
        return FALSE;
    }
    if (s_running == this)
        s_running = nullptr;
    // A switch the program learned of meanwhile (the amplifier's, or the user's "off" taking it
    // back) stays; else the user's latest choice comes back.
    g_systemData.masterOn = Choice();
    // What the change renamed (the live name) belongs to it: it goes out before the return.
    if (m_ahead)
        m_ahead();
    // The switch itself is settled when the return's read answers (TakeCheck).
    const std::uint64_t serial = m_gate(kMasterOn, FALSE, mark);
    if (serial == 0)
        return FALSE;
    m_nReturnSerial = serial;
    m_bUserSwitch = m_bUserPressed;
    m_bUserPressed = FALSE;
    return TRUE;
}

BOOL CMasterHold::TakeUserSwitch(BYTE on) {
    std::lock_guard lock(g_linkLock);
    if (m_nReturnSerial != 0)
        m_bUserSwitch = TRUE;
    if (m_nDepth == 0)
        return FALSE;
    m_nSavedOn = on ? 1 : 0;
    m_bUserPressed = TRUE;
    return TRUE;
}

void CMasterHold::TakeCheck(std::uint64_t serial, BYTE deviceOn, BYTE& masterOn) {
    if (serial == 0)
        return;
    if (serial == m_nHoldSerial && deviceOn)
        m_bAmplifierOn = TRUE;
    if (serial == m_nReturnSerial)
        masterOn = GivesBack(masterOn, m_bUserSwitch, deviceOn || m_bAmplifierOn);
}

BOOL CMasterHold::Drop(CSendDataQueue& queue) {
    std::lock_guard lock(g_linkLock);
    BOOL cut = m_nDepth > 0;
    if (m_nReturnSerial != 0) {
        const CSendData* head = queue.GetHeadPacket();
        cut = cut || (head && head->GetSerial() == m_nReturnSerial);
        queue.ForEachWaiting([&](CSendData& p) { cut = cut || p.GetSerial() == m_nReturnSerial; });
    }
    m_nDepth = 0;
    if (s_running == this)
        s_running = nullptr;
    m_nHoldSerial = 0;
    m_nReturnSerial = 0;
    m_bUserSwitch = FALSE;
    m_bUserPressed = FALSE;
    return cut;
}
