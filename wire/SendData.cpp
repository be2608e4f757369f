/*
 * Hands out packet serials from one process-wide atomic counter, and moves a cursor through a
 * packet's frame buffer into the shared USB output report.
 */
#include "wire/SendData.h"

#include "wire/LinkFrame.h"

#include <atomic>
#include <cstring>

BYTE g_hidOutReport[SEND_REPORT_SIZE] = {};

namespace {
std::atomic<std::uint64_t> g_lastSerial{0};
} // namespace

std::uint64_t CSendData::NextSerial() {
    return ++g_lastSerial;
}

std::uint64_t CSendData::LastSerial() {
    return g_lastSerial.load();
}

int CSendData::IsReadEnd(bool linkOpen) const {
    if (linkOpen)
        return m_bReadEnd;
    return m_nCursor == m_nSize ? m_bReadEnd : 0;
}

int CSendData::IsSendEnd(bool linkOpen) const {
    if (linkOpen)
        return m_bSendEnd;
    return m_nCursor >= m_nSize ? m_bSendEnd : 0;
}

int CSendData::NextHidReport() {
    if (m_nCursor >= m_nSize || !m_pData)
        return 0;
    std::memset(g_hidOutReport, 0, sizeof g_hidOutReport);
    int n = 0;
    // Copies at most 64 bytes into report bytes 1..64, leaving byte 0 as report id 0. For example,
    // a 100-byte frame takes two calls: the first copies 64 bytes, the second copies 36 and the
    // rest stays zeroed.
    while (n < SEND_REPORT_SIZE - 1 && m_nCursor < m_nSize)
        g_hidOutReport[1 + n++] = m_pData[m_nCursor++];
    return 1;
}

void CSendData::Reseal() {
    if (m_pData && m_nSize >= 2)
        m_pData[static_cast<size_t>(m_nSize - 2)] = LinkFrame::Checksum(m_pData.get(), m_nSize);
}
