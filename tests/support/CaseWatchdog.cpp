/*
 * Times each test case against a limit from a background thread. OnTestStart and OnTestEnd record
 * the case name, its deadline and a running flag under one mutex and wake the thread. Watch sleeps
 * while no case runs, otherwise waits until the deadline. If that same case is still running when
 * the deadline passes, it prints the name and ends the process with status 124. The destructor
 * sets the stop flag and joins the thread.
 */
#include "support/CaseWatchdog.h"

#include <cstdio>
#include <cstdlib>

namespace r9test {

void CaseWatchdog::InstallFromEnvironment() {
    const char* v = std::getenv("R9_CASE_TIMEOUT");
    // atoi gives 0 for text that is not a number, so such text, like zero or a negative value,
    // installs nothing.
    const int seconds = v ? std::atoi(v) : 0;
    if (seconds > 0)
        ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(seconds));
}

// m_thread is the last member declared, so the mutex, flags and case fields it reads are built
// before Watch starts.
CaseWatchdog::CaseWatchdog(int seconds) : m_seconds(seconds), m_thread([this] { Watch(); }) {}

CaseWatchdog::~CaseWatchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CaseWatchdog::OnTestStart(const ::testing::TestInfo& info) {
    {
        std::lock_guard lock(m_mutex);
        m_case = std::string(info.test_suite_name()) + "." + info.name();
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_seconds);
        m_running = true;
    }
    m_changed.notify_all();
}

void CaseWatchdog::OnTestEnd(const ::testing::TestInfo&) {
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    m_changed.notify_all();
}

void CaseWatchdog::Watch() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (!m_running) {
            m_changed.wait(lock);
            continue;
        }
        const auto deadline = m_deadline;
        // A fresh copy of the deadline is taken on every pass. A wake-up from a new OnTestStart
        // changes m_deadline, so the old case's timeout is not charged to the new case.
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_running && !m_stop &&
            m_deadline == deadline) {
            std::fprintf(stderr, "\n[  TIMEOUT ] %s ran past its %d s limit: it hangs or waits too long\n",
                         m_case.c_str(), m_seconds);
            std::fflush(stderr);
            std::fflush(stdout);
            // _Exit runs no destructors or atexit handlers, which is why both streams are flushed
            // just above.
            std::_Exit(124);
        }
    }
}

} // namespace r9test
