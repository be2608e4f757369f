/*
 * Draws one output's limiter transfer curve in a static control and lets the mouse drag its knee
 * to set the limiter threshold. SetChannelArray gives the document and SelectOutput picks an
 * output, copying its mix2 and limiter codes into m_mix2 and m_limiter. LayoutCurve turns
 * m_limiter[0] into the knee point using the scales that SetScaleMode(kDrawMode) derives from the
 * plot rectangle, so CalcPlotRect must run before SetScaleMode. Painting goes through a memory DC:
 * labels, frame and grid by GDI, the curve and knee by GDI+. A knee drag writes the new code to
 * the local copy, the bound spins and edits, and the output.
 */
#include "model/Conversions.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/RecordRanges.h"

#include "pages/output/COM_EXT_LIMStatic.h"

#include "controls/MemDC.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "pages/output/LimiterDialogLayouts.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Gdiplus.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Pen.h"

#include <algorithm>
#include <cmath>

namespace {

// Cursor id tried first from the system set; LoadKneeCursor falls back to the resource
// kKneeCursorId when that load fails.
constexpr UINT kSizeNeswCursor = 32643;
// Axis label text, plot frame and grid line colours used by DrawGraph.
constexpr COLORREF kLabelColour = RGB(200, 200, 200);
constexpr COLORREF kFrameColour = RGB(0, 180, 0);
constexpr COLORREF kGridColour = RGB(21, 100, 21);

// NaN fails v == v and gives 0. Other values are clamped to the int range before the cast, so 1e12
// gives 2147483647 instead of an undefined conversion.
int Trunc(double v) {
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Rounds half up: 2.5 gives 3, and -2.5 gives -2 because floor(-2.0) is -2.
int Round(double v) {
    return Trunc(std::floor(v + 0.5));
}

Gdiplus::Color ToColor(const ArgbColor& c) {
    return Gdiplus::Color(c.a, c.r, c.g, c.b);
}

// A dashed line as separate antialiased segments (6 on, 4 off).
void DashedLine(Gdiplus::Graphics& g, const Gdiplus::Pen& pen, const LimPointF& a, const LimPointF& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Points under a pixel apart draw nothing, which also keeps len away from zero in the division
    // below.
    if (len < 1)
        return;
    const double ux = dx / len, uy = dy / len;
    // Each 10 px step starts a 6 px dash, and the last dash is cut at len: a 25 px line gives
    // dashes 0-6, 10-16 and 20-25.
    for (double s = 0; s < len; s += 10) {
        const double e = std::min(s + 6, len);
        g.DrawLine(&pen, Round(a.x + ux * s), Round(a.y + uy * s), Round(a.x + ux * e), Round(a.y + uy * e));
    }
}

} // namespace

CCOM_EXT_LIMStatic::CCOM_EXT_LIMStatic() {
    // 14 px Arial at normal weight (400) for the axis labels.
    m_font.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, FONT_PITCH_AND_FAMILY,
                      "Arial");
    // Painting and mouse handling are skipped while the mode differs from kDrawMode, which only
    // SetScaleMode sets.
    m_nScaleMode = 0;
    m_hKneeCursor = LoadKneeCursor();
}

CCOM_EXT_LIMStatic::~CCOM_EXT_LIMStatic() = default;

HCURSOR CCOM_EXT_LIMStatic::LoadKneeCursor() {
    if (HCURSOR c = ::LoadCursor(nullptr, kSizeNeswCursor))
        return c;
    // The toolkit has no diagonal size cursor of that number: our own drawing of it.
    RegisterLimiterDialogLayouts();
    return ::LoadCursor(AfxGetResourceHandle(), kKneeCursorId);
}

void CCOM_EXT_LIMStatic::CalcPlotRect() {
    // The plot keeps 20 px on the left and 15 px at the bottom for axis labels, plus 5 px on top
    // and 10 px on the right. DrawGraph adds the 20 and 5 to its grid lines by hand, so these
    // margins and those lines must change together.
    GetClientRect(&m_rcClient);
    m_rcPlot = m_rcClient;
    m_rcPlot.left += 20;
    m_rcPlot.top += 5;
    m_rcPlot.right -= 10;
    m_rcPlot.bottom -= 15;
}

void CCOM_EXT_LIMStatic::SetScaleMode(int m) {
    m_nScaleMode = m;
    if (m == kDrawMode) {
        // Pixels per code on each axis, so code kMaxCode spans the whole plot height or width. A
        // zero-sized plot gives 0, which every drag method then refuses.
        m_dVScale = m_rcPlot.Height() / static_cast<double>(kMaxCode);
        m_dHScale = m_rcPlot.Width() / static_cast<double>(kMaxCode);
        LayoutCurve();
    }
}

void CCOM_EXT_LIMStatic::BindLimitCtrls(CNumSpin* spin, CNumEdit* edit) {
    // A knee drag reaches the output only when this limit pair is bound; the mirror pair is
    // optional and simply follows it.
    m_pLimitSpin = spin;
    m_pLimitEdit = edit;
}

void CCOM_EXT_LIMStatic::BindMirrorCtrls(CNumSpin* spin, CNumEdit* edit) {
    m_pMirrorSpin = spin;
    m_pMirrorEdit = edit;
}

void CCOM_EXT_LIMStatic::SetChannelArray(CKTV_Data* document) {
    m_pDoc = document;
}

void CCOM_EXT_LIMStatic::CopyCodes() {
    // Without an output, the codes copied last stay in place.
    if (!m_pOut)
        return;
    m_pOut->GetMix2(m_mix2);
    m_pOut->GetLimiter(m_limiter);
}

void CCOM_EXT_LIMStatic::SelectOutput(int n) {
    // Null when no document is set or n lies outside 0..NUM_OUTPUTS-1; the curve then keeps
    // drawing the last copied codes.
    m_pOut = (m_pDoc && n >= 0 && n < NUM_OUTPUTS) ? m_pDoc->GetOut(n) : nullptr;
    CopyCodes();
    // The solid curve starts 2 px above the plot's bottom-left corner.
    m_ptStart = {static_cast<double>(m_rcPlot.left), m_rcPlot.bottom - 2.0};
    // An out-of-range n keeps the previous colour.
    if (n >= 0 && n < NUM_OUTPUTS)
        m_clrCurve = g_clrOutCurve[n];
    Redraw();
}

void CCOM_EXT_LIMStatic::RefreshCurve() {
    CopyCodes();
    Redraw();
}

void CCOM_EXT_LIMStatic::LayoutCurve() {
    // Codes from a device or a file may lie outside the axes: the knee stays on the plot.
    const int L = std::clamp<int>(m_limiter[0], 0, kMaxCode);
    // The knee lies where input code equals output code: L codes right of the left edge and L
    // codes up from the bottom. A flat line runs from there to the right edge.
    m_ptKnee = {m_rcPlot.left + L * m_dHScale, m_rcPlot.bottom - L * m_dVScale};
    m_ptEnd = {static_cast<double>(m_rcPlot.right), m_ptKnee.y};
    // A 6 x 6 box centred on the knee; it is both the drawn yellow dot and the hover hit area.
    const int x = Trunc(m_ptKnee.x - 3), y = Trunc(m_ptKnee.y - 3);
    m_rcKnee.SetRect(x, y, x + 6, y + 6);
}

void CCOM_EXT_LIMStatic::Redraw() {
    // The knee is laid out even when nothing is drawn, so hit tests follow new codes. Repainting
    // happens only in draw mode with a window, and UpdateWindow paints at once instead of waiting
    // for the queue.
    LayoutCurve();
    if (m_nScaleMode == kDrawMode && GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// OnPaint covers the whole client area through a memory DC, so skipping the erase avoids flicker.
BOOL CCOM_EXT_LIMStatic::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CCOM_EXT_LIMStatic::OnPaint() {
    // The paint DC is built before the mode check, so the update region is validated even when
    // nothing is drawn.
    CPaintDC dc(this);
    if (m_nScaleMode != kDrawMode)
        return;
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(&dc, &rc);
    DrawGraph(&mem);
}

void CCOM_EXT_LIMStatic::DrawGraph(CDC* dc) {
    LayoutCurve();
    CBrush black(RGB(0, 0, 0));
    CPen blackPen(PS_SOLID, 1, RGB(0, 0, 0));
    // The old brush, pen and font are kept and restored at the end; the grid pen replaces the
    // black pen in between.
    CBrush* oldBrush = dc->SelectObject(&black);
    CPen* oldPen = dc->SelectObject(&blackPen);
    CFont* oldFont = dc->SelectObject(&m_font);
    dc->FillRect(&m_rcClient, &black);
    dc->SetBkColor(RGB(0, 0, 0));
    dc->SetTextColor(kLabelColour);

    const CRect& p = m_rcPlot;
    const double vs = m_dVScale, hs = m_dHScale;
    // Output level down the left side, input level along the bottom.
    dc->TextOut(2, p.top - 5, CString(" 12"));
    const char* outLabels[] = {"  0", "-10", "-20", "-30"};
    // Both axes use ten codes per label unit. Output code 120 from the top is labelled 0 and 220
    // is -10; input code 300 from the left is 0 and 420 is 12.
    const int outCodes[] = {120, 220, 320, 420};
    for (int i = 0; i < 4; ++i)
        dc->TextOut(2, p.top + Trunc(outCodes[i] * vs - 7), CString(outLabels[i]));
    // p.top + kMaxCode * vs is the plot's bottom edge, so the input labels sit just below it.
    const int yIn = p.top + Trunc(kMaxCode * vs);
    dc->TextOut(p.left + Trunc(100 * hs) - 8, yIn, CString("-20"));
    dc->TextOut(p.left + Trunc(200 * hs) - 8, yIn, CString("-10"));
    dc->TextOut(p.left + Trunc(300 * hs) - 3, yIn, CString("0"));
    dc->TextOut(p.left + Trunc(420 * hs) - 7, yIn, CString("12"));

    CBrush frame(kFrameColour);
    dc->FrameRect(&p, &frame);

    CPen grid(PS_SOLID, 1, kGridColour);
    dc->SelectObject(&grid);
    for (int k : {120, 220, 320}) {
        // Trunc(k * vs) + 5 equals p.top + k * vs given the 5 px top margin, so these lines meet
        // the output labels; the +20 below is the left margin and puts the vertical lines on the
        // input labels.
        const int y = Trunc(k * vs) + 5;
        dc->MoveTo(p.left, y);
        dc->LineTo(p.right - 1, y);
    }
    for (int k : {100, 200, 300}) {
        const int x = Trunc(k * hs) + 20;
        dc->MoveTo(x, p.bottom - 1);
        dc->LineTo(x, p.top);
    }

    DrawTransferCurve(dc);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CCOM_EXT_LIMStatic::DrawTransferCurve(CDC* dc) {
    Gdiplus::Graphics g(dc->GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const LimPointF start{static_cast<double>(m_rcPlot.left), m_rcPlot.bottom - 2.0};
    Gdiplus::Pen dash(Gdiplus::Color(255, 195, 195, 195), 2.0f);
    // First a grey dashed reference from the bottom-left corner to the knee, then the output's
    // curve in its colour over it and on to the right edge, then the knee dot.
    DashedLine(g, dash, start, m_ptKnee);
    Gdiplus::Pen curve(ToColor(m_clrCurve), 2.0f);
    g.DrawLine(&curve, Round(m_ptStart.x), Round(m_ptStart.y), Round(m_ptKnee.x), Round(m_ptKnee.y));
    g.DrawLine(&curve, Round(m_ptKnee.x), Round(m_ptKnee.y), Round(m_ptEnd.x), Round(m_ptEnd.y));
    const Gdiplus::Color yellow(255, 255, 255, 0);
    Gdiplus::SolidBrush fill(yellow);
    Gdiplus::Pen ring(yellow, 2.0f);
    g.FillEllipse(&fill, m_rcKnee.left, m_rcKnee.top, m_rcKnee.Width(), m_rcKnee.Height());
    g.DrawEllipse(&ring, m_rcKnee.left, m_rcKnee.top, m_rcKnee.Width(), m_rcKnee.Height());
}

void CCOM_EXT_LIMStatic::OnMouseMove(UINT flags, CPoint point) {
    if (m_nScaleMode != kDrawMode)
        return;
    // With no drag running, hover follows the pointer over the knee box. During a drag hover keeps
    // its value from the press, so only a drag that began on the knee moves it.
    if (!m_bDrag)
        m_bHover = m_rcKnee.PtInRect(point);
    else if (m_bHover)
        DragKnee(point);
    CStatic::OnMouseMove(flags, point);
}

void CCOM_EXT_LIMStatic::OnLButtonDown(UINT flags, CPoint point) {
    if (m_nScaleMode != kDrawMode)
        return;
    SetFocus();
    // Capture is taken on every press so moves outside the control still arrive; only a press
    // while hovering starts a drag.
    SetCapture();
    if (m_bHover)
        m_bDrag = TRUE;
    CStatic::OnLButtonDown(flags, point);
}

void CCOM_EXT_LIMStatic::OnLButtonUp(UINT flags, CPoint point) {
    if (m_nScaleMode != kDrawMode)
        return;
    if (m_bHover)
        m_bDrag = FALSE;
    // Releasing capture here also triggers OnCaptureChanged, which clears the drag flag.
    if (GetCapture() == this)
        ReleaseCapture();
    CStatic::OnLButtonUp(flags, point);
}

void CCOM_EXT_LIMStatic::OnCaptureChanged(CWnd* wnd) {
    // A knee drag cut short ends where it is.
    m_bDrag = FALSE;
    CStatic::OnCaptureChanged(wnd);
}

BOOL CCOM_EXT_LIMStatic::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(m_bHover && m_hKneeCursor ? m_hKneeCursor : ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CCOM_EXT_LIMStatic::DragKnee(CPoint point) {
    // A plot too small for the scale has no level per pixel: nothing to drag.
    if (!(m_dVScale > 0))
        return;
    // Pixel to code, measured from the bottom: with bottom 300 and 0.5 px per code, y = 200 gives
    // 100 / 0.5 = 200, clamped to 0..kMaxCode. An unchanged code returns early, so moves within
    // one code do not repaint.
    const int level = std::clamp(Trunc((m_rcPlot.bottom - point.y) / m_dVScale), 0, kMaxCode);
    if (level == m_limiter[0])
        return;
    m_limiter[0] = static_cast<SHORT>(level);
    // Without both limit controls only the local copy changes; spins, edits and output stay as
    // they were.
    if (!m_pLimitSpin || !m_pLimitEdit)
        return;
    for (CNumSpin* spin : {m_pLimitSpin, m_pMirrorSpin})
        if (spin)
            spin->SetPos(level);
    for (CNumEdit* edit : {m_pLimitEdit, m_pMirrorEdit})
        if (edit)
            edit->SetHighlight(TRUE);
    if (m_pOut)
        m_pOut->SetLimThreshold(level);
    Redraw();
}

void CCOM_EXT_LIMStatic::DragCompThreshold(CPoint point) {
    if (!(m_dVScale > 0))
        return;
    // Clamped to 0..kMaxCompCode and then to the current limiter code: with the limiter at 200, a
    // drag that reads 250 sets 200.
    int level = std::clamp(Trunc((m_rcPlot.bottom - point.y) / m_dVScale), 0, kMaxCompCode);
    level = std::min<int>(level, m_limiter[0]);
    if (level == m_nCompThreshold)
        return;
    m_nCompThreshold = level;
    if (m_pOut)
        m_pOut->SetCompThreshold(level);
    Redraw();
}

void CCOM_EXT_LIMStatic::DragRatio(CPoint point) {
    if (!(m_dVScale > 0) || !(m_dHScale > 0))
        return;
    // Input rise over output rise above the knee; the field shows code v as (v + 9) / 10 : 1.
    const double in = (point.x - m_ptKnee.x) / m_dHScale;
    const double out = (m_ptKnee.y - point.y) / m_dVScale;
    // Points left of or below the knee give no ratio and are ignored.
    if (!(in > 0) || !(out > 0))
        return;
    const int code = std::clamp(SnapRatioCode2(Trunc(in / out * 10 - 9)), 1, range::kCompRatio.hi);
    if (code == m_mix2[6])
        return;
    m_mix2[6] = static_cast<BYTE>(code);
    if (m_pOut)
        m_pOut->SetMix2In7(static_cast<BYTE>(code));
    Redraw();
}
