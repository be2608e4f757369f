// A linked speaker group's delays stepped by a user on the level page, online against the
// emulator: a 3-way front left (CH1 tweeter, CH3 midrange, CH5 woofer), delays typed, the group
// linked with its toggle (the arrows show what was typed), then
// each way a hand steps a linked field (a click on either arrow, a double click, a held press, the
// Up and Down keys, the wheel) moves the field by a step in the unit shown and all three outputs
// by the same samples (the group's spacing stays in cm and inch too), and the device holds what
// the fields show.
#include "OutputPageLinkFixture.h"

#include "model/Conversions.h"
#include "model/SpeakerGroupTable.h"
#include "pages/level/Level_Delay_Dlg.h"
#include "support/UiEvents.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWindow>

#include <array>
#include <functional>

namespace {

using namespace levelpage;

constexpr std::array<int, 3> kOutputs{0, 2, 4}; // FL tweeter, midrange, woofer
constexpr std::array<int, 3> kFields{0, 1, 2};  // their delay fields

ImageSpan OutputLevelBlock(int n) {
    return {offsetof(PresetImage, outputs) + static_cast<size_t>(n) * sizeof(OutputRecord) + 248, 8};
}

// A wheel turn over w, routed by the toolkit from the top-level window as the window system's is.
void WindowWheel(QWidget* w, QPoint pos, int delta) {
    const QPoint global = w->mapToGlobal(pos);
    QCursor::setPos(global);
    QWindow* window = w->window()->windowHandle();
    const QPointF local = window->mapFromGlobal(QPointF(global));
    QWheelEvent e(local, QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &e);
}

// The delay after `steps` steps of one unit shown in `unit`, as the stepped field moves.
int Stepped(int delay, int unit, int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
        const int s = steps > 0 ? 1 : -1;
        delay = unit == DELAY_UNIT_CM ? StepDelayCm(delay, s)
                                      : (unit == DELAY_UNIT_INCH ? StepDelayInch(delay, s) : delay + s);
    }
    return std::clamp(delay, 0, range::kDelay.hi);
}

class LinkedDelayLinkTest : public OnlineLevelPageTest {
protected:
    void SetUp() override {
        OnlineLevelPageTest::SetUp();
        if (HasFatalFailure())
            return;
        const int codes[NUM_OUTPUTS] = {1, 7, 2, 8, 3, 9, 22, 23};
        for (int n = 0; n < NUM_OUTPUTS; ++n)
            g_posState[POS_STATE_OUTPUTS + n] = static_cast<BYTE>(codes[n]);
        g_spkGroups.Rebuild();
        m_level->RefreshAll();
        // The delays typed, as a user sets them before linking: 1, 0.5 and 2 ms, Tab moving from
        // one field to the next.
        const char* typed[3] = {"1", "0.5", "2"};
        r9test::WindowClick(m_level->DelayField(kFields[0]).Widget());
        for (size_t i = 0; i < kFields.size(); ++i) {
            QWidget* field = m_level->DelayField(kFields[i]).Widget();
            ASSERT_EQ(QApplication::focusWidget(), field);
            r9test::WindowType(field, typed[i]);
            r9test::WindowKey(field, Qt::Key_Tab, Qt::NoModifier, "\t");
            r9test::Pump();
        }
        ASSERT_EQ(ModelDelays(), (std::array<int, 3>{48, 24, 96}));
        CBtnPng& toggle = m_level->LinkToggle(6800); // the three-way variant's toggle
        ASSERT_TRUE(toggle.IsWindowVisible());
        r9test::WindowClick(toggle.Widget());
        r9test::Pump();
        ASSERT_EQ(g_spkGroups.frontLeft.linkFlag, 1);
        for (int k : kFields)
            ASSERT_TRUE(Companion(k).IsWindowVisible()) << "linked field " << k << " shows its arrows";
        ASSERT_TRUE(Pump([&] { return DeviceDelaysAre({48, 24, 96}); }));
        ExpectScreenIsDevice("typed, then linked");
    }

    CSpinBtn& Companion(int k) { return m_level->DelayField(k).SpinButton(); }
    QPoint ZonePoint(int k, int zone) {
        const CPoint c = Companion(k).GetZone(zone).CenterPoint();
        return {c.x, c.y};
    }
    std::array<int, 3> ModelDelays() {
        std::array<int, 3> d{};
        for (size_t i = 0; i < kOutputs.size(); ++i)
            d[i] = m_doc->GetOut(kOutputs[i])->GetDelay();
        return d;
    }
    bool DeviceDelaysAre(const std::array<int, 3>& want) {
        const DeviceState s = m_dev.GetState();
        for (size_t i = 0; i < kOutputs.size(); ++i)
            if (s.live.outputs[kOutputs[i]].delay != want[i])
                return false;
        return true;
    }
    // The device holds what each field shows, and the arrows show the field's text.
    void ExpectScreenIsDevice(const char* what) {
        const DeviceState s = m_dev.GetState();
        for (size_t i = 0; i < kOutputs.size(); ++i) {
            CNumEdit& field = m_level->DelayField(kFields[i]);
            EXPECT_EQ(field.GetValue(), s.live.outputs[kOutputs[i]].delay)
                << what << ", CH" << kOutputs[i] + 1;
            CString shown, arrows;
            field.GetWindowText(shown);
            Companion(kFields[i]).GetWindowText(arrows);
            EXPECT_STREQ(arrows, shown) << what;
        }
    }
};

TEST_F(LinkedDelayLinkTest, EachWayOfSteppingALinkedFieldMovesTheWholeGroupOnTheDevice) {
    const struct {
        const char* what;
        int unit;
        int field;
        std::function<void(QWidget*, QPoint left, QPoint right)> act;
        int steps;
    } ways[] = {
        {"a click on the right arrow", DELAY_UNIT_MS, 0,
         [](QWidget* w, QPoint, QPoint right) { r9test::WindowClick(w, right); }, 1},
        {"a click on the left arrow", DELAY_UNIT_CM, 1,
         [](QWidget* w, QPoint left, QPoint) { r9test::WindowClick(w, left); }, -1},
        {"a double click on the right arrow", DELAY_UNIT_INCH, 2,
         [](QWidget* w, QPoint, QPoint right) {
             // The toolkit's order: the second press comes with the double click.
             r9test::WindowClick(w, right);
             r9test::WindowMouse(w, QEvent::MouseButtonPress, right, Qt::LeftButton, Qt::LeftButton);
             r9test::WindowMouse(w, QEvent::MouseButtonDblClick, right, Qt::LeftButton, Qt::LeftButton);
             r9test::WindowMouse(w, QEvent::MouseButtonRelease, right, Qt::LeftButton, Qt::NoButton);
         },
         2},
        {"the Up key", DELAY_UNIT_MS, 1,
         [](QWidget* w, QPoint, QPoint) {
             r9test::WindowClick(w); // the middle takes the focus and steps nothing
             r9test::WindowKey(w, Qt::Key_Up);
         },
         1},
        {"the Down key", DELAY_UNIT_CM, 2,
         [](QWidget* w, QPoint, QPoint) {
             r9test::WindowClick(w);
             r9test::WindowKey(w, Qt::Key_Down);
         },
         -1},
        {"the wheel up", DELAY_UNIT_INCH, 0,
         [](QWidget* w, QPoint, QPoint) {
             WindowWheel(w, {5, 5}, 120);
         },
         1},
        {"the wheel down two notches", DELAY_UNIT_MS, 2,
         [](QWidget* w, QPoint, QPoint) {
             WindowWheel(w, {5, 5}, -240);
         },
         -2},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        r9test::WindowClick(m_level->UnitButton(way.unit).Widget());
        r9test::Pump();
        ASSERT_EQ(g_nDelayUnit.load(), way.unit);
        EXPECT_TRUE(WaitLinkIdle());
        m_dev.ClearRequests();
        const PresetImage before = m_dev.GetState().live;
        const std::array<int, 3> from = ModelDelays();
        // The stepped field moves by whole units shown; the others by as many samples, so the
        // group's spacing stays in every unit.
        const auto k = static_cast<size_t>(way.field);
        const int moved = Stepped(from[k], way.unit, way.steps) - from[k];
        std::array<int, 3> want{};
        for (size_t i = 0; i < want.size(); ++i)
            want[i] = std::clamp(from[i] + moved, 0, range::kDelay.hi);
        way.act(Companion(way.field).Widget(), ZonePoint(way.field, 1), ZonePoint(way.field, 3));
        ASSERT_TRUE(Pump([&] { return DeviceDelaysAre(want); }, 8000))
            << way.what << " did not move every linked output by the " << moved << " samples of " << way.steps
            << " step(s) of field " << way.field << ": "
            << "from " << from[0] << "/" << from[1] << "/" << from[2] << ", program " << ModelDelays()[0]
            << "/" << ModelDelays()[1] << "/" << ModelDelays()[2];
        EXPECT_EQ(ModelDelays(), want);
        ExpectDeviceChangedOnly(before, {OutputLevelBlock(0), OutputLevelBlock(2), OutputLevelBlock(4)});
        ExpectScreenIsDevice(way.what);
    }
}

TEST_F(LinkedDelayLinkTest, AHeldPressOnAnArrowRepeatsForTheWholeGroup) {
    r9test::WindowClick(m_level->UnitButton(DELAY_UNIT_MS).Widget());
    r9test::Pump();
    EXPECT_TRUE(WaitLinkIdle());
    const PresetImage before = m_dev.GetState().live;
    const std::array<int, 3> from = ModelDelays();
    QWidget* arrows = Companion(1).Widget();
    const QPoint right = ZonePoint(1, 3);
    r9test::WindowMouse(arrows, QEvent::MouseButtonPress, right, Qt::LeftButton, Qt::LeftButton);
    const bool repeated = Pump([&] { return ModelDelays()[1] >= from[1] + 4; }, 8000);
    r9test::WindowMouse(arrows, QEvent::MouseButtonRelease, right, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(repeated) << "the held press stepped " << ModelDelays()[1] - from[1] << " time(s)";
    // The posted group steps of the last repeat run before the comparison.
    const int steps = ModelDelays()[1] - from[1];
    const std::array<int, 3> want{from[0] + steps, from[1] + steps, from[2] + steps};
    ASSERT_TRUE(Pump([&] { return ModelDelays() == want && DeviceDelaysAre(want); }, 8000))
        << "every linked output moved by the " << steps << " steps";
    ExpectDeviceMatchesOnly(before, {OutputLevelBlock(0), OutputLevelBlock(2), OutputLevelBlock(4)});
    ExpectScreenIsDevice("held press");
}

} // namespace
