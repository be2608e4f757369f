// The program itself, connected to the emulator over TCP on an X server of its own, when that server
// goes away: the toolkit ends the process with exit(), and the link's threads end before the
// program-wide objects are destroyed (in the sanitizer build a call on a destroyed lock reports and
// aborts).
#include "ProgramChild.h"
#include "ServerWindows.h"
#include "XServer.h"
#include "devsim/DeviceEmulator.h"
#include "res/OutputPageArt.h"
#include "support/TimeScale.h"
#include "wire/LinkFrame.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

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

// A logout: SIGTERM, and the X server gone a moment later, while the close it started may still run.
// The toolkit's exit() then runs the main thread's destructors before the atexit stop of the link,
// which must use nothing they freed; what was typed before stays on the device, and the link stops.
TEST(LostDisplay, SigtermWithTheServerEndingAtOnceLeavesNoReportAndTheTypedDelayOnTheDevice) {
    CDeviceEmulator dev;
    ASSERT_TRUE(dev.StartTcp());
    const std::string ours = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    auto server = std::make_unique<r9test::XServer>();
    ASSERT_TRUE(server->Running());
    const std::string theirs = std::getenv("DISPLAY");
    auto windows = std::make_unique<r9test::ServerWindows>();
    setenv("DISPLAY", ours.c_str(), 1);
    ASSERT_TRUE(windows->Connected());

    r9test::ProgramChild program;
    ASSERT_NO_FATAL_FAILURE(program.Start({{"DISPLAY", theirs},
                                           {"QT_QPA_PLATFORM", "xcb"},
                                           {"R9_NET", "127.0.0.1:" + std::to_string(dev.GetTcpPort())}},
                                          ::testing::TempDir() + "logout.log"));
    if (!program.WaitOnline(dev))
        FAIL() << "the program did not come online; its output:\n" << program.Log();

    // Output 2's delay field on the output page, which the program starts with; the view fills the
    // main window, its pages lie under the 64-pixel header band.
    namespace art = res::outpage;
    constexpr int kOut = 1;
    const int fieldX = art::kStripX + kOut * (art::kStripWidth + 11) + art::kStripDelayEdit.x +
                       art::kStripDelayEdit.width / 2;
    const int fieldY = 64 + art::kStripY + art::kStripDelayEdit.y + art::kStripDelayEdit.height / 2;
    int width = 0, height = 0;
    ASSERT_TRUE(windows->Size(windows->Root(), &width, &height));
    const uint32_t main = windows->TopLevelAt(width / 2, height / 2);
    ASSERT_NE(main, 0u) << "no main window on the screen";
    // 3 ms and 4 ms in samples at 48 kHz.
    const int old = dev.GetState().live.outputs[kOut].delay.Get();
    const bool three = old != 144;
    const int typed = three ? 144 : 192;
    // Typed as a user does, again while the program is not yet taking keys (the read after the
    // connect holds the view disabled under its progress window).
    const auto held = [&] { return dev.GetState().live.outputs[kOut].delay.Get(); };
    ASSERT_TRUE(r9test::PollUntil(
        [&] {
            windows->ClickToFocus(main, fieldX, fieldY);
            if (!r9test::PollUntil([&] { return windows->InputFocus() == main; }, 500))
                return false;
            windows->Keys(main, {0xff57 /* End */, 0xff08 /* BackSpace */, 0xff08, 0xff08, 0xff08, 0xff08});
            windows->Type(main, three ? "3" : "4");
            windows->Keys(main, {0xff0d /* Return */});
            return r9test::PollUntil([&] { return held() == typed; }, 1000);
        },
        r9test::Ms(15000)))
        << "the typed delay never reached the device: it holds " << held() << ", not " << typed
        << "; the program's output:\n"
        << program.Log();

    // Back at its idle polls the close has nothing to wait for and runs at once, so the server's
    // end may come after it took the windows (the road that read the destroyed queue) or before.
    const auto poll = [](const DevsimRequest& r) {
        return r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_TYPE] == FRAME_READ &&
               r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM &&
               r.frame[LinkFrame::OFS_INDEX] == CMD_DEVICE_STATE;
    };
    const long first = dev.WaitForRequest(poll, r9test::Ms(5000), dev.GetRequestCount());
    ASSERT_GE(first, 0) << "the link never went back to its idle polls";
    ASSERT_GE(dev.WaitForRequest(poll, r9test::Ms(5000), static_cast<size_t>(first) + 1), 0)
        << "the link never went back to its idle polls";

    program.Signal(SIGTERM);
    windows.reset();
    server.reset();
    if (!program.WaitEnded(r9test::Ms(20000)))
        FAIL() << "the program did not end after SIGTERM and its X server's end; its output:\n"
               << program.Log();
    const std::string output = program.Log();
    const int status = program.Status();
    ASSERT_TRUE(WIFEXITED(status)) << "the program ended by signal " << WTERMSIG(status) << "; its output:\n"
                                   << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    EXPECT_EQ(output.find("double free"), std::string::npos) << output;
    const size_t after = dev.GetRequestCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(dev.GetRequestCount(), after) << "the link ran on after the end";
    EXPECT_EQ(held(), typed) << "the end changed the typed delay";
}
