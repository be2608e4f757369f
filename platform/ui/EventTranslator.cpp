/*
 * Turns one toolkit event delivered to a window's bridge widget into the window messages the
 * program's window procedures expect, and runs them through WindowProc. Dispatch counts nesting
 * and builds a translator that picks a handler by event type. Each handler updates the shared
 * CInputState (buttons, keys, capture, focus, cursor target) and lets PreTranslateMessage along
 * the parent chain filter input first. It then sends the message through Run, which exposes the
 * event's toolkit default only to messages for this same window. m_guard stops further work once a
 * handler has destroyed the widget.
 */
#include "platform/ui/EventTranslator.h"

#include "platform/ui/InputState.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Events being dispatched (nested when a handler runs a modal loop or sends input).
int g_dispatchDepth = 0;

// Maps a toolkit key to a virtual-key code, or 0 when there is none. Letters and top-row digits
// use their ASCII capitals and digits, e.g. Key_C gives 'A' + 2 = 'C'. The keypad modifier picks
// the numpad codes, so keypad 3 gives VK_NUMPAD0 + 3.
UINT VirtualKey(const QKeyEvent* e) {
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<UINT>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + static_cast<UINT>(k - Qt::Key_0)
                      : static_cast<UINT>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : static_cast<UINT>('8');
    case Qt::Key_Plus:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : 0xBF;
    // A key with no entry gets 0: Key still sends its text as WM_CHAR, but sends no key message
    // when it has text.
    default:
        return 0;
    }
}

// Builds the keystroke lParam in the system layout: a repeat count of 1 in the low word and the
// low byte of the native scan code in bits 16–23. Navigation keys set the extended bit 24. Bit 30
// is the previous state and bit 31 marks a release. An arrow-key release with scan code 0x4B gives
// 0x014B0001 | 0xC0000000 = 0xC14B0001.
LPARAM KeyLParam(const QKeyEvent* e, bool up) {
    DWORD lp = 1;
    lp |= (static_cast<DWORD>(e->nativeScanCode()) & 0xFF) << 16;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        lp |= 1u << 24;
        break;
    default:
        break;
    }
    // An auto-repeated press marks the key as already down; a release always sets both bits.
    if (up)
        lp |= (1u << 30) | (1u << 31);
    else if (e->isAutoRepeat())
        lp |= 1u << 30;
    return static_cast<LPARAM>(lp);
}

// Characters the system would deliver as WM_CHAR for this key.
std::vector<UINT> CharsOf(const QString& text) {
    std::vector<UINT> out;
    // Keeps 0x01–0x1B (the Ctrl+letter codes, backspace, tab, return, escape) and everything from
    // space up except DEL. It drops NUL, 0x1C–0x1F and 0x7F, so Ctrl+A's text 0x01 survives and
    // becomes a WM_CHAR.
    for (const uint c : text.toUcs4()) {
        if (c == 0x7F)
            continue;
        if (c < 0x20 && c != 0x08 && c != 0x09 && c != 0x0D && c != 0x1B && (c == 0 || c > 0x1A))
            continue;
        out.push_back(c);
    }
    return out;
}

// A disabled window takes no input, whether it was disabled itself or through a parent (the owner
// of a running modal dialog and all it holds): every control that looks disabled is.
bool InputBlocked(const QWidget* w) {
    return w && !w->isEnabled();
}

// The pointer passes through a disabled control to its parent, as if the control were not
// there; a disabled top-level window keeps it.
bool PointerPassesThrough(const QWidget* w) {
    return w && !w->isWindow() && w->window()->isEnabled();
}

// The window under a screen point: in the window of `near` first (the desktop may not say).
CWnd* WindowUnder(QPoint global, QWidget* near) {
    // A visible top-level of `near` is tried first, taking its deepest child at the point. Only
    // outside that window does the toolkit's lookup at the screen point decide.
    if (QWidget* top = near ? near->window() : nullptr; top && top->isVisible()) {
        const QPoint local = top->mapFromGlobal(global);
        if (top->rect().contains(local)) {
            QWidget* child = top->childAt(local);
            return CWnd::FromWidget(child ? child : top);
        }
    }
    return CWnd::FromWidget(QApplication::widgetAt(global));
}

// Offers the message to the target and then to each parent in turn, stopping at the first that
// claims it by returning true.
bool PreTranslateChain(CWnd* target, MSG* msg) {
    for (CWnd* w = target; w; w = w->GetParent()) {
        if (w->PreTranslateMessage(msg))
            return true;
        // A popup's input is its own: the window that owns it does not filter it.
        if (w->Widget() && w->Widget()->windowType() == Qt::Popup)
            break;
    }
    return false;
}

} // namespace

bool CEventTranslator::Dispatch(CWnd& wnd, QEvent* event, BaseHandler base) {
    // Without a widget or a handle there is no window to send messages to. The event goes straight
    // to the toolkit handler, or counts as unhandled if there is none.
    QWidget* widget = wnd.m_widget;
    if (!widget || !wnd.m_hWnd)
        return base ? base(widget, event) : false;
    // A scoped counter raised before translation and dropped on every return, so Dispatching stays
    // true through nested dispatches until the outermost one ends.
    struct Depth {
        Depth() { ++g_dispatchDepth; }
        ~Depth() { --g_dispatchDepth; }
    } depth;
    return CEventTranslator(wnd, event, base).Translate();
}

bool CEventTranslator::Dispatching() {
    return g_dispatchDepth > 0;
}

CEventTranslator::CEventTranslator(CWnd& wnd, QEvent* event, BaseHandler base)
    : m_wnd(wnd), m_event(event), m_base(base), m_widget(wnd.m_widget), m_ctx{event, base},
      m_guard(wnd.m_widget) {}

LRESULT CEventTranslator::Run(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& messages = CurrentMessages();
    // The MSG names only the target. The context is what carries the event and its toolkit handler
    // to the message, and it is passed only when the target is this translator's window. An event
    // rerouted to another window therefore cannot run this widget's handler.
    messages.push_back(
        CurrentMessage{target, MSG{target->m_hWnd, WM_NULL, 0, 0, 0}, target == &m_wnd ? &m_ctx : nullptr});
    const LRESULT r = target->WindowProc(message, wParam, lParam);
    // Popped after the procedure returns, so a nested Run inside it pushes and pops its own entry
    // above this one.
    messages.pop_back();
    return r;
}

LRESULT CEventTranslator::RunWithoutDefault(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& messages = CurrentMessages();
    // With a null context, defaults run by this message cannot reach the event's toolkit handler,
    // which stays reserved for the event's own message.
    messages.push_back(CurrentMessage{target, MSG{target->m_hWnd, WM_NULL, 0, 0, 0}, nullptr});
    const LRESULT r = target->WindowProc(message, wParam, lParam);
    messages.pop_back();
    return r;
}

void CEventTranslator::EndMouseTracking(CWnd* target) {
    // The flags are cleared before WM_MOUSELEAVE is sent. A handler that re-arms tracking
    // therefore keeps it, and the same exit does not send a second leave.
    target->m_impl->trackLeave = false;
    target->m_impl->trackHover = false;
    Run(target, WM_MOUSELEAVE, 0, 0);
}

bool CEventTranslator::Translate() {
    switch (m_event->type()) {
    case QEvent::Paint:
        return Paint();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return Mouse();
    case QEvent::Wheel:
        return Wheel();
    case QEvent::Leave:
    case QEvent::Hide:
        // Hiding counts as the pointer leaving, so a tracked window still gets its WM_MOUSELEAVE.
        if (m_wnd.m_impl->trackLeave)
            EndMouseTracking(&m_wnd);
        // The leave handler may have destroyed the widget. In that case the event is taken as
        // handled instead of calling the toolkit on it.
        return m_guard ? m_base(m_widget, m_event) : true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Key();
    case QEvent::InputMethod:
        return InputMethod();
    case QEvent::FocusIn:
        return FocusIn();
    case QEvent::FocusOut:
        return FocusOut();
    case QEvent::Timer:
        return Timer();
    case QEvent::Resize: {
        // The toolkit handler runs first, so the widget's new geometry is in place before
        // SendSizeIfChanged reads it; Move follows the same order.
        const bool r = m_base(m_widget, m_event);
        m_wnd.SendSizeIfChanged();
        return r;
    }
    case QEvent::Move: {
        const bool r = m_base(m_widget, m_event);
        m_wnd.SendMoveIfChanged();
        return r;
    }
    case QEvent::Close:
        // The window manager's close (Alt+F4, a taskbar, a logout) is the system close of a
        // top-level window: its default sends WM_CLOSE, whose default destroys the window. The
        // toolkit's own closes (a popup's end) keep the window as it is.
        if (m_event->spontaneous() && m_widget->isWindow() && m_widget->windowType() != Qt::Popup)
            RunWithoutDefault(&m_wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            Run(&m_wnd, WM_CLOSE, 0, 0);
        // The event is ignored so the toolkit does not close the widget on its own account; what
        // happens to the window is left to the message handling.
        m_event->ignore();
        return true;
    default:
        return m_base(m_widget, m_event);
    }
}

bool CEventTranslator::Paint() {
    auto* pe = static_cast<QPaintEvent*>(m_event);
    // The delivered area no longer counts as dirty, whether or not drawing is on.
    m_wnd.m_impl->dirty -= pe->region();
    // With redraw off nothing is painted, and a pending erase stays pending for a later paint.
    if (!m_wnd.m_redraw)
        return true;
    if (m_wnd.m_eraseNeeded) {
        m_wnd.m_eraseNeeded = false;
        // The erase draws through a DC attached to a painter opened for this paint event. The
        // previous active paint DC is saved and restored, so a nested paint keeps its own. The DC
        // is released before the painter ends.
        QPainter painter(m_widget);
        CDC dc;
        dc.AttachPainter(&painter);
        CDC* prev = m_wnd.m_activePaintDC;
        m_wnd.m_activePaintDC = &dc;
        // The erase has no toolkit default of its own: the paint event belongs to WM_PAINT.
        RunWithoutDefault(&m_wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        m_wnd.m_activePaintDC = prev;
        dc.DeleteDC();
        painter.end();
    }
    // The WM_ERASEBKGND handling may have destroyed the widget.
    if (!m_guard)
        return true;
    Run(&m_wnd, WM_PAINT, 0, 0);
    return true;
}

bool CEventTranslator::Mouse() {
    auto* me = static_cast<QMouseEvent*>(m_event);
    // Buttons and modifiers are recorded first, so even a blocked or filtered event keeps
    // GetKeyState and MkFlags current.
    CInputState::NoteButtons(me->buttons(), me->modifiers());
    CWnd* target = &m_wnd;
    QPoint pos = me->position().toPoint();
    CWnd* capture = CInputState::Capture();
    // A capture held in a window that a modal dialog has since blocked ends, so the dialog gets
    // its clicks.
    if (capture && capture->m_widget && InputBlocked(capture->m_widget) && !InputBlocked(m_widget)) {
        CInputState::CancelCaptureMode();
        capture = CInputState::Capture();
    }
    if (CInputState::PressCancelled() && !capture) {
        // A new press is a press or double click with no other button held. Either that or the
        // release of the last button ends the cancelled press. The release still goes through the
        // rerouting below; the new press does not.
        const bool newPress =
            (m_event->type() == QEvent::MouseButtonPress || m_event->type() == QEvent::MouseButtonDblClick) &&
            me->buttons() == me->button();
        if (newPress || me->buttons() == Qt::NoButton)
            CInputState::EndCancelledPress();
        // An open popup has the pointer: its events are its own.
        if (!newPress && !QApplication::activePopupWidget()) {
            // The toolkit still sends the cancelled press's moves and release to the pressed window;
            // without a capture they belong to the window under the pointer.
            const QPoint global = me->globalPosition().toPoint();
            CWnd* under = WindowUnder(global, m_widget);
            // With no program window under the pointer, the event is swallowed.
            if (!under || !under->m_widget) {
                m_event->accept();
                return true;
            }
            target = under;
            pos = under->m_widget->mapFromGlobal(global);
        }
    }
    // A capture held by another window takes every mouse event, with the point mapped into its
    // client area. A capture held by this window leaves the target as it is.
    if (capture && capture != &m_wnd && capture->m_widget) {
        target = capture;
        pos = capture->m_widget->mapFromGlobal(me->globalPosition().toPoint());
    }
    if (InputBlocked(target->m_widget)) {
        // Left unaccepted, the toolkit hands the event to the parent with its point moved there.
        if (target == &m_wnd && PointerPassesThrough(m_widget)) {
            m_event->ignore();
            return false;
        }
        m_event->accept();
        return true;
    }
    const bool left = me->button() == Qt::LeftButton, right = me->button() == Qt::RightButton;
    // Any button other than left and right produces the middle-button messages; a move keeps
    // WM_MOUSEMOVE.
    UINT message = WM_MOUSEMOVE;
    if (m_event->type() == QEvent::MouseButtonPress)
        message = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    else if (m_event->type() == QEvent::MouseButtonRelease)
        message = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_MBUTTONUP;
    else if (m_event->type() == QEvent::MouseButtonDblClick)
        message = left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : WM_MBUTTONDBLCLK;
    const WPARAM flags = CInputState::MkFlags(me->buttons(), me->modifiers());
    const LPARAM lp = MakePointLParam(pos.x(), pos.y());
    MSG m{target->m_hWnd, message, flags, lp, 0};
    // A filtered event does not update the last mouse window or position and triggers no
    // WM_SETCURSOR.
    if (PreTranslateChain(target, &m)) {
        m_event->accept();
        return true;
    }
    CInputState::SetLastMouseWnd(target->m_hWnd);
    target->m_impl->lastMouse = pos;
    // While a capture is held the cursor is left alone. Otherwise WM_SETCURSOR carries HTCLIENT
    // and the mouse message. The cursor target is set around the call so SetCursor inside it lands
    // on this window, then restored for nested sends.
    if (!CInputState::Capture()) {
        CWnd* prevTarget = CInputState::CursorTarget();
        CInputState::SetCursorTarget(target);
        // The cursor request has no toolkit default: the mouse event belongs to its own message.
        RunWithoutDefault(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->m_hWnd),
                          MAKELPARAM(HTCLIENT, message));
        CInputState::SetCursorTarget(prevTarget);
    }
    if (!m_guard)
        return true;
    // The handle is kept because the handler may destroy the window. The leave check below runs
    // only if the handle still maps to this same window.
    HWND targetHandle = target->m_hWnd;
    Run(target, message, flags, lp);
    // Leave while a button is held: the toolkit keeps the events here, so derive it.
    if (message == WM_MOUSEMOVE && CWnd::FromHandle(targetHandle) == target && target->m_impl->trackLeave &&
        target->m_widget && !target->m_widget->rect().contains(pos))
        EndMouseTracking(target);
    m_event->accept();
    return true;
}

bool CEventTranslator::Wheel() {
    auto* we = static_cast<QWheelEvent*>(m_event);
    // Recorded before the blocked check, as for mouse events.
    CInputState::NoteButtons(we->buttons(), we->modifiers());
    if (InputBlocked(m_widget)) {
        if (PointerPassesThrough(m_widget)) {
            m_event->ignore();
            return false;
        }
        m_event->accept();
        return true;
    }
    // Vertical rotation is preferred; horizontal rotation is sent as the same vertical wheel
    // message. Zero in both goes to the toolkit unchanged.
    const int delta = we->angleDelta().y() != 0 ? we->angleDelta().y() : we->angleDelta().x();
    if (delta == 0)
        return m_base(m_widget, m_event);
    const QPoint g = we->globalPosition().toPoint();
    // The low word holds the MK_ flags and the high word the signed delta: one notch down, -120,
    // is stored as 0xFF88.
    const WPARAM wp = MAKEWPARAM(static_cast<WORD>(CInputState::MkFlags(we->buttons(), we->modifiers())),
                                 static_cast<WORD>(static_cast<SHORT>(delta)));
    // The point is in screen coordinates, unlike the client coordinates of the button messages.
    MSG m{m_wnd.m_hWnd, WM_MOUSEWHEEL, wp, MakePointLParam(g.x(), g.y()), 0};
    if (PreTranslateChain(&m_wnd, &m)) {
        m_event->accept();
        return true;
    }
    const LRESULT handled = Run(&m_wnd, WM_MOUSEWHEEL, wp, MakePointLParam(g.x(), g.y()));
    // When the procedure did not run the toolkit default, its return decides: nonzero accepts, and
    // zero ignores so the toolkit offers the wheel to the parent widget. Otherwise the toolkit
    // handler's own result is returned.
    if (!m_ctx.baseCalled) {
        if (handled)
            m_event->accept();
        else
            m_event->ignore();
        return handled != 0;
    }
    return m_ctx.baseResult;
}

bool CEventTranslator::Key() {
    auto* ke = static_cast<QKeyEvent*>(m_event);
    CInputState::NoteModifiers(ke->modifiers());
    // Keys mapped to 0 are kept out of the key set, so GetKeyState never reports them.
    const UINT vk = VirtualKey(ke);
    const bool down = m_event->type() == QEvent::KeyPress;
    if (vk)
        CInputState::NoteKey(vk, down);
    // A blocked widget swallows the key without passing it on.
    if (InputBlocked(m_widget)) {
        m_event->accept();
        return true;
    }
    const LPARAM lp = KeyLParam(ke, !down);
    const bool alt = ke->modifiers() & Qt::AltModifier;
    UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    MSG m{m_wnd.m_hWnd, message, vk, lp, 0};
    if (PreTranslateChain(&m_wnd, &m)) {
        m_event->accept();
        return true;
    }
    // Only a press produces characters; a release sends the key-up message alone.
    const std::vector<UINT> chars = down ? CharsOf(ke->text()) : std::vector<UINT>{};
    // Set in the context the key message's default processing can see. It is true only when
    // characters follow and neither Ctrl nor Alt is held. The characters are sent either way.
    m_ctx.charsFollow = !chars.empty() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A key with text but no virtual key sends only its characters. A key with neither still sends
    // a key message with wParam 0.
    if (vk || chars.empty())
        Run(&m_wnd, message, vk, lp);
    for (UINT ch : chars) {
        // A handler may have destroyed the widget or detached the handle; the remaining characters
        // are then dropped.
        if (!m_guard || !m_wnd.m_hWnd)
            break;
        MSG cm{m_wnd.m_hWnd, WM_CHAR, ch, lp, 0};
        // Each character is filtered on its own: a claimed one is skipped and the rest still go.
        if (PreTranslateChain(&m_wnd, &cm))
            continue;
        Run(&m_wnd, WM_CHAR, ch, lp);
    }
    m_event->accept();
    return true;
}

bool CEventTranslator::InputMethod() {
    auto* ie = static_cast<QInputMethodEvent*>(m_event);
    // A blocked widget consumes the commit without handling it.
    if (InputBlocked(m_widget))
        return true;
    const std::vector<UINT> chars = CharsOf(ie->commitString());
    // Updates with no committed text are left to the toolkit.
    if (chars.empty())
        return m_base(m_widget, m_event);
    for (UINT ch : chars) {
        if (!m_guard || !m_wnd.m_hWnd)
            break;
        // lParam 1 is a repeat count of one with no scan code or flags.
        Run(&m_wnd, WM_CHAR, ch, 1);
    }
    return true;
}

bool CEventTranslator::FocusIn() {
    const HWND self = m_wnd.m_hWnd;
    HWND old = CInputState::LastFocus();
    CInputState::SetLastFocus(self);
    // The previously focused window is passed as wParam, or null when focus returns to the same
    // window or none was recorded. LastFocus is updated before the send, so the handler already
    // sees the new focus.
    Run(&m_wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old == self ? nullptr : old), 0);
    // The toolkit's focus handling runs once. Here it runs only if the message's default did not
    // already run it and the widget survived.
    if (m_guard && !m_ctx.baseCalled)
        m_base(m_widget, m_event);
    return true;
}

bool CEventTranslator::FocusOut() {
    // wParam is the window receiving focus. It is null when no program window takes focus or focus
    // stays on this one.
    CWnd* now = CWnd::FromWidget(QApplication::focusWidget());
    // The record is cleared only when it names this window; another window's record is left alone.
    if (CInputState::LastFocus() == m_wnd.m_hWnd)
        CInputState::SetLastFocus(nullptr);
    Run(&m_wnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(now && now != &m_wnd ? now->m_hWnd : nullptr), 0);
    if (m_guard && !m_ctx.baseCalled)
        m_base(m_widget, m_event);
    return true;
}

bool CEventTranslator::Timer() {
    auto* te = static_cast<QTimerEvent*>(m_event);
    // The map turns toolkit timer ids into the program's timer ids; a timer not in the map goes to
    // the toolkit handler.
    const auto& timers = m_wnd.m_impl->timerByQtId;
    auto it = timers.constFind(te->timerId());
    if (it == timers.constEnd())
        return m_base(m_widget, m_event);
    Run(&m_wnd, WM_TIMER, *it, 0);
    return true;
}
