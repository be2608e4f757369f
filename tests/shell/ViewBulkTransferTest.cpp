// Every bulk transfer of the view, run by the real worker against the emulator over both
// transports: what the device holds afterwards, and what the program holds after the reads.
#include "ViewLinkFixture.h"

#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/PresetServices.h"

#include <cstring>

namespace {

// The parameter each test runs under; the instantiation at the end of the file gives the two runs
// the names Usb and Tcp.
enum class Transport { Usb, Tcp };

// The view's preset services for these tests: choosing the all-presets file always succeeds, and
// writing it only counts the call. ReadAllDevicePresets can then be checked for exactly one write
// without touching a file.
struct AllPresetsFile : CPresetServices {
    BOOL ChooseAllPresetsFile() override { return TRUE; }
    void WriteAllPresetsFile() override { ++writes; }
    int writes = 0;
};

// Compares two records byte for byte, the whole object by default. Because memcmp is used, any
// padding bytes take part in the comparison as well.
template <class R> bool SameBytes(const R& a, const R& b, size_t n = sizeof(R)) {
    return std::memcmp(&a, &b, n) == 0;
}

class ViewBulkTransfer : public ViewLinkTest, public ::testing::WithParamInterface<Transport> {
protected:
    // The Usb run connects through the emulated USB module with the connect button. The Tcp run
    // hides that module and marks the network reachable, both for the fixture and for the view,
    // before connecting over the network. Every test starts only once the link is online.
    void SetUp() override {
        ViewLinkTest::SetUp();
        SetPresetServices(&m_presets);
        if (GetParam() == Transport::Usb) {
            m_view->OnConnectButton();
        } else {
            m_backend->SetPresent(false);
            m_reachable = true;
            m_view->m_net.m_bReachable = 1;
            m_view->ConnectNet();
        }
        ASSERT_TRUE(WaitOnline());
    }
    void TearDown() override {
        // Clears the registration before the fixture tears down, so the global no longer points at
        // m_presets when this object is destroyed.
        SetPresetServices(nullptr);
        ViewLinkTest::TearDown();
    }
    // The batch ran through: its end handler cleared the busy flag and the queue holds no batch.
    bool WaitBatch() {
        // Waits up to 20000 for the busy flag to drop, then also requires the link to be open. A
        // batch that ended by closing the link therefore fails the wait.
        return Pump([&] { return !g_bTransferBusy.load(); }, 20000) && m_view->m_bLinkOpen.load();
    }
    // A request of this kind reached the device (logged at or after from).
    bool WaitRequest(int type, int group, int index, size_t from) {
        return m_dev.WaitForRequest(
                   [&](const DevsimRequest& r) {
                       // Frames of 8 bytes or fewer are skipped before the type, group and index
                       // offsets are read. A negative result from WaitForRequest means no request
                       // logged from position from matched within 10000 ms.
                       return r.frame.size() > 8 && r.frame[LinkFrame::OFS_TYPE] == type &&
                              r.frame[LinkFrame::OFS_GROUP] == group &&
                              r.frame[LinkFrame::OFS_INDEX] == index;
                   },
                   r9test::Ms(10000), from) >= 0;
    }
    AllPresetsFile m_presets;
};

} // namespace

TEST_P(ViewBulkTransfer, SendAllPresetsLeavesEveryPresetOnTheDevice) {
    {
        // The lock covers both the filling and SendAllPresets, so the worker cannot read a stored
        // preset that is only half written.
        std::lock_guard lock(g_linkLock);
        for (int p = 0; p < NUM_STORED_PRESETS; ++p) {
            std::snprintf(g_storedPresets[p].system.name, sizeof g_storedPresets[p].system.name, "Stored %d",
                          p + 1);
            // Preset p changes input p and output p, so NUM_INPUTS and NUM_OUTPUTS must each be at
            // least NUM_STORED_PRESETS. For example, p = 2 sets input 2 band 3 to 502 and output 2
            // level to 402.
            g_storedPresets[p].inputs[p].bands[3].freq.Set(static_cast<int16_t>(500 + p));
            g_storedPresets[p].outputs[p].levelCode.Set(static_cast<uint16_t>(400 + p));
        }
        m_view->SendAllPresets();
    }
    ASSERT_TRUE(WaitBatch());
    const DeviceState dev = m_dev.GetState();
    for (int p = 0; p < NUM_STORED_PRESETS; ++p) {
        for (int i = 0; i < NUM_INPUTS; ++i)
            EXPECT_TRUE(SameBytes(dev.stored[p].inputs[i], g_storedPresets[p].inputs[i])) << p << " in " << i;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            // Every record goes out with the map's position.
            OutputRecord want = g_storedPresets[p].outputs[j];
            want.position = OutputMapCode(j);
            EXPECT_TRUE(SameBytes(dev.stored[p].outputs[j], want)) << p << " out " << j;
        }
        // Only the first 8 bytes are compared. "Stored 1" is exactly 8 characters, so a one-digit
        // preset number fills them without its terminator.
        EXPECT_EQ(std::string(dev.stored[p].system.name, 8), std::string(g_storedPresets[p].system.name, 8));
    }
    // The batch also leaves the device's live outputs equal to the program's current image.
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        EXPECT_TRUE(SameBytes(dev.live.outputs[j], g_curImage.outputs[j])) << "live out " << j;
    // The master comes back on with the writes that follow the batch's last record.
    EXPECT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == 1; }));
    EXPECT_EQ(g_systemData.masterOn, 1);
}

TEST_P(ViewBulkTransfer, ReadAllDevicePresetsFillsTheStoredPresets) {
    // outputs[7 - p] needs NUM_STORED_PRESETS of at most 8. Preset 0 sets output 7 band 5 to 3000,
    // preset 1 sets output 6 to 3001, and so on.
    m_dev.ModifyState([](DeviceState& s) {
        for (int p = 0; p < NUM_STORED_PRESETS; ++p)
            s.stored[p].outputs[7 - p].bands[5].freq.Set(static_cast<int16_t>(3000 + p));
    });
    ASSERT_TRUE(m_view->ReadAllDevicePresets());
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(m_presets.writes, 1) << "the file is written after the last answer";
    const DeviceState dev = m_dev.GetState();
    for (int p = 0; p < NUM_STORED_PRESETS; ++p) {
        for (int i = 0; i < NUM_INPUTS; ++i)
            EXPECT_TRUE(SameBytes(g_storedPresets[p].inputs[i], dev.stored[p].inputs[i])) << p << " in " << i;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            EXPECT_TRUE(SameBytes(g_storedPresets[p].outputs[j], dev.stored[p].outputs[j]))
                << p << " out " << j;
    }
}

// Slot 2 is changed on the device, and ReadDevicePreset is called with 3: the call takes a
// one-based number, which g_curPresetNo[0] then holds.
TEST_P(ViewBulkTransfer, ADevicePresetIsReadIntoTheLiveSet) {
    m_dev.ModifyState([](DeviceState& s) {
        s.stored[2].inputs[4].bands[7].freq.Set(777);
        s.stored[2].outputs[3].levelCode.Set(321);
    });
    {
        std::lock_guard lock(g_linkLock);
        m_view->ReadDevicePreset(3);
    }
    ASSERT_TRUE(WaitBatch());
    EXPECT_EQ(g_curImage.inputs[4].bands[7].freq.Get(), 777);
    EXPECT_EQ(g_curImage.outputs[3].levelCode.Get(), 321);
    EXPECT_EQ(m_doc->GetOut(3)->GetLevel(), 321) << "the model was loaded from the live set";
    EXPECT_EQ(g_curPresetNo[0], 3);
    EXPECT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == 1; }));
}

TEST_P(ViewBulkTransfer, SendPresetWritesTheLiveDataIntoADevicePreset) {
    m_doc->GetMusic(1)->GetBand(2)->SetFreq(700, TRUE); // within an octave: sent in one step
    m_doc->GetMusic(1)->StoreToImage();
    // SendPreset(2, …) lands in dev.stored[1] and sets the device's preset number to 2, so the
    // slot number is one-based here as well.
    m_view->SendPreset(2, TRUE, {CBulkTransfer::Job::SaveSlot, 2});
    ASSERT_TRUE(WaitBatch());
    const DeviceState dev = m_dev.GetState();
    EXPECT_EQ(dev.stored[1].inputs[1].bands[2].freq.Get(), 700);
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        EXPECT_TRUE(SameBytes(dev.stored[1].outputs[j], g_curImage.outputs[j])) << j;
    EXPECT_EQ(dev.presetNumber, 2);
}

TEST_P(ViewBulkTransfer, ChannelSendsAndResetsReachTheLiveSet) {
    // Requests logged before this position are ignored by the waits that follow.
    size_t from = m_dev.GetRequestCount();
    {
        // One step under the lock, so the woken worker cannot send the level's own mark before the
        // channel send takes it over.
        std::lock_guard lock(g_linkLock);
        m_doc->GetOut(4)->SetLevel(480);
        m_view->SendOutputChannel(4);
    }
    ASSERT_TRUE(WaitRequest(FRAME_WRITE, GROUP_OUTPUT, 4, from));
    // Level chunk (off), record, level chunk (on again): wait for the third write of output 5.
    ASSERT_TRUE(Pump([&] {
        int writes = 0;
        const auto log = m_dev.GetRequests();
        // Counts writes to output index 4 logged since from; only exactly three ends the wait.
        for (size_t i = from; i < log.size(); ++i)
            writes += log[i].frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
                      log[i].frame[LinkFrame::OFS_GROUP] == GROUP_OUTPUT &&
                      log[i].frame[LinkFrame::OFS_INDEX] == 4;
        return writes == 3;
    }));
    // The device's on flag must end up matching the model's enabled state once the level chunk
    // turns it back on.
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[4].on == m_doc->GetOut(4)->GetEnabled(); }));
    EXPECT_EQ(m_dev.GetState().live.outputs[4].levelCode.Get(), 480);

    from = m_dev.GetRequestCount();
    m_view->ResetInputEq(2);
    // The reset is checked only through input 2 band 2 reaching frequency 53 on the device.
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.inputs[2].bands[2].freq.Get() == 53; }));

    // The band is changed on output 0 only in the model; CopyOutput then has to carry it to output
    // 5 on the device.
    m_doc->GetOut(0)->GetBand(3)->SetFreq(45, TRUE);
    {
        std::lock_guard lock(g_linkLock);
        m_view->CopyOutput(0, 5);
    }
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[5].bands[3].freq.Get() == 45; }));
    EXPECT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == 1; }));
}

// The naming lambda turns each parameter into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(BothTransports, ViewBulkTransfer, ::testing::Values(Transport::Usb, Transport::Tcp),
                         [](const ::testing::TestParamInfo<Transport>& i) {
                             return i.param == Transport::Usb ? "Usb" : "Tcp";
                         });
