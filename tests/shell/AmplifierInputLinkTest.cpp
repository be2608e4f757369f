// The amplifier's own controls pick another input and set its level while a batch runs, through
// the real windows online against the emulator: no poll runs during a batch, and its end writes
// the source settings once, right behind a read of the device's. That write keeps the device's
// input and level, and the screen shows them, on every batch.
#include "BatchLinkFixture.h"

#include "shell/ViewMenus.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <vector>

namespace {

using namespace batchtest;

constexpr UINT kLabelEn = 452; // the output page's source label, + input type
constexpr BYTE kStartType = 3;
constexpr BYTE kPickedType = 1;
constexpr BYTE kPickedLevel = 21; // stored; shown 1 dB

BYTE StartLevel(int type) {
    return static_cast<BYTE>(24 + 6 * type);
}

const BatchCase kCases[] = {
    {"PresetFile", ID_LOAD_PC_PRESET, kLastOutputWrite},
    {"AllPresetsFile", ID_LOAD_ALL_PRESETS, kLastOutputWrite},
    {"MachinePreset", ID_LOAD_MACHINE_PRESET, kLiveNameWrite},
};

bool IsSourceSet(const DevsimRequest& r, BYTE type) {
    return r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_TYPE] == type &&
           r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && r.frame[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET;
}

bool IsSourceSetWrite(const DevsimRequest& r) {
    return r.frame.size() > LinkFrame::OFS_PAYLOAD + 7 && IsSourceSet(r, FRAME_WRITE);
}

class AmplifierInputLinkTest : public BatchLinkFixture, public ::testing::WithParamInterface<BatchCase> {
protected:
    // The list, the output page's label and its fader show this input with this stored level.
    bool Shows(int type, int level) {
        return m_view->m_btnInputType.GetCurSel() == InputTypeToItem(type) &&
               m_page->InputTypePicture().LookBitmap(TRUE) == kLabelEn + static_cast<UINT>(type) &&
               m_page->SourceFader().GetPos() == level - 20;
    }
};

} // namespace

TEST_P(AmplifierInputLinkTest, AnInputPickedOnTheAmplifierDuringTheBatchSurvivesItsEnd) {
    const BatchCase& c = GetParam();
    ASSERT_TRUE(WaitLinkIdle());
    // Device and program agree on the input and on a level of its own for every input; the
    // slot and the files bring the same source settings.
    m_dev.ModifyState([](DeviceState& s) {
        s.sourceSet.inputType = kStartType;
        for (int t = 0; t < NUM_INPUT_TYPES; ++t)
            s.sourceSet.sourceLevel[t] = StartLevel(t);
    });
    {
        std::lock_guard lock(g_linkLock);
        g_pcSourceSet.inputType = kStartType;
        for (int t = 0; t < NUM_INPUT_TYPES; ++t)
            g_pcSourceSet.sourceLevel[t] = StartLevel(t);
    }
    m_view->SetInputType(kStartType, FALSE);
    ASSERT_TRUE(Pump([&] { return Shows(kStartType, StartLevel(kStartType)); }, 3000))
        << "the start's input is not shown";
    // Set under the program, as no user does: a state report polled from here on lets the link
    // know the device holds the start's settings, as an acknowledged write would.
    ASSERT_TRUE(WaitLinkIdle());
    WriteFileFor(c.command);
    WidenAnswerWindows(8000);
    const size_t from = AnswerLate(c.late, 500);
    ActWhileLate(from, [](DeviceState& s) {
        s.sourceSet.inputType = kPickedType;
        s.sourceSet.sourceLevel[kPickedType] = kPickedLevel;
    });

    m_popupChoice = [&c](CMenu&) { return c.command; };
    r9test::WindowClick(m_view->m_btnPresets.Widget());
    m_popupChoice = nullptr;
    ASSERT_TRUE(WaitEnded()) << "the batch never ended";
    ASSERT_GE(m_actedAt.load(), 0) << "the batch's slow record never went out";
    ASSERT_TRUE(WaitLinkIdle());

    const SourceSetRecord dev = m_dev.GetState().sourceSet;
    EXPECT_EQ(dev.inputType, kPickedType) << "the batch's end put back the input the program held";
    EXPECT_EQ(dev.sourceLevel[kPickedType], kPickedLevel)
        << "the batch's end put back the picked input's level";
    for (int t = 0; t < NUM_INPUT_TYPES; ++t) {
        if (t != kPickedType) {
            EXPECT_EQ(dev.sourceLevel[t], StartLevel(t)) << "input " << t << "'s level changed";
        }
    }
    // The batch writes the source settings once, at its end, with the amplifier's input.
    const std::vector<DevsimRequest> log = RequestsFrom(from);
    std::vector<size_t> writes;
    for (size_t k = 0; k < log.size(); ++k) {
        if (IsSourceSetWrite(log[k]))
            writes.push_back(k);
    }
    ASSERT_EQ(writes.size(), 1u) << "the batch wrote the source settings " << writes.size() << " times";
    EXPECT_GE(from + writes[0], static_cast<size_t>(m_actedAt.load()))
        << "the source settings were written before the batch's end";
    EXPECT_EQ(log[writes[0]].frame[LinkFrame::OFS_PAYLOAD], kPickedType)
        << "the source-set write carried another input than the amplifier's";
    {
        std::lock_guard lock(g_linkLock);
        EXPECT_EQ(g_pcSourceSet.inputType, kPickedType) << "the program does not hold the device's input";
        EXPECT_EQ(g_pcSourceSet.sourceLevel[kPickedType], kPickedLevel)
            << "the program does not hold the picked input's level";
    }
    EXPECT_TRUE(Pump([&] { return Shows(kPickedType, kPickedLevel); }, 3000))
        << "the screen does not show the amplifier's input and level";
}

INSTANTIATE_TEST_SUITE_P(Batches, AmplifierInputLinkTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BatchCase>& p) { return p.param.name; });
