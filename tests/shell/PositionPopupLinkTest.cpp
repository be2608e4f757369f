// Every output's position popup on the real output page, online against the emulator, after
// picks made through the page: a position another output holds is checked and grey, the output's
// own checked and enabled, and any other offered exactly when the placement rule allows it.
#include "OutputPageLinkFixture.h"

#include "controls/AppObjects.h"
#include "model/PlacementRule.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutStripOwner.h"
#include "platform/ui/Menu.h"

#include <array>
#include <string>

namespace {

using PositionPopupLink = OnlineOutputPageTest;

TEST_F(PositionPopupLink, EachOutputsPopupChecksThePositionsTheOthersHold) {
    ShowPageInFront(PAGE_OUTPUT);
    RegisterSpeakerMenus(); // as the application does at its start
    // Picks in order, each one the popup offers.
    const std::array<std::array<BYTE, NUM_OUTPUTS>, 3> maps = {{
        {6, 12, 15, 18, 19, 20, 22, 23},
        {1, 7, 2, 8, 3, 9, 25, 26},
        {0, 0, 0, 0, 21, 24, 0, 0},
    }};
    for (size_t m = 0; m < 2 * maps.size(); ++m) {
        const auto& map = maps[m % maps.size()];
        const int chinese = m < maps.size() ? 0 : 1;
        SCOPED_TRACE(chinese ? "zh" : "en");
        g_bChinese = chinese;
        m_view->ApplyLanguage(); // the page loads the popup in the language
        ASSERT_NE(g_menuSpkPos.GetSubMenu(0), nullptr);
        for (int o = 0; o < NUM_OUTPUTS; ++o)
            m_page->SendMessage(WM_OUTPUT_SET_POSITION, static_cast<WPARAM>(o), 0);
        for (int o = 0; o < NUM_OUTPUTS; ++o)
            m_page->SendMessage(WM_OUTPUT_SET_POSITION, static_cast<WPARAM>(o), map[static_cast<size_t>(o)]);
        ASSERT_TRUE(WaitLinkIdle());
        const BYTE* codes = g_posState + POS_STATE_OUTPUTS;
        for (int o = 0; o < NUM_OUTPUTS; ++o)
            ASSERT_EQ(codes[o], map[static_cast<size_t>(o)]) << "output " << o + 1;
        for (int n = 0; n < NUM_OUTPUTS; ++n) {
            std::string faults = "never opened";
            CMenu::SetTrackHook([&](CMenu& menu, int, int) -> UINT {
                faults.clear();
                for (int code = 1; code <= SPEAKER_CODE_MAX; ++code) {
                    if (code == 24)
                        continue; // no item
                    const UINT state = menu.GetMenuState(COutRoute_Dlg::CommandFromCode(code), MF_BYCOMMAND);
                    bool held = false;
                    for (int k = 0; k < NUM_OUTPUTS; ++k)
                        held = held || (k != n && codes[k] == code);
                    const bool own = codes[n] == code;
                    const bool checked = held || own;
                    const bool grey = held || (!own && !CPlacementRule::Offers(codes, n, code));
                    if (((state & MF_CHECKED) != 0) != checked || ((state & MF_GRAYED) != 0) != grey)
                        faults += " code " + std::to_string(code) +
                                  (state & MF_CHECKED ? " checked" : " unchecked") +
                                  (state & MF_GRAYED ? " grey" : " enabled") + ";";
                }
                return 0;
            });
            r9test::WindowClick(m_page->GetStrip(n)->m_btnPosition.Widget());
            r9test::Pump();
            CMenu::SetTrackHook(nullptr);
            EXPECT_EQ(faults, "") << "output " << n + 1 << "'s popup";
        }
    }
}

} // namespace
