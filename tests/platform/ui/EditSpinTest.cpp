// Edit and up-down controls: modification mark, notifications, colours, limits, steps.
#include "platform/ui/Edit.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "support/LogWnd.h"
#include "support/RenderToPng.h"
#include "support/UiEvents.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using r9test::LogWnd;

// Each test gets a fresh top-level logging parent and a child edit with id 2001, so the parent's
// log for 2001 holds only this edit's notifications. SetUp asserts both creations, so a window
// that fails to come up stops the test before it is used.
struct EditFixture : ::testing::Test {
    LogWnd parent;
    CEdit edit;
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTop());
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &parent, 2001));
    }
};

// Text the program sets leaves the modification flag clear but still sends EN_UPDATE and then
// EN_CHANGE, in that order. Typing sets the flag, and a later SetWindowText clears it again.
TEST_F(EditFixture, ModifiedOnlyByUserEditsAndNotifications) {
    edit.SetWindowText("12");
    EXPECT_FALSE(edit.GetModify());
    EXPECT_EQ(parent.Codes(2001), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    // Clearing the log here lets the next check see only the EN_SETFOCUS that the click produces.
    parent.Clear();

    r9test::Click(edit.Widget(), {5, 5});
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    EXPECT_EQ(parent.Codes(2001), std::vector<UINT>{EN_SETFOCUS});
    // Selecting everything first makes the typed "7" replace "12", so the whole text is exactly
    // "7".
    edit.SetSel(0, -1);
    r9test::Type(edit.Widget(), "7");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString("7"));
    EXPECT_TRUE(edit.GetModify());
    // Program-set text resets the flag here just as it did for "12" above.
    edit.SetWindowText("8");
    EXPECT_FALSE(edit.GetModify());

    // A character sent by code is typed too.
    edit.SetSel(1, 1);
    // The caret sits at 1,1, after the "8", so the sent 'x' lands at the end; lParam 1 is a repeat
    // count of one.
    edit.SendMessage(WM_CHAR, 'x', 1);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString("8x"));
    EXPECT_TRUE(edit.GetModify());
}

// The line length counts "中" as two, giving 1+1+2 = 4, while the window text length counts UTF-8
// bytes, giving 1+1+3 = 5. The limit of 4 is measured like the line length: "ab中" already fills
// it, so the "z" is refused.
TEST_F(EditFixture, LimitAndLineLengthCountDoubleBytes) {
    edit.SetWindowText("ab中");
    EXPECT_EQ(edit.LineLength(), 4);
    EXPECT_EQ(edit.GetWindowTextLength(), 5); // UTF-8 bytes
    edit.LimitText(4);
    edit.SetFocus();
    edit.SetSel(4, 4);
    r9test::Type(edit.Widget(), "z");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString("ab中"));
    // Focus from the earlier SetFocus still holds, so typing on the emptied field keeps only
    // "abcd", the first four of "abcdef".
    edit.SetWindowText("");
    r9test::Type(edit.Widget(), "abcdef");
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString("abcd"));
}

// Characters sent to the window (typing) and a paste of the same characters end in the same text:
// one limit and one filter decide both, whatever the program wrote there before.
TEST_F(EditFixture, APasteTakesWhatTypingTakes) {
    // what labels the trace; style and limit configure the field; before is the text the program
    // writes first; chars are typed or pasted after it; taken is the expected text. The first case
    // expects the out-of-plane digit kept whole between the 1 and the 2. The second keeps the
    // program's "-" under ES_NUMBER, drops the "x" and appends the "7". The third stops at "ab中",
    // which uses up the limit of 4, so the "c" is dropped.
    struct Case {
        const char* what;
        DWORD style;
        int limit;
        const char* before;
        QString chars;
        const char* taken;
    } const cases[] = {
        {"a digit outside the basic plane", ES_NUMBER, 8, "", QString::fromUcs4(U"1\U0001D7D92"),
         "1\xF0\x9D\x9F\x99"
         "2"},
        {"digits after a sign the program wrote", ES_NUMBER, 8, "-5", QStringLiteral("x7"), "-57"},
        {"double bytes at the limit", 0, 4, "", QString::fromUtf8("ab中c"), "ab中"},
    };
    // Each case builds a new control for the typing run and another for the paste run, so neither
    // run inherits the other's text or selection.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString typed, pasted;
        for (const bool paste : {false, true}) {
            CEdit field;
            // Each field reuses id 2002 and is destroyed at the end of its run, so at most one
            // control holds that id at a time.
            ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(10, 40, 200, 60), &parent, 2002));
            field.LimitText(c.limit);
            field.SetWindowText(c.before);
            // The caret position counts UTF-16 units, not bytes: "-5" puts the caret at 2, after
            // the program's text.
            const int end = static_cast<int>(QString::fromUtf8(c.before).size());
            field.SetSel(end, end);
            if (paste) {
                QApplication::clipboard()->setText(c.chars);
                field.Paste();
            } else {
                // toUcs4 yields a character outside the basic plane as one code point, so it goes
                // out as a single WM_CHAR rather than two surrogate halves.
                for (const char32_t ch : c.chars.toUcs4())
                    field.SendMessage(WM_CHAR, ch, 1);
            }
            field.GetWindowText(paste ? pasted : typed);
            field.DestroyWindow();
        }
        // Comparing the two runs first reports a disagreement between paste and typing apart from
        // a wrong expected text.
        EXPECT_EQ(pasted, typed) << "a paste took other characters than typing";
        EXPECT_EQ(typed, CString(c.taken));
    }
    // The clipboard is emptied so the last case's characters do not reach later tests.
    QApplication::clipboard()->clear();
}

// Read-only refuses the typed "x" but keeps selection working: SetSel(0, -1) selects all of
// "hello", which reads back as 0 to 5.
TEST_F(EditFixture, ReadOnlyStyleAndSelection) {
    edit.SetWindowText("hello");
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    edit.SetFocus();
    r9test::Type(edit.Widget(), "x");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString("hello"));
    edit.SetSel(0, -1);
    int s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 5);
    edit.SetReadOnly(FALSE);
    EXPECT_FALSE(edit.GetStyle() & ES_READONLY);
}

// The parent's answer fields make it return the stock null brush for WM_CTLCOLOREDIT. The image is
// pre-filled with a marker colour, and more than half of its pixels must still carry that colour
// after the edit renders into it. The failure message prints the colour found at (1,1).
TEST_F(EditFixture, HollowBrushLetsTheParentShowAndTextTakesTheColour) {
    // The parent answers WM_CTLCOLOREDIT like the skinned fields: white text, no background.
    parent.answer = true;
    parent.answerMessage = WM_CTLCOLOREDIT;
    parent.answerValue = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    edit.SetWindowText("WWWW");
    QImage img(edit.Widget()->size(), QImage::Format_ARGB32);
    img.fill(QColor(10, 20, 30));
    edit.Widget()->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    int background = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            background += img.pixelColor(x, y) == QColor(10, 20, 30);
    EXPECT_GT(background, img.width() * img.height() / 2) << img.pixelColor(1, 1).name().toStdString();
}

// Records the iDelta of every UDN_DELTAPOS it receives. With refuse set it returns 1, and the test
// then sees the position unchanged. Every message, refused or not, still passes to the logging
// base so WM_NOTIFY appears in its log.
class RefusingParent : public LogWnd {
public:
    bool refuse = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
            deltas.push_back(reinterpret_cast<NMUPDOWN*>(lParam)->iDelta);
            if (refuse)
                return 1;
        }
        return LogWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> deltas;
};

// The spin is created at 0,0 with UDS_ALIGNRIGHT and UDS_SETBUDDYINT, so SetBuddy both moves it
// and makes it write its position into the buddy's text.
TEST(SpinTest, ArrowsStepThroughTheParentAndKeysInTheBuddy) {
    RefusingParent parent;
    ASSERT_TRUE(parent.CreateTop());
    CEdit buddy;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &parent, 3001));
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT,
                            CRect(0, 0, 16, 20), &parent, 3002));
    spin.SetBuddy(&buddy);
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    CRect br, sr;
    buddy.GetWindowRect(&br);
    spin.GetWindowRect(&sr);
    // The 70-wide buddy gives up the spin's 16 pixels: its width becomes 54, and the spin starts
    // at the buddy's new right edge.
    EXPECT_EQ(sr.left, br.right); // placed at the buddy's right edge, the buddy narrowed
    EXPECT_EQ(br.Width(), 70 - 16);
    spin.SetRange32(0, 10);
    // Position 9 in the range 0 to 10 leaves one step before the top, so the press below reaches
    // 10 and the next click is at the limit.
    spin.SetPos32(9);

    // Up half: +1 at once, inside the press; the release stops the repeat.
    r9test::Press(spin.Widget(), {8, 2});
    // The delta is recorded before Release is sent, so the first step happens on the press itself.
    EXPECT_EQ(parent.deltas, std::vector<int>{1});
    EXPECT_EQ(spin.GetPos32(), 10);
    r9test::Release(spin.Widget(), {8, 2});
    r9test::Click(spin.Widget(), {8, 2}); // at the top: asked, stays
    EXPECT_EQ(spin.GetPos32(), 10);
    CString text;
    buddy.GetWindowText(text);
    // UDS_SETBUDDYINT puts the new position into the buddy as decimal text.
    EXPECT_EQ(text, CString("10"));

    // Keys in the buddy step and do not reach it.
    buddy.SetFocus();
    // With UDS_ARROWKEYS, Down in the focused buddy steps the spin by -1 through the same parent
    // notification as the arrows.
    r9test::Key(buddy.Widget(), Qt::Key_Down);
    EXPECT_EQ(parent.deltas.back(), -1);
    EXPECT_EQ(spin.GetPos32(), 9);
    // After this, the parent refuses the step: the second Down is still reported, but the position
    // stays 9, and the buddy text read at the end is still "9".
    parent.refuse = true;
    r9test::Key(buddy.Widget(), Qt::Key_Down);
    EXPECT_EQ(spin.GetPos32(), 9);
    // The notification comes as WM_NOTIFY from the spin's id.
    ASSERT_FALSE(parent.Of(WM_NOTIFY).empty());
    // The WM_NOTIFY wParam carries the sending control's id, here the spin's 3002.
    EXPECT_EQ(parent.Of(WM_NOTIFY).back().wParam, 3002u);
    // Images written for looking at; no check rests on them.
    r9test::RenderToPng(parent.Widget(), "platform_ui_edit_spin");
    r9test::RenderToPng(buddy.Widget(), "platform_ui_edit_only");
    buddy.GetWindowText(text);
    EXPECT_EQ(text, CString("9"));
}

} // namespace

namespace {

TEST_F(EditFixture, MultiLineKeepsCrLfLinesAndCountsThem) {
    CEdit log;
    ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL,
                           CRect(0, 40, 200, 100), &parent, 2002));
    log.SetWindowText("one\r\ntwo\r\nthree");
    EXPECT_EQ(log.GetLineCount(), 3);
    CString text;
    log.GetWindowText(text);
    EXPECT_EQ(text, CString("one\r\ntwo\r\nthree"));
    EXPECT_EQ(log.GetWindowTextLength(), 15);
    EXPECT_FALSE(log.GetModify());
    std::string many;
    for (int i = 0; i < 50; ++i)
        many += "line\r\n";
    log.SetWindowText(many.c_str());
    log.LineScroll(10);
    EXPECT_EQ(log.GetFirstVisibleLine(), 10);
    EXPECT_TRUE(log.GetStyle() & ES_READONLY);
}

} // namespace

namespace {

// A press posted to the queue is handled only after Pump: the edit gains focus, but no mouse
// capture remains afterwards.
TEST_F(EditFixture, PressPostedByCodeFocusesWithoutCapture) {
    edit.PostMessage(WM_LBUTTONDOWN, 0, 0);
    r9test::Pump();
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

} // namespace

namespace {

// A click at x 95 in the 100-wide field lies past "hello", so the edit's own click handling
// collapses the selection to 5,5, the text's length.
TEST_F(EditFixture, AClickReachesTheEditsOwnHandling) {
    edit.SetWindowText("hello");
    edit.SetFocus();
    edit.SetSel(0, 0);
    r9test::Click(edit.Widget(), {95, 10}); // past the end of the text: the caret goes there
    int s = -1, e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 5);
    EXPECT_EQ(CWnd::GetCapture(), nullptr); // released by the button-up
}

} // namespace
