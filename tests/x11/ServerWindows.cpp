/*
 * Opens its own xcb connection to the display that DISPLAY names, apart from the toolkit's, to see
 * windows as the server sees them and to send synthetic events. Each query sends a request and
 * blocks for its reply, which Reply frees. Click, ClickToFocus, Keys and Close stamp their events
 * with Now, which gets a real server time from a property change on a hidden window. SendClick
 * does not flush; its callers do.
 */
#include "ServerWindows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace r9test {

namespace {
// xcb allocates replies with malloc, so Reply frees them with free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;
} // namespace

ServerWindows::ServerWindows() : m_c(xcb_connect(nullptr, nullptr)) {
    if (Connected())
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
}

ServerWindows::~ServerWindows() {
    xcb_disconnect(m_c);
}

bool ServerWindows::Connected() const {
    return m_c && !xcb_connection_has_error(m_c);
}

bool ServerWindows::Viewable(uint32_t window) const {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
    // A failed reply, as for a destroyed window, counts as not viewable; viewable needs the window
    // and every ancestor mapped.
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<uint32_t> ServerWindows::Children(uint32_t window, uint32_t* parent) const {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr));
    // On error the parent is 0 and the list empty, which ends the walk in TopOf.
    if (!tree) {
        *parent = 0;
        return {};
    }
    *parent = tree->parent;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<uint32_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

uint32_t ServerWindows::Parent(uint32_t window) const {
    uint32_t parent = 0;
    Children(window, &parent);
    return parent;
}

// Walks up until the parent is the root: under a window manager, client, frame, root gives the
// frame. The root itself, or a window that vanishes mid-walk, gives 0.
uint32_t ServerWindows::TopOf(uint32_t window) const {
    while (window) {
        const uint32_t parent = Parent(window);
        if (parent == m_root)
            return window;
        window = parent;
    }
    return 0;
}

uint32_t ServerWindows::WindowProperty(uint32_t window, uint32_t atom) const {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // Returns 0 for a missing property, another type or a value not exactly one 32-bit window.
    if (!p || p->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(p.get()) != sizeof(uint32_t))
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(p.get()));
}

uint32_t ServerWindows::Atom(const char* name) const {
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    // only_if_exists is 0, so a new name is created rather than refused; 0 only on error.
    return atom ? atom->atom : 0;
}

bool ServerWindows::Managed() const {
    const uint32_t atom = Atom("_NET_SUPPORTING_WM_CHECK");
    if (!atom)
        return false;
    const uint32_t check = WindowProperty(m_root, atom);
    // The EWMH check: the root names a window whose own property names itself; a property left by
    // a manager that ended names a window that is gone or points elsewhere.
    return check && WindowProperty(check, atom) == check;
}

void ServerWindows::SendToRoot(uint32_t window, const char* type, uint32_t data0) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = Atom(type);
    e.data.data32[0] = data0;
    // Sent to the root with the substructure masks, where a window manager that redirects the
    // root's substructure receives requests about the client window.
    xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(m_c);
}

void ServerWindows::Iconify(uint32_t window) {
    SendToRoot(window, "WM_CHANGE_STATE", 3); // IconicState
}

void ServerWindows::Activate(uint32_t window) {
    SendToRoot(window, "_NET_ACTIVE_WINDOW", 2); // asked by a pager or task bar
}

void ServerWindows::Close(uint32_t window) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = Atom("WM_PROTOCOLS");
    e.data.data32[0] = Atom("WM_DELETE_WINDOW");
    e.data.data32[1] = Now();
    // An empty event mask delivers the message only to the client that created the window.
    xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(m_c);
}

bool ServerWindows::Above(uint32_t a, uint32_t b) const {
    const uint32_t topA = TopOf(a), topB = TopOf(b);
    uint32_t none = 0;
    const std::vector<uint32_t> stack = Children(m_root, &none);
    const auto ia = std::find(stack.begin(), stack.end(), topA),
               ib = std::find(stack.begin(), stack.end(), topB);
    // The root's children come in stacking order, bottom first, so a larger index lies higher; a
    // window without a top-level or missing from the list gives false.
    return topA && topB && ia != stack.end() && ib != stack.end() && ia > ib;
}

uint32_t ServerWindows::Now() {
    // A 1x1 input-only window, made once, that selects only property changes.
    if (!m_clock) {
        m_clock = xcb_generate_id(m_c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_clock, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    // Appending zero bytes changes nothing, yet the server still sends PropertyNotify with its
    // current time.
    xcb_change_property(m_c, XCB_PROP_MODE_APPEND, m_clock, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_c);
    while (xcb_generic_event_t* e = xcb_wait_for_event(m_c)) {
        Reply<xcb_generic_event_t> event(e);
        // The mask strips the sent-event bit; other events read here are discarded, and a broken
        // connection ends the loop with CurrentTime.
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            return reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
    }
    return XCB_CURRENT_TIME;
}

void ServerWindows::SendClick(uint32_t window, int x, int y, int rootX, int rootY, uint32_t time,
                              int button) {
    for (const uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
        xcb_button_press_event_t e{};
        e.response_type = type;
        e.detail = static_cast<uint8_t>(button);
        e.time = time;
        e.root = m_root;
        e.event = window;
        e.root_x = static_cast<int16_t>(rootX);
        e.root_y = static_cast<int16_t>(rootY);
        e.event_x = static_cast<int16_t>(x);
        e.event_y = static_cast<int16_t>(y);
        e.same_screen = 1;
        // A release carries its button as still held: button 2 gives Button2Mask, 1 shifted left
        // by 1. The press carries no buttons.
        e.state = type == XCB_BUTTON_RELEASE ? static_cast<uint16_t>(XCB_BUTTON_MASK_1 << (button - 1)) : 0;
        xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                       reinterpret_cast<const char*>(&e));
    }
}

void ServerWindows::ClickToFocus(uint32_t window, int x, int y) {
    const uint32_t time = Now();
    SendClick(window, x, y, 0, 0, time);
    // The focus request uses the click's own time, so the server does not ignore it as older than
    // the last focus change.
    xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_PARENT, window, time);
    xcb_flush(m_c);
}

bool ServerWindows::Origin(uint32_t window, int* x, int* y) const {
    Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr));
    if (!at)
        return false;
    *x = at->dst_x;
    *y = at->dst_y;
    return true;
}

bool ServerWindows::Size(uint32_t window, int* width, int* height) const {
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
    if (!g)
        return false;
    *width = g->width;
    *height = g->height;
    return true;
}

uint32_t ServerWindows::TopLevelAt(int x, int y) const {
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        m_c, xcb_translate_coordinates(m_c, m_root, m_root, static_cast<int16_t>(x), static_cast<int16_t>(y)),
        nullptr));
    // Translating a root point into the root gives the root child containing it, the topmost
    // mapped top-level or frame there; 0 when none or on error.
    return at ? at->child : 0;
}

void ServerWindows::Click(uint32_t window, int x, int y, int button) {
    // The screen point becomes window coordinates: a window at (100,50) and point (130,70) give
    // (30,20). A failed translation sends nothing.
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        m_c, xcb_translate_coordinates(m_c, m_root, window, static_cast<int16_t>(x), static_cast<int16_t>(y)),
        nullptr));
    if (!at)
        return;
    SendClick(window, at->dst_x, at->dst_y, x, y, Now(), button);
    xcb_flush(m_c);
}

uint8_t ServerWindows::KeyCode(uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(m_c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
    if (!map || map->keysyms_per_keycode == 0)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    // Only the first keysym column is searched, so each key acts unshifted; with keycodes 8 to
    // 255, count is 248. 0 when no key matches.
    for (int k = 0; k < count; ++k)
        if (syms[k * map->keysyms_per_keycode] == keysym)
            return static_cast<uint8_t>(setup->min_keycode + k);
    return 0;
}

void ServerWindows::Keys(uint32_t window, const std::vector<uint32_t>& keysyms) {
    // Every event in the call shares one timestamp, and each press is followed at once by its
    // release with no modifier state.
    const uint32_t time = Now();
    for (const uint32_t keysym : keysyms) {
        const uint8_t code = KeyCode(keysym);
        for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
            xcb_key_press_event_t e{};
            e.response_type = type;
            e.detail = code;
            e.time = time;
            e.root = m_root;
            e.event = window;
            e.same_screen = 1;
            xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&e));
        }
    }
    xcb_flush(m_c);
}

void ServerWindows::Type(uint32_t window, const char* text) {
    std::vector<uint32_t> keysyms;
    for (const char* c = text; *c; ++c)
        keysyms.push_back(static_cast<unsigned char>(*c)); // Latin-1 keysyms are the characters
    Keys(window, keysyms);
}

uint32_t ServerWindows::InputFocus() const {
    Reply<xcb_get_input_focus_reply_t> f(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    // 0 on error, the same value the server uses for no focus.
    return f ? f->focus : 0;
}

} // namespace r9test
