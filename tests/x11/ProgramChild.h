// The program itself (R9_PROGRAM) as a child of the test, its output in a log file, killed should
// the test process die first.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDeviceEmulator;

namespace r9test {

// Polls done every 20 ms, without running any events of this process, until it holds; false after
// timeoutMs.
bool PollUntil(const std::function<bool()>& done, int timeoutMs);

class ProgramChild {
public:
    ProgramChild() = default;
    // Kills and reaps a child still running.
    ~ProgramChild();
    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;

    // Starts it with this process's environment, the overrides (name, value) in place of their names
    // and no screenshot or timed quit; a fatal test failure when that fails.
    void Start(const std::vector<std::pair<std::string, std::string>>& overrides, const std::string& log);
    // True once it has ended; Status() holds how.
    bool Reap();
    // Until it ended or is online (connected, the device read, the idle polls under way); one that
    // did not come online is killed and reaped.
    bool WaitOnline(const CDeviceEmulator& dev);
    // Until it ended; one that did not is killed and reaped.
    bool WaitEnded(int timeoutMs);
    void Signal(int sig);
    // Ends it with SIGKILL and waits for it.
    void Kill();
    int Status() const { return m_status; }
    std::string Log() const;

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
    std::string m_log;
};

} // namespace r9test
