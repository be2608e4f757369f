// The program itself, connected to the emulator over TCP, ended by SIGTERM as the system's shutdown
// ends it: it closes its window on the road without the question (a box would hold it open), stops
// the link and leaves with code 0, not by the signal.
#include "ProgramChild.h"
#include "ServerWindows.h"
#include "devsim/DeviceEmulator.h"
#include "support/TimeScale.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// SIGTERM ends the program by its own close: code 0, no abort or sanitizer report, and nothing
// reaches the device afterwards.
void ExpectSigtermEndsIt(r9test::ProgramChild& program, CDeviceEmulator& dev) {
    program.Signal(SIGTERM);
    if (!program.WaitEnded(r9test::Ms(10000)))
        FAIL() << "the program did not end after SIGTERM; its output:\n" << program.Log();
    const std::string output = program.Log();
    const int status = program.Status();
    ASSERT_FALSE(WIFSIGNALED(status))
        << "the program was ended by signal " << WTERMSIG(status) << " instead of closing; its output:\n"
        << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    const size_t after = dev.GetRequestCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(dev.GetRequestCount(), after) << "the link ran on after the end";
    EXPECT_EQ(output.find("double free"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

} // namespace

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

    ExpectSigtermEndsIt(program, dev);
}

// SIGTERM while the Presets menu's Save As file dialog is open (the toolkit's dialog, a child of the
// main window, running its own loop): the dialog ends as cancelled first, then the window goes and
// the program leaves with code 0, with no double free of the dialog.
TEST(TermSignal, WhileThePresetsSaveAsFileDialogIsOpenTheProgramEndsWithCodeZero) {
    CDeviceEmulator dev;
    ASSERT_TRUE(dev.StartTcp());
    r9test::ServerWindows server;
    ASSERT_TRUE(server.Connected());
    r9test::ProgramChild program;
    ASSERT_NO_FATAL_FAILURE(program.Start(
        {{"QT_QPA_PLATFORM", "xcb"}, {"R9_NET", "127.0.0.1:" + std::to_string(dev.GetTcpPort())}},
        ::testing::TempDir() + "term-signal-file-dialog.log"));
    if (!program.WaitOnline(dev))
        FAIL() << "the program did not come online; its output:\n" << program.Log();
    int screenW = 0, screenH = 0;
    ASSERT_TRUE(server.Size(server.Root(), &screenW, &screenH));
    // The main window is centred on the screen; the Presets button lies at 940,33 (80 x 28) in it.
    const uint32_t main = server.TopLevelAt(screenW / 2, screenH / 2);
    int x = 0, y = 0;
    ASSERT_TRUE(main && server.Origin(main, &x, &y)) << "no main window on the screen";
    const int buttonX = x + 980, belowButton = y + 33 + 28 + 12;
    uint32_t menu = 0;
    ASSERT_TRUE(r9test::PollUntil(
        [&] {
            server.Click(main, buttonX, y + 47);
            return r9test::PollUntil([&] { return (menu = server.TopLevelAt(buttonX, belowButton)) != main; },
                                     1000);
        },
        r9test::Ms(10000)))
        << "the Presets menu did not open; its output:\n"
        << program.Log();
    // Its items: 7 of the same height and 2 separators of 7 pixels, inside a 1-pixel border and
    // 3 pixels of padding; Save As PC Presets File is the fifth item, after one separator.
    int mx = 0, my = 0, mw = 0, mh = 0;
    ASSERT_TRUE(server.Origin(menu, &mx, &my) && server.Size(menu, &mw, &mh));
    const int item = (mh - 8 - 14) / 7;
    server.Click(menu, mx + mw / 2, my + 4 + 4 * item + 7 + item / 2);
    ASSERT_TRUE(r9test::PollUntil(
        [&] {
            const uint32_t top = server.TopLevelAt(screenW / 2, screenH / 2);
            return top != main && top != menu && top != 0;
        },
        r9test::Ms(10000)))
        << "the file dialog did not open; its output:\n"
        << program.Log();

    ExpectSigtermEndsIt(program, dev);
}
