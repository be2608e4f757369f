/*
 * Keeps an up-down control's position in step with its numeric edit buddy and tells the parent of
 * changes. Arrow clicks arrive as UDN_DELTAPOS in OnDeltaPos, and outside callers step through
 * Step. Both compute a clamped position, show it in the buddy and send a WM_COMMAND to the parent.
 * SetRange32 sets m_nMin, m_nMax and m_nStepMode, so it should run after the buddy is attached.
 * While the left button is held (m_bPressed), steps only set m_bChanged; the notify timer and the
 * release report them.
 */
#include "model/Conversions.h"

#include "controls/NumSpin.h"

#include "controls/NumEdit.h"
#include "platform/ui/Brush.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Pen.h"

#include <algorithm>
#include <cmath>

namespace {
// Id of the timer armed on a press. It fires every m_nRepeat milliseconds and sends a change not
// yet reported.
constexpr UINT_PTR kNotifyTimer = 550;

// Colours of the skin (the same palette the generated art uses).
constexpr COLORREF kFace = RGB(0x30, 0x35, 0x3e);
constexpr COLORREF kFacePressed = RGB(0x1d, 0x21, 0x27);
constexpr COLORREF kBorder = RGB(0x4a, 0x52, 0x60);
constexpr COLORREF kAccent = RGB(0x19, 0xb5, 0xfe);
constexpr COLORREF kDim = RGB(0x6b, 0x72, 0x80);
} // namespace

BEGIN_MESSAGE_MAP(CNumSpin, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CNumSpin::OnDeltaPos)
END_MESSAGE_MAP()

CWnd* CNumSpin::SetBuddy(CWnd* buddy) {
    return CSpinButtonCtrl::SetBuddy(buddy);
}

CWnd* CNumSpin::GetBuddy() const {
    return CSpinButtonCtrl::GetBuddy();
}

// Null when no buddy is set or the buddy is not a CNumEdit; every caller checks for that.
CNumEdit* CNumSpin::Buddy() const {
    return dynamic_cast<CNumEdit*>(GetBuddy());
}

void CNumSpin::GetRange32(int& lower, int& upper) const {
    CSpinButtonCtrl::GetRange32(lower, upper);
}

// The step mode follows the buddy's type here, so a SetStepMode made earlier is overwritten when a
// buddy exists.
void CNumSpin::SetRange32(int lower, int upper) {
    m_nMin = lower;
    m_nMax = upper;
    if (CNumEdit* buddy = Buddy()) {
        buddy->SetRange(lower, upper);
        m_nStepMode = buddy->GetType();
    }
    CSpinButtonCtrl::SetRange32(lower, upper);
}

int CNumSpin::RefreshFromBuddy() {
    if (CNumEdit* buddy = Buddy())
        m_nPos = buddy->GetValue();
    return m_nPos;
}

int CNumSpin::IsBuddyModified() {
    CNumEdit* buddy = Buddy();
    return buddy ? buddy->IsModified() : 0;
}

BOOL CNumSpin::ShowLearned(int value, BOOL replace) {
    CNumEdit* buddy = Buddy();
    if (buddy && buddy->IsModified()) {
        if (!replace)
            return FALSE;
        buddy->SetModified(0);
    }
    SetPos(value);
    return TRUE;
}

int CNumSpin::GetBuddyType() {
    CNumEdit* buddy = Buddy();
    return buddy ? buddy->GetType() : 0;
}

int CNumSpin::CommitBuddyDelay() {
    if (CNumEdit* buddy = Buddy())
        m_nPos = buddy->CommitDelayText();
    return m_nPos;
}

// An out-of-range value is clamped, and the parent is told synchronously with WM_SPIN_CLAMPED
// before the buddy shows the result. With a range of 0 to 100, SetPos(120) stores and shows 100.
int CNumSpin::SetPos(int value) {
    CNumEdit* buddy = Buddy();
    if (value >= m_nMin && value <= m_nMax) {
        m_nPos = value;
    } else {
        int v = value;
        if (v > m_nMax)
            v = m_nMax;
        if (v < m_nMin)
            v = m_nMin;
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_SPIN_CLAMPED, 0, 0);
        m_nPos = v;
    }
    if (buddy)
        buddy->SetValue(m_nPos);
    return m_nPos;
}

void CNumSpin::SendCommand() {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

// The millisecond unit shows the already stepped m_nPos. The centimetre and inch units recompute
// the position from the base value and the step instead.
void CNumSpin::ApplyDelayStep(CNumEdit* buddy, int base, int step) {
    switch (buddy->GetType()) {
    case NUMTYPE_DELAY_MS:
        buddy->SetValue(m_nPos);
        break;
    case NUMTYPE_DELAY_CM:
        m_nPos = StepDelayCm(base, step);
        buddy->SetValue(m_nPos);
        break;
    case NUMTYPE_DELAY_INCH:
        m_nPos = StepDelayInch(base, step);
        buddy->SetValue(m_nPos);
        break;
    default:
        break;
    }
}

// Returning 0 in result lets the control apply the change.
void CNumSpin::OnDeltaPos(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int d = reinterpret_cast<NMUPDOWN*>(header)->iDelta;
    CNumEdit* buddy = Buddy();
    if (!buddy || !buddy->IsEditable())
        return;
    // Text typed but not yet committed is the base of the step, so a step starts from what the
    // user sees.
    const int b = buddy->IsModified() ? RefreshFromBuddy() : m_nPos;
    long long n;
    // Ratio steps: from 10, up gives 11 and down gives 9. From 15, up gives 20 and down gives 10.
    // From 0, down gives -5 before the clamp.
    if (m_nStepMode == NUMTYPE_RATIO) {
        if (d >= 1)
            n = b <= 10 ? b + 1LL : b + 5LL;
        else if (d < 0)
            n = (b >= 1 && b <= 10) ? b - 1LL : b - 5LL;
        else
            n = b;
    } else {
        // Computed in long long so an extreme delta cannot overflow int before the clamp.
        n = static_cast<long long>(b) + d;
    }
    if (n > m_nMax)
        n = m_nMax;
    if (n < m_nMin)
        n = m_nMin;
    if (n != m_nPos) {
        m_nPos = static_cast<int>(n);
        m_bChanged = 1;
    }
    // Integer and frequency fields snap to the grid in both the pressed and the keyboard paths.
    const bool grid =
        m_nStepMode == NUMTYPE_INT || m_nStepMode == NUMTYPE_FREQ || m_nStepMode == NUMTYPE_FREQ_20K;
    if (m_bPressed) {
        // Mouse steps update the field silently; the timer and the release tell the parent.
        if (grid)
            SnapToFreqGrid();
        buddy->SetValue(m_nPos);
        return;
    }
    // Inch delays post the change in position to the parent as WM_SPIN_STEP after the WM_COMMAND.
    // The lParam is m_nPos minus the base, which is 0 when the clamp held the value.
    if (m_nStepMode == NUMTYPE_DELAY_INCH) {
        ApplyDelayStep(buddy, b, d);
        SendCommand();
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_SPIN_STEP, static_cast<WPARAM>(GetDlgCtrlID()),
                                static_cast<LPARAM>(m_nPos - b));
        return;
    }
    if (grid)
        SnapToFreqGrid();
    buddy->SetValue(m_nPos);
    SendCommand();
}

// Moves m_nPos from the buddy's shown value to the next grid point in the direction of the step,
// then clamps it and shows it through SetPos.
void CNumSpin::SnapToFreqGrid() {
    CNumEdit* buddy = Buddy();
    if (!buddy)
        return;
    const int e = buddy->GetValue();
    if (m_nPos == e)
        return;
    // A frequency shows the whole hertz of its grid point. One step from the shown value moves to
    // the neighbouring grid point: up to the first point shown at or above the stepped position,
    // down to the last one at or below it (never below point 1). Starting from the point nearest
    // the stepped position instead skipped one point downwards (76 went to 72).
    auto shown = [](int k) { return static_cast<int>(std::trunc(g_eqFreqGrid[k])); };
    // The upward search starts at point 1 and stops at the last point. std::max keeps a position
    // that lies above every shown grid value, and the upper bound then applies.
    if (m_nPos > e) {
        int k = 1;
        while (k < kGridSize - 1 && shown(k) < m_nPos)
            ++k;
        m_nPos = std::max(shown(k), m_nPos);
        if (m_nPos > m_nMax)
            m_nPos = m_nMax;
    } else {
        // The downward search stops at point 1, so a position below every grid point becomes point
        // 1's shown value, and the lower bound then applies.
        int k = kGridSize - 1;
        while (k > 1 && shown(k) > m_nPos)
            --k;
        m_nPos = shown(k);
        if (m_nPos < m_nMin)
            m_nPos = m_nMin;
    }
    SetPos(m_nPos);
}

// Uses the same clamp and notification as OnDeltaPos, but with linear steps only and with the
// change measured against the buddy's value. The ratio and grid rules do not apply.
void CNumSpin::Step(int step) {
    const int b = RefreshFromBuddy();
    long long n = static_cast<long long>(b) + step;
    if (n > m_nMax)
        n = m_nMax;
    if (n < m_nMin)
        n = m_nMin;
    if (n != b) {
        m_nPos = static_cast<int>(n);
        m_bChanged = 1;
    }
    // While an arrow is held, the buddy is left untouched and the release reports the change.
    if (m_bPressed)
        return;
    CNumEdit* buddy = Buddy();
    if (m_nStepMode == NUMTYPE_DELAY_INCH) {
        if (buddy)
            ApplyDelayStep(buddy, b, step);
        SendCommand();
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_SPIN_STEP, static_cast<WPARAM>(GetDlgCtrlID()),
                                static_cast<LPARAM>(m_nPos - b));
        return;
    }
    if (buddy)
        buddy->SetValue(m_nPos);
    SendCommand();
}

// Arms the notify timer so a held arrow reports changes at most once per m_nRepeat milliseconds.
void CNumSpin::OnLButtonDown(UINT flags, CPoint point) {
    SetTimer(kNotifyTimer, static_cast<UINT>(m_nRepeat));
    m_bPressed = 1;
    CSpinButtonCtrl::OnLButtonDown(flags, point);
}

// Sends only when a step changed the value since the last report, so an arrow held at a limit
// sends nothing.
void CNumSpin::OnTimer(UINT_PTR id) {
    if (id == kNotifyTimer && m_bChanged && GetParent()) {
        m_bChanged = 0;
        SendCommand();
    }
    CSpinButtonCtrl::OnTimer(id);
}

// The release sends the last unreported change after stopping the timer.
void CNumSpin::OnLButtonUp(UINT flags, CPoint point) {
    m_bPressed = 0;
    KillTimer(kNotifyTimer);
    if (m_bChanged) {
        m_bChanged = 0;
        SendCommand();
    }
    CSpinButtonCtrl::OnLButtonUp(flags, point);
}

// Paints both arrow halves in the skin colours. The pressed face and the accent frame appear only
// when that arrow is pressed and the pointer is over it. The glyph is dimmed when the window is
// disabled.
void CNumSpin::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool horz = (GetStyle() & UDS_HORZ) != 0;
    const bool enabled = IsWindowEnabled() != FALSE;
    for (int arrow : {1, -1}) {
        const CRect half = ArrowHalf(rc, arrow, horz);
        const bool down = m_pressed == arrow && m_over;
        dc.FillSolidRect(&half, down ? kFacePressed : kFace);
        CBrush frame(down ? kAccent : kBorder);
        dc.FrameRect(&half, &frame);
        DrawArrowGlyph(dc, half, arrow, horz, enabled ? kAccent : kDim);
    }
}
