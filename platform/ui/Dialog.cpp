/*
 * Dialogs are built from the resource table: CreateFromTable makes the window, creates controls
 * through a class-name factory map, picks the default button, sends WM_INITDIALOG and shows the
 * result. DoModal runs a nested QEventLoop and records itself in RunningModals, a stack that
 * ModalOwnerFor and ReturnFocus consult to choose owners and restore focus. EndDialog hides the
 * dialog and quits that loop; DoModal then re-enables the owner and destroys the window.
 * PreTranslateMessage gives Tab, Enter and Escape their dialog meaning.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Brush.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Font.h"
#include "platform/ui/InputState.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/TabCtrl.h"
#include "res/ResourceTable.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <map>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

struct CDialog::Loop {
    QEventLoop loop;
};

namespace {
// When set, runs once per DoModal, just after its event loop starts.
std::function<void(CDialog&)>& ModalHook() {
    static std::function<void(CDialog&)> hook;
    return hook;
}

// The modal dialogs running now, the innermost last.
std::vector<CDialog*>& RunningModals() {
    static std::vector<CDialog*> running;
    return running;
}

// Template class names map to control constructors, and an unknown name gets a plain CWnd. Two
// spellings share one class so templates may use either. RegisterControlClass adds or replaces
// entries.
std::map<std::string, CDialog::ControlFactory>& Factories() {
    static std::map<std::string, CDialog::ControlFactory> f = {
        {"Button", [] { return static_cast<CWnd*>(new CButton); }},
        {"Static", [] { return static_cast<CWnd*>(new CStatic); }},
        {"Edit", [] { return static_cast<CWnd*>(new CEdit); }},
        {"ListBox", [] { return static_cast<CWnd*>(new CListBox); }},
        {"UpDown", [] { return static_cast<CWnd*>(new CSpinButtonCtrl); }},
        {"msctls_updown32", [] { return static_cast<CWnd*>(new CSpinButtonCtrl); }},
        {"Progress", [] { return static_cast<CWnd*>(new CProgressCtrl); }},
        {"msctls_progress32", [] { return static_cast<CWnd*>(new CProgressCtrl); }},
        {"ComboBox", [] { return static_cast<CWnd*>(new CComboBox); }},
        {"Tab", [] { return static_cast<CWnd*>(new CTabCtrl); }},
        {"SysTabControl32", [] { return static_cast<CWnd*>(new CTabCtrl); }},
        {"ListView", [] { return static_cast<CWnd*>(new CListCtrl); }},
        {"SysListView32", [] { return static_cast<CWnd*>(new CListCtrl); }},
    };
    return f;
}

// Button kinds the dialog manager clicks with Enter.
bool IsPushButton(CWnd* w) {
    auto* b = dynamic_cast<CButton*>(w);
    if (!b)
        return false;
    const UINT t = b->ButtonType();
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW;
}
} // namespace

void CDialog::SetModalHook(std::function<void(CDialog&)> hook) {
    ModalHook() = std::move(hook);
}

void CDialog::RegisterControlClass(const char* className, ControlFactory make) {
    if (className && make)
        Factories()[className] = make;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

// Example: if the parent's top-level window is disabled by running modal D, the new dialog is
// owned by D. Returns null when the chosen window has no handle.
CWnd* CDialog::ModalOwnerFor(CWnd* parent) {
    const auto& running = RunningModals();
    CWnd* owner = parent ? parent->GetTopLevelParent() : nullptr;
    if (owner && !owner->m_hWnd)
        owner = nullptr;
    // Without an owner of its own a dialog belongs to the innermost one running, else to the main
    // window; an owner that a running dialog holds disabled hands it on to that dialog, so nothing
    // below the new one takes input.
    if (!owner || (!owner->IsWindowEnabled() && !running.empty()))
        owner = running.empty() ? AfxGetMainWnd() : running.back();
    return owner && owner->m_hWnd ? owner : nullptr;
}

CDialog* CDialog::InnermostModal() {
    const auto& running = RunningModals();
    return running.empty() ? nullptr : running.back();
}

// Removed first so ModalOwnerFor and InnermostModal never pick a dialog being destroyed. A loop
// still running is made to return.
CDialog::~CDialog() {
    std::erase(RunningModals(), this);
    if (m_loop)
        m_loop->loop.exit(IDABORT);
    // The controls die with the dialog's widget; destroy it while this object is still whole.
    DestroyWindow();
}

// The template's WS_VISIBLE is stripped so the dialog and its controls stay hidden through
// WM_INITDIALOG. A modal dialog is forced to a popup, and a child needs a parent. Returns FALSE
// for a missing template, an existing window, failed creation, or a WM_INITDIALOG handler that
// destroyed the window.
BOOL CDialog::CreateFromTable(CWnd* parent, bool modal) {
    const res::DialogSpec* spec = res::FindDialog(m_templateId);
    if (!spec || m_hWnd)
        return FALSE;
    DWORD style = spec->style & ~WS_VISIBLE;
    if (modal)
        style = (style & ~WS_CHILD) | WS_POPUP;
    const bool child = style & WS_CHILD;
    if (child && !parent)
        return FALSE;
    if (!child && !(style & WS_POPUP))
        style |= WS_POPUP;
    m_font = std::make_unique<CFont>();
    // Height 0 in the template falls back to -11, and an empty face to the named default.
    m_font->CreateFont(spec->fontHeight ? spec->fontHeight : -11, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                       DEFAULT_CHARSET, 0, 0, 0, 0,
                       spec->fontFace && *spec->fontFace ? spec->fontFace : "MS Sans Serif");
    m_hFont = m_font->m_hObject;
    const CRect rc(0, 0, spec->width, spec->height);
    const char* caption = ResourceLoader::Pick(spec->captionEn, spec->captionZh);
    // Only a child dialog takes its template id as control id.
    if (!CreateEx(spec->exStyle, "#32770", caption, style, rc, parent, child ? m_templateId : 0))
        return FALSE;
    if (modal)
        DisableOwner(parent);
    SetFont(m_font.get(), FALSE);
    for (const res::DialogItemSpec& item : spec->items) {
        const std::string cls = item.className ? item.className : "";
        auto it = Factories().find(cls);
        std::unique_ptr<CWnd> w(it != Factories().end() ? it->second() : new CWnd);
        const DWORD itemStyle = item.style | WS_CHILD;
        const CRect r(item.x, item.y, item.x + item.width, item.y + item.height);
        // A control that fails to create is skipped rather than failing the dialog. Visible ones
        // are shown with SW_SHOWNA so they do not take activation.
        if (!w->CreateEx(item.exStyle, cls.c_str(), ResourceLoader::Pick(item.en, item.zh),
                         itemStyle & ~WS_VISIBLE, r, this, static_cast<UINT>(item.id)))
            continue;
        w->SetFont(m_font.get(), FALSE);
        if (itemStyle & WS_VISIBLE)
            w->ShowWindow(SW_SHOWNA);
        m_templateItems.push_back(std::move(w));
    }
    // The first BS_DEFPUSHBUTTON in Children order becomes the default id that Enter clicks.
    for (CWnd* c : Children())
        if (auto* b = dynamic_cast<CButton*>(c); b && b->ButtonType() == BS_DEFPUSHBUTTON) {
            m_defId = static_cast<UINT>(b->GetDlgCtrlID());
            break;
        }
    if (!child)
        CenterWindow(parent);
    // A nonzero return from the handler asks for focus on the first tab item below.
    const BOOL focusFirst = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    if (!m_hWnd)
        return FALSE;
    if (spec->style & WS_VISIBLE || modal)
        ShowWindow(SW_SHOW);
    // A modal dialog takes the keyboard at once, in the control its initialisation chose.
    if (modal && m_widget && m_widget->isVisible() && !m_widget->isActiveWindow()) {
        m_widget->activateWindow();
        if (!m_widget->isActiveWindow())
            QApplication::setActiveWindow(m_widget);
    }
    if (focusFirst && IsWindowVisible())
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            GotoDlgCtrl(first);
    return TRUE;
}

// A null parent keeps the one given to the constructor.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_templateId = templateId;
    if (parent)
        m_pParentWnd = parent;
    m_modal = false;
    return CreateFromTable(m_pParentWnd, false);
}

// m_ownerDisabled records whether this dialog did the disabling, so DoModal re-enables only an
// owner it disabled itself.
void CDialog::DisableOwner(CWnd* owner) {
    // Before the controls and the initial focus: disabling the owner later would take the focus
    // the dialog gave itself.
    m_ownerDisabled = owner && owner->IsWindowEnabled();
    if (m_ownerDisabled)
        owner->EnableWindow(FALSE);
    if (m_widget) {
        if (owner)
            m_widget->setWindowModality(Qt::WindowModal);
        // The toolkit disables an owner's windows with it; the dialog itself stays usable.
        if (!(m_style & WS_DISABLED))
            m_widget->setEnabled(true);
    }
}

void CDialog::EndForClose() {
    EndDialog(IDCANCEL);
}

// Owner and prior focus are kept as handles because those objects may go while the loop runs.
// State is reset so one object can run modally again. The dialog is pushed before creation so
// dialogs opened from its WM_INITDIALOG see it as innermost. EndDialog during initialisation sets
// m_ending and skips the loop. Returns -1 on failed creation, otherwise m_result, which is
// IDCANCEL unless EndDialog set another value.
INT_PTR CDialog::DoModal() {
    CWnd* owner = ModalOwnerFor(m_pParentWnd);
    const HWND ownerHandle = owner ? owner->m_hWnd : nullptr;
    CWnd* focus = GetFocus();
    const HWND focusBefore = focus ? focus->m_hWnd : nullptr;
    m_modal = true;
    m_ending = false;
    m_ownerDisabled = false;
    m_result = IDCANCEL;
    m_loop = std::make_unique<Loop>();
    const CInputState::ModalLoop pointerTaken;
    RunningModals().push_back(this);
    CModalLoops::Running running([this] { EndForClose(); });
    const BOOL created = CreateFromTable(owner, true);
    running.SetWindow(m_widget);
    if (created && !m_ending) {
        if (ModalHook()) {
            QPointer<QWidget> alive(m_widget);
            // Deferred until exec is running. alive guards against the widget being deleted first,
            // and the hook is skipped once the dialog is ending.
            QTimer::singleShot(0, m_widget, [this, alive] {
                if (alive && m_modal && !m_ending)
                    ModalHook()(*this);
            });
        }
        m_loop->loop.exec();
    }
    // The owner is re-enabled before the window is destroyed and focus is handed back.
    std::erase(RunningModals(), this);
    // The owner may have gone while the dialog ran (handles are never reused).
    owner = CWnd::FromHandle(ownerHandle);
    if (owner && m_ownerDisabled)
        owner->EnableWindow(TRUE);
    m_ownerDisabled = false;
    DestroyWindow();
    m_loop.reset();
    m_modal = false;
    ReturnFocus(owner, focusBefore);
    return created ? m_result : -1;
}

void CDialog::ReturnFocus(CWnd* owner, HWND focusBefore) {
    // Back to a dialog still running under this one, else to the owner and its focused control.
    CWnd* next = InnermostModal();
    if (!next)
        next = owner;
    if (!next || !next->m_hWnd || !next->IsWindowVisible() || !next->IsWindowEnabled())
        return;
    next->Widget()->raise();
    CWnd* before = CWnd::FromHandle(focusBefore);
    // The prior focus is restored only if it sits in that same top-level window and is visible and
    // enabled; otherwise the window itself is activated.
    if (before && before->m_hWnd && before->GetTopLevelParent() == next && before->IsWindowVisible() &&
        before->Widget()->isEnabled())
        before->SetFocus();
    else
        next->SetActiveWindow();
}

// For a modal dialog this only records, hides and quits the loop; DoModal does the cleanup. A
// modeless dialog is hidden, not destroyed.
void CDialog::EndDialog(int result) {
    m_result = result;
    if (m_modal) {
        m_ending = true;
        // Gone from the screen at once, even while a dialog above it still runs its own loop.
        if (m_widget)
            m_widget->hide();
        if (m_loop)
            m_loop->loop.quit();
        return;
    }
    ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

bool CDialog::IsPane() const {
    return !m_modal && (GetStyle() & WS_CHILD) != 0;
}

// A dialog laid into another window (a pane, a page) is no box that closes: Enter, Escape and
// the OK and Cancel commands leave it shown.
void CDialog::OnOK() {
    // A failed UpdateData(TRUE) keeps the dialog open.
    if (IsPane())
        return;
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    if (IsPane())
        return;
    EndDialog(IDCANCEL);
}

void CDialog::OnClose() {
    // Closing a dialog is its Cancel.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (!control)
        return;
    control->SetFocus();
    // The whole text of an edit is selected, so typing replaces it.
    if (auto* edit = dynamic_cast<CEdit*>(control))
        edit->SetSel(0, -1);
}

void CDialog::NextDlgCtrl() {
    GotoDlgCtrl(GetNextDlgTabItem(GetFocus(), FALSE));
}

void CDialog::PrevDlgCtrl() {
    GotoDlgCtrl(GetNextDlgTabItem(GetFocus(), TRUE));
}

void CDialog::SetDefID(UINT id) {
    SendMessage(DM_SETDEFID, id);
}

DWORD CDialog::GetDefID() const {
    // The low word is the default id and the high word is DC_HASDEFID.
    return static_cast<DWORD>(const_cast<CDialog*>(this)->SendMessage(DM_GETDEFID));
}

// The base handler gets first chance, so only unhandled clicks of IDOK and IDCANCEL reach OnOK and
// OnCancel.
BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code != BN_CLICKED)
        return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case DM_GETDEFID:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(m_defId), DC_HASDEFID));
    case DM_SETDEFID:
        m_defId = static_cast<UINT>(wParam);
        return TRUE;
    // Paints with the brush returned for WM_CTLCOLORDLG, falling back to the button-face colour.
    // Returns 1 to report the background erased.
    case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (!dc)
            return 0;
        auto brush =
            reinterpret_cast<HBRUSH>(SendMessage(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
        if (!brush)
            brush = GetSysColorBrush(COLOR_BTNFACE);
        CRect rc;
        GetClientRect(&rc);
        dc->FillRect(&rc, CBrush::FromHandle(brush));
        return 1;
    }
    default:
        break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// Takes only Enter, Escape and Tab keydowns without Ctrl or Alt, aimed at this dialog or a
// descendant. WM_GETDLGCODE lets the focused control keep a key. Returns TRUE when the key was
// used.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN || !m_hWnd)
        return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_TAB)
        return FALSE;
    // GetKeyState is negative while the key is down.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return FALSE;
    CWnd* focus = CWnd::FromHandle(msg->hwnd);
    if (!focus || (focus != this && !IsChild(focus)))
        return FALSE;
    const LRESULT code = focus->SendMessage(WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(msg));
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    switch (vk) {
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return FALSE;
        if (GetKeyState(VK_SHIFT) < 0)
            PrevDlgCtrl();
        else
            NextDlgCtrl();
        return TRUE;
    case VK_ESCAPE: {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        // A disabled Cancel button makes Escape do nothing, while still consuming the key.
        if (cancel && !cancel->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    case VK_RETURN: {
        // A focused push button is clicked by Enter itself; otherwise Enter goes to the default id
        // from DM_GETDEFID, and a disabled default swallows the key.
        if (focus != this && IsPushButton(focus)) {
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(focus->GetDlgCtrlID()), BN_CLICKED),
                        reinterpret_cast<LPARAM>(focus->m_hWnd));
            return TRUE;
        }
        const UINT id = LOWORD(GetDefID());
        CWnd* def = GetDlgItem(static_cast<int>(id));
        if (def && !def->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(def ? def->m_hWnd : nullptr));
        return TRUE;
    }
    default:
        return FALSE;
    }
}
