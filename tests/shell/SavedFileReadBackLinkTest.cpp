// Every file the program writes reads back, online against the emulator through the preset menu:
// Save All after a stored preset holds a value out of range asks first, and the file it writes
// loads without a question; a name a file brings is held by the program, the device and a file
// saved afterwards as the device gives names back.
#include "PresetMenuLinkFixture.h"

#include "model/RecordRanges.h"
#include "presets/JsonPreset.h"
#include "presets/PresetArchive.h"
#include "presets/PresetFileIo.h"
#include "presets/PresetRecords.h"
#include "shell/ViewMenus.h"
#include "wire/LinkFrame.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSlot = 3; // stored preset 3
constexpr int kOut = 4;  // output 5
constexpr BYTE kBadPolarity = 10;
constexpr BYTE kKeptMix = 77; // an in-range value beside the faulty record
using Name = std::array<BYTE, 16>;

std::string Hex(const BYTE* p, size_t n) {
    std::ostringstream s;
    s << std::hex;
    for (size_t k = 0; k < n; ++k)
        s << (k ? " " : "") << static_cast<int>(p[k]);
    return s.str();
}

std::string Hex(const char (&name)[16]) {
    return Hex(reinterpret_cast<const BYTE*>(name), 16);
}

std::string Hex(const Name& name) {
    return Hex(name.data(), name.size());
}

class SavedFileReadBackLinkTest : public PresetMenuLinkFixture {
protected:
    void SetUp() override {
        PresetMenuLinkFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetMessageBoxAnswer([this](const CString& text, UINT type, int) {
            m_boxes.emplace_back(text.GetString());
            return type == MB_YESNO ? m_yesNo : IDOK;
        });
    }
    std::string Path(const char* name) const { return (fs::path(m_dir) / name).string(); }
    size_t Questions() const {
        size_t n = 0;
        for (const std::string& box : m_boxes)
            n += box.rfind(kDataQuestion, 0) == 0 ? 1 : 0;
        return n;
    }
    // Save All into path through the menu command, until the file is there and the link idle.
    bool SaveAll(const std::string& path) {
        m_answer = path;
        Command(ID_SAVE_ALL_PRESETS);
        return Pump([&] { return fs::exists(path); }, 20000) && Idle();
    }
    static PresetReadResult Decode(const std::string& path) {
        std::vector<BYTE> bytes;
        if (!CPresetFileIo::ReadWholeFile(path.c_str(), bytes))
            return {};
        CJsonPreset json;
        return json.DecodeComplete(bytes.data(), bytes.size(), PresetRecords{});
    }
    static PresetImage ProgramStored(int k) {
        std::lock_guard lock(g_linkLock);
        return g_storedPresets[k];
    }
    int m_yesNo = IDYES;
};

// Stored presets in range, every record (of an input the first inputBytes, what a file carries).
void ExpectInRange(const PresetImage (&stored)[NUM_STORED_PRESETS], const char* where,
                   int inputBytes = static_cast<int>(sizeof(InputRecord))) {
    for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
        for (int i = 0; i < NUM_INPUTS; ++i)
            EXPECT_TRUE(RecordRanges::Input(stored[k].inputs[i], inputBytes))
                << where << ": stored preset " << k + 1 << " input " << i + 1 << " out of range";
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            EXPECT_TRUE(RecordRanges::Output(stored[k].outputs[j], RecordRanges::OutputBands(j)))
                << where << ": stored preset " << k + 1 << " output " << j + 1 << " out of range";
    }
}

TEST_F(SavedFileReadBackLinkTest, SaveAllAsksAboutAStoredValueOutOfRangeAndItsFileLoadsWithoutTheQuestion) {
    ASSERT_TRUE(Idle());
    m_dev.ModifyState([](DeviceState& s) {
        s.stored[kSlot - 1].outputs[kOut].polarity = kBadPolarity;
        s.stored[kSlot - 1].outputs[kOut - 1].mix1[3] = kKeptMix;
    });
    const std::string file = Path("saved.jtah");
    ASSERT_TRUE(SaveAll(file)) << "Save All wrote no file after Yes";
    EXPECT_EQ(Questions(), 1u) << "Save All wrote stored preset " << kSlot << "'s polarity "
                               << int(kBadPolarity) << " without asking \"File Data Error!\"";

    // Yes: the faulty record is the default on the device, in the program and in the file; the
    // record beside it stays.
    const DeviceState dev = m_dev.GetState();
    const OutputRecord& devOut = dev.stored[kSlot - 1].outputs[kOut];
    EXPECT_EQ(devOut.polarity, g_defOutRecords[kOut].polarity)
        << "the device's stored preset " << kSlot << " still holds polarity " << int(devOut.polarity);
    ExpectInRange(dev.stored, "the device after Yes");
    for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
        const PresetImage mine = ProgramStored(k);
        EXPECT_TRUE(std::memcmp(&mine.outputs, &dev.stored[k].outputs, sizeof mine.outputs) == 0 &&
                    std::memcmp(&mine.inputs, &dev.stored[k].inputs, sizeof mine.inputs) == 0)
            << "the program's stored preset " << k + 1 << " differs from the device's";
    }
    EXPECT_EQ(dev.stored[kSlot - 1].outputs[kOut - 1].mix1[3], kKeptMix)
        << "the reset cost the record beside the faulty one";
    const PresetReadResult read = Decode(file);
    ASSERT_TRUE(read.ok) << "the saved file does not decode";
    ExpectInRange(read.records.stored, "the saved file", read.inputBytes);
    EXPECT_EQ(read.records.stored[kSlot - 1].outputs[kOut - 1].mix1[3], kKeptMix);

    // The file loads without the question.
    m_boxes.clear();
    m_answer = file;
    Command(ID_LOAD_ALL_PRESETS);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Questions(), 0u) << "the file Save All wrote asks \"File Data Error!\" when loaded";
    EXPECT_EQ(m_dev.GetState().stored[kSlot - 1].outputs[kOut - 1].mix1[3], kKeptMix);
}

// Output 5 plays a tweeter, and the device holds it at 70 Hz in stored presets 1 and 3; stored
// preset 3 also holds a value out of range on output 2.
class SaveAllTweeterLinkTest : public SavedFileReadBackLinkTest {
protected:
    static constexpr BYTE kTweeter = 19; // C-Tweeter
    static constexpr int kFaulty = 1;    // output 2
    void BeforeConnect() override {
        m_dev.ModifyState([](DeviceState& s) {
            s.speakerMap[kOut] = kTweeter;
            s.live.outputs[kOut].position = kTweeter;
            s.live.outputs[kOut].xover.hpFreq.Set(2000);
            for (int k : {0, kSlot - 1}) {
                s.stored[k].outputs[kOut].position = kTweeter;
                s.stored[k].outputs[kOut].xover.hpFreq.Set(70);
            }
        });
    }
};

// Yes to Save All's question about stored preset 3 resets and sends that preset's faulty record
// alone: every other stored record, a tweeter the device holds at 70 Hz among them, stays on the
// device and goes into the file as the device holds it, as after a Save All without a question.
TEST_F(SaveAllTweeterLinkTest, YesSendsAndWritesOnlyTheRecordTheResetChanged) {
    ASSERT_TRUE(Idle());
    m_dev.ModifyState([](DeviceState& s) { s.stored[kSlot - 1].outputs[kFaulty].polarity = kBadPolarity; });
    const DeviceState before = m_dev.GetState();
    const std::string file = Path("tweeter.jtah");
    const size_t from = m_dev.GetRequestCount();
    ASSERT_TRUE(SaveAll(file)) << "Save All wrote no file after Yes";
    EXPECT_EQ(Questions(), 1u);

    std::vector<std::string> sent;
    for (const DevsimRequest& r : RequestsFrom(from)) {
        const auto& f = r.frame;
        if (f.size() <= LinkFrame::OFS_INDEX || f[LinkFrame::OFS_TYPE] != FRAME_WRITE ||
            (f[LinkFrame::OFS_GROUP] != GROUP_INPUT && f[LinkFrame::OFS_GROUP] != GROUP_OUTPUT))
            continue;
        std::ostringstream what;
        what << "preset " << int(f[LinkFrame::OFS_PRESET])
             << (f[LinkFrame::OFS_GROUP] == GROUP_OUTPUT ? " output " : " input ")
             << f[LinkFrame::OFS_INDEX] + 1;
        if (std::find(sent.begin(), sent.end(), what.str()) == sent.end())
            sent.push_back(what.str());
    }
    const std::string faulty = "preset " + std::to_string(kSlot) + " output " + std::to_string(kFaulty + 1);
    EXPECT_EQ(sent, std::vector<std::string>{faulty}) << "Yes sent other records than the faulty one";

    const DeviceState dev = m_dev.GetState();
    EXPECT_EQ(dev.stored[kSlot - 1].outputs[kFaulty].polarity, g_defOutRecords[kFaulty].polarity)
        << "the faulty record was not reset on the device";
    EXPECT_EQ(dev.stored[0].outputs[kOut].xover.hpFreq.Get(), 70)
        << "stored preset 1's tweeter at 70 Hz was moved on the device";
    EXPECT_TRUE(dev.stored[0] == before.stored[0])
        << "Yes about preset " << kSlot << " changed stored preset 1";
    EXPECT_EQ(dev.stored[kSlot - 1].outputs[kOut].xover.hpFreq.Get(), 70)
        << "stored preset " << kSlot << "'s tweeter beside the faulty record was moved on the device";

    const PresetReadResult read = Decode(file);
    ASSERT_TRUE(read.ok) << "the saved file does not decode";
    for (int k : {0, kSlot - 1}) {
        EXPECT_EQ(read.records.stored[k].outputs[kOut].xover.hpFreq.Get(), 70)
            << "the file's stored preset " << k + 1 << " holds the tweeter at "
            << read.records.stored[k].outputs[kOut].xover.hpFreq.Get() << " Hz, the device at 70 Hz";
        EXPECT_TRUE(std::memcmp(&read.records.stored[k].outputs, &dev.stored[k].outputs,
                                sizeof dev.stored[k].outputs) == 0)
            << "the file's stored preset " << k + 1 << " outputs differ from the device's";
    }
}

TEST_F(SavedFileReadBackLinkTest, SaveAllAnsweredNoWritesNoFileSendsNothingAndClosesTheProgram) {
    StandInMainWnd main;
    ASSERT_TRUE(main.created);
    ASSERT_TRUE(Idle());
    m_yesNo = IDNO;
    m_dev.ModifyState([](DeviceState& s) { s.stored[kSlot - 1].outputs[kOut].polarity = kBadPolarity; });
    const DeviceState before = m_dev.GetState();
    const std::string file = Path("refused.jtah");
    m_answer = file;
    const size_t from = m_dev.GetRequestCount();
    Command(ID_SAVE_ALL_PRESETS);
    ASSERT_TRUE(Pump([&] { return main.closes > 0; }, 20000))
        << "No to Save All's question did not close the program";
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_FALSE(fs::exists(file)) << "Save All wrote its file after No";
    for (const DevsimRequest& r : RequestsFrom(from))
        EXPECT_FALSE(r.frame.size() > LinkFrame::OFS_GROUP && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
                     r.frame[LinkFrame::OFS_GROUP] != GROUP_SYSTEM)
            << "a record went to the device after No";
    EXPECT_EQ(m_dev.GetState().stored[kSlot - 1].outputs[kOut].polarity, kBadPolarity);
    EXPECT_TRUE(before.stored[kSlot - 1] == m_dev.GetState().stored[kSlot - 1]);
}

// A name in a file, in the bytes of the file; a JSON file's array may be longer than the field.
struct NameCase {
    const char* file;
    int slot;                 // 0: the live preset
    std::vector<BYTE> inFile; // the name's values in the file
    Name held;                // what the device gives back, so what all three hold
};

std::vector<BYTE> GbkName40() {
    // "Evening1" and sixteen GBK characters: byte 14 leads a character whose second byte is 0x87.
    std::vector<BYTE> v = {'E', 'v', 'e', 'n', 'i', 'n', 'g', '1'};
    while (v.size() < 40) {
        v.push_back(0xB2);
        v.push_back(0x87);
    }
    return v;
}

const Name kEvening1 = {'E', 'v', 'e', 'n', 'i', 'n', 'g', '1'};
const Name kOddBytes = {0, 0, 0x7F, 0, 'R', 'o', 'c', 'k'};
const std::vector<BYTE> kOddInFile = {0xFF, 0x01, 0x7F, 0xC8, 'R', 'o', 'c', 'k', 0, 0, 0, 0, 0, 0, 0, 0};

const NameCase kNameCases[] = {
    {"gbk.jsah", 2, GbkName40(), kEvening1},
    {"gbk-live.jsah", 0, GbkName40(), kEvening1},
    {"odd.jtah", 4, kOddInFile, kOddBytes},
    {"odd-live.jtah", 0, kOddInFile, kOddBytes},
    {"odd.vtaa", 5, kOddInFile, kOddBytes},
    {"odd-long.vtaa",
     6,
     {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 0},
     {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'}},
};

// The program's records with the case's name in the file: a JSON name array as long as the case
// has it (the writer writes 16 values), an archive's 16 bytes.
bool WriteNameFile(const NameCase& c, const std::string& path) {
    PresetRecords r = PresetRecords::FromGlobals();
    for (PresetImage& s : r.stored)
        s = r.live; // in range, unlike the start-up zeros
    PresetImage& image = c.slot == 0 ? r.live : r.stored[c.slot - 1];
    std::memset(image.system.name, 0, sizeof image.system.name);
    std::memcpy(image.system.name, c.inFile.data(), std::min<size_t>(c.inFile.size(), 16));
    if (CPresetFileIo::Extension(path.c_str()) == "vtaa")
        return CPresetArchive::WriteAllPresetsFile(path.c_str(), r);
    CJsonPreset json;
    const std::string printed = json.PrintComplete(r, 0);
    std::unique_ptr<cJSON, void (*)(cJSON*)> root(cJSON_Parse(printed.c_str()), cJSON_Delete);
    cJSON* group = cJSON_GetArrayItem(cJSON_GetObjectItemCaseSensitive(root.get(), "data"), c.slot);
    if (!group)
        return false;
    cJSON* name = cJSON_CreateArray();
    for (BYTE b : c.inFile)
        cJSON_AddItemToArray(name, cJSON_CreateNumber(b));
    cJSON_ReplaceItemInObjectCaseSensitive(group, "group_name", name);
    char* text = cJSON_Print(root.get());
    std::vector<BYTE> bytes(text, text + std::strlen(text));
    cJSON_free(text);
    CJsonPreset::Scramble(bytes.data(), bytes.size());
    return CPresetFileIo::WriteFileAtomic(path.c_str(), bytes);
}

TEST_F(SavedFileReadBackLinkTest, ANameFromAFileIsHeldByProgramDeviceAndTheNextFileAsTheDeviceGivesItBack) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Idle());
        const std::string file = Path(c.file);
        ASSERT_TRUE(WriteNameFile(c, file));
        m_boxes.clear();
        m_answer = file;
        Command(ID_LOAD_ALL_PRESETS);
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(m_boxes.empty()) << "the file was refused or asked: "
                                     << (m_boxes.empty() ? "" : m_boxes[0]);

        auto deviceName = [&] {
            const DeviceState dev = m_dev.GetState();
            const PresetImage& image = c.slot == 0 ? dev.live : dev.stored[c.slot - 1];
            Name n{};
            std::memcpy(n.data(), image.system.name, n.size());
            return n;
        };
        // The live name goes out once the transfer's return is through.
        ASSERT_TRUE(Pump([&] { return deviceName() == c.held; }, 5000))
            << "the device holds " << Hex(deviceName()) << ", not the name as it gives names back "
            << Hex(c.held);
        Name mine{};
        {
            std::lock_guard lock(g_linkLock);
            const PresetImage& image = c.slot == 0 ? g_curImage : g_storedPresets[c.slot - 1];
            std::memcpy(mine.data(), image.system.name, mine.size());
        }
        EXPECT_EQ(Hex(mine), Hex(c.held)) << "the program holds a name the device does not";

        const std::string after = Path((std::string("after-") + c.file + ".jtah").c_str());
        ASSERT_TRUE(SaveAll(after));
        const PresetReadResult read = Decode(after);
        ASSERT_TRUE(read.ok);
        const PresetImage& saved = c.slot == 0 ? read.records.live : read.records.stored[c.slot - 1];
        EXPECT_EQ(Hex(saved.system.name), Hex(c.held)) << "Save All wrote a name the device does not hold";
    }
}

} // namespace
