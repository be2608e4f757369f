// The window core: synchronous sends, posts from other threads, focus order, timers by id,
// capture, hover and leave while a button is held, cursors, system colours.
#include "platform/ui/Brush.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/ui/Wnd.h"
#include "support/LogWnd.h"
#include "support/TimeScale.h"
#include "support/UiEvents.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using r9test::LogWnd;

// WM_USER + 77 lies in the range the platform leaves to applications, so no system message is
// mistaken for this test message.
constexpr UINT WM_TEST = WM_USER + 77;

// Records the focus messages of two siblings in one shared journal.
class FocusWnd : public CWnd {
public:
    // The journal is borrowed, not owned. It must outlive both windows, which the test gets by
    // declaring it before them.
    explicit FocusWnd(std::vector<std::string>* journal, const char* name)
        : m_journal(journal), m_name(name) {}
    // The entry is written before the base handler runs, so the journal order shows when each
    // message arrived.
    void OnSetFocus(CWnd* old) override {
        m_journal->push_back(m_name + " set");
        CWnd::OnSetFocus(old);
    }
    void OnKillFocus(CWnd* next) override {
        m_journal->push_back(m_name + " kill");
        CWnd::OnKillFocus(next);
    }
    std::vector<std::string>* m_journal;
    std::string m_name;
};

// Window a takes focus first so that b.SetFocus has a real window to move focus away from.
TEST(WndTest, KillFocusRunsInsideSetFocus) {
    LogWnd top;
    ASSERT_TRUE(top.CreateTop());
    std::vector<std::string> journal;
    FocusWnd a(&journal, "a"), b(&journal, "b");
    ASSERT_TRUE(a.Create("", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 20, 20), &top, 1));
    ASSERT_TRUE(b.Create("", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(30, 0, 50, 20), &top, 2));
    a.SetFocus();
    // Drops the "a set" entry left by the first SetFocus, so only the switch from a to b is
    // checked.
    journal.clear();
    CWnd* old = b.SetFocus();
    // Everything happened before SetFocus returned, the old window's kill first.
    EXPECT_EQ(old, &a);
    EXPECT_EQ(journal, (std::vector<std::string>{"a kill", "b set"}));
    EXPECT_EQ(CWnd::GetFocus(), &b);
}

TEST(WndTest, SendRunsAtOncePostQueuesAndWorksFromAnotherThread) {
    LogWnd w;
    ASSERT_TRUE(w.CreateTop());
    // A send runs the handler before returning, so the message is already logged on the next line;
    // the LogWnd handler answers 0.
    EXPECT_EQ(w.SendMessage(WM_TEST, 1, 2), 0);
    ASSERT_EQ(w.Of(WM_TEST).size(), 1u);
    w.Clear();
    w.PostMessage(WM_TEST, 3, 4);
    // A posted message waits in the queue until something pumps it, so nothing is logged yet.
    EXPECT_TRUE(w.Of(WM_TEST).empty());
    r9test::Pump();
    ASSERT_EQ(w.Of(WM_TEST).size(), 1u);
    EXPECT_EQ(w.Of(WM_TEST)[0].lParam, 4);

    w.Clear();
    const HWND h = w.m_hWnd;
    // The worker captures the raw HWND by value and uses the global ::PostMessage, so no CWnd
    // object is touched off the UI thread.
    std::thread worker([h] {
        for (int i = 0; i < 50; ++i)
            ::PostMessage(h, WM_TEST, static_cast<WPARAM>(i), 0);
    });
    // Joining first puts all 50 posts in the queue before the single Pump drains them.
    worker.join();
    r9test::Pump();
    const auto got = w.Of(WM_TEST);
    ASSERT_EQ(got.size(), 50u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].wParam, i); // in order
}

TEST(WndTest, TimersByIdRestartAndKill) {
    LogWnd w;
    ASSERT_TRUE(w.CreateTop());
    // SetTimer returns the id it was given, not a new one.
    EXPECT_EQ(w.SetTimer(550, 5), 550u);
    EXPECT_EQ(w.SetTimer(5, 5), 5u);
    EXPECT_EQ(w.SetTimer(5, 5), 5u); // restarting keeps one timer
    QElapsedTimer clock;
    clock.start();
    // Waits until six ticks arrive or r9test::Ms(200) of scaled time passes, whichever comes
    // first. Each processEvents call blocks for up to 20 ms, so the loop does not spin.
    while (clock.elapsed() < r9test::Ms(200) && (w.Of(WM_TIMER).size() < 6))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    std::set<WPARAM> ids;
    for (const auto& m : w.Of(WM_TIMER))
        ids.insert(m.wParam);
    // A set ignores how many ticks each timer gave. It must hold exactly 5 and 550, so the
    // repeated SetTimer(5) made no third id.
    EXPECT_EQ(ids, (std::set<WPARAM>{5, 550}));
    EXPECT_TRUE(w.KillTimer(550));
    EXPECT_TRUE(w.KillTimer(5));
    // A second kill of the same id returns false and does nothing else.
    EXPECT_FALSE(w.KillTimer(5)); // a stopped id is harmless
    // Drains ticks queued before the kills, and Clear drops them, so the 30 ms wait below only
    // sees ticks fired after the kills.
    r9test::Pump();
    w.Clear();
    clock.restart();
    while (clock.elapsed() < 30)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_TRUE(w.Of(WM_TIMER).empty());
}

// Asks for leave tracking on every move, as the skinned buttons do.
class Tracker : public LogWnd {
public:
    void OnMouseMove(UINT flags, CPoint p) override {
        // Asks for both leave and hover with a hover time of 1 ms, re-armed on every move because
        // a delivered hover or leave ends the tracking.
        TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_hWnd, 1};
        ::TrackMouseEvent(&t);
        CWnd::OnMouseMove(flags, p);
    }
    void OnLButtonDown(UINT flags, CPoint p) override {
        // Capture on press keeps moves flowing to this window after the pointer leaves its
        // rectangle.
        SetCapture();
        CWnd::OnLButtonDown(flags, p);
    }
    void OnLButtonUp(UINT flags, CPoint p) override {
        ::ReleaseCapture();
        CWnd::OnLButtonUp(flags, p);
    }
};

TEST(WndTest, LeaveWhileHeldAndHoverAfterItsTime) {
    LogWnd top;
    ASSERT_TRUE(top.CreateTop());
    Tracker t;
    ASSERT_TRUE(t.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 9));
    // The platform's own enter and leave events of the new windows first: a late leave would end
    // the hover tracking the move starts.
    r9test::Pump();
    // Points are in the child's own coordinates. The move arms tracking, and the 1 ms hover time
    // makes a hover due almost at once.
    r9test::Move(t.Widget(), {5, 5});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < r9test::Ms(200) && t.Of(WM_MOUSEHOVER).empty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    EXPECT_EQ(t.Of(WM_MOUSEHOVER).size(), 1u);

    r9test::Press(t.Widget(), {5, 5});
    EXPECT_EQ(CWnd::GetCapture(), &t);
    // Clears the hover and press entries, so the counts below cover only the move made while the
    // button is held.
    t.Clear();
    // The child is 50 pixels wide (x 10 to 60 in its parent), so x = 80 lies outside it.
    r9test::Move(t.Widget(), {80, 5}, Qt::LeftButton); // outside while held
    EXPECT_EQ(t.Of(WM_MOUSELEAVE).size(), 1u);
    ASSERT_FALSE(t.Of(WM_MOUSEMOVE).empty());
    // Under capture the move still arrives, with MK_LBUTTON set and x = 80 in this window's client
    // coordinates even though the point is outside.
    EXPECT_EQ(t.Of(WM_MOUSEMOVE).back().wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(GET_X_LPARAM(t.Of(WM_MOUSEMOVE).back().lParam), 80);
    r9test::Release(t.Widget(), {80, 5});
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(WndTest, HandCursorAndSystemColours) {
    // Loading cursor resource 213 twice must give the same shared handle.
    HCURSOR hand = ::LoadCursor(AfxGetResourceHandle(), 213);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(::LoadCursor(AfxGetResourceHandle(), 213), hand); // loaded once
    QCursor c;
    ASSERT_TRUE(ResourceLoader::LoadCursor(213, &c));
    // ResourceLoader gives the same resource as a QCursor with a (5, 0) hot spot and a 32 x 32
    // image.
    EXPECT_EQ(c.hotSpot(), QPoint(5, 0));
    EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
    // CopyIcon makes a separate handle the caller owns and can destroy. DestroyCursor refuses the
    // shared loaded one, which stays usable.
    HCURSOR copy = ::CopyIcon(hand);
    EXPECT_NE(copy, hand);
    EXPECT_TRUE(::DestroyCursor(copy));
    EXPECT_FALSE(::DestroyCursor(hand)); // shared ones stay
    EXPECT_NE(::LoadCursor(nullptr, IDC_ARROW), nullptr);

    // Each case pairs a system colour index with the RGB value the platform layer must report. The
    // brush from GetSysColorBrush must carry the same colour.
    struct Case {
        int index;
        COLORREF colour;
    } cases[] = {
        {COLOR_BTNFACE, RGB(240, 240, 240)},      {COLOR_BTNSHADOW, RGB(160, 160, 160)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_GRAYTEXT, RGB(109, 109, 109)},
        {COLOR_WINDOW, RGB(255, 255, 255)},       {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    };
    for (const Case& k : cases) {
        // Streaming k.index names the failing index in the test output.
        EXPECT_EQ(GetSysColor(k.index), k.colour) << k.index;
        LOGBRUSH lb{};
        CBrush::FromHandle(GetSysColorBrush(k.index))->GetLogBrush(&lb);
        EXPECT_EQ(lb.lbColor, k.colour);
    }
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
}

TEST(WndTest, WheelGoesToTheWindowUnderThePointerWithScreenCoordinates) {
    LogWnd top;
    ASSERT_TRUE(top.CreateTop());
    LogWnd child;
    ASSERT_TRUE(child.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 3));
    // A delta of -120 is one wheel notch toward the user.
    r9test::Wheel(child.Widget(), {4, 5}, -120);
    const auto wheel = child.Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -120);
    // Unlike button messages, the wheel's lParam holds screen coordinates, so the expected point
    // is the local (4, 5) mapped to global.
    const QPoint g = child.Widget()->mapToGlobal(QPoint(4, 5));
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), g.x());
    EXPECT_EQ(GET_Y_LPARAM(wheel[0].lParam), g.y());
}

// A disabled window takes no input. The pointer passes through a disabled control to its parent, at
// the same place on the screen; a disabled top-level window keeps it, whatever it holds.
TEST(WndTest, ADisabledWindowTakesNoInputAndThePointerPassesToItsParent) {
    // The panel sits at (50, 40) in top and the leaf at (10, 10) in the panel. Every input in the
    // cases below is aimed at leaf (5, 5).
    LogWnd top, panel, leaf;
    ASSERT_TRUE(top.CreateTop());
    ASSERT_TRUE(panel.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, CRect(50, 40, 200, 140), &top, 1));
    ASSERT_TRUE(leaf.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &panel, 2));
    struct Case {
        const char* name;
        CWnd& disabled;
        // Worked for the control case: leaf (5, 5) becomes panel (15, 15). For the parent case it
        // becomes top (50 + 10 + 5, 40 + 10 + 5) = (65, 55).
        LogWnd* taker; // the window that gets the click, none when null
        CPoint at;     // where, in its client coordinates
    } cases[] = {
        {"the control", leaf, &panel, CPoint(15, 15)},
        {"its parent", panel, &top, CPoint(65, 55)},
        {"the top-level window", top, nullptr, CPoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.disabled.EnableWindow(FALSE);
        // Logs are cleared after disabling, so only the click, wheel and key below are counted.
        for (LogWnd* w : {&top, &panel, &leaf})
            w->Clear();
        r9test::WindowClick(leaf.Widget(), QPoint(5, 5));
        r9test::Wheel(leaf.Widget(), QPoint(5, 5), 120);
        r9test::Key(leaf.Widget(), Qt::Key_A, Qt::NoModifier, "a");
        // In every case the leaf itself gets no button, wheel or key message, whether it or one of
        // its ancestors is disabled.
        EXPECT_TRUE(leaf.Of(WM_LBUTTONDOWN).empty() && leaf.Of(WM_LBUTTONUP).empty());
        EXPECT_TRUE(leaf.Of(WM_MOUSEWHEEL).empty());
        EXPECT_TRUE(leaf.Of(WM_KEYDOWN).empty() && leaf.Of(WM_CHAR).empty());
        for (LogWnd* w : {&top, &panel}) {
            const auto down = w->Of(WM_LBUTTONDOWN);
            // Any window other than the expected taker must see no button-down; with a null taker,
            // neither top nor panel does.
            if (w != c.taker) {
                EXPECT_TRUE(down.empty());
                continue;
            }
            ASSERT_EQ(down.size(), 1u);
            // The lParam is in the taker's client coordinates, the same screen point shifted by
            // the offsets above.
            EXPECT_EQ(CPoint(GET_X_LPARAM(down[0].lParam), GET_Y_LPARAM(down[0].lParam)), c.at);
            EXPECT_EQ(w->Of(WM_LBUTTONUP).size(), 1u);
        }
        // Re-enabling restores the tree, so each case starts with only its own window disabled.
        c.disabled.EnableWindow(TRUE);
    }
}

} // namespace
