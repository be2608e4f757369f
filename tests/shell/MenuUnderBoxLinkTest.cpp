// A strip's speaker list (a popup menu) open in the real main view, online against the emulator,
// when the link goes: the failure box ends the list before it shows, and after the box a click
// where the list lay picks no speaker, on the screen, in the program or on the device.
#include "OutputPageLinkFixture.h"

#include "controls/AppObjects.h"
#include "pages/output/OutRoute_Dlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TopLevelAt.h"
#include "support/RenderToPng.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <array>
#include <functional>

namespace {

constexpr int kOut = 1; // CH2

class MenuUnderBoxLink : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowPageInFront(PAGE_OUTPUT);
        // The strips' speaker list, as the program's start loads it.
        RegisterSpeakerMenus();
        m_page->ApplyLanguage();
        // The list and the box show for real.
        CMenu::SetTrackHook({});
        SetMessageBoxAnswer({});
        CDialog::SetModalHook([this](CDialog& box) {
            ++m_boxes;
            if (m_inBox)
                m_inBox(box);
        });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        OnlineOutputPageTest::TearDown();
    }

    static QMenu* OpenMenu() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible() ? menu : nullptr;
    }
    // The screen point of the first speaker the list offers (enabled, not the output's own).
    static QPoint FreeItem(QMenu& menu) {
        for (QAction* a : menu.actions())
            if (a->isEnabled() && !a->isChecked() && !a->isSeparator() && a->data().toUInt())
                return menu.mapToGlobal(menu.actionGeometry(a).center());
        ADD_FAILURE() << "the list offers no speaker";
        return QPoint();
    }
    // A click at a screen point as the toolkit routes it: to an open popup, else to our window there.
    static void ClickAt(QPoint global) {
        QWidget* popup = QApplication::activePopupWidget();
        QWindow* window = popup ? popup->windowHandle() : CTopLevelAt::Find(global);
        ASSERT_NE(window, nullptr);
        const QPointF local = window->mapFromGlobal(QPointF(global));
        QMouseEvent press(QEvent::MouseButtonPress, local, local, QPointF(global), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, QPointF(global), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &release);
    }

    // Every request goes unanswered until the program gives the link up, its failure box (the test
    // presses OK in it) has closed and the link worker has ended.
    bool LoseTheLink() {
        m_dev.InjectFault({DevsimFaultKind::NoAnswer, -1, -1, -1, 1000000});
        const bool closed = Pump(
            [&] {
                return m_boxes > 0 && CDialog::InnermostModal() == nullptr && !m_view->m_bLinkOpen.load() &&
                       g_nLinkState.load() == LINK_NONE && !m_view->m_bShownConnected &&
                       !m_view->m_worker.Exists();
            },
            30000);
        m_dev.ClearFaults();
        return closed;
    }

    std::array<CString, NUM_OUTPUTS> PositionTexts() const {
        std::array<CString, NUM_OUTPUTS> texts;
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            m_page->GetStrip(i)->m_btnPosition.GetWindowText(texts[static_cast<size_t>(i)]);
        return texts;
    }
    static SystemRecord ProgramMap() {
        std::lock_guard lock(g_linkLock);
        return g_speakerMap;
    }

    int m_boxes = 0;
    std::function<void(CDialog&)> m_inBox;
};

} // namespace

TEST_F(MenuUnderBoxLink, ASpeakerListOpenWhenTheLinkGoesEndsWithTheBoxAndAClickWhereItLayPicksNothing) {
    ASSERT_TRUE(WaitLinkIdle());
    const DeviceState before = m_dev.GetState();
    const SystemRecord map = ProgramMap();
    const auto texts = PositionTexts();
    bool menuShown = false, menuGoneInBox = false, linkLost = false, done = false;
    size_t requestsAfterClick = 0;
    // Runs in the list's loop once the list shows.
    QTimer inList;
    inList.setInterval(5);
    QObject::connect(&inList, &QTimer::timeout, [&] {
        QMenu* menu = OpenMenu();
        if (!menu)
            return;
        inList.stop();
        menuShown = true;
        const QPoint item = FreeItem(*menu);
        m_inBox = [&](CDialog& box) {
            menuGoneInBox = Pump([] { return OpenMenu() == nullptr; });
            r9test::RenderToPng(m_view->Widget(), "menu_under_box_in_box");
            if (CWnd* ok = box.GetDlgItem(IDOK))
                r9test::WindowClick(ok->Widget());
        };
        linkLost = LoseTheLink();
        m_inBox = nullptr;
        m_dev.ClearRequests();
        ClickAt(item);
        r9::msg::DeliverPending();
        QApplication::processEvents();
        // The list must not outlive the case, whatever happened.
        if (QMenu* left = OpenMenu()) {
            ADD_FAILURE() << "the list is still open after the box";
            left->hide();
        }
        done = true;
    });
    inList.start();
    r9test::WindowClick(m_page->GetStrip(kOut)->m_btnPosition.Widget());
    ASSERT_TRUE(Pump([&] { return done && g_nStateFlags[26] == 0; }, 60000)) << "the list's tracking ended";
    inList.stop();
    r9::msg::DeliverPending();
    QApplication::processEvents();
    requestsAfterClick = m_dev.GetRequests().size();

    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(linkLost);
    EXPECT_TRUE(menuGoneInBox) << "the list closed before the box's loop ran";
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_TRUE(ProgramMap() == map) << "no speaker was picked in the program";
    EXPECT_EQ(PositionTexts(), texts) << "nor on the screen";
    EXPECT_EQ(requestsAfterClick, 0u) << "the device got nothing";
    r9test::RenderToPng(m_view->Widget(), "menu_under_box_after_click");

    // Connect again: nothing of the list's goes out, the device keeps its map.
    r9test::WindowClick(m_view->m_btnConnect.Widget());
    ASSERT_TRUE(WaitOnline()) << "Connect connected";
    ExpectDeviceMatchesOnly(before.live, {});
    EXPECT_TRUE(m_dev.GetState().speakerMap == before.speakerMap);
    EXPECT_EQ(PositionTexts(), texts);
}
