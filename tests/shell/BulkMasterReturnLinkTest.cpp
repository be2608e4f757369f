// The amplifier's own controls while a batch of whole presets runs, through the real windows online
// against the emulator: the user had the master off, the batch holds it off, and in its middle the
// amplifier switches the master on and sets another volume. The batch's end gives back what the
// device holds, not the switch and volume saved at its start, and the screen shows it.
#include "BatchLinkFixture.h"

#include "pages/level/LevelBindings.h"
#include "shell/ViewMenus.h"
#include "support/UiEvents.h"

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
