// The X server's own view of the windows, asked over a connection of the test's own: what the
// tests wait for before they act (a window mapped, stacked over another, inside a frame).
#pragma once

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace r9test {

class ServerWindows {
public:
    ServerWindows();
    ~ServerWindows();
    ServerWindows(const ServerWindows&) = delete;
    ServerWindows& operator=(const ServerWindows&) = delete;

    bool Connected() const;
    // Mapped, with every ancestor mapped.
    bool Viewable(uint32_t window) const;
    uint32_t Parent(uint32_t window) const;
    // a's top-level window (the child of the root holding it) stacked above b's.
    bool Above(uint32_t a, uint32_t b) const;
    // The child of the root that holds window: the window itself, or a window manager's frame.
    uint32_t TopOf(uint32_t window) const;
    // Where the window's origin lies on the screen.
    bool Origin(uint32_t window, int* x, int* y) const;
    bool Size(uint32_t window, int* width, int* height) const;
    // The root window (the screen).
    uint32_t Root() const { return m_root; }
    // A window manager has taken the screen: the root names its check window, which names itself.
    bool Managed() const;
    // The topmost viewable child of the root at a screen point (0: none).
    uint32_t TopLevelAt(int x, int y) const;
    // A press and release of a button (1 left, 2 middle) at a screen point, delivered to window's
    // client as the server delivers a click there.
    void Click(uint32_t window, int x, int y, int button = 1);
    // A click on the window that a window manager answers by giving it the keyboard focus: the
    // press and release reach the window's client, then the focus moves, all at one server time.
    void ClickToFocus(uint32_t window, int x, int y);
    // Key presses and releases sent to window's client, one for each keysym (a character of the US
    // keyboard's lower level, or one such as XK_Return), as the server delivers typed keys.
    void Keys(uint32_t window, const std::vector<uint32_t>& keysyms);
    void Type(uint32_t window, const char* text);
    // The window that holds the keyboard focus.
    uint32_t InputFocus() const;
    // Asks the window manager to minimise the window, as its minimise button does.
    void Iconify(uint32_t window);
    // Asks the window manager to bring the window back and activate it, as a task bar does.
    void Activate(uint32_t window);
    // The window manager's close (Alt+F4, a task bar's close, a logout): WM_DELETE_WINDOW sent to
    // the window's client.
    void Close(uint32_t window);

private:
    // The window's children, bottom first; *parent its parent.
    std::vector<uint32_t> Children(uint32_t window, uint32_t* parent) const;
    uint32_t Atom(const char* name) const;
    // A client message to the window manager about window.
    void SendToRoot(uint32_t window, const char* type, uint32_t data0);
    // The window a WINDOW property names (0: none).
    uint32_t WindowProperty(uint32_t window, uint32_t atom) const;
    // The server's time now, read off a property change on a window of the test's own.
    uint32_t Now();
    // The first key code that gives keysym without a modifier (0: none).
    uint8_t KeyCode(uint32_t keysym) const;
    void SendClick(uint32_t window, int x, int y, int rootX, int rootY, uint32_t time, int button = 1);
    xcb_connection_t* m_c = nullptr;
    uint32_t m_root = 0;
    uint32_t m_clock = 0;
};

} // namespace r9test
