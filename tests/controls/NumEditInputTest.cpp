// Numeric field interaction: clicks, focus, keys, characters, visibility and the companion.
#include "model/Globals.h"

#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "NumFieldHost.h"
#include "support/ResetGlobals.h"
#include "support/UiEvents.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ids of the field under test and of a plain edit used only to take the focus away from it.
constexpr int kId = 1300;
constexpr int kOtherId = 1301;

// Each test starts with a 120-pixel frequency field, 20 to 20000 at 1000, showing "1000Hz" (six
// characters, hence the selection ends of 6 below).
struct NumEditInput : ::testing::Test {
    NumFieldHost host;
    CNumEdit edit;
    CEdit other;
    void SetUp() override {
        r9test::ResetModelGlobals();
        ASSERT_TRUE(host.CreateTop(300, 120));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(10, 10, 130, 32),
                                &host, kId));
        ASSERT_TRUE(
            other.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 50, 130, 72), &host, kOtherId));
        edit.SetRange(20, 20000);
        edit.SetType(NUMTYPE_FREQ, "");
        edit.SetValue(1000);
        // Focus starts elsewhere, so each test's first click or SetFocus is a real focus gain for
        // the field, and the set-up's messages are flushed and cleared.
        other.SetFocus();
        host.Flush();
        host.Clear();
    }
    QWidget* W() { return edit.Widget(); }
    CString Text() {
        CString t;
        edit.GetWindowText(t);
        return t;
    }
    int Commits() const { return host.Commands(kId); }
    std::vector<r9test::LoggedMessage> Navigations() const { return host.Of(WM_NUMEDIT_NAVIGATE); }
};

TEST_F(NumEditInput, FirstClickNotifiesFocusesAndSelectsAll) {
    r9test::Press(W(), {30, 8});
    r9test::Release(W(), {30, 8});
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    ASSERT_EQ(Commits(), 1);
    EXPECT_EQ(host.Of(WM_COMMAND)[0].lParam, reinterpret_cast<LPARAM>(edit.m_hWnd));
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
    EXPECT_EQ(edit.GetHighlight(), 1);
    // The second click places the caret (the toolkit's default) and notifies nothing: the parent
    // would read the text being typed as a value.
    r9test::Press(W(), {5, 8});
    r9test::Release(W(), {5, 8});
    EXPECT_EQ(Commits(), 1);
    edit.GetSel(start, end);
    EXPECT_EQ(start, end);
}

TEST_F(NumEditInput, FocusLossCommitsOncePerLossUntilTheValueIsRead) {
    edit.SetFocus();
    // Selecting all first makes the typed digits replace "1000Hz"; Qt's digit key codes are
    // consecutive, so Key_0 plus a digit is that digit's key.
    edit.SetSel(0, -1);
    for (const char* c : {"5", "0", "0", "0"})
        r9test::Key(W(), Qt::Key_0 + (c[0] - '0'), Qt::NoModifier, c);
    EXPECT_EQ(edit.IsModified(), 1);
    host.Clear();
    // The typed 5000 comes back formatted as "5000Hz", with the highlight off.
    other.SetFocus();
    EXPECT_EQ(Commits(), 1);
    EXPECT_STREQ(Text(), "5000Hz");
    EXPECT_EQ(edit.GetHighlight(), 0);
    // Without GetValue the mark stays: the next loss commits again; after it, no more.
    edit.SetFocus();
    other.SetFocus();
    EXPECT_EQ(Commits(), 2);
    (void)edit.GetValue();
    edit.SetFocus();
    other.SetFocus();
    EXPECT_EQ(Commits(), 2);
}

TEST_F(NumEditInput, KeysPostNavigationOnlyWithoutCtrlAndShift) {
    edit.SetFocus();
    host.Clear();
    r9test::Key(W(), Qt::Key_Right);
    // Of the four keys, only the plain Right and Left are expected to navigate; Shift+Up and
    // Ctrl+C are not.
    r9test::Key(W(), Qt::Key_Up, Qt::ShiftModifier);
    r9test::Key(W(), Qt::Key_C, Qt::ControlModifier, "\x03");
    r9test::Key(W(), Qt::Key_Left);
    host.Flush();
    const auto nav = Navigations();
    ASSERT_EQ(nav.size(), 2u);
    EXPECT_EQ(nav[0].wParam, static_cast<WPARAM>(kId));
    EXPECT_EQ(nav[0].lParam, static_cast<LPARAM>(VK_RIGHT));
    EXPECT_EQ(nav[1].lParam, static_cast<LPARAM>(VK_LEFT));
}

TEST_F(NumEditInput, ReadOnlyFieldDropsShiftKeysEntirely) {
    // The base CEdit call, so only the edit's read-only style changes and not what the field's own
    // SetReadOnly adds, such as showing its companion.
    edit.CEdit::SetReadOnly(TRUE);
    edit.SetFocus();
    // An empty selection at 2: a default Shift+Right would have grown it to 2..3.
    edit.SetSel(2, 2);
    host.Clear();
    r9test::Key(W(), Qt::Key_Right, Qt::ShiftModifier);
    host.Flush();
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, end); // no selection grew: the default handling did not run
    EXPECT_TRUE(Navigations().empty());
}

TEST_F(NumEditInput, ChineseCharactersAreRefused) {
    edit.SetFocus();
    // Start -1 clears the selection, and End then puts the caret after "1000Hz", so any character
    // that is taken would be appended.
    edit.SetSel(-1, 0);
    r9test::Key(W(), Qt::Key_End);
    r9test::Key(W(), Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("中"));
    r9test::Key(W(), Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("é"));
    EXPECT_STREQ(Text(), "1000Hz");
    // The refused characters leave the modified mark unset, so a focus loss would commit nothing.
    EXPECT_EQ(edit.IsModified(), 0);
    r9test::Key(W(), Qt::Key_7, Qt::NoModifier, "7");
    EXPECT_STREQ(Text(), "1000Hz7");
}

TEST_F(NumEditInput, ClickOnANonEditableFieldEndsInItsFocusLoss) {
    // EnableEdit(0) makes the field read-only; the text and the mark set up a pending edit of
    // 3000.
    edit.EnableEdit(0);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    edit.SetWindowText("3000");
    edit.SetModified(1);
    r9test::Press(W(), {30, 8});
    r9test::Release(W(), {30, 8});
    // No notification for the click itself; the posted focus loss commits the modified text.
    EXPECT_EQ(Commits(), 0);
    // Flush delivers the focus loss that the click queued, which commits 3000 and formats it.
    host.Flush();
    EXPECT_EQ(Commits(), 1);
    EXPECT_EQ(edit.GetHighlight(), 0);
    EXPECT_STREQ(Text(), "3000Hz");
}

TEST_F(NumEditInput, ShowWindowRecordsRealChangesOnly) {
    // ShowWindow returns whether the field was visible before, here 1, and a call that changes
    // nothing records no change.
    EXPECT_EQ(edit.ShowWindow(SW_SHOWNA), 1);
    EXPECT_EQ(edit.IsShowChanged(), 0);
    edit.ShowWindow(SW_HIDE);
    EXPECT_EQ(edit.IsShowChanged(), 1);
    EXPECT_FALSE(edit.IsWindowVisible());
    // A second hide finds the field hidden already: it returns 0 and records no change.
    EXPECT_EQ(edit.ShowWindow(SW_HIDE), 0);
    EXPECT_EQ(edit.IsShowChanged(), 0);
    // Shown behind the field's back: a hide puts it right and is recorded.
    edit.CEdit::ShowWindow(SW_SHOW);
    edit.ShowWindow(SW_HIDE);
    EXPECT_EQ(edit.IsShowChanged(), 1);
    EXPECT_FALSE(edit.IsWindowVisible());
    edit.ShowWindow(SW_SHOW);
    EXPECT_EQ(edit.IsShowChanged(), 1);
    EXPECT_TRUE(edit.IsWindowVisible());
}

TEST_F(NumEditInput, CompanionFollowsTextAndReadOnlyState) {
    // Companion id 1310: hidden while the field is editable, laid over the field's whole client
    // area and carrying the field's text.
    edit.CreateSpinButton(1310);
    CSpinBtn& btn = edit.SpinButton();
    ASSERT_TRUE(btn.m_hWnd);
    EXPECT_FALSE(btn.IsWindowVisible());
    CRect rc, client;
    btn.GetClientRect(&rc);
    edit.GetClientRect(&client);
    EXPECT_EQ(rc, client);
    EXPECT_EQ(btn.GetDlgCtrlID(), 1310);
    edit.SetValue(2000);
    CString t;
    btn.GetWindowText(t);
    EXPECT_STREQ(t, "2000Hz");
    // The field's own SetReadOnly, unlike the base call, also shows the companion.
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(btn.IsWindowVisible());
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    // Focus on a field stepped by its companion switches the zones on (middle lit), editable or
    // not; loss turns them off.
    edit.SetFocus();
    EXPECT_EQ(btn.IsActive(), 1);
    EXPECT_EQ(btn.GetHotZone(), 2);
    other.SetFocus();
    EXPECT_EQ(btn.IsActive(), 0);
    edit.SetReadOnly(FALSE);
    EXPECT_FALSE(btn.IsWindowVisible());
}

TEST_F(NumEditInput, BoundFaderFollowsTheFocusWithoutAnyTyping) {
    // A fader bound to the field: focus on the field lights both, and a loss with nothing typed
    // dims both without a commit.
    CBitmapSlider fader;
    ASSERT_TRUE(fader.Create("", WS_CHILD | WS_VISIBLE, CRect(200, 10, 220, 100), &host, 1320));
    edit.SetBuddySlider(&fader);
    edit.SetFocus();
    EXPECT_TRUE(fader.IsActive());
    EXPECT_EQ(edit.GetHighlight(), 1);
    host.Clear();
    other.SetFocus();
    EXPECT_FALSE(fader.IsActive());
    EXPECT_EQ(edit.GetHighlight(), 0);
    EXPECT_EQ(Commits(), 0);
    // The fader lights the field while it has the focus itself; the same look, no commit.
    edit.SetHighlight(1);
    EXPECT_EQ(edit.GetHighlight(), 1);
    // Text is black while highlighted, white otherwise, and grey 200 once the field is not
    // editable.
    EXPECT_EQ(edit.TextColor(), RGB(0, 0, 0));
    edit.SetHighlight(0);
    EXPECT_EQ(edit.TextColor(), RGB(255, 255, 255));
    edit.EnableEdit(0);
    EXPECT_EQ(edit.TextColor(), RGB(200, 200, 200));
}

TEST_F(NumEditInput, TheCompanionStepsFromItsSideZonesAndTheFieldsUpAndDownKeys) {
    // The field keeps the focus through a press on its companion, so the zones stay lit, the
    // press steps and the keys reach the field.
    CNumSpin spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(132, 10, 148, 32), &host, 1311));
    // Spin 20 to 20000 at 1000, bound to the field through the companion, which steps it.
    spin.SetBuddy(&edit);
    spin.SetRange32(20, 20000);
    spin.SetPos(1000);
    edit.CreateSpinButton(1310);
    edit.BindSpinButton(1311, &spin);
    CSpinBtn& btn = edit.SpinButton();
    btn.SetBitmaps(0, 0, 0, 0); // zones over the field's 120 pixels: 0..20, 21..97, 98..119
    // Read-only, so the companion is shown and takes the presses; the end of the test shows that
    // Up and Down step only in this state.
    edit.SetReadOnly(TRUE);
    host.Clear();
    const struct {
        const char* what;
        std::function<void()> act;
        int pos;
    } ways[] = {
        {"press in the middle",
         [&] {
             r9test::Click(btn.Widget(), {60, 8});
         },
         1000},
        {"press on the right",
         [&] {
             r9test::Click(btn.Widget(), {110, 8});
         },
         1001},
        {"press on the left",
         [&] {
             r9test::Click(btn.Widget(), {5, 8});
         },
         1000},
        {"Up", [&] { r9test::Key(W(), Qt::Key_Up); }, 1001},
        {"Down", [&] { r9test::Key(W(), Qt::Key_Down); }, 1000},
        {"Shift+Up", [&] { r9test::Key(W(), Qt::Key_Up, Qt::ShiftModifier); }, 1000},
    };
    // Traced: the middle press at 60 lies in 21..97 and steps nothing; 110 lies in 98..119 and
    // steps up to 1001; 5 lies in 0..20 and steps back to 1000; Up gives 1001, Down 1000, and
    // Shift+Up is ignored.
    for (const auto& w : ways) {
        w.act();
        host.Flush();
        EXPECT_EQ(spin.GetPos(), w.pos) << w.what;
        // Focus stays on the field through each press, so the companion stays active.
        EXPECT_EQ(CWnd::GetFocus(), &edit) << w.what;
        EXPECT_EQ(btn.IsActive(), 1) << w.what;
    }
    EXPECT_EQ(Commits(), 3) << "each press is the field's click, one notice each; keys none";
    // A typed field's Up and Down are left to the field.
    edit.SetReadOnly(FALSE);
    r9test::Key(W(), Qt::Key_Up);
    EXPECT_EQ(spin.GetPos(), 1000);
}

TEST_F(NumEditInput, DoubleClickEndsWithTheWholeTextSelected) {
    edit.SetFocus();
    edit.SetSel(1, 1);
    // Starting from a caret at 1, the double click and release must end with all of 0 to 6
    // selected.
    r9test::DoubleClick(W(), {30, 8});
    r9test::Release(W(), {30, 8});
    host.Flush();
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
    EXPECT_EQ(edit.GetHighlight(), 1);
}

} // namespace
