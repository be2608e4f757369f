/*
 * Connects the model's, preset code's and link's service interfaces to the main view. Install puts
 * this one object into all three global slots. Uninstall, which the destructor also runs, clears
 * only the slots that still point at it. Preset-name calls go to the view's CViewPresets and then
 * copy its m_strShown, so both hold the same label text. Transfer positions from the link worker
 * go to the base class and to a remote bar that the UI thread may replace, and m_barLock keeps the
 * two threads from touching that bar at the same time.
 */
#include "shell/ViewPresetServices.h"

#include "link/LinkMessages.h"
#include "model/Conversions.h"
#include "model/Globals.h"
#include "shell/TRV410View.h"
#include "shell/ViewPresets.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <string>

namespace {
// The Chinese label that DisplayName returns in place of g_strCustom.
constexpr char kCustomCn[] = "自定义";
} // namespace

CViewPresetServices::CViewPresetServices(CTRV410View& view) : m_view(view) {}

CViewPresetServices::~CViewPresetServices() {
    Uninstall();
}

void CViewPresetServices::Install() {
    SetViewServices(this);
    SetPresetServices(this);
    SetLinkViewServices(this);
    m_bInstalled = true;
}

void CViewPresetServices::Uninstall() {
    // Without Install nothing was set, so nothing is cleared, and a second Uninstall does nothing.
    if (!m_bInstalled)
        return;
    // A slot that another object has taken over since Install is left to that object.
    if (&ViewServices() == static_cast<CViewServices*>(this))
        SetViewServices(nullptr);
    if (&PresetServices() == static_cast<CPresetServices*>(this))
        SetPresetServices(nullptr);
    if (&LinkViewServices() == static_cast<CLinkViewServices*>(this))
        SetLinkViewServices(nullptr);
    m_bInstalled = false;
}

void CViewPresetServices::ReleaseMasterHold() {
    m_view.ReleaseMasterHold();
}

void CViewPresetServices::SetTransferPos(int pos) {
    CLinkViewServices::SetTransferPos(pos);
    // Until the progress dialog hands a bar over, the position reaches only the base class.
    std::lock_guard lock(m_barLock);
    if (m_transferBar.IsValid())
        m_transferBar.SetPos(pos);
}

void CViewPresetServices::SetTransferBar(CGradientProgressCtrl::Remote bar) {
    std::lock_guard lock(m_barLock);
    m_transferBar = std::move(bar);
}

CString CViewPresetServices::ShownPart(const CString& name) {
    const std::string s = name.GetString();
    size_t pos = 0;
    // Counts characters, not bytes: each step passes one lead byte and then its continuation
    // bytes. For example, 20 ASCII letters keep 13 bytes, while "ab" followed by one three-byte
    // character keeps all five bytes.
    for (int n = 0; n < kPresetNameShown && pos < s.size(); ++n) {
        ++pos;
        while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    return CString(s.substr(0, pos).c_str());
}

CString CViewPresetServices::DisplayName(const CString& liveName, BOOL chinese) {
    // Only the exact custom name is replaced, and only when chinese is set; every other name is
    // cut by ShownPart.
    if (chinese && liveName == g_strCustom)
        return CString(kCustomCn);
    return ShownPart(liveName);
}

void CViewPresetServices::SetPresetName(const CString& name) {
    m_view.Presets().SetPresetName(name);
    m_strShown = m_view.Presets().m_strShown;
}

void CViewPresetServices::OnPresetNameChanged() {
    m_view.Presets().OnPresetNameChanged();
    m_strShown = m_view.Presets().m_strShown;
}

void CViewPresetServices::ShowPresetName() {
    m_view.Presets().ShowPresetName();
    m_strShown = m_view.Presets().m_strShown;
}

BOOL CViewPresetServices::ChooseAllPresetsFile() {
    return m_view.Presets().ChooseAllPresetsFile();
}

void CViewPresetServices::WriteAllPresetsFile() {
    m_view.Presets().WriteAllPresetsFile();
}

void CViewPresetServices::PostPresetNameChanged() {
    // The scheduler's frame carries the name: the notice only shows it.
    if (const HWND hWnd = m_view.GetSafeHwnd())
        ::PostMessage(hWnd, WM_PRESET_NAME_CHANGED, 0, 0);
}
