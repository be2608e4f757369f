// The middle button on a real X server pastes its primary selection into the field under the
// pointer, as typing: the field's own filter and its limit cut it.
#include "ForeignWindowSteps.h"

#include "platform/ui/Dialog.h"
#include "presets/SaveDlg.h"

#include <QApplication>
#include <QClipboard>

namespace {

using r9test::WaitFor;
using r9test::XId;

CString Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
}

TEST(MiddleButtonPaste, TheSelectionGoesIntoTheNameBoxAsTyped) {
    r9test::ServerWindows server;
    ASSERT_TRUE(server.Connected());
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    // The name box takes 13 single-byte characters.
    const QString selection = QString::fromUtf8("Ab中c d\u00e9 name-0123456789");
    const char* typed = "Abc d name-01";
    bool shown = false, owned = false, pasted = false;
    CString text = "(no field)";
    CDialog::SetModalHook([&](CDialog& d) {
        shown = WaitFor([&] { return r9test::ShownAndActive(server, d); });
        if (auto* field = dynamic_cast<CEdit*>(d.GetDlgItem(CSaveDlg::IDC_NAME))) {
            field->SetWindowText("");
            QApplication::clipboard()->setText(selection, QClipboard::Selection);
            owned = WaitFor([] { return QApplication::clipboard()->ownsSelection(); });
            const QPoint at = r9test::Centre(*field);
            server.Click(XId(d), at.x(), at.y(), 2);
            pasted = WaitFor([&] { return Text(*field) == typed; });
            text = Text(*field);
        }
        d.EndDialog(IDCANCEL);
    });
    CSaveDlg dlg(3);
    dlg.DoModal();
    CDialog::SetModalHook(nullptr);
    QApplication::clipboard()->clear(QClipboard::Selection);

    EXPECT_TRUE(shown) << "the dialog never showed";
    EXPECT_TRUE(owned) << "the server never had the selection";
    EXPECT_TRUE(pasted) << "the middle button pasted \"" << text.GetString() << "\", not \"" << typed << "\"";
}

} // namespace
