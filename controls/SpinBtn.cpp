/*
 * A skinned owner-drawn button that splits its width into three zones and forwards steps to a
 * bound CNumSpin. SetBitmaps sizes the button and lays out the zones. Mouse moves and SetActive
 * choose the lit zone and, with it, the bitmap. A press on a side zone steps once and then repeats
 * through a timer. Steps reach the spin only after BindSpin, through StepBy. The wheel adds fine
 * deltas in m_nWheel until a whole notch is reached.
 */
#include "controls/SpinBtn.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/SkinControl.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"

CSpinBtn::CSpinBtn() = default;

// The cursor is a copy made in Setup, so the button owns it and destroys it.
CSpinBtn::~CSpinBtn() {
    if (m_hHand)
        DestroyCursor(m_hHand);
}

// Runs once, from whichever of PreSubclassWindow or OnCreate comes first. BS_CENTER covers both
// alignment bits, so left, right, and centre or none map to 0, 2 and 1.
void CSpinBtn::Setup() {
    if (m_bSetUp)
        return;
    m_bSetUp = true;
    const DWORD style = GetStyle();
    const DWORD align = style & BS_CENTER;
    m_nAlign = align == BS_LEFT ? 0 : align == BS_RIGHT ? 2 : 1;
    const DWORD type = style & BS_TYPEMASK;
    // Only plain buttons become owner-drawn. Checkbox and radio kinds keep their system drawing,
    // and DrawItem ignores them.
    if (type == BS_AUTOCHECKBOX) {
        m_nKind = 2;
    } else if (type == BS_AUTORADIOBUTTON) {
        m_nKind = 4;
    } else {
        m_nKind = 0;
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    }
    // The hand is always available here; the switch that would show it is never turned on.
    if (!m_hHand)
        if (HCURSOR hand = LoadCursor(AfxGetResourceHandle(), 213))
            m_hHand = CopyIcon(hand);
}

void CSpinBtn::PreSubclassWindow() {
    Setup();
    CButton::PreSubclassWindow();
}

int CSpinBtn::OnCreate(LPCREATESTRUCT cs) {
    if (CButton::OnCreate(cs) == -1)
        return -1;
    Setup();
    return 0;
}

void CSpinBtn::FitToBitmap(UINT id) {
    if (m_hWnd)
        skin::FitToBitmap(this, id);
}

void CSpinBtn::SetBitmaps(UINT normal, UINT left, UINT middle, UINT right) {
    m_nBmpNormal = normal;
    m_nBmpLeft = left;
    m_nBmpMiddle = middle;
    m_nBmpRight = right;
    // The bitmap sizes the button first, so the zones split its new client area.
    FitToBitmap(normal);
    CRect rc;
    GetClientRect(&rc);
    // Each side zone takes 1/5.5 of the width: a 110-pixel button gets 0–20, 20–90 and 90–110.
    const double z = (rc.right - rc.left) / 5.5;
    const int a = static_cast<int>(rc.left + z);
    const int b = static_cast<int>(rc.right - z);
    m_rcLeft = CRect(rc.left, rc.top, a, rc.bottom);
    m_rcMiddle = CRect(a, rc.top, b, rc.bottom);
    m_rcRight = CRect(b, rc.top, rc.right, rc.bottom);
}

void CSpinBtn::SetDisabledBitmap(UINT id) {
    m_nBmpDisabled = id;
}

// Zones are numbered 1 for left, 2 for middle and 3 for right; any other number gives an empty
// rectangle.
CRect CSpinBtn::GetZone(int zone) const {
    switch (zone) {
    case 1:
        return m_rcLeft;
    case 2:
        return m_rcMiddle;
    case 3:
        return m_rcRight;
    default:
        return CRect();
    }
}

// A disabled window shows the disabled bitmap whatever zone is lit.
UINT CSpinBtn::CurrentBitmap() const {
    if (m_hWnd && !IsWindowEnabled())
        return m_nBmpDisabled;
    switch (m_nHotZone) {
    case 1:
        return m_nBmpLeft;
    case 2:
        return m_nBmpMiddle;
    case 3:
        return m_nBmpRight;
    default:
        return m_nBmpNormal;
    }
}

void CSpinBtn::Repaint() {
    FitToBitmap(CurrentBitmap());
    Invalidate(FALSE);
}

// Turning tracking on lights the middle zone; turning it off lights none.
void CSpinBtn::SetActive(int flag) {
    m_bTracking = flag;
    m_nHotZone = flag ? 2 : 0;
    Repaint();
}

void CSpinBtn::BindSpin(int spinId, CNumSpin* spin) {
    m_nSpinId = spinId;
    m_pSpin = spin;
    m_bBound = 1;
}

// Only side zones step, and only while tracking is on.
void CSpinBtn::StepByZone() {
    if (!m_bTracking)
        return;
    if (m_nHotZone == 1)
        StepBy(-1);
    else if (m_nHotZone == 3)
        StepBy(1);
}

void CSpinBtn::StepBy(int step) {
    if (m_bBound && m_pSpin)
        m_pSpin->Step(step);
}

// Drawing takes the disabled state from the draw request, not from the window. An enabled button
// with no text shows only its face.
void CSpinBtn::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (m_nKind != 0)
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    dc->SetBkMode(TRANSPARENT);
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    const UINT id = disabled ? m_nBmpDisabled : CurrentBitmap();
    skin::PaintFace(dc, id, rcClient);
    CString text;
    GetWindowText(text);
    if (!disabled && text.IsEmpty())
        return;
    CFont* font = m_pFont ? m_pFont : GetFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    dc->SetTextColor(disabled ? m_crDisabledText : m_crText);
    CRect rcText = rcClient;
    dc->DrawText(text, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont)
        dc->SelectObject(oldFont);
}

// Asks for a WM_MOUSELEAVE so the lit zone can be reset when the pointer leaves.
void CSpinBtn::Track() {
    TrackMouse(TME_LEAVE, 0);
}

// Rectangles exclude their right edge, so a point on a boundary belongs to the zone on its right.
int CSpinBtn::ZoneAt(CPoint point) const {
    if (m_rcMiddle.PtInRect(point))
        return 2;
    if (m_rcLeft.PtInRect(point))
        return 1;
    if (m_rcRight.PtInRect(point))
        return 3;
    return 0;
}

// Outside tracking and presses, every move clears the lit zone and repaints.
void CSpinBtn::OnMouseMove(UINT flags, CPoint point) {
    if (m_bTracking || m_bPressed) {
        const int zone = ZoneAt(point);
        if (zone != m_nHotZone) {
            m_nHotZone = zone;
            Repaint();
        }
        Track();
    } else {
        m_nHotZone = 0;
        Repaint();
    }
    CButton::OnMouseMove(flags, point);
}

// Leaving clears m_bPressed, so timer ticks stop stepping; with tracking on, the lit zone falls
// back to the middle.
void CSpinBtn::OnMouseLeave() {
    m_bPressed = 0;
    m_nHotZone = m_bTracking ? 2 : 0;
    Repaint();
}

// The first tick comes after m_nFirstRepeat. It rearms the same timer id with m_nRepeat, which
// replaces the old period, so later ticks come every m_nRepeat milliseconds.
void CSpinBtn::OnTimer(UINT_PTR id) {
    if (id == m_nTimerId) {
        if (!m_bRepeating) {
            m_bRepeating = 1;
            SetTimer(m_nTimerId, m_nRepeat);
        }
        // Only while the press stays on its zone.
        if (m_bPressed && m_nHotZone == m_nPressZone)
            StepBy(m_nPressZone == 1 ? -1 : 1);
        return;
    }
    CButton::OnTimer(id);
}

void CSpinBtn::Press(CPoint point) {
    // The field keeps the focus, so its keys step and its focus loss cannot end the press: taking
    // the focus here made the field switch the zones off before the press was handled.
    CWnd* field = GetParent();
    if (dynamic_cast<CNumEdit*>(field)) {
        if (GetFocus() != field)
            field->SetFocus();
    } else {
        SetFocus();
        m_bFocus = 1;
    }
    // Capture keeps the release coming here even when the pointer is released outside the button.
    m_bPressed = 1;
    SetCapture();
    Track();
    m_nPressZone = ZoneAt(point);
    m_nHotZone = m_nPressZone;
    Repaint();
    // A press in the middle or on no zone only lights it: nothing steps and no timer starts.
    if (m_nPressZone != 1 && m_nPressZone != 3)
        return;
    StepBy(m_nPressZone == 1 ? -1 : 1);
    m_bRepeating = 0;
    SetTimer(m_nTimerId, m_nFirstRepeat);
}

void CSpinBtn::OnLButtonDown(UINT, CPoint point) {
    Press(point);
}

void CSpinBtn::OnLButtonDblClk(UINT, CPoint point) {
    // The second press of a double click, unless the toolkit sent that press already.
    if (!m_bPressed)
        Press(point);
}

// The release ends repeating, and capture is released only if this button holds it.
void CSpinBtn::OnLButtonUp(UINT flags, CPoint point) {
    m_bPressed = 0;
    KillTimer(m_nTimerId);
    if (GetCapture() == this)
        ::ReleaseCapture();
    CButton::OnLButtonUp(flags, point);
}

void CSpinBtn::OnCaptureChanged(CWnd* wnd) {
    // A press cut short stops repeating.
    m_bPressed = 0;
    KillTimer(m_nTimerId);
    CButton::OnCaptureChanged(wnd);
}

// Losing focus clears the lit zone without a repaint.
void CSpinBtn::OnKillFocus(CWnd* newWnd) {
    m_bFocus = 0;
    m_nHotZone = 0;
    CButton::OnKillFocus(newWnd);
}

// Up and Right hand the focus to the parent before the default handling.
void CSpinBtn::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_UP || ch == VK_RIGHT)
        if (CWnd* parent = GetParent())
            parent->SetFocus();
    CButton::OnKeyDown(ch, repeat, flags);
}

// Example: three fine deltas of 40 add up to 120 and give one step up with nothing left over. A
// single -200 gives one step down and keeps -80 for the next turn.
BOOL CSpinBtn::OnMouseWheel(UINT, short delta, CPoint) {
    // Each whole notch is one step; a fine wheel's parts add up to one.
    int sum = m_nWheel + delta;
    while (sum >= WHEEL_DELTA) {
        StepBy(1);
        sum -= WHEEL_DELTA;
    }
    while (sum <= -WHEEL_DELTA) {
        StepBy(-1);
        sum += WHEEL_DELTA;
    }
    m_nWheel = static_cast<short>(sum);
    // Returning TRUE marks the wheel message as handled.
    return TRUE;
}

// Returning TRUE keeps the default handler from setting a cursor of its own.
BOOL CSpinBtn::OnSetCursor(CWnd*, UINT, UINT) {
    if (m_bHandCursor && m_hHand)
        ::SetCursor(m_hHand);
    else
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}
