/*
 * A pane of mix knobs for one output, hosted by a CPopuMixInput: each knob is an edit, a spin, a
 * vertical fader, an on/off button and a phase button, all found by control id through kKnobIds.
 * CMixKnobMap maps a knob, the input type and the device type to a byte of the output's record;
 * Refresh reads those bytes and TakeKnob writes them back. Each stored change is kept in
 * m_nKnobMem and posted to the popup as WM_MIX_CHANGED. Create must get the height before the
 * window exists, and SetOutput must give the record before Refresh shows anything. Enter, Tab and
 * the arrows in an edit move the focus across the popup's panes through NextKnob and PrevKnob.
 */
#include "model/Globals.h"
#include "model/KTV_OutData.h"

#include "pages/input/RouteMixCom.h"

#include "controls/ControlMessages.h"
#include "controls/AppObjects.h"
#include "pages/input/MixerLayouts.h"
#include "pages/input/PopuMixInput.h"
#include "pages/output/OutStripOwner.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinUser.h"

#include <mutex>

namespace {

constexpr COLORREF kPaneFill = RGB(30, 33, 40); // shown only while the skin is missing

} // namespace

// Both the moving and the moved notice go to one handler, so a fader stores and posts at every
// step of a drag, not only when it is released.
BEGIN_MESSAGE_MAP(CRouteMixCom, CDialog)
ON_MESSAGE(WM_SLIDER_MOVING, &CRouteMixCom::OnSliderMoved)
ON_MESSAGE(WM_SLIDER_MOVED, &CRouteMixCom::OnSliderMoved)
ON_MESSAGE(WM_NUMEDIT_NAVIGATE, &CRouteMixCom::OnNumEditNavigate)
ON_MESSAGE(WM_NUMEDIT_ENTER, &CRouteMixCom::OnNumEditEnter)
END_MESSAGE_MAP()

CRouteMixCom::CRouteMixCom(CPopuMixInput* popup) : CDialog(IDD_ROUTE_MIX, popup), m_pPopup(popup) {
    // The layouts are registered before Create builds the pane from IDD_ROUTE_MIX.
    RegisterMixerLayouts();
}

CRouteMixCom::~CRouteMixCom() {
    // The window goes down while the member controls it is bound to still exist.
    DestroyWindow();
}

BOOL CRouteMixCom::Create(int height) {
    // Stored first: CDialog::Create runs OnInitDialog, and InitPane reads m_nHeight there to size
    // the pane.
    m_nHeight = height;
    return CDialog::Create(IDD_ROUTE_MIX, m_pPopup);
}

void CRouteMixCom::SetOutput(int output, CKTV_OutData* out) {
    m_nOutput = output;
    // m_nOutputCopy's address travels in WM_MIX_CHANGED, so the popup reads the output number
    // through it; m_nOutput is used only for keyboard navigation.
    m_nOutputCopy = output;
    m_pOut = out;
}

// A linear search over the knobs' five ids; returns the knob 1-based, or 0 for an id that belongs
// to no knob. For example, the phase id of the third entry gives 3.
int CRouteMixCom::KnobOfId(int id) {
    for (int k = 0; k < kKnobs; ++k) {
        const KnobIds& ids = kKnobIds[k];
        if (id == ids.edit || id == ids.spin || id == ids.fader || id == ids.onOff || id == ids.phase)
            return k + 1;
    }
    return 0;
}

int CRouteMixCom::InputType() {
    // g_pcSourceSet is read under g_linkLock, like every other read of it in these files.
    std::lock_guard lock(g_linkLock);
    return g_pcSourceSet.inputType;
}

void CRouteMixCom::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // kKnobIds is indexed from 0, like the member arrays, while knob numbers elsewhere start at 1.
    for (int k = 0; k < kKnobs; ++k) {
        DDX_Control(dx, kKnobIds[k].edit, m_edit[k]);
        DDX_Control(dx, kKnobIds[k].spin, m_spin[k]);
        DDX_Control(dx, kKnobIds[k].fader, m_fader[k]);
        DDX_Control(dx, kKnobIds[k].onOff, m_onOff[k]);
        DDX_Control(dx, kKnobIds[k].phase, m_phase[k]);
    }
}

BOOL CRouteMixCom::OnInitDialog() {
    CDialog::OnInitDialog();
    InitPane();
    return TRUE;
}

void CRouteMixCom::InitPane() {
    using namespace res::mixer;
    const bool chinese = g_bChinese.load() != 0;
    // The popup's input type wins; without a popup, the shared source byte is used.
    const int type = m_pPopup ? m_pPopup->GetInputType() : InputType();
    m_tips.Create(this);
    for (int k = 1; k <= kKnobs; ++k) {
        const CString tip = CMixKnobMap::Tooltip(k, type, chinese);
        // Knobs without a tip get no tool at all, and no spin ever gets one.
        if (tip.IsEmpty())
            continue;
        for (CWnd* w : {static_cast<CWnd*>(&Edit(k)), static_cast<CWnd*>(&Phase(k)),
                        static_cast<CWnd*>(&Fader(k)), static_cast<CWnd*>(&OnOff(k))})
            m_tips.AddTool(w, tip);
    }
    m_bmpPane.LoadBitmap(kPane);
    m_bmpSpare.LoadBitmap(kPaneSpare);
    for (int k = 0; k < kKnobs; ++k) {
        // Given the same looks that SetPhaseSkins uses for Chinese; SetPhaseSkins picks the looks
        // per language later.
        m_phase[k].SetBitmaps(855, 854, 857, 857, 856, 855);
        m_onOff[k].SetBitmaps(865, 864, 866, 866, 866, 865);
        m_spin[k].SetBuddy(&m_edit[k]);
        // Spin and fader share the range 0..kMaxValue; the edit clamps integers and takes at most
        // three characters.
        m_spin[k].SetRange32(0, CMixKnobMap::kMaxValue);
        m_edit[k].SetStep(1.0);
        m_edit[k].SetType(NUMTYPE_INT_CLAMP, "");
        // The edit and the fader are made buddies of each other in both directions, so a change to
        // either shows in the other.
        m_edit[k].SetBuddySlider(&m_fader[k]);
        m_edit[k].SetLimitText(3);
        if (g_fontArial14.GetSafeHandle())
            m_edit[k].SetFont(&g_fontArial14);
        m_fader[k].SetVertical(TRUE);
        m_fader[k].SetChannelBitmaps(kFaderChannel, kFaderChannel);
        m_fader[k].SetThumbBitmaps(kFaderThumb, kFaderThumbActive);
        m_fader[k].SetRange(0, CMixKnobMap::kMaxValue);
        m_fader[k].EnableMoveNotify(TRUE);
        m_fader[k].SetMargins(22, 4, 1, 2);
        m_fader[k].SetBuddyEdit(&m_edit[k]);
    }
    // Refresh needs the window, which exists by now, and the record given by SetOutput.
    Refresh();
    // Resized only when Create was given a height; the width is always kPaneWidth.
    if (m_nHeight > 0) {
        SetWindowPos(nullptr, 0, 0, kPaneWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The rows the pane is cut above are out of sight: hidden, so no click or key finds them.
        const int rows = CMixKnobMap::KnobRows(type, g_nDeviceType.load());
        for (int k = rows; k < kKnobs; ++k)
            for (CWnd* w : {static_cast<CWnd*>(&m_edit[k]), static_cast<CWnd*>(&m_spin[k]),
                            static_cast<CWnd*>(&m_fader[k]), static_cast<CWnd*>(&m_onOff[k]),
                            static_cast<CWnd*>(&m_phase[k])})
                w->ShowWindow(SW_HIDE);
    }
}

void CRouteMixCom::SetPhaseSkins() {
    const bool chinese = g_bChinese.load() != 0;
    // The looks are chosen per language; unlike InitPane, this can run again once the language
    // changes.
    for (CBitButton& b : m_phase) {
        if (chinese)
            b.SetBitmaps(855, 854, 857, 857, 856, 855);
        else
            b.SetBitmaps(859, 858, 862, 862, 860, 859);
    }
}

// ---- Values ------------------------------------------------------------------------------------

void CRouteMixCom::ShowKnob(int knob, int value) {
    // The spin, the fader and the on/off check all show one value; the check is on for any nonzero
    // value, so 0 shows the knob as off.
    const int k = Index(knob);
    m_spin[k].SetPos(value);
    m_fader[k].SetPos(value);
    m_onOff[k].SetCheck(value != 0 ? 1 : 0);
}

void CRouteMixCom::Refresh() {
    // No record, or no window yet: nothing to show.
    if (!m_pOut || !m_hWnd)
        return;
    const int type = InputType(), device = g_nDeviceType.load();
    // The seed is the value of the knob touched last, used only when the first knobs have no byte.
    int v = m_nKnobMem[Index(m_nLastKnob)];
    for (int k = 1; k <= kKnobs; ++k) {
        // A knob without a byte shows the value of the knob before it.
        const int at = CMixKnobMap::KnobByte(k, type, device);
        if (at >= 0)
            v = CMixKnobMap::ReadMixByte(*m_pOut, at);
        m_nKnobMem[k - 1] = v;
        ShowKnob(k, v);
    }
}

void CRouteMixCom::PostChanged(int value) {
    // Posted only while the popup's window exists, and posted rather than sent, so the popup
    // handles it after the current message.
    if (m_pPopup && m_pPopup->GetSafeHwnd())
        m_pPopup->PostMessage(WM_MIX_CHANGED, reinterpret_cast<WPARAM>(&m_nOutputCopy),
                              static_cast<LPARAM>(value));
}

void CRouteMixCom::TakeKnob(int knob, int value) {
    // The record is written only when one is set; the memory, the check and the last-knob mark are
    // updated either way.
    if (m_pOut)
        CMixKnobMap::StoreKnob(*m_pOut, knob, InputType(), g_nDeviceType.load(), value);
    m_nKnobMem[Index(knob)] = value;
    m_onOff[Index(knob)].SetCheck(value != 0 ? 1 : 0);
    // Refresh seeds knobs without a byte from this knob.
    m_nLastKnob = knob;
    PostChanged(value);
}

void CRouteMixCom::OnKnobEdit(int knob) {
    if (knob < 1 || knob > kKnobs)
        return;
    // RefreshFromBuddy takes the edit's typed value into the spin; a value equal to the memory
    // changes nothing, so nothing is stored or posted.
    const int v = m_spin[knob - 1].RefreshFromBuddy();
    if (v == m_nKnobMem[knob - 1])
        return;
    ShowKnob(knob, v);
    TakeKnob(knob, v);
}

void CRouteMixCom::OnKnobSpin(int knob) {
    // A spin step takes the same path as a typed value.
    OnKnobEdit(knob);
}

LRESULT CRouteMixCom::OnSliderMoved(WPARAM wParam, LPARAM) {
    const int id = static_cast<int>(wParam);
    const int knob = KnobOfId(id);
    // Only the fader id of a knob is taken; any other id, or an id of no knob, returns 1 without
    // action.
    if (knob == 0 || kKnobIds[knob - 1].fader != id)
        return 1;
    const int v = m_fader[knob - 1].GetPos();
    // The spin follows the fader before the value is stored.
    m_spin[knob - 1].SetPos(v);
    TakeKnob(knob, v);
    return 1;
}

void CRouteMixCom::OnKnobOnOff(int knob) {
    if (knob < 1 || knob > kKnobs)
        return;
    const int k = knob - 1;
    int v = 0;
    // When the button reads checked, the spin's value is kept in m_nKnobMem and 0 is shown and
    // stored. Otherwise the kept value goes through RestoreValue and that result is shown and
    // stored.
    if (m_onOff[k].GetCheck()) {
        m_nKnobMem[k] = m_spin[k].GetPos();
    } else {
        m_nKnobMem[k] = CMixKnobMap::RestoreValue(m_nKnobMem[k]);
        v = m_nKnobMem[k];
    }
    ShowKnob(knob, v);
    // Without a record, only the display and the memory change.
    if (m_pOut)
        CMixKnobMap::StoreKnob(*m_pOut, knob, InputType(), g_nDeviceType.load(), v);
}

// The phase bit is read and written back in one hold of the lock, so the worker never packs a
// mask between the two and no other bit is touched.
void CRouteMixCom::OnKnobPhase(int knob) {
    // Only knobs 1 to 4 have a phase bit; any other knob, or no record, does nothing.
    if (knob < 1 || knob > 4 || !m_pOut)
        return;
    CBitButton& button = m_phase[knob - 1];
    const bool wasSelected = button.GetCheck() != 0;
    // The button is flipped before the lock is taken; the mask then follows the state the button
    // had before.
    button.SetCheck(wasSelected ? 0 : 1);
    // The knob's bit in the mask: knob 3 gives 0x04. With a mask of 0x05 and knob 3 selected, the
    // mask becomes 0x01.
    const BYTE bit = static_cast<BYTE>(1u << (knob - 1));
    std::lock_guard lock(g_linkLock);
    const BYTE mask = static_cast<BYTE>(m_pOut->GetMix2Mask());
    m_pOut->SetMix2Mask(wasSelected ? static_cast<BYTE>(mask & ~bit) : static_cast<BYTE>(mask | bit));
}

// ---- Commands and keys ---------------------------------------------------------------------------

BOOL CRouteMixCom::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int knob = KnobOfId(id);
    // Only notification code 0 counts as a knob action; other notices of the knob controls, and
    // ids of no knob, go to CDialog.
    if (knob == 0 || HIWORD(wParam) != 0)
        return CDialog::OnCommand(wParam, lParam);
    const KnobIds& ids = kKnobIds[knob - 1];
    if (id == ids.edit)
        OnKnobEdit(knob);
    else if (id == ids.spin)
        OnKnobSpin(knob);
    else if (id == ids.onOff)
        OnKnobOnOff(knob);
    else if (id == ids.phase && knob <= 4)
        OnKnobPhase(knob);
    // TRUE for every knob id, including a fader id that matched no branch.
    return TRUE;
}

LRESULT CRouteMixCom::OnNumEditNavigate(WPARAM wParam, LPARAM lParam) {
    // Only Left and Right move; any other key is ignored.
    if (lParam == VK_LEFT)
        FocusPrevKnob(static_cast<int>(wParam));
    else if (lParam == VK_RIGHT)
        FocusNextKnob(static_cast<int>(wParam));
    return 0;
}

LRESULT CRouteMixCom::OnNumEditEnter(WPARAM wParam, LPARAM) {
    // Enter moves on like Right.
    FocusNextKnob(static_cast<int>(wParam));
    return 0;
}

void CRouteMixCom::FocusKnob(CMixKnobMap::Place place) {
    if (!m_pPopup)
        return;
    // The place names a pane of the popup and a knob in it, so the focus can move to another
    // output's pane; nothing happens when that pane has no window.
    if (CRouteMixCom* pane = m_pPopup->Pane(place.pane); pane && pane->GetSafeHwnd())
        pane->Edit(place.knob).SetFocus();
}

void CRouteMixCom::FocusNextKnob(int id) {
    const int knob = KnobOfId(id);
    CMixKnobMap::Place to{};
    // Navigation starts only from a knob's edit; a spin, fader or button id does nothing.
    if (knob == 0 || kKnobIds[knob - 1].edit != id || !m_pPopup)
        return;
    // The move is worked out from this pane's output and the knob; the focus moves only when
    // NextKnob gives a place.
    if (CMixKnobMap::NextKnob({m_nOutput, knob}, m_pPopup->GetInputType(), &to))
        FocusKnob(to);
}

void CRouteMixCom::FocusPrevKnob(int id) {
    const int knob = KnobOfId(id);
    CMixKnobMap::Place to{};
    if (knob == 0 || kKnobIds[knob - 1].edit != id || !m_pPopup)
        return;
    // Same as FocusNextKnob, going the other way.
    if (CMixKnobMap::PrevKnob({m_nOutput, knob}, m_pPopup->GetInputType(), &to))
        FocusKnob(to);
}

BOOL CRouteMixCom::PreTranslateMessage(MSG* msg) {
    if (!msg)
        return FALSE;
    if (msg->message == WM_MOUSEMOVE) {
        // Returns FALSE, so the move is still dispatched after the tooltips have seen it.
        m_tips.RelayEvent(msg);
        return FALSE;
    }
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    CWnd* focus = CWnd::FromHandle(msg->hwnd);
    // The knob is found from the control that has the key message; inEdit holds only when that
    // control is the knob's edit.
    const int knob = focus ? KnobOfId(focus->GetDlgCtrlID()) : 0;
    const bool inEdit = knob != 0 && focus == &m_edit[knob - 1];
    if (inEdit && vk == VK_RETURN) {
        // Returns FALSE, so the edit still gets Enter and commits its value before the posted move
        // runs.
        PostMessage(WM_NUMEDIT_ENTER, static_cast<WPARAM>(focus->GetDlgCtrlID()), 0);
        return FALSE;
    }
    if (inEdit && vk == VK_TAB) {
        // Tab walks forward like Enter, and the edit still gets the key.
        PostMessage(WM_NUMEDIT_NAVIGATE, static_cast<WPARAM>(focus->GetDlgCtrlID()), VK_RIGHT);
        return FALSE;
    }
    // Copy and paste keys of the strips: posted to the pane, which takes neither.
    if (GetKeyState(VK_CONTROL) < 0 && (vk == 0x43 || vk == 0x56)) {
        // Ctrl+C posts WM_STRIP_COPY and Ctrl+V posts WM_OUTPUT_PASTE; TRUE keeps the key from the
        // control.
        PostMessage(vk == 0x43 ? WM_STRIP_COPY : WM_OUTPUT_PASTE, 0, 0);
        return TRUE;
    }
    if (vk == VK_ESCAPE) {
        // Escape leaves the edit by focusing the pane, and TRUE keeps the dialog from handling it.
        SetFocus();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// ---- Painting ------------------------------------------------------------------------------------

BOOL CRouteMixCom::OnEraseBkgnd(CDC*) {
    // The background is never erased: OnPaint covers the whole client area with the skin or the
    // fill.
    return TRUE;
}

void CRouteMixCom::OnPaint() {
    CPaintDC dc(this);
    if (m_bmpPane.GetSafeHandle()) {
        // The skin is drawn at the origin without scaling.
        DrawBitmap(&dc, &m_bmpPane, 0, 0);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kPaneFill);
}
