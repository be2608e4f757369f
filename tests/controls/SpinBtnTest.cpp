// Companion button of the numeric field: zones, tracking, zone steps, keys, wheel and its looks.
#include "model/Globals.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "NumFieldHost.h"
#include "res/ResourceTable.h"
#include "support/RenderToPng.h"
#include "support/ResetGlobals.h"
#include "support/TimeScale.h"
#include "support/UiEvents.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// The states stacked and enlarged four times, for looking at small controls.
void SaveGallery(const std::vector<QImage>& images, const QString& name) {
    // The sheet is as wide as the widest image and as tall as all the heights plus a 4-pixel gap
    // after each one. For example, three 66x22 renders give a 66x78 sheet, which is saved at
    // 264x312.
    int w = 0, h = 0;
    for (const QImage& i : images) {
        w = std::max(w, i.width());
        h += i.height() + 4;
    }
    QImage sheet(w, h, QImage::Format_ARGB32);
    // The dark fill shows in the gap rows, so the light button images stand apart from each other.
    sheet.fill(QColor(27, 30, 36));
    QPainter p(&sheet);
    int y = 0;
    for (const QImage& i : images) {
        p.drawImage(0, y, i);
        y += i.height() + 4;
    }
    p.end();
    // scaled() uses Qt's default fast transformation, so each source pixel becomes a plain 4x4
    // block rather than a blurred one.
    sheet.scaled(w * 4, h * 4).save(r9test::TestOutDir() + "/" + name + ".png");
}

// Five consecutive ids start here. The offsets 0 to 3 are the looks SetBitmaps takes, and offset 4
// is the id SetDisabledBitmap takes later.
constexpr UINT kArt = 64800; // normal, left, middle, right lit; disabled
constexpr int kW = 66;
constexpr int kH = 22;

// Every id is registered at kW x kH, which is the size the button adopts from its bitmap. The ids
// kArt..kArt+3 pass the loop counter 0..3 in the sixth field, and the disabled id passes 6.
void RegisterZoneArt() {
    for (int zone = 0; zone < 4; ++zone)
        res::AddArt({kArt + static_cast<UINT>(zone), false, kW, kH, "spin-zones", zone, nullptr, 0});
    res::AddArt({kArt + 4, false, kW, kH, "spin-zones", 6, nullptr, 0});
}

// The spin is the edit's buddy with range 0..100 at position 50, so a step in either direction is
// visible. The button is separate until a test binds it.
struct SpinBtnFixture : ::testing::Test {
    NumFieldHost host;
    CNumEdit edit;
    CNumSpin spin;
    CSpinBtn btn;
    void SetUp() override {
        r9test::ResetModelGlobals();
        RegisterZoneArt();
        ASSERT_TRUE(host.CreateTop(300, 120));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 60, 110, 82), &host, 1500));
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(112, 60, 128, 82), &host, 1501));
        spin.SetBuddy(&edit);
        edit.SetType(NUMTYPE_INT, "");
        spin.SetRange32(0, 100);
        spin.SetPos(50);
        // The button is created at 100x20, and SetBitmaps below resizes it to its art, so the
        // first test can see that the size comes from the bitmap.
        ASSERT_TRUE(btn.Create("", WS_CHILD | WS_VISIBLE | BS_TOP, CRect(10, 10, 110, 30), &host, 1502));
        btn.SetBitmaps(kArt, kArt + 1, kArt + 2, kArt + 3);
        // This drops whatever setup sent to the host, so Commands(1501) counts only the steps made
        // by the test itself.
        host.Clear();
    }
    void Leave() {
        QEvent e(QEvent::Leave);
        // A Leave event sent straight to the widget stands in for the pointer leaving it, without
        // moving anything.
        QApplication::sendEvent(btn.Widget(), &e);
    }
};

TEST_F(SpinBtnFixture, OwnerDrawnAndSizedToItsBitmapWithZonesAtAFifthAndAHalf) {
    EXPECT_EQ(btn.GetKind(), 0);
    EXPECT_EQ(btn.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    CRect rc;
    btn.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), kW);
    EXPECT_EQ(rc.Height(), kH);
    // 66 / 5.5 = 12.
    EXPECT_EQ(btn.GetZone(1), CRect(0, 0, 12, kH));
    // The side zones are each 12 wide (66 / 5.5) and the middle zone gets the other 42 columns.
    // Each rect's right edge is exclusive.
    EXPECT_EQ(btn.GetZone(2), CRect(12, 0, 54, kH));
    EXPECT_EQ(btn.GetZone(3), CRect(54, 0, 66, kH));
    // A width that does not divide: 60 / 5.5 = 10.9, cut toward zero on both sides.
    CSpinBtn narrow;
    // Here the left zone ends at 10 (from 10.9). The right zone starts at 60 - 10.9 = 49.1, which
    // is cut to 49, so it is 11 wide while the left zone is 10.
    ASSERT_TRUE(narrow.Create("", WS_CHILD | BS_TOP, CRect(0, 0, 60, 20), &host, 1503));
    // With id 0 and nothing registered, the button keeps its created 60x20, and the zones are cut
    // from that size.
    narrow.SetBitmaps(0, 0, 0, 0);
    EXPECT_EQ(narrow.GetZone(1), CRect(0, 0, 10, 20));
    EXPECT_EQ(narrow.GetZone(2), CRect(10, 0, 49, 20));
    EXPECT_EQ(narrow.GetZone(3), CRect(49, 0, 60, 20));
    // A bitmap id that does not load keeps the size (drawn as a face fill).
    narrow.SetBitmaps(64999, 0, 0, 0);
    // 64999 lies outside the five registered ids.
    narrow.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 60, 20));
}

TEST_F(SpinBtnFixture, TrackingLightsTheZoneUnderTheMouse) {
    QWidget* w = btn.Widget();
    r9test::Move(w, {5, 5});
    // The pointer already sits at x=5, in zone 1, but nothing is lit until tracking is switched
    // on.
    EXPECT_EQ(btn.GetHotZone(), 0); // tracking off
    btn.SetActive(1);
    // Activation lights the middle zone, not zone 1 under the earlier move, and shows art kArt+2.
    EXPECT_EQ(btn.GetHotZone(), 2);
    EXPECT_EQ(btn.CurrentBitmap(), kArt + 2);
    const struct {
        int x;
        int zone;
    } moves[] = {{0, 1}, {11, 1}, {12, 2}, {53, 2}, {54, 3}, {65, 3}, {30, 2}, {2, 1}};
    // The pairs 11/12 and 53/54 test each zone edge from both sides, and 65 is the last column.
    for (const auto& m : moves) {
        r9test::Move(w, {m.x, 10});
        EXPECT_EQ(btn.GetHotZone(), m.zone) << m.x;
        EXPECT_EQ(btn.CurrentBitmap(), kArt + static_cast<UINT>(m.zone));
    }
    Leave();
    // While tracking is on, leaving the button falls back to the middle zone rather than to 0.
    EXPECT_EQ(btn.GetHotZone(), 2);
    btn.SetActive(0);
    EXPECT_EQ(btn.GetHotZone(), 0);
    EXPECT_EQ(btn.CurrentBitmap(), kArt);
}

TEST_F(SpinBtnFixture, APressOnASideZoneStepsTheBoundSpinAtOnceADoubleClickTwice) {
    QWidget* w = btn.Widget();
    // Unbound: nothing to step, nothing breaks.
    r9test::Click(w, {60, 10});
    // No spin is bound yet, so the right-zone click has nothing to step.
    EXPECT_EQ(spin.GetPos(), 50);

    // The id 1501 is the spin's own control id, and it is the id the host counts commands under.
    btn.BindSpin(1501, &spin);
    // The press counts, whether the zones are lit or not; the middle steps nothing.
    const struct {
        int x;
        bool tracking;
        bool doubleClick;
        int pos;
    } presses[] = {{60, false, false, 51}, {3, false, false, 50}, {30, false, false, 50},
                   {60, true, false, 51},  {3, true, false, 50},  {30, true, true, 50},
                   {60, true, true, 52},   {3, false, true, 50}};
    // Starting at 50, the table walks through these positions: 51, 50, 50, 51, 50, 50, 52, 50. A
    // double click on a side zone steps twice, once for the click and once for the double click,
    // so 50 becomes 52 and then 52 becomes 50.
    int commands = 0;
    for (const auto& p : presses) {
        btn.SetActive(p.tracking ? 1 : 0);
        const int before = spin.GetPos();
        r9test::Move(w, {p.x, 10});
        r9test::Click(w, {p.x, 10});
        if (p.doubleClick) {
            r9test::DoubleClick(w, {p.x, 10});
            r9test::Release(w, {p.x, 10});
        }
        EXPECT_EQ(spin.GetPos(), p.pos) << p.x << (p.doubleClick ? " double" : "");
        // Each unit the position moves is one command to the host, so the move from 50 to 52 adds
        // 2.
        commands += std::abs(p.pos - before);
        EXPECT_EQ(host.Commands(1501), commands) << "each step tells the page";
    }
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "the release lets the mouse go";
}

TEST_F(SpinBtnFixture, AHeldPressRepeatsWhileOnItsZone) {
    btn.BindSpin(1501, &spin);
    QWidget* w = btn.Widget();
    // The helper pumps events until the predicate holds or the deadline passes, then reports
    // whether it holds. The deadline goes through r9test::Ms.
    auto held = [](auto pred, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(r9test::Ms(ms));
        while (!pred() && std::chrono::steady_clock::now() < end)
            NumFieldHost::Flush();
        return pred();
    };
    r9test::Press(w, {60, 10});
    // The press itself gives the first step at once, before any repeat.
    EXPECT_EQ(spin.GetPos(), 51);
    // Reaching 54 needs at least three repeats while the button stays held on the right zone.
    EXPECT_TRUE(held([&] { return spin.GetPos() >= 54; }, 5000)) << "held at " << spin.GetPos();
    // Off its zone the press stops stepping; the release ends it.
    r9test::Move(w, {30, 10}, Qt::LeftButton);
    NumFieldHost::Flush();
    // The snapshot is taken after a flush, so a step queued before the move off the zone is
    // already counted in it.
    const int off = spin.GetPos();
    r9test::Release(w, {30, 10});
    EXPECT_FALSE(held([&] { return spin.GetPos() != off; }, 600));
}

TEST_F(SpinBtnFixture, TheWheelStepsOncePerNotch) {
    btn.BindSpin(1501, &spin);
    QWidget* w = btn.Widget();
    const struct {
        int delta;
        int pos;
    } turns[] = {{120, 51}, {120, 52}, {-120, 51}, {60, 51}, {60, 52}, {-240, 50}, {-40, 50}};
    // A full notch of ±120 is one step. Two half notches of 60 add up to one step, and the -40
    // after -240 stays below a notch, so the position stays at 50.
    for (const auto& t : turns) {
        r9test::Wheel(w, {60, 10}, t.delta);
        EXPECT_EQ(spin.GetPos(), t.pos) << t.delta;
    }
}

TEST_F(SpinBtnFixture, UpAndRightGiveTheFocusToTheField) {
    // The companion belongs to the edit. It is created with its own id 1510, apart from the
    // fixture's button.
    edit.CreateSpinButton(1510);
    CSpinBtn& companion = edit.SpinButton();
    // The edit is read-only, yet Up and Right still hand it the focus.
    edit.SetReadOnly(TRUE);
    for (int key : {Qt::Key_Left, Qt::Key_Down}) {
        companion.SetFocus();
        r9test::Key(companion.Widget(), key);
        EXPECT_EQ(CWnd::GetFocus(), &companion) << key;
    }
    for (int key : {Qt::Key_Up, Qt::Key_Right}) {
        companion.SetFocus();
        r9test::Key(companion.Widget(), key);
        EXPECT_EQ(CWnd::GetFocus(), &edit) << key;
    }
}

TEST_F(SpinBtnFixture, LooksPerZoneAndDisabled) {
    // The base image has no text, so it shows only the unlit bitmap and can serve as the reference
    // for each lit zone.
    btn.SetWindowText("");
    QImage base = r9test::RenderToPng(btn.Widget(), "spinbtn_zone0");
    std::vector<QImage> gallery{base};
    btn.SetActive(1);
    for (int zone : {1, 2, 3}) {
        // x=3, 30 and 60 fall inside zones 1, 2 and 3.
        r9test::Move(btn.Widget(), {zone == 1 ? 3 : zone == 2 ? 30 : 60, 10});
        const QImage img = r9test::RenderToPng(btn.Widget(), QString("spinbtn_zone%1").arg(zone));
        ASSERT_EQ(img.size(), QSize(kW, kH));
        gallery.push_back(img);
        // Only the lit zone differs from the unlit look.
        const CRect lit = btn.GetZone(zone);
        // Every pixel is compared with the base. A lit zone must change something inside its rect
        // and nothing outside it, except the column just left of its left edge and the column at
        // its exclusive right edge.
        bool insideDiffers = false, outsideDiffers = false;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool differs = img.pixel(x, y) != base.pixel(x, y);
                if (lit.PtInRect(CPoint(x, y)))
                    insideDiffers |= differs;
                else
                    outsideDiffers |= differs && x != lit.left - 1 && x != lit.right;
            }
        EXPECT_TRUE(insideDiffers) << zone;
        EXPECT_FALSE(outsideDiffers) << zone;
    }
    // An enabled button without text draws only its bitmap: no white text pixels.
    bool white = false;
    // The text was emptied before the base was rendered, so no pixel of it may be pure white.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            white |= QColor(base.pixel(x, y)) == QColor(Qt::white);
    EXPECT_FALSE(white);

    // Disabled without a disabled bitmap: a button-face fill and the text in grey 0x9B9B9B.
    btn.SetWindowText("12.5");
    btn.EnableWindow(FALSE);
    QImage off = r9test::RenderToPng(btn.Widget(), "spinbtn_disabled_fill");
    gallery.push_back(off);
    // (240, 240, 240) is the button-face fill used when no disabled bitmap exists.
    EXPECT_EQ(QColor(off.pixel(1, 1)), QColor(240, 240, 240));
    bool grey = false;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            grey |= QColor(off.pixel(x, y)) == QColor(155, 155, 155);
    EXPECT_TRUE(grey);
    // With the disabled bitmap it is drawn instead of the fill.
    btn.SetDisabledBitmap(kArt + 4);
    off = r9test::RenderToPng(btn.Widget(), "spinbtn_disabled");
    gallery.push_back(off);
    // Once the disabled art is registered, the corner pixel is no longer the face fill.
    EXPECT_NE(QColor(off.pixel(1, 1)), QColor(240, 240, 240));
    btn.EnableWindow(TRUE);
    btn.SetActive(0);
    // Re-enabled and untracked, the last render shows the text "12.5" over the normal bitmap.
    gallery.push_back(r9test::RenderToPng(btn.Widget(), "spinbtn_text"));
    SaveGallery(gallery, "spinbtn_gallery");
}

} // namespace
