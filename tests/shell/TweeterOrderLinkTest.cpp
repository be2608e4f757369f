// Every road that rewrites the speaker map, online against the emulator, judged on the device's
// request log replayed frame by frame: no moment where an output is a tweeter below 1000 Hz (or
// with its high-pass off) while the master plays, and no byte of a record written twice, so no
// value between the old and the new one reaches the device.
#include "BatchLinkFixture.h"

#include "devsim/DeviceProtocol.h"
#include "model/TweeterRule.h"
#include "presets/OutputMapFile.h"
#include "shell/DataLock.h"
#include "shell/ReMap_Dlg.h"

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr BYTE kFlTweeter = 1;
constexpr BYTE kFrTweeter = 7;
constexpr int kBefore = 150; // outputs 1 and 2's high-pass before the road

enum class Way { MapFile, ResetEmptied, ResetDefault, PresetFile, AllPresetsFile, UnlockReset };

struct Road {
    const char* name;
    Way way;
};

void PrintTo(const Road& r, std::ostream* os) {
    *os << r.name;
}

const Road kRoads[] = {
    {"MapFile", Way::MapFile},
    {"ResetEmptied", Way::ResetEmptied},
    {"ResetDefault", Way::ResetDefault},
    {"PresetFile", Way::PresetFile},
    {"AllPresetsFile", Way::AllPresetsFile},
    {"UnlockReset", Way::UnlockReset},
};

std::string What(const DevsimRequest& r) {
    const auto& f = r.frame;
    return std::string(f[LinkFrame::OFS_TYPE] == FRAME_WRITE ? "write" : "read") + " of group " +
           std::to_string(f[LinkFrame::OFS_GROUP]) + " index " + std::to_string(f[LinkFrame::OFS_INDEX]) +
           " chunk " + std::to_string(f[LinkFrame::OFS_CHUNK]) + " preset " +
           std::to_string(f[LinkFrame::OFS_PRESET]);
}

class TweeterOrderLinkTest : public batchtest::BatchLinkFixture, public ::testing::WithParamInterface<Road> {
protected:
    // Outputs 1 and 2 full range at 150 Hz, the master on.
    void BeforeConnect() override {
        m_dev.ModifyState([](DeviceState& s) {
            for (int o = 0; o < 2; ++o) {
                XoverRecord& x = s.live.outputs[o].xover;
                x.hpFreq.Set(kBefore);
                x.hpFamily = XOVER_BUTTERWORTH;
                x.hpSlope = 1;
                x.lpFreq.Set(20000);
            }
            s.systemData.masterOn = 1;
        });
    }
    void OnDialog(CDialog& dlg) override {
        if (dynamic_cast<CReMap_Dlg*>(&dlg)) {
            const int id = m_reset == Way::ResetDefault ? CReMap_Dlg::IDC_DEFAULT : IDOK;
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
            return;
        }
        BatchLinkFixture::OnDialog(dlg);
    }

    // A file of the road's kind putting FL- and FR-Tweeter on outputs 1 and 2, still at 150 Hz.
    void WriteTweeterFile(Way way) {
        PresetRecords rec = PresetRecords::FromGlobals();
        rec.speakerMap.speakerMap[0] = kFlTweeter;
        rec.speakerMap.speakerMap[1] = kFrTweeter;
        for (int o = 0; o < NUM_OUTPUTS; ++o)
            rec.xoverTable[o] = rec.live.outputs[o].xover;
        for (PresetImage& s : rec.stored)
            s = rec.live;
        const char* ext = way == Way::MapFile ? "vtac" : way == Way::PresetFile ? "jtsh" : "jtah";
        m_file = (std::filesystem::path(m_dir) / (std::string("tweeters.") + ext)).string();
        CJsonPreset json;
        const bool written = way == Way::MapFile      ? COutputMapFile::WriteFile(m_file.c_str(), rec)
                             : way == Way::PresetFile ? json.WriteSingleFile(m_file.c_str(), rec)
                                                      : json.WriteCompleteFile(m_file.c_str(), rec);
        ASSERT_TRUE(written) << m_file;
    }

    void Travel(Way way) {
        m_reset = way;
        switch (way) {
        case Way::MapFile:
            WriteTweeterFile(way);
            m_page->Map().OnReadMapFile();
            return;
        case Way::ResetEmptied:
        case Way::ResetDefault:
            m_page->Map().OnResetMap();
            return;
        case Way::PresetFile:
            WriteTweeterFile(way);
            m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_LOAD_PC_PRESET), 0), 0);
            return;
        case Way::AllPresetsFile:
            WriteTweeterFile(way);
            m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_LOAD_ALL_PRESETS), 0), 0);
            return;
        case Way::UnlockReset:
            m_view->DataLock().ResetLockedData();
            return;
        }
    }

    Way m_reset = Way::MapFile;
};

// The device's state replayed from `start` through the log: the first frame after which an output
// is a tweeter below the rule's floor with the master on, described; empty when there is none.
std::string FirstUnguardedTweeter(const DeviceState& start, const std::vector<DevsimRequest>& log) {
    CDeviceProtocol device;
    device.State() = start;
    for (const DevsimRequest& r : log) {
        device.Handle(r.frame.data(), static_cast<int>(r.frame.size()), DevsimTransport::Tcp, false, 0);
        const DeviceState& s = device.State();
        if (!s.systemData.masterOn)
            continue;
        for (int o = 0; o < NUM_OUTPUTS; ++o) {
            const XoverRecord& x = s.live.outputs[o].xover;
            if (CTweeterRule::IsTweeter(s.speakerMap[static_cast<size_t>(o)]) &&
                (x.hpFreq.Get() < CTweeterRule::kLowestHpHz || x.hpSlope == XOVER_SLOPE_OFF))
                return "after the " + What(r) + ", output " + std::to_string(o + 1) + " is a tweeter at " +
                       std::to_string(x.hpFreq.Get()) + " Hz slope " + std::to_string(x.hpSlope) +
                       " with the master on";
        }
    }
    return {};
}

} // namespace

TEST_P(TweeterOrderLinkTest, NoTweeterPlaysBelowItsFloorAndEveryByteGoesOutOnce) {
    const Way way = GetParam().way;
    ASSERT_TRUE(WaitLinkIdle());
    const DeviceState start = m_dev.GetState();
    const size_t from = m_dev.GetRequestCount();
    Travel(way);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitEnded()) << "the change never ended";
    ASSERT_TRUE(WaitLinkIdle());
    const auto log = RequestsFrom(from);

    const std::string unguarded = FirstUnguardedTweeter(start, log);
    EXPECT_TRUE(unguarded.empty()) << unguarded;

    // Each byte of a record once; each system record once, but the master's hold and return and
    // the batch's closing source settings, which go through their own read.
    std::map<std::tuple<int, int, int>, std::vector<int>> written;
    std::map<std::pair<int, int>, int> system;
    for (const DevsimRequest& r : log) {
        const auto& f = r.frame;
        if (f[LinkFrame::OFS_TYPE] != FRAME_WRITE)
            continue;
        const int group = f[LinkFrame::OFS_GROUP];
        const int index = f[LinkFrame::OFS_INDEX];
        const int preset = f[LinkFrame::OFS_PRESET];
        if (group == GROUP_SYSTEM) {
            if (index != CMD_SYSTEM_DATA && index != CMD_SOURCE_SET && ++system[{index, preset}] == 2)
                ADD_FAILURE() << "the " << What(r) << " went to the device twice";
            continue;
        }
        std::vector<int>& bytes = written[{group, index, preset}];
        const int size = LinkFrame::RecordPayloadSize(group);
        bytes.resize(static_cast<size_t>(size));
        const int n = LinkFrame::PayloadLength(f.data());
        const int at = n == size ? 0 : f[LinkFrame::OFS_CHUNK] * LinkFrame::CHUNK_SIZE;
        bool again = false;
        for (int k = at; k < at + n && k < size; ++k)
            again = ++bytes[static_cast<size_t>(k)] > 1 || again;
        if (again)
            ADD_FAILURE() << "the " << What(r) << " wrote bytes the change had written already";
    }

    // What the device ends with is what the program shows.
    const DeviceState end = m_dev.GetState();
    std::lock_guard lock(g_linkLock);
    for (int o = 0; o < NUM_OUTPUTS; ++o) {
        EXPECT_EQ(end.speakerMap[static_cast<size_t>(o)], g_posState[POS_STATE_OUTPUTS + o])
            << "output " << o + 1;
        EXPECT_TRUE(end.live.outputs[o].xover == g_curImage.outputs[o].xover)
            << "output " << o + 1 << "'s crossover on the device: " << end.live.outputs[o].xover.hpFreq.Get()
            << " Hz, the program's " << g_curImage.outputs[o].xover.hpFreq.Get() << " Hz";
    }
    if (way == Way::MapFile || way == Way::PresetFile || way == Way::AllPresetsFile) {
        EXPECT_EQ(end.speakerMap[0], kFlTweeter);
        EXPECT_EQ(end.live.outputs[0].xover.hpFreq.Get(), CTweeterRule::kLowestHpHz);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, TweeterOrderLinkTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& p) { return std::string(p.param.name); });
