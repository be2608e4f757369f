#include "link/MasterHold.h"

#include "link/SendDataQueue.h"
#include "model/Globals.h"
#include "model/LinkDocument.h"
#include "model/RecordFrames.h"

#include <mutex>

void CMasterHold::Hold() {
    std::lock_guard lock(g_linkLock);
    if (m_nDepth++ > 0)
        return;
    m_nSavedOn = g_systemData.masterOn;
    g_systemData.masterOn = 0;
    // The read's answer gives the write below the device's bytes in all but the switch.
    m_add(m_check());
    m_add(BuildSystemFrame(CMD_SYSTEM_DATA, 0));
}

BOOL CMasterHold::Release(const std::function<void(CSendData&)>& mark) {
    std::lock_guard lock(g_linkLock);
    if (m_nDepth == 0)
        return FALSE;
    if (--m_nDepth > 0) {
        // A batch inside another hold still ends on a frame of its own: a read of the record.
        if (mark)
            if (std::unique_ptr<CSendData> read = m_check()) {
                mark(*read);
                m_add(std::move(read));
            }
        return FALSE;
    }
    // A switch the program learned of meanwhile (the amplifier's, or the user's) stays.
    if (g_systemData.masterOn == 0)
        g_systemData.masterOn = m_nSavedOn;
    // The live name the change renamed belongs to the change: it goes out before the return.
    if (std::unique_ptr<CSendData> name = LinkDocument().BuildNameFrame())
        m_add(std::move(name));
    m_add(m_check());
    std::unique_ptr<CSendData> frame = BuildSystemFrame(CMD_SYSTEM_DATA, 0);
    if (!frame)
        return FALSE;
    if (mark)
        mark(*frame);
    m_nReturnSerial = frame->GetSerial();
    m_add(std::move(frame));
    return TRUE;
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
    m_nReturnSerial = 0;
    return cut;
}
