// In-place editing through the grid window: the plain editor, the option list, the title tip, and
// renders of an editing cell, the tip and the option-list grid.
#include "GridExtFixture.h"

#include "grid/InPlaceEdit.h"
#include "grid/InPlaceList.h"
#include "grid/TitleTip.h"
#include "platform/ui/DropDownWnd.h"
#include "platform/ui/ListBox.h"
#include "support/RenderToPng.h"

#include <QPainter>

using namespace gridext;

namespace {

// A null window gives an empty string, so a check against a missing editor fails on its text
// instead of crashing.
CString TextOf(CWnd* wnd) {
    CString t;
    if (wnd)
        wnd->GetWindowText(t);
    return t;
}

class GridEditorTest : public GridExtTest {
protected:
    // Every test starts with the focus on cell (2,1) and with no notifications left over from
    // creating the grid.
    void SetUp() override {
        GridExtTest::SetUp();
        grid.SetFocus();
        grid.SetFocusCellAt(2, 1);
        r9test::Pump();
        parent.notes.clear();
    }
    // Types on the grid (the first key opens the editor), then into whatever has the focus.
    void Type(const char* text) {
        // Only the first character goes to the grid, where it opens the editor. The rest goes to
        // whatever the editor puts the focus on. If no editor opened, the rest is dropped.
        r9test::Type(grid.Widget(), QString::fromUtf8(text).left(1));
        r9test::Pump();
        if (CWnd* ed = Editor())
            r9test::Type(Focused(ed), QString::fromUtf8(text).mid(1));
        r9test::Pump();
    }
    QWidget* Focused(CWnd* editor) {
        // An option list with an inner edit takes its keys in that edit. Any other editor takes
        // them itself.
        if (auto* list = dynamic_cast<CInPlaceList*>(editor); list && list->GetEdit())
            return list->GetEdit()->Widget();
        return editor->Widget();
    }
    void KeyToEditor(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        CWnd* ed = Editor();
        // An ASSERT inside a helper returns from the helper only, so the test goes on and fails at
        // its next check.
        ASSERT_NE(ed, nullptr);
        r9test::Key(Focused(ed), key, mods, text);
        r9test::Pump();
    }
};

TEST_F(GridEditorTest, TypingOpensTheEditorAndEnterStores) {
    Type("7");
    CWnd* ed = Editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(TextOf(ed), "7");
    // The first key sends exactly one begin-edit note, for the focus cell.
    EXPECT_EQ(parent.Codes(GRIDN_BEGIN_EDIT), (std::vector<Note>{{GRIDN_BEGIN_EDIT, 2, 1}}));
    // "7" plus the first seven digits fill the 8-character limit, so the "8" is refused.
    r9test::Type(ed->Widget(), "12345678"); // one past the 8-character limit
    EXPECT_EQ(TextOf(ed), "71234567");
    // Return goes to the editor with its "\r" text. It closes the editor, stores the text, marks
    // the cell modified, leaves the focus cell where it was and sends one end-edit note.
    KeyToEditor(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(grid.GetItemText(2, 1), "71234567");
    EXPECT_TRUE(grid.GetModified(2, 1));
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(2, 1));
    EXPECT_EQ(parent.Codes(GRIDN_END_EDIT), (std::vector<Note>{{GRIDN_END_EDIT, 2, 1}}));
}

TEST_F(GridEditorTest, TheEditorWidensWithItsTextUpToTheGridsEdge) {
    // A 30-pixel column makes the editor's growth easy to measure.
    grid.SetColumnWidth(1, 30);
    Type("W");
    CWnd* ed = Editor();
    ASSERT_NE(ed, nullptr);
    CRect before;
    ed->GetWindowRect(&before);
    EXPECT_LE(before.Width(), 30);
    // With eight W characters the editor grows to the right only. Its left edge stays put and its
    // width passes 60.
    r9test::Type(ed->Widget(), "WWWWWWW");
    CRect after;
    ed->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_GT(after.Width(), 60);
    CRect client;
    grid.GetClientRect(&client);
    // GetWindowRect gives screen coordinates, so the grid's client rect is converted to screen
    // before the two are compared.
    grid.ClientToScreen(&client);
    EXPECT_LE(after.right, client.right);
}

TEST_F(GridEditorTest, FirstKeysTypeWhatTheyAre) {
    // A space or "!" starts the text like any other character; a character outside ASCII is refused.
    struct Case {
        const char* typed;
        const char* text;
    };
    // In the last case the first character is outside ASCII and adds nothing, so the "z" typed
    // after it becomes the whole text and replaces "old".
    const Case cases[] = {{" a", " a"}, {"!x", "!x"}, {"(", "("}, {"\xC3\xA9z", "z"}};
    for (const Case& c : cases) {
        // Each case resets the cell, so a typed first key replaces the old text rather than
        // appending to it.
        grid.SetItemText(2, 1, "old");
        Type(c.typed);
        KeyToEditor(Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(grid.GetItemText(2, 1), c.text) << c.typed;
    }
}

TEST_F(GridEditorTest, TabStoresAndEditsTheNextCellEscapeKeepsTheText) {
    Type("a");
    // Tab stores "a" in (2,1), moves to (2,2) and opens an editor there on that cell's existing
    // text "2,2".
    KeyToEditor(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(grid.GetItemText(2, 1), "a");
    CWnd* next = Editor();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(2, 2));
    EXPECT_EQ(TextOf(next), "2,2");
    r9test::Type(next->Widget(), "zz");
    // Escape throws away the typed "zz". The cell keeps "2,2" and is not marked modified, but an
    // end-edit note is still sent for (2,2).
    KeyToEditor(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(grid.GetItemText(2, 2), "2,2");
    EXPECT_FALSE(grid.GetModified(2, 2));
    EXPECT_EQ(parent.Codes(GRIDN_END_EDIT),
              (std::vector<Note>{{GRIDN_END_EDIT, 2, 1}, {GRIDN_END_EDIT, 2, 2}}));
}

TEST_F(GridEditorTest, ArrowsEndATypedEditButMoveTheCaretOfAMouseEdit) {
    Type("q");
    // An edit opened by typing ends on Down. The text is stored, the focus moves to (3,1) and a
    // new edit opens there.
    KeyToEditor(Qt::Key_Down);
    EXPECT_EQ(grid.GetItemText(2, 1), "q");
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(3, 1));
    ASSERT_NE(Editor(), nullptr); // the edit goes on in the cell below
    KeyToEditor(Qt::Key_Escape, Qt::NoModifier, "\x1b");

    // EditCell with VK_LBUTTON opens the editor as if by a mouse click, so Left only moves the
    // caret and the editor stays open.
    grid.EditCell(3, 2, VK_LBUTTON);
    r9test::Pump();
    ASSERT_NE(Editor(), nullptr);
    KeyToEditor(Qt::Key_Left);
    ASSERT_NE(Editor(), nullptr);
    // Ctrl+Left still leaves the cell, moving the edit one column left to (3,1) in column 1.
    CtrlKey(Editor()->Widget(), Qt::Key_Left);
    r9test::Pump();
    EXPECT_EQ(grid.GetFocusCell(), GridCellId(3, 1));
    auto* moved = dynamic_cast<CInPlaceEdit*>(Editor());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetColumn(), 1);
}

TEST_F(GridEditorTest, ReadOnlyCellsAndLockedGridsOpenNoEditor) {
    // The read-only bit is added to the cell's existing state, so the first typed key opens no
    // editor.
    grid.SetItemState(2, 1, grid.GetItemState(2, 1) | GRIDSTATE_READONLY);
    Type("5");
    EXPECT_EQ(Editor(), nullptr);
    // SetEditable(FALSE) blocks even an explicit EditCell, and neither refusal sends a begin-edit
    // note.
    grid.SetEditable(FALSE);
    grid.EditCell(3, 3, VK_LBUTTON);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(parent.Codes(GRIDN_BEGIN_EDIT).empty());
}

TEST_F(GridEditorTest, EditingCellRender) {
    grid.SetItemText(2, 1, "Pop");
    grid.EditCell(2, 1, VK_LBUTTON);
    r9test::Pump();
    ASSERT_NE(Editor(), nullptr);
    r9test::Type(Editor()->Widget(), " Live");
    r9test::Pump();
    // The editor sits on top of the cell, so rendering the parent window captures both in one
    // image.
    const QImage image = r9test::RenderToPng(parent.Widget(), "grid_editing_cell");
    EXPECT_FALSE(image.isNull());
}

class OptionGridTest : public GridEditorTest {
protected:
    void SetUp() override {
        GridEditorTest::SetUp();
        // Column 1 accepts only these three texts in its normal rows. "Mid" is one of them, so the
        // cell starts on a valid option.
        ASSERT_TRUE(grid.SetColumnOptions(1, {"Low", "Mid", "High"}));
        grid.SetItemText(2, 1, "Mid");
    }
};

TEST_F(OptionGridTest, OptionColumnsTakeOnlyTheirOptions) {
    // Options are refused for column 0.
    EXPECT_FALSE(grid.SetColumnOptions(0, {"x"}));
    EXPECT_TRUE(grid.SetItemText(2, 1, "High"));
    // The match is case-sensitive, so "high" is refused and the stored "High" stays.
    EXPECT_FALSE(grid.SetItemText(2, 1, "high"));
    EXPECT_EQ(grid.GetItemText(2, 1), "High");
    EXPECT_TRUE(grid.SetItemText(0, 1, "Anything")); // fixed rows are free
    // The index counts from 0 in the order the options were given, so 0 is "Low" and 3 is past the
    // last of the three.
    EXPECT_TRUE(grid.SetItemTextByIndex(3, 1, 0));
    EXPECT_EQ(grid.GetItemText(3, 1), "Low");
    EXPECT_FALSE(grid.SetItemTextByIndex(3, 1, 3));

    GridItem item;
    item.row = 3;
    item.col = 1;
    item.mask = GRIDMASK_TEXT | GRIDMASK_DATA;
    item.szText = "Other";
    item.lParam = 9;
    // A text that is no option refuses the whole item, so the lParam 9 given with it is not stored
    // either.
    EXPECT_FALSE(grid.SetOptionItem(&item));
    EXPECT_EQ(grid.GetItemData(3, 1), 0); // all or nothing
    item.szText = "High";
    EXPECT_TRUE(grid.SetOptionItem(&item));
    EXPECT_EQ(grid.GetItemData(3, 1), 9);
}

TEST_F(OptionGridTest, TheOptionListEditsTheCell) {
    grid.EditCell(2, 1, VK_LBUTTON);
    r9test::Pump();
    auto* list = dynamic_cast<CInPlaceList*>(Editor());
    ASSERT_NE(list, nullptr);
    // The list shows all three options and selects index 1 because the cell holds "Mid".
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), 1);
    ASSERT_NE(list->GetEdit(), nullptr);
    EXPECT_EQ(TextOf(list->GetEdit()), "Mid");
    // "High" is the longest option at 4 characters, so the limit is 4.
    EXPECT_EQ(list->GetEdit()->GetLimitText(), 4u) << "typing or a paste goes as far as the longest option";
    list->SetCurSel(2);
    list->GetEdit()->SetWindowText("High");
    KeyToEditor(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(grid.GetItemText(2, 1), "High");
    EXPECT_TRUE(grid.GetModified(2, 1));
    EXPECT_EQ(parent.Codes(GRIDN_END_EDIT).size(), 1u);

    // A typed text that is no option is refused: no change, no modified mark, no finished edit.
    grid.SetModified(FALSE);
    // The earlier edit's modified mark and notes are cleared, so the refusal below is judged only
    // on what it does itself.
    parent.notes.clear();
    Type("Zed");
    KeyToEditor(Qt::Key_Return, Qt::NoModifier, "\r");
    // "Zed" is no option, so Return keeps "High", sets no modified mark and sends no end-edit
    // note.
    EXPECT_EQ(grid.GetItemText(2, 1), "High");
    EXPECT_FALSE(grid.GetModified(2, 1));
    EXPECT_TRUE(parent.Codes(GRIDN_END_EDIT).empty());

    // A cell text that is no option shows as the edit text.
    grid.SetItemText(0, 1, "Level");
    // SetRowCount adds rows so that row 4 exists.
    grid.SetRowCount(6);
    CGridCellItem* cell = grid.GetCell(4, 1);
    // Writing szText straight into the cell gets past the option check that SetItemText applies.
    cell->szText = "Custom";
    grid.EditCell(4, 1, VK_LBUTTON);
    r9test::Pump();
    list = dynamic_cast<CInPlaceList*>(Editor());
    ASSERT_NE(list, nullptr);
    // No option matches "Custom", so nothing is selected (CB_ERR). The edit shows the cell's own
    // text, and its 6 characters raise the limit above 4.
    EXPECT_EQ(list->GetCurSel(), CB_ERR);
    EXPECT_EQ(TextOf(list->GetEdit()), "Custom");
    EXPECT_EQ(list->GetEdit()->GetLimitText(), 6u) << "or the cell's own text";
}

// The option list's drop-down, driven through the window: a pick by click or key goes into the
// cell when the edit ends; a press elsewhere closes it choosing nothing, ends the edit with the
// cell unchanged and still acts on the grid, whose keys then go on there.
TEST_F(OptionGridTest, TheDropListCommitsItsPickAndAPressElsewhereCancelsIt) {
    QWidget* window = parent.Widget();
    // The same steps run for the editable style and for the list-only style. The cell, its
    // modified mark and the focus are reset at the start of each pass.
    for (const DWORD style : {DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST)}) {
        SCOPED_TRACE(style == CBS_DROPDOWN ? "editable" : "list only");
        grid.SetListStyle(style);
        grid.SetItemText(2, 1, "Mid");
        grid.SetModified(FALSE);
        grid.SetFocusCellAt(2, 1);
        // The helper opens the editor and then clicks 4 pixels inside the list's right edge, at
        // half its height, to drop the list down. It returns null unless the list really dropped.
        auto open = [&]() -> CInPlaceList* {
            grid.EditCell(2, 1, VK_LBUTTON);
            r9test::Pump();
            auto* list = dynamic_cast<CInPlaceList*>(Editor());
            if (!list)
                return nullptr;
            CRect rc;
            list->GetClientRect(&rc);
            r9test::WindowClick(list->Widget(), QPoint(rc.right - 4, rc.bottom / 2));
            r9test::Pump();
            return list->GetDroppedState() ? list : nullptr;
        };

        CInPlaceList* list = open();
        ASSERT_NE(list, nullptr);
        // While the list is open it holds the focus, so WindowKey sent to the top window reaches
        // it.
        EXPECT_EQ(CWnd::GetFocus(), list->DropList());
        r9test::WindowKey(window, Qt::Key_Down); // highlights "High", chooses nothing
        // Down only highlights the next item, so the selection stays at 1 ("Mid").
        EXPECT_EQ(list->GetCurSel(), 1);
        parent.notes.clear();
        // This press on cell (4,2) closes the drop-down and ends the edit without a choice, and it
        // still moves the focus to that cell.
        r9test::WindowClick(grid.Widget(), CellPoint(4, 2));
        r9test::Pump();
        EXPECT_EQ(Editor(), nullptr) << "the edit ended with the press elsewhere";
        EXPECT_EQ(CDropDownWnd::GetOpen(), nullptr);
        EXPECT_EQ(grid.GetItemText(2, 1), "Mid");
        EXPECT_FALSE(grid.GetModified(2, 1));
        EXPECT_EQ(grid.GetFocusCell().row, 4) << "the press still chose its cell";
        EXPECT_EQ(grid.GetFocusCell().col, 2);
        // "7" and Return typed at the window now open and finish an edit in (4,2), showing the
        // keys went to the grid.
        r9test::WindowType(window, "7");
        r9test::WindowKey(window, Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
        EXPECT_EQ(grid.GetItemText(4, 2), "7") << "the keys went on to the grid";
        EXPECT_EQ(grid.GetItemText(2, 1), "Mid");

        // A click on an item picks it; Return then ends the edit with it.
        grid.SetFocusCellAt(2, 1);
        list = open();
        ASSERT_NE(list, nullptr);
        CRect item;
        list->DropList()->GetItemRect(2, &item);
        // The click lands 3 pixels inside item 2's rect, which is "High".
        r9test::WindowClick(list->DropList()->Widget(), QPoint(item.left + 3, item.top + 3));
        r9test::Pump();
        ASSERT_EQ(Editor(), list) << "a pick keeps the edit going";
        EXPECT_FALSE(list->GetDroppedState());
        EXPECT_EQ(list->GetEditText(), "High");
        // Return after a pick ends the edit with the picked text and marks the cell modified.
        r9test::WindowKey(window, Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_EQ(grid.GetItemText(2, 1), "High");
        EXPECT_TRUE(grid.GetModified(2, 1));

        // Return in the open list picks the highlighted item and ends the edit with it.
        grid.SetFocusCellAt(2, 1);
        list = open();
        ASSERT_NE(list, nullptr);
        // The highlight starts on "Mid" at index 1. The first Up reaches "Low" at index 0 and the
        // second has nowhere further up to go.
        r9test::WindowKey(window, Qt::Key_Up);
        r9test::WindowKey(window, Qt::Key_Up);
        r9test::WindowKey(window, Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_EQ(grid.GetItemText(2, 1), "Low");
    }
}

TEST_F(OptionGridTest, OptionListGridRender) {
    grid.SetItemText(0, 1, "Level");
    grid.SetItemText(3, 1, "High");
    grid.SetItemText(4, 1, "Low");
    grid.EditCell(2, 1, VK_LBUTTON);
    r9test::Pump();
    auto* list = dynamic_cast<CInPlaceList*>(Editor());
    ASSERT_NE(list, nullptr);
    // The first render is of the grid with the editor closed on the drop-down.
    QImage image = r9test::RenderToPng(parent.Widget(), "");
    list->ShowDropDown(TRUE);
    r9test::Pump();
    ASSERT_EQ(Editor(), list); // opening the drop list keeps the edit going
    CListBox* drop = list->DropList();
    ASSERT_NE(drop, nullptr);
    // The drop list is a window of its own: put it where it opened, under the cell.
    const QImage dropImage = r9test::RenderToPng(drop->GetParent()->Widget(), "");
    // The drop-down's window rect is in screen coordinates. Mapping it into the parent's client
    // area gives the point where its own render is painted over the grid.
    CRect dropRect;
    drop->GetParent()->GetWindowRect(&dropRect);
    parent.ScreenToClient(&dropRect);
    QPainter painter(&image);
    painter.drawImage(QPoint(dropRect.left, dropRect.top), dropImage);
    painter.end();
    image.save(r9test::TestOutDir() + "/grid_option_list.png");
    // Closing the drop-down again does not end the edit.
    list->ShowDropDown(FALSE);
    r9test::Pump();
    EXPECT_EQ(Editor(), list);
}

TEST_F(GridExtTest, TitleTipShowsALongTextOverItsCell) {
    grid.SetFocus();
    r9test::Pump();
    // The tip is created on the grid but starts hidden.
    CTitleTip tip;
    ASSERT_TRUE(tip.Create(&grid));
    EXPECT_FALSE(tip.IsWindowVisible());
    CRect cell;
    grid.GetCellRect(2, 2, &cell);
    tip.Show(cell, "short");
    // A text that fits its cell gives no tip at all.
    EXPECT_FALSE(tip.IsWindowVisible()); // fits its cell
    grid.SetItemText(2, 2, "A text far too long for its narrow cell");
    tip.Show(cell, grid.GetItemText(2, 2));
    ASSERT_TRUE(tip.IsWindowVisible());
    CRect rect;
    tip.GetWindowRect(&rect);
    // The tip's rect is in screen coordinates, so the cell is converted to match. The tip then
    // starts at the cell's top-left corner and is wider than the cell.
    grid.ClientToScreen(&cell);
    EXPECT_EQ(rect.left, cell.left);
    EXPECT_EQ(rect.top, cell.top);
    EXPECT_GT(rect.Width(), cell.Width());
    // The tip is a window of its own: put it over the grid where it shows.
    QImage image = r9test::RenderToPng(parent.Widget(), "");
    CRect tipRect = rect;
    // Like the drop list, the tip is composited over the parent's render at its screen position,
    // mapped into the parent's client coordinates.
    parent.ScreenToClient(&tipRect);
    QPainter painter(&image);
    painter.drawImage(QPoint(tipRect.left, tipRect.top), r9test::RenderToPng(tip.Widget(), ""));
    painter.end();
    image.save(r9test::TestOutDir() + "/grid_title_tip.png");
    tip.Hide();
    EXPECT_FALSE(tip.IsWindowVisible());
}

} // namespace
