// A preset file brings its master volume and its source settings whatever the program saw last:
// program and device at -3 dB, the amplifier's own controls set -10 dB while the link idles (the
// state report carries no volume, so the program still holds -3 dB), and a file at -3 dB is
// loaded. Every byte the file carries goes out as the file has it, also where it equals the
// program's old copy; what the file lacks stays as the device holds it (a .vtas carries neither
// record). The source settings are checked on their byte 1, which the state report does not carry
// either. Online through the view's menu commands against the emulator.
#include "PresetMenuLinkFixture.h"

#include "pages/level/LevelBindings.h"
#include "presets/JsonPreset.h"
#include "presets/PresetArchive.h"
#include "presets/PresetRecords.h"
#include "shell/ViewMenus.h"

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kMinus3 = 57;  // the master code of -3 dB
constexpr int kMinus10 = 50; // -10 dB
constexpr BYTE kFileByte1 = 0;
constexpr BYTE kAmplifierByte1 = 7;

struct FileKind {
    const char* name;
    bool all;     // an all-presets file (else a single preset)
    bool json;    // a JSON file (else an archive)
    bool carries; // carries the master volume and the source settings
};
constexpr FileKind kKinds[] = {
    {"tune.jtsh", false, true, true}, {"tune.jssh", false, true, true}, {"tune.vtas", false, false, false},
    {"every.jtah", true, true, true}, {"every.jsah", true, true, true}, {"every.vtaa", true, false, true},
};

void PrintTo(const FileKind& k, std::ostream* os) {
    *os << k.name;
}

class PresetFileMasterLinkTest : public PresetMenuLinkFixture,
                                 public ::testing::WithParamInterface<FileKind> {
protected:
    void BeforeConnect() override {
        m_dev.ModifyState([](DeviceState& s) {
            s.systemData.masterVolume.Set(kMinus3);
            s.systemData.masterOn = 1;
            s.sourceSet.reserved1 = kFileByte1;
        });
    }
    static bool WriteFile(const FileKind& k, const std::string& path, const PresetRecords& r) {
        CJsonPreset json;
        if (k.json)
            return k.all ? json.WriteCompleteFile(path.c_str(), r) : json.WriteSingleFile(path.c_str(), r);
        return k.all ? CPresetArchive::WriteAllPresetsFile(path.c_str(), r)
                     : CPresetArchive::WritePresetFile(path.c_str(), r);
    }
};

TEST_P(PresetFileMasterLinkTest, TheFilesVolumeLandsWhenItEqualsTheProgramsOldOne) {
    const FileKind& k = GetParam();
    ASSERT_TRUE(Idle());
    ASSERT_EQ(CLevelBindings::MasterVolume(), kMinus3) << "the connect did not read the device's -3 dB";
    // The file as the program holds its records now: -3 dB, the master on.
    PresetRecords file = PresetRecords::FromGlobals();
    for (PresetImage& s : file.stored)
        s = file.live;
    m_answer = (fs::path(m_dir) / k.name).string();
    ASSERT_TRUE(WriteFile(k, m_answer, file));

    m_dev.ModifyState([](DeviceState& s) {
        s.systemData.masterVolume.Set(kMinus10);
        s.sourceSet.reserved1 = kAmplifierByte1;
    });
    ASSERT_TRUE(WaitLinkIdle());
    ASSERT_EQ(CLevelBindings::MasterVolume(), kMinus3) << "the program learned the volume before the load";

    const size_t from = m_dev.GetRequestCount();
    Command(k.all ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
    ASSERT_TRUE(Pump([&] { return m_dev.GetRequestCount() > from + 10; }, 20000)) << "the load sent nothing";
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(m_boxes.empty()) << "the load showed " << (m_boxes.empty() ? "" : m_boxes.front());

    const DeviceState dev = m_dev.GetState();
    const int volume = k.carries ? kMinus3 : kMinus10;
    EXPECT_EQ(dev.systemData.masterVolume.Get(), volume)
        << "the device holds master volume " << dev.systemData.masterVolume.Get() << " after the load, not "
        << volume
        << (k.carries ? ": the file's volume, equal to the program's old one, never went out"
                      : ": a file without a volume overwrote the amplifier's");
    EXPECT_EQ(CLevelBindings::MasterVolume(), volume)
        << "the program holds master volume " << CLevelBindings::MasterVolume() << " after the load, not "
        << volume;
    EXPECT_EQ(dev.systemData.masterOn, 1) << "the master the file and the user had on is off after the load";
    const int byte1 = k.carries ? kFileByte1 : kAmplifierByte1;
    EXPECT_EQ(dev.sourceSet.reserved1, byte1)
        << "the device's source settings hold byte 1 = " << int(dev.sourceSet.reserved1) << ", not " << byte1
        << (k.carries ? ": the file's byte, equal to the program's old one, never went out"
                      : ": a file without source settings overwrote the device's");
}

INSTANTIATE_TEST_SUITE_P(Files, PresetFileMasterLinkTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<FileKind>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
