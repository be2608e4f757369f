// A window manager (openbox) managing the test's X server, for cases that run as a user's desktop
// does: top-level windows reparented into frames that move them. It ends with the object, or with
// the process should that die first.
#pragma once

#include <sys/types.h>

#include <string>

namespace r9test {

class WindowManager {
public:
    // Starts it on DISPLAY; Error() says why when it could not run.
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    const std::string& Error() const { return m_error; }
    // Still running (it may quit when it cannot take the screen).
    bool Running();

private:
    pid_t m_pid = -1;
    std::string m_error;
};

} // namespace r9test
