// An amplifier that holds a map the position popups could not make (FL-Tweeter on output 1 with
// FL-Full on output 2), online against the emulator through the real main view: the connect
// empties the later output, on the device, in the program and on the screen, without a question;
// the map file and the preset file saved from that state then read back without an error.
#include "OutputPageLinkFixture.h"

#include "model/KTV_OutData.h"
#include "model/PlacementRule.h"
#include "model/SpeakerPos.h"
#include "pages/output/OutRoute_Dlg.h"
#include "platform/ui/CommDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Map = std::array<BYTE, NUM_OUTPUTS>;

// Output 3's FR-Tweeter stands beside output 1's FL-Tweeter once output 2 is empty: the clean-up
// judges each output beside the positions kept before it.
constexpr Map kDeviceMap = {1, 6, 7, 0, 15, 18, 22, 23};
constexpr Map kCleanedMap = {1, 0, 7, 0, 15, 18, 22, 23};

std::string Show(const BYTE* codes) {
    std::string s;
    for (int k = 0; k < NUM_OUTPUTS; ++k)
        s += std::to_string(codes[k]) + " ";
    return s;
}

class RefusedDeviceMapLink : public OnlineOutputPageTest {
protected:
    void BeforeConnect() override {
        m_dev.ModifyState([](DeviceState& s) {
            for (int k = 0; k < NUM_OUTPUTS; ++k)
                s.speakerMap[static_cast<size_t>(k)] = kDeviceMap[static_cast<size_t>(k)];
        });
        SetMessageBoxAnswer([this](const CString& text, UINT, int) {
            m_boxes.emplace_back(text.GetString());
            return IDOK;
        });
    }
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        SetFileDialogHook([this](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            chosen.push_back(m_answer);
            return TRUE;
        });
    }
    void TearDown() override {
        SetFileDialogHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }
    bool Idle() {
        return Pump([&] { return !g_bTransferBusy.load() && m_view->m_command.Queue().GetQueueCount() == 0; },
                    20000) &&
               WaitLinkIdle();
    }
    // The boxes shown since the last call.
    std::string Shown() {
        std::string s;
        for (const std::string& box : m_boxes)
            s += "[" + box + "] ";
        m_boxes.clear();
        return s;
    }
    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }

    std::unique_ptr<CViewPresetServices> m_services;
    std::vector<std::string> m_boxes;
    std::string m_answer;
};

TEST_F(RefusedDeviceMapLink, TheConnectEmptiesTheRefusedOutputAndEveryFileSavedReadsBack) {
    ASSERT_TRUE(CPlacementRule::Refuses(kDeviceMap.data()));
    EXPECT_TRUE(Pump([&] { return m_dev.GetState().speakerMap[1] == kCleanedMap[1]; }, 20000))
        << "the device keeps " << Show(m_dev.GetState().speakerMap.bytes);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Shown(), "") << "the connect asks nothing";

    // One map on the device, in the program and on the screen, and the rule takes it.
    EXPECT_EQ(Show(m_dev.GetState().speakerMap.bytes), Show(kCleanedMap.data()));
    {
        std::lock_guard lock(g_linkLock);
        EXPECT_EQ(Show(g_speakerMap.bytes), Show(kCleanedMap.data()));
        EXPECT_EQ(Show(g_posState + POS_STATE_OUTPUTS), Show(kCleanedMap.data()));
    }
    for (int o = 0; o < NUM_OUTPUTS; ++o) {
        SCOPED_TRACE("output " + std::to_string(o + 1));
        const int code = kCleanedMap[static_cast<size_t>(o)];
        EXPECT_EQ(m_doc->GetOut(o)->GetPositionCode(), code);
        COutRoute_Dlg* strip = m_page->GetStrip(o);
        ASSERT_NE(strip, nullptr);
        CString text;
        strip->m_btnPosition.GetWindowText(text);
        EXPECT_STREQ(text.GetString(), GetSpeakerPosName(code, g_bChinese.load()));
    }
    // The tweeters kept play above their floor, on the device as in the program.
    for (const int o : {0, 2}) {
        const int hp = m_dev.GetState().live.outputs[o].xover.hpFreq.Get();
        EXPECT_GE(hp, 1000) << "output " << o + 1;
        EXPECT_EQ(hp, m_doc->GetOut(o)->GetHPF()->GetFreq()) << "output " << o + 1;
    }

    // The map file and the preset file of this state read back without an error.
    m_answer = m_dir + "/kept.vtac";
    m_page->Map().OnSaveMapFile();
    ASSERT_TRUE(std::filesystem::exists(m_answer));
    m_page->Map().OnReadMapFile();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Shown(), "") << "the map file";
    m_answer = m_dir + "/kept.jtsh";
    Command(ID_SAVE_PC_PRESET);
    ASSERT_TRUE(std::filesystem::exists(m_answer));
    Command(ID_LOAD_PC_PRESET);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Shown(), "") << "the preset file";
    EXPECT_EQ(Show(m_dev.GetState().speakerMap.bytes), Show(kCleanedMap.data()));
}

} // namespace
