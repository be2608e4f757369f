/*
 * Keeps each menu as a tree of items behind an HMENU handle: every item is a command id, a
 * separator or an owned submenu, and the menu also stores the one CMenu wrapper that FromHandle
 * hands out for it. The editing and query methods find items through FindItem, either by position
 * in the top level or by command id searched depth-first through the submenus. TrackPopupMenu
 * copies the tree into a QMenu and runs it as a modal loop registered both with CModalLoops and on
 * the tracking list. A cancel from either marks the menu ended, which makes it choose nothing. A
 * test hook can answer in place of the shown menu.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/InputState.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/ui/Wnd.h"
#include "res/ResourceTable.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <utility>
#include <memory>
#include <vector>

// The menu behind a handle.
struct HMENU__ {
    // A top-level item with MF_POPUP owns its submenu through popup; a command item has a null
    // popup and carries its id.
    struct Item {
        UINT flags = 0;
        UINT id = 0;
        CString text;
        HMENU popup = nullptr; // owned
    };
    std::vector<Item> items;
    // True for menus from CreatePopupMenu and for the submenus LoadMenu creates.
    bool popup = false;
    std::unique_ptr<CMenu> wrapper; // handed out by FromHandle
    // Deleting the submenus recurses, since each one's destructor deletes its own. Clearing the
    // wrapper's handle matters because the unique_ptr destroys the wrapper after this body runs,
    // and ~CMenu must then see a null handle so it does not destroy the menu a second time.
    ~HMENU__() {
        for (Item& i : items)
            delete i.popup;
        if (wrapper)
            wrapper->m_hMenu = nullptr;
    }
};

namespace {
// A single process-wide hook; while it is non-empty, TrackPopupMenu calls it and shows no menu.
std::function<UINT(CMenu&, int, int)>& TrackHook() {
    static std::function<UINT(CMenu&, int, int)> hook;
    return hook;
}

// A popup menu being tracked, innermost last: a modal loop starting ends it.
struct Tracking {
    QPointer<QMenu> menu; // null while a test hook answers
    // Set by EndTracking or by the loop's cancel; once it is set, TrackPopupMenu discards whatever
    // was chosen.
    bool ended = false;
};
// Each entry points at a Tracking on a TrackPopupMenu stack frame and is removed before that frame
// returns.
std::vector<Tracking*>& TrackingMenus() {
    static std::vector<Tracking*> open;
    return open;
}

// The item addressed by command id (searching popups) or by position.
HMENU__::Item* FindItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr, size_t* index = nullptr) {
    // By position, only the top level is addressed. By command, separators and popup items never
    // match, and each submenu is searched right after its own item. For example, in [A id 5, P ->
    // [B id 7]], id 7 finds B with owner P and index 0.
    if (!menu)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        if (index)
            *index = item;
        return &menu->items[item];
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        HMENU__::Item& it = menu->items[i];
        if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (owner)
                *owner = menu;
            if (index)
                *index = i;
            return &it;
        }
        if (it.popup)
            if (HMENU__::Item* found = FindItem(it.popup, item, flags, owner, index))
                return found;
    }
    return nullptr;
}

HMENU__::Item MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    HMENU__::Item it;
    // MF_BYPOSITION only says how the item was addressed, so it is not stored as state.
    it.flags = flags & ~MF_BYPOSITION;
    // With MF_POPUP the argument is a menu handle, and from here on the item owns it; ~HMENU__
    // deletes it.
    if (flags & MF_POPUP)
        it.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        it.id = static_cast<UINT>(idOrPopup);
    it.text = text ? text : "";
    return it;
}

const char* const kPopupStyle =
    "QMenu { background: #23262d; color: #e0e3ea; border: 1px solid #3d434f; padding: 3px 0; }"
    "QMenu::item { padding: 5px 22px 5px 22px; }"
    "QMenu::item:selected { background: #1f6fb2; color: #ffffff; }"
    "QMenu::item:disabled { color: #6b7080; }"
    "QMenu::separator { height: 1px; background: #3d434f; margin: 3px 8px; }";

// Only command items go into actions; each one carries its id as data, which TrackPopupMenu reads
// back from the chosen action. A submenu inherits its disabled state from its popup item.
void Fill(QMenu* menu, HMENU data, QList<QAction*>& actions) {
    for (const HMENU__::Item& it : data->items) {
        if (it.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        if (it.popup) {
            QMenu* sub = menu->addMenu(QString::fromUtf8(it.text.GetString()));
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            Fill(sub, it.popup, actions);
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(it.text.GetString()));
        a->setData(it.id);
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        actions << a;
    }
}
} // namespace

CMenu::~CMenu() {
    // A menu owned through this object dies with it; a wrapper from FromHandle never owns.
    if (m_hMenu && m_hMenu->wrapper.get() != this)
        DestroyMenu();
}

// The wrapper is created on first use and belongs to the menu, so repeated calls return the same
// pointer. It stays valid until the menu is destroyed.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu)
        return nullptr;
    if (!menu->wrapper) {
        menu->wrapper = std::make_unique<CMenu>();
        menu->wrapper->m_hMenu = menu;
    }
    return menu->wrapper.get();
}

// Fails rather than replace a handle this object already holds.
BOOL CMenu::CreateMenu() {
    if (m_hMenu)
        return FALSE;
    m_hMenu = new HMENU__;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    if (m_hMenu)
        return FALSE;
    m_hMenu = new HMENU__;
    m_hMenu->popup = true;
    return TRUE;
}

// Nothing is created when the resource has no rows or this object already holds a menu.
BOOL CMenu::LoadMenu(UINT resourceId) {
    const auto rows = res::FindMenu(resourceId);
    if (rows.empty() || m_hMenu)
        return FALSE;
    m_hMenu = new HMENU__;
    // Rows are flat with depths: each popup row opens a level for the deeper rows below it.
    std::vector<HMENU> stack{m_hMenu};
    for (const res::MenuItemSpec& row : rows) {
        // A negative depth counts as 0. For example, with rows File(0, popup), Open(1), Help(0,
        // popup), the stack goes [root] -> [root, File]; Open goes into File; Help pops back to
        // [root] and goes into root.
        const size_t depth = static_cast<size_t>(std::max(0, row.depth));
        while (stack.size() > depth + 1)
            stack.pop_back();
        HMENU into = stack.back();
        HMENU__::Item it;
        // MF_POPUP is set again only together with the new submenu, so a flag never stands without
        // the submenu it names.
        it.flags = row.flags & ~MF_POPUP;
        it.id = row.command;
        it.text = ResourceLoader::Pick(row.en, row.zh);
        if (row.flags & MF_POPUP) {
            it.popup = new HMENU__;
            it.popup->popup = true;
            it.flags |= MF_POPUP;
        }
        into->items.push_back(it);
        if (it.popup)
            stack.push_back(it.popup);
    }
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    // If the handle's wrapper is this object, it is released rather than deleted, so deleting the
    // tree does not delete the object running this call.
    HMENU h = Detach();
    if (h->wrapper.get() == this)
        h->wrapper.release();
    delete h;
    return TRUE;
}

BOOL CMenu::Attach(HMENU menu) {
    // An attached handle is owned from now on: ~CMenu destroys it, because this object is not the
    // handle's wrapper.
    if (m_hMenu || !menu)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    return std::exchange(m_hMenu, nullptr);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    if (!m_hMenu)
        return FALSE;
    m_hMenu->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    if (!m_hMenu)
        return FALSE;
    size_t at = m_hMenu->items.size();
    // 0xFFFFFFFF, or any position past the end, appends. For example, position 10 in a 3-item menu
    // inserts at 3.
    if (flags & MF_BYPOSITION) {
        if (position != 0xFFFFFFFF)
            at = std::min<size_t>(position, m_hMenu->items.size());
    } else {
        // By command, the new item goes before the found one, inside whichever submenu holds it.
        HMENU owner = nullptr;
        size_t index = 0;
        if (!FindItem(m_hMenu, position, MF_BYCOMMAND, &owner, &index))
            return FALSE;
        owner->items.insert(owner->items.begin() + static_cast<long>(index),
                            MakeItem(flags, idOrPopup, text));
        return TRUE;
    }
    m_hMenu->items.insert(m_hMenu->items.begin() + static_cast<long>(at), MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    HMENU__::Item* it = FindItem(m_hMenu, position, flags);
    if (!it)
        return FALSE;
    // The whole item is replaced. The old submenu is freed unless the new item names the same one.
    HMENU keep = it->popup;
    *it = MakeItem(flags, idOrPopup, text);
    if (keep && it->popup != keep)
        delete keep;
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    HMENU owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, position, flags, &owner, &index))
        return FALSE;
    // DeleteMenu frees the item's submenu; RemoveMenu below leaves it to whoever holds its handle.
    delete owner->items[index].popup;
    owner->items.erase(owner->items.begin() + static_cast<long>(index));
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    HMENU owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, position, flags, &owner, &index))
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<long>(index)); // the popup stays alive
    return TRUE;
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (!m_hMenu || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return nullptr;
    // Returns null for a command item, since FromHandle(nullptr) is null; only the top level is
    // addressed.
    return FromHandle(m_hMenu->items[static_cast<size_t>(position)].popup);
}

int CMenu::GetMenuItemCount() const {
    return m_hMenu ? static_cast<int>(m_hMenu->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
    if (!m_hMenu || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return 0;
    const HMENU__::Item& it = m_hMenu->items[static_cast<size_t>(position)];
    // A submenu item reports 0xFFFFFFFF. A separator, or a position out of range, reports 0.
    return it.popup ? 0xFFFFFFFF : it.id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    const HMENU__::Item* it = FindItem(m_hMenu, item, flags);
    // On a miss the text is empty and 0 is returned.
    text = it ? it->text : CString();
    return text.GetLength();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const HMENU__::Item* it = FindItem(m_hMenu, item, flags);
    if (!it)
        return 0xFFFFFFFF;
    return it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    // The flags argument does double duty: MF_BYPOSITION picks the addressing, and MF_CHECKED
    // gives the new state. Only the old MF_CHECKED bit is returned.
    HMENU__::Item* it = FindItem(m_hMenu, item, check);
    if (!it)
        return 0xFFFFFFFF;
    const UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    HMENU__::Item* it = FindItem(m_hMenu, item, enable);
    if (!it)
        return 0xFFFFFFFF;
    const UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    bool found = false;
    // Each id from first to last is checked or unchecked; for example, 10..12 with item 11 leaves
    // only 11 checked. The break at last ends the loop before ++id could wrap to 0 when last is
    // the largest UINT. The result is TRUE only if item itself exists.
    for (UINT id = first; id <= last && id >= first; ++id) {
        const bool on = id == item;
        if (CheckMenuItem(id, (flags & MF_BYPOSITION) | (on ? MF_CHECKED : MF_UNCHECKED)) != 0xFFFFFFFF && on)
            found = true;
        if (id == last)
            break;
    }
    return found ? TRUE : FALSE;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    if (!m_hMenu)
        return FALSE;
    UINT chosen = 0;
    // Ends the menus open before this one; this one is tracked only after.
    const CInputState::ModalLoop pointerTaken;
    // Pushed only after pointerTaken, so this menu is not among those that the modal loop's start
    // ends.
    Tracking tracking;
    TrackingMenus().push_back(&tracking);
    // A cancel from CModalLoops marks this menu ended and hides it.
    CModalLoops::Running running([&tracking] {
        tracking.ended = true;
        if (tracking.menu)
            tracking.menu->hide();
    });
    if (TrackHook()) {
        chosen = TrackHook()(*this, x, y);
    } else {
        // Owned here, and gone with its parent should that go first: never deleted twice.
        tracking.menu = new QMenu(owner ? owner->Widget() : nullptr);
        // The parent may delete the menu while exec runs, so every later use goes through the
        // QPointer. The scope guard deletes it on leaving this block, and deleting a null pointer
        // does nothing.
        const QPointer<QMenu> menu = tracking.menu;
        const auto release = qScopeGuard([menu] { delete menu.data(); });
        // A close sent to the menu's own window is then treated as this loop's own.
        running.SetWindow(menu);
        // Popups take the program's dark look, not the desktop's light one.
        menu->setStyleSheet(kPopupStyle);
        QList<QAction*> actions;
        Fill(menu, m_hMenu, actions);
        QPoint at(x, y);
        const QSize size = menu->sizeHint();
        // Alignment shifts the top-left corner from the given point. For example, with
        // TPM_RIGHTALIGN, x = 500 and width 120, the menu starts at 380, so its right edge is at
        // 500.
        if (flags & TPM_RIGHTALIGN)
            at.rx() -= size.width();
        else if (flags & TPM_CENTERALIGN)
            at.rx() -= size.width() / 2;
        if (flags & TPM_BOTTOMALIGN)
            at.ry() -= size.height();
        else if (flags & TPM_VCENTERALIGN)
            at.ry() -= size.height() / 2;
        // The chosen action is read only while the menu still exists.
        if (QAction* a = menu->exec(at); a && menu)
            chosen = a->data().toUInt();
    }
    // Removed before ended is read; the cancel set it during exec.
    std::erase(TrackingMenus(), &tracking);
    // Ended by a modal loop: whatever the menu saw after that is not a pick.
    if (tracking.ended)
        chosen = 0;
    // With TPM_RETURNCMD, the id itself (0 for nothing) is returned and no message is sent.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // The id goes in the low word, with notify code 0. It is posted, so the owner handles it after
    // this call has returned.
    if (chosen && owner && !(flags & TPM_NONOTIFY))
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return chosen ? TRUE : FALSE;
}

void CMenu::EndTracking() {
    // Iterates a copy, so entries leaving the list during the hides do not disturb the loop. An
    // entry answered by the hook has no menu and is only marked ended.
    const std::vector<Tracking*> open = TrackingMenus();
    for (Tracking* t : open) {
        t->ended = true;
        if (!t->menu)
            continue;
        // Its submenus are popups of their own.
        for (QMenu* sub : t->menu->findChildren<QMenu*>())
            if (sub->isVisible())
                sub->hide();
        // Hidden, the menu leaves its loop as soon as the loops started inside it are over.
        t->menu->hide();
    }
}

// An empty function goes back to showing real menus.
void CMenu::SetTrackHook(std::function<UINT(CMenu&, int, int)> hook) {
    TrackHook() = std::move(hook);
}
