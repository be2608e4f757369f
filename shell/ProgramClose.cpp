#include "shell/ProgramClose.h"

#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"

CProgramClose::CProgramClose(Look look, std::function<void()> giveUp)
    : m_look(std::move(look)), m_giveUp(std::move(giveUp)) {}

CProgramClose::~CProgramClose() = default;

void CProgramClose::EndLoopsThenCloseMainWindow() {
    // The main window goes once the outermost loop has returned, not under one (the frame would
    // take a running dialog with it).
    CModalLoops::EndAllThen([] {
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_CLOSE, 0, 0);
    });
}

BOOL CProgramClose::Defer() {
    if (m_state == State::Passed)
        return FALSE;
    if (m_state == State::Waiting)
        return TRUE;
    if (!m_look().busy)
        return FALSE;
    m_state = State::Waiting;
    m_marked = false;
    m_hold = std::make_unique<CModalLoops::Running>([] {});
    EndLoopsThenCloseMainWindow();
    return TRUE;
}

void CProgramClose::Request() {
    if (Defer())
        return;
    Pass();
    EndLoopsThenCloseMainWindow();
}

bool CProgramClose::Tick(ULONGLONG now) {
    if (m_state != State::Waiting)
        return true;
    const Work work = m_look();
    // Only a device that stopped answering is given up: a batch of every preset, or an update,
    // takes longer than the bound on a slow link.
    if (!m_marked || work.mark != m_mark)
        m_deadline = now + work.silenceMs;
    m_mark = work.mark;
    m_marked = true;
    if ((work.busy || work.queued) && work.goesOn && now < m_deadline)
        return false;
    if (work.busy && m_giveUp)
        m_giveUp();
    Pass();
    return true;
}

void CProgramClose::Pass() {
    m_state = State::Passed;
    ++m_nCloses;
    m_hold.reset();
}
