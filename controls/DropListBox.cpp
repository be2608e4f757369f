/*
 * An owner-drawn list box for a drop-down popup, with a vector of DropItemInfo records kept
 * alongside the list rows, one record per row, holding that row's colours and a header flag.
 * InsertItem groups rows under bold header rows, and DeleteItem removes a header together with its
 * group. DrawItem paints each row from its record using the pen and brushes made at creation; the
 * selection follows the mouse, and losing the focus hides the parent popup. SetListFont sizes the
 * rows to the first font it is given.
 */
#include "controls/DropListBox.h"

#include "platform/ui/DC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDropListBox, CListBox)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {
// Default frame and background colour, and the colour of the highlighted row; SetColor and
// SetHighlightColor replace them.
constexpr COLORREF kListBack = RGB(27, 34, 50);
constexpr COLORREF kListHighlight = RGB(13, 133, 138);
} // namespace

CDropListBox::CDropListBox() = default;
CDropListBox::~CDropListBox() = default;

// Called from OnCreate; until the frame pen exists, DrawItem returns without painting.
void CDropListBox::MakeGdiObjects() {
    m_pFramePen = std::make_unique<CPen>(PS_SOLID, 1, kListBack);
    m_pBkBrush = std::make_unique<CBrush>(kListBack);
    m_pHighlightBrush = std::make_unique<CBrush>(kListHighlight);
}

int CDropListBox::OnCreate(LPCREATESTRUCT cs) {
    if (CListBox::OnCreate(cs) == -1)
        return -1;
    MakeGdiObjects();
    // Rows are 16 pixels high until SetListFont measures a font.
    SetItemHeight(0, 16);
    return 0;
}

void CDropListBox::OnSize(UINT type, int cx, int cy) {
    CListBox::OnSize(type, cx, cy);
    GetClientRect(&m_rcClient);
}

// Returns null for any index outside the records.
const DropItemInfo* CDropListBox::GetRecord(int index) const {
    if (index < 0 || index >= static_cast<int>(m_records.size()))
        return nullptr;
    return m_records[static_cast<size_t>(index)].get();
}

// Copies the row's text, selects the row and remembers it as the saved selection; for an
// out-of-range index it returns FALSE and leaves the text untouched.
BOOL CDropListBox::CommitPick(int index, CString& text) {
    if (index < 0 || index >= GetCount())
        return FALSE;
    GetText(index, text);
    SetCurSel(index);
    m_nSavedSel = index;
    return TRUE;
}

// The first string counts as a group. When exactly one record already exists, the saved selection
// is applied again before the second row is added.
int CDropListBox::AddString(LPCTSTR text) {
    auto record = std::make_unique<DropItemInfo>();
    m_pCurRecord = record.get();
    if (m_records.empty())
        ++m_nGroupCount;
    else if (m_records.size() == 1)
        SetCurSel(m_nSavedSel);
    m_records.push_back(std::move(record));
    return CListBox::AddString(text);
}

int CDropListBox::InsertString(int index, LPCTSTR text) {
    const int count = static_cast<int>(m_records.size());
    // An index that is negative or past the end appends instead; for example, with 5 records index
    // 9 becomes 5, and -1 is passed to the list so it appends too, which keeps records and rows
    // aligned.
    const int at = (index < 0 || index > count) ? count : index;
    auto record = std::make_unique<DropItemInfo>();
    m_pCurRecord = record.get();
    if (m_records.empty())
        ++m_nGroupCount;
    m_records.insert(m_records.begin() + at, std::move(record));
    return CListBox::InsertString(at == count ? -1 : at, text);
}

// A group number one past the current count opens a new group with a header row, a higher number
// returns -1, and a lower one adds a plain row. In every case the row is appended at the end of
// the list; for example, with 2 groups, group 3 adds a header, group 4 fails and group 1 appends a
// plain row.
int CDropListBox::InsertItem(int group, LPCTSTR text, COLORREF textColour, COLORREF selectedTextColour) {
    if (group > m_nGroupCount + 1)
        return -1;
    auto record = std::make_unique<DropItemInfo>();
    record->textColour = textColour;
    record->selectedTextColour = selectedTextColour;
    if (group == m_nGroupCount + 1) {
        ++m_nGroupCount;
        record->header = 1;
    }
    m_pCurRecord = record.get();
    m_records.push_back(std::move(record));
    return CListBox::AddString(text);
}

int CDropListBox::DeleteItem(UINT index) {
    if (index >= static_cast<UINT>(GetCount()) || index >= m_records.size())
        return -1;
    // Clears the current-record pointer when it points at the record being erased, so it never
    // outlives that record.
    const auto drop = [this](UINT at) {
        if (m_pCurRecord == m_records[at].get())
            m_pCurRecord = nullptr;
        m_records.erase(m_records.begin() + at);
        CListBox::DeleteString(at);
    };
    if (m_records[index]->header) {
        drop(index);
        // The index stays the same because each erase moves the next row up into that slot; rows
        // are removed until the next header or the end of the list.
        while (index < m_records.size() && !m_records[index]->header)
            drop(index);
        --m_nGroupCount;
    } else {
        drop(index);
    }
    return GetCount();
}

// Clears the records and groups and sets the saved selection back to 0.
void CDropListBox::ResetContent() {
    m_records.clear();
    m_pCurRecord = nullptr;
    m_nGroupCount = 0;
    m_nSavedSel = 0;
    CListBox::ResetContent();
}

void CDropListBox::SetListFont(CFont* font, BOOL redraw) {
    if (m_pFont || !font)
        return; // only the first font counts
    m_pFont = font;
    SetFont(font, redraw);
    // The bold copy draws header rows. The row height is the largest of the nominal height, the
    // text metric height and the measured height of one Chinese character, plus 2; for example,
    // heights 12, 15 and 16 give rows of 18.
    LOGFONT lf{};
    font->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    m_pBoldFont = std::make_unique<CFont>();
    m_pBoldFont->CreateFontIndirect(&lf);
    // A row holds a whole line of either language and a clear row above and below it: the font's
    // nominal height leaves out the last rows of its descent, where an underscore lies, and
    // Chinese text is laid out in a taller line than Latin.
    int line = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // Measures only when the window exists; otherwise the nominal font height alone sets the row.
    if (CDC* dc = m_hWnd ? GetDC() : nullptr) {
        CFont* old = dc->SelectObject(font);
        TEXTMETRIC tm{};
        if (dc->GetTextMetrics(&tm))
            line = std::max<int>(line, tm.tmHeight);
        CRect chinese(0, 0, 1000, 0);
        dc->DrawText(CString("高"), &chinese, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        line = std::max<int>(line, chinese.Height());
        dc->SelectObject(old);
        ReleaseDC(dc);
    }
    SetItemHeight(0, static_cast<UINT>(line + 2));
}

// Replaces the frame pen and the background brush, which CtlColor also returns, and repaints at
// once when the window exists.
void CDropListBox::SetColor(COLORREF colour) {
    m_pFramePen = std::make_unique<CPen>(PS_SOLID, 1, colour);
    m_pBkBrush = std::make_unique<CBrush>(colour);
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

void CDropListBox::SetHighlightColor(COLORREF colour) {
    m_pHighlightBrush = std::make_unique<CBrush>(colour);
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

// Does nothing; row heights come from SetItemHeight.
void CDropListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CDropListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    // An item id of -1 means there is no item to draw.
    if (!dis || static_cast<int>(dis->itemID) == -1 || !m_pFramePen)
        return;
    const int index = static_cast<int>(dis->itemID);
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc)
        return;
    GetText(index, m_strCurText);
    // A row that has no record behind it is not drawn.
    DropItemInfo* record =
        index < static_cast<int>(m_records.size()) ? m_records[static_cast<size_t>(index)].get() : nullptr;
    if (!record)
        return;
    m_pCurRecord = record;
    const bool highlighted = (dis->itemState & ODS_FOCUS) || (dis->itemState & ODS_SELECTED);
    CRect cell(dis->rcItem);
    // The painted rectangle reaches one pixel past the item on every side.
    cell.InflateRect(1, 1);

    CPen* oldPen = dc->SelectObject(m_pFramePen.get());
    CBrush* oldBrush = dc->SelectObject(m_pBkBrush.get());
    COLORREF text = record->textColour;
    // Header rows never take the highlight brush or the selected text colour.
    if (highlighted && !record->header) {
        dc->SelectObject(m_pHighlightBrush.get());
        text = record->selectedTextColour;
    }
    dc->Rectangle(&cell);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    CRect textRect = cell;
    // The left margin is an absolute 4 pixels, not relative to the cell.
    textRect.left = 4;
    textRect.right -= 5;
    // The next item's cell covers this item's last row: the text keeps to the rows it has.
    textRect.top = dis->rcItem.top;
    textRect.bottom = dis->rcItem.bottom - 1;
    if (record->header && m_pBoldFont) {
        CFont* oldFont = dc->SelectObject(m_pBoldFont.get());
        CRect measured = textRect;
        // The header text is measured first, then drawn centred in the measured box. A rule in the
        // text colour then runs from 2 pixels past the text to the right edge at the text's
        // vertical middle.
        dc->DrawText(m_strCurText, &measured, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        dc->DrawText(m_strCurText, &measured, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        CPen line(PS_SOLID, 1, record->textColour);
        dc->SelectObject(&line);
        const int y = (measured.top + measured.bottom) / 2;
        dc->MoveTo(measured.right + 2, y);
        dc->LineTo(m_rcClient.right - 2, y);
        // The frame pen is selected back while the local pen is still alive.
        dc->SelectObject(m_pFramePen.get());
        dc->SelectObject(oldFont);
    } else {
        CFont* oldFont = m_pFont ? dc->SelectObject(m_pFont) : nullptr;
        // Ordinary rows are cut with an ellipsis when the text is wider than the row.
        dc->DrawText(m_strCurText, &textRect, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        if (oldFont)
            dc->SelectObject(oldFont);
    }
    // Puts back the brush and pen the device context had before.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CDropListBox::OnMouseMove(UINT flags, CPoint point) {
    // The selection follows the mouse without any notification.
    const int count = GetCount();
    // Tests every row on each move and changes the selection only when the pointer is over a row
    // that is not already selected.
    for (int i = 0; i < count; ++i) {
        CRect item;
        if (GetItemRect(i, &item) != LB_ERR && item.PtInRect(point) && GetCurSel() != i)
            SetCurSel(i);
    }
    CListBox::OnMouseMove(flags, point);
}

void CDropListBox::OnKillFocus(CWnd* newWnd) {
    CListBox::OnKillFocus(newWnd);
    // The parent is the popup window: losing the focus closes the drop-down if it is open.
    if (CWnd* popup = GetParent(); popup && popup->IsWindowVisible())
        popup->ShowWindow(SW_HIDE);
}

HBRUSH CDropListBox::CtlColor(CDC*, UINT) {
    // Returns the background brush for the list; before the brushes are made it returns null.
    return m_pBkBrush ? static_cast<HBRUSH>(m_pBkBrush->m_hObject) : nullptr;
}
