#include "link/SystemDataSync.h"

#include <cstring>

namespace {
constexpr int kMasterOnByte = 6;
}

void CSystemDataSync::Learn(const BYTE* device) {
    std::memcpy(m_known, device, kBytes);
    m_bKnown = TRUE;
    m_bRereading = FALSE;
}

BOOL CSystemDataSync::NeedsReread(int masterOn, int deviceType) {
    // Until the view takes the type, later reports show it again: one read is enough.
    const BOOL typeChanged = deviceType >= 0 && deviceType != m_nDeviceType;
    m_nDeviceType = deviceType;
    // Before the first read the program has nothing to keep.
    if (!m_bKnown || m_bRereading)
        return FALSE;
    return masterOn != m_known[kMasterOnByte] || typeChanged;
}

std::array<BYTE, CSystemDataSync::kBytes> CSystemDataSync::Reported(int masterOn) const {
    std::array<BYTE, kBytes> r;
    std::memcpy(r.data(), m_known, kBytes);
    r[kMasterOnByte] = static_cast<BYTE>(masterOn);
    return r;
}

void CSystemDataSync::StartReread(const BYTE* reported) {
    // A press made from now on counts as the program's change.
    std::memcpy(m_known, reported, kBytes);
    m_bRereading = TRUE;
}

int CSystemDataSync::KnownMasterOn() const {
    return m_bKnown ? m_known[kMasterOnByte] : -1;
}

void CSystemDataSync::Forget() {
    m_bKnown = FALSE;
    m_bRereading = FALSE;
    m_nDeviceType = -1;
}
