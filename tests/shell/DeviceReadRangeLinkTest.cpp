// A connect whose read finds an output record out of range, online against the emulator through
// the real windows: "File Data Error!" opens clear of the progress window, Yes puts the default
// records on the screen and on the device, and the view is given back and works.
#include "OutputPageLinkFixture.h"

#include "model/KTV_OutData.h"
#include "pages/output/OutRoute_Dlg.h"
#include "shell/DisplayDlg.h"

#include <cstring>
#include <string>

namespace {

constexpr int kOut = 2;             // output 3
constexpr int kFaultyLevel = 30000; // far above any level the device takes

class DeviceReadRangeLink : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        if (HasFatalFailure())
            return;
        m_backend->SetPresent(false);
        m_view->OnInitialUpdate();
        m_view->ShowWindow(SW_SHOW);
        m_page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        ASSERT_NE(m_page, nullptr);
        SetMessageBoxAnswer([this](const CString& text, UINT, int) {
            if (std::string(text.GetString()).find(kDataQuestion) != std::string::npos) {
                ++m_questions;
                m_progressAtQuestion = g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible();
            }
            return IDYES;
        });
    }
    template <class Pred> static bool Pump(Pred pred, int timeoutMs = 10000) {
        return ViewLinkTest::Pump(
            [&] {
                QCoreApplication::processEvents();
                return pred();
            },
            timeoutMs);
    }
    void PumpToolkit() override { QCoreApplication::processEvents(); }

    static bool SameOutputs(const PresetImage& a, const PresetImage& b) {
        return std::memcmp(&a.outputs, &b.outputs, sizeof a.outputs) == 0;
    }
    static PresetImage ProgramImage() {
        std::lock_guard lock(g_linkLock);
        return g_curImage;
    }

    COutputDlg* m_page = nullptr;
    int m_questions = 0;
    bool m_progressAtQuestion = false;
};

TEST_F(DeviceReadRangeLink, YesPutsTheDefaultsOnTheScreenAndTheDeviceAndGivesTheViewBack) {
    m_dev.ModifyState([](DeviceState& s) { s.live.outputs[kOut].levelCode.Set(kFaultyLevel); });
    const int defaultLevel = g_defOutRecords[kOut].levelCode.Get();

    m_reachable = true;
    m_view->m_net.m_bReachable = 1;
    m_view->ConnectNet();
    ASSERT_TRUE(Pump([&] { return m_questions > 0 && g_bOnline.load() && !g_bTransferBusy.load(); }, 15000))
        << "the read's question was asked " << m_questions << " times and the view went online "
        << g_bOnline.load();
    ASSERT_TRUE(Pump([&] { return m_view->IsWindowEnabled() != 0; }, 8000))
        << "the view stays disabled after Yes";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(m_questions, 1);
    EXPECT_FALSE(m_progressAtQuestion) << "the question opened under the topmost progress window";

    // The default record on the screen and on the device, and the device holds what the program does.
    COutRoute_Dlg* strip = m_page->GetStrip(kOut);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->m_spinLevel.GetPos(), defaultLevel);
    EXPECT_EQ(m_doc->GetOut(kOut)->GetLevel(), defaultLevel);
    EXPECT_EQ(m_dev.GetState().live.outputs[kOut].levelCode.Get(), defaultLevel);
    EXPECT_TRUE(SameOutputs(m_dev.GetState().live, ProgramImage()))
        << "the device's outputs differ from the program's";

    // The view works: a click on the strip's polarity reaches the device.
    m_view->ShowSubPage(PAGE_OUTPUT, TRUE);
    const int polarity = m_dev.GetState().live.outputs[kOut].polarity;
    r9test::WindowClick(strip->m_btnPolarity.Widget());
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[kOut].polarity != polarity; }, 5000))
        << "a click on output 3's polarity did not reach the device";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_TRUE(SameOutputs(m_dev.GetState().live, ProgramImage()));
}

} // namespace
