#include "platform/ui/ModalLoops.h"

#include "platform/ui/DropDownWnd.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<CModalLoops::Running*>& RunningLoops() {
    static std::vector<CModalLoops::Running*> loops;
    return loops;
}

// What waits for the loops from depth on to end (depth 0: every loop).
struct Waiting {
    size_t depth;
    std::function<void()> then;
};

std::vector<Waiting>& WaitingForLoops() {
    static std::vector<Waiting> waiting;
    return waiting;
}

uint64_t g_loopSerial = 0;

std::function<void()>& ProgramClose() {
    static std::function<void()> close;
    return close;
}

// A loop at index runs inside a level that is being ended.
bool EndingAt(size_t index) {
    return std::any_of(WaitingForLoops().begin(), WaitingForLoops().end(),
                       [index](const Waiting& w) { return w.depth <= index; });
}

void RunWaiting() {
    const size_t depth = RunningLoops().size();
    std::vector<std::function<void()>> now;
    std::erase_if(WaitingForLoops(), [&](Waiting& w) {
        if (w.depth < depth)
            return false;
        now.push_back(std::move(w.then));
        return true;
    });
    for (const auto& then : now)
        then();
}

void CancelFrom(size_t depth) {
    std::vector<uint64_t> serials;
    for (size_t i = depth; i < RunningLoops().size(); ++i)
        serials.push_back(RunningLoops()[i]->Serial());
    for (auto it = serials.rbegin(); it != serials.rend(); ++it)
        for (CModalLoops::Running* r : RunningLoops())
            if (r->Serial() == *it) {
                r->Cancel();
                break;
            }
}

void EndFromThen(size_t depth, std::function<void()> then) {
    if (RunningLoops().size() <= depth) {
        then();
        return;
    }
    WaitingForLoops().push_back({depth, std::move(then)});
    CancelFrom(depth);
}

} // namespace

CModalLoops::Running::Running(std::function<void()> cancel)
    : m_cancel(std::move(cancel)), m_serial(++g_loopSerial) {
    RunningLoops().push_back(this);
    if (!EndingAt(RunningLoops().size() - 1))
        return;
    // Its level is ending (the program's close): a loop started now ends as soon as it runs.
    QTimer::singleShot(0, qApp, [serial = m_serial] {
        for (Running* r : RunningLoops())
            if (r->m_serial == serial) {
                r->Cancel();
                return;
            }
    });
}

void CModalLoops::Running::Cancel() {
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_cancel();
}

struct CModalLoops::Running::Watched {
    QPointer<QWidget> window;
};

void CModalLoops::Running::SetWindow(QWidget* window) {
    m_window = std::make_unique<Watched>(Watched{window});
}

QWidget* CModalLoops::Running::Window() const {
    return m_window ? m_window->window.data() : nullptr;
}

CModalLoops::Running::~Running() {
    std::erase(RunningLoops(), this);
    // After the caller of the loop has returned, not inside it.
    if (EndingAt(RunningLoops().size()))
        QTimer::singleShot(0, qApp, &RunWaiting);
}

void CModalLoops::Reject(QDialog* dialog) {
    if (!dialog)
        return;
    const QList<QDialog*> inside = dialog->findChildren<QDialog*>();
    for (auto it = inside.rbegin(); it != inside.rend(); ++it)
        if ((*it)->isVisible())
            (*it)->reject();
    dialog->reject();
}

bool CModalLoops::RunToolkitDialog(QDialog* dialog) {
    const QPointer<QDialog> alive(dialog);
    Running running([alive] { Reject(alive); });
    running.SetWindow(dialog);
    return dialog->exec() == QDialog::Accepted && alive;
}

int CModalLoops::Depth() {
    return static_cast<int>(RunningLoops().size());
}

void CModalLoops::EndAllThen(std::function<void()> then) {
    // Popups are no loops, but lie over the windows and would go with them.
    CDropDownWnd::CloseOpen();
    EndFromThen(0, std::move(then));
}

void CModalLoops::SetProgramClose(std::function<void()> close) {
    ProgramClose() = std::move(close);
}

namespace {

// Sees each window-system event before the toolkit: the toolkit drops a close of a window that a
// modal window blocks, and a popup menu's loop does not block the window it belongs to.
class CloseUnderLoops : public QWindowSystemEventHandler {
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::Close && RunningLoops().size() > 0) {
            QWindow* window = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window;
            if (window && TakenOver(window)) {
                QPointer<QWindow> target(window);
                const auto deliver = [target] {
                    if (target)
                        QWindowSystemInterface::handleCloseEvent(target);
                };
                // A loop's own window under its own questions: they end, then the close is that
                // dialog's own (it may ask again, as its Quit does).
                const size_t own = OwnLoop(window);
                if (own < RunningLoops().size()) {
                    CDropDownWnd::CloseOpen();
                    EndFromThen(own + 1, deliver);
                } else if (ProgramClose() && IsMainWindow(window)) {
                    ProgramClose()();
                } else {
                    CModalLoops::EndAllThen(deliver);
                }
                return true;
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    // The index of the loop whose own window this is (the outermost such), else the count.
    static size_t OwnLoop(QWindow* window) {
        for (size_t i = 0; i < RunningLoops().size(); ++i)
            if (RunningLoops()[i]->Window() && RunningLoops()[i]->Window()->windowHandle() == window)
                return i;
        return RunningLoops().size();
    }

    static bool TakenOver(QWindow* window) {
        // A loop's own window closes as the loop's cancel, as it always does.
        for (const CModalLoops::Running* r : RunningLoops())
            if (r->Window() && r->Window()->windowHandle() == window)
                return QGuiApplicationPrivate::instance()->isWindowBlocked(window);
        return QGuiApplicationPrivate::instance()->isWindowBlocked(window) || IsMainWindow(window);
    }

    static bool IsMainWindow(QWindow* window) {
        CWnd* main = AfxGetMainWnd();
        return main && main->Widget() && main->Widget()->windowHandle() == window;
    }
};

} // namespace

void CModalLoops::Install() {
    static CloseUnderLoops handler;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler);
}
