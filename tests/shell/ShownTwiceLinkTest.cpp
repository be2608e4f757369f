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
#include "controls/AppObjects.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Menu.h"
#include "shell/ReMap_Dlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

namespace shown_twice {

// The roads that change which outputs are subwoofers, or their levels and switches, while the
// output page's panel shows the subwoofer level (SUB down).
enum class SubRoad {
    StripList,     // an output's speaker list
    MapReset,      // the map's reset, to the defaults or emptied
    MapRead,       // the map's file read
    PresetFile,    // a single preset file loaded from the Presets menu
    DeviceRead,    // Connect twice reads what the amplifier holds
    LRLink,        // the L&R link copies one side onto the other
    LevelPage,     // an arrow of a subwoofer output's level on the level page
    Paste,         // another output pasted onto a subwoofer output
    SubStripLevel, // an arrow of a subwoofer output's level on its strip
    SubStripOn,    // a subwoofer output's on switch on its strip
    LevelPageOn    // a subwoofer output's on switch on the level page
};

constexpr int kCh5 = 4;
constexpr int kCh7 = 6;
constexpr int kCh8 = 7;
constexpr int kFlSub = 25; // FL-Subwoofer
constexpr int kFirstSub = 22;

struct SubRoadCase {
    const char* name;
    SubRoad road;
    int arg; // the list's code, the reset's answer
    bool chinese;
    // The amplifier before the connect: CH5 on FL-Subwoofer (else on no position), the subwoofer
    // outputs CH7 and CH8 switched off.
    bool ch5Sub;
    bool subsOff;
};

void PrintTo(const SubRoadCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr SubRoadCase kSubRoads[] = {
    {"SubPanel_StripListToSubwoofer", SubRoad::StripList, kFlSub, false, false, false},
    {"SubPanel_StripListToSubwooferChinese", SubRoad::StripList, kFlSub, true, false, false},
    {"SubPanel_StripListToNullTheOnlySubOn", SubRoad::StripList, 0, false, true, true},
    {"SubPanel_StripListToNullTheOnlySubOnChinese", SubRoad::StripList, 0, true, true, true},
    {"SubPanel_MapResetToDefaults", SubRoad::MapReset, 2, false, true, false},
    {"SubPanel_MapResetEmptied", SubRoad::MapReset, 1, false, true, false},
    {"SubPanel_MapRead", SubRoad::MapRead, 0, false, false, false},
    {"SubPanel_PresetFile", SubRoad::PresetFile, 0, false, false, false},
    {"SubPanel_ReadOfTheDevice", SubRoad::DeviceRead, 0, false, false, false},
    {"SubPanel_LRLink", SubRoad::LRLink, 0, false, false, false},
    {"SubPanel_PasteOntoASubwoofer", SubRoad::Paste, 0, false, false, false},
};

// The subwoofer level and switch shown twice: on a subwoofer output's strip or level-page column,
// and on the panel with SUB down.
constexpr SubRoadCase kSubPairs[] = {
    {"SubLevelStripThenPanel", SubRoad::SubStripLevel, 0, false, false, false},
    {"SubLevelStripThenPanelChinese", SubRoad::SubStripLevel, 0, true, false, false},
    {"SubLevelLevelPageThenPanel", SubRoad::LevelPage, 0, false, false, false},
    {"SubOnStripThenPanel", SubRoad::SubStripOn, 0, false, false, false},
    {"SubOnLevelPageThenPanel", SubRoad::LevelPageOn, 0, false, false, false},
};

// What the amplifier's subwoofer outputs hold: the lowest level (600 with none) and whether any is on.
struct SubLook {
    int lowest = 600;
    int on = 0;
    int count = 0;
};

SubLook SubsOf(const DeviceState& s) {
    SubLook look;
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        if (s.speakerMap[static_cast<size_t>(j)] >= kFirstSub) {
            const int level = s.live.outputs[j].levelCode.Get();
            look.lowest = look.count++ == 0 ? level : std::min(look.lowest, level);
            look.on = look.on || s.live.outputs[j].on;
        }
    return look;
}

class SubPanelRoad : public ShownTwiceTest, public ::testing::WithParamInterface<SubRoadCase> {
protected:
    bool Chinese() const override { return GetParam().chinese; }

    void BeforeConnect() override {
        const SubRoadCase& c = GetParam();
        // CH5 at -30.0 dB; the rear subwoofers CH7 at 0.0 dB and CH8 at -15.0 dB.
        m_dev.ModifyState([&](DeviceState& s) {
            const BYTE map[NUM_OUTPUTS] = {6, 12, 15, 18, static_cast<BYTE>(c.ch5Sub ? kFlSub : 0),
                                           0, 22, 23};
            for (int j = 0; j < NUM_OUTPUTS; ++j) {
                s.speakerMap[static_cast<size_t>(j)] = map[j];
                s.live.outputs[j].position = map[j];
            }
            s.live.outputs[kCh5].levelCode.Set(300);
            s.live.outputs[kCh5].on = 1;
            s.live.outputs[kCh7].levelCode.Set(600);
            s.live.outputs[kCh8].levelCode.Set(450);
            s.live.outputs[kCh7].on = c.subsOff ? 0 : 1;
            s.live.outputs[kCh8].on = c.subsOff ? 0 : 1;
        });
    }

    void SetUp() override {
        ShownTwiceTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterSpeakerMenus(); // as the application does at its start
        m_page->ApplyLanguage();
        CMenu::SetTrackHook({});
        SetMessageBoxAnswer([](const CString&, UINT, int) { return IDYES; });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook({});
        m_services.reset();
        ShownTwiceTest::TearDown();
    }

    // The file dialogs answer with path.
    static void AnswerFiles(const std::string& path) {
        SetFileDialogHook([path](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            chosen.push_back(path);
            return TRUE;
        });
    }

    // CH5 put on FL-Subwoofer by its list, after a save; the panel has followed.
    void PickAfterSave(const std::string& path) {
        ASSERT_TRUE(Pump([&] { return std::filesystem::exists(path); })) << "nothing was saved";
        ASSERT_TRUE(WaitLinkIdle());
        PickOnList(kCh5, kFlSub);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitLinkIdle());
        ExpectPanelShowsTheDevice("before the load");
    }

    // A press on a control of a window of the main window found by its click points.
    void PressPart(QWidget* root, CWnd& aim, const std::string& part) {
        for (const r9test::ClickPoint& p : r9test::ClickPoints(root))
            if (p.aim == &aim && p.part == part) {
                Press(aim, p.at);
                return;
            }
        m_handFailed = true;
        ADD_FAILURE() << "no " << part << " of " << r9test::ControlName(&aim) << " to click";
    }

    std::unique_ptr<CViewPresetServices> m_services;

    // What the panel shows, as "level 450, on 1".
    std::string PanelLook() {
        return "level " + std::to_string(m_page->SubSpin().GetPos()) + " (field " +
               std::to_string(m_page->SubEdit().GetValue()) + ", fader " +
               std::to_string(m_page->SubFader().GetPos()) + "), on " +
               std::to_string(m_page->MasterButton().GetCheck());
    }
    static std::string Look(const SubLook& s) {
        return "level " + std::to_string(s.lowest) + " (field " + std::to_string(s.lowest) + ", fader " +
               std::to_string(s.lowest) + "), on " + std::to_string(s.on);
    }

    // A click at the point of a part of a control of the output page ("down arrow", "centre").
    void ClickPart(CWnd& aim, const std::string& part) { PressPart(m_page->Widget(), aim, part); }

    // The real list of an output's strip opens, and the item of the code is clicked.
    void PickOnList(int output, int code) {
        bool picked = false;
        QTimer inList;
        inList.setInterval(5);
        QObject::connect(&inList, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            inList.stop();
            for (QAction* a : menu->actions())
                if (a->isEnabled() && a->data().toUInt() == COutRoute_Dlg::CommandFromCode(code)) {
                    const QPoint global = menu->mapToGlobal(menu->actionGeometry(a).center());
                    const QPointF local = menu->windowHandle()->mapFromGlobal(QPointF(global));
                    QMouseEvent press(QEvent::MouseButtonPress, local, local, QPointF(global), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(menu->windowHandle(), &press);
                    QMouseEvent release(QEvent::MouseButtonRelease, local, local, QPointF(global),
                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(menu->windowHandle(), &release);
                    picked = true;
                    return;
                }
            menu->hide();
        });
        inList.start();
        CWnd& list = m_page->GetStrip(output)->m_btnPosition;
        Press(list, Centre(list));
        inList.stop();
        ASSERT_TRUE(picked) << "CH" << output + 1 << "'s list offered no item for code " << code;
        ASSERT_TRUE(Pump([&] { return g_posState[POS_STATE_OUTPUTS + output] == code; }))
            << "the pick did not reach the program";
    }

    void Travel(const SubRoadCase& c) {
        switch (c.road) {
        case SubRoad::StripList:
            PickOnList(kCh5, c.arg);
            break;
        case SubRoad::MapReset: {
            // The reset's own question: Default, or OK (emptied).
            const int answer = c.arg == 2 ? static_cast<int>(CReMap_Dlg::IDC_DEFAULT) : IDOK;
            CDialog::SetModalHook([answer](CDialog& d) {
                if (CWnd* b = d.GetDlgItem(answer))
                    r9test::WindowClick(b->Widget());
            });
            CWnd& reset = m_page->MapButton(outpage::kMapReset);
            Press(reset, Centre(reset));
            break;
        }
        case SubRoad::MapRead: {
            // The map saved as it is, CH5 then put on FL-Subwoofer, and the saved map read back.
            const std::string path = m_dir + "/sub.vtac";
            AnswerFiles(path);
            CWnd& save = m_page->MapButton(outpage::kMapSave);
            Press(save, Centre(save));
            PickAfterSave(path);
            ASSERT_FALSE(HasFatalFailure());
            CWnd& read = m_page->MapButton(outpage::kMapRead);
            Press(read, Centre(read));
            ASSERT_TRUE(Pump([&] { return g_posState[POS_STATE_OUTPUTS + kCh5] == 0; }))
                << "the read did not take CH5 off FL-Subwoofer";
            break;
        }
        case SubRoad::PresetFile: {
            // The same with a single preset file of the Presets menu.
            m_services = std::make_unique<CViewPresetServices>(*m_view);
            m_services->Install();
            const std::string path = m_dir + "/sub.jtsh";
            AnswerFiles(path);
            m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_SAVE_PC_PRESET), 0), 0);
            PickAfterSave(path);
            ASSERT_FALSE(HasFatalFailure());
            m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_LOAD_PC_PRESET), 0), 0);
            ASSERT_TRUE(Pump([&] {
                return g_posState[POS_STATE_OUTPUTS + kCh5] == 0 && !g_bTransferBusy.load() &&
                       m_view->m_command.Queue().GetQueueCount() == 0;
            })) << "the file's load did not take CH5 off FL-Subwoofer";
            break;
        }
        case SubRoad::DeviceRead:
            // The amplifier put CH5 on FL-Subwoofer behind the program's back.
            m_dev.ModifyState([&](DeviceState& s) {
                s.speakerMap[kCh5] = kFlSub;
                s.live.outputs[kCh5].position = kFlSub;
            });
            Press(m_view->m_btnConnect, Centre(m_view->m_btnConnect));
            ASSERT_TRUE(WaitClosed()) << "the Connect button did not close the link";
            Press(m_view->m_btnConnect, Centre(m_view->m_btnConnect));
            ASSERT_TRUE(WaitOnline()) << "the Connect button did not read the device again";
            break;
        case SubRoad::LRLink:
            CDialog::SetModalHook([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
            Press(m_page->MapButton(outpage::kMapLink), Centre(m_page->MapButton(outpage::kMapLink)));
            ASSERT_EQ(g_bLRLinked.load(), 1) << "the L&R link was not made";
            break;
        case SubRoad::LevelPage: {
            GoTo(Place::LevelPage);
            ASSERT_FALSE(HasFatalFailure());
            const int from = m_dev.GetState().live.outputs[kCh8].levelCode.Get();
            bool clicked = false;
            for (const r9test::ClickPoint& p : r9test::ClickPoints(m_level->Widget()))
                if (!clicked && p.aim == &m_level->OutputSpin(kCh8) && p.part == "down arrow") {
                    Press(*p.aim, p.at);
                    clicked = true;
                }
            ASSERT_TRUE(clicked) << "no down arrow of CH8's level on the level page";
            ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[kCh8].levelCode.Get() == from - 1; }))
                << "the level page's arrow did not step CH8";
            GoTo(Place::Panel);
            break;
        }
        case SubRoad::Paste: {
            CDialog::SetModalHook([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
            for (const auto& [strip, key] : {std::pair{0, Qt::Key_C}, std::pair{kCh8, Qt::Key_V}}) {
                CNumEdit& field = m_page->GetStrip(strip)->m_editLevel;
                Press(field, Centre(field));
                r9test::WindowKey(field.Widget(), key, Qt::ControlModifier,
                                  QString(QChar(key == Qt::Key_C ? 0x03 : 0x16)));
                r9test::Pump();
            }
            ASSERT_TRUE(Pump([&] {
                return m_dev.GetState().live.outputs[kCh8].levelCode ==
                       m_dev.GetState().live.outputs[0].levelCode;
            })) << "CH1 was not pasted onto CH8";
            break;
        }
        case SubRoad::SubStripLevel: {
            const int from = m_dev.GetState().live.outputs[kCh8].levelCode.Get();
            COutRoute_Dlg& strip = *m_page->GetStrip(kCh8);
            bool clicked = false;
            for (const r9test::ClickPoint& p : r9test::ClickPoints(strip.Widget()))
                if (!clicked && p.aim == &strip.m_spinLevel && p.part == "down arrow") {
                    Press(*p.aim, p.at);
                    clicked = true;
                }
            ASSERT_TRUE(clicked) << "no down arrow of CH8's strip level";
            ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[kCh8].levelCode.Get() == from - 1; }))
                << "the strip's arrow did not step CH8";
            break;
        }
        case SubRoad::SubStripOn:
        case SubRoad::LevelPageOn: {
            // CH7 and CH8 switched off, one click each.
            const bool level = c.road == SubRoad::LevelPageOn;
            if (level) {
                GoTo(Place::LevelPage);
                ASSERT_FALSE(HasFatalFailure());
            }
            for (int j : {kCh7, kCh8}) {
                CWnd& on = level ? static_cast<CWnd&>(m_level->OutputOn(j))
                                 : static_cast<CWnd&>(m_page->GetStrip(j)->m_btnOn);
                Press(on, Centre(on));
                ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[j].on == 0; }))
                    << "the click did not switch CH" << j + 1 << " off";
            }
            if (level)
                GoTo(Place::Panel);
            break;
        }
        }
        ASSERT_TRUE(WaitLinkIdle());
    }

    void ExpectPanelShowsTheDevice(const char* when) {
        const SubLook dev = SubsOf(m_dev.GetState());
        EXPECT_EQ(PanelLook(), Look(dev))
            << "SUB down, " << when << " the panel shows another subwoofer level "
            << "or switch than the amplifier's " << dev.count << " subwoofer outputs";
    }
};

} // namespace shown_twice

using shown_twice::SubPanelRoad;

// SUB down, the road; the panel shows what the amplifier's subwoofer outputs hold, its down arrow
// sets every subwoofer output one step below the lowest of them, its on button inverts whether any
// is on; the device's output records carry the map's positions.
TEST_P(SubPanelRoad, ThePanelShowsTheSubwooferOutputsAndItsClicksActOnThem) {
    using namespace shown_twice;
    const SubRoadCase& c = GetParam();
    Press(m_page->SubModeButton(), Centre(m_page->SubModeButton()));
    ASSERT_TRUE(Pump([&] { return m_page->SubModeButton().GetCheck() == 1; })) << "SUB did not go down";
    ASSERT_FALSE(m_handFailed);
    ASSERT_TRUE(WaitLinkIdle());
    ExpectPanelShowsTheDevice("before the road");
    ASSERT_FALSE(HasFailure());

    Travel(c);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(m_handFailed);
    ExpectPanelShowsTheDevice(("after " + std::string(c.name)).c_str());
    {
        const DeviceState s = m_dev.GetState();
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            EXPECT_EQ(s.live.outputs[j].position, s.speakerMap[static_cast<size_t>(j)])
                << "after " << c.name << " the device's CH" << j + 1
                << " record holds another position than its speaker map";
    }

    const DeviceState before = m_dev.GetState();
    const SubLook held = SubsOf(before);
    ClickPart(m_page->SubSpin(), "down arrow");
    ASSERT_FALSE(m_handFailed);
    if (held.count == 0) {
        ASSERT_TRUE(WaitLinkIdle());
    } else {
        const int want = std::max(held.lowest - 1, 0);
        const auto stepped = [&] {
            const DeviceState s = m_dev.GetState();
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                if (s.speakerMap[static_cast<size_t>(j)] >= kFirstSub &&
                    s.live.outputs[j].levelCode.Get() != want)
                    return false;
            return true;
        };
        EXPECT_TRUE(Pump(stepped)) << "after " << c.name << " the panel's down arrow left CH5 at "
                                   << m_dev.GetState().live.outputs[kCh5].levelCode.Get() << " (from "
                                   << before.live.outputs[kCh5].levelCode.Get() << "), CH7 at "
                                   << m_dev.GetState().live.outputs[kCh7].levelCode.Get() << ", CH8 at "
                                   << m_dev.GetState().live.outputs[kCh8].levelCode.Get()
                                   << ", not every subwoofer output at " << want;
        ASSERT_TRUE(WaitLinkIdle());
    }
    const DeviceState afterArrow = m_dev.GetState();
    const SubLook arrowed = SubsOf(afterArrow);
    // With no subwoofer output the arrow steps only the field: nothing to follow.
    if (held.count > 0)
        ExpectPanelShowsTheDevice("after the down arrow");
    Press(m_page->MasterButton(), Centre(m_page->MasterButton()));
    ASSERT_FALSE(m_handFailed);
    if (arrowed.count == 0) {
        ASSERT_TRUE(WaitLinkIdle());
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            EXPECT_EQ(m_dev.GetState().live.outputs[j].on, before.live.outputs[j].on)
                << "with no subwoofer output the panel's clicks switched CH" << j + 1;
    } else {
        const int want = arrowed.on ? 0 : 1;
        const auto switched = [&] {
            const DeviceState s = m_dev.GetState();
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                if (s.speakerMap[static_cast<size_t>(j)] >= kFirstSub && s.live.outputs[j].on != want)
                    return false;
            return true;
        };
        EXPECT_TRUE(Pump(switched)) << "after " << c.name << " the panel's on click left CH7 "
                                    << int(m_dev.GetState().live.outputs[kCh7].on) << ", CH8 "
                                    << int(m_dev.GetState().live.outputs[kCh8].on)
                                    << ", not every subwoofer output " << want
                                    << " (any was on: " << arrowed.on << ")";
        ASSERT_TRUE(WaitLinkIdle());
    }
    if (held.count > 0)
        ExpectPanelShowsTheDevice("after the on click");
}

INSTANTIATE_TEST_SUITE_P(Roads, SubPanelRoad, ::testing::ValuesIn(shown_twice::kSubRoads),
                         [](const ::testing::TestParamInfo<shown_twice::SubRoadCase>& p) {
                             return p.param.name;
                         });
INSTANTIATE_TEST_SUITE_P(Pairs, SubPanelRoad, ::testing::ValuesIn(shown_twice::kSubPairs),
                         [](const ::testing::TestParamInfo<shown_twice::SubRoadCase>& p) {
                             return p.param.name;
                         });
