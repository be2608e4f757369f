// The combo button and its drop list: placement of the popup, picks, silent reverts, the wheel
// and key steps, the captions of disabled buttons, the move reports and the looks of each state.
// The model's headers come before any Qt header (Qt defines "slots").
#include "model/Globals.h"

#include "ControlFixture.h"

#include "controls/ComBoxBtn.h"
#include "controls/DropBtn.h"
#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "res/ResourceTable.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <iterator>
#include <vector>

using namespace ctltest;

namespace {

// Ids of the normal, hover and disabled skins; Make hands them to SetBitmaps and SetDisabledBitmap
// after AddComboArt has registered art under these ids.
constexpr UINT kNormal = 9101, kHover = 9102, kDisabled = 9103;
// The id the drop list is created with; every pick report the tests check carries it as wParam.
constexpr UINT kListId = 0x5001;
// The combo's control id; the move reports carry it as lParam.
constexpr int kButtonId = 2100;

// Registers three 120 by 24 skins, which is why the bound button ends up 120 by 24 whatever
// rectangle it was attached with. The table is static, so it lives for the whole program.
void AddComboArt() {
    static const res::ArtSpec art[] = {
        {kNormal, false, 120, 24, "combo", 0, nullptr, 0},
        {kHover, false, 120, 24, "combo", 1, nullptr, 0},
        {kDisabled, false, 120, 24, "combo", 6, nullptr, 0},
    };
    res::RegisterArt(art);
}

// The desktop work area that the popup placement is measured against; the above-the-button test
// places the parent 60 pixels above its bottom edge.
CRect WorkArea() {
    CRect work;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Each test builds its own parent and combo through Make; TearDown closes any popup a test left
// open.
struct ComboFixture : ::testing::Test {
    std::unique_ptr<RecordingParent> parent;
    CComBoxBtn combo;

    // parentY sets the parent's screen top so a test can push the button near the work area's end,
    // and id lets a test pick the control id (the source-match test passes 2862). Skins are
    // registered before the button is bound and its bitmaps set, and the drop list is created last
    // with the parent as owner; a failed creation stops the test.
    void Make(int parentY = 100, int id = kButtonId) {
        AddComboArt();
        parent = std::make_unique<RecordingParent>(RGB(27, 30, 36), 300, 200);
        parent->MoveWindow(100, parentY, 300, 200, TRUE);
        parent->Attach<CButton>(combo, static_cast<UINT>(id), CRect(20, 20, 100, 40), BS_PUSHBUTTON, "");
        combo.SetBitmaps(kNormal, kHover);
        combo.SetDisabledBitmap(kDisabled);
        ASSERT_TRUE(combo.CreateDropList(parent.get(), kListId));
    }
    // Adds the first n of ten fixed names, so index 1 is always "AUX 2" and index 2 "Optical"; n
    // may be at most 10.
    void Fill(int n) {
        static const char* names[] = {"AUX 1",    "AUX 2", "Optical", "Coaxial", "Bluetooth",
                                      "Hi.Level", "USB",   "Line 8",  "Line 9",  "Line 10"};
        for (int i = 0; i < n; ++i)
            combo.AddString(names[i]);
    }
    CDropListBox* List() { return combo.GetListBox(); }
    CString Caption() {
        CString s;
        combo.GetWindowText(s);
        return s;
    }
    // The picks are posted rather than sent, so the queue is pumped first; without it a pick made
    // just before would not be recorded yet.
    std::vector<Recorded> Selects() {
        Pump();
        return parent->Of(WM_COMBO_SELECT);
    }
    void TearDown() override {
        if (combo.GetDropWnd())
            combo.HideDropList();
    }
};

// GetDrawKind reports 0 for a push button, 2 for an auto check box and 4 for an auto radio button.
// Binding makes the push button owner-drawn and resizes it from the 80 by 20 rectangle to the 120
// by 24 skin.
TEST_F(ComboFixture, BindingMakesOwnerDrawnAndSizesToTheSkin) {
    Make();
    EXPECT_EQ(combo.GetDrawKind(), 0);
    EXPECT_EQ(combo.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    CRect rc;
    combo.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 120, 24));
    // Check-box and radio kinds are not painted by the combo.
    CComBoxBtn check, radio;
    parent->Attach<CButton>(check, 2101, CRect(0, 60, 50, 80), BS_AUTOCHECKBOX, "x");
    parent->Attach<CButton>(radio, 2102, CRect(0, 90, 50, 110), BS_AUTORADIOBUTTON, "y");
    EXPECT_EQ(check.GetDrawKind(), 2);
    EXPECT_EQ(radio.GetDrawKind(), 4);
}

// The row height is fixed from the font when the list is made: a later SetListFont with a 30-pixel
// font leaves the row unchanged, yet still yields a bold variant.
TEST_F(ComboFixture, ListItemHeightComesFromTheFontOnce) {
    Make();
    // The font's line and a clear row above and below it.
    const int row = List()->GetItemHeight(0);
    EXPECT_GE(row, 14 + 2);
    CFont other;
    other.CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    List()->SetListFont(&other, TRUE);
    EXPECT_EQ(List()->GetItemHeight(0), row);
    ASSERT_NE(List()->GetBoldFont(), nullptr);
    LOGFONT lf{};
    List()->GetBoldFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    // A fresh list starts at 16.
    CDropWnd popup;
    // A drop window made on its own, with no font set, reports a 16-pixel row.
    ASSERT_TRUE(popup.Create(&combo, 0));
    EXPECT_EQ(popup.GetListBox()->GetItemHeight(0), 16);
}

// Case table: with no items the list still opens 130 pixels tall, 3 items fit exactly in 3 rows,
// and 10 items are cut to 130. The two ASSERTs keep 3 rows under and 10 rows over that limit;
// otherwise the cases would not tell the limit from the item count.
TEST_F(ComboFixture, PopupHeightFromItemCountBelowOrAboveTheButton) {
    Make();
    CRect button;
    combo.GetWindowRect(&button);
    const int row = List()->GetItemHeight(0);
    ASSERT_LT(3 * row, 130);
    ASSERT_GT(10 * row, 130);
    struct Case {
        int items, height;
    };
    for (const Case c : {Case{0, 130}, Case{3, 3 * row}, Case{10, 130}}) {
        combo.ResetContent();
        Fill(c.items);
        combo.ShowDropList();
        const CRect drop = combo.GetDropRect();
        // The popup overlaps the button's bottom edge by one pixel, so its top is button.bottom -
        // 1 while its bottom is button.bottom plus the height.
        EXPECT_EQ(drop.top, button.bottom - 1) << c.items;
        EXPECT_EQ(drop.bottom, button.bottom + c.height) << c.items;
        EXPECT_EQ(drop.Width(), 120) << c.items;
        EXPECT_TRUE(combo.GetDropWnd()->IsWindowVisible());
        CRect shown;
        combo.GetDropWnd()->GetWindowRect(&shown);
        EXPECT_EQ(shown, drop);
        combo.HideDropList();
        EXPECT_FALSE(combo.GetDropWnd()->IsWindowVisible());
    }
}

// With the button within 60 pixels of the work area's end, three rows no longer fit below it. The
// popup then ends at the button's top and spans exactly h above it, without the one-pixel overlap
// used below.
TEST_F(ComboFixture, PopupOpensAboveWhenTheWorkAreaEndsBelow) {
    Make(WorkArea().bottom - 60);
    Fill(3);
    CRect button;
    combo.GetWindowRect(&button);
    const int h = 3 * List()->GetItemHeight(0);
    ASSERT_GT(button.bottom + h, WorkArea().bottom);
    combo.ShowDropList();
    EXPECT_EQ(combo.GetDropRect(), CRect(button.left, button.top - h, button.left + 120, button.top));
}

// Hovering item 2 makes it current without a report; only the click posts WM_COMBO_SELECT with the
// list id and index, copies the text to the caption, stores the index as the saved selection and
// closes the popup.
TEST_F(ComboFixture, PickPostsListIdAndIndexAndBecomesTheCaption) {
    Make();
    Fill(4);
    combo.SetCurSel(0);
    combo.ShowDropList();
    CDropWnd* popup = combo.GetDropWnd();
    CRect item;
    List()->GetItemRect(2, &item);
    CPoint inside = item.CenterPoint();
    CPoint screen = inside;
    List()->ClientToScreen(&screen);
    // The real cursor is put on the item as well as the synthetic move; the next test shows that a
    // change made while the cursor is off the popup is reverted.
    QCursor::setPos(screen.x, screen.y);
    MoveTo(*List(), inside);
    EXPECT_EQ(combo.GetCurSel(), 2); // follows the mouse, reports nothing
    EXPECT_TRUE(Selects().empty());
    Click(*List(), inside);
    const auto picks = Selects();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].wParam, kListId);
    EXPECT_EQ(picks[0].lParam, 2);
    EXPECT_EQ(Caption(), CString("Optical"));
    EXPECT_EQ(List()->GetSavedSel(), 2);
    EXPECT_FALSE(popup->IsWindowVisible());
}

// Saved selection 1 is what the revert goes back to: a Down key with the cursor off the popup
// closes it, keeps index 1 and posts nothing, so the caption stays "AUX 2".
TEST_F(ComboFixture, SelectionChangeWithTheCursorOutsideRevertsSilently) {
    Make();
    Fill(4);
    List()->SetSavedSel(1);
    combo.SetCurSel(1);
    combo.ShowDropList();
    CRect drop = combo.GetDropRect();
    QCursor::setPos(drop.right + 50, drop.bottom + 50);
    List()->SetFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(List()->Widget(), &down);
    EXPECT_FALSE(combo.GetDropWnd()->IsWindowVisible());
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_TRUE(Selects().empty());
    EXPECT_EQ(Caption(), CString("AUX 2"));
}

// Hiding an already hidden popup twice must leave its show status at 0, so the next press on the
// button still opens the list.
TEST_F(ComboFixture, HidingAHiddenPopupLeavesThePressOpeningIt) {
    Make();
    Fill(3);
    combo.HideDropList();
    combo.HideDropList();
    EXPECT_EQ(combo.GetDropWnd()->GetShowStatus(), 0u);
    Click(combo, CPoint(10, 10));
    EXPECT_TRUE(combo.GetDropWnd()->IsWindowVisible());
}

// Wheel deltas add up to whole notches of 120: two halves of -60 make one step, from 1 to 2. At
// the last item the step is still reported with index 2, and +240 moves only one item, back to 1.
// Two VK_UP then go 1 to 0 and stay at 0, both reported, while VK_LEFT posts nothing: five reports
// in all.
TEST_F(ComboFixture, WheelStepsByWholeNotchesAndReportsEvenAtTheEnds) {
    Make();
    Fill(3);
    combo.SetCurSel(1);
    Wheel(combo, CPoint(5, 5), -60); // half a notch: nothing yet
    EXPECT_TRUE(Selects().empty());
    Wheel(combo, CPoint(5, 5), -60);
    auto s = Selects();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].lParam, 2);
    EXPECT_EQ(s[0].wParam, kListId);
    Wheel(combo, CPoint(5, 5), -120); // at the last item: stays, still reports
    s = Selects();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].lParam, 2);
    Wheel(combo, CPoint(5, 5), 240); // limited to one notch
    s = Selects();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2].lParam, 1);
    EXPECT_EQ(Caption(), CString("AUX 2"));
    combo.StepByKey(VK_UP);
    combo.StepByKey(VK_UP);
    combo.StepByKey(VK_LEFT); // not a step key
    s = Selects();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[3].lParam, 0);
    EXPECT_EQ(s[4].lParam, 0);
}

// With no items neither the wheel nor the step keys post anything; the selection stays LB_ERR and
// the caption empty.
TEST_F(ComboFixture, EmptyListTakesNoStep) {
    Make();
    Wheel(combo, CPoint(5, 5), -120);
    Wheel(combo, CPoint(5, 5), 120);
    combo.StepByKey(VK_DOWN);
    combo.StepByKey(VK_UP);
    EXPECT_TRUE(Selects().empty());
    EXPECT_EQ(combo.GetCurSel(), LB_ERR);
    EXPECT_EQ(Caption(), CString(""));
}

// While disabled the caption reads NULL, and enabling again keeps NULL. Only after
// SetNullWhenDisabled(TRUE) does a disable and enable cycle show the current item's text, here
// index 2, "Optical".
TEST_F(ComboFixture, DisabledCaptionIsNullAndComesBackOnlyWithTheFlag) {
    Make();
    Fill(3);
    combo.EnableWindow(FALSE);
    combo.SetCurSel(2);
    EXPECT_EQ(Caption(), CString("NULL"));
    combo.EnableWindow(TRUE);
    EXPECT_EQ(Caption(), CString("NULL"));
    combo.SetNullWhenDisabled(TRUE);
    combo.EnableWindow(FALSE);
    combo.EnableWindow(TRUE);
    EXPECT_EQ(Caption(), CString("Optical"));
}

// While g_bSourceTypeMatch is set, only the combo with id 2862 draws red text; its neighbour 2863
// stays white. With TRUE passed and the flag set, the colour is 204,204,204.
TEST_F(ComboFixture, SourceMatchColoursOnlyTheInputTypeCombo) {
    Make(100, 2862);
    CComBoxBtn other;
    parent->Attach<CButton>(other, 2863, CRect(20, 60, 100, 80), BS_PUSHBUTTON, "");
    g_bSourceTypeMatch = 1;
    EXPECT_EQ(combo.StateTextColor(FALSE), RGB(255, 0, 0));
    EXPECT_EQ(other.StateTextColor(FALSE), RGB(255, 255, 255));
    EXPECT_EQ(combo.StateTextColor(TRUE), RGB(204, 204, 204));
    // The global is reset here so the tests after this one see white text.
    g_bSourceTypeMatch = 0;
    EXPECT_EQ(combo.StateTextColor(FALSE), RGB(255, 255, 255));
}

// Move reports need EnableMoveNotify, and a second move to the same point posts nothing. A report
// carries the button id as lParam and 0 as wParam while the list is closed, but all bits set once
// it is open; opening the list also gives it the focus.
TEST_F(ComboFixture, MoveReportsFlagsOrOpenListAndGivesTheListFocus) {
    Make();
    Fill(3);
    combo.EnableMoveNotify(TRUE);
    MoveTo(combo, CPoint(5, 5));
    MoveTo(combo, CPoint(5, 5)); // same point: reported once
    auto moves = parent->Of(WM_CONTROL_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].wParam, 0u);
    EXPECT_EQ(moves[0].lParam, kButtonId);
    EXPECT_TRUE(combo.IsHovered());
    combo.ShowDropList();
    MoveTo(combo, CPoint(6, 5));
    moves = parent->Of(WM_CONTROL_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].wParam, 0xFFFFFFFFu);
    EXPECT_EQ(CWnd::GetFocus(), List());
    // The list losing the focus closes the popup.
    combo.SetFocus();
    EXPECT_FALSE(combo.GetDropWnd()->IsWindowVisible());
}

// Each state is rendered to a named image and checked by colour. The caption is white in the
// normal state, with Chinese text too. The face pixel at 22,30 changes on hover. The caption turns
// grey 204,204,204 when disabled with the flag set, and red when pressed.
TEST_F(ComboFixture, LooksOfEveryState) {
    Make();
    for (const char* s : {"光纤", "蓝牙", "AUX"})
        combo.AddString(s);
    combo.SetCurSel(1);
    QImage img = Render(*parent, "controls-combo-normal-zh");
    EXPECT_GT(CountNear(img, CRect(20, 20, 140, 44), RGB(255, 255, 255), 40), 5); // white caption
    combo.ResetContent();
    Fill(5);
    combo.SetCurSel(2);
    img = Render(*parent, "controls-combo-normal");
    const COLORREF face = Pixel(img, 22, 30);
    MoveTo(combo, CPoint(5, 5));
    img = Render(*parent, "controls-combo-hover");
    EXPECT_NE(Pixel(img, 22, 30), face);
    // The hover is cleared before the disabled render so that image shows only the disabled look.
    combo.SendMessage(WM_MOUSELEAVE);
    combo.SetNullWhenDisabled(TRUE);
    combo.EnableWindow(FALSE);
    img = Render(*parent, "controls-combo-disabled");
    EXPECT_GT(CountNear(img, CRect(20, 20, 140, 44), RGB(204, 204, 204), 30), 5);
    combo.EnableWindow(TRUE);
    combo.SetPressed(TRUE);
    img = Render(*parent, "controls-combo-pressed");
    EXPECT_GT(CountNear(img, CRect(20, 20, 140, 44), RGB(255, 0, 0), 60), 5);
    combo.SetPressed(FALSE);

    // The open list with the item under the mouse highlighted.
    combo.ShowDropList();
    // Row 3 made current gets the highlight fill 13,133,138, while row 0 keeps the list background
    // 27,34,50.
    List()->SetCurSel(3);
    const QImage list = Render(*combo.GetDropWnd(), "controls-combo-list");
    CRect item;
    List()->GetItemRect(3, &item);
    EXPECT_EQ(Pixel(list, item.left + 2, item.CenterPoint().y), RGB(13, 133, 138));
    List()->GetItemRect(0, &item);
    EXPECT_EQ(Pixel(list, item.left + 2, item.CenterPoint().y), RGB(27, 34, 50));
}

// The list is rendered twice, at the normal row height and with rows 4 pixels taller. An item
// whose ink box is shorter in the normal render has lost rows, and its box must also start below
// row 0 and end above the row height.
TEST_F(ComboFixture, EveryItemShowsItsWholeTextClearOfTheFrameInBothScripts) {
    Make();
    // An underscore lies in the last rows of the font's line; Chinese glyphs fill the line.
    const char* const items[] = {"Hi_Level", "HiLevel", "高电平", "光纤", "AUX"};
    for (const char* s : items)
        combo.AddString(s);
    constexpr int kCount = static_cast<int>(std::size(items));
    const COLORREF back = RGB(27, 34, 50);
    // The ink of each item's text within the rows the item shows, relative to its top.
    const auto inks = [&](const char* name) {
        combo.ShowDropList();
        List()->SetCurSel(-1);
        const QImage img = Render(*combo.GetDropWnd(), name);
        std::vector<CRect> boxes;
        for (int i = 0; i < kCount; ++i) {
            CRect item;
            List()->GetItemRect(i, &item);
            CRect ink = BoxNot(img, item, back);
            ink.OffsetRect(0, -item.top);
            boxes.push_back(ink);
        }
        combo.HideDropList();
        return boxes;
    };
    const int row = List()->GetItemHeight(0);
    const std::vector<CRect> shown = inks("controls-combo-list-scripts");
    // The same texts in rows with room to spare, all in the open list: nothing of them is cut.
    ASSERT_LE(kCount * (row + 4), 130);
    List()->SetItemHeight(0, static_cast<UINT>(row + 4));
    const std::vector<CRect> whole = inks("controls-combo-list-scripts-tall");
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(items[i]);
        ASSERT_FALSE(shown[static_cast<size_t>(i)].IsRectEmpty());
        EXPECT_EQ(shown[static_cast<size_t>(i)].Height(), whole[static_cast<size_t>(i)].Height())
            << "the text is cut";
        EXPECT_GT(shown[static_cast<size_t>(i)].top, 0) << "the text touches the row above";
        EXPECT_LT(shown[static_cast<size_t>(i)].bottom, row) << "the text runs into the next item";
    }
    // Hi_Level's underscore must reach at least 2 pixels below HiLevel's letters, so a render that
    // clipped both alike would still fail.
    EXPECT_GE(whole[0].bottom, whole[1].bottom + 2) << "the underscore lies below the letters";
}

// Items go into numbered groups, and group 2 is refused with -1 before group 1 exists. The first
// item of a group becomes its header. Deleting header 2 removes Outputs, Front and Rear, leaving 2
// items in one group. Out-of-range index 9 returns -1, and ResetContent clears the groups and sets
// the saved selection to 0.
TEST(DropListBoxTest, GroupsHeadersAndDeletion) {
    RecordingParent parent;
    CDropWnd popup;
    ASSERT_TRUE(popup.Create(&parent, 0));
    CDropListBox* list = popup.GetListBox();
    EXPECT_EQ(list->InsertItem(2, "too far", 0, 0), -1);
    EXPECT_EQ(list->InsertItem(1, "Inputs", RGB(255, 200, 0), RGB(255, 255, 255)), 0);
    list->InsertItem(1, "AUX", RGB(255, 255, 255), RGB(0, 0, 0));
    list->InsertItem(2, "Outputs", RGB(255, 200, 0), RGB(255, 255, 255));
    list->InsertItem(2, "Front", RGB(255, 255, 255), RGB(0, 0, 0));
    list->InsertItem(2, "Rear", RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(list->GetGroupCount(), 2);
    EXPECT_EQ(list->GetRecord(0)->header, 1);
    EXPECT_EQ(list->GetRecord(1)->header, 0);
    EXPECT_EQ(list->GetRecord(2)->header, 1);
    EXPECT_EQ(list->DeleteItem(9), -1);
    list->DeleteItem(2); // a header takes its group along
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetGroupCount(), 1);
    list->DeleteItem(1);
    EXPECT_EQ(list->GetCount(), 1);
    list->ResetContent();
    EXPECT_EQ(list->GetGroupCount(), 0);
    EXPECT_EQ(list->GetSavedSel(), 0);
}

// With -1 passed for the colours, the test expects a green highlight 0,255,0 for the arrow at the
// right end and a face corner of 255,217,205. The popup is as wide as the 140-pixel button and two
// rows tall. Sending WM_COMBO_SELECT with index 1 returns 1, posts the pick with list id 0x5002
// and sets the caption to "GEQ".
TEST(DropBtnTest, PickPostsAndShowsTheItemAndTheLookIsDrawn) {
    RecordingParent parent(RGB(27, 30, 36), 240, 160);
    CDropBtn drop;
    parent.Attach<CButton>(drop, 2200, CRect(20, 20, 160, 44), BS_OWNERDRAW, "Mode");
    ASSERT_TRUE(drop.Create("", CRect(), &parent, 0x5002, static_cast<COLORREF>(-1), 0,
                            static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), nullptr));
    EXPECT_EQ(drop.GetHighlightColor(), RGB(0, 255, 0));
    drop.GetListBox()->AddString("PEQ");
    drop.GetListBox()->AddString("GEQ");
    const QImage img = Render(parent, "controls-dropbtn");
    EXPECT_EQ(Pixel(img, 22, 22), RGB(255, 217, 205));
    EXPECT_GT(CountNear(img, CRect(120, 20, 160, 44), RGB(0, 255, 0), 30), 10); // the arrow
    drop.ShowList();
    CRect button;
    drop.GetWindowRect(&button);
    EXPECT_EQ(drop.GetDropRect(), CRect(button.left, button.bottom - 1, button.left + 140,
                                        button.bottom + 2 * drop.GetListBox()->GetItemHeight(0)));
    EXPECT_EQ(drop.SendMessage(WM_COMBO_SELECT, 1, 0), 1);
    Pump();
    const auto picks = parent.Of(WM_COMBO_SELECT);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].wParam, 0x5002u);
    EXPECT_EQ(picks[0].lParam, 1);
    CString caption;
    drop.GetWindowText(caption);
    EXPECT_EQ(caption, CString("GEQ"));
    // The list is hidden here directly, since this test has no fixture TearDown to close it.
    drop.GetDropWnd()->ShowWindow(SW_HIDE);
}

} // namespace
