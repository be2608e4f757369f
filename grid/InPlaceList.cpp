/*
 * A combo box over a grid cell. The constructor widens it for its widest option and fills the
 * option list. It selects the first option matching the cell text. A drop-down-list style shows
 * the text directly; otherwise a child edit (m_edit) inside the box takes the typing, with a
 * length limit. Ending works as in the single-line editor, except Tab, Enter and Escape act on
 * key-up. Focus moving among the box, its edit and its drop list counts as staying inside, through
 * Owns. EndEdit reports GetEditText to the owner, posts WM_CLOSE, and PostNcDestroy deletes the
 * object.
 */
#include "grid/InPlaceList.h"

#include "grid/GridTypes.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/Font.h"
#include "platform/ui/ListBox.h"

#include <algorithm>

CInPlaceList::CInPlaceList(CWnd* parent, const CRect& rect, DWORD style, UINT id, int row, int col,
                           const std::vector<CString>& items, const CString& text, UINT key, UINT ch)
    : m_listStyle(style), m_nRow(row), m_nColumn(col), m_sInitText(text) {
    // Wide enough for the widest option next to the drop button.
    int width = 0;
    {
        CClientDC dc(parent);
        CFont* old = dc.SelectObject(parent->GetFont());
        for (const CString& item : items)
            width = std::max<int>(width, dc.GetTextExtent(item).cx);
        // For example, with the widest option 80 px, a scroll button 17 px and a space 4 px, the
        // width is 80 + 17 + 8 = 105.
        width += GetSystemMetrics(SM_CXVSCROLL) + 2 * dc.GetTextExtent(CString(" ")).cx;
        dc.SelectObject(old);
    }
    CRect place = rect;
    // The box only widens; it is never narrower than the cell.
    if (place.Width() < width)
        place.right = place.left + width;
    // The drop list opens as its own popup, so the box keeps the cell's height.
    if (!Create(style | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, place, parent, id))
        return;
    SetFont(parent->GetFont());
    for (const CString& item : items)
        AddString(item);

    // SelectString searches from the first item and matches options that begin with the text.
    const bool known = SelectString(-1, text) != CB_ERR;
    if (IsDropDownList()) {
        // A text that is not among the options is still shown.
        if (!known)
            SetWindowText(text);
        SetFocus();
        return;
    }
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(2, 2);
    // The edit sits inside the border, left of the drop button.
    client.right -= GetSystemMetrics(SM_CXVSCROLL);
    m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, client, this, CComboEdit::kEditId);
    m_edit.SetFont(parent->GetFont());
    // Typed or pasted text as long as the longest option or the cell's own text, no longer.
    int longest = text.GetLength();
    for (const CString& item : items)
        longest = std::max(longest, item.GetLength());
    // The minimum of 1 keeps a zero limit off when there are no options and the text is empty,
    // since zero there would lift the limit.
    m_edit.LimitText(std::max(longest, 1));
    CString shown = text;
    // A prefix match shows the whole option, e.g. "Lo" shows "Low".
    if (known)
        GetLBText(GetCurSel(), shown);
    m_edit.SetWindowText(shown);
    m_edit.SetFocus();
    if (key == VK_LBUTTON || key == VK_RETURN) {
        m_edit.SetSel(shown.GetLength(), -1);
    } else if (key == VK_BACK || ch == VK_BACK) {
        m_edit.SetSel(shown.GetLength(), -1);
        m_edit.SendMessage(WM_CHAR, VK_BACK);
    } else {
        m_edit.SetSel(0, -1);
        if (ch >= 0x20 && ch < 0x80)
            m_edit.SendMessage(WM_CHAR, ch);
    }
}

CInPlaceList::~CInPlaceList() = default;

bool CInPlaceList::Owns(const CWnd* wnd) const {
    if (!wnd)
        return false;
    if (wnd == &m_edit)
        return true;
    const CListBox* drop = DropList();
    // The drop list and its parent window count as part of this control, so focus moving into them
    // does not end the edit.
    return drop && (wnd == drop || wnd == drop->GetParent());
}

CString CInPlaceList::GetEditText() const {
    CString text;
    if (m_edit.GetSafeHwnd()) {
        m_edit.GetWindowText(text);
        return text;
    }
    // Without the edit part, the selected option's text is reported, else the window text.
    const int cur = GetCurSel();
    if (cur != CB_ERR)
        GetLBText(cur, text);
    else
        GetWindowText(text);
    return text;
}

void CInPlaceList::PostNcDestroy() {
    CComboBox::PostNcDestroy();
    delete this;
}

void CInPlaceList::EndWithKey(UINT key) {
    m_nLastChar = key;
    if (CWnd* grid = GetParent())
        grid->SetFocus();
}

void CInPlaceList::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    const bool navigation =
        ch == VK_PRIOR || ch == VK_NEXT || ch == VK_LEFT || ch == VK_UP || ch == VK_RIGHT || ch == VK_DOWN;
    if (navigation && (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0)) {
        EndWithKey(ch);
        return;
    }
    CComboBox::OnKeyDown(ch, repeat, flags);
}

void CInPlaceList::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_ESCAPE) {
        if (m_edit.GetSafeHwnd())
            m_edit.SetWindowText(m_sInitText);
        else if (SelectString(-1, m_sInitText) == CB_ERR)
            SetCurSel(-1);
    }
    // Escape's restore above runs before ending, so EndEdit reports the first text.
    if (ch == VK_TAB || ch == VK_RETURN || ch == VK_ESCAPE) {
        EndWithKey(ch);
        return;
    }
    CComboBox::OnKeyUp(ch, repeat, flags);
}

void CInPlaceList::OnSetFocus(CWnd* oldWnd) {
    CComboBox::OnSetFocus(oldWnd);
    // The edit part holds the focus of an editable list.
    if (m_edit.GetSafeHwnd() && !Owns(oldWnd))
        m_edit.SetFocus();
}

void CInPlaceList::OnKillFocus(CWnd* newWnd) {
    CComboBox::OnKillFocus(newWnd);
    // Only the drop-down-list style ends here, and only while its list is closed and the focus
    // goes outside this control.
    if (IsDropDownList() && !Owns(newWnd) && !GetDroppedState())
        EndEdit();
}

UINT CInPlaceList::OnGetDlgCode() {
    return DLGC_WANTALLKEYS;
}

BOOL CInPlaceList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == m_hWnd) {
        const UINT code = HIWORD(wParam);
        if (code == CBN_SELCHANGE && m_edit.GetSafeHwnd()) {
            CString text;
            GetLBText(GetCurSel(), text);
            m_edit.SetWindowText(text);
            // The chosen option is selected whole in the edit, so typing replaces it.
            m_edit.SetSel(0, -1);
        }
        // m_ending keeps a close-up during EndEdit from ending again or taking the focus back.
        if (code == CBN_CLOSEUP && !m_ending) {
            // Back from the drop list the edit goes on, unless the focus went elsewhere.
            CWnd* focus = GetFocus();
            if (focus && focus != this && !Owns(focus))
                EndEdit();
            else if (m_edit.GetSafeHwnd())
                m_edit.SetFocus();
            else
                SetFocus();
        }
    }
    // The notification still reaches the base class in every case.
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CInPlaceList::EndEdit() {
    if (m_ending || !m_hWnd)
        return;
    // The first call ends the edit; later calls do nothing.
    m_ending = true;
    GridEditNotify notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = static_cast<UINT>(GRIDN_END_EDIT);
    notify.item.row = m_nRow;
    notify.item.col = m_nColumn;
    notify.item.mask = GRIDMASK_TEXT | GRIDMASK_DATA;
    notify.item.szText = GetEditText();
    notify.item.lParam = static_cast<LPARAM>(m_nLastChar);
    if (CWnd* owner = GetOwner(); owner && owner->GetSafeHwnd())
        owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
    // Posted so the caller's handler returns before the window and object go away.
    PostMessage(WM_CLOSE);
}
