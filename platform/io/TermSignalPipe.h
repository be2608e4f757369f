// SIGTERM (the system's shutdown, a kill) turned into a readable descriptor: the handler only
// writes a byte to a pipe, the UI thread watches the read end and ends the program in its own
// time. One at a time in a process; the default action comes back with Uninstall().
#pragma once

#include "platform/core/WinTypes.h"

class CTermSignalPipe {
public:
    CTermSignalPipe() = default;
    ~CTermSignalPipe();
    CTermSignalPipe(const CTermSignalPipe&) = delete;
    CTermSignalPipe& operator=(const CTermSignalPipe&) = delete;

    // FALSE when no pipe or handler could be set up, or another one is installed.
    BOOL Install();
    void Uninstall();
    // The read end (-1 when not installed): readable once a SIGTERM came.
    int ReadFd() const;
    // Empties the pipe; TRUE when a signal had come.
    BOOL Take();

private:
    BOOL m_installed = FALSE;
};
