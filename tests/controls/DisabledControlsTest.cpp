// Every kind of control the pages disable: while disabled, a click through the window, a key and a
// wheel turn change nothing and tell the page nothing; enabled again, the same input acts.
// The model's headers come before any Qt header (Qt defines "slots").
#include "model/Globals.h"

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/ComBoxBtn.h"
#include "controls/DropWnd.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"

#include "SkinControlFixture.h"
#include "support/ResetGlobals.h"

#include <functional>
#include <string>

using namespace skintest;

namespace {

// One control of each disabled kind, each at a value with room to move both ways, plus a plain
// button that takes the focus between inputs.
class DisabledControls : public SkinControlTest {
protected:
    void SetUp() override {
        // Globals are reset before the base set-up, so no earlier test's model values reach the
        // controls below.
        r9test::ResetModelGlobals();
        SkinControlTest::SetUp();
        AttachButton(bit, 7001, BS_PUSHBUTTON, CRect(10, 10, 90, 38));
        bit.SetBitmaps(kBtnNormal, kBtnHover, kBtnPressed);
        AttachButton(xp, 7002, BS_OWNERDRAW, CRect(10, 50, 90, 78));
        xp.SetBitmaps(kBtnNormal, kBtnHover, kBtnPressed, kBtnNormal, kBtnHover, kBtnPressed);
        AttachButton(combo, 7003, BS_PUSHBUTTON, CRect(10, 90, 130, 114));
        combo.SetBitmaps(kBtnNormal, kBtnHover);
        // Selection 1 of the three items is the middle one, so a wheel turn or key has somewhere
        // to go.
        ASSERT_TRUE(combo.CreateDropList(&parent, 7103));
        for (const char* item : {"AUX", "Optical", "Coaxial"})
            combo.AddString(item);
        combo.SetCurSel(1);
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(150, 10, 230, 32), &parent, 7004));
        ASSERT_TRUE(
            spin.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, CRect(232, 10, 248, 32), &parent, 7005));
        spin.SetBuddy(&edit);
        // Range 0 to 600 at 300 leaves an up-arrow click room to raise the position.
        spin.SetRange32(0, 600);
        spin.SetPos(300);
        AttachStatic(fader, 7006, CRect(300, 20, 324, 180));
        ASSERT_TRUE(fader.SetChannelBitmaps(kChannelV, kChannelActiveV, FALSE, 0, 0, 0));
        ASSERT_TRUE(fader.SetThumbBitmaps(kThumbV, kThumbActiveV, FALSE, 0, 0, 0));
        // At 120 of 240 the thumb sits mid-channel, so a click above it, the up key or the wheel
        // can move it.
        fader.SetRange(0, 240, TRUE);
        fader.SetPos(120);
        // Never disabled: the focus is parked here before each input, so a control that takes the
        // focus changes State.
        ASSERT_TRUE(other.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                 CRect(10, 200, 60, 220), &parent, 7007));
        r9test::Pump();
    }
    void TearDown() override {
        combo.HideDropList();
        SkinControlTest::TearDown();
    }

    // What the pages hear of their controls: commands and the controls' own messages.
    size_t Told() const {
        size_t n = 0;
        // WM_USER up to, not including, 0x8000 is the private message range that the controls' own
        // notices use.
        for (const auto& m : parent.log)
            n += m.message == WM_COMMAND || (m.message >= WM_USER && m.message < 0x8000);
        return n;
    }
    static std::string Text(CWnd& w) {
        CString s;
        w.GetWindowText(s);
        return s.GetString();
    }
    // Everything the input could change.
    std::string State() {
        // The last field is the focused control's id: 0 without focus, and 7007 while other holds
        // it.
        return Text(combo) + "|" + std::to_string(combo.GetCurSel()) + "|" +
               std::to_string(combo.GetDropWnd()->IsWindowVisible()) + "|" + Text(edit) + "|" +
               std::to_string(spin.GetPos()) + "|" + std::to_string(fader.GetPos()) + "|" +
               std::to_string(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0);
    }
    static QPoint Centre(CWnd& w) { return w.Widget()->rect().center(); }

    CBitButton bit;
    CXPButton xp;
    CComBoxBtn combo;
    CNumEdit edit;
    CNumSpin spin;
    CBitmapSlider fader;
    CButton other;
};

TEST_F(DisabledControls, TakeNoClickKeyOrWheelAndActAgainWhenEnabled) {
    // Widget-local points: the spin is 16 by 22 pixels, so (8, 3) lies near its top, on the up
    // arrow; the fader is 24 by 160, so (12, 4) lies near its top end.
    const QPoint spinUp(8, 3);
    const QPoint faderTop(12, 4);
    struct Case {
        const char* name;
        CWnd& control;
        std::function<void()> input;
    } cases[] = {
        {"skinned button: click", bit, [&] { r9test::WindowClick(bit.Widget()); }},
        {"skinned button: space", bit,
         [&] { r9test::Key(bit.Widget(), Qt::Key_Space, Qt::NoModifier, " "); }},
        {"xp button: click", xp, [&] { r9test::WindowClick(xp.Widget()); }},
        {"drop button: click", combo, [&] { r9test::WindowClick(combo.Widget()); }},
        {"drop button: wheel", combo, [&] { r9test::Wheel(combo.Widget(), Centre(combo), -120); }},
        {"drop button: space", combo,
         [&] { r9test::Key(combo.Widget(), Qt::Key_Space, Qt::NoModifier, " "); }},
        {"spin: click on its up arrow", spin, [&] { r9test::WindowClick(spin.Widget(), spinUp); }},
        {"edit: click", edit, [&] { r9test::WindowClick(edit.Widget()); }},
        {"edit: typed digit", edit, [&] { r9test::Key(edit.Widget(), Qt::Key_5, Qt::NoModifier, "5"); }},
        {"fader: click above the thumb", fader, [&] { r9test::WindowClick(fader.Widget(), faderTop); }},
        {"fader: up key", fader, [&] { r9test::Key(fader.Widget(), Qt::Key_Up); }},
        {"fader: wheel", fader, [&] { r9test::Wheel(fader.Widget(), Centre(fader), 120); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The enabled pass proves that the same input does reach the control, so the disabled
        // pass's silence is not just a dead input.
        for (const bool enabled : {false, true}) {
            // Each pass starts with the list closed and the focus on other, whatever the previous
            // pass left.
            combo.HideDropList();
            other.SetFocus();
            c.control.EnableWindow(enabled ? TRUE : FALSE);
            r9test::Pump();
            // Cleared after the enable and focus change are pumped, so their messages do not
            // count.
            parent.Clear();
            const std::string before = State();
            c.input();
            r9test::Pump();
            if (!enabled) {
                EXPECT_EQ(Told(), 0u) << "a disabled control told its page";
                EXPECT_EQ(State(), before) << "a disabled control changed";
            } else {
                // Either sign suffices: some inputs, such as a button click, only notify, and
                // others only change State.
                EXPECT_TRUE(Told() > 0 || State() != before) << "the input never reached the control";
            }
        }
    }
}

} // namespace
