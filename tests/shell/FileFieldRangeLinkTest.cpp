// Hand-broken preset files online, through the view's menu commands against the emulator, fresh
// from a start and after Save All Presets read the slots: a field no control sets (an output's on
// switch, polarity, GEQ mode, a band slot output 7 does not show) out of range asks "File Data
// Error!" before anything is sent, and Yes leaves the device and the program holding the same
// record; an input whose file part is reset keeps the rest of its record as the device held it,
// also through a later write of the whole record (Lock with a code); a speaker code out of range
// refuses the file with its read error.
#include "PresetMenuLinkFixture.h"

#include "model/RecordRanges.h"
#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetArchive.h"
#include "presets/PresetRecords.h"
#include "shell/UnlockDlg.h"
#include "shell/ViewMenus.h"
#include "support/UiEvents.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace filefieldrange {

namespace fs = std::filesystem;

constexpr int kInput = 3; // input 4
constexpr int kInputFilePart = CJsonPreset::kMusicBytes;
constexpr char kCode[] = "k7m2p9";

enum class Expect { Question, Refused };

struct FileCase {
    const char* name;
    const char* file;
    std::function<void(PresetRecords&)> spoil;
    Expect expect;
    int output; // the output whose record the question resets, or -1
};

const FileCase kCases[] = {
    {"output1_on_9", "on.jtsh", [](PresetRecords& r) { r.live.outputs[0].on = 9; }, Expect::Question, 0},
    {"output5_polarity_7", "polarity.jtsh", [](PresetRecords& r) { r.live.outputs[4].polarity = 7; },
     Expect::Question, 4},
    {"output3_geq_mode_200", "geq.jtsh", [](PresetRecords& r) { r.live.outputs[2].geqMode = 200; },
     Expect::Question, 2},
    {"input4_gain_3000", "gain.jtsh",
     [](PresetRecords& r) { r.live.inputs[kInput].bands[3].gainCode = SHORT(3000); }, Expect::Question, -1},
    // Outputs 7 and 8 show ten bands; their other slots reach the device with the record.
    {"output7_slot20_30000Hz_jtsh", "slot.jtsh",
     [](PresetRecords& r) { r.live.outputs[6].bands[20].freq = SHORT(30000); }, Expect::Question, 6},
    {"output7_slot20_30000Hz_jtah", "slot.jtah",
     [](PresetRecords& r) { r.live.outputs[6].bands[20].freq = SHORT(30000); }, Expect::Question, 6},
    {"speaker_code_30_jtsh", "code.jtsh", [](PresetRecords& r) { r.speakerMap.speakerMap[2] = 30; },
     Expect::Refused, -1},
    {"speaker_code_30_vtaa", "code.vtaa", [](PresetRecords& r) { r.speakerMap.speakerMap[2] = 30; },
     Expect::Refused, -1},
};

struct Param {
    const FileCase* c;
    bool afterSaveAll;
};

std::vector<Param> Params() {
    std::vector<Param> v;
    for (const FileCase& c : kCases)
        for (bool after : {false, true})
            v.push_back({&c, after});
    return v;
}

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.c->name << (p.afterSaveAll ? " after Save All" : " fresh");
}

bool IsAll(const std::string& file) {
    return file.ends_with(".vtaa") || file.ends_with(".jtah");
}

// The device's input 4 past the file's part: values of its own, in range, none the defaults.
void MarkDeviceInput(InputRecord& in) {
    for (int n = kInputFilePart / 8; n < INPUT_BAND_SLOTS; ++n) {
        in.bands[n].freq = SHORT(300 + 7 * n);
        in.bands[n].gainCode = SHORT(615);
        in.bands[n].bwCode = SHORT(33);
    }
    in.phase = 1;
    in.geqMode = 0;
    in.levelCode = SHORT(512);
    in.xover.hpFreq = SHORT(45);
    in.xover.hpFamily = XOVER_BESSEL;
    in.xover.hpSlope = 3;
    in.xover.lpFreq = SHORT(15000);
    in.xover.lpSlope = 2;
    in.noiseGate = 61;
    in.extLevel = SHORT(432);
    std::memcpy(in.name, "Dev In4", 8);
}

std::string Tail(const InputRecord& rec) {
    std::string s;
    const BYTE* p = RecordBytes(rec);
    for (int k = kInputFilePart; k < static_cast<int>(sizeof rec); ++k)
        s += std::to_string(p[k]) + (k + 1 < static_cast<int>(sizeof rec) ? " " : "");
    return s;
}

class FileFieldRangeLinkTest : public PresetMenuLinkFixture, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        PresetMenuLinkFixture::SetUp();
        if (HasFatalFailure())
            return;
        CDialog::SetModalHook([](CDialog& dlg) {
            if (dynamic_cast<CUnlockDlg*>(&dlg)) {
                r9test::Pump();
                r9test::WindowType(dlg.Widget(), kCode);
                r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
            }
        });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        PresetMenuLinkFixture::TearDown();
    }
    void BeforeConnect() override {
        m_dev.ModifyState([](DeviceState& s) { MarkDeviceInput(s.live.inputs[kInput]); });
    }

    int Questions() const {
        int n = 0;
        for (const std::string& box : m_boxes)
            n += box.rfind(kDataQuestion, 0) == 0 ? 1 : 0;
        return n;
    }
    int WritesFrom(size_t from) {
        int writes = 0;
        for (const DevsimRequest& r : RequestsFrom(from))
            writes += r.frame.size() > LinkFrame::OFS_TYPE && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE;
        return writes;
    }
    // The program's records as they are now (in range), with every stored preset the live one,
    // spoilt by the case.
    bool WriteFile(const FileCase& c, const std::string& path) {
        PresetRecords r = PresetRecords::FromGlobals();
        for (PresetImage& s : r.stored)
            s = r.live;
        c.spoil(r);
        if (path.ends_with(".vtaa"))
            return CPresetArchive::WriteAllPresetsFile(path.c_str(), r) != FALSE;
        CJsonPreset json;
        return (IsAll(path) ? json.WriteCompleteFile(path.c_str(), r)
                            : json.WriteSingleFile(path.c_str(), r)) != FALSE;
    }
    void SaveAll() {
        m_answer = (fs::path(m_dir) / "slots").string();
        Command(ID_SAVE_ALL_PRESETS);
        ASSERT_TRUE(Pump([&] { return fs::exists(m_answer + ".jtah") && !g_bTransferBusy.load(); }, 20000));
        ASSERT_TRUE(Idle());
    }
    // The device's and the program's live records agree everywhere but the preset name and output
    // 1's lock block (the device keeps the code scrambled).
    void ExpectProgramHoldsTheDevice(const char* when) {
        const PresetImage dev = m_dev.GetState().live;
        const PresetImage mine = ProgramImage();
        for (int i = 0; i < NUM_INPUTS; ++i)
            EXPECT_TRUE(dev.inputs[i] == mine.inputs[i]) << when << ": input " << i + 1 << " differs";
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            EXPECT_EQ(0, std::memcmp(&dev.outputs[j], &mine.outputs[j], offsetof(OutputRecord, name)))
                << when << ": output " << j + 1 << " differs";
    }
};

TEST_P(FileFieldRangeLinkTest, AskedOrRefusedBeforeAnythingIsSent) {
    const FileCase& c = *GetParam().c;
    ASSERT_TRUE(Idle());
    const InputRecord deviceInput = m_dev.GetState().live.inputs[kInput];
    ASSERT_EQ(Tail(ProgramImage().inputs[kInput]), Tail(deviceInput))
        << "the connect read the device's input";
    if (GetParam().afterSaveAll) {
        SaveAll();
        if (HasFatalFailure())
            return;
    }
    m_answer = (fs::path(m_dir) / c.file).string();
    ASSERT_TRUE(WriteFile(c, m_answer));
    m_boxes.clear();
    const DeviceState device = m_dev.GetState();
    const PresetRecords mine = PresetRecords::FromGlobals();
    const size_t from = m_dev.GetRequestCount();
    int asked = 0;
    int writesBeforeAnswer = -1;
    SetMessageBoxAnswer([&](const CString& text, UINT type, int) {
        m_boxes.emplace_back(text.GetString());
        if (type == MB_YESNO && m_boxes.back().rfind(kDataQuestion, 0) == 0 && asked++ == 0)
            writesBeforeAnswer = WritesFrom(from);
        return type == MB_YESNO ? IDYES : IDOK;
    });
    Command(IsAll(c.file) ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
    ASSERT_TRUE(Idle());

    if (c.expect == Expect::Refused) {
        const std::vector<std::string> refused = {IsAll(c.file) ? "Read all presets file error!"
                                                                : "Read presets file  error!"};
        EXPECT_EQ(m_boxes, refused) << "a speaker code out of range was not refused with the read error";
        EXPECT_EQ(WritesFrom(from), 0) << "the refused file wrote to the device";
        EXPECT_TRUE(m_dev.GetState().live == device.live) << "the device's live preset changed";
        EXPECT_TRUE(m_dev.GetState().speakerMap == device.speakerMap) << "the device's map changed";
        EXPECT_TRUE(PresetRecords::FromGlobals() == mine) << "the program's records changed";
        return;
    }

    ASSERT_EQ(Questions(), 1) << "a field out of range went out without the question";
    EXPECT_EQ(writesBeforeAnswer, 0) << "frames went out before the question";
    const PresetImage dev = m_dev.GetState().live;
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        EXPECT_TRUE(RecordRanges::Output(dev.outputs[j], RecordRanges::OutputBands(j)))
            << "the device holds output " << j + 1 << " out of range";
    for (int i = 0; i < NUM_INPUTS; ++i)
        EXPECT_TRUE(RecordRanges::Input(dev.inputs[i]))
            << "the device holds input " << i + 1 << " out of range";
    if (c.output >= 0) {
        const OutputRecord& out = dev.outputs[c.output];
        const OutputRecord& def = g_defOutRecords[c.output];
        EXPECT_EQ(out.on, def.on);
        EXPECT_EQ(out.polarity, def.polarity);
        EXPECT_EQ(out.geqMode, def.geqMode);
        EXPECT_EQ(0, std::memcmp(out.bands, def.bands, sizeof out.bands))
            << "output " << c.output + 1 << "'s bands are not the default record's after Yes";
    }
    EXPECT_EQ(Tail(dev.inputs[kInput]), Tail(deviceInput))
        << "the reset changed input 4 past the file's part on the device";
    ExpectProgramHoldsTheDevice("after Yes");

    // A later write of every whole record puts nothing on the device that no one gave.
    const int prompts = static_cast<int>(m_boxes.size());
    r9test::WindowClick(m_view->m_btnLock.Widget());
    ASSERT_TRUE(Pump([&] { return g_bDataLocked.load() == 1; })) << "the lock prompt locked the data";
    ASSERT_TRUE(Pump(
        [&] { return m_dev.GetState().live.outputs[0].GetLockMark().marker == LOCK_MARKER_LOCKED; }, 20000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(static_cast<int>(m_boxes.size()), prompts);
    EXPECT_EQ(Tail(m_dev.GetState().live.inputs[kInput]), Tail(deviceInput))
        << "Lock put bytes 112..287 of input 4 on the device that neither the file nor the device held";
    EXPECT_TRUE(m_dev.GetState().live.inputs[kInput] == ProgramImage().inputs[kInput]);
}

INSTANTIATE_TEST_SUITE_P(Files, FileFieldRangeLinkTest, ::testing::ValuesIn(Params()),
                         [](const ::testing::TestParamInfo<Param>& p) {
                             return std::string(p.param.c->name) +
                                    (p.param.afterSaveAll ? "_after_save_all" : "_fresh");
                         });

class WrittenFileLinkTest : public PresetMenuLinkFixture {};

// The files the program writes after such a load read back without a word.
TEST_F(WrittenFileLinkTest, FilesWrittenAfterAYesReadBackWithoutAQuestion) {
    ASSERT_TRUE(Idle());
    PresetRecords r = PresetRecords::FromGlobals();
    r.live.outputs[4].polarity = 7;
    r.live.inputs[kInput].bands[3].gainCode = SHORT(3000);
    m_answer = (fs::path(m_dir) / "broken.jtsh").string();
    CJsonPreset json;
    ASSERT_TRUE(json.WriteSingleFile(m_answer.c_str(), r));
    Command(ID_LOAD_PC_PRESET);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(m_boxes.size(), 1u);
    for (const char* name : {"again.jtsh", "every"}) {
        SCOPED_TRACE(name);
        m_boxes.clear();
        m_answer = (fs::path(m_dir) / name).string();
        const bool all = std::strcmp(name, "every") == 0;
        Command(all ? ID_SAVE_ALL_PRESETS : ID_SAVE_PC_PRESET);
        const std::string written = all ? m_answer + ".jtah" : m_answer;
        ASSERT_TRUE(Pump([&] { return fs::exists(written) && !g_bTransferBusy.load(); }, 20000));
        ASSERT_TRUE(Idle());
        m_answer = written;
        Command(all ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(m_boxes, std::vector<std::string>{}) << "a file the program wrote did not read back";
    }
}

} // namespace filefieldrange
