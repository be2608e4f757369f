/*
 * Builds the program's message box from a text, a type and a code. OnInitDialog fills the text and
 * caption, starts the time-out timer, sets the button captions, hides and centres a lone button,
 * then grows the box to fit the text. Every way of ending the box (button, Enter, Escape, timer or
 * an outside close) goes through ResultFor, which maps the type's low bits and the way it ended to
 * a result. Show hands the box to the installed test answer instead of running it when one is set.
 */
#include "shell/MessageBoxDlg.h"

#include "model/Globals.h"
#include "platform/ui/DC.h"
#include "shell/ShellDialogLayouts.h"

#include <climits>
#include <utility>

namespace {

// One answer shared by every box; Show checks it before any window is made.
MessageBoxAnswer& Answer() {
    static MessageBoxAnswer answer;
    return answer;
}

// The type the tables know; boxes with icon bits are the framework's own and keep the template.
UINT TableType(UINT type) {
    // Any icon bit gives 0xFF, which no table case matches: ResultFor takes its default row,
    // SingleButtonId returns 0 and SetButtonTexts leaves the template's captions.
    if (type & MB_ICONMASK)
        return 0xFF;
    return type & MB_TYPEMASK;
}

} // namespace

void SetMessageBoxAnswer(MessageBoxAnswer answer) {
    Answer() = std::move(answer);
}

// A null text or caption becomes an empty string.
CMessageBoxDlg::CMessageBoxDlg(LPCTSTR text, UINT type, LPCTSTR caption, int code, CWnd* parent)
    : CDialog(IDD_MESSAGE_BOX, parent), m_strText(text ? text : ""), m_nType(type),
      m_strCaption(caption ? caption : ""), m_nCode(code) {
    RegisterShellDialogLayouts();
    m_brush.CreateSolidBrush(g_clrBrushDlg);
}

CMessageBoxDlg::CMessageBoxDlg(CWnd* parent) : CDialog(IDD_MESSAGE_BOX, parent), m_strCaption(g_strProduct) {
    RegisterShellDialogLayouts();
    m_brush.CreateSolidBrush(g_clrBrushDlg);
}

void CMessageBoxDlg::SetMessage(LPCTSTR text, UINT type, int code) {
    m_strText = text ? text : "";
    m_nType = type;
    m_nCode = code;
    m_strCaption = g_strProduct;
}

// A code may set both caption and time-out: 2000 gives the prompt caption and closes after 2000
// ms, while 3000 keeps the given caption and closes after 3000 ms.
CString CMessageBoxDlg::CaptionForCode(int code, const CString& given) {
    switch (code) {
    case 2000:
        return LangText(g_strPrompt, g_strPromptCn);
    case 2001:
        return LangText(g_strWarning, g_strWarningCn);
    case -2:
        return g_strPromptCn;
    case -3:
        return g_strPrompt;
    case -4:
        return g_strWarningCn;
    case -5:
        return g_strWarning;
    default:
        return given;
    }
}

UINT CMessageBoxDlg::TimeoutForCode(int code) {
    // A negative code taken as unsigned would be weeks: those boxes wait for the user.
    return code >= 1 ? static_cast<UINT>(code) : 0;
}

// The time-out row: an MB_OKCANCEL box gives IDCANCEL, an MB_YESNO box IDNO, and an MB_OK box or
// an icon type IDOK.
int CMessageBoxDlg::ResultFor(UINT type, Ending ending) {
    switch (TableType(type)) {
    case MB_OK:
        return IDOK;
    case MB_OKCANCEL:
        return ending == Ending::OkButton ? IDOK : IDCANCEL;
    case MB_YESNO:
        return ending == Ending::OkButton ? IDYES : IDNO;
    case MB_QUIT_ONLY:
        // Its OK button is hidden, but Enter still issues it: that is a Quit too.
        return IDCANCEL;
    default:
        return ending == Ending::Cancel ? IDCANCEL : IDOK;
    }
}

// 0 leaves both buttons where the template puts them.
int CMessageBoxDlg::SingleButtonId(UINT type) {
    switch (TableType(type)) {
    case MB_OK:
        return IDOK;
    case MB_QUIT_ONLY:
        return IDCANCEL;
    default:
        return 0;
    }
}

BOOL CMessageBoxDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* text = GetDlgItem(IDC_TEXT)) {
        text->ModifyStyle(SS_RIGHT, SS_CENTER);
        text->SetWindowText(m_strText);
    }
    SetWindowText(CaptionForCode(m_nCode, m_strCaption));
    if (const UINT ms = TimeoutForCode(m_nCode))
        SetTimer(TIMER_MESSAGE_BOX, ms);
    SetButtonTexts();
    ArrangeButtons();
    // Runs last so the height is measured with the final text, and a centred lone button moves
    // down with the rest.
    FitText();
    return TRUE;
}

void CMessageBoxDlg::FitText() {
    CWnd* text = GetDlgItem(IDC_TEXT);
    if (!text)
        return;
    CRect rc;
    text->GetWindowRect(&rc);
    ScreenToClient(&rc);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    if (CFont* font = text->GetFont())
        dc.SelectObject(font);
    // Width fixed at the field's, height 0: DT_CALCRECT grows only the height as the words wrap.
    CRect need(0, 0, rc.Width(), 0);
    dc.DrawText(m_strText, &need, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    // Example: a 40-pixel field whose text needs 64 gives grow 24, so the text becomes 64 high,
    // the buttons move down 24, and the box grows 24 with its top raised 12.
    const int grow = need.Height() - rc.Height();
    if (grow <= 0)
        return;
    // A longer text moves the buttons down and the box grows about its centre.
    text->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height() + grow);
    for (const int id : {IDOK, IDCANCEL}) {
        if (CWnd* button = GetDlgItem(id)) {
            CRect b;
            button->GetWindowRect(&b);
            ScreenToClient(&b);
            button->MoveWindow(b.left, b.top + grow, b.Width(), b.Height());
        }
    }
    // The stored rectangles follow the buttons, so they keep matching the windows.
    m_rcOk.OffsetRect(0, grow);
    m_rcCancel.OffsetRect(0, grow);
    CRect box;
    GetWindowRect(&box);
    // Integer halving: a grow of 25 raises the top by 12.
    MoveWindow(box.left, box.top - grow / 2, box.Width(), box.Height() + grow);
}

void CMessageBoxDlg::SetButtonTexts() {
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (!ok || !cancel)
        return;
    switch (TableType(m_nType)) {
    case MB_OK:
        ok->SetWindowText(LangText("OK", "确定"));
        break;
    case MB_OKCANCEL:
        ok->SetWindowText(LangText("OK", "确定"));
        cancel->SetWindowText(LangText("Cancel", "取消"));
        break;
    case MB_YESNO:
        ok->SetWindowText(LangText("YES", "是"));
        cancel->SetWindowText(LangText("NO", "否"));
        break;
    case MB_QUIT_ONLY:
        cancel->SetWindowText(LangText("Quit", "退出"));
        break;
    default:
        break;
    }
}

void CMessageBoxDlg::ArrangeButtons() {
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (!ok || !cancel)
        return;
    ok->GetWindowRect(&m_rcOk);
    ScreenToClient(&m_rcOk);
    cancel->GetWindowRect(&m_rcCancel);
    ScreenToClient(&m_rcCancel);
    const int single = SingleButtonId(m_nType);
    if (!single)
        return;
    CWnd* shown = single == IDOK ? ok : cancel;
    CWnd* hidden = single == IDOK ? cancel : ok;
    const CRect& rc = single == IDOK ? m_rcOk : m_rcCancel;
    // The hidden button still exists, so Enter or Escape still reach OnOK or OnCancel, which take
    // their results from the table.
    hidden->ShowWindow(SW_HIDE);
    CRect client;
    GetClientRect(&client);
    const int x = (client.Width() - rc.Width()) / 2;
    shown->MoveWindow(x, rc.top, rc.Width(), rc.Height());
    // Enter presses the lone button, whichever one it is.
    SetDefID(static_cast<UINT>(single));
}

void CMessageBoxDlg::OnOK() {
    m_nResult = ResultFor(m_nType, Ending::OkButton);
    // The timer stops first, so it cannot end an already-closing box a second time.
    KillTimer(TIMER_MESSAGE_BOX);
    EndDialog(m_nResult);
}

void CMessageBoxDlg::OnCancel() {
    m_nResult = ResultFor(m_nType, Ending::Cancel);
    KillTimer(TIMER_MESSAGE_BOX);
    EndDialog(m_nResult);
}

void CMessageBoxDlg::OnTimer(UINT_PTR id) {
    if (id != TIMER_MESSAGE_BOX) {
        CDialog::OnTimer(id);
        return;
    }
    KillTimer(TIMER_MESSAGE_BOX);
    m_nResult = ResultFor(m_nType, Ending::TimeOut);
    EndDialog(m_nResult);
}

HBRUSH CMessageBoxDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The dialog ground and its static texts share m_brush, and text is drawn without its own
    // background.
    if (ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

int CMessageBoxDlg::Show() {
    // The test answer stands in for the whole box: no window is made and m_nResult stays as it
    // was.
    if (Answer())
        return Answer()(m_strText, m_nType, m_nCode);
    // Ended from outside its buttons: with that result, and a cancel (the program closing under
    // it) as the box's own cancel, never as the OK it was made with.
    m_nResult = -1;
    const INT_PTR ended = DoModal();
    // Still -1 means no handler here set a result: a negative or IDCANCEL end takes the type's
    // cancel row (IDNO for MB_YESNO), and any other value is returned unchanged.
    if (m_nResult == -1)
        m_nResult =
            ended < 0 || ended == IDCANCEL ? ResultFor(m_nType, Ending::Cancel) : static_cast<int>(ended);
    return m_nResult;
}

int ShowMessageBox(const CString& text, UINT type, int code, CWnd* owner) {
    // The product name is the default caption; the codes CaptionForCode knows override it.
    CMessageBoxDlg box(text, type, g_strProduct, code, owner);
    return box.Show();
}

int ShowTimedMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR /*caption*/, UINT type, int /*language*/,
                        int timeout) {
    // The time-out becomes the code, so it picks both the caption and the self-close delay.
    return ShowMessageBox(text ? text : "", type, timeout, owner);
}
