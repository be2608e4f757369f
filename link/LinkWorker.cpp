/*
 * Runs the link worker thread and its UI-thread controls. Create, Start, Resume and Stop build
 * four manual-reset link events plus an auto-reset resume event and change event, and start a
 * suspended MFC thread whose LinkThreadProc calls RunOnce until it returns FALSE. RunOnce waits on
 * the link events and either hands firmware cycles to the host or runs a USB or network transfer
 * cycle. A transfer cycle stamps the time, writes the command queue's head packet, then reads
 * until the parser completes a frame or a limit passes, posting WM_LINK_FAILED to the owner on
 * failure. g_linkLock guards the queue, the scheduler and the HID buffers, while g_hChangeWake and
 * g_bChangePending let the model's notifier cut the pause between cycles.
 */
#include "link/LinkWorker.h"

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkHost.h"
#include "link/LinkMessages.h"
#include "link/NetTransport.h"
#include "model/Globals.h"
#include "model/LinkDocument.h"
#include "platform/core/Event.h"
#include "platform/core/Messages.h"
#include "platform/core/Wait.h"
#include "platform/core/WinThread.h"
#include "platform/io/HidDevice.h"
#include "platform/io/Winsock.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The change event of the running worker, for NotifyChange.
std::atomic<HANDLE> g_hChangeWake{nullptr};
// A change was marked since the scheduler last ran: no pause until it has run again. The event
// alone would be used up by a pause that comes before the poll already queued went out.
std::atomic<bool> g_bChangePending{false};

// Closes any earlier handle before creating a new unsignalled event, so Create can run again after
// a Stop without leaking. manualReset is TRUE for the four link events, which stay set until
// reset, and FALSE for the resume event.
void Recreate(HANDLE& h, BOOL manualReset) {
    if (h)
        CloseHandle(h);
    h = CreateEvent(nullptr, manualReset, FALSE, nullptr);
}

// The scheduler's frame when nothing is pending.
bool IsIdlePoll(const CSendData* frame) {
    // A null frame, or any frame other than a read of the system group's device-state command, is
    // not the idle poll.
    const BYTE* f = frame ? frame->GetData() : nullptr;
    return f && f[LinkFrame::OFS_TYPE] == FRAME_READ && f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM &&
           f[LinkFrame::OFS_INDEX] == CMD_DEVICE_STATE;
}

} // namespace

// One static notifier serves every instance; NotifyChange finds the running worker through
// g_hChangeWake.
CLinkWorker::CLinkWorker(CKTVCommand& command, CLinkHost& host) : m_command(command), m_host(host) {
    // The model's setters wake the running worker through this (a no-op while none runs).
    SetChangeNotifier(&CLinkWorker::NotifyChange);
}

CLinkWorker::~CLinkWorker() {
    if (m_pThread)
        Stop(TRUE);
    // The compare-exchange clears the global only while it still holds this worker's change event,
    // so a handle published by another worker is left alone.
    HANDLE mine = m_hChange;
    g_hChangeWake.compare_exchange_strong(mine, nullptr);
    for (HANDLE* h : {&m_events[0], &m_events[1], &m_events[2], &m_events[3], &m_hResume, &m_hChange}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
}

// ---- Control ---------------------------------------------------------------------------------

BOOL CLinkWorker::Create() {
    // Every Create starts with all four link events unsignalled.
    for (HANDLE& h : m_events)
        Recreate(h, TRUE);
    Recreate(m_hResume, FALSE);
    // The change event is made once and kept across restarts, so the handle published in
    // g_hChangeWake stays open until the destructor.
    if (!m_hChange)
        m_hChange = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_bRunning = 1;
    // Not-suspended 0 makes the first RunOnce block in WaitResumed until Resume signals.
    m_bNotSuspended = 0;
    // Created suspended so auto-delete can be turned off and the change handle published before
    // the thread runs at all.
    m_pThread =
        AfxBeginThread(&CLinkWorker::LinkThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pThread) {
        m_bRunning = 0;
        m_bNotSuspended = 1;
        return FALSE;
    }
    // Stop deletes the thread object itself after joining; with auto-delete on, the object would
    // be freed when the thread ends.
    m_pThread->m_bAutoDelete = FALSE;
    g_hChangeWake = m_hChange;
    m_pThread->ResumeThread();
    return TRUE;
}

void CLinkWorker::Resume() {
    // m_hResume is auto-reset, so one signal releases exactly one WaitResumed.
    if (m_pThread && !m_bNotSuspended.load())
        ::SetEvent(m_hResume);
}

BOOL CLinkWorker::Start(BOOL firmwareMode) {
    if (m_pThread)
        return FALSE;
    if (!Create())
        return FALSE;
    // The mode event is set before Resume, so the first WaitEvents after the resume already finds
    // it.
    SetEvent(firmwareMode ? LINK_EVENT_FIRMWARE : LINK_EVENT_TRANSFER);
    Resume();
    return TRUE;
}

void CLinkWorker::Stop(BOOL release) {
    if (!m_pThread)
        return;
    // Every wait of the worker includes the quit event, suspended or not.
    m_pThread->Stop([this] { SetEvent(LINK_EVENT_QUIT); });
    delete m_pThread;
    m_pThread = nullptr;
    // A failure the stopped worker posted belongs to the link being stopped; still queued, it
    // would close the next link opened before the owner's queue is served.
    if (HWND owner = m_command.GetOwner()) {
        // Both notices are removed from the owner's queue after the join, when the stopped worker
        // can post no more.
        r9::msg::RemovePending(owner, WM_LINK_FAILED);
        r9::msg::RemovePending(owner, WM_EMPTY_REPLY);
    }
    // Without release the flags and events stay as the stopped thread left them.
    if (!release)
        return;
    m_bRunning = 0;
    m_bNotSuspended = 1;
    for (int i = 0; i < LINK_EVENT_COUNT; ++i)
        ResetEvent(i);
}

void CLinkWorker::SetEvent(int index) {
    // An out-of-range index, or an event not created yet, is ignored.
    if (index >= 0 && index < LINK_EVENT_COUNT && m_events[index])
        ::SetEvent(m_events[index]);
}

void CLinkWorker::ResetEvent(int index) {
    if (index >= 0 && index < LINK_EVENT_COUNT && m_events[index])
        ::ResetEvent(m_events[index]);
}

void CLinkWorker::WakeForPacket() {
    if (m_hChange)
        ::SetEvent(m_hChange);
}

void CLinkWorker::NotifyChange() {
    // The flag is set before the event, and CyclePause checks the flag before waiting, so a mark
    // made while no pause is under way is not lost.
    g_bChangePending = true;
    if (HANDLE h = g_hChangeWake.load())
        ::SetEvent(h);
}

BOOL CLinkWorker::IsEventSet(int index) const {
    if (index < 0 || index >= LINK_EVENT_COUNT || !m_events[index])
        return FALSE;
    // A zero-time wait only tests the state; on a manual-reset event it does not clear it.
    return WaitForSingleObject(m_events[index], 0) == WAIT_OBJECT_0;
}

// ---- The worker loop -------------------------------------------------------------------------

UINT CLinkWorker::LinkThreadProc(LPVOID param) {
    auto* worker = static_cast<CLinkWorker*>(param);
    while (worker->RunOnce()) {
    }
    // Running drops to 0 only when the loop ends, for quit or for quit seen while suspended.
    worker->m_bRunning = 0;
    return LINK_THREAD_EXIT_CODE;
}

BOOL CLinkWorker::WaitResumed() {
    // Quit comes first in the array, so it wins when both are signalled; only the resume event
    // returns TRUE.
    const HANDLE wait[2] = {m_events[LINK_EVENT_QUIT], m_hResume};
    if (WaitForMultipleObjects(2, wait, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
        return FALSE;
    m_bNotSuspended = 1;
    return TRUE;
}

void CLinkWorker::CyclePause() {
    // While a change is pending the pause is skipped entirely; the wait's result is not needed,
    // since quit is seen again by the next event wait.
    if (g_bChangePending.load())
        return;
    const HANDLE wait[2] = {m_events[LINK_EVENT_QUIT], m_hChange};
    WaitForMultipleObjects(2, wait, FALSE, m_timings.cyclePause);
}

DWORD CLinkWorker::WaitEvents(DWORD timeoutMs) {
    // With wait-any, the lowest signalled index is returned, so quit beats suspend, suspend beats
    // firmware, and firmware beats transfer. Manual-reset firmware and transfer events stay set,
    // so their cycle runs on every pass.
    return WaitForMultipleObjects(LINK_EVENT_COUNT, m_events, FALSE, timeoutMs);
}

BOOL CLinkWorker::RunOnce() {
    if (!m_bNotSuspended.load() && !WaitResumed())
        return FALSE;
    m_bRunning = 1;
    const DWORD r = WaitEvents(m_timings.eventWait);
    if (r == WAIT_TIMEOUT) {
        // A full eventWait, 5000 ms by default, with nothing set counts as one idle pass.
        ++m_nIdlePasses;
        return TRUE;
    }
    if (r == WAIT_FAILED) {
        // A failed wait would return at once; the pause keeps the loop from spinning.
        Sleep(m_timings.notReadyPause);
        return TRUE;
    }
    switch (static_cast<int>(r - WAIT_OBJECT_0)) {
    case LINK_EVENT_QUIT:
        return FALSE;
    case LINK_EVENT_SUSPEND:
        m_bNotSuspended = 0; // the next pass waits for Resume
        return TRUE;
    case LINK_EVENT_FIRMWARE:
        // Once the firmware is finished the event is reset, so later passes idle or fall through
        // to transfer.
        if (g_bFirmwareFinished.load()) {
            ResetEvent(LINK_EVENT_FIRMWARE);
        } else if (g_nLinkState == LINK_USB && g_bUsbEnabled.load()) {
            m_host.UsbFirmwareCycle(*this);
        } else if (g_nLinkState == LINK_NET && g_bNetEnabled.load()) {
            m_host.NetFirmwareCycle(*this);
        } else {
            Sleep(m_timings.notReadyPause);
        }
        return TRUE;
    case LINK_EVENT_TRANSFER:
        // Reset while aborting or stopped, so the pass goes idle instead of looping on a set
        // event.
        if (g_bUpdateAborting.load() || g_bTransfersStopped.load()) {
            ResetEvent(LINK_EVENT_TRANSFER);
            return TRUE;
        }
        if (g_nLinkState == LINK_USB) {
            UsbTransferCycle();
        } else if (g_nLinkState == LINK_NET && g_bNetEnabled.load()) {
            NetTransferCycle();
        } else {
            // No cycle for this link state; do not spin while the event stays set.
            Sleep(m_timings.notReadyPause);
        }
        // The exchange clears the flag. If the cycle queued a user's change, the next cycle starts
        // with no pause; after an idle poll it pauses cyclePause (5 ms) or until a change or quit.
        if (!m_bChangeQueued.exchange(false))
            CyclePause();
        return TRUE;
    default:
        return TRUE;
    }
}

// ---- Primitives ------------------------------------------------------------------------------

BOOL CLinkWorker::Sleep(DWORD ms) {
    // With no quit event it returns at once without sleeping.
    if (!m_events[LINK_EVENT_QUIT])
        return TRUE;
    return WaitForSingleObject(m_events[LINK_EVENT_QUIT], ms) != WAIT_OBJECT_0;
}

BOOL CLinkWorker::QuitRequested() const {
    return IsEventSet(LINK_EVENT_QUIT);
}

void CLinkWorker::TakeTimeStamp() {
    m_stamp = std::chrono::steady_clock::now();
}

LONGLONG CLinkWorker::ElapsedMs() const {
    // The cycle's answer limits compare against this, so they span both the write and the read of
    // one transaction.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_stamp)
        .count();
}

void CLinkWorker::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND owner = m_command.GetOwner())
        ::PostMessage(owner, message, wParam, lParam);
}

void CLinkWorker::SendPendingViewNotice() {
    if (!m_command.TakeViewWait())
        return;
    // SendMessage blocks until the owner has handled it; it is called with g_linkLock released.
    if (HWND owner = m_command.GetOwner())
        ::SendMessage(owner, WM_SYSTEM_RECORD_RECEIVED, 0, 0);
}

void CLinkWorker::QueueMarkedChanges() {
    {
        // The scheduler and the queue are changed together under the lock, so the worker sees
        // either none or all of the marked frames.
        std::lock_guard lock(g_linkLock);
        // One pending change per frame; a mark that yields no frame gives null, and the idle poll
        // ends the list (the guard only bounds a scheduler that never does).
        for (int guard = 0; guard < 4096; ++guard) {
            std::unique_ptr<CSendData> frame = LinkDocument().BuildNextChangeFrame();
            if (IsIdlePoll(frame.get()))
                break;
            // A null frame is queued as well; only the idle poll ends the loop.
            m_command.AddPacket(std::move(frame));
        }
    }
    // Woken after the lock is released, so the worker does not wake only to block on it.
    WakeForPacket();
}

void CLinkWorker::AppendNextChangeFrame() {
    // Marks set from here on wake the next pause again.
    if (m_hChange)
        ::ResetEvent(m_hChange);
    // Both are cleared before the frame is built, so any mark made from now on wakes the next
    // pause.
    g_bChangePending = false;
    std::lock_guard lock(g_linkLock);
    auto frame = LinkDocument().BuildNextChangeFrame();
    // A user's change goes out in the very next cycle; only the idle poll keeps the pause.
    m_bChangeQueued = frame && !IsIdlePoll(frame.get());
    // The idle poll is queued too; it differs from a change only in leaving m_bChangeQueued false.
    m_command.AddPacket(std::move(frame));
}

int CLinkWorker::SlicedWait(DWORD timeoutMs, int timeoutResult,
                            const std::function<BOOL(DWORD slice, int* result)>& step) {
    // Example: timeoutMs 5000 with slice 50 gives about 100 steps of at most 50 ms, with quit
    // checked between them; when 30 ms are left the last step gets 30.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (QuitRequested())
            return LINK_IO_QUIT;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return timeoutResult;
        int result = 0;
        if (step(static_cast<DWORD>(std::min<LONGLONG>(left, m_timings.slice)), &result))
            return result;
    }
}

int CLinkWorker::ReadUsbReport(DWORD timeoutMs) {
    CHidDevice* device = m_host.GetUsbDevice();
    if (!device || !device->IsOpen())
        return HID_IO_ERROR;
    // The read fills a local buffer, and only HID_IN_REPORT_SIZE bytes reach g_hidInReport under
    // the lock. Any result but a time-out ends the wait, so an error returns at once.
    return SlicedWait(timeoutMs, HID_IO_TIMEOUT, [&](DWORD slice, int* result) {
        BYTE report[HID_REPORT_SIZE];
        *result = device->ReadReport(report, slice);
        if (*result == HID_IO_OK) {
            std::lock_guard lock(g_linkLock);
            std::memcpy(g_hidInReport, report, HID_IN_REPORT_SIZE);
        }
        return *result != HID_IO_TIMEOUT;
    });
}

int CLinkWorker::WriteUsbReport(const BYTE* report, DWORD timeoutMs) {
    CHidDevice* device = m_host.GetUsbDevice();
    if (!device || !device->IsOpen())
        return HID_IO_ERROR;
    return device->WriteReport(report, timeoutMs);
}

int CLinkWorker::NetReceive(DWORD timeoutMs, int* count, BOOL shortReceive) {
    *count = -1;
    CNetTransport* net = m_host.GetNetTransport();
    if (!net)
        return 0;
    // On a time-out or quit, *count stays -1, as it does when there is no transport and 0 is
    // returned.
    return SlicedWait(timeoutMs, WSAETIMEDOUT, [&](DWORD slice, int* result) {
        // Nothing readable within the slice: the step reports no result and SlicedWait goes on.
        if (!net->WaitReadable(slice))
            return FALSE;
        *result = shortReceive ? net->ReceiveShort(count) : net->Receive(count);
        return TRUE;
    });
}

int CLinkWorker::FeedNet(int count) {
    const int r = m_command.FeedNetData(count);
    SendPendingViewNotice();
    return r;
}

BOOL CLinkWorker::ReconnectNet() {
    CNetTransport* net = m_host.GetNetTransport();
    if (!net)
        return FALSE;
    net->Close();
    // Quit during the pause gives FALSE without trying to connect.
    if (!Sleep(m_timings.reconnectPause))
        return FALSE;
    return net->Connect();
}

// ---- USB transaction -------------------------------------------------------------------------

void CLinkWorker::UsbTransferCycle() {
    // The stamp is taken before the write, so usbAnswer and netAnswer count from the start of the
    // transaction.
    TakeTimeStamp();
    if (UsbWrite())
        UsbRead();
}

int CLinkWorker::UsbWrite() {
    CHidDevice* device = m_host.GetUsbDevice();
    if (!device || !device->IsOpen()) {
        // A reopened device restarts the head packet from its first report; either way this cycle
        // does no read.
        if (m_host.OpenUsbDevice()) {
            m_command.RewindHead();
        } else {
            Post(WM_LINK_FAILED, 0, 0);
            Sleep(m_timings.notReadyPause); // the failure handler stops the worker
        }
        return 0;
    }
    if (!g_bUsbEnabled.load())
        return 0;
    const std::uint64_t serial = HeadSerial();
    // An empty queue gets the scheduler's next frame or the idle poll. The read is skipped, and
    // the next cycle sends that frame.
    if (!serial) {
        AppendNextChangeFrame();
        return 0;
    }
    BYTE report[HID_REPORT_SIZE];
    for (;;) {
        {
            std::lock_guard lock(g_linkLock);
            CSendData* head = m_command.GetHeadPacket();
            // The serial check ends the loop if the head was removed or replaced while the lock
            // was released between reports.
            if (!head || head->GetSerial() != serial)
                return 0; // the queue was cleared meanwhile
            // No more reports means the whole packet went out: return 1 so UsbRead runs.
            if (!head->NextHidReport())
                return 1;
            std::memcpy(report, g_hidOutReport, HID_REPORT_SIZE);
        }
        // Each report is handed over before the next is built; a write that does not complete
        // is a failed link, not a report silently overwritten.
        if (WriteUsbReport(report, m_timings.usbWriteWait) != HID_IO_OK) {
            if (g_bUsbEnabled.load())
                Post(WM_LINK_FAILED, 0, 0);
            return 0;
        }
        if (!g_bUsbEnabled.load())
            return 0;
    }
}

std::uint64_t CLinkWorker::HeadSerial() const {
    std::lock_guard lock(g_linkLock);
    const CSendData* head = m_command.GetHeadPacket();
    return head ? head->GetSerial() : 0;
}

int CLinkWorker::UsbRead() {
    std::uint64_t serial = 0;
    BOOL longWait = FALSE;
    {
        std::lock_guard lock(g_linkLock);
        const CSendData* head = m_command.GetHeadPacket();
        serial = head ? head->GetSerial() : 0;
        // A long-wait packet picks usbLongReadWait and usbLongAnswer, 50000 ms each, instead of
        // 5000 and 3000.
        longWait = head && head->IsLongWait();
    }
    const DWORD readWait = longWait ? m_timings.usbLongReadWait : m_timings.usbReadWait;
    const DWORD answerLimit = longWait ? m_timings.usbLongAnswer : m_timings.usbAnswer;
    for (;;) {
        if (!g_bUsbEnabled.load())
            return 0;
        const int r = ReadUsbReport(readWait);
        if (r == LINK_IO_QUIT)
            return 0;
        // A read time-out purges the device and posts failure only while USB is still enabled; it
        // returns 1 all the same.
        if (r == HID_IO_TIMEOUT) {
            if (CHidDevice* device = m_host.GetUsbDevice())
                device->Purge();
            if (g_bUsbEnabled.load())
                Post(WM_LINK_FAILED, 0, 0);
            return 1;
        }
        if (r != HID_IO_OK) {
            Post(WM_LINK_FAILED, 0, 0);
            return 0;
        }
        if (FeedUsbReport()) {
            // The long wait of a WIFI reset ends with its answer: tell the view, as the network does.
            if (longWait && HeadSerial() != serial)
                Post(WM_WIFI_RESET_DONE, 0, 1);
            return 1;
        }
        // Reports keep arriving but no frame completes: after usbAnswer (3000 ms) from the stamp,
        // the transaction fails.
        if (ElapsedMs() > static_cast<LONGLONG>(answerLimit)) {
            Sleep(m_timings.usbFailPause);
            if (g_bUsbEnabled.load())
                Post(WM_LINK_FAILED, 0, 0);
            return 0;
        }
    }
}

int CLinkWorker::FeedUsbReport() {
    CHidDevice* device = m_host.GetUsbDevice();
    // The command is told whether the device is open before each feed.
    m_command.SetUsbOpen(device && device->IsOpen());
    const int r = m_command.FeedHidReport(HID_IN_REPORT_SIZE);
    SendPendingViewNotice();
    return r;
}

// ---- Network transaction ---------------------------------------------------------------------

void CLinkWorker::NetTransferCycle() {
    TakeTimeStamp();
    if (NetWrite())
        NetRead();
}

int CLinkWorker::NetWrite() {
    CNetTransport* net = m_host.GetNetTransport();
    if (!net)
        return 0;
    std::vector<BYTE> frame;
    BOOL longWait = FALSE;
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(g_linkLock);
        CSendData* head = m_command.GetHeadPacket();
        if (!head) {
            AppendNextChangeFrame();
            return 0;
        }
        // While the head has a nonzero step code, this cycle sends nothing.
        if (head->GetStepCode() != 0)
            return 0;
        serial = head->GetSerial();
        const int attempt = head->GetRetryCount() + 1;
        head->SetRetryCount(attempt);
        // Attempts 1 and 2 send. Attempt 3 disables the network and posts one failure, and
        // attempts after that return silently.
        if (attempt > 2) {
            if (attempt == 3) {
                g_bNetEnabled = 0;
                Post(WM_LINK_FAILED, 0, 0);
            }
            return 0;
        }
        // The frame is copied under the lock and sent outside it.
        head->Rewind();
        frame.assign(head->GetData(), head->GetData() + head->GetSize());
        longWait = head->IsLongWait();
    }
    if (!net->Send(frame.data(), static_cast<int>(frame.size()), 0)) {
        // Nothing went out. When the reconnect finds the device back, the packet keeps this
        // attempt (once), so it is resent on the live connection instead of failing it; when
        // not, the attempt counts and the next cycle reports the failure.
        if (ReconnectNet() && serial != m_nKeptAttemptSerial) {
            std::lock_guard lock(g_linkLock);
            CSendData* head = m_command.GetHeadPacket();
            if (head && head->GetSerial() == serial) {
                head->SetRetryCount(head->GetRetryCount() - 1);
                m_nKeptAttemptSerial = serial;
            }
        }
        m_command.ReadBeforeResend();
        return 0;
    }
    // Only an ordinary packet goes on to NetRead.
    if (!longWait)
        return 1;
    // A WIFI reset: the module restarts and answers nothing.
    if (!Sleep(m_timings.wifiResetFirst))
        return 0;
    // The busy flag clears after the first wait (30000 ms), and WM_WIFI_RESET_DONE is posted after
    // the second (4000 ms). Quit during either wait skips the rest.
    g_bTransferBusy = 0;
    if (!Sleep(m_timings.wifiResetSecond))
        return 0;
    Post(WM_WIFI_RESET_DONE, 0, 0);
    return 0;
}

int CLinkWorker::NetRead() {
    CNetTransport* net = m_host.GetNetTransport();
    if (!net)
        return 0;
    for (;;) {
        int count = 0;
        const int r = NetReceive(m_timings.netReceive, &count);
        if (r == LINK_IO_QUIT)
            return 0;
        // A closed or broken connection cannot bring the answer: handle it like a time-out.
        const bool lost = count == 0 || r == WSAECONNABORTED || r == WSAECONNRESET;
        if (r == WSAETIMEDOUT || lost) {
            // With a local adapter the link reconnects and this cycle ends without failing.
            // Without one, the network is disabled and failure is posted.
            if (net->HasLocalAdapter()) {
                ReconnectNet();
                m_command.ReadBeforeResend();
                return 0;
            }
            g_bNetEnabled = 0;
            Post(WM_LINK_FAILED, 0, 0);
            return 1;
        }
        if (count > 0 && FeedNet(count))
            return 1;
        // Data keeps coming but no frame completes within netAnswer (4000 ms) of the stamp. A
        // closed link just ends the cycle; otherwise the link reconnects, or the failure is posted
        // with lParam 2.
        if (ElapsedMs() >= static_cast<LONGLONG>(m_timings.netAnswer)) {
            if (!m_host.IsLinkOpen())
                return 0;
            if (net->HasLocalAdapter()) {
                ReconnectNet();
                m_command.ReadBeforeResend();
            } else {
                g_bNetEnabled = 0;
                Post(WM_LINK_FAILED, 0, 2);
            }
            return 0;
        }
    }
}
