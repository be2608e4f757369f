// The main view online against the emulator with the output page in front and its map locked over a
// mapped CH3 (FL-Midrange, high-pass 600 Hz); a position list that opens picks the free FL-Woofer.
// The check every refused change ends with: no frame, and device and screen keep the position.
#pragma once

#include "OutputPageLinkFixture.h"

#include "controls/AppObjects.h"

#include "wire/LinkFrame.h"

class LockedMapLink : public OnlineOutputPageTest {
protected:
    static constexpr int kOut = 2;               // CH3
    static constexpr int kMidrange = 2;          // FL-Midrange: high-pass 600 Hz
    static constexpr int kWoofer = 3;            // FL-Woofer: free, high-pass 70 Hz
    static constexpr UINT kWooferCommand = 4103; // its item in the position list

    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        // The strips' position list, as the program loads it at its start.
        ASSERT_TRUE(CreateDialogBrushAndMenu());
        ShowPageInFront(PAGE_OUTPUT);
        ASSERT_EQ(g_bOutMapLocked.load(), 0);
        m_page->SendMessage(WM_OUTPUT_SET_POSITION, kOut, kMidrange);
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().speakerMap[kOut] == kMidrange; }));
        SetMessageBoxAnswer([](const CString&, UINT, int) { return IDYES; });
        Click(m_page->MapButton(outpage::kMapLock));
        ASSERT_EQ(g_bOutMapLocked.load(), 1);
        ASSERT_TRUE(WaitLinkIdle());
        // A list that opens picks the free woofer position.
        m_popupChoice = [this](CMenu&) {
            ++m_listsOpened;
            return kWooferCommand;
        };
    }
    void TearDown() override {
        m_popupChoice = nullptr;
        SetMessageBoxAnswer(nullptr);
        OnlineOutputPageTest::TearDown();
        g_menuSpkPos.DestroyMenu();
        g_brushDlg.DeleteObject();
    }
    // Frames other than reads logged at from or later.
    size_t WritesFrom(size_t from) {
        size_t n = 0;
        for (const DevsimRequest& r : RequestsFrom(from))
            n += r.frame.size() > LinkFrame::OFS_TYPE && r.frame[LinkFrame::OFS_TYPE] != FRAME_READ;
        return n;
    }
    // The device is idle and holds what it held, and so does the screen.
    void ExpectNothingChanged(const DeviceState& before, size_t from) {
        ASSERT_TRUE(WaitLinkIdle()) << "the link never went idle";
        EXPECT_EQ(m_listsOpened, 0) << "the position list opened";
        m_listsOpened = 0;
        EXPECT_EQ(WritesFrom(from), 0u) << "frames went out";
        const DeviceState after = m_dev.GetState();
        EXPECT_TRUE(after.speakerMap == before.speakerMap) << "the device's map changed";
        EXPECT_TRUE(after.live.outputs[kOut] == before.live.outputs[kOut]) << "the device's output changed";
        EXPECT_EQ(g_posState[POS_STATE_OUTPUTS + kOut], kMidrange) << "the program's map changed";
        CString caption;
        m_page->GetStrip(kOut)->m_btnPosition.GetWindowText(caption);
        EXPECT_STREQ(caption.GetString(), "FL-Midrange");
        EXPECT_EQ(m_doc->GetOut(kOut)->GetHPF()->GetFreq(), 600) << "the crossover was reset";
    }

    int m_listsOpened = 0;
};
