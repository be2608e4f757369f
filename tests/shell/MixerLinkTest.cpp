// The mixer popup inside the real main view, online against the emulator over TCP: opened by the
// view's mixer command, a knob typed into a pane reaches the device as exactly its mix byte.
#include "OutputPageLinkFixture.h"

#include "pages/input/MixKnobMap.h"
#include "pages/input/PopuMixInput.h"
#include "shell/ViewMenus.h"
#include "support/RenderToPng.h"
#include "support/UiEvents.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace {

class MixerLink : public OnlineOutputPageTest {
protected:
    static constexpr int kOutput = 2;
    static constexpr int kKnob = 1;
    // Knob 1's mix byte of output 3 under the current input type, and a value it does not hold.
    void FindKnobByte() {
        int type = 0;
        {
            std::lock_guard lock(g_linkLock);
            type = g_pcSourceSet.inputType;
        }
        at = CMixKnobMap::KnobByte(kKnob, type, g_nDeviceType.load());
        ASSERT_GE(at, 264) << "input type " << type << " has a byte for knob 1";
        old = CMixKnobMap::ReadMixByte(*m_doc->GetOut(kOutput), at);
        value = old == 37 ? 38 : 37;
    }
    int at = 0;
    int old = 0;
    int value = 0;
};

} // namespace

TEST_F(MixerLink, AKnobSetInThePopupReachesTheDeviceAsExactlyItsMixByte) {
    ASSERT_NO_FATAL_FAILURE(FindKnobByte());
    const PresetImage before = m_dev.GetState().live;

    bool acted = false;
    CDialog::SetModalHook([&](CDialog& d) {
        ASSERT_EQ(g_pMixPopup, &d) << "the command opened the popup";
        CRouteMixCom* pane = g_pMixPopup->Pane(kOutput);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->Spin(kKnob).GetPos(), old);
        // Typed and confirmed with Enter, as a user does.
        r9test::TypeInto(pane->Edit(kKnob), std::to_string(value).c_str());
        EXPECT_EQ(pane->Fader(kKnob).GetPos(), value);
        r9test::RenderToPng(d.Widget(), "mixer_popup_online_en");
        acted = true;
        d.EndDialog(IDOK);
    });
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MIXER_MENU, 0), 0);
    CDialog::SetModalHook(nullptr);
    ASSERT_TRUE(acted);
    EXPECT_EQ(g_pMixPopup, nullptr);
    EXPECT_EQ(CMixKnobMap::ReadMixByte(*m_doc->GetOut(kOutput), at), value);

    const size_t byteAt =
        offsetof(PresetImage, outputs) + kOutput * sizeof(OutputRecord) + static_cast<size_t>(at);
    ExpectDeviceChangedOnly(before, {ImageSpan{byteAt, 1}});
    const PresetImage after = m_dev.GetState().live;
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&after)[byteAt], value);
}

// A knob set while the link waits for an answer is still waiting to go out when the output page
// refreshes (another output's curve shown): the refresh keeps it, and the device gets it.
TEST_F(MixerLink, AKnobWaitingToGoOutSurvivesAPageRefresh) {
    ASSERT_NO_FATAL_FAILURE(FindKnobByte());
    ASSERT_LT(at, 272) << "knob 1 is a byte of mix row 1";
    const PresetImage before = m_dev.GetState().live;

    // In the open popup: the worker waits for a late answer to its next poll (shorter than its
    // answer limit), so the knob's mark stays pending while the page refreshes.
    CDialog::SetModalHook([&](CDialog& d) {
        CRouteMixCom* pane = g_pMixPopup ? g_pMixPopup->Pane(kOutput) : nullptr;
        ASSERT_NE(pane, nullptr);
        const size_t from = m_dev.GetRequestCount();
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_DEVICE_STATE, 1, r9test::Ms(600)});
        ASSERT_TRUE(Pump([&] {
            const auto log = RequestsFrom(from);
            return std::any_of(log.begin(), log.end(), [](const DevsimRequest& r) { return r.faulted; });
        })) << "the poll whose answer comes late was never sent";
        r9test::TypeInto(pane->Edit(kKnob), std::to_string(value).c_str());
        d.EndDialog(IDOK);
    });
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MIXER_MENU, 0), 0);
    CDialog::SetModalHook(nullptr);
    const int other = g_nCurOut.load() == 5 ? 6 : 5;
    Click(m_page->Toggles().Toggle(other));
    EXPECT_EQ(CMixKnobMap::ReadMixByte(*m_doc->GetOut(kOutput), at), value)
        << "the refresh took the knob back";

    const size_t byteAt =
        offsetof(PresetImage, outputs) + kOutput * sizeof(OutputRecord) + static_cast<size_t>(at);
    ExpectDeviceChangedOnly(before, {ImageSpan{byteAt, 1}});
    const PresetImage after = m_dev.GetState().live;
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&after)[byteAt], value) << "the device did not get the knob";
}

// Escape, then Return, in a pane whose knob field has the focus, in both languages: every pane of
// the mixer is still shown and nothing goes to the device.
TEST_F(MixerLink, EscapeThenReturnInAPaneLeavesEveryPaneShownAndSendsNothing) {
    ASSERT_TRUE(WaitLinkIdle());
    const PresetImage before = m_dev.GetState().live;
    for (const int chinese : {0, 1}) {
        g_bChinese = chinese;
        const std::string language = chinese ? "Chinese" : "English";
        bool acted = false;
        CDialog::SetModalHook([&](CDialog& d) {
            CRouteMixCom* pane = g_pMixPopup ? g_pMixPopup->Pane(kOutput) : nullptr;
            ASSERT_NE(pane, nullptr);
            const size_t from = m_dev.GetRequestCount();
            r9test::WindowClick(pane->Edit(kKnob).Widget());
            r9test::Pump();
            ASSERT_TRUE(pane->Edit(kKnob).Widget()->hasFocus()) << "the click focused knob 1's field";
            r9test::WindowKey(d.Widget(), Qt::Key_Escape);
            r9test::Pump();
            r9test::WindowKey(d.Widget(), Qt::Key_Return);
            r9test::Pump();
            for (int i = 0; i < CPopuMixInput::kPanes; ++i) {
                CRouteMixCom* p = g_pMixPopup->Pane(i);
                if (p && p->GetSafeHwnd()) {
                    EXPECT_TRUE(p->IsWindowVisible())
                        << "in " << language << " Escape, then Return hid output " << i + 1 << "'s pane";
                }
            }
            ASSERT_TRUE(WaitLinkIdle());
            size_t writes = 0;
            for (const DevsimRequest& r : RequestsFrom(from))
                writes += r.frame.size() > LinkFrame::OFS_TYPE && r.frame[LinkFrame::OFS_TYPE] != FRAME_READ;
            EXPECT_EQ(writes, 0u) << "in " << language << " the keys sent frames to the device";
            r9test::RenderToPng(d.Widget(), QString::fromStdString("mixer_keys_" + language));
            acted = true;
            d.EndDialog(IDOK);
        });
        m_view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MIXER_MENU, 0), 0);
        CDialog::SetModalHook(nullptr);
        ASSERT_TRUE(acted) << "the mixer opened in " << language;
    }
    g_bChinese = 0;
    EXPECT_TRUE(m_dev.GetState().live == before) << "the device's image changed";
}
