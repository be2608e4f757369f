// The amplifier's own controls pick another input and set its level while a batch runs, through
// the real windows online against the emulator: no poll runs during a batch. What a file brings
// goes out at the batch's start, and its end reads the device's settings: the device keeps the
// amplifier's input and level, and the screen shows them, on every batch.
#include "BatchLinkFixture.h"

#include "shell/ViewMenus.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <ostream>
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

constexpr BYTE kFileType = 4;

struct InputCase : BatchCase {
    BYTE fileType; // the input the file brings
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name << " (the file's input " << static_cast<int>(c.fileType) << ")";
}

const InputCase kCases[] = {
    {{"PresetFile", ID_LOAD_PC_PRESET, kLastOutputWrite}, kStartType},
    {{"AllPresetsFile", ID_LOAD_ALL_PRESETS, kLastOutputWrite}, kStartType},
    {{"MachinePreset", ID_LOAD_MACHINE_PRESET, kLiveNameWrite}, kStartType},
    // The file's input is the earlier choice: it goes out at the batch's start.
    {{"AllPresetsFileOfAnotherInput", ID_LOAD_ALL_PRESETS, kLastOutputWrite}, kFileType},
};

bool IsSourceSet(const DevsimRequest& r, BYTE type) {
    return r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_TYPE] == type &&
           r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && r.frame[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET;
}

bool IsSourceSetWrite(const DevsimRequest& r) {
    return r.frame.size() > LinkFrame::OFS_PAYLOAD + 7 && IsSourceSet(r, FRAME_WRITE);
}

class AmplifierInputLinkTest : public BatchLinkFixture, public ::testing::WithParamInterface<InputCase> {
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
    const InputCase& c = GetParam();
    ASSERT_TRUE(WaitLinkIdle());
    // Device and program agree on the input and on a level of its own for every input; the
    // slot brings the same source settings, a file those with its own input.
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
    {
        std::lock_guard lock(g_linkLock);
        g_pcSourceSet.inputType = c.fileType;
        WriteFileFor(c.command);
        g_pcSourceSet.inputType = kStartType;
    }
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
    // What a file brings goes out at the batch's start, right behind a read of the device's, also
    // where it equals the program's settings; its end only reads what the amplifier picked
    // meanwhile. A machine preset brings no source settings.
    const std::vector<DevsimRequest> log = RequestsFrom(from);
    std::vector<size_t> writes;
    long endRead = -1;
    for (size_t k = 0; k < log.size(); ++k) {
        if (IsSourceSetWrite(log[k]))
            writes.push_back(k);
        if (IsSourceSet(log[k], FRAME_READ) && static_cast<long>(from + k) >= m_actedAt.load())
            endRead = static_cast<long>(k);
    }
    ASSERT_EQ(writes.size(), c.command == ID_LOAD_MACHINE_PRESET ? 0u : 1u)
        << "the batch wrote the source settings " << writes.size() << " times";
    for (const size_t w : writes) {
        EXPECT_LT(from + w, static_cast<size_t>(m_actedAt.load()))
            << "the file's source settings were written after the amplifier's pick";
        EXPECT_TRUE(w > 0 && IsSourceSet(log[w - 1], FRAME_READ))
            << "no read of the device's source settings right before their write";
        EXPECT_EQ(log[w].frame[LinkFrame::OFS_PAYLOAD], c.fileType)
            << "the source-set write carried another input than the file's";
    }
    EXPECT_GE(endRead, 0) << "the batch's end never read the device's source settings";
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
                         [](const ::testing::TestParamInfo<InputCase>& p) { return p.param.name; });
