// A locked output map on a real X server, online against the emulator: the server's click on CH3's
// disabled position button opens no list and changes nothing; a click on CH7's Pol after it, which
// the server delivers in order, still acts.
#include "ForeignWindowSteps.h"

#include "shell/LockedMapFixture.h"

namespace {

class LockedMapOnServer : public LockedMapLink {
protected:
    void SetUp() override {
        LockedMapLink::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server.Connected());
        ASSERT_TRUE(r9test::WaitFor([&] { return r9test::ShownAndActive(server, *m_view); }))
            << "the main view mapped, shown and active";
    }
    void ClickAt(QPoint global) {
        const uint32_t window = server.TopLevelAt(global.x(), global.y());
        ASSERT_EQ(window, r9test::XId(*m_view)) << "our window lies under the point";
        server.Click(window, global.x(), global.y());
    }

    r9test::ServerWindows server;
};

TEST_F(LockedMapOnServer, AClickOnTheDisabledPositionButtonDoesNothing) {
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

} // namespace
