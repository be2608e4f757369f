// A JSON preset file with an array shorter than its record: the bytes it lacks would be whatever
// the program holds at the time, so the same file would write other records fresh from a start
// than after Save All Presets read the slots. It is refused whole with its read error, both
// times, and nothing is written. Online through the view's menu commands against the emulator.
#include "PresetMenuLinkFixture.h"

#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetFileIo.h"
#include "presets/PresetRecords.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"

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

struct ShortCase {
    const char* name;
    bool all;         // an all-presets file (else a single preset)
    const char* path; // the array cut short: keys, and numbers for array elements
    int keep;         // values left in it
};
constexpr ShortCase kShortCases[] = {
    {"stored-music.jtah", true, "data/3/music/music/2", 60},
    {"stored-output.jsah", true, "data/1/output/output/4", 250},
    {"five-inputs.jtah", true, "data/0/music/music", 5},
    {"source-set.jtah", true, "system/pc_source_set", 4},
    {"no-group.jtah", true, "data", 0},
    {"live-music.jtsh", false, "data/music/music/0", 60},
    {"live-output.jssh", false, "data/output/output/7", 250},
};

void PrintTo(const ShortCase& c, std::ostream* os) {
    *os << c.name;
}

// The element or member at one step of a path.
cJSON* Step(cJSON* c, const std::string& step) {
    return std::isdigit(static_cast<unsigned char>(step[0]))
               ? cJSON_GetArrayItem(c, std::stoi(step))
               : cJSON_GetObjectItemCaseSensitive(c, step.c_str());
}

class PresetFileShortLinkTest : public PresetMenuLinkFixture,
                                public ::testing::WithParamInterface<ShortCase> {
protected:
    void BeforeConnect() override {
        // Slots a session before this program saved: none of them the start-up defaults.
        m_dev.ModifyState([](DeviceState& s) {
            for (int k = 0; k < NUM_STORED_PRESETS; ++k)
                for (int i = 0; i < NUM_INPUTS; ++i) {
                    s.stored[k].inputs[i].bands[3].gainCode = static_cast<SHORT>(590 + 3 * k + i);
                    s.stored[k].inputs[i].levelCode = static_cast<SHORT>(550 + k);
                    s.stored[k].outputs[i].levelCode = static_cast<SHORT>(520 + k);
                }
        });
    }

    // The program's records as another state would save them (every value in range), with the
    // case's array cut short.
    static bool WriteShortFile(const ShortCase& c, const std::string& path) {
        PresetRecords r = PresetRecords::FromGlobals();
        for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
            r.stored[k] = r.live;
            for (int i = 0; i < NUM_INPUTS; ++i)
                r.stored[k].inputs[i].bands[3].gainCode = static_cast<SHORT>(610 + k);
        }
        for (InputRecord& in : r.live.inputs)
            in.bands[3].gainCode = SHORT(640);
        CJsonPreset json;
        const std::string printed = c.all ? json.PrintComplete(r, 0) : json.PrintSingle(r, 0);
        std::unique_ptr<cJSON, void (*)(cJSON*)> root(cJSON_Parse(printed.c_str()), cJSON_Delete);
        cJSON* at = root.get();
        const std::string p = c.path;
        for (std::size_t from = 0; at && from <= p.size();) {
            const std::size_t end = std::min(p.find('/', from), p.size());
            at = Step(at, p.substr(from, end - from));
            from = end + 1;
        }
        if (!cJSON_IsArray(at))
            return false;
        while (cJSON_GetArraySize(at) > c.keep)
            cJSON_DeleteItemFromArray(at, c.keep);
        char* text = cJSON_Print(root.get());
        std::vector<BYTE> bytes(text, text + std::strlen(text));
        cJSON_free(text);
        CJsonPreset::Scramble(bytes.data(), bytes.size());
        return CPresetFileIo::WriteFileAtomic(path.c_str(), bytes);
    }

    // Loads the file; the read error alone is shown, and the device and the program keep their
    // records with no write between.
    void ExpectRefused(const ShortCase& c, const char* when) {
        SCOPED_TRACE(when);
        m_boxes.clear();
        m_answer = (fs::path(m_dir) / c.name).string();
        const DeviceState device = m_dev.GetState();
        const PresetRecords mine = PresetRecords::FromGlobals();
        const size_t from = m_dev.GetRequestCount();
        Command(c.all ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
        ASSERT_TRUE(Idle());
        const std::vector<std::string> refused = {c.all ? "Read all presets file error!"
                                                        : "Read presets file  error!"};
        EXPECT_EQ(m_boxes, refused) << "a file with an array cut short was not refused with its read error";
        int writes = 0;
        for (const DevsimRequest& r : RequestsFrom(from))
            writes += r.frame.size() > LinkFrame::OFS_TYPE && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE;
        EXPECT_EQ(writes, 0) << "the refused file wrote " << writes << " frames";
        const DeviceState after = m_dev.GetState();
        EXPECT_TRUE(after.live == device.live) << "the device's live preset changed";
        for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
            const BYTE* now = RecordBytes(after.stored[k]);
            const BYTE* was = RecordBytes(device.stored[k]);
            int at = 0;
            while (at < IMAGE_SIZE && now[at] == was[at])
                ++at;
            EXPECT_EQ(at, IMAGE_SIZE)
                << "stored preset " << k + 1 << " changed from its byte " << at << ": "
                << int(now[at % IMAGE_SIZE]) << ", the device held " << int(was[at % IMAGE_SIZE]);
        }
        EXPECT_TRUE(PresetRecords::FromGlobals() == mine) << "the program's records changed";
    }
};

TEST_P(PresetFileShortLinkTest, RefusedWholeFreshAndAfterTheSlotsWereRead) {
    const ShortCase& c = GetParam();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(WriteShortFile(c, (fs::path(m_dir) / c.name).string()));
    ExpectRefused(c, "fresh from a start");
    if (HasFatalFailure())
        return;

    m_answer = (fs::path(m_dir) / "slots").string();
    Command(ID_SAVE_ALL_PRESETS);
    ASSERT_TRUE(Pump([&] { return fs::exists(m_answer + ".jtah") && !g_bTransferBusy.load(); }, 20000));
    ASSERT_TRUE(Idle());
    ExpectRefused(c, "after Save All Presets");
}

INSTANTIATE_TEST_SUITE_P(Files, PresetFileShortLinkTest, ::testing::ValuesIn(kShortCases),
                         [](const ::testing::TestParamInfo<ShortCase>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
