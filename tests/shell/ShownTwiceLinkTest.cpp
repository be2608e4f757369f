// A value the main window shows in two places, online against the emulator through real clicks at
// points of the real windows: one of the two controls is clicked, the other then shows what the
// device holds, and the other's own click acts on the device's value (a switch inverts it, an
// arrow steps it by one from there, an input is chosen), not on a look it kept from before.
#include "OutputPageLinkFixture.h"

#include "ClickPoints.h"
#include "ShownOutputMismatch.h"
#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "pages/level/Level_Delay_Dlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/OutputPageLayout.h"
#include "model/RecordRanges.h"

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace shown_twice {

// What is shown twice.
enum class Value { Polarity, On, Level, Delay, Master, Input };
// Where it is shown: the current output's strip, the panel left of the strips (the master and the
// polarity of the current output), the level page, the input list of the title bar.
enum class Place { Strip, Panel, LevelPage, TitleBar };

const char* NameOf(Value v) {
    switch (v) {
    case Value::Polarity:
        return "polarity";
    case Value::On:
        return "on switch";
    case Value::Level:
        return "level";
    case Value::Delay:
        return "delay";
    case Value::Master:
        return "master switch";
    case Value::Input:
        return "input";
    }
    return "?";
}

const char* NameOf(Place p) {
    switch (p) {
    case Place::Strip:
        return "the output's strip";
    case Place::Panel:
        return "the output page's panel";
    case Place::LevelPage:
        return "the level page";
    case Place::TitleBar:
        return "the title bar's input list";
    }
    return "?";
}

// A point worth clicking, or why there is none.
struct ClickPointOr {
    r9test::ClickPoint point;
    std::string error;
};

struct TwiceCase {
    const char* name;
    Value value;
    Place first;  // clicked first
    Place second; // checked, then clicked
    bool chinese;
};

void PrintTo(const TwiceCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr TwiceCase kCases[] = {
    {"PolarityStripThenPanel", Value::Polarity, Place::Strip, Place::Panel, false},
    {"PolarityStripThenPanelChinese", Value::Polarity, Place::Strip, Place::Panel, true},
    {"PolarityPanelThenStrip", Value::Polarity, Place::Panel, Place::Strip, false},
    {"PolarityStripThenLevelPage", Value::Polarity, Place::Strip, Place::LevelPage, false},
    {"PolarityLevelPageThenPanel", Value::Polarity, Place::LevelPage, Place::Panel, false},
    {"PolarityPanelThenLevelPage", Value::Polarity, Place::Panel, Place::LevelPage, false},
    {"OnStripThenLevelPage", Value::On, Place::Strip, Place::LevelPage, false},
    {"OnLevelPageThenStrip", Value::On, Place::LevelPage, Place::Strip, false},
    {"LevelStripThenLevelPage", Value::Level, Place::Strip, Place::LevelPage, false},
    {"LevelLevelPageThenStrip", Value::Level, Place::LevelPage, Place::Strip, false},
    {"DelayStripThenLevelPage", Value::Delay, Place::Strip, Place::LevelPage, false},
    {"DelayLevelPageThenStrip", Value::Delay, Place::LevelPage, Place::Strip, false},
    {"MasterPanelThenLevelPage", Value::Master, Place::Panel, Place::LevelPage, false},
    {"MasterLevelPageThenPanel", Value::Master, Place::LevelPage, Place::Panel, false},
    {"InputTitleBarThenLevelPage", Value::Input, Place::TitleBar, Place::LevelPage, false},
    {"InputLevelPageThenTitleBar", Value::Input, Place::LevelPage, Place::TitleBar, false},
};

// The output page in front, online, and the current output chosen by a click on its strip.
class ShownTwiceTest : public OnlineOutputPageTest {
protected:
    virtual bool Chinese() const { return false; }

    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        if (Chinese()) {
            m_view->ToggleLanguage(TRUE);
            ASSERT_TRUE(g_bChinese.load());
        }
        ShowPageInFront(PAGE_OUTPUT);
        m_level = dynamic_cast<CLevel_Delay_Dlg*>(m_view->PageWindow(PAGE_LEVEL));
        ASSERT_NE(m_level, nullptr);
        // The current output: the first after output 1 with a position that has a delay field on
        // the level page, chosen by its strip's select button.
        for (int j = 1; j < NUM_OUTPUTS && m_out < 0; ++j) {
            const int code = CDelayLevelHelper::CodeOf(j);
            if (code && CDelayLevelHelper::LevelDelayFieldOf(code) >= 0)
                m_out = j;
        }
        ASSERT_GE(m_out, 0) << "no output with a delay field on the level page";
        Press(Strip().m_btnSelect, Centre(Strip().m_btnSelect));
        ASSERT_TRUE(Pump([&] { return g_nCurOut.load() == m_out; }, 3000)) << "the strip's select button";
        ASSERT_TRUE(WaitLinkIdle());
    }

    COutRoute_Dlg& Strip() { return *m_page->GetStrip(m_out); }

    static int PageOf(Place p) { return p == Place::LevelPage ? PAGE_LEVEL : PAGE_OUTPUT; }

    static QPoint Centre(CWnd& c) {
        QWidget* w = c.Widget();
        return w->mapTo(w->window(), w->rect().center());
    }

    // A real click at a point of the control's top-level window; the control must be on top there.
    void Press(CWnd& aim, QPoint at) {
        QWidget* top = aim.Widget()->window();
        CWnd* hit = r9test::ControlAt(top, at);
        m_handFailed = m_handFailed || hit != &aim;
        ASSERT_EQ(hit, &aim) << r9test::ControlName(hit) << " lies over " << r9test::ControlName(&aim);
        r9test::ClickWindowAt(top, at);
        r9test::Pump();
    }

    // The page a place lies on comes to the front by a click on the other page's button.
    void GoTo(Place p) {
        const int page = PageOf(p);
        if (p == Place::TitleBar || g_nCurPage == page)
            return;
        if (page == PAGE_LEVEL)
            Press(*m_page->GetDlgItem(outpage::kLevelPage), Centre(*m_page->GetDlgItem(outpage::kLevelPage)));
        else
            Press(m_level->OutputPageButton(), Centre(m_level->OutputPageButton()));
        ASSERT_TRUE(Pump([&] { return g_nCurPage == page && m_view->PageWindow(page)->IsWindowVisible(); }))
            << "the page did not come to the front";
        ASSERT_TRUE(WaitLinkIdle());
    }

    // The device's value.
    int Device(Value v) {
        const DeviceState s = m_dev.GetState();
        const OutputRecord& o = s.live.outputs[m_out];
        switch (v) {
        case Value::Polarity:
            return o.polarity;
        case Value::On:
            return o.on;
        case Value::Level:
            return o.levelCode.Get();
        case Value::Delay:
            return o.delay.Get();
        case Value::Master:
            return s.systemData.masterOn;
        case Value::Input:
            return s.sourceSet.inputType;
        }
        return -1;
    }

    CNumSpin* LevelPageDelaySpin() { return m_level->Delays().Binding(m_out).spin; }
    CNumEdit* LevelPageDelayField() { return m_level->Delays().Binding(m_out).field; }

    // What the control at a place shows.
    int Shown(Value v, Place p) {
        switch (v) {
        case Value::Polarity:
            return p == Place::Strip   ? Strip().m_btnPolarity.GetCheck()
                   : p == Place::Panel ? m_page->PolarityButton().GetCheck()
                                       : m_level->OutputPhase(m_out).GetCheck();
        case Value::On:
            return p == Place::Strip ? Strip().m_btnOn.GetCheck() : m_level->OutputOn(m_out).GetCheck();
        case Value::Level:
            return p == Place::Strip ? Strip().m_spinLevel.GetPos() : m_level->OutputSpin(m_out).GetPos();
        case Value::Delay:
            return p == Place::Strip ? Strip().m_spinDelay.GetPos()
                                     : (LevelPageDelaySpin() ? LevelPageDelaySpin()->GetPos() : -1);
        case Value::Master:
            return p == Place::Panel ? m_page->MasterButton().GetCheck() : m_level->MasterButton().GetCheck();
        case Value::Input:
            if (p == Place::TitleBar)
                return ItemToInputType(m_view->m_btnInputType.GetCurSel());
            for (int n = 0; n < levelpage::kInputCount; ++n)
                if (m_level->InputButton(n).GetCheck())
                    return n;
            return -1;
        }
        return -1;
    }

    // One of the arrows of a level field, or of the strip's delay field, the one that moves the
    // value away from its nearer end; dir says which way it steps.
    ClickPointOr Arrow(Value v, Place p, int value, int& dir) {
        std::vector<CWnd*> aims;
        QWidget* root = nullptr;
        if (p == Place::Strip) {
            root = Strip().Widget();
            aims = {v == Value::Level ? static_cast<CWnd*>(&Strip().m_spinLevel) : &Strip().m_spinDelay};
            if (v == Value::Delay)
                aims.push_back(&Strip().m_editDelay.SpinButton());
        } else {
            root = m_level->Widget();
            aims = {&m_level->OutputSpin(m_out)};
        }
        const int top = v == Value::Level ? range::kLevel.hi : range::kDelay.hi;
        dir = value > top / 2 ? -1 : 1;
        const std::vector<std::string> parts = dir > 0 ? std::vector<std::string>{"up arrow", "right zone"}
                                                       : std::vector<std::string>{"down arrow", "left zone"};
        std::string seen;
        for (const r9test::ClickPoint& point : r9test::ClickPoints(root))
            for (CWnd* aim : aims) {
                if (point.aim != aim)
                    continue;
                seen += " " + r9test::ControlName(aim) + " (" + point.part + ")";
                for (const std::string& part : parts)
                    if (point.part == part)
                        return {point, ""};
            }
        return {{},
                "no arrow of the " + std::string(NameOf(v)) + " at " + NameOf(p) +
                    " to click; points:" + seen};
    }

    // A click on the control at a place that changes the value; the value the click asks for
    // (a switch: the inverse of `from`; an arrow: `from` one step on; an input: another one).
    int ClickToChange(Value v, Place p, int from) {
        switch (v) {
        case Value::Polarity: {
            CWnd& b = p == Place::Strip   ? static_cast<CWnd&>(Strip().m_btnPolarity)
                      : p == Place::Panel ? static_cast<CWnd&>(m_page->PolarityButton())
                                          : static_cast<CWnd&>(m_level->OutputPhase(m_out));
            Press(b, Centre(b));
            return 1 - from;
        }
        case Value::On: {
            CWnd& b = p == Place::Strip ? static_cast<CWnd&>(Strip().m_btnOn)
                                        : static_cast<CWnd&>(m_level->OutputOn(m_out));
            Press(b, Centre(b));
            return 1 - from;
        }
        case Value::Master: {
            CWnd& b = p == Place::Panel ? static_cast<CWnd&>(m_page->MasterButton())
                                        : static_cast<CWnd&>(m_level->MasterButton());
            Press(b, Centre(b));
            return 1 - from;
        }
        case Value::Level:
        case Value::Delay: {
            // An unlinked delay field of the level page has no arrows: the hand clicks into it and
            // types a millisecond more or less.
            if (v == Value::Delay && p == Place::LevelPage)
                return TypeDelay(from);
            int dir = 0;
            const ClickPointOr arrow = Arrow(v, p, from, dir);
            if (!arrow.error.empty()) {
                m_handFailed = true;
                ADD_FAILURE() << arrow.error;
                return from;
            }
            Press(*arrow.point.aim, arrow.point.at);
            return from + dir;
        }
        case Value::Input: {
            // Hi_Level or AUX1, whichever is not playing.
            const int to = from == 1 ? 3 : 1;
            if (p == Place::LevelPage) {
                Press(m_level->InputButton(to), Centre(m_level->InputButton(to)));
            } else {
                CComBoxBtn& list = m_view->m_btnInputType;
                Press(list, Centre(list));
                if (!list.GetDropWnd()->IsWindowVisible()) {
                    m_handFailed = true;
                    ADD_FAILURE() << "the input list did not open";
                    return from;
                }
                CRect item;
                list.GetListBox()->GetItemRect(InputTypeToItem(to), &item);
                r9test::WindowClick(list.GetListBox()->Widget(),
                                    QPoint(item.CenterPoint().x, item.CenterPoint().y));
                r9test::Pump();
            }
            return to;
        }
        }
        return from;
    }

    int TypeDelay(int from) {
        CNumEdit* field = LevelPageDelayField();
        if (!field) {
            m_handFailed = true;
            ADD_FAILURE() << "the level page has no delay field for output " << m_out + 1;
            return from;
        }
        Press(*field, Centre(*field));
        field->SetSel(0, -1);
        const int to = from > range::kDelay.hi / 2 ? from - 48 : from + 48; // 48 samples a ms
        r9test::WindowType(field->Widget(), QString::number(to / 48.0, 'f', 3));
        r9test::WindowKey(field->Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
        return field->GetValue();
    }

    CLevel_Delay_Dlg* m_level = nullptr;
    int m_out = -1;
    bool m_handFailed = false; // a click could not be made as a hand makes it
};

class ValueShownTwice : public ShownTwiceTest, public ::testing::WithParamInterface<TwiceCase> {
protected:
    bool Chinese() const override { return GetParam().chinese; }
};

// The other roads that bring the current output's polarity or the record around it.
enum class Road { DeviceRead, LRLink, Paste };

struct RoadCase {
    const char* name;
    Road road;
};

void PrintTo(const RoadCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr RoadCase kRoads[] = {
    {"ReadOfTheDevice", Road::DeviceRead},
    {"LRLink", Road::LRLink},
    {"PasteOntoTheOutput", Road::Paste},
};

class PanelPolarityRoad : public ShownTwiceTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    void SetUp() override {
        ShownTwiceTest::SetUp();
        // Every question (the paste's, the link's) answered Yes, the link's dialog with OK.
        CDialog::SetModalHook([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
        SetMessageBoxAnswer([](const CString&, UINT, int) { return IDYES; });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        ShownTwiceTest::TearDown();
    }

    // Ctrl+C or Ctrl+V in a strip's level field, clicked first as a hand starts typing.
    void CtrlKey(COutRoute_Dlg& strip, bool copy) {
        Press(strip.m_editLevel, Centre(strip.m_editLevel));
        r9test::WindowKey(strip.m_editLevel.Widget(), copy ? Qt::Key_C : Qt::Key_V, Qt::ControlModifier,
                          QString(QChar(copy ? 0x03 : 0x16)));
        r9test::Pump();
    }

    void Travel(Road road) {
        switch (road) {
        case Road::DeviceRead: {
            // The amplifier's polarity turned behind the program's back; Connect twice reads it.
            m_dev.ModifyState([&](DeviceState& s) {
                s.live.outputs[m_out].polarity = static_cast<BYTE>(1 - s.live.outputs[m_out].polarity);
            });
            Press(m_view->m_btnConnect, Centre(m_view->m_btnConnect));
            ASSERT_TRUE(WaitClosed()) << "the Connect button did not close the link";
            Press(m_view->m_btnConnect, Centre(m_view->m_btnConnect));
            ASSERT_TRUE(WaitOnline()) << "the Connect button did not read the device again";
            break;
        }
        case Road::LRLink:
            Press(m_page->MapButton(outpage::kMapLink), Centre(m_page->MapButton(outpage::kMapLink)));
            ASSERT_EQ(g_bLRLinked.load(), 1) << "the L&R link was not made";
            break;
        case Road::Paste: {
            const int from = m_out == 0 ? 1 : 0;
            CtrlKey(*m_page->GetStrip(from), true);
            ASSERT_EQ(g_outCopy.source, from) << "Ctrl+C did not copy output " << from + 1;
            CtrlKey(Strip(), false);
            break;
        }
        }
        ASSERT_TRUE(WaitLinkIdle());
    }
};

} // namespace shown_twice

using shown_twice::PanelPolarityRoad;
using shown_twice::ValueShownTwice;

TEST_P(ValueShownTwice, TheOtherShowsTheDeviceAndItsClickActsOnTheDevicesValue) {
    using namespace shown_twice;
    const TwiceCase& c = GetParam();
    const std::string value = NameOf(c.value);
    const std::string first = NameOf(c.first);
    const std::string second = NameOf(c.second);

    // The first place changes the value.
    GoTo(c.first);
    ASSERT_FALSE(HasFatalFailure());
    const int start = Device(c.value);
    ASSERT_EQ(Shown(c.value, c.first), start) << first << " shows another " << value << " than the device";
    const int want1 = ClickToChange(c.value, c.first, start);
    ASSERT_FALSE(m_handFailed);
    ASSERT_TRUE(Pump([&] { return Device(c.value) == want1; }))
        << "a click on " << first << "'s " << value << " left the device at " << Device(c.value) << ", not "
        << want1;
    ASSERT_TRUE(WaitLinkIdle());

    // The second place shows what the device holds.
    GoTo(c.second);
    ASSERT_FALSE(HasFatalFailure());
    const int held = Device(c.value);
    ASSERT_EQ(held, want1);
    EXPECT_EQ(Shown(c.value, c.second), held)
        << "after a click on " << first << "'s " << value << ", " << second << " shows "
        << Shown(c.value, c.second) << " while the device holds " << held;
    EXPECT_EQ(r9test::ShownOutputMismatch(*m_view, m_dev.GetState()), "") << "the random driver's step check";

    // Its own click acts on the device's value.
    const int want2 = ClickToChange(c.value, c.second, held);
    ASSERT_FALSE(m_handFailed);
    EXPECT_TRUE(Pump([&] { return Device(c.value) == want2; }))
        << "the next click on " << second << "'s " << value << " left the device at " << Device(c.value)
        << ", not " << want2 << " (from the device's " << held << ")";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(Shown(c.value, c.second), Device(c.value)) << second << " after its own click";
    // Where both places show at once, the first follows too.
    if (PageOf(c.first) == PageOf(c.second) || c.first == Place::TitleBar || c.second == Place::TitleBar) {
        EXPECT_EQ(Shown(c.value, c.first), Device(c.value))
            << "after a click on " << second << "'s " << value << ", " << first << " shows "
            << Shown(c.value, c.first) << " while the device holds " << Device(c.value);
    }
    EXPECT_EQ(r9test::ShownOutputMismatch(*m_view, m_dev.GetState()), "") << "the random driver's step check";
}

INSTANTIATE_TEST_SUITE_P(Pairs, ValueShownTwice, ::testing::ValuesIn(shown_twice::kCases),
                         [](const ::testing::TestParamInfo<shown_twice::TwiceCase>& p) {
                             return p.param.name;
                         });

// The current output's polarity inverted on its strip first, so the panel has followed once; then
// the road; the panel shows the device's polarity and its click inverts the device's.
TEST_P(PanelPolarityRoad, ThePanelShowsTheDevicesPolarityAndItsClickInvertsIt) {
    using namespace shown_twice;
    const RoadCase& c = GetParam();
    const int start = Device(Value::Polarity);
    Press(Strip().m_btnPolarity, Centre(Strip().m_btnPolarity));
    ASSERT_TRUE(Pump([&] { return Device(Value::Polarity) == 1 - start; })) << "the strip's polarity click";
    ASSERT_TRUE(WaitLinkIdle());
    Travel(c.road);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(m_handFailed);
    const int held = Device(Value::Polarity);
    EXPECT_EQ(Shown(Value::Polarity, Place::Panel), held)
        << "after " << c.name << " the panel's polarity shows " << Shown(Value::Polarity, Place::Panel)
        << " while the device holds " << held;
    EXPECT_EQ(Shown(Value::Polarity, Place::Strip), held) << "the strip after " << c.name;
    Press(m_page->PolarityButton(), Centre(m_page->PolarityButton()));
    ASSERT_FALSE(m_handFailed);
    EXPECT_TRUE(Pump([&] { return Device(Value::Polarity) == 1 - held; }))
        << "after " << c.name << " the panel's polarity click left the device at " << Device(Value::Polarity)
        << ", not " << 1 - held;
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(r9test::ShownOutputMismatch(*m_view, m_dev.GetState()), "") << "the random driver's step check";
}

INSTANTIATE_TEST_SUITE_P(Roads, PanelPolarityRoad, ::testing::ValuesIn(shown_twice::kRoads),
                         [](const ::testing::TestParamInfo<shown_twice::RoadCase>& p) {
                             return p.param.name;
                         });
