// Every road that writes the system data, through the real windows online against the emulator.
// The amplifier's own controls set -10 dB while the link idles; the state report carries no
// volume, so the program still holds -3 dB. Each page action then writes only what it changed,
// behind a read of the device's record: the amplifier's volume stays, and a road that changes
// nothing in the record writes nothing. A hold whose read finds the master the amplifier has just
// switched on still switches it off.
#include "OutputPageLinkFixture.h"

#include "pages/input/InputNoise.h"
#include "pages/input/InputPageLayout.h"
#include "pages/level/LevelBindings.h"
#include "pages/output/Changnal_Line.h"
#include "pages/output/OutputPageLayout.h"
#include "shell/ViewMenus.h"
#include "support/TimeScale.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kMinus3 = 57;  // the master code of -3 dB
constexpr int kMinus10 = 50; // -10 dB

bool IsSystemDataWrite(const DevsimRequest& r) {
    const auto& f = r.frame;
    return f.size() > LinkFrame::OFS_PAYLOAD + 7 && f[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
           f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && f[LinkFrame::OFS_INDEX] == CMD_SYSTEM_DATA;
}

int VolumeOf(const DevsimRequest& r) {
    return r.frame[LinkFrame::OFS_PAYLOAD] | r.frame[LinkFrame::OFS_PAYLOAD + 1] << 8;
}

class SystemRecordGateLinkTest : public OnlineLevelPageTest {
protected:
    void SetUp() override {
        OnlineLevelPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_timings = m_view->m_worker.Timings();
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        if (m_view)
            m_view->m_worker.Timings() = m_timings;
        OnlineOutputPageTest::TearDown();
    }

    // The master at -3 dB and on, typed on the level page, and the device holding it.
    void StartAtMinus3On() {
        m_level->RefreshAll();
        if (m_level->MasterButton().GetCheck() == 0)
            Click(m_level->MasterButton());
        // Typed twice: the program may still hold -3 dB over an older change of the amplifier's.
        r9test::TypeInto(m_level->MasterEdit(), "-4");
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterVolume.Get() == kMinus3 - 1; }))
            << "the typed -4 dB never reached the device";
        ASSERT_TRUE(WaitLinkIdle());
        r9test::TypeInto(m_level->MasterEdit(), "-3");
        ASSERT_TRUE(Pump([&] {
            const SystemDataRecord s = m_dev.GetState().systemData;
            return s.masterVolume.Get() == kMinus3 && s.masterOn == 1;
        })) << "the typed master never reached the device: it holds "
            << m_dev.GetState().systemData.masterVolume.Get() << " switched "
            << int(m_dev.GetState().systemData.masterOn) << ", the program " << CLevelBindings::MasterVolume()
            << " switched " << CLevelBindings::MasterOn();
        ASSERT_TRUE(WaitLinkIdle());
    }

    // Clicks the master button and waits until the device holds the switch it gives.
    void Press(CBitButton& button, int on) {
        Click(button);
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == on; }, 3000))
            << "the master press never reached the device";
    }

    LinkTimings m_timings;
};

struct PageRoad {
    const char* name;
    bool writes; // the road writes the system data at all
    std::function<void()> act;
};

} // namespace

TEST_F(SystemRecordGateLinkTest, AVolumeTheAmplifierSetWhileTheLinkIdledStaysThroughEveryPageWrite) {
    const PageRoad roads[] = {
        {"a step of the output page's source fader with the master on", false,
         [this] {
             const int pos = m_page->SourceFader().GetPos();
             const int to = pos > 0 ? pos - 1 : pos + 1;
             m_page->SourceFader().SetPos(to);
             m_page->SendMessage(WM_SLIDER_MOVED, outpage::kSourceFader, 0);
             // The shown level is the stored one less 20.
             auto level = [this] {
                 const SourceSetRecord s = m_dev.GetState().sourceSet;
                 return s.inputType < NUM_INPUT_TYPES ? s.sourceLevel[s.inputType] - 20 : -1;
             };
             ASSERT_TRUE(Pump([&] { return level() == to; }, 3000))
                 << "the fader's step to " << to << " never reached the device: it holds " << level();
         }},
        {"the output page's master button off, then on", true,
         [this] {
             Press(m_page->MasterButton(), 0);
             Press(m_page->MasterButton(), 1);
         }},
        {"the level page's master button off, then on", true,
         [this] {
             Press(m_level->MasterButton(), 0);
             Press(m_level->MasterButton(), 1);
         }},
        {"the input hold released by an input chosen on the level page", true,
         [this] {
             // The device holds its input, and the program knows it from the device's record.
             m_dev.ModifyState([](DeviceState& s) { s.systemData.pageSwitch = 1; });
             {
                 std::lock_guard lock(g_linkLock);
                 g_systemData.pageSwitch = 1;
                 m_view->m_command.AdoptDeviceBytes(CMD_SYSTEM_DATA,
                                                    1u << offsetof(SystemDataRecord, pageSwitch));
             }
             Click(m_level->InputButton(g_nCurInput.load() == 3 ? 2 : 3));
             ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.pageSwitch == 0; }, 3000))
                 << "the hold's release never reached the device";
         }},
        {"the noise panel's switch", true,
         [this] {
             const BYTE was = m_dev.GetState().systemData.advancedSwitch;
             CDialog::SetModalHook([](CDialog& dlg) {
                 if (auto* panel = dynamic_cast<CInputNoise*>(&dlg)) {
                     panel->SendMessage(WM_COMMAND, MAKEWPARAM(inpage::kNoiseSwitch, BN_CLICKED), 0);
                     panel->EndDialog(IDCANCEL);
                 }
             });
             m_view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ADVANCED_MENU, 0), 0);
             CDialog::SetModalHook(nullptr);
             ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.advancedSwitch != was; }, 3000))
                 << "the noise switch never reached the device";
         }},
        // Its output EQ resets hold the master; the toggle itself changes no byte of the record.
        {"the hidden band-count toggle", true,
         [this] {
             m_page->Toggles().SendMessage(WM_COMMAND, MAKEWPARAM(CChangnal_Line::kEqCountToggle, BN_CLICKED),
                                           0);
         }},
    };
    for (const PageRoad& road : roads) {
        SCOPED_TRACE(road.name);
        StartAtMinus3On();
        if (HasFatalFailure())
            return;
        // The amplifier's volume only: the state report shows no change.
        m_dev.ModifyState([](DeviceState& s) { s.systemData.masterVolume.Set(kMinus10); });
        ASSERT_TRUE(WaitLinkIdle());
        ASSERT_EQ(CLevelBindings::MasterVolume(), kMinus3)
            << "the program learned the volume before the action";
        const size_t from = m_dev.GetRequestCount();
        road.act();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitLinkIdle());

        int writes = 0;
        for (const DevsimRequest& r : RequestsFrom(from)) {
            if (!IsSystemDataWrite(r))
                continue;
            ++writes;
            EXPECT_EQ(VolumeOf(r), kMinus10) << "a system-data write carried the program's old volume "
                                             << VolumeOf(r) << " over the amplifier's " << kMinus10;
        }
        if (!road.writes) {
            EXPECT_EQ(writes, 0) << "a road that changed nothing in the system data wrote it " << writes
                                 << " times";
        }
        EXPECT_EQ(m_dev.GetState().systemData.masterVolume.Get(), kMinus10)
            << "the amplifier's own master volume -10 dB was overwritten: the device holds "
            << m_dev.GetState().systemData.masterVolume.Get();
        if (road.writes) {
            EXPECT_EQ(CLevelBindings::MasterVolume(), kMinus10)
                << "the program read the device's record but does not hold its volume";
        }
    }
}

// The user has the master off. While a write of the source settings waits for its late answer (no
// poll runs), the amplifier switches the master on; an input's send then holds the master: its
// read finds the master on, and its write still switches it off, so no frame of the send goes
// out unmuted. The return gives back the amplifier's switch.
TEST_F(SystemRecordGateLinkTest, AHoldWhoseReadFindsTheAmplifiersSwitchOnStillSwitchesItOff) {
    if (m_page->MasterButton().GetCheck() != 0)
        Press(m_page->MasterButton(), 0);
    ASSERT_TRUE(WaitLinkIdle());
    m_view->m_worker.Timings().netReceive = r9test::Ms(3000);
    m_view->m_worker.Timings().netAnswer = r9test::Ms(3000);
    m_dev.InjectFault(
        {DevsimFaultKind::LateAnswer, FRAME_WRITE, GROUP_SYSTEM, CMD_SOURCE_SET, 1, r9test::Ms(400)});
    const size_t from = m_dev.GetRequestCount();
    int type = 0;
    {
        std::lock_guard lock(g_linkLock);
        type = g_pcSourceSet.inputType == 3 ? 2 : 3;
    }
    m_view->SetInputType(type, TRUE);
    const long late =
        m_dev.WaitForRequest([](const DevsimRequest& r) { return r.faulted; }, r9test::Ms(5000), from);
    ASSERT_GE(late, 0) << "the source-set write never went out";
    m_dev.ModifyState([](DeviceState& s) { s.systemData.masterOn = 1; });
    m_view->Bulk().SendInputChannel(0);
    ASSERT_TRUE(Pump([&] { return m_view->m_command.Queue().GetQueueCount() == 0; }, 10000))
        << "the input's send never ended";
    ASSERT_TRUE(WaitLinkIdle());

    const std::vector<DevsimRequest> log = RequestsFrom(static_cast<size_t>(late));
    long hold = -1;
    for (size_t k = 0; k < log.size() && hold < 0; ++k)
        if (IsSystemDataWrite(log[k]))
            hold = static_cast<long>(k);
    ASSERT_GE(hold, 0) << "the send never switched the master off";
    EXPECT_EQ(log[hold].frame[LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn)], 0)
        << "the hold's write carried the amplifier's master switch on: the send went out unmuted";
    bool inputWritten = false;
    for (size_t k = static_cast<size_t>(hold) + 1; k < log.size(); ++k) {
        if (IsSystemDataWrite(log[k]))
            break;
        inputWritten = inputWritten || (log[k].frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
                                        log[k].frame[LinkFrame::OFS_GROUP] == GROUP_INPUT);
    }
    EXPECT_TRUE(inputWritten) << "the input's record did not go out between the hold and its return";
    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 1)
        << "the return did not give back the amplifier's switch";
    EXPECT_TRUE(Pump([&] { return m_page->MasterButton().GetCheck() == 1; }, 3000))
        << "the master button does not show the device's switch";
}

// The master on at -3 dB; the output page's master button pressed off while the device is slow to
// answer the page's read, and at once an input's send holds the master. The page's read answers
// "on" (the user's "off" has not gone out yet): that is no switch of the amplifier's, and the
// hold's return gives back the user's "off".
TEST_F(SystemRecordGateLinkTest, AnotherRoadsReadIsNoSwitchOfTheAmplifiersForTheHoldsReturn) {
    StartAtMinus3On();
    if (HasFatalFailure())
        return;
    m_view->m_worker.Timings().netReceive = r9test::Ms(3000);
    m_view->m_worker.Timings().netAnswer = r9test::Ms(3000);
    m_dev.InjectFault(
        {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_SYSTEM_DATA, 1, r9test::Ms(400)});
    const size_t from = m_dev.GetRequestCount();
    Click(m_page->MasterButton());
    m_view->Bulk().SendInputChannel(0);
    ASSERT_TRUE(Pump([&] { return m_view->m_command.Queue().GetQueueCount() == 0; }, 10000))
        << "the input's send never ended";
    ASSERT_TRUE(WaitLinkIdle());
    ASSERT_GE(m_dev.WaitForRequest([](const DevsimRequest& r) { return r.faulted; }, 0, from), 0)
        << "the page's read was not the late one";

    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 0)
        << "the hold's return switched on the master the user switched off";
    EXPECT_EQ(CLevelBindings::MasterOn(), 0) << "the program holds the master on";
    EXPECT_TRUE(Pump([&] { return m_page->MasterButton().GetCheck() == 0; }, 3000))
        << "the master button shows the master on";
}

// An input's send: the hold's system-data write is answered past the receive window, the link
// reconnects and sends the write again. The amplifier set -10 dB between the two sends: the write
// goes again only behind a new read of the record, and the amplifier's volume stays.
TEST_F(SystemRecordGateLinkTest, AWriteSentAgainAfterALostAnswerKeepsWhatTheAmplifierSetMeanwhile) {
    StartAtMinus3On();
    if (HasFatalFailure())
        return;
    const uint64_t connection = LastConnection();
    m_dev.InjectFault(
        {DevsimFaultKind::LateAnswer, FRAME_WRITE, GROUP_SYSTEM, CMD_SYSTEM_DATA, 1, r9test::Ms(1500)});
    const size_t from = m_dev.GetRequestCount();
    m_view->Bulk().SendInputChannel(0);
    const long lost =
        m_dev.WaitForRequest([](const DevsimRequest& r) { return r.faulted; }, r9test::Ms(5000), from);
    ASSERT_GE(lost, 0) << "the hold's write never went out";
    m_dev.ModifyState([](DeviceState& s) { s.systemData.masterVolume.Set(kMinus10); });
    const size_t acted = m_dev.GetRequestCount();
    ASSERT_TRUE(Pump([&] { return m_view->m_command.Queue().GetQueueCount() == 0; }, 15000))
        << "the input's send never ended";
    ASSERT_TRUE(WaitLinkIdle());

    const std::vector<DevsimRequest> log = RequestsFrom(acted);
    const auto again = std::find_if(log.begin(), log.end(), IsSystemDataWrite);
    ASSERT_NE(again, log.end()) << "the hold's write never went out again";
    ASSERT_NE(again->connection, connection) << "the write went again without a reconnect";
    EXPECT_EQ(m_dev.GetState().systemData.masterVolume.Get(), kMinus10)
        << "the write sent again put back the volume " << m_dev.GetState().systemData.masterVolume.Get()
        << " over the amplifier's " << kMinus10;
    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 1) << "the master was not given back";
    EXPECT_EQ(CLevelBindings::MasterVolume(), kMinus10) << "the program does not hold the device's volume";
}

// Disconnect; the amplifier changes its record; Connect with the version's answer late, and a
// page's change before the connect's reads are in. The write carries only what the page changed:
// whatever the amplifier set while the link was down stays.
TEST_F(SystemRecordGateLinkTest, APageChangeBeforeTheConnectsReadsWritesOnlyWhatItChanged) {
    struct Row {
        const char* what;
        std::function<void(DeviceState&)> amplifier;
        std::function<void()> act;
        std::function<void(const DeviceState&)> check;
    };
    int type = 0;
    int level = 0;
    const Row rows[] = {
        {"the output page's master button", [](DeviceState& s) { s.systemData.masterVolume.Set(kMinus10); },
         [this] { Click(m_page->MasterButton()); },
         [](const DeviceState& s) {
             EXPECT_EQ(s.systemData.masterVolume.Get(), kMinus10)
                 << "the master button wrote the program's old volume " << s.systemData.masterVolume.Get();
             EXPECT_EQ(s.systemData.masterOn, 0) << "the master button's off never reached the device";
             EXPECT_EQ(CLevelBindings::MasterVolume(), kMinus10)
                 << "the program does not hold the device's volume";
         }},
        {"a step of the output page's source fader",
         [&](DeviceState& s) {
             type = s.sourceSet.inputType == 3 ? 2 : 3;
             s.sourceSet.inputType = static_cast<BYTE>(type);
         },
         [&, this] {
             const int pos = m_page->SourceFader().GetPos();
             m_page->SourceFader().SetPos(pos > 0 ? pos - 1 : pos + 1);
             m_page->SendMessage(WM_SLIDER_MOVED, outpage::kSourceFader, 0);
             level = m_page->SourceFader().GetPos() + 20;
         },
         [&](const DeviceState& s) {
             EXPECT_EQ(s.sourceSet.inputType, type)
                 << "the fader's write put back the program's input " << int(s.sourceSet.inputType)
                 << " over the amplifier's " << type;
             EXPECT_NE(
                 std::find(std::begin(s.sourceSet.sourceLevel), std::end(s.sourceSet.sourceLevel), level),
                 std::end(s.sourceSet.sourceLevel))
                 << "the fader's level " << level << " never reached the device";
             std::lock_guard lock(g_linkLock);
             EXPECT_EQ(g_pcSourceSet.inputType, type) << "the program does not hold the amplifier's input";
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        StartAtMinus3On();
        if (HasFatalFailure())
            return;
        r9test::WindowClick(m_view->m_btnConnect.Widget());
        ASSERT_TRUE(WaitClosed(8000)) << "the click on Connect did not close the link";
        m_dev.ModifyState(r.amplifier);
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_VERSION, 1, r9test::Ms(400)});
        const size_t from = m_dev.GetRequestCount();
        r9test::WindowClick(m_view->m_btnConnect.Widget());
        const long late =
            m_dev.WaitForRequest([](const DevsimRequest& q) { return q.faulted; }, r9test::Ms(5000), from);
        ASSERT_GE(late, 0) << "the connect's version read never went out";
        ASSERT_TRUE(m_view->m_bLinkOpen.load());
        // The worker waits for the late answer: nothing else went out yet.
        ASSERT_EQ(m_dev.GetRequestCount(), static_cast<size_t>(late) + 1)
            << "the late answer came before the change";
        r.act();
        ASSERT_TRUE(WaitOnline()) << "the connect never ended";
        ASSERT_TRUE(WaitLinkIdle());
        r.check(m_dev.GetState());
    }
}

// The device holds its input at the connect: the connect clears the hold in the program's copy and
// writes that on its own. A hold the amplifier sets afterwards stays through a typed volume.
TEST_F(SystemRecordGateLinkTest, TheInputHoldTheConnectClearsGoesOutOnItsOwn) {
    StartAtMinus3On();
    if (HasFatalFailure())
        return;
    r9test::WindowClick(m_view->m_btnConnect.Widget());
    ASSERT_TRUE(WaitClosed(8000)) << "the click on Connect did not close the link";
    m_dev.ModifyState([](DeviceState& s) { s.systemData.pageSwitch = 1; });
    r9test::WindowClick(m_view->m_btnConnect.Widget());
    ASSERT_TRUE(WaitOnline()) << "the second click on Connect did not connect";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(m_dev.GetState().systemData.pageSwitch, 0)
        << "the connect's clear of the input hold never went out";

    m_dev.ModifyState([](DeviceState& s) { s.systemData.pageSwitch = 1; });
    m_level->RefreshAll();
    r9test::TypeInto(m_level->MasterEdit(), "-4");
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterVolume.Get() == kMinus3 - 1; }))
        << "the typed -4 dB never reached the device";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(m_dev.GetState().systemData.pageSwitch, 1)
        << "the typed volume wrote the input hold 0 over the amplifier's 1";
}

namespace {

// An amplifier whose system answers come with another byte 9 and preset byte than its requests
// carried (a relay rewrites them): the device echoes byte 9 for record reads only.
class RewrittenSystemAnswersLinkTest : public SystemRecordGateLinkTest {
protected:
    void BeforeConnect() override { m_dev.SetSystemAnswerBytes(3, FRAME_BANK); }
};

} // namespace

// The master buttons' presses write behind a read of the record: its answer is the record's own by
// group and number, so each press goes out on the connection it was made on, with no reconnect.
TEST_F(RewrittenSystemAnswersLinkTest, TheMasterPressesGoOutWithoutAReconnect) {
    ASSERT_TRUE(WaitLinkIdle(r9test::Ms(5000)))
        << "the link never went idle after the connect: the device's system answers were dropped ("
        << m_dev.GetConnectionCount() << " connections)";
    const int connections = m_dev.GetConnectionCount();
    const uint64_t connection = LastConnection();
    for (CBitButton* button : {&m_level->MasterButton(), &m_page->MasterButton()}) {
        const int first = button->GetCheck() == 0 ? 1 : 0;
        for (int on : {first, 1 - first}) {
            SCOPED_TRACE(testing::Message() << (button == &m_page->MasterButton() ? "output" : "level")
                                            << " page's master button pressed " << (on ? "on" : "off"));
            const size_t from = m_dev.GetRequestCount();
            Click(*button);
            ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == on; }, r9test::Ms(3000)))
                << "the master press never reached the device: the read's answer with byte 9 "
                << int(FRAME_BANK) << " and preset byte 3 was not taken for the record's";
            ASSERT_TRUE(WaitLinkIdle());
            const std::vector<DevsimRequest> log = RequestsFrom(from);
            const auto write = std::find_if(log.begin(), log.end(), IsSystemDataWrite);
            ASSERT_NE(write, log.end());
            EXPECT_EQ(write->connection, connection) << "the press went out only after a reconnect";
        }
    }
    EXPECT_EQ(m_dev.GetConnectionCount(), connections) << "the link reconnected";
    EXPECT_TRUE(m_view->m_bLinkOpen.load()) << "the link was closed";
    EXPECT_EQ(std::string(m_view->m_strLastMessage.GetString()).find("failure"), std::string::npos)
        << "the program showed " << m_view->m_strLastMessage.GetString();
}
