// The program itself, connected to the emulator over TCP on an X server of its own, when that server
// goes away: the toolkit ends the process with exit(), and the link's threads end before the
// program-wide objects are destroyed (in the sanitizer build a call on a destroyed lock reports and
// aborts).
#include "ProgramChild.h"
#include "XServer.h"
#include "devsim/DeviceEmulator.h"
#include "support/TimeScale.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

TEST(LostDisplay, TheProgramEndsCleanlyWhenItsXServerGoesAwayWhileConnected) {
    CDeviceEmulator dev;
    ASSERT_TRUE(dev.StartTcp());
    // A server for the program alone; this process stays on its own one.
    const std::string ours = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    auto server = std::make_unique<r9test::XServer>();
    ASSERT_TRUE(server->Running());
    const std::string theirs = std::getenv("DISPLAY");
    setenv("DISPLAY", ours.c_str(), 1);

    r9test::ProgramChild program;
    ASSERT_NO_FATAL_FAILURE(program.Start({{"DISPLAY", theirs},
                                           {"QT_QPA_PLATFORM", "xcb"},
                                           {"R9_NET", "127.0.0.1:" + std::to_string(dev.GetTcpPort())}},
                                          ::testing::TempDir() + "lost-display.log"));
    if (!program.WaitOnline(dev))
        FAIL() << "the program did not come online (requests " << dev.GetRequestCount() << "); its output:\n"
               << program.Log();

    server.reset();
    if (!program.WaitEnded(r9test::Ms(20000)))
        FAIL() << "the program did not end after its X server went away; its output:\n" << program.Log();
    const std::string output = program.Log();
    const int status = program.Status();
    ASSERT_TRUE(WIFEXITED(status)) << "the program ended by signal " << WTERMSIG(status) << "; its output:\n"
                                   << output;
    EXPECT_NE(output.find("X11 connection broke"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}
