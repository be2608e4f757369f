/*
 * Holds the process-wide input state that the event translator feeds and the window code reads.
 * That state is the capture holder, the recorded focus, the window a cursor request is for, the
 * last window sent a mouse message, and the modifiers, buttons and keys of the latest events. The
 * system-style functions for capture, focus, cursors, mouse tracking and key state answer from
 * this recorded state rather than the hardware. CancelCaptureMode ends a capture by sending
 * WM_CANCELMODE, then ReleaseCapture's WM_CAPTURECHANGED. It also marks a held press as cancelled,
 * so that press's later mouse events are rerouted.
 */
#include "platform/ui/InputState.h"

#include "platform/ui/DropDownWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <set>

// Shared handles come from the caches of SystemCursor and LoadCursor and are never freed.
// DestroyCursor deletes only CopyIcon's unshared copies.
struct CursorHandle {
    QCursor cursor;
    bool shared = true;
};

namespace {
CWnd* g_capture = nullptr;
HWND g_lastFocus = nullptr;
CWnd* g_cursorTarget = nullptr;
HWND g_lastMouseWnd = nullptr;

// Modifiers and buttons of the last input event, keys held.
Qt::KeyboardModifiers g_modifiers;
Qt::MouseButtons g_buttons;
std::set<UINT> g_keysDown;
// Set when capture ends with a button down. The translator then routes that press's later events
// to the window under the pointer until a new press or the last release.
bool g_pressCancelled = false;

// A window the running modal one keeps from input: every window outside an application-modal
// one, the owners of a window-modal one.
bool BlockedBy(const QWindow* window, QWindow* modal) {
    // A window is never blocked by itself or by the modal window's own descendants and transients.
    // Under a window-modal dialog only its chain of owners is blocked: the owner, its owner, and
    // so on.
    if (!window || !modal || window == modal || modal->isAncestorOf(window, QWindow::IncludeTransients))
        return false;
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    for (const QWindow* owner = modal->transientParent(); owner; owner = owner->transientParent())
        if (owner == window)
            return true;
    return false;
}

HCURSOR SystemCursor(UINT id) {
    // Shared for the program's lifetime: the table is never destroyed, so the cursors stay reachable.
    static auto& cursors = *new QHash<UINT, CursorHandle*>;
    // Each id is built once and kept; ids with no shape here give null and are not cached.
    if (auto it = cursors.constFind(id); it != cursors.constEnd())
        return *it;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (id) {
    case IDC_ARROW:
        shape = Qt::ArrowCursor;
        break;
    case IDC_IBEAM:
        shape = Qt::IBeamCursor;
        break;
    case IDC_WAIT:
        shape = Qt::WaitCursor;
        break;
    case IDC_CROSS:
        shape = Qt::CrossCursor;
        break;
    case IDC_SIZEWE:
        shape = Qt::SizeHorCursor;
        break;
    case IDC_SIZENS:
        shape = Qt::SizeVerCursor;
        break;
    case IDC_SIZEALL:
        shape = Qt::SizeAllCursor;
        break;
    case IDC_NO:
        shape = Qt::ForbiddenCursor;
        break;
    case IDC_HAND:
        shape = Qt::PointingHandCursor;
        break;
    default:
        return nullptr;
    }
    auto* h = new CursorHandle{QCursor(shape), true};
    cursors.insert(id, h);
    return h;
}
} // namespace

// --- state -------------------------------------------------------------------------------------

CWnd* CInputState::Capture() {
    return g_capture;
}

void CInputState::SetCaptureWnd(CWnd* wnd) {
    g_capture = wnd;
}

// The application losing the activation ends the capture mode. A window a modal dialog blocks
// that is activated all the same (the window manager gives it the focus when the user clicks it)
// hands the activation on to the dialog, as the desktop does: the keyboard then reaches the
// dialog, not a window that ignores it.
void CInputState::WatchApplication() {
    static bool watching = false;
    // Guarded so the handlers are connected once. Without an application object nothing is
    // recorded, so a later call still connects them.
    if (watching || !qGuiApp)
        return;
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
                     [](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive)
                             CInputState::CancelCaptureMode();
                     });
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* focus) {
        QWindow* modal = QGuiApplication::modalWindow();
        if (!BlockedBy(focus, modal))
            return;
        // Not from inside the focus change itself.
        QTimer::singleShot(0, modal, [dialog = QPointer<QWindow>(modal)] {
            if (!dialog || !dialog->isVisible() || QGuiApplication::modalWindow() != dialog)
                return;
            dialog->raise();
            dialog->requestActivate();
        });
    });
}

void CInputState::CancelCaptureMode() {
    CWnd* holder = g_capture;
    if (!holder)
        return;
    // Marked only while a button is held, so that press's later moves and release are rerouted.
    if (g_buttons != Qt::NoButton)
        g_pressCancelled = true;
    if (holder->m_hWnd)
        holder->SendMessage(WM_CANCELMODE, 0, 0);
    // A holder whose own handling keeps the capture loses it all the same.
    if (g_capture == holder)
        ::ReleaseCapture();
}

// Capture ends after popups and menu tracking have closed, so nothing holds the pointer once the
// loop runs.
CInputState::ModalLoop::ModalLoop() {
    // A popup left open would lie over the loop's window and still take the pointer after it.
    CDropDownWnd::CloseOpen();
    CMenu::EndTracking();
    CancelCaptureMode();
}

void CInputState::CancelCaptureModeWithin(const CWnd& root) {
    if (CaptureWithin(root))
        CancelCaptureMode();
}

// True when the capture is held by root itself or by a widget inside root's widget. False with no
// capture or when either has no widget.
bool CInputState::CaptureWithin(const CWnd& root) {
    if (!g_capture)
        return false;
    if (g_capture == &root)
        return true;
    const QWidget* top = root.Widget();
    const QWidget* held = g_capture->Widget();
    return top && held && top->isAncestorOf(held);
}

bool CInputState::PressCancelled() {
    return g_pressCancelled;
}

void CInputState::EndCancelledPress() {
    g_pressCancelled = false;
}

CWnd* CInputState::CursorTarget() {
    return g_cursorTarget;
}

void CInputState::SetCursorTarget(CWnd* wnd) {
    g_cursorTarget = wnd;
}

HWND CInputState::LastMouseWnd() {
    return g_lastMouseWnd;
}

void CInputState::SetLastMouseWnd(HWND hWnd) {
    g_lastMouseWnd = hWnd;
}

HWND CInputState::LastFocus() {
    return g_lastFocus;
}

void CInputState::SetLastFocus(HWND hWnd) {
    g_lastFocus = hWnd;
}

void CInputState::NoteButtons(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    g_modifiers = modifiers;
    g_buttons = buttons;
}

void CInputState::ResyncButtons() {
    // Only what the toolkit knows to be up is cleared: its own state may miss a release as well.
    g_buttons &= QGuiApplication::mouseButtons();
}

void CInputState::NoteModifiers(Qt::KeyboardModifiers modifiers) {
    g_modifiers = modifiers;
}

// A set: repeated presses keep one entry, and one release clears it.
void CInputState::NoteKey(UINT virtualKey, bool down) {
    if (down)
        g_keysDown.insert(virtualKey);
    else
        g_keysDown.erase(virtualKey);
}

// Shift, Ctrl, Alt and the three buttons come from the flags every input event carries, not from
// the key set.
bool CInputState::IsDown(int virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
        return g_modifiers & Qt::ShiftModifier;
    case VK_CONTROL:
        return g_modifiers & Qt::ControlModifier;
    case VK_MENU:
        return g_modifiers & Qt::AltModifier;
    case VK_LBUTTON:
        return g_buttons & Qt::LeftButton;
    case VK_RBUTTON:
        return g_buttons & Qt::RightButton;
    case VK_MBUTTON:
        return g_buttons & Qt::MiddleButton;
    default:
        return g_keysDown.count(static_cast<UINT>(virtualKey)) > 0;
    }
}

UINT CInputState::MkFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    // Alt has no MK_ flag and is not reported.
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

UINT CInputState::MkFlags() {
    return MkFlags(g_buttons, g_modifiers);
}

// --- capture and focus -------------------------------------------------------------------------

HWND SetCapture(HWND hWnd) {
    // Returns the previous holder's handle. An unknown handle changes nothing and returns null.
    CWnd* w = CWnd::FromHandle(hWnd);
    CWnd* old = w ? w->SetCapture() : nullptr;
    return old ? old->m_hWnd : nullptr;
}

BOOL ReleaseCapture() {
    // Cleared before WM_CAPTURECHANGED, so the old holder sees no capture and a SetCapture from
    // its handler stands.
    CWnd* old = g_capture;
    g_capture = nullptr;
    if (old && old->m_hWnd)
        old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return g_capture ? g_capture->m_hWnd : nullptr;
}

HWND SetFocus(HWND hWnd) {
    CWnd* w = CWnd::FromHandle(hWnd);
    // A handle that maps to no window clears the toolkit's focus widget and returns the window
    // that had focus.
    if (!w) {
        CWnd* old = CWnd::GetFocus();
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        return old ? old->m_hWnd : nullptr;
    }
    CWnd* old = w->SetFocus();
    return old ? old->m_hWnd : nullptr;
}

HWND GetFocus() {
    CWnd* w = CWnd::GetFocus();
    return w ? w->m_hWnd : nullptr;
}

// --- cursor ------------------------------------------------------------------------------------

HCURSOR SetCursor(HCURSOR cursor) {
    // Capture takes precedence, then the window of a WM_SETCURSOR being sent, then the last window
    // a mouse message went to.
    CWnd* target = g_cursorTarget ? g_cursorTarget : CWnd::FromHandle(g_lastMouseWnd);
    if (g_capture)
        target = g_capture;
    if (!target || !target->Widget())
        return nullptr;
    // The handle last set is kept in a dynamic property of the widget so the next call can return
    // it; when none was set this gives null.
    HCURSOR old = target->Widget()->property("r9cursor").value<quintptr>()
                      ? reinterpret_cast<HCURSOR>(target->Widget()->property("r9cursor").value<quintptr>())
                      : nullptr;
    target->Widget()->setProperty("r9cursor",
                                  QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(cursor)));
    // A null cursor hides the pointer over the widget.
    if (cursor)
        target->Widget()->setCursor(cursor->cursor);
    else
        target->Widget()->setCursor(Qt::BlankCursor);
    return old;
}

HCURSOR LoadCursor(HINSTANCE instance, UINT id) {
    // A null instance asks for a system cursor by id.
    if (!instance)
        return SystemCursor(id);
    static auto& loaded = *new QHash<UINT, CursorHandle*>;
    if (auto it = loaded.constFind(id); it != loaded.constEnd())
        return *it;
    QCursor c;
    // A failed load returns null and is not cached, so a later call tries again.
    if (!ResourceLoader::LoadCursor(id, &c))
        return nullptr;
    auto* h = new CursorHandle{c, true};
    loaded.insert(id, h);
    return h;
}

HCURSOR CopyIcon(HCURSOR cursor) {
    if (!cursor)
        return nullptr;
    // The copy is unshared, so DestroyCursor frees it.
    return new CursorHandle{cursor->cursor, false};
}

BOOL DestroyCursor(HCURSOR cursor) {
    // Null and shared handles are refused with FALSE.
    if (!cursor || cursor->shared)
        return FALSE;
    delete cursor;
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point)
        return FALSE;
    const QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return TRUE;
}

// --- mouse tracking and keys -------------------------------------------------------------------

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track)
        return FALSE;
    CWnd* w = CWnd::FromHandle(track->hwndTrack);
    // An unknown window handle gives FALSE.
    return w ? w->TrackMouse(track->dwFlags, track->dwHoverTime) : FALSE;
}

SHORT GetKeyState(int virtualKey) {
    // Only the high bit, meaning down, is ever set; no toggle state is reported.
    return CInputState::IsDown(virtualKey) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtualKey) {
    // Answers from the same recorded state as GetKeyState.
    return GetKeyState(virtualKey);
}
