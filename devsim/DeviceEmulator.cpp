/*
 * Emulates the device for tests. A worker thread polls a loopback TCP listener, one TCP connection
 * and one socket-backed HID channel, cuts link frames out of their bytes and serves them through
 * m_protocol. Every request is logged with its arrival stamp. Injected faults can answer wrongly,
 * answer late, not answer at all or drop the connection. m_lock guards all shared state. Public
 * calls change that state under the lock and write the eventfd m_wake so poll rebuilds its set.
 * Each pass of Run notifies m_changed so WaitForRequest and WaitForRequestsFrom see new requests.
 */
#include "DeviceEmulator.h"

#include "platform/io/SocketHidDevice.h"
#include "wire/LinkFrame.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <ctime>
#include <unistd.h>

namespace {

// The number of requests kept in the log. Older ones leave the front and are counted in m_dropped,
// so request indexes stay absolute.
constexpr size_t kLogLimit = 100000;
// The number of errors kept for GetErrors; later ones still go to stderr.
constexpr size_t kErrorLimit = 1000;

// 32 pairs of 43 11: the update's handshake.
bool IsHandshake(const BYTE* p64) {
    for (int i = 0; i < 64; i += 2) {
        if (p64[i] != 0x43 || p64[i + 1] != 0x11)
            return false;
    }
    return true;
}

// With fewer than four bytes, only those are compared, so a frame head split across reads is kept
// until the rest arrives.
bool StartsLikeFrame(const BYTE* p, size_t n) {
    static const BYTE head[4] = {FRAME_SYNC, FRAME_SYNC, FRAME_SYNC, FRAME_START};
    return std::memcmp(p, head, n < 4 ? n : 4) == 0;
}

// Drops the bad byte and whatever follows up to the next sync byte.
void SkipToNextSync(std::vector<BYTE>& in) {
    // The search starts after the first byte, so at least that byte is dropped and parsing always
    // moves on. With no later sync byte, all buffered input goes.
    size_t next = 1;
    while (next < in.size() && in[next] != FRAME_SYNC)
        ++next;
    in.erase(in.begin(), in.begin() + static_cast<long>(next));
}

bool AllZero(const BYTE* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i])
            return false;
    }
    return true;
}

} // namespace

// The eventfd exists before the thread starts, since Run polls it from its first pass.
CDeviceEmulator::CDeviceEmulator() {
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_thread = std::thread([this] { Run(); });
}

CDeviceEmulator::~CDeviceEmulator() {
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

// A second call returns at once. The thread is joined with the lock released, because Run needs
// the lock to see m_stop. Only then are the sockets closed.
void CDeviceEmulator::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stop && !m_thread.joinable())
            return;
        m_stop = true;
    }
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    CloseChannel(m_tcp);
    CloseChannel(m_hid);
    if (m_listen >= 0) {
        ::close(m_listen);
        m_listen = -1;
    }
}

// Adds one to the eventfd counter, which makes it readable so a blocked poll returns; Run drains
// it.
void CDeviceEmulator::Wake() {
    uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
}

// A listener that already exists is kept and true is returned. Port 0 lets the kernel choose, and
// getsockname reads the actual port into m_port.
bool CDeviceEmulator::StartTcp(uint16_t port) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_listen >= 0)
        return true;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The kernel stamps each read with when its bytes were queued to us, from the first connection on.
    ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return false;
    }
    m_listen = fd;
    m_port = ntohs(a.sin_port);
    Wake();
    return true;
}

uint16_t CDeviceEmulator::GetTcpPort() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_port;
}

// A new HID pair replaces any earlier channel, whose device end is closed. The program end goes to
// the caller, and Run serves the device end after the wake.
std::unique_ptr<CHidDevice> CDeviceEmulator::ConnectHid() {
    std::unique_ptr<CSocketHidDevice> program;
    int deviceFd = -1;
    if (!CSocketHidDevice::CreatePair(&program, &deviceFd))
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        CloseChannel(m_hid);
        m_hid = std::make_unique<Channel>();
        m_hid->fd = deviceFd;
        m_hid->transport = DevsimTransport::Hid;
        // Ids come from one counter shared with TCP connections, so each request names its
        // connection uniquely.
        m_hid->id = m_nextId++;
    }
    Wake();
    return program;
}

void CDeviceEmulator::DisconnectHid() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        CloseChannel(m_hid);
    }
    Wake();
}

void CDeviceEmulator::InjectFault(const DevsimFault& fault) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.push_back(fault);
}

// Also brings the device back after a Vanish fault.
void CDeviceEmulator::ClearFaults() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults.clear();
    m_gone = false;
}

bool CDeviceEmulator::IsGone() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_gone;
}

void CDeviceEmulator::SetVersionTag(const std::string& tag) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_protocol.State().versionTag = tag;
}

void CDeviceEmulator::SetSystemAnswerBytes(int preset, int chunk) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_systemAnswerPreset = preset;
    m_systemAnswerChunk = chunk;
}

std::vector<std::string> CDeviceEmulator::GetErrors() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_errors;
}

void CDeviceEmulator::ClearErrors() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_errors.clear();
}

// Returns only the retained part. Its first entry has the absolute index GetRequestCount minus its
// size.
std::vector<DevsimRequest> CDeviceEmulator::GetRequests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::vector<DevsimRequest>(m_requests.begin(), m_requests.end());
}

// Counts every request logged since start, including those dropped or cleared.
size_t CDeviceEmulator::GetRequestCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dropped + m_requests.size();
}

// Clearing moves the count into m_dropped, so indexes handed out earlier and the total count stay
// valid.
void CDeviceEmulator::ClearRequests() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_dropped += m_requests.size();
    m_requests.clear();
}

// Returns the absolute index of the first request at or after from that match accepts, or -1 on
// timeout. match runs with m_lock held, so it must not call members that take the lock.
long CDeviceEmulator::WaitForRequest(const std::function<bool(const DevsimRequest&)>& match, int timeoutMs,
                                     size_t from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_lock);
    size_t next = from;
    for (;;) {
        // Indexes below m_dropped are gone, so the scan starts at the oldest retained request.
        if (next < m_dropped)
            next = m_dropped;
        for (; next < m_dropped + m_requests.size(); ++next) {
            if (match(m_requests[next - m_dropped]))
                return static_cast<long>(next);
        }
        // A wake without new requests just rescans from next. At the deadline, a last scan catches
        // anything logged in between.
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            for (; next < m_dropped + m_requests.size(); ++next) {
                if (match(m_requests[next - m_dropped]))
                    return static_cast<long>(next);
            }
            return -1;
        }
    }
}

// Waits until the count passes from, then returns the retained requests from there on and sets
// *first to the absolute index of the first one. With m_dropped 5 and from 3, *first becomes 5. On
// timeout it returns nothing and *first is from.
std::vector<DevsimRequest> CDeviceEmulator::WaitForRequestsFrom(size_t from, int timeoutMs, size_t* first) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_lock);
    auto logged = [&] { return m_dropped + m_requests.size() > from; };
    if (!m_changed.wait_until(lock, deadline, logged)) {
        *first = from;
        return {};
    }
    const size_t start = from < m_dropped ? m_dropped : from;
    *first = start;
    return std::vector<DevsimRequest>(m_requests.begin() + static_cast<long>(start - m_dropped),
                                      m_requests.end());
}

int CDeviceEmulator::GetConnectionCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connections;
}

DeviceState CDeviceEmulator::GetState() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_protocol.State();
}

void CDeviceEmulator::ModifyState(const std::function<void(DeviceState&)>& change) {
    std::lock_guard<std::mutex> guard(m_lock);
    change(m_protocol.State());
}

DevsimFirmware CDeviceEmulator::GetFirmware() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_protocol.Firmware();
}

// Called with m_lock held, on the worker's paths.
void CDeviceEmulator::Error(const std::string& text) {
    if (m_errors.size() < kErrorLimit)
        m_errors.push_back(text);
    std::fprintf(stderr, "devsim: %s\n", text.c_str());
}

// Accepts an empty pointer. Answers still pending on the channel are discarded with it.
void CDeviceEmulator::CloseChannel(std::unique_ptr<Channel>& ch) {
    if (ch) {
        ::close(ch->fd);
        ch.reset();
    }
}

// Each pass takes a snapshot of the descriptors and the nearest due answer under the lock. It then
// polls without the lock, so other threads can change state, and handles the events under the
// lock.
void CDeviceEmulator::Run() {
    for (;;) {
        std::vector<pollfd> fds;
        int timeout = -1;
        int tcpFd = -1, hidFd = -1, listenFd = -1;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stop)
                return;
            fds.push_back({m_wake, POLLIN, 0});
            listenFd = m_listen;
            if (listenFd >= 0)
                fds.push_back({listenFd, POLLIN, 0});
            if (m_tcp) {
                tcpFd = m_tcp->fd;
                fds.push_back({tcpFd, POLLIN, 0});
            }
            if (m_hid) {
                hidFd = m_hid->fd;
                fds.push_back({hidFd, POLLIN, 0});
            }
            auto now = std::chrono::steady_clock::now();
            for (Channel* ch : {m_tcp.get(), m_hid.get()}) {
                if (!ch || ch->pending.empty())
                    continue;
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ch->pending.front().due - now)
                              .count();
                // Rounded up by a millisecond so poll does not wake just before the answer is due:
                // 2.4 ms left truncates to 2, so poll waits 3. An overdue answer waits 0. With no
                // pending answers the timeout stays -1, which waits indefinitely.
                int t = ms < 0 ? 0 : static_cast<int>(ms) + 1;
                timeout = timeout < 0 || t < timeout ? t : timeout;
            }
        }
        int n = ::poll(fds.data(), fds.size(), timeout);
        // Any poll failure other than an interrupt ends the thread.
        if (n < 0 && errno != EINTR)
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        // Stop may have been called during the poll.
        if (m_stop)
            return;
        // Each fd is matched against both its snapshot and the current member, so an event for a
        // channel closed or replaced during the poll is ignored.
        for (const pollfd& p : fds) {
            if (!p.revents)
                continue;
            // Draining resets the counter so the eventfd stops reporting readable.
            if (p.fd == m_wake) {
                uint64_t v;
                (void)!::read(m_wake, &v, sizeof v);
            } else if (p.fd == listenFd && p.fd == m_listen) {
                int c = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (c >= 0) {
                    // The stamps, whether or not the listener's carried over.
                    int on = 1;
                    ::setsockopt(c, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
                    // One connection at a time: a new one replaces the old. What the program sent
                    // before it connected again is still served (a loaded machine may see the old
                    // request and the new connection in one poll).
                    if (m_tcp)
                        ReadTcp(m_tcp);
                    CloseChannel(m_tcp);
                    m_tcp = std::make_unique<Channel>();
                    m_tcp->fd = c;
                    m_tcp->id = m_nextId++;
                    ++m_connections;
                }
            } else if (m_tcp && p.fd == tcpFd && m_tcp->fd == tcpFd) {
                ReadTcp(m_tcp);
            } else if (m_hid && p.fd == hidFd && m_hid->fd == hidFd) {
                ReadHid(m_hid);
            }
        }
        // Answers queued by LateAnswer go out once due, after this pass's reads.
        FlushDue(m_tcp);
        FlushDue(m_hid);
        // Wakes the waiters after every pass, whether or not anything was logged; they recheck for
        // themselves.
        m_changed.notify_all();
    }
}

// Reads until the socket has no more data, parsing each read's bytes at once. Zero bytes, or an
// error other than would-block, means the peer is gone, and unfinished input is reported.
void CDeviceEmulator::ReadTcp(std::unique_ptr<Channel>& ch) {
    bool closed = false;
    for (;;) {
        BYTE buf[4096];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        iovec iov{buf, sizeof buf};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        ssize_t n = ::recvmsg(ch->fd, &msg, MSG_DONTWAIT);
        if (n > 0) {
            // Local time is the fallback when no kernel stamp comes with the read.
            ch->inNs = NowNs();
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec ts;
                    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    if (ts.tv_sec > 0)
                        ch->inNs = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
                }
            ch->in.insert(ch->in.end(), buf, buf + n);
            // Taken read by read, so that each request keeps the stamp of its own bytes.
            TakeTcpRequests(ch);
            // Serving may close the channel on a fault, after which nothing more is read.
            if (!ch)
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (closed && ch) {
        if (!ch->in.empty())
            Error("connection closed in the middle of a request");
        CloseChannel(ch);
    }
}

// Accepts two forms back to back: a bare link frame starting with a sync byte, or a
// HID_REPORT_SIZE block whose first byte is 0 and whose rest holds a frame or a handshake padded
// with zeros. Incomplete input returns and waits for the next read.
void CDeviceEmulator::TakeTcpRequests(std::unique_ptr<Channel>& ch) {
    while (ch && !ch->in.empty()) {
        std::vector<BYTE>& in = ch->in;
        if (in[0] == FRAME_SYNC) {
            if (!StartsLikeFrame(in.data(), in.size())) {
                Error("bytes that start no frame");
                SkipToNextSync(in);
                continue;
            }
            if (in.size() < static_cast<size_t>(LinkFrame::HEADER_SIZE))
                return;
            int payload = LinkFrame::PayloadLength(in.data());
            // A length beyond any record leaves no way to find the next frame, so all buffered
            // input is dropped.
            if (payload > LinkFrame::MAX_PAYLOAD) {
                Error("frame length " + std::to_string(payload) + " beyond any record");
                in.clear();
                return;
            }
            size_t len = static_cast<size_t>(payload) + LinkFrame::OVERHEAD;
            if (in.size() < len)
                return;
            std::vector<BYTE> frame(in.begin(), in.begin() + static_cast<long>(len));
            in.erase(in.begin(), in.begin() + static_cast<long>(len));
            Serve(ch, frame.data(), static_cast<int>(len), false);
        } else if (in[0] == 0) {
            // Blocks are only taken whole.
            if (in.size() < static_cast<size_t>(HID_REPORT_SIZE))
                return;
            // The handshake flood is taken in one go, not block by block from the front.
            size_t handshakes = 0;
            while ((handshakes + 1) * HID_REPORT_SIZE <= in.size() && in[handshakes * HID_REPORT_SIZE] == 0 &&
                   IsHandshake(in.data() + handshakes * HID_REPORT_SIZE + 1))
                ++handshakes;
            if (handshakes > 0) {
                for (size_t k = 0; k < handshakes; ++k)
                    m_protocol.Handshake();
                in.erase(in.begin(), in.begin() + static_cast<long>(handshakes * HID_REPORT_SIZE));
                continue;
            }
            std::vector<BYTE> block(in.begin(), in.begin() + HID_REPORT_SIZE);
            in.erase(in.begin(), in.begin() + HID_REPORT_SIZE);
            if (IsHandshake(block.data() + 1)) {
                m_protocol.Handshake();
                continue;
            }
            if (!StartsLikeFrame(block.data() + 1, 4)) {
                Error("65-byte block without a frame");
                continue;
            }
            size_t len =
                static_cast<size_t>(LinkFrame::PayloadLength(block.data() + 1)) + LinkFrame::OVERHEAD;
            // The size test comes first, so the fill check never runs past the block.
            if (len > static_cast<size_t>(HID_REPORT_DATA) ||
                !AllZero(block.data() + 1 + len, static_cast<size_t>(HID_REPORT_DATA) - len)) {
                Error("65-byte block with a frame that does not fit or no zero fill");
                continue;
            }
            // Blocks are logged as firmware blocks.
            Serve(ch, block.data() + 1, static_cast<int>(len), true);
        } else {
            Error("unexpected byte between requests");
            SkipToNextSync(in);
        }
    }
}

// Uses CLOCK_REALTIME, the clock behind the kernel's SCM_TIMESTAMPNS stamps, so stamps from both
// sources compare.
int64_t CDeviceEmulator::NowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Reads reports without waiting until none is left. A frame longer than one report is collected in
// hidFrame: the first report is kept whole, and each later report gives only the bytes still
// missing, with the rest of it required to be zero.
void CDeviceEmulator::ReadHid(std::unique_ptr<Channel>& ch) {
    while (ch) {
        BYTE r[HID_REPORT_DATA];
        int rc = CSocketHidDevice::DeviceReadReport(ch->fd, r, 0);
        if (rc == HID_IO_TIMEOUT)
            return;
        if (rc != HID_IO_OK) {
            CloseChannel(ch); // the program closed its end
            return;
        }
        // Handshakes and frame heads are only looked for when no long frame is being collected.
        if (ch->hidFrame.empty()) {
            if (IsHandshake(r)) {
                m_protocol.Handshake();
                continue;
            }
            if (!StartsLikeFrame(r, 4)) {
                Error("output report without a frame start");
                continue;
            }
            int payload = LinkFrame::PayloadLength(r);
            if (payload > LinkFrame::MAX_PAYLOAD) {
                Error("frame length " + std::to_string(payload) + " beyond any record");
                continue;
            }
            size_t len = static_cast<size_t>(payload) + LinkFrame::OVERHEAD;
            // A frame that fits in one report is served at once.
            if (len <= static_cast<size_t>(HID_REPORT_DATA)) {
                if (!AllZero(r + len, HID_REPORT_DATA - len))
                    Error("output report without zero fill after the frame");
                Serve(ch, r, static_cast<int>(len), false);
                continue;
            }
            ch->hidFrame.assign(r, r + HID_REPORT_DATA);
            ch->hidExpected = len;
            continue;
        }
        size_t left = ch->hidExpected - ch->hidFrame.size();
        size_t take = left < static_cast<size_t>(HID_REPORT_DATA) ? left : HID_REPORT_DATA;
        ch->hidFrame.insert(ch->hidFrame.end(), r, r + take);
        if (!AllZero(r + take, HID_REPORT_DATA - take))
            Error("output report without zero fill after the frame");
        // The frame is served once the expected length is reached, and the swap leaves hidFrame
        // empty for the next frame.
        if (ch->hidFrame.size() == ch->hidExpected) {
            std::vector<BYTE> frame;
            frame.swap(ch->hidFrame);
            ch->hidExpected = 0;
            Serve(ch, frame.data(), static_cast<int>(frame.size()), false);
        }
    }
}

// Logs the request first, then picks a fault, asks m_protocol for the answer, and sends, queues or
// withholds it. Returns false only when a fault closed the channel, which is then null.
bool CDeviceEmulator::Serve(std::unique_ptr<Channel>& ch, const BYTE* frame, int len, bool fwBlock) {
    DevsimRequest req;
    req.frame.assign(frame, frame + len);
    req.transport = ch->transport;
    req.connection = ch->id;
    req.firmwareBlock = fwBlock;
    // A TCP request carries the kernel stamp of the read that completed it; HID requests are
    // stamped when served.
    req.queuedNs = ch->transport == DevsimTransport::Tcp && ch->inNs > 0 ? ch->inNs : NowNs();
    m_requests.push_back(std::move(req));
    if (m_requests.size() > kLogLimit) {
        m_requests.pop_front();
        ++m_dropped;
    }
    // Invalid frames get no answer. The protocol is still asked so that its error text is
    // recorded.
    if (!LinkFrame::IsValid(frame, len)) {
        Error(m_protocol.Handle(frame, len, ch->transport, fwBlock, ch->id).error);
        return true;
    }
    // After a Vanish fault, valid requests are logged as faulted and never answered until
    // ClearFaults.
    if (m_gone) {
        m_requests.back().faulted = true;
        return true;
    }
    if (!ch->pending.empty())
        Error("a request arrived before the answer to the previous one");

    DevsimFault fault;
    bool faulty = false;
    // The first fault whose type, group and index match applies, and a negative field matches
    // anything. skip lets that many matching requests through first; count is how many requests
    // the fault hits before it is removed. A fault with skip 2 and count 1 hits only the third
    // matching request. Any earlier matching fault that is still skipping has its skip lowered.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if ((it->type < 0 || it->type == frame[LinkFrame::OFS_TYPE]) &&
            (it->group < 0 || it->group == frame[LinkFrame::OFS_GROUP]) &&
            (it->index < 0 || it->index == frame[LinkFrame::OFS_INDEX])) {
            if (it->skip > 0) {
                --it->skip;
                continue;
            }
            fault = *it;
            faulty = true;
            m_requests.back().faulted = true;
            if (--it->count <= 0)
                m_faults.erase(it);
            break;
        }
    }
    // Resend answers with the resend frame without asking the protocol, so device state is left
    // unchanged.
    if (faulty && fault.kind == DevsimFaultKind::Resend) {
        SendAnswer(ch, CDeviceProtocol::ResendFrame());
        return true;
    }
    if (faulty && fault.kind == DevsimFaultKind::Vanish)
        m_gone = true;
    if (faulty && (fault.kind == DevsimFaultKind::CutConnection || fault.kind == DevsimFaultKind::Vanish)) {
        CloseChannel(ch);
        return false;
    }
    // The protocol handles the request here, so NoAnswer and the later kinds still change device
    // state.
    CDeviceProtocol::Result r = m_protocol.Handle(frame, len, ch->transport, fwBlock, ch->id);
    if (!r.error.empty()) {
        Error(r.error);
        return true;
    }
    if (!r.answer || (faulty && fault.kind == DevsimFaultKind::NoAnswer))
        return true;
    // EmptyPayload answers with a data frame that repeats the request's preset, group, index and
    // chunk but carries no payload.
    if (faulty && fault.kind == DevsimFaultKind::EmptyPayload)
        r.frame =
            CDeviceProtocol::MakeFrame(FRAME_DATA, frame[LinkFrame::OFS_PRESET], frame[LinkFrame::OFS_GROUP],
                                       frame[LinkFrame::OFS_INDEX], frame[LinkFrame::OFS_CHUNK], nullptr, 0);
    const int index = frame[LinkFrame::OFS_INDEX];
    const bool firmwareStep = index >= FW_HEX_APPLY && index <= FW_MCU_DATA;
    // Preset and chunk bytes set by the test replace those of system answers other than firmware
    // steps, though the preset name answer keeps its preset. The checksum, the second-to-last
    // byte, is then recomputed.
    if (frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && !firmwareStep &&
        r.frame.size() > LinkFrame::OFS_CHUNK && (m_systemAnswerPreset >= 0 || m_systemAnswerChunk >= 0)) {
        if (m_systemAnswerPreset >= 0 && index != CMD_PRESET_NAME)
            r.frame[LinkFrame::OFS_PRESET] = static_cast<BYTE>(m_systemAnswerPreset);
        if (m_systemAnswerChunk >= 0)
            r.frame[LinkFrame::OFS_CHUNK] = static_cast<BYTE>(m_systemAnswerChunk);
        const int total = static_cast<int>(r.frame.size());
        r.frame[r.frame.size() - 2] = LinkFrame::Checksum(r.frame.data(), total);
    }
    // Flipped after any recomputation, so the checksum stays wrong.
    if (faulty && fault.kind == DevsimFaultKind::BadChecksum)
        r.frame[r.frame.size() - 2] ^= 0xFF;
    // A late answer waits in pending, and Run's poll timeout and FlushDue send it at its due time.
    if (faulty && fault.kind == DevsimFaultKind::LateAnswer) {
        ch->pending.push_back(
            {r.frame, std::chrono::steady_clock::now() + std::chrono::milliseconds(fault.delayMs)});
        return true;
    }
    SendAnswer(ch, r.frame);
    return true;
}

// TCP sends in one non-blocking call with MSG_NOSIGNAL, so a closed peer gives EPIPE instead of a
// signal, and the channel is closed. HID splits the frame into zero-padded reports, each written
// with a 1000 ms limit.
void CDeviceEmulator::SendAnswer(std::unique_ptr<Channel>& ch, const std::vector<BYTE>& frame) {
    if (!ch)
        return;
    if (ch->transport == DevsimTransport::Tcp) {
        // One frame, one send: never two answers in one segment.
        ssize_t n = ::send(ch->fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET))
            CloseChannel(ch);
        return;
    }
    for (size_t at = 0; at < frame.size(); at += HID_REPORT_DATA) {
        BYTE report[HID_REPORT_DATA] = {};
        size_t n =
            frame.size() - at < static_cast<size_t>(HID_REPORT_DATA) ? frame.size() - at : HID_REPORT_DATA;
        std::memcpy(report, frame.data() + at, n);
        if (CSocketHidDevice::DeviceWriteReport(ch->fd, report, 1000) == HID_IO_ERROR) {
            CloseChannel(ch);
            return;
        }
    }
}

// Stops early when a send closed the channel.
void CDeviceEmulator::FlushDue(std::unique_ptr<Channel>& ch) {
    auto now = std::chrono::steady_clock::now();
    while (ch && !ch->pending.empty() && ch->pending.front().due <= now) {
        std::vector<BYTE> frame = std::move(ch->pending.front().frame);
        ch->pending.pop_front();
        SendAnswer(ch, frame);
    }
}
