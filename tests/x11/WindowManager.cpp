/*
 * Starts the window manager as a child process and records in Error() why it could not run. The
 * constructor forks, sends the child's output to /dev/null and learns about a failed exec through
 * a close-on-exec pipe. Running polls the child without blocking and forgets the pid once it has
 * ended. The destructor sends SIGTERM and waits for the child to end.
 */
#include "WindowManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace r9test {

namespace {
constexpr const char* kProgram = "openbox";
}

WindowManager::WindowManager() {
    // The child writes exec's errno here; a pipe closed without a byte means the program runs.
    int failed[2];
    if (pipe2(failed, O_CLOEXEC) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const int quiet = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = getpid();
    const char* argv[] = {kProgram, "--sm-disable", nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // The child gets SIGTERM when the test process dies. If the parent is already gone before
        // this takes effect, that signal would never come, so the child exits at once.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execvp(argv[0], const_cast<char* const*>(argv));
        const int error = errno;
        (void)!write(failed[1], &error, sizeof error);
        _exit(127);
    }
    close(failed[1]);
    if (quiet >= 0)
        close(quiet);
    if (pid < 0) {
        m_error = std::string("fork: ") + std::strerror(errno);
        close(failed[0]);
        return;
    }
    m_pid = pid;
    int error = 0;
    ssize_t n;
    // A successful exec closes the write end through O_CLOEXEC, so the read returns 0. A failed
    // exec sends the errno's bytes instead. The read is retried when a signal interrupts it.
    while ((n = read(failed[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(failed[0]);
    if (n == sizeof error) {
        m_error = std::string(kProgram) + " did not run: " + std::strerror(error);
        Running(); // reaps it
    }
}

WindowManager::~WindowManager() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}

bool WindowManager::Running() {
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    m_pid = -1;
    return false;
}

} // namespace r9test
