// A locked output map inside the real main view, online against the emulator: a mapped strip's
// position button takes no click or key, and the page refuses a position from whatever sends it.
#include "LockedMapFixture.h"

#include <functional>

namespace {

// Each road is tried in turn on the same locked page, and each is checked on its own before the
// next.
TEST_F(LockedMapLink, APositionCannotChangeOnAnyRoad) {
    COutRoute_Dlg* strip = m_page->GetStrip(kOut);
    ASSERT_NE(strip, nullptr);
    CBitButton& position = strip->m_btnPosition;
    ASSERT_FALSE(position.IsWindowEnabled()) << "a locked map disables the position button";
    struct Road {
        const char* name;
        std::function<void()> act;
    } roads[] = {
        {"a click on the position button", [&] { r9test::WindowClick(position.Widget()); }},
        {"a double click on it",
         [&] {
             // The sequence is press-release, then the double-click event, then its release, the
             // order a real double click delivers.
             r9test::WindowClick(position.Widget());
             r9test::WindowMouse(position.Widget(), QEvent::MouseButtonDblClick,
                                 position.Widget()->rect().center(), Qt::LeftButton, Qt::LeftButton);
             r9test::WindowMouse(position.Widget(), QEvent::MouseButtonRelease,
                                 position.Widget()->rect().center(), Qt::LeftButton, Qt::NoButton);
         }},
        {"space on it", [&] { r9test::Key(position.Widget(), Qt::Key_Space, Qt::NoModifier, " "); }},
        {"a pick from the strip's list", [&] { strip->SendMessage(WM_COMMAND, kWooferCommand); }},
        {"the page's position message", [&] { m_page->SendMessage(WM_OUTPUT_SET_POSITION, kOut, kWoofer); }},
        {"the page's message to empty it", [&] { m_page->SendMessage(WM_OUTPUT_SET_POSITION, kOut, 0); }},
    };
    // The snapshot and request count are taken per road, so a road is judged only by what it alone
    // changed or sent.
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const DeviceState before = m_dev.GetState();
        const size_t from = m_dev.GetRequestCount();
        road.act();
        // Runs the queued messages and the link's replies a road triggered before the check looks
        // at them.
        r9test::Pump();
        ExpectNothingChanged(before, from);
        // A fatal failure means the link never went idle, so later roads' snapshots could not be
        // trusted.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
