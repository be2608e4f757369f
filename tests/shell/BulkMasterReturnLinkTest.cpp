// The amplifier's own controls while a batch of whole presets runs, through the real windows online
// against the emulator: the user had the master off, the batch holds it off, and in its middle the
// amplifier switches the master on and sets another volume. The batch's end gives back what the
// device holds, not the switch and volume saved at its start, and the screen shows it. A file's
// source settings go out while the batch holds the master off.
#include "BatchLinkFixture.h"

#include "pages/level/LevelBindings.h"
#include "shell/ViewMenus.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace {

using namespace batchtest;

constexpr int kMinus10 = 50; // the master code of -10 dB

const BatchCase kCases[] = {
    {"PresetFile", ID_LOAD_PC_PRESET, kLastOutputWrite},
    {"MachinePreset", ID_LOAD_MACHINE_PRESET, kLiveNameWrite},
    {"AllPresetsFile", ID_LOAD_ALL_PRESETS, kLastOutputWrite},
};

class BulkMasterReturnLinkTest : public BatchLinkFixture, public ::testing::WithParamInterface<BatchCase> {};

} // namespace

TEST_P(BulkMasterReturnLinkTest, TheBatchsEndGivesBackTheMasterTheAmplifierSetMeanwhile) {
    const BatchCase& c = GetParam();
    ASSERT_TRUE(WaitLinkIdle());
    // The user switched the master off.
    if (m_page->MasterButton().GetCheck())
        r9test::WindowClick(m_page->MasterButton().Widget());
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == 0; }, 3000))
        << "the master switched off never reached the device";
    ASSERT_TRUE(WaitLinkIdle());
    ASSERT_NE(m_dev.GetState().systemData.masterVolume.Get(), kMinus10);
    WriteFileFor(c.command);
    WidenAnswerWindows(3000);
    const size_t from = AnswerLate(c.late, 500);
    // The amplifier's own controls act while the slow record waits for its answer.
    ActWhileLate(from, [](DeviceState& s) {
        s.systemData.masterOn = 1;
        s.systemData.masterVolume.Set(kMinus10);
    });

    m_popupChoice = [&c](CMenu&) { return c.command; };
    r9test::WindowClick(m_view->m_btnPresets.Widget());
    m_popupChoice = nullptr;
    ASSERT_TRUE(WaitEnded()) << "the batch never ended";
    ASSERT_GE(m_actedAt.load(), 0) << "the batch's slow record never went out";
    ASSERT_TRUE(WaitLinkIdle());

    const SystemDataRecord dev = m_dev.GetState().systemData;
    EXPECT_EQ(dev.masterOn, 1) << "the batch's end switched off the master the amplifier had switched on";
    EXPECT_EQ(dev.masterVolume.Get(), kMinus10) << "the batch's end overwrote the amplifier's volume";
    EXPECT_TRUE(Pump([&] { return m_page->MasterButton().GetCheck() == 1; }, 3000))
        << "the master button does not show the device's switch";
    EXPECT_EQ(CLevelBindings::MasterVolume(), kMinus10) << "the program does not hold the device's volume";
}

INSTANTIATE_TEST_SUITE_P(Batches, BulkMasterReturnLinkTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BatchCase>& p) { return p.param.name; });

namespace {

bool IsSystemWrite(const DevsimRequest& r, int record) {
    return r.frame.size() > LinkFrame::OFS_PAYLOAD + 7 && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
           r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && r.frame[LinkFrame::OFS_INDEX] == record;
}

const BatchCase kFileCases[] = {
    {"PresetFile", ID_LOAD_PC_PRESET, kLastOutputWrite},
    {"AllPresetsFile", ID_LOAD_ALL_PRESETS, kLastOutputWrite},
};

class BatchSourceOrderLinkTest : public BatchLinkFixture, public ::testing::WithParamInterface<BatchCase> {};

} // namespace

// The user plays with the master on and loads a file whose level of the input in use differs: the
// new level reaches the device behind the batch's switch-off, never while the amplifier plays.
TEST_P(BatchSourceOrderLinkTest, AFilesSourceSettingsReachTheDeviceWithTheMasterOff) {
    const BatchCase& c = GetParam();
    ASSERT_TRUE(WaitLinkIdle());
    if (!m_page->MasterButton().GetCheck())
        r9test::WindowClick(m_page->MasterButton().Widget());
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == 1; }, 3000))
        << "the master switched on never reached the device";
    ASSERT_TRUE(WaitLinkIdle());
    int type = 0;
    BYTE level = 0;
    {
        std::lock_guard lock(g_linkLock);
        type = g_pcSourceSet.inputType;
        ASSERT_LT(type, NUM_INPUT_TYPES);
        const BYTE held = g_pcSourceSet.sourceLevel[type];
        level = held == 30 ? 31 : 30;
        g_pcSourceSet.sourceLevel[type] = level;
        WriteFileFor(c.command);
        g_pcSourceSet.sourceLevel[type] = held;
    }
    const size_t from = m_dev.GetRequestCount();
    m_popupChoice = [&c](CMenu&) { return c.command; };
    r9test::WindowClick(m_view->m_btnPresets.Widget());
    m_popupChoice = nullptr;
    ASSERT_TRUE(WaitEnded()) << "the batch never ended";
    ASSERT_TRUE(WaitLinkIdle());

    EXPECT_EQ(m_dev.GetState().sourceSet.sourceLevel[type], level)
        << "the file's level never reached the device";
    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 1) << "the batch left the master off";
    const std::vector<DevsimRequest> log = RequestsFrom(from);
    const auto source =
        std::find_if(log.begin(), log.end(), [](auto& r) { return IsSystemWrite(r, CMD_SOURCE_SET); });
    ASSERT_TRUE(source != log.end()) << "the file's source settings were never written";
    const auto hold = std::find_if(std::make_reverse_iterator(source), log.rend(),
                                   [](auto& r) { return IsSystemWrite(r, CMD_SYSTEM_DATA); });
    ASSERT_TRUE(hold != log.rend()) << "the file's source settings went out before the hold's switch-off";
    EXPECT_EQ(hold->frame[LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn)], 0)
        << "the file's source settings went out with the master on";
}

INSTANTIATE_TEST_SUITE_P(Batches, BatchSourceOrderLinkTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<BatchCase>& p) { return p.param.name; });
