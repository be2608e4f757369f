// A preset file carries only the first 112 bytes of each input record in its JSON forms: loading one
// from a fresh start, with no slot read, leaves every other byte of each input (levels, crossovers,
// the upper bands) as the device holds it, in the live preset and in every stored one, while the
// archives, which carry whole records, bring theirs. Online through the view's menu commands
// against the emulator over TCP.
#include "PresetMenuLinkFixture.h"

#include "model/Music_InData.h"
#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetArchive.h"
#include "presets/PresetFileIo.h"
#include "presets/PresetRecords.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "shell/ViewPresets.h"

#include <cjson/cJSON.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kCarried = CJsonPreset::kMusicBytes;
constexpr int kInputSize = static_cast<int>(sizeof(InputRecord));

// The device's own bytes past the file's part: in range, none of them the start-up defaults.
void MarkDeviceInput(InputRecord& in, int image, int input, SHORT level) {
    in.levelCode = level;
    in.xover.hpSlope = 1;
    in.xover.lpSlope = 1;
    in.delay = static_cast<SHORT>(10 + input);
    in.bands[20].gainCode = static_cast<SHORT>(620 + 6 * image + input);
}

// The file's own bytes, in the file's part (bands 0..13) and past it (which only an archive carries).
void MarkFileInput(InputRecord& in, int image, int input) {
    for (int b = 0; b < kCarried / static_cast<int>(sizeof(EQBandRecord)); ++b)
        in.bands[b].gainCode = static_cast<SHORT>(560 + image + input + b);
    in.levelCode = static_cast<SHORT>(500);
    in.xover.hpSlope = 2;
    in.bands[20].gainCode = static_cast<SHORT>(580);
}

SHORT LevelOf(const InputRecord& in) {
    return static_cast<SHORT>(in.levelCode);
}

struct PartCase {
    const char* name;
    bool all;       // an all-presets file (else a single preset)
    bool json;      // carries the first 112 bytes of each input (else whole records)
    bool readSlots; // Save All Presets read the slots first, and the device changed them after
    // A preset recalled on the amplifier changed the live inputs after the connect's read, which
    // the program does not learn of (it shows the recalled preset only after a new Connect).
    bool recalled;
    int groups = 1 + NUM_STORED_PRESETS; // an all-presets JSON file's groups: the live preset, then slots
};
constexpr PartCase kPartCases[] = {
    {"fresh.jtah", true, true, false, false},
    {"fresh.jsah", true, true, false, false},
    {"read-first.jtah", true, true, true, false},
    {"recalled.jtah", true, true, false, true},
    {"fresh.jtsh", false, true, false, false},
    {"fresh.jssh", false, true, false, false},
    {"recalled.jtsh", false, true, false, true},
    {"fresh.vtaa", true, false, false, false},
    {"fresh.vtas", false, false, false, false},
    // A file with the live preset and slots 1 and 2 only: the other slots are no data of the file's.
    {"three-groups.jtah", true, true, false, false, 3},
};

void PrintTo(const PartCase& c, std::ostream* os) {
    *os << c.name;
}

class PresetFilePartLinkTest : public PresetMenuLinkFixture, public ::testing::WithParamInterface<PartCase> {
protected:
    static constexpr SHORT kDeviceLevel = 600;

    void BeforeConnect() override {
        // What the device holds from a session before this program started.
        m_dev.ModifyState([](DeviceState& s) {
            for (int i = 0; i < NUM_INPUTS; ++i)
                MarkDeviceInput(s.live.inputs[i], 0, i, kDeviceLevel);
            for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
                s.stored[k] = s.live;
                for (int i = 0; i < NUM_INPUTS; ++i)
                    MarkDeviceInput(s.stored[k].inputs[i], 1 + k, i, kDeviceLevel);
            }
        });
    }
    // A file saved from another state: every input of every image differs from the device's.
    static PresetRecords OtherState() {
        PresetRecords r = PresetRecords::FromGlobals();
        for (PresetImage& s : r.stored)
            s = r.live;
        for (int i = 0; i < NUM_INPUTS; ++i) {
            MarkFileInput(r.live.inputs[i], 0, i);
            for (int k = 0; k < NUM_STORED_PRESETS; ++k)
                MarkFileInput(r.stored[k].inputs[i], 1 + k, i);
        }
        return r;
    }
    static bool WriteFile(const PartCase& c, const std::string& path, const PresetRecords& r) {
        CJsonPreset json;
        if (c.json && c.all && c.groups <= NUM_STORED_PRESETS) {
            std::unique_ptr<cJSON, void (*)(cJSON*)> root(cJSON_Parse(json.PrintComplete(r, 0).c_str()),
                                                          cJSON_Delete);
            cJSON* data = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "data") : nullptr;
            if (!data)
                return false;
            while (cJSON_GetArraySize(data) > c.groups)
                cJSON_DeleteItemFromArray(data, cJSON_GetArraySize(data) - 1);
            char* text = cJSON_Print(root.get());
            std::vector<BYTE> bytes(text, text + std::strlen(text));
            cJSON_free(text);
            CJsonPreset::Scramble(bytes.data(), bytes.size());
            return CPresetFileIo::WriteFileAtomic(path.c_str(), bytes);
        }
        if (c.json)
            return c.all ? json.WriteCompleteFile(path.c_str(), r) : json.WriteSingleFile(path.c_str(), r);
        return c.all ? CPresetArchive::WriteAllPresetsFile(path.c_str(), r)
                     : CPresetArchive::WritePresetFile(path.c_str(), r);
    }
    // One input after the load: what the file carries arrived, and the rest is the device's from
    // before (a JSON file) or the file's too (an archive).
    static void ExpectInput(const char* where, int input, const PartCase& c, const InputRecord& device,
                            const InputRecord& before, const InputRecord& file, const InputRecord* program) {
        const BYTE* dev = RecordBytes(device);
        EXPECT_EQ(std::memcmp(dev, RecordBytes(file), kCarried), 0)
            << where << " input " << input + 1 << " did not get the file's first " << kCarried
            << " bytes (its EQ bands 1..14)";
        const InputRecord& rest = c.json ? before : file;
        EXPECT_EQ(std::memcmp(dev + kCarried, RecordBytes(rest) + kCarried, kInputSize - kCarried), 0)
            << where << " input " << input + 1 << " holds level " << LevelOf(device) << ", crossover slope "
            << int(device.xover.hpSlope) << " past the file's part; "
            << (c.json ? "the device held level " : "the file carries level ") << LevelOf(rest) << ", slope "
            << int(rest.xover.hpSlope);
        if (program) {
            EXPECT_EQ(std::memcmp(RecordBytes(*program) + kCarried, dev + kCarried, kInputSize - kCarried), 0)
                << "the program's copy of " << where << " input " << input + 1 << " shows level "
                << LevelOf(*program) << " where the device holds " << LevelOf(device);
        }
    }
};

TEST_P(PresetFilePartLinkTest, InputBytesTheFileDoesNotCarryStayAsTheDeviceHoldsThem) {
    const PartCase& c = GetParam();
    ASSERT_TRUE(Idle());
    if (c.readSlots) {
        // The session read the slots; then the device's stored presets changed (a slot saved
        // meanwhile): the load must not put back what that read brought.
        m_answer = (fs::path(m_dir) / "read").string();
        Command(ID_SAVE_ALL_PRESETS);
        ASSERT_TRUE(Pump([&] { return fs::exists(m_answer + ".jtah") && !g_bTransferBusy.load(); }, 20000));
        ASSERT_TRUE(Idle());
        m_dev.ModifyState([](DeviceState& s) {
            for (int k = 0; k < NUM_STORED_PRESETS; ++k)
                for (int i = 0; i < NUM_INPUTS; ++i)
                    MarkDeviceInput(s.stored[k].inputs[i], 1 + k, i, kDeviceLevel + 10);
        });
    }
    if (c.recalled)
        m_dev.ModifyState([](DeviceState& s) {
            for (int i = 0; i < NUM_INPUTS; ++i)
                MarkDeviceInput(s.live.inputs[i], 7, i, kDeviceLevel + 20);
        });
    const PresetRecords file = OtherState();
    m_answer = (fs::path(m_dir) / c.name).string();
    ASSERT_TRUE(WriteFile(c, m_answer, file));
    const DeviceState before = m_dev.GetState();
    int levels[NUM_INPUTS];
    for (int i = 0; i < NUM_INPUTS; ++i)
        levels[i] = m_doc->GetMusic(i)->GetLevel();

    Command(c.all ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
    ASSERT_TRUE(Pump(
        [&] { return m_dev.GetState().live.inputs[5].bands[13] == file.live.inputs[5].bands[13]; }, 20000))
        << "the file's live inputs reach the device";
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(m_boxes.empty()) << "the load showed " << (m_boxes.empty() ? "" : m_boxes.front());

    const DeviceState dev = m_dev.GetState();
    const PresetRecords mine = PresetRecords::FromGlobals();
    for (int i = 0; i < NUM_INPUTS; ++i) {
        ExpectInput("the live preset's", i, c, dev.live.inputs[i], before.live.inputs[i], file.live.inputs[i],
                    c.recalled ? nullptr : &mine.live.inputs[i]);
        if (c.json && !c.recalled) {
            EXPECT_EQ(m_doc->GetMusic(i)->GetLevel(), levels[i])
                << "the input page shows input " << i + 1 << "'s level " << m_doc->GetMusic(i)->GetLevel()
                << ", not the device's " << levels[i];
        }
    }
    for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
        if (!c.all || k + 1 >= c.groups) {
            EXPECT_TRUE(dev.stored[k] == before.stored[k])
                << "stored preset " << k + 1 << ", which the file does not carry, was written: its output 1 "
                << "holds level " << int(WORD(dev.stored[k].outputs[0].levelCode)) << ", the device held "
                << int(WORD(before.stored[k].outputs[0].levelCode));
        }
        const std::string where = "stored preset " + std::to_string(k + 1) + "'s";
        for (int i = 0; i < NUM_INPUTS; ++i) {
            if (!c.all || k + 1 >= c.groups) {
                EXPECT_EQ(dev.stored[k].inputs[i], before.stored[k].inputs[i])
                    << "a file that does not carry stored preset " << k + 1 << " changed its input " << i + 1;
                continue;
            }
            ExpectInput(where.c_str(), i, c, dev.stored[k].inputs[i], before.stored[k].inputs[i],
                        file.stored[k].inputs[i], &mine.stored[k].inputs[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PresetFilePartLinkTest, ::testing::ValuesIn(kPartCases),
                         [](const ::testing::TestParamInfo<PartCase>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
