// The program itself, connected to the emulator over TCP on an X server of its own, when that server
// goes away: the toolkit ends the process with exit(), and the link's threads end before the
// program-wide objects are destroyed (in the sanitizer build a call on a destroyed lock reports and
// aborts).
#include "XServer.h"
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
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(LostDisplay, TheProgramEndsCleanlyWhenItsXServerGoesAwayWhileConnected) {
    CDeviceEmulator dev;
    ASSERT_TRUE(dev.StartTcp());
    // A server for the program alone; this process stays on its own one.
    const std::string ours = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    auto server = std::make_unique<r9test::XServer>();
    ASSERT_TRUE(server->Running());
    const std::string theirs = std::getenv("DISPLAY");
    setenv("DISPLAY", ours.c_str(), 1);

    const std::string log = ::testing::TempDir() + "lost-display.log";
    // The child's environment is made before the fork: between fork and exec only plain calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        if (name != "DISPLAY" && name != "QT_QPA_PLATFORM" && name != "R9_NET" && name != "R9_SCREENSHOT" &&
            name != "R9_QUIT_AFTER_MS")
            env.push_back(v);
    }
    env.push_back("DISPLAY=" + theirs);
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
        WaitFor([&] { return reap() || (dev.GetConnectionCount() > 0 && dev.GetRequestCount() >= 30); },
                r9test::Ms(30000));
    if (!online || ended) {
        if (!ended)
            kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not come online (requests " << dev.GetRequestCount() << "); its output:\n"
               << ReadFile(log);
    }

    server.reset();
    if (!WaitFor(reap, r9test::Ms(20000))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end after its X server went away; its output:\n" << ReadFile(log);
    }
    const std::string output = ReadFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << "the program ended by signal " << WTERMSIG(status) << "; its output:\n"
                                   << output;
    EXPECT_NE(output.find("X11 connection broke"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
