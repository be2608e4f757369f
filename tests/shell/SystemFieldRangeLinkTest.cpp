// Values the device's own handlers make, and a reset that costs only the value out of range,
// online against the emulator through the view: a mixer mask with a phase bit set on the device is
// taken at connect without a question; a system data byte, a bass boost or a source level out of
// range on the device, or in a preset file, is asked about, and Yes puts back that field alone: the
// volume, the master switch, the input and the other levels stay as the device or the file holds
// them, on the device and in the program.
#include "PresetMenuLinkFixture.h"

#include "pages/level/LevelBindings.h"
#include "presets/JsonPreset.h"
#include "presets/PresetRecords.h"
#include "shell/ViewMenus.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr char kSystemQuestion[] = "File Data Error!";
constexpr int kMinus3 = 57;  // the master code of -3 dB
constexpr int kMinus15 = 45; // -15 dB
constexpr int kMinus40 = 20; // -40 dB
constexpr int kOut2 = 1;
constexpr SHORT kEqGain = 650; // +2.5 dB, not a default

int Questions(const std::vector<std::string>& boxes) {
    int n = 0;
    for (const std::string& box : boxes)
        n += box.rfind(kSystemQuestion, 0) == 0 ? 1 : 0;
    return n;
}

// What a case puts on the device before the connect, and the same state with the fields Yes puts
// back to their defaults.
struct DeviceCase {
    const char* name;
    std::function<void(DeviceState&)> start;
    std::function<void(DeviceState&)> mended; // nullptr: nothing is out of range, no question
};

SourceSetRecord DefaultSource() {
    SourceSetRecord source{};
    GetDefaultSystemRecords(&source, nullptr, nullptr, nullptr, nullptr, nullptr);
    return source;
}

SystemDataRecord DefaultSystem() {
    SystemDataRecord system{};
    GetDefaultSystemRecords(nullptr, &system, nullptr, nullptr, nullptr, nullptr);
    return system;
}

// Every output's EQ holds a band of its own; the volume -3 dB with the master off; input 3 plays,
// each input's level another.
void Tuned(DeviceState& s) {
    for (OutputRecord& out : s.live.outputs)
        out.bands[4].gainCode = kEqGain;
    s.systemData.masterVolume.Set(kMinus3);
    s.systemData.masterOn = 0;
    s.sourceSet.inputType = 2;
    for (int t = 0; t < NUM_INPUT_TYPES; ++t)
        s.sourceSet.sourceLevel[t] = static_cast<BYTE>(30 + 5 * t);
}

const DeviceCase kDeviceCases[] = {
    {"mixer_mask_101_on_output_2",
     [](DeviceState& s) {
         Tuned(s);
         s.live.outputs[kOut2].mix2[7] = 101; // the default 100 with the first knob's phase bit
     },
     nullptr},
    {"system_byte_5_121",
     [](DeviceState& s) {
         Tuned(s);
         s.systemData.advOption5 = 121;
     },
     [](DeviceState& s) { s.systemData.advOption5 = DefaultSystem().advOption5; }},
    {"bass_boost_9",
     [](DeviceState& s) {
         Tuned(s);
         s.systemData.bassBoost = 9;
     },
     [](DeviceState& s) { s.systemData.bassBoost = DefaultSystem().bassBoost; }},
    {"source_level_19_of_input_4",
     [](DeviceState& s) {
         Tuned(s);
         s.sourceSet.sourceLevel[3] = 19;
     },
     [](DeviceState& s) { s.sourceSet.sourceLevel[3] = DefaultSource().sourceLevel[3]; }},
    {"source_level_19_of_the_input_playing",
     [](DeviceState& s) {
         Tuned(s);
         s.sourceSet.sourceLevel[2] = 19;
     },
     [](DeviceState& s) { s.sourceSet.sourceLevel[2] = DefaultSource().sourceLevel[2]; }},
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceFieldRangeLinkTest : public PresetMenuLinkFixture,
                                 public ::testing::WithParamInterface<DeviceCase> {
protected:
    void BeforeConnect() override {
        m_dev.ModifyState(GetParam().start);
        SetMessageBoxAnswer([this](const CString& text, UINT type, int) {
            m_boxes.emplace_back(text.GetString());
            return type == MB_YESNO ? IDYES : IDOK;
        });
    }
};

TEST_P(DeviceFieldRangeLinkTest, YesPutsBackOnlyTheFieldOutOfRange) {
    const DeviceCase& c = GetParam();
    ASSERT_TRUE(Idle());
    DeviceState expected = DeviceState::Defaults();
    c.start(expected);
    if (c.mended)
        c.mended(expected);
    EXPECT_EQ(Questions(m_boxes), c.mended ? 1 : 0)
        << (c.mended ? "a value out of range was not asked about"
                     : "a value the device's own handlers make asked \"File Data Error!\" at connect");

    const DeviceState dev = m_dev.GetState();
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        EXPECT_EQ(dev.live.outputs[j].bands[4].gainCode.Get(), kEqGain)
            << "output " << j + 1 << " lost its EQ on the device (a record reset to its defaults)";
        EXPECT_EQ(dev.live.outputs[j].mix2[7], expected.live.outputs[j].mix2[7])
            << "output " << j + 1 << "'s mixer mask changed on the device";
    }
    EXPECT_EQ(dev.systemData.masterVolume.Get(), kMinus3)
        << "the device's valid volume -3 dB became " << dev.systemData.masterVolume.Get() << " after Yes";
    EXPECT_EQ(dev.systemData.masterOn, 0) << "the master the device held off was switched on after Yes";
    EXPECT_EQ(dev.systemData, expected.systemData) << "the device's system data is not its own with the "
                                                      "field out of range at its default";
    EXPECT_EQ(dev.sourceSet, expected.sourceSet)
        << "the device's source settings are not its own with the level out of range at its default "
           "(input "
        << int(dev.sourceSet.inputType) << ", input 1's level " << int(dev.sourceSet.sourceLevel[0]) << ")";

    // The program holds what the device holds.
    {
        std::lock_guard lock(g_linkLock);
        EXPECT_EQ(g_systemData.masterVolume.Get(), kMinus3) << "the program shows another volume";
        EXPECT_EQ(g_systemData.masterOn, 0) << "the program shows the master on";
        EXPECT_EQ(g_pcSourceSet, dev.sourceSet) << "the program's source settings differ from the device's";
        EXPECT_EQ(g_curImage.outputs[kOut2].mix2[7], expected.live.outputs[kOut2].mix2[7])
            << "the program holds another mixer mask for output 2";
        EXPECT_EQ(g_curImage.outputs[kOut2].bands[4].gainCode.Get(), kEqGain)
            << "the program lost output 2's EQ";
    }
    EXPECT_EQ(g_nCurInput.load(), int(expected.sourceSet.inputType))
        << "the program shows another input than the device plays";
}

INSTANTIATE_TEST_SUITE_P(Device, DeviceFieldRangeLinkTest, ::testing::ValuesIn(kDeviceCases),
                         [](const ::testing::TestParamInfo<DeviceCase>& p) {
                             return std::string(p.param.name);
                         });

// A preset file with one system data byte out of range and a volume of its own, loaded while the
// amplifier's own controls set another.
struct FileCase {
    const char* name;
    const char* file;
    std::function<void(SystemDataRecord&)> spoil;
    std::function<void(SystemDataRecord&)> mended;
};

const FileCase kFileCases[] = {
    {"jtsh_bass_boost_2", "boost.jtsh", [](SystemDataRecord& d) { d.bassBoost = 2; },
     [](SystemDataRecord& d) { d.bassBoost = DefaultSystem().bassBoost; }},
    {"jtah_byte_5_121", "options.jtah", [](SystemDataRecord& d) { d.advOption5 = 121; },
     [](SystemDataRecord& d) { d.advOption5 = DefaultSystem().advOption5; }},
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class FileFieldResetLinkTest : public PresetMenuLinkFixture,
                               public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileFieldResetLinkTest, YesLandsTheFilesVolume) {
    const FileCase& c = GetParam();
    ASSERT_TRUE(Idle());
    PresetRecords file = PresetRecords::FromGlobals();
    for (PresetImage& s : file.stored)
        s = file.live;
    file.systemData.masterVolume.Set(kMinus15);
    file.systemData.masterOn = 1;
    c.spoil(file.systemData);
    m_answer = (fs::path(m_dir) / c.file).string();
    CJsonPreset json;
    const bool all = std::string(c.file).ends_with(".jtah");
    ASSERT_TRUE(all ? json.WriteCompleteFile(m_answer.c_str(), file)
                    : json.WriteSingleFile(m_answer.c_str(), file));

    // The amplifier's own volume meanwhile.
    m_dev.ModifyState([](DeviceState& s) { s.systemData.masterVolume.Set(kMinus40); });
    ASSERT_TRUE(WaitLinkIdle());
    m_boxes.clear();
    const size_t from = m_dev.GetRequestCount();
    Command(all ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
    ASSERT_TRUE(Pump([&] { return m_dev.GetRequestCount() > from + 10; }, 20000)) << "the load sent nothing";
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Questions(m_boxes), 1) << "the file's value out of range was not asked about";

    SystemDataRecord expected = file.systemData;
    c.mended(expected);
    const DeviceState dev = m_dev.GetState();
    EXPECT_EQ(dev.systemData.masterVolume.Get(), kMinus15)
        << "the device holds master volume " << dev.systemData.masterVolume.Get()
        << " after Yes, not the file's -15 dB";
    EXPECT_EQ(dev.systemData.masterOn, 1) << "the file's master on did not land";
    EXPECT_EQ(dev.systemData, expected) << "the device's system data is not the file's with the field out of "
                                           "range at its default";
    EXPECT_EQ(CLevelBindings::MasterVolume(), kMinus15)
        << "the program holds master volume " << CLevelBindings::MasterVolume() << ", not the file's";
}

INSTANTIATE_TEST_SUITE_P(Files, FileFieldResetLinkTest, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
