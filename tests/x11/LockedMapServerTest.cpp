// A locked output map on a real X server, online against the emulator, on the bare server and under
// a window manager that frames and moves our window: the server's click on CH3's disabled position
// button opens no list and changes nothing; a click on CH7's Pol after it, which the server delivers
// in order, still acts.
#include "ForeignWindowSteps.h"
#include "WindowManager.h"

#include "shell/LockedMapFixture.h"

#include <optional>

namespace {

class LockedMapOnServer : public LockedMapLink, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Connected());
        if (GetParam()) {
            // Managing before our window maps, as on a desktop.
            m_wm.emplace();
            ASSERT_EQ(m_wm->Error(), "");
            ASSERT_TRUE(r9test::WaitFor([&] { return server.Managed() || !m_wm->Running(); }) &&
                        m_wm->Running())
                << "the window manager never took the screen";
        }
        LockedMapLink::SetUp();
        if (HasFatalFailure())
            return;
        if (!GetParam()) {
            ASSERT_TRUE(r9test::WaitFor([&] { return r9test::ShownAndActive(server, *m_view); }))
                << "the main view mapped, shown and active";
            return;
        }
        // The manager gives our window the focus; where its frame put it is where the program
        // places its controls.
        ASSERT_TRUE(r9test::WaitFor([&] { return FramedAndFocused(); }))
            << "the window manager never framed, placed and focused our window";
    }
    bool FramedAndFocused() const {
        const uint32_t ours = r9test::XId(*m_view);
        QWindow* window = r9test::TopWindow(*m_view);
        int x = 0, y = 0;
        return window->isExposed() && server.Viewable(ours) && server.TopOf(ours) != ours &&
               server.InputFocus() == ours && server.Origin(ours, &x, &y) &&
               window->mapToGlobal(QPoint(0, 0)) == QPoint(x, y);
    }
    void ClickAt(QPoint global) {
        const uint32_t window = r9test::XId(*m_view);
        ASSERT_EQ(server.TopLevelAt(global.x(), global.y()), server.TopOf(window))
            << "our window (in its frame) lies under the point";
        server.Click(window, global.x(), global.y());
    }

    r9test::ServerWindows server;
    std::optional<r9test::WindowManager> m_wm; // ends after the view, which TearDown closes
};

TEST_P(LockedMapOnServer, AClickOnTheDisabledPositionButtonDoesNothing) {
    constexpr int kCH7 = 6;
    COutRoute_Dlg* strip = m_page->GetStrip(kOut);
    COutRoute_Dlg* ch7 = m_page->GetStrip(kCH7);
    ASSERT_TRUE(strip && ch7);
    ASSERT_FALSE(strip->m_btnPosition.IsWindowEnabled());
    ASSERT_TRUE(ch7->m_btnPolarity.IsWindowEnabled());
    const DeviceState before = m_dev.GetState();
    ClickAt(r9test::Centre(strip->m_btnPosition));
    ClickAt(r9test::Centre(ch7->m_btnPolarity));
    ExpectDeviceChangedOnly(before.live, {R9_OUTPUT_SPAN(kCH7, polarity)});
    EXPECT_NE(m_dev.GetState().live.outputs[kCH7].polarity, before.live.outputs[kCH7].polarity)
        << "the click after it acted";
    EXPECT_EQ(m_listsOpened, 0) << "the position list opened";
    EXPECT_TRUE(m_dev.GetState().speakerMap == before.speakerMap) << "the device's map changed";
    EXPECT_EQ(g_posState[POS_STATE_OUTPUTS + kOut], kMidrange) << "the program's map changed";
    EXPECT_EQ(m_doc->GetOut(kOut)->GetHPF()->GetFreq(), 600) << "the crossover was reset";
}

INSTANTIATE_TEST_SUITE_P(Server, LockedMapOnServer, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return row.param ? "UnderAWindowManager" : "Bare";
                         });

} // namespace
