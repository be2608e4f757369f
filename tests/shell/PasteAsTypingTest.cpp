// A paste into a text field is typing the same characters: cut at the field's limit, with the
// characters the field refuses to type left out; through the real dialogs' fields, the system's
// clipboard and the paste keys sent to the top-level window.
#include "controls/AppObjects.h"
#include "grid/GridTypes.h"
#include "grid/InPlaceEdit.h"
#include "model/KTV_Data.h"
#include "pages/input/Adv_Seting.h"
#include "pages/output/OutputDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/WinUser.h"
#include "presets/SaveDlg.h"
#include "shell/DataLockHost.h"
#include "shell/PasswordDlg.h"
#include "support/LogWnd.h"
#include "support/ResetGlobals.h"
#include "support/UiEvents.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

class NoLockHost : public CDataLockHost {
public:
    BOOL IsLinkOpen() override { return FALSE; }
    void SendPreset(int, BOOL) override {}
    void SetOutputMixDefaults(int, int) override {}
    void ClearOutputLinks() override {}
    void RefreshPages() override {}
    void SetLockButton(BOOL) override {}
    BOOL IsLockButtonPressed() override { return FALSE; }
    UnlockPromptResult RunUnlockPrompt(int, CString*) override { return UnlockPromptResult::Cancel; }
    BOOL RunPasswordPrompt(CString*) override { return FALSE; }
    void ShowMessage(const char*) override {}
    int AskYesNo(const char*) override { return IDNO; }
};

class NoAdvHost : public CAdvSetingHost {
public:
    void SendCommand(int) override {}
    void WriteSystemData() override {}
    void WriteSourceSet() override {}
    void RefreshInputSourceButton() override {}
    void SaveLineSet() override {}
};

// The grid's stand-in: keeps the text the in-place editor reports at its end.
class EditorOwner : public r9test::LogWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            const auto* n = reinterpret_cast<const GridEditNotify*>(lParam);
            if (n->hdr.code == static_cast<UINT>(GRIDN_END_EDIT))
                ended = n->item.szText;
        }
        return LogWnd::WindowProc(message, wParam, lParam);
    }
    CString ended;
    bool Ended() const { return !ended.IsEmpty(); }
};

// The grid's editor, counting the reads of its text.
class CountingEditor : public CInPlaceEdit {
public:
    using CInPlaceEdit::CInPlaceEdit;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETTEXT)
            ++reads;
        return CInPlaceEdit::WindowProc(message, wParam, lParam);
    }
    int reads = 0;
};

enum class Route { CtrlV, ShiftInsert, Message };

// The clipboard's text pasted into the focused field by a paste key through its top-level window,
// or by WM_PASTE.
void PasteInto(CEdit& field, const QString& clip, Route route) {
    QApplication::clipboard()->setText(clip);
    field.SetFocus();
    r9test::Pump();
    field.SetSel(0, -1);
    switch (route) {
    case Route::CtrlV:
        r9test::WindowKey(field.Widget(), Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
        break;
    case Route::ShiftInsert:
        r9test::WindowKey(field.Widget(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::Message:
        field.Paste();
        break;
    }
    r9test::Pump();
}

CString Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
}

class PasteAsTypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        r9test::ResetModelGlobals();
        CreateProgramFonts();
        m_doc = std::make_unique<CKTV_Data>();
        m_doc->InitLinkTable();
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        QApplication::clipboard()->clear();
        m_doc.reset();
        DeleteProgramObjects();
        r9test::ResetModelGlobals();
    }

    // Runs paste in the field `id` of a modal dialog while it is open; the field's text after it.
    static CString InModal(CDialog& dlg, int id, const std::function<void(CEdit&)>& paste) {
        CString text = "(no field)";
        CDialog::SetModalHook([&](CDialog& d) {
            if (auto* field = dynamic_cast<CEdit*>(d.GetDlgItem(id))) {
                paste(*field);
                text = Text(*field);
            }
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        CDialog::SetModalHook(nullptr);
        return text;
    }

    std::unique_ptr<CKTV_Data> m_doc;
};

TEST_F(PasteAsTypingTest, APasteIsCutAtTheLimitAndFilteredAsTyping) {
    const QString digits(10000, QChar('7'));
    const QString name40 = QStringLiteral("Preset-ABCDEFGHIJKLMNOPQRSTUVWXYZ-012345");
    ASSERT_EQ(name40.size(), 40);
    enum class Field { Name, Password, Level, Port, Address };
    struct Case {
        Field field;
        QString clip;
        const char* typed;
    } cases[] = {
        // The machine-preset name box: 13 single-byte characters, nothing else.
        {Field::Name, name40, "Preset-ABCDEF"},
        {Field::Name, QString::fromUtf8("Ab中c😀d\u00e9"), "Abcd"},
        {Field::Name, QString::fromUtf8("中文名"), ""},
        {Field::Name, QStringLiteral("two\r\nlines\tand\x01 more"), "twolinesand m"},
        // The access-code prompt: six characters.
        {Field::Password, digits, "777777"},
        // LEVEL of the advanced settings: a number field of eight characters, no double-byte ones.
        {Field::Level, digits, "77777777"},
        {Field::Level, QString::fromUtf8("-1中2.5"), "-12.5"},
        // The network port: digits only, five of them.
        {Field::Port, QStringLiteral("8a0b8c0"), "8080"},
        {Field::Port, QStringLiteral("port 12345678"), "12345"},
        // The device's address: a dotted IPv4 address. A character the limit refuses ends the
        // paste, even where a narrower one after it would fit.
        {Field::Address, QStringLiteral("192.168.100.200:8080"), "192.168.100.200"},
        {Field::Address, QString::fromUtf8("192.168.100.20中1"), "192.168.100.20"},
    };
    const Route routes[] = {Route::CtrlV, Route::ShiftInsert, Route::Message};
    NoLockHost lockHost;
    NoAdvHost advHost;
    for (const Case& c : cases) {
        for (const Route route : routes) {
            SCOPED_TRACE(c.clip.left(20).toStdString() + " route " + std::to_string(static_cast<int>(route)));
            const auto paste = [&](CEdit& field) { PasteInto(field, c.clip, route); };
            CString text;
            switch (c.field) {
            case Field::Name: {
                CSaveDlg dlg(3);
                text = InModal(dlg, CSaveDlg::IDC_NAME, paste);
                break;
            }
            case Field::Password: {
                CPasswordDlg dlg(&lockHost);
                text = InModal(dlg, CPasswordDlg::IDC_PASSWORD, paste);
                break;
            }
            case Field::Level:
            case Field::Port:
            case Field::Address: {
                CAdv_Seting dlg;
                dlg.SetDocument(m_doc.get());
                dlg.SetHost(&advHost);
                ASSERT_TRUE(dlg.Create(IDD_ADV_SETING));
                dlg.ShowWindow(SW_SHOW);
                r9test::Pump();
                const int id = c.field == Field::Level  ? CAdv_Seting::IDC_LEVEL
                               : c.field == Field::Port ? CAdv_Seting::IDC_PORT
                                                        : CAdv_Seting::IDC_ADDRESS;
                auto* field = dynamic_cast<CEdit*>(dlg.GetDlgItem(id));
                ASSERT_NE(field, nullptr);
                paste(*field);
                text = Text(*field);
                dlg.DestroyWindow();
                break;
            }
            }
            EXPECT_STREQ(text, c.typed);
        }
    }
}

// A band's Q field of the output page: a number field, no double-byte characters; a long paste
// is cut at its limit.
TEST_F(PasteAsTypingTest, APasteIntoABandFieldIsCutAtItsLimit) {
    r9test::LogWnd owner;
    ASSERT_TRUE(owner.CreateTop(1280, 656));
    COutputDlg page(&owner);
    ASSERT_TRUE(page.CreatePage(&owner, nullptr));
    page.AttachChannelData(m_doc.get());
    page.ShowWindow(SW_SHOW);
    page.RefreshAll();
    r9test::Pump();
    CEdit& q = page.Rows().Q(0);
    const QString clip = QString::fromUtf8("1中.5x") + QString(2000, QChar('9'));
    for (const Route route : {Route::CtrlV, Route::ShiftInsert, Route::Message}) {
        SCOPED_TRACE("route " + std::to_string(static_cast<int>(route)));
        q.SetWindowText("");
        PasteInto(q, clip, route);
        EXPECT_STREQ(Text(q), "1.5x999999999999");
    }
    page.DestroyWindow();
    owner.DestroyWindow();
}

// A long paste into a field without a limit goes in whole, as one change of the text.
TEST_F(PasteAsTypingTest, ALongPasteIsOneChangeOfTheText) {
    r9test::LogWnd owner;
    ASSERT_TRUE(owner.CreateTop(300, 100));
    CEdit field;
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 40), &owner, 100));
    QString clip;
    for (int i = 0; i < 5000; ++i)
        clip += QChar('a' + i % 26);
    owner.Clear();
    PasteInto(field, clip, Route::ShiftInsert);
    EXPECT_EQ(field.GetWindowTextLength(), clip.size());
    const std::vector<UINT> codes = owner.Codes(100);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(EN_CHANGE)), 1)
        << "the pasted text changed the field once";
    field.DestroyWindow();
    owner.DestroyWindow();
}

// The grid's in-place editor: eight characters; a line break in the paste is Enter, which ends
// the edit with what was typed before it, as typing Enter does.
TEST_F(PasteAsTypingTest, APasteIntoTheGridEditorEndsAtALineBreak) {
    struct Case {
        QString clip;
        const char* reported;
    } cases[] = {
        {QStringLiteral("1234567890"), ""},
        {QStringLiteral("12\n34"), "12"},
        {QStringLiteral("abcdefghijk\r\nxyz"), "abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.toStdString());
        EditorOwner grid;
        ASSERT_TRUE(grid.CreateTop(300, 100));
        auto* editor =
            new CInPlaceEdit(&grid, CRect(10, 10, 120, 30), 0, GRID_EDITOR_ID, 1, 1, "old", VK_LBUTTON, 0);
        ASSERT_TRUE(editor->GetSafeHwnd());
        PasteInto(*editor, c.clip, Route::CtrlV);
        if (*c.reported) {
            EXPECT_STREQ(grid.ended, c.reported);
        } else {
            EXPECT_FALSE(grid.Ended());
            EXPECT_STREQ(Text(*editor), "12345678");
            editor->EndEdit();
        }
        r9test::Pump();
        grid.DestroyWindow();
    }
}

// The grid's editor widens to a pasted text once it is in: one read of the text for the paste,
// not one for each character.
TEST_F(PasteAsTypingTest, TheGridEditorReadsItsTextOnceForAPaste) {
    EditorOwner grid;
    ASSERT_TRUE(grid.CreateTop(300, 100));
    auto* editor =
        new CountingEditor(&grid, CRect(10, 10, 24, 30), 0, GRID_EDITOR_ID, 1, 1, "", VK_LBUTTON, 0);
    ASSERT_TRUE(editor->GetSafeHwnd());
    r9test::Pump();
    QApplication::clipboard()->setText(QStringLiteral("12345678"));
    CRect before;
    editor->GetWindowRect(&before);
    editor->reads = 0;
    editor->Paste();
    EXPECT_EQ(editor->reads, 1) << "the editor read its text again for pasted characters";
    CRect after;
    editor->GetWindowRect(&after);
    EXPECT_GT(after.Width(), before.Width()) << "the editor did not widen to the pasted text";
    EXPECT_STREQ(Text(*editor), "12345678");
    editor->EndEdit();
    r9test::Pump();
    grid.DestroyWindow();
}

} // namespace
