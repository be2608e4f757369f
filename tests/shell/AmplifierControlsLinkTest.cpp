// The amplifier's own controls change the master volume with the master switch or the input type
// under the program (the emulator's state changed directly): inside the real main view, online,
// the level page then shows the device's volume and switch, and the next press of the master
// button sends the device's volume, never the one the program held before.
#include "OutputPageLinkFixture.h"

#include "pages/level/Level_Delay_Dlg.h"
#include "support/TimeScale.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kMinus3 = 57;  // the master code of -3 dB
constexpr int kMinus10 = 50; // -10 dB

bool IsSystemData(const DevsimRequest& r, BYTE type) {
    return r.frame.size() > LinkFrame::OFS_PAYLOAD + 1 && r.frame[LinkFrame::OFS_TYPE] == type &&
           r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && r.frame[LinkFrame::OFS_INDEX] == CMD_SYSTEM_DATA;
}

class AmplifierControlsLinkTest : public OnlineLevelPageTest {
protected:
    // The master at -3 dB and on, typed on the level page, and the device holding it.
    void StartAtMinus3On() {
        m_level->RefreshAll();
        if (m_level->MasterButton().GetCheck() == 0)
            Click(m_level->MasterButton());
        r9test::TypeInto(m_level->MasterEdit(), "-3");
        ASSERT_TRUE(Pump([&] {
            const SystemDataRecord s = m_dev.GetState().systemData;
            return s.masterVolume.Get() == kMinus3 && s.masterOn == 1;
        })) << "the typed master never reached the device";
        ASSERT_TRUE(WaitLinkIdle());
    }

    // The level page shows the volume and switch, waited for; a message when it never does.
    bool ExpectShown(int volume, int on, const char* what) {
        const bool shown = Pump(
            [&] {
                return m_level->MasterSpin().GetPos() == volume && m_level->MasterButton().GetCheck() == on;
            },
            3000);
        EXPECT_TRUE(shown) << what << ": the level page shows master " << m_level->MasterSpin().GetPos()
                           << " switched " << m_level->MasterButton().GetCheck() << ", not " << volume
                           << " switched " << on;
        return shown;
    }

    // Clicks the master button and waits until the device holds the switch it gives; then no
    // system-data write logged from `from` on carried another volume than the device's.
    void ExpectThePressSendsTheDevicesVolume(size_t from, int on) {
        Click(m_level->MasterButton());
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == on; }, 3000))
            << "the press never reached the device";
        ASSERT_TRUE(WaitLinkIdle());
        EXPECT_EQ(m_dev.GetState().systemData.masterVolume.Get(), kMinus10)
            << "the device's volume was overwritten";
        for (const DevsimRequest& r : RequestsFrom(from)) {
            if (IsSystemData(r, FRAME_WRITE)) {
                EXPECT_EQ(r.frame[LinkFrame::OFS_PAYLOAD], kMinus10)
                    << "a system-data write carried another volume";
            }
        }
        ExpectShown(kMinus10, on, "after the press");
    }
};

TEST_F(AmplifierControlsLinkTest, TheDevicesVolumeIsShownAndSentAfterItsOwnControlsChangedIt) {
    struct Case {
        const char* name;
        bool switchOff;  // the master switched off with the volume
        bool otherInput; // another input chosen with the volume
    } cases[] = {
        {"master switched off", true, false},
        {"another input chosen", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAtMinus3On();
        if (HasFatalFailure())
            return;
        const size_t from = m_dev.GetRequestCount();
        const int type = m_dev.GetState().sourceSet.inputType == 3 ? 1 : 3;
        m_dev.ModifyState([&](DeviceState& s) {
            s.systemData.masterVolume.Set(kMinus10);
            if (c.switchOff)
                s.systemData.masterOn = 0;
            if (c.otherInput)
                s.sourceSet.inputType = static_cast<BYTE>(type);
        });
        const int on = c.switchOff ? 0 : 1;
        if (!ExpectShown(kMinus10, on, "after the device's change"))
            continue;
        ExpectThePressSendsTheDevicesVolume(from, on ? 0 : 1);
    }
}

// The user presses the master button while the read of the device's record is on its way: the
// press stays, and the volume the device chose goes out with it.
TEST_F(AmplifierControlsLinkTest, APressWhileTheRecordIsReadKeepsThePressAndTheDevicesVolume) {
    StartAtMinus3On();
    const size_t from = m_dev.GetRequestCount();
    m_dev.InjectFault(
        {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_SYSTEM_DATA, 1, r9test::Ms(400)});
    m_dev.ModifyState([](DeviceState& s) {
        s.systemData.masterVolume.Set(kMinus10);
        s.systemData.masterOn = 0;
    });
    const long read =
        m_dev.WaitForRequest([](const DevsimRequest& r) { return r.faulted; }, r9test::Ms(3000), from);
    ASSERT_GE(read, 0) << "the program never read the system data the device changed";
    ASSERT_TRUE(Pump([&] { return m_level->MasterButton().GetCheck() == 0; }, 3000))
        << "the master button never showed the device's switch";
    ASSERT_EQ(CLevelBindings::MasterVolume(), kMinus3) << "the read's answer came before the press";
    ExpectThePressSendsTheDevicesVolume(from, 1);
}

// The view is busy while the device's record is read again: when the program holds the device's
// volume it holds the device's switch too, before the view took the state report that showed it,
// so nothing built from its copy turns the master back on.
TEST_F(AmplifierControlsLinkTest, TheDevicesSwitchIsHeldWithItsVolumeBeforeTheViewRuns) {
    StartAtMinus3On();
    if (HasFatalFailure())
        return;
    const size_t from = m_dev.GetRequestCount();
    m_dev.ModifyState([](DeviceState& s) {
        s.systemData.masterVolume.Set(kMinus10);
        s.systemData.masterOn = 0;
    });
    // No message is pumped: only the link's worker runs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(r9test::Ms(3000));
    while (CLevelBindings::MasterVolume() != kMinus10 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(CLevelBindings::MasterVolume(), kMinus10) << "the program never read the device's volume";
    EXPECT_EQ(CLevelBindings::MasterOn(), 0) << "the program holds the device's volume with its old switch";
    ExpectShown(kMinus10, 0, "after the device's change");
    ExpectThePressSendsTheDevicesVolume(from, 1);
}

} // namespace
