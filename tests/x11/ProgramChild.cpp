/*
 * Runs the program as a forked child with its output in a log file and tracks it until it ends.
 * Start builds the environment and forks; Reap records the exit status once with a non-blocking
 * waitpid. WaitOnline, WaitEnded, Kill and the destructor all go through m_ended, so the child is
 * waited for at most once and a child that ended is never signalled again.
 */
#include "ProgramChild.h"

#include "devsim/DeviceEmulator.h"
#include "support/TimeScale.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace r9test {

// done runs before the deadline is checked, so it is always tried at least once and a condition
// already true returns true even with timeoutMs 0; the steady clock keeps wall-clock changes from
// shifting the deadline.
bool PollUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

ProgramChild::~ProgramChild() {
    if (m_pid > 0 && !Reap())
        Kill();
}

void ProgramChild::Start(const std::vector<std::pair<std::string, std::string>>& overrides,
                         const std::string& log) {
    m_log = log;
    // The child's environment is made before the fork: between fork and exec only plain calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        // The screenshot and timed-quit variables are always dropped from the inherited
        // environment, and an inherited name that an override also sets is dropped so the
        // override's value is the only one.
        bool replaced = name == "R9_SCREENSHOT" || name == "R9_QUIT_AFTER_MS";
        for (const auto& o : overrides)
            replaced = replaced || name == o.first;
        if (!replaced)
            env.push_back(v);
    }
    for (const auto& o : overrides)
        env.push_back(o.first + "=" + o.second);
    // envp points into env's strings, so env must not change between here and execve; the forked
    // child sees the same memory.
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char program[] = R9_PROGRAM;
    char* const argv[] = {program, nullptr};
    // O_CLOEXEC keeps this descriptor out of any other child the test starts; the dup2 copies in
    // this child lack the flag, so stdout and stderr survive execve.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died between fork and prctl, when no death signal would ever come; a
        // changed parent pid catches that case.
        if (getppid() != parent)
            _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(program, argv, envp.data());
        // Reached only when execve fails; _exit skips the atexit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The descriptor is closed before the assertion, so a failed fork does not leak it.
    close(out);
    ASSERT_GT(pid, 0);
    m_pid = pid;
}

bool ProgramChild::Reap() {
    // A second waitpid on a reaped pid could hit a reused one, so it runs only while m_ended is
    // false.
    if (!m_ended && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_ended = true;
    return m_ended;
}

bool ProgramChild::WaitOnline(const CDeviceEmulator& dev) {
    const bool online = PollUntil(
        [&] { return Reap() || (dev.GetConnectionCount() > 0 && dev.GetRequestCount() >= 30); }, Ms(30000));
    if (online && !m_ended)
        return true;
    Kill();
    return false;
}

bool ProgramChild::WaitEnded(int timeoutMs) {
    if (PollUntil([this] { return Reap(); }, timeoutMs))
        return true;
    Kill();
    return false;
}

void ProgramChild::Signal(int sig) {
    kill(m_pid, sig);
}

// A child already reaped is left alone, since its pid may belong to another process.
void ProgramChild::Kill() {
    if (m_ended)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &m_status, 0);
    m_ended = true;
}

std::string ProgramChild::Log() const {
    std::ifstream in(m_log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace r9test
