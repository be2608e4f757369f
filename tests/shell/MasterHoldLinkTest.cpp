// The master hold on every road that switches the master off around a change, through the real
// view online against the emulator. One frame of the change is answered late, and meanwhile the
// amplifier's own controls switch the master on at -10 dB (the user had it off): the device keeps
// the amplifier's switch and volume, the level page shows them, and nothing of the change reaches
// the device after the master's return. Two holds at once give back the master the user had.
#include "BatchLinkFixture.h"
#include "ClickPoints.h"

#include "pages/level/LevelBindings.h"
#include "presets/ProgramDlg.h"
#include "shell/ViewMenus.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <vector>
#include <ostream>
#include <string>
#include <thread>

namespace {

constexpr int kMinus10 = 50;  // the master code of -10 dB
constexpr int kOut = 4;       // output 5
constexpr BYTE kTweeter = 19; // C-Tweeter
constexpr BYTE kWoofer = 20;  // C-Woofer

enum class Road {
    Pick,
    Paste,
    OutputEqReset,
    InputEqReset,
    InputSend,
    LrLink,
    SlotLoad,
    PresetFile,
    AllPresets,
    SaveAllPresets
};

struct HoldCase {
    const char* name;
    Road road;
    batchtest::LateFrame late; // the frame of the change answered late
};

const HoldCase kCases[] = {
    {"Pick", Road::Pick, {FRAME_WRITE, GROUP_SYSTEM, CMD_SPEAKER_MAP}},
    {"Paste", Road::Paste, {FRAME_WRITE, GROUP_OUTPUT, kOut}},
    {"OutputEqReset", Road::OutputEqReset, {FRAME_WRITE, GROUP_OUTPUT, 0}},
    {"InputEqReset", Road::InputEqReset, {FRAME_WRITE, GROUP_INPUT, 0}},
    {"InputSend", Road::InputSend, {FRAME_WRITE, GROUP_INPUT, 0}},
    {"LrLink", Road::LrLink, {FRAME_WRITE, GROUP_OUTPUT, 1}},
    {"SlotLoad", Road::SlotLoad, batchtest::kLiveNameWrite},
    {"PresetFile", Road::PresetFile, {FRAME_WRITE, GROUP_OUTPUT, NUM_OUTPUTS - 1}},
    {"AllPresetsFile", Road::AllPresets, {FRAME_WRITE, GROUP_OUTPUT, NUM_OUTPUTS - 1}},
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

bool IsSystemDataWrite(const DevsimRequest& r) {
    const auto& f = r.frame;
    return f.size() > LinkFrame::OFS_INDEX && f[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
           f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && f[LinkFrame::OFS_INDEX] == CMD_SYSTEM_DATA;
}

class MasterHoldLinkTest : public batchtest::BatchLinkFixture {
protected:
    // Output 5 is a tweeter, and slot 1 holds it at 70 Hz: the slot's load raises it.
    void BeforeConnect() override {
        m_dev.ModifyState([](DeviceState& s) {
            s.speakerMap[kOut] = kTweeter;
            s.live.outputs[kOut].position = kTweeter;
            s.live.outputs[kOut].xover.hpFreq.Set(2000);
            s.stored[0] = s.live;
            s.stored[0].outputs[kOut].xover.hpFreq.Set(70);
        });
    }
    void SetUp() override {
        BatchLinkFixture::SetUp();
        if (HasFatalFailure())
            return;
        WidenAnswerWindows(3000);
    }
    // The machine-preset dialog loads slot 1 and is closed at once.
    void OnDialog(CDialog& dlg) override {
        if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
            program->Load(1);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
    void TearDown() override {
        g_lrPairs[0] = {};
        BatchLinkFixture::TearDown();
    }

    bool Busy() const override {
        return BatchLinkFixture::Busy() || m_view->m_command.Queue().GetQueueCount() != 0;
    }
    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }

    void SetMaster(int on) {
        if (m_page->MasterButton().GetCheck() != on)
            r9test::WindowClick(m_page->MasterButton().Widget());
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == on; }, 3000))
            << "the master switch never reached the device";
        ASSERT_TRUE(WaitLinkIdle());
    }

    void Travel(Road road) {
        switch (road) {
        case Road::Pick:
            m_page->SendMessage(WM_OUTPUT_SET_POSITION, kOut, kWoofer);
            return;
        case Road::Paste:
            m_page->SendMessage(WM_OUTPUT_PASTE, 0, kOut);
            return;
        case Road::OutputEqReset:
            g_nCurOut = 0;
            m_view->ResetLinkedOutputEq();
            return;
        case Road::InputEqReset:
            m_view->ResetInputEq(0);
            return;
        case Road::InputSend:
            m_view->Bulk().SendInputChannel(0);
            return;
        case Road::LrLink:
            g_lrPairs[0] = {0, 1, 1};
            m_view->ApplyChannelLinks(0);
            return;
        case Road::SlotLoad:
            Command(ID_LOAD_MACHINE_PRESET);
            return;
        case Road::PresetFile:
            WriteFile(false);
            Command(ID_LOAD_PC_PRESET);
            return;
        case Road::AllPresets:
            WriteFile(true);
            Command(ID_LOAD_ALL_PRESETS);
            return;
        case Road::SaveAllPresets:
            m_file = (std::filesystem::path(m_dir) / "saved.jtah").string();
            Command(ID_SAVE_ALL_PRESETS);
            return;
        }
    }

    // Nothing but reads after the last system-data write from `from` on, and that write exists.
    void ExpectNothingAfterTheReturn(size_t from) {
        const auto log = RequestsFrom(from);
        long last = -1;
        for (size_t i = 0; i < log.size(); ++i)
            if (IsSystemDataWrite(log[i]))
                last = static_cast<long>(i);
        ASSERT_GE(last, 0) << "the master was never given back";
        for (size_t i = static_cast<size_t>(last) + 1; i < log.size(); ++i) {
            const auto& f = log[i].frame;
            // Not a frame of the change: the input type a batch's end sends again.
            if (f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && f[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET)
                continue;
            EXPECT_EQ(f[LinkFrame::OFS_TYPE], FRAME_READ)
                << "group " << int(f[LinkFrame::OFS_GROUP]) << " index " << int(f[LinkFrame::OFS_INDEX])
                << " was written after the master's return";
        }
    }
};

class MasterHoldRoadTest : public MasterHoldLinkTest, public ::testing::WithParamInterface<HoldCase> {};

} // namespace

TEST_P(MasterHoldRoadTest, TheAmplifiersSwitchAndVolumeSurviveAndTheChangePrecedesTheReturn) {
    const HoldCase& c = GetParam();
    SetMaster(0);
    ASSERT_NE(m_dev.GetState().systemData.masterVolume.Get(), kMinus10);

    const size_t from = AnswerLate(c.late, 400);
    ActWhileLate(from, [](DeviceState& s) {
        s.systemData.masterOn = 1;
        s.systemData.masterVolume.Set(kMinus10);
    });
    Travel(c.road);
    ASSERT_TRUE(WaitEnded()) << "the change never ended";
    ASSERT_GE(m_actedAt.load(), 0) << "no frame of the change was answered late";
    ASSERT_TRUE(WaitLinkIdle());

    const SystemDataRecord dev = m_dev.GetState().systemData;
    EXPECT_EQ(dev.masterOn, 1) << "the hold's return switched off the master the amplifier switched on";
    EXPECT_EQ(dev.masterVolume.Get(), kMinus10) << "the hold overwrote the amplifier's volume";
    EXPECT_TRUE(Pump([&] { return m_page->MasterButton().GetCheck() == 1; }, 3000))
        << "the master button does not show the device's switch";
    EXPECT_EQ(CLevelBindings::MasterVolume(), kMinus10) << "the program does not hold the device's volume";
    ExpectNothingAfterTheReturn(from);
}

INSTANTIATE_TEST_SUITE_P(Roads, MasterHoldRoadTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HoldCase>& p) { return p.param.name; });

// A pick whose map write is late, and a paste while it waits: the master comes back once, as the
// user had it, after both changes.
TEST_F(MasterHoldLinkTest, APasteInsideAPickGivesBackTheMasterTheUserHad) {
    SetMaster(1);
    const size_t from = AnswerLate({FRAME_WRITE, GROUP_SYSTEM, CMD_SPEAKER_MAP}, 400);
    Travel(Road::Pick);
    ASSERT_GE(m_dev.WaitForRequest(batchtest::IsLateRequest, r9test::Ms(5000), from), 0)
        << "the pick's map write never went out";
    Travel(Road::Paste);
    ASSERT_TRUE(Pump([&] { return !Busy(); }, 15000)) << "the changes never ended";
    ASSERT_TRUE(WaitLinkIdle());

    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 1) << "the master the user had on was left off";
    EXPECT_EQ(m_page->MasterButton().GetCheck(), 1) << "the master button shows it off";
    const auto log = RequestsFrom(from);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), IsSystemDataWrite), 2)
        << "the master was not switched off once and given back once";
    ExpectNothingAfterTheReturn(from);
}

// A preset file's send cut after the hold's write reached the device: the level page shows the
// master off, as the device holds it, not the switch the lost return would have brought.
TEST_F(MasterHoldLinkTest, AfterACutFileSendTheLevelPageShowsTheSwitchTheDeviceHolds) {
    CLevel_Delay_Dlg* level = ShowLevelPage();
    ASSERT_NE(level, nullptr);
    SetMaster(1);
    WriteFile(false);
    m_dev.InjectFault({DevsimFaultKind::Vanish, FRAME_WRITE, GROUP_OUTPUT, NUM_OUTPUTS - 1, 1});
    Command(ID_LOAD_PC_PRESET);
    ASSERT_TRUE(WaitClosed()) << "the link was never given up";
    ASSERT_TRUE(Pump([] { return CDialog::InnermostModal() == nullptr; }, 5000));
    ASSERT_EQ(m_dev.GetState().systemData.masterOn, 0) << "the hold's write never reached the device";
    EXPECT_TRUE(Pump([&] { return level->MasterButton().GetCheck() == 0; }, 3000))
        << "the level page shows the master on while the device holds it off";
    std::lock_guard lock(g_linkLock);
    EXPECT_EQ(g_systemData.masterOn, 0) << "the program's copy has the master on";
}

// The amplifier set its volume while the link was idle (the state report carries no volume):
// no frame of a later hold, its write or its return, carries the program's old volume.
class MasterHoldIdleVolumeTest : public MasterHoldLinkTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(MasterHoldIdleVolumeTest, AVolumeTheAmplifierSetBeforeTheChangeStays) {
    const HoldCase& c = GetParam();
    SetMaster(1);
    ASSERT_NE(CLevelBindings::MasterVolume(), kMinus10);
    m_dev.ModifyState([](DeviceState& s) { s.systemData.masterVolume.Set(kMinus10); });
    const size_t from = m_dev.GetRequestCount();
    Travel(c.road);
    ASSERT_TRUE(WaitEnded()) << "the change never ended";
    ASSERT_TRUE(WaitLinkIdle());

    for (const DevsimRequest& r : RequestsFrom(from)) {
        if (!IsSystemDataWrite(r))
            continue;
        EXPECT_EQ(r.frame[LinkFrame::OFS_PAYLOAD] | r.frame[LinkFrame::OFS_PAYLOAD + 1] << 8, kMinus10)
            << "a frame of the hold wrote the program's old volume over the amplifier's";
    }
    EXPECT_EQ(m_dev.GetState().systemData.masterVolume.Get(), kMinus10)
        << "the device lost the amplifier's volume";
    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 1) << "the master was not given back";
    EXPECT_EQ(CLevelBindings::MasterVolume(), kMinus10) << "the program does not hold the device's volume";
}

// The roads that bring no system record of their own (a file brings its master volume).
INSTANTIATE_TEST_SUITE_P(Roads, MasterHoldIdleVolumeTest, ::testing::ValuesIn(kCases, kCases + 7),
                         [](const ::testing::TestParamInfo<HoldCase>& p) { return p.param.name; });

// A file brings its own master volume, which goes to the device and stays the program's: the read
// before the hold's write is no plain read of the device's record.
TEST_F(MasterHoldLinkTest, AFilesVolumeReachesTheDeviceAndStaysTheProgramsOnBothFileRoads) {
    for (const bool all : {false, true}) {
        // Each file's volume is new to the program: one it holds already would be no change of
        // the file's, and the device's would stay.
        const int kFileVolume = all ? 25 : 20;
        SCOPED_TRACE(all ? "all-presets file" : "single preset file");
        m_dev.ModifyState([](DeviceState& s) { s.systemData.masterVolume.Set(kMinus10); });
        WriteFile(all, kFileVolume);
        Command(all ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
        ASSERT_TRUE(WaitEnded()) << "the file's send never ended";
        ASSERT_TRUE(WaitLinkIdle());
        EXPECT_EQ(m_dev.GetState().systemData.masterVolume.Get(), kFileVolume)
            << "the device does not hold the file's volume";
        EXPECT_EQ(CLevelBindings::MasterVolume(), kFileVolume)
            << "the program took the device's older volume";
    }
}

// The amplifier picks another input while a single file's send waits for a late answer, before the
// file's source set goes out: a JSON file keeps the input in use, so the amplifier's pick stays.
TEST_F(MasterHoldLinkTest, AnInputTheAmplifierPicksDuringAFileSendStays) {
    const BYTE type = static_cast<BYTE>((m_dev.GetState().sourceSet.inputType + 1) % NUM_INPUT_TYPES);
    WriteFile(false);
    const size_t from = AnswerLate(batchtest::kLiveNameWrite, 400);
    ActWhileLate(from, [type](DeviceState& s) { s.sourceSet.inputType = type; });
    Command(ID_LOAD_PC_PRESET);
    ASSERT_TRUE(WaitEnded()) << "the file's send never ended";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(m_dev.GetState().sourceSet.inputType, type)
        << "the file's send put back the input the amplifier left";
    std::lock_guard lock(g_linkLock);
    EXPECT_EQ(g_pcSourceSet.inputType, type) << "the program does not hold the amplifier's input";
}

// A slot whose output record is out of range: Yes resets it and the device gets the defaults, with
// the system data. The amplifier sets -10 dB while the load's last read is answered late: the
// reset's system-data write keeps the amplifier's volume, as the hold's frames do.
TEST_F(MasterHoldLinkTest, AVolumeTheAmplifierSetsDuringAFaultySlotsLoadStaysThroughTheReset) {
    constexpr int kFaultyOut = 2;
    int rangeQuestions = 0;
    SetMessageBoxAnswer([&](const CString& text, UINT, int) {
        if (std::string(text.GetString()).find("File Data Error!") == std::string::npos)
            return IDOK;
        ++rangeQuestions;
        return IDYES;
    });
    SetMaster(1);
    ASSERT_NE(CLevelBindings::MasterVolume(), kMinus10);
    m_dev.ModifyState([](DeviceState& s) { s.stored[0].outputs[kFaultyOut].levelCode.Set(30000); });
    const size_t from = AnswerLate({FRAME_READ, GROUP_OUTPUT, NUM_OUTPUTS - 1}, 400);
    ActWhileLate(from, [](DeviceState& s) { s.systemData.masterVolume.Set(kMinus10); });
    Travel(Road::SlotLoad);
    ASSERT_TRUE(WaitEnded()) << "the load never ended";
    ASSERT_TRUE(WaitLinkIdle());
    ASSERT_EQ(rangeQuestions, 1) << "the slot's faulty record was not asked about";
    ASSERT_EQ(m_dev.GetState().live.outputs[kFaultyOut].levelCode.Get(),
              g_defOutRecords[kFaultyOut].levelCode.Get())
        << "the reset's defaults never reached the device";

    EXPECT_EQ(m_dev.GetState().systemData.masterVolume.Get(), kMinus10)
        << "the range reset wrote the program's old volume over the amplifier's";
    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 1) << "the master was not given back";
    EXPECT_EQ(CLevelBindings::MasterVolume(), kMinus10) << "the program does not hold the device's volume";
}

// The same faulty slot, and No: the program closes, but only once the load gave the master back
// behind its read and its batch ended. The device keeps neither the master off nor the program's
// old volume.
TEST_F(MasterHoldLinkTest, NoToAFaultySlotsQuestionClosesTheProgramWithTheMasterGivenBack) {
    constexpr int kFaultyOut = 2;
    SetMessageBoxAnswer([](const CString& text, UINT, int) {
        return std::string(text.GetString()).find("File Data Error!") == std::string::npos ? IDOK : IDNO;
    });
    SetMaster(1);
    ASSERT_NE(CLevelBindings::MasterVolume(), kMinus10);
    m_dev.ModifyState([](DeviceState& s) { s.stored[0].outputs[kFaultyOut].levelCode.Set(30000); });
    const size_t from = AnswerLate({FRAME_READ, GROUP_OUTPUT, NUM_OUTPUTS - 1}, 400);
    m_amplifier = std::thread([this, from] {
        if (m_dev.WaitForRequest(batchtest::IsLateRequest, r9test::Ms(10000), from) < 0)
            return;
        m_dev.ModifyState([](DeviceState& s) { s.systemData.masterVolume.Set(kMinus10); });
        // The read the master's return waits for is late as well: the close waits for both.
        AnswerLate({FRAME_READ, GROUP_SYSTEM, CMD_SYSTEM_DATA}, 400);
    });
    Travel(Road::SlotLoad);
    // What the device holds when the program lets the link go.
    SystemDataRecord atClose{};
    bool held = true;
    bool running = true;
    const bool closed = Pump(
        [&] {
            if (m_view->m_nProgramCloses == 0)
                return false;
            atClose = m_dev.GetState().systemData;
            std::lock_guard lock(g_linkLock);
            held = m_view->m_command.MasterHold().Depth() != 0;
            running = m_view->Bulk().IsRunning() != FALSE;
            return true;
        },
        15000);
    m_amplifier.join();
    ASSERT_TRUE(closed) << "No to the question never closed the program";
    EXPECT_EQ(atClose.masterOn, 1)
        << "the program closed with the amplifier muted: the load's master return never "
           "reached the device";
    EXPECT_EQ(atClose.masterVolume.Get(), kMinus10)
        << "the master's return wrote the program's old volume over the amplifier's";
    EXPECT_FALSE(held) << "the program closed with the load's master hold still counted";
    EXPECT_FALSE(running) << "the program closed with the load's batch not ended";
    EXPECT_EQ(m_view->m_nProgramCloses, 1) << "the program was closed more than once";
}

// Every change of several frames, from a live preset with a name of its own: all the change brings
// (its records, its crossover, the live name it renames "Custom") reaches the device once, before
// the master's return. After the return only reads and the batch's closing source-settings write
// come; Save All Presets, which holds nothing, writes nothing of its own.
namespace {

const HoldCase kFrameCases[] = {
    {"Pick", Road::Pick, {}},
    {"Paste", Road::Paste, {}},
    {"OutputEqReset", Road::OutputEqReset, {}},
    {"InputEqReset", Road::InputEqReset, {}},
    {"InputSend", Road::InputSend, {}},
    {"LrLink", Road::LrLink, {}},
    {"SlotLoad", Road::SlotLoad, {}},
    {"PresetFile", Road::PresetFile, {}},
    {"AllPresetsFile", Road::AllPresets, {}},
    {"SaveAllPresets", Road::SaveAllPresets, {}},
};

std::string Describe(const DevsimRequest& r) {
    const auto& f = r.frame;
    std::string what = f[LinkFrame::OFS_TYPE] == FRAME_WRITE ? "write of " : "read of ";
    const int index = f[LinkFrame::OFS_INDEX];
    switch (f[LinkFrame::OFS_GROUP]) {
    case GROUP_SYSTEM:
        return what + (index == CMD_PRESET_NAME   ? "the live preset's name"
                       : index == CMD_SPEAKER_MAP ? "the speaker map"
                                                  : "system record " + std::to_string(index));
    case GROUP_INPUT:
        what += "input " + std::to_string(index + 1);
        break;
    case GROUP_OUTPUT:
        what += "output " + std::to_string(index + 1);
        break;
    default:
        what += "group " + std::to_string(f[LinkFrame::OFS_GROUP]) + " record " + std::to_string(index);
        break;
    }
    return what + " chunk " + std::to_string(f[LinkFrame::OFS_CHUNK]) + " of preset " +
           std::to_string(f[LinkFrame::OFS_PRESET]);
}

class ChangeFramesTest : public MasterHoldLinkTest, public ::testing::WithParamInterface<HoldCase> {
protected:
    void BeforeConnect() override {
        MasterHoldLinkTest::BeforeConnect();
        m_dev.ModifyState([](DeviceState& s) { std::memcpy(s.live.system.name, "Tune", 5); });
    }
};

} // namespace

TEST_P(ChangeFramesTest, EverythingAChangeBringsGoesOutOnceBeforeTheReturn) {
    const HoldCase& c = GetParam();
    SetMaster(1);
    const size_t from = m_dev.GetRequestCount();
    Travel(c.road);
    ASSERT_TRUE(WaitEnded()) << "the change never ended";
    ASSERT_TRUE(WaitLinkIdle());

    const auto log = RequestsFrom(from);
    std::vector<size_t> masters;
    for (size_t i = 0; i < log.size(); ++i)
        if (IsSystemDataWrite(log[i]))
            masters.push_back(i);
    if (c.road == Road::SaveAllPresets) {
        EXPECT_TRUE(masters.empty()) << "Save All Presets switched the master";
    } else {
        ASSERT_EQ(masters.size(), 2u) << "the master was not switched off once and given back once";
        EXPECT_EQ(log[masters[0]].frame[LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn)], 0)
            << "the hold's write left the master on";
        EXPECT_EQ(log[masters[1]].frame[LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn)], 1)
            << "the return left the master off";
    }
    const size_t end = masters.empty() ? 0 : masters.back() + 1;
    for (size_t i = end; i < log.size(); ++i) {
        const auto& f = log[i].frame;
        if (f[LinkFrame::OFS_TYPE] == FRAME_READ ||
            (f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && f[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET))
            continue;
        ADD_FAILURE() << "the " << Describe(log[i]) << " went to the device after the master's return";
    }
    // The hold's and the return's check reads read the same record on purpose; the polls repeat.
    for (size_t i = 0; i < log.size(); ++i) {
        const auto& f = log[i].frame;
        if (IsPoll(log[i]) ||
            (f[LinkFrame::OFS_TYPE] == FRAME_READ && f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM))
            continue;
        for (size_t j = i + 1; j < log.size(); ++j)
            if (log[j].frame == f) {
                ADD_FAILURE() << "the same " << Describe(log[i]) << " went to the device twice";
                break;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeFramesTest, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<HoldCase>& p) { return p.param.name; });

// The master switched off by the user while a preset file's send runs, one of its frames answered
// late, so the hold's return waits in the queue: the return gives back the user's off, and the
// device never plays a frame with the master on after the press.
TEST_F(MasterHoldLinkTest, AMasterSwitchedOffDuringAFileSendIsWhatTheReturnGivesBack) {
    SetMaster(1);
    const size_t from = AnswerLate({FRAME_WRITE, GROUP_OUTPUT, NUM_OUTPUTS - 1}, 400);
    Travel(Road::PresetFile);
    ASSERT_GE(m_dev.WaitForRequest(batchtest::IsLateRequest, r9test::Ms(5000), from), 0)
        << "the file's last output never went out";
    ASSERT_EQ(m_page->MasterButton().GetCheck(), 1);
    r9test::WindowClick(m_page->MasterButton().Widget());
    ASSERT_EQ(m_page->MasterButton().GetCheck(), 0) << "the press did not reach the master button";
    ASSERT_TRUE(WaitEnded()) << "the file's send never ended";
    ASSERT_TRUE(WaitLinkIdle());

    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 0) << "the device holds the master on";
    EXPECT_EQ(m_page->MasterButton().GetCheck(), 0) << "the master button shows it on";
    const auto log = RequestsFrom(from);
    for (size_t i = 0; i < log.size(); ++i)
        if (IsSystemDataWrite(log[i])) {
            EXPECT_EQ(log[i].frame[LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn)], 0)
                << "request " << from + i << " switched the master on after the user switched it off";
        }
}

// The user presses the master while a change holds it: the change's hold read is answered late,
// and meanwhile the user clicks a master control (the output page's or the level page's button
// off, or a volume fader that switches a master the user had off on). The device and the buttons
// end as the user pressed, and no frame of the change goes out after a switch-on. The machine
// preset's load is not here: its dialog is modal, no click reaches a master while it runs.
namespace {

enum class Press { OutputButton, LevelButton, LevelFader, SourceFader };

struct PressCase {
    const char* name;
    Road road;
    Press press;
};

const PressCase kPressCases[] = {
    {"PickOutputButton", Road::Pick, Press::OutputButton},
    {"PickLevelButton", Road::Pick, Press::LevelButton},
    {"PickLevelFader", Road::Pick, Press::LevelFader},
    {"PickSourceFader", Road::Pick, Press::SourceFader},
    {"Paste", Road::Paste, Press::OutputButton},
    {"OutputEqReset", Road::OutputEqReset, Press::OutputButton},
    {"InputEqReset", Road::InputEqReset, Press::OutputButton},
    {"InputSend", Road::InputSend, Press::OutputButton},
    {"LrLink", Road::LrLink, Press::OutputButton},
    {"PresetFile", Road::PresetFile, Press::OutputButton},
    {"AllPresetsFile", Road::AllPresets, Press::OutputButton},
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class MasterPressInHoldTest : public MasterHoldLinkTest, public ::testing::WithParamInterface<PressCase> {
protected:
    // A click on the fader's track beside its thumb: one step toward the click.
    static void StepFader(CBitmapSlider& fader) {
        const int before = fader.GetPos();
        const QRect r = fader.Widget()->rect();
        for (const QPoint at :
             {QPoint(r.center().x(), r.top() + 3), QPoint(r.center().x(), r.bottom() - 3),
              QPoint(r.left() + 3, r.center().y()), QPoint(r.right() - 3, r.center().y())}) {
            r9test::WindowClick(fader.Widget(), at);
            r9test::Pump();
            if (fader.GetPos() != before)
                return;
        }
    }
};

} // namespace

TEST_P(MasterPressInHoldTest, TheDeviceAndTheButtonsEndAsTheUserPressed) {
    const PressCase& c = GetParam();
    const bool fader = c.press == Press::LevelFader || c.press == Press::SourceFader;
    // A fader switches on a master the user had off; a button press switches off the one on.
    const int want = fader ? 1 : 0;
    SetMaster(1 - want);
    CLevel_Delay_Dlg* level = nullptr;
    if (c.press == Press::LevelButton || c.press == Press::LevelFader) {
        level = ShowLevelPage();
        ASSERT_NE(level, nullptr);
    }
    const size_t from = AnswerLate({FRAME_READ, GROUP_SYSTEM, CMD_SYSTEM_DATA}, 600);
    Travel(c.road);
    ASSERT_GE(m_dev.WaitForRequest(batchtest::IsLateRequest, r9test::Ms(5000), from), 0)
        << "the hold's read never went out";
    const size_t pressedAt = m_dev.GetRequestCount();
    switch (c.press) {
    case Press::OutputButton:
        r9test::WindowClick(m_page->MasterButton().Widget());
        break;
    case Press::LevelButton:
        r9test::WindowClick(level->MasterButton().Widget());
        break;
    case Press::LevelFader:
        StepFader(level->MasterFader());
        break;
    case Press::SourceFader:
        StepFader(m_page->SourceFader());
        break;
    }
    CBitButton& button = level ? level->MasterButton() : m_page->MasterButton();
    ASSERT_EQ(button.GetCheck(), want) << "the press did not reach the master button";
    {
        std::lock_guard lock(g_linkLock);
        ASSERT_GT(m_view->m_command.MasterHold().Depth() + m_view->m_command.Queue().GetQueueCount(), 0)
            << "the change was through before the press";
    }
    ASSERT_TRUE(WaitEnded()) << "the change never ended";
    ASSERT_TRUE(WaitLinkIdle());

    EXPECT_EQ(m_dev.GetState().systemData.masterOn, want)
        << "the device holds the master " << (want ? "off" : "on") << " after the user switched it "
        << (want ? "on" : "off") << " during the change";
    EXPECT_TRUE(Pump([&] { return button.GetCheck() == want; }, 3000))
        << "the pressed master button shows the switch the change saved, not the user's";
    EXPECT_EQ(m_page->MasterButton().GetCheck(), want)
        << "the output page's master button shows another switch";
    if (level) {
        EXPECT_EQ(level->MasterButton().GetCheck(), want)
            << "the level page's master button shows another switch";
    }
    if (c.press == Press::LevelFader) {
        EXPECT_EQ(m_dev.GetState().systemData.masterVolume.Get(), CLevelBindings::MasterVolume())
            << "the fader's volume did not reach the device";
    }
    const auto log = RequestsFrom(pressedAt);
    long switchedOn = -1;
    for (size_t i = 0; i < log.size(); ++i) {
        const auto& f = log[i].frame;
        if (IsSystemDataWrite(log[i])) {
            const int on = f[LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn)];
            EXPECT_TRUE(want || !on) << "request " << pressedAt + i
                                     << " switched the master on after the user switched it off";
            if (on && switchedOn < 0)
                switchedOn = static_cast<long>(i);
            continue;
        }
        const bool own =
            f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM &&
            (f[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET || f[LinkFrame::OFS_INDEX] == CMD_PRESET_NAME);
        if (switchedOn >= 0 && f[LinkFrame::OFS_TYPE] == FRAME_WRITE && !own)
            ADD_FAILURE() << "the " << Describe(log[i]) << " went out with the master switched on (request "
                          << pressedAt + switchedOn << "): the change played unmuted";
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, MasterPressInHoldTest, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase>& p) { return p.param.name; });

// A page's master button clicked at its point of the window while a position pick holds the
// master: the hold's read is answered late and the pick's map write after it too, so the view
// takes the read's answer while the change still runs. The button shows the press through that
// answer, through the return and at the end; the device ends as pressed.
namespace {

struct ButtonCase {
    const char* name;
    bool levelPage;
    int want; // the switch the click chooses
};

const ButtonCase kButtonCases[] = {
    {"LevelPageOn", true, 1},
    {"LevelPageOff", true, 0},
    {"OutputPageOn", false, 1},
    {"OutputPageOff", false, 0},
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class MasterButtonInHoldTest : public MasterHoldLinkTest, public ::testing::WithParamInterface<ButtonCase> {};

} // namespace

TEST_P(MasterButtonInHoldTest, TheButtonShowsThePressThroughTheHoldsReadAndTheDeviceEndsAsPressed) {
    const ButtonCase& c = GetParam();
    SetMaster(1 - c.want);
    CLevel_Delay_Dlg* level = c.levelPage ? ShowLevelPage() : nullptr;
    ASSERT_TRUE(level || !c.levelPage);
    CBitButton& button = level ? level->MasterButton() : m_page->MasterButton();
    QWidget* top = button.Widget()->window();
    const QPoint at = button.Widget()->mapTo(top, button.Widget()->rect().center());
    ASSERT_EQ(r9test::ControlAt(top, at), &button) << "another control is on top of the master button";
    ASSERT_EQ(button.GetCheck(), 1 - c.want);

    const size_t from = AnswerLate({FRAME_READ, GROUP_SYSTEM, CMD_SYSTEM_DATA}, 600);
    AnswerLate({FRAME_WRITE, GROUP_SYSTEM, CMD_SPEAKER_MAP}, 600);
    Travel(Road::Pick);
    const long read = m_dev.WaitForRequest(batchtest::IsLateRequest, r9test::Ms(5000), from);
    ASSERT_GE(read, 0) << "the hold's read never went out";
    r9test::ClickWindowAt(top, at);
    ASSERT_EQ(button.GetCheck(), c.want) << "the click did not reach the master button";

    // The map write goes out after the read's answer, whose notice is then the view's to take.
    const auto lateMapWrite = [&] {
        for (const DevsimRequest& r : RequestsFrom(static_cast<size_t>(read) + 1))
            if (batchtest::IsLateRequest(r))
                return true;
        return false;
    };
    int shownOtherwise = -1;
    const auto watch = [&] {
        if (button.GetCheck() != c.want && shownOtherwise < 0)
            shownOtherwise = button.GetCheck();
    };
    ASSERT_TRUE(Pump(
        [&] {
            watch();
            return lateMapWrite();
        },
        5000))
        << "the pick's map write never went out";
    r9test::Pump();
    watch();
    EXPECT_LT(shownOtherwise, 0) << "after the hold's read came back the master button shows "
                                 << (c.want ? "off" : "on") << ": the hold's switch, not the user's press";
    ASSERT_TRUE(Pump(
        [&] {
            watch();
            return !Busy();
        },
        15000))
        << "the pick never ended";
    ASSERT_TRUE(WaitLinkIdle());

    EXPECT_LT(shownOtherwise, 0) << "the master button showed " << (c.want ? "off" : "on")
                                 << " while the hold ran";
    EXPECT_EQ(m_dev.GetState().systemData.masterOn, c.want)
        << "the device ends with the master " << (c.want ? "off" : "on") << " after the user switched it "
        << (c.want ? "on" : "off") << " during the hold";
    EXPECT_EQ(button.GetCheck(), c.want) << "the master button shows another switch at the end";
    EXPECT_EQ(m_page->MasterButton().GetCheck(), c.want)
        << "the output page's master button shows another switch";
    if (level) {
        EXPECT_EQ(level->MasterButton().GetCheck(), c.want)
            << "the level page's master button shows another switch";
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, MasterButtonInHoldTest, ::testing::ValuesIn(kButtonCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& p) { return p.param.name; });
