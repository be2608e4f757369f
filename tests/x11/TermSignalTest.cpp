// The program itself, connected to the emulator over TCP, ended by SIGTERM as the system's shutdown
// ends it: it closes its window on the road without the question (a box would hold it open), stops
// the link and leaves with code 0, not by the signal.
#include "ProgramChild.h"
#include "devsim/DeviceEmulator.h"
#include "support/TimeScale.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

TEST(TermSignal, TheProgramConnectedEndsWithCodeZeroAndItsLinkStopped) {
    CDeviceEmulator dev;
    ASSERT_TRUE(dev.StartTcp());
    r9test::ProgramChild program;
    ASSERT_NO_FATAL_FAILURE(program.Start(
        {{"QT_QPA_PLATFORM", "xcb"}, {"R9_NET", "127.0.0.1:" + std::to_string(dev.GetTcpPort())}},
        ::testing::TempDir() + "term-signal.log"));
    if (!program.WaitOnline(dev))
        FAIL() << "the program did not come online (requests " << dev.GetRequestCount() << "); its output:\n"
               << program.Log();

    program.Signal(SIGTERM);
    if (!program.WaitEnded(r9test::Ms(10000)))
        FAIL() << "the program did not end after SIGTERM; its output:\n" << program.Log();
    const std::string output = program.Log();
    const int status = program.Status();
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
