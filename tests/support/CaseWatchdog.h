// Keeps the per-case time limit when one process runs many cases (a program run whole or in shards):
// a case that runs past R9_CASE_TIMEOUT seconds ends the process with the case's name, so a hang
// still names its case and costs its limit, not the whole run's.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace r9test {

class CaseWatchdog : public ::testing::EmptyTestEventListener {
public:
    // Adds a watchdog to the program's listeners when R9_CASE_TIMEOUT holds a positive number of
    // seconds; nothing otherwise (ctest's time-out bounds a process of one case).
    static void InstallFromEnvironment();

    explicit CaseWatchdog(int seconds);
    ~CaseWatchdog() override;
    CaseWatchdog(const CaseWatchdog&) = delete;
    CaseWatchdog& operator=(const CaseWatchdog&) = delete;

    void OnTestStart(const ::testing::TestInfo& info) override;
    void OnTestEnd(const ::testing::TestInfo& info) override;

private:
    void Watch();

    const int m_seconds;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_case;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace r9test
