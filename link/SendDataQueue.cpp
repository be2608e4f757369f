/*
 * Implements the send queue as a deque of owned packets under g_linkLock. The worker sends only
 * the head and removes it when it is done. Waiting packets can be inspected or patched through
 * ForEachWaiting. Writes to the system group also notify g_devStateSerials as they are queued.
 */
#include "link/SendDataQueue.h"

#include "model/DeviceStateSerials.h"
#include "model/Globals.h"
#include "wire/LinkFrame.h"

#include <mutex>

namespace {
constexpr int STEP_HEX_APPLY = 0x36;
}

CSendDataQueue::~CSendDataQueue() {
    std::lock_guard lock(g_linkLock);
    m_packets.clear();
}

void CSendDataQueue::AddPacket(std::unique_ptr<CSendData> packet) {
    if (!packet)
        return;
    std::lock_guard lock(g_linkLock);
    // A state report answering a poll queued before this write must not undo what it carries.
    const BYTE* f = packet->GetData();
    if (f && packet->GetSize() > LinkFrame::OFS_INDEX && f[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
        f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM)
        g_devStateSerials.RecordChanged(f[LinkFrame::OFS_INDEX]);
    m_packets.push_back(std::move(packet));
}

void CSendDataQueue::InsertAfterHead(std::unique_ptr<CSendData> packet) {
    if (!packet)
        return;
    std::lock_guard lock(g_linkLock);
    m_packets.insert(m_packets.empty() ? m_packets.begin() : m_packets.begin() + 1, std::move(packet));
}

void CSendDataQueue::InsertAtHead(std::unique_ptr<CSendData> packet) {
    if (!packet)
        return;
    std::lock_guard lock(g_linkLock);
    // The old head is rewound because its send may have begun; it goes out again from the start
    // after the new head.
    if (!m_packets.empty())
        m_packets.front()->Rewind();
    m_packets.push_front(std::move(packet));
}

void CSendDataQueue::ForEachWaiting(const std::function<void(CSendData&)>& fn) {
    std::lock_guard lock(g_linkLock);
    // Starts at 1, so the head, which may be on the wire, is never changed. fn runs while
    // g_linkLock is held.
    for (size_t i = 1; i < m_packets.size(); ++i)
        fn(*m_packets[i]);
}

int CSendDataQueue::GetQueueCount() const {
    std::lock_guard lock(g_linkLock);
    return static_cast<int>(m_packets.size());
}

// The pointer is used after the lock is released, so only the thread that removes packets may rely
// on it.
CSendData* CSendDataQueue::GetHeadPacket() const {
    std::lock_guard lock(g_linkLock);
    return m_packets.empty() ? nullptr : m_packets.front().get();
}

void CSendDataQueue::RemoveHead() {
    std::lock_guard lock(g_linkLock);
    if (!m_packets.empty())
        m_packets.pop_front();
}

void CSendDataQueue::ClearQueue() {
    std::lock_guard lock(g_linkLock);
    m_packets.clear();
}

void CSendDataQueue::RewindHead() {
    std::lock_guard lock(g_linkLock);
    if (!m_packets.empty())
        m_packets.front()->Rewind();
}

void CSendDataQueue::MarkHeadResend() {
    std::lock_guard lock(g_linkLock);
    if (!m_packets.empty())
        m_packets.front()->SetResend(1);
}

int CSendDataQueue::GetHeadStep() const {
    std::lock_guard lock(g_linkLock);
    return m_packets.empty() ? 0 : m_packets.front()->GetStepCode();
}

bool CSendDataQueue::IsApplyRetry() const {
    std::lock_guard lock(g_linkLock);
    // Retry counts 0 and 1 allow another attempt; 2 or more do not.
    return !m_packets.empty() && m_packets.front()->GetStepCode() == STEP_HEX_APPLY &&
           m_packets.front()->GetRetryCount() < 2;
}
