// A popup menu on a real X server while a modal box opens (a timer's message): the menu is gone
// from the server before the box shows, its tracking chooses nothing, and a click where it lay
// afterwards reaches the window under it. A menu a running dialog opens still works.
#include "ForeignWindowSteps.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "res/ResourceTable.h"
#include "support/LogWnd.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

using r9test::WaitFor;
using r9test::XId;

constexpr UINT kBox = 64610;
constexpr UINT kFirst = 501, kSecond = 502;
const res::DialogItemSpec kItems[] = {
    {IDOK, "Button", 70, 40, 60, 22, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "OK", "确定"},
};
const res::DialogSpec kDialogs[] = {
    {kBox, 200, 90, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, "Message", "消息", "Arial", -12,
     kItems},
};

// The popup menu shown now, or null.
QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

class PopupMenuModal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Connected());
        res::RegisterDialogs(kDialogs);
        ASSERT_TRUE(m_main.CreateTop(400, 260));
        AfxSetMainWnd(&m_main);
        ASSERT_TRUE(WaitFor([&] { return r9test::ShownAndActive(m_server, m_main); }));
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, kFirst, "First");
        m_menu.AppendMenu(MF_STRING, kSecond, "Second");
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        AfxSetMainWnd(nullptr);
    }

    // Tracks the menu for owner over the main window's right part; whileOpen runs in its loop once
    // the server shows it (not at all when it never shows).
    BOOL Track(UINT flags, CWnd& owner, const std::function<void(QMenu&)>& whileOpen) {
        CRect main;
        m_main.GetWindowRect(&main);
        QTimer::singleShot(0, [&] {
            QMenu* menu = nullptr;
            const bool shown = WaitFor([&] {
                menu = OpenMenu();
                return menu && menu->isVisible() && m_server.Viewable(static_cast<uint32_t>(menu->winId()));
            });
            EXPECT_TRUE(shown) << "the menu never showed";
            if (shown)
                whileOpen(*menu);
            // The menu must not outlive the case, whatever happened.
            if (QMenu* left = OpenMenu())
                left->hide();
        });
        return m_menu.TrackPopupMenu(flags, main.right - 120, main.top + 20, &owner);
    }

    // The screen point of a menu item's centre.
    static QPoint ItemPoint(QMenu& menu, UINT id) {
        for (QAction* a : menu.actions())
            if (a->data().toUInt() == id)
                return menu.mapToGlobal(menu.actionGeometry(a).center());
        ADD_FAILURE() << "no item " << id;
        return QPoint();
    }

    // A click at a screen point, delivered by the server to whatever lies there.
    void ClickAt(QPoint global) {
        const uint32_t window = m_server.TopLevelAt(global.x(), global.y());
        ASSERT_NE(window, 0u);
        m_server.Click(window, global.x(), global.y());
    }

    r9test::ServerWindows m_server;
    r9test::LogWnd m_main;
    CMenu m_menu;
};

} // namespace

TEST_F(PopupMenuModal, ABoxOpeningEndsTheMenuWithoutAPickAndAClickWhereItLayHitsTheWindowBelow) {
    // Each step waits far less than the case may run, and the first that fails ends the case, so
    // a menu left open fails with a message.
    constexpr int kGuardMs = 5000;
    // Returning the pick, and posting it to the owner.
    for (const UINT flags : {UINT(TPM_RETURNCMD), UINT(0)}) {
        SCOPED_TRACE(flags ? "TPM_RETURNCMD" : "posted");
        bool boxShown = false, menuGoneInBox = false, clickBelow = false;
        const BOOL result = Track(TPM_LEFTALIGN | flags, m_main, [&](QMenu& menu) {
            const uint32_t menuWindow = static_cast<uint32_t>(menu.winId());
            const QPoint item = ItemPoint(menu, kSecond);
            ASSERT_EQ(m_server.TopLevelAt(item.x(), item.y()), menuWindow);
            CDialog::SetModalHook([&](CDialog& box) {
                boxShown = WaitFor([&] { return r9test::ShownAndActive(m_server, box); }, kGuardMs);
                menuGoneInBox =
                    boxShown &&
                    WaitFor([&] { return !OpenMenu() && !m_server.Viewable(menuWindow); }, kGuardMs);
                box.EndDialog(IDOK);
            });
            CDialog box(kBox, &m_main);
            box.DoModal();
            CDialog::SetModalHook(nullptr);
            // A menu still open would take the click.
            if (!menuGoneInBox)
                return;
            // After the box, where the second item lay.
            m_main.Clear();
            ClickAt(item);
            clickBelow = WaitFor([&] { return !m_main.Of(WM_LBUTTONUP).empty(); }, kGuardMs);
        });
        r9::msg::DeliverPending();
        QApplication::processEvents();
        EXPECT_TRUE(boxShown);
        EXPECT_TRUE(menuGoneInBox) << "the menu left the server before the box's loop ran";
        EXPECT_TRUE(clickBelow) << "the click where the menu lay reached the main window";
        EXPECT_EQ(result, FALSE) << "no pick";
        EXPECT_TRUE(m_main.Codes(kFirst).empty());
        EXPECT_TRUE(m_main.Codes(kSecond).empty()) << "no command posted, then or later";
        EXPECT_EQ(OpenMenu(), nullptr);
        if (HasFailure())
            return;
    }
}

TEST_F(PopupMenuModal, AMenuADialogOpensWhileItRunsStillPicks) {
    BOOL result = FALSE;
    CDialog::SetModalHook([&](CDialog& dialog) {
        if (WaitFor([&] { return r9test::ShownAndActive(m_server, dialog); }))
            result = Track(TPM_LEFTALIGN | TPM_RETURNCMD, dialog, [&](QMenu& menu) {
                const QPoint item = ItemPoint(menu, kSecond);
                ClickAt(item);
                EXPECT_TRUE(WaitFor([&] { return !OpenMenu(); })) << "the click picked";
            });
        dialog.EndDialog(IDOK);
    });
    CDialog dialog(kBox, &m_main);
    dialog.DoModal();
    EXPECT_EQ(result, static_cast<BOOL>(kSecond));
}
