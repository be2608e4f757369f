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

// What waits for the loops to end.
std::vector<std::function<void()>>& WaitingForLoops() {
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

uint64_t g_loopSerial = 0;

void RunWaiting() {
    if (!RunningLoops().empty())
        return;
    const std::vector<std::function<void()>> now = std::move(WaitingForLoops());
    WaitingForLoops().clear();
    for (const auto& then : now)
        then();
}

} // namespace

CModalLoops::Running::Running(std::function<void()> cancel)
    : m_cancel(std::move(cancel)), m_serial(++g_loopSerial) {
    RunningLoops().push_back(this);
    if (WaitingForLoops().empty())
        return;
    // The program is ending: a loop started now ends as soon as it runs.
    QTimer::singleShot(0, qApp, [serial = m_serial] {
        for (Running* r : RunningLoops())
            if (r->m_serial == serial && !r->m_cancelled) {
                r->m_cancelled = true;
                r->m_cancel();
                return;
            }
    });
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
    // After the caller of the outermost loop has returned, not inside it.
    if (RunningLoops().empty() && !WaitingForLoops().empty())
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

int CModalLoops::Depth() {
    return static_cast<int>(RunningLoops().size());
}

void CModalLoops::EndAllThen(std::function<void()> then) {
    // Popups are no loops, but lie over the windows and would go with them.
    CDropDownWnd::CloseOpen();
    if (RunningLoops().empty()) {
        then();
        return;
    }
    WaitingForLoops().push_back(std::move(then));
    std::vector<uint64_t> serials;
    for (const Running* r : RunningLoops())
        serials.push_back(r->m_serial);
    for (auto it = serials.rbegin(); it != serials.rend(); ++it)
        for (Running* r : RunningLoops())
            if (r->m_serial == *it && !r->m_cancelled) {
                r->m_cancelled = true;
                r->m_cancel();
                break;
            }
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
                CModalLoops::EndAllThen([target] {
                    if (target)
                        QWindowSystemInterface::handleCloseEvent(target);
                });
                return true;
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    static bool TakenOver(QWindow* window) {
        // A loop's own window closes as the loop's cancel, as it always does.
        for (const CModalLoops::Running* r : RunningLoops())
            if (r->Window() && r->Window()->windowHandle() == window)
                return QGuiApplicationPrivate::instance()->isWindowBlocked(window);
        if (QGuiApplicationPrivate::instance()->isWindowBlocked(window))
            return true;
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
