// The program itself, connected to the emulator over TCP, ended by SIGTERM as the system's shutdown
// ends it: it closes its window on the road without the question (a box would hold it open), stops
// the link and leaves with code 0, not by the signal.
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
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool WaitProgram(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string ReadProgramLog(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(TermSignal, TheProgramConnectedEndsWithCodeZeroAndItsLinkStopped) {
    CDeviceEmulator dev;
    ASSERT_TRUE(dev.StartTcp());
    const std::string log = ::testing::TempDir() + "term-signal.log";
    // The child's environment is made before the fork: between fork and exec only plain calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "R9_NET" && name != "R9_SCREENSHOT" &&
            name != "R9_QUIT_AFTER_MS")
            env.push_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("R9_NET=127.0.0.1:" + std::to_string(dev.GetTcpPort()));
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char program[] = R9_PROGRAM;
    char* const argv[] = {program, nullptr};
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(program, argv, envp.data());
        _exit(127);
    }
    close(out);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    const auto reap = [&] {
        if (!ended && waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        return ended;
    };
    // Online: connected, the device read and the idle polls under way.
    const bool online =
        WaitProgram([&] { return reap() || (dev.GetConnectionCount() > 0 && dev.GetRequestCount() >= 30); },
                    r9test::Ms(30000));
    if (!online || ended) {
        if (!ended)
            kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not come online (requests " << dev.GetRequestCount() << "); its output:\n"
               << ReadProgramLog(log);
    }

    kill(pid, SIGTERM);
    if (!WaitProgram(reap, r9test::Ms(10000))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end after SIGTERM; its output:\n" << ReadProgramLog(log);
    }
    const std::string output = ReadProgramLog(log);
    ASSERT_FALSE(WIFSIGNALED(status))
        << "the program was ended by signal " << WTERMSIG(status) << " instead of closing; its output:\n"
        << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // Ended: nothing reaches the device any more.
    const size_t after = dev.GetRequestCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(dev.GetRequestCount(), after) << "the link ran on after the end";
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
