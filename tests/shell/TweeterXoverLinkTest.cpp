// A tweeter output the device holds with a high-pass below 1000 Hz or with its slope off, online
// against the emulator: the program raises it after the read, and the device gets the raised
// crossover (scrambled while the data are locked), so it holds what the output page shows.
#include "ViewLinkFixture.h"

#include "pages/output/OutputDlg.h"
#include "pages/output/XoverBlock.h"
#include "shell/ViewPresetServices.h"
#include "shell/ViewPresets.h"
#include "support/TimeScale.h"
#include "wire/LinkFrame.h"

#include <QCoreApplication>

#include <cstring>

namespace {

constexpr int kOut = 4;             // output 5: no speaker in the emulator's map
constexpr BYTE kCTweeter = 19;      // C-Tweeter
constexpr size_t kXoverAt = 256;    // the crossover in an output record
constexpr size_t kLockedSize = 288; // what the lock scrambles of an output record

class TweeterXoverLinkTest : public ViewLinkTest {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        if (HasFatalFailure())
            return;
        // The program's own services: the scheduler's "Custom" name notice goes through them.
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        m_backend->SetPresent(false);
        m_view->OnInitialUpdate();
        m_view->ShowWindow(SW_SHOW);
        m_page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        ASSERT_NE(m_page, nullptr);
    }

    void ReleaseProgram() override {
        m_services.reset();
        ViewLinkTest::ReleaseProgram();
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

    bool Connect() {
        m_reachable = true;
        m_view->m_net.m_bReachable = 1;
        m_view->ConnectNet();
        return WaitOnline() && Pump([&] { return m_view->IsWindowEnabled() != 0; });
    }

    // Output 5 becomes a C-Tweeter with this crossover; the live output is scrambled when locked.
    void PutTweeter(const XoverRecord& x, bool locked) {
        m_dev.ModifyState([&](DeviceState& s) {
            s.speakerMap[kOut] = kCTweeter;
            s.live.outputs[kOut].position = kCTweeter;
            s.live.outputs[kOut].xover = x;
            if (!locked)
                return;
            for (OutputRecord& out : s.live.outputs) {
                BYTE* b = reinterpret_cast<BYTE*>(&out);
                for (size_t k = 0; k < kLockedSize; ++k)
                    b[k] ^= LOCK_MASK;
            }
            OutputRecord& first = s.live.outputs[0];
            first.name[0] = '!';
            const char code[] = "ab12  ";
            for (int k = 0; k < 6; ++k)
                first.name[2 + k] = static_cast<char>(code[k] ^ LOCK_MASK);
        });
    }

    // The device's crossover of output 5, unscrambled when the data are locked.
    XoverRecord DeviceXover(bool locked) {
        XoverRecord x = m_dev.GetState().live.outputs[kOut].xover;
        if (locked) {
            BYTE* b = reinterpret_cast<BYTE*>(&x);
            for (size_t k = 0; k < sizeof x; ++k)
                b[k] ^= LOCK_MASK;
        }
        return x;
    }

    // The device holds `want` on output 5, the program the same, and the output page shows it.
    void ExpectHeldAndShown(const XoverRecord& want, bool locked) {
        ASSERT_TRUE(Pump([&] { return DeviceXover(locked) == want; }, r9test::Ms(10000)))
            << "the device holds hpFreq " << DeviceXover(locked).hpFreq.Get() << " slope "
            << int(DeviceXover(locked).hpSlope);
        ASSERT_TRUE(WaitLinkIdle());
        EXPECT_TRUE(DeviceXover(locked) == want) << "nothing sent it back";
        {
            std::lock_guard lock(g_linkLock);
            EXPECT_TRUE(g_curImage.outputs[kOut].xover == want);
        }
        m_page->OnOutputSelect(kOut);
        EXPECT_EQ(m_page->Xover().Spin(CXoverBlock::HPF).GetPos(), want.hpFreq.Get());
        EXPECT_EQ(m_page->Xover().Slope(CXoverBlock::HPF).GetCurSel(), want.hpSlope);
        EXPECT_EQ(m_page->Xover().Spin(CXoverBlock::LPF).GetPos(), want.lpFreq.Get());
    }

    // Every byte of the device's live outputs apart from output 5's crossover is as it was.
    void ExpectOnlyTheXoverMoved(const PresetImage& before) {
        const PresetImage after = m_dev.GetState().live;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            const auto* a = reinterpret_cast<const BYTE*>(&after.outputs[j]);
            const auto* b = reinterpret_cast<const BYTE*>(&before.outputs[j]);
            for (size_t k = 0; k < sizeof(OutputRecord); ++k) {
                if (j == kOut && k >= kXoverAt && k < kXoverAt + sizeof(XoverRecord))
                    continue;
                ASSERT_EQ(a[k], b[k]) << "output " << j + 1 << " byte " << k;
            }
        }
        EXPECT_EQ(std::memcmp(after.inputs, before.inputs, sizeof after.inputs), 0);
    }

    std::unique_ptr<CViewPresetServices> m_services;
    COutputDlg* m_page = nullptr;
};

XoverRecord Xover(int hpFreq, int hpSlope, int lpFreq) {
    XoverRecord x{};
    x.hpFreq.Set(hpFreq);
    x.hpFamily = XOVER_BUTTERWORTH;
    x.hpSlope = static_cast<BYTE>(hpSlope);
    x.lpFreq.Set(lpFreq);
    x.lpFamily = XOVER_BUTTERWORTH;
    x.lpSlope = 1;
    return x;
}

TEST_F(TweeterXoverLinkTest, ATweeterTheDeviceHoldsUnprotectedIsRaisedOnTheDeviceAtConnect) {
    struct Case {
        const char* name;
        XoverRecord device;
        XoverRecord want;
        bool locked;
    };
    const Case cases[] = {
        {"high-pass at 70 Hz", Xover(70, 1, 20000), Xover(1000, 1, 20000), false},
        {"low-pass below 1000 Hz too", Xover(70, 2, 800), Xover(1000, 2, 20000), false},
        {"high-pass slope off", Xover(2000, XOVER_SLOPE_OFF, 20000), Xover(2000, 1, 20000), false},
        {"locked, at 70 Hz and off", Xover(70, XOVER_SLOPE_OFF, 20000), Xover(1000, 1, 20000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutTweeter(c.device, c.locked);
        const PresetImage before = m_dev.GetState().live;
        ASSERT_TRUE(Connect());
        ExpectHeldAndShown(c.want, c.locked);
        ExpectOnlyTheXoverMoved(before);
        EXPECT_EQ(g_bDataLocked.load(), c.locked ? 1 : 0);
        m_view->OnConnectButton();
        ASSERT_TRUE(WaitClosed());
    }
}

TEST_F(TweeterXoverLinkTest, AMachinePresetLoadedOntoATweeterIsRaisedOnTheDevice) {
    // Slot 1 was saved while output 5 played full range from 70 Hz; now it is a C-Tweeter.
    m_dev.ModifyState([](DeviceState& s) { s.stored[0].outputs[kOut].xover = Xover(70, 1, 20000); });
    PutTweeter(Xover(1000, 1, 20000), false);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitLinkIdle());
    {
        std::lock_guard lock(g_linkLock);
        m_view->Presets().ReadDevicePreset(1);
    }
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().presetNumber == 1; }));
    ASSERT_TRUE(WaitOnline());
    ExpectHeldAndShown(Xover(1000, 1, 20000), false);
}

} // namespace
