/*
 * A SIGTERM handler writes one byte to a non-blocking pipe, and a caller polls the read end from
 * ReadFd and drains it with Take. The descriptors and the previous disposition live in file-scope
 * globals, so only one object can be installed at a time. Uninstall restores the prior handler
 * before closing both ends.
 */
#include "platform/io/TermSignalPipe.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler reaches these only: a descriptor is all it may use.
volatile sig_atomic_t g_writeFd = -1;
int g_readFd = -1;
struct sigaction g_previous {};

// errno is saved and restored because write may change it under the interrupted code.
void OnTerm(int) {
    const int saved = errno;
    const char b = 1;
    // Non-blocking: a full pipe already says a signal came.
    [[maybe_unused]] const ssize_t n = ::write(g_writeFd, &b, 1);
    errno = saved;
}

} // namespace

CTermSignalPipe::~CTermSignalPipe() {
    Uninstall();
}

BOOL CTermSignalPipe::Install() {
    // A second object finds g_readFd in use and gets FALSE, while repeating the call on the
    // installed object returns TRUE.
    if (m_installed || g_readFd >= 0)
        return m_installed;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return FALSE;
    g_readFd = fds[0];
    g_writeFd = fds[1];
    struct sigaction action {};
    action.sa_handler = &OnTerm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previous) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        g_readFd = -1;
        g_writeFd = -1;
        return FALSE;
    }
    m_installed = TRUE;
    return TRUE;
}

void CTermSignalPipe::Uninstall() {
    if (!m_installed)
        return;
    m_installed = FALSE;
    ::sigaction(SIGTERM, &g_previous, nullptr);
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    ::close(writeFd);
    ::close(g_readFd);
    g_readFd = -1;
}

int CTermSignalPipe::ReadFd() const {
    return m_installed ? g_readFd : -1;
}

BOOL CTermSignalPipe::Take() {
    if (!m_installed)
        return FALSE;
    BOOL came = FALSE;
    char buf[64];
    ssize_t n = 0;
    // Reads until the pipe is empty (EAGAIN, since it is non-blocking), retrying on EINTR. Any
    // number of signals collapse into one TRUE.
    while ((n = ::read(g_readFd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            came = TRUE;
    return came;
}
