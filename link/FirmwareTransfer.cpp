/*
 * Drives one firmware packet per cycle over USB or the network. HeadStep takes the head packet's
 * step, refilling the queue from the image when it is empty, and CountAttempt charges an attempt
 * to the head's retry count. The writer then sends either the handshake or the frame, and only
 * when it returns 1 does the reader wait for the answer. g_nCurFwStep carries the step from writer
 * to reader, and the step picks the wait budget: UsbWaits slices of usbWaitSlice on USB, or
 * NetTimeout divided by netTimeoutScale on the network. Queue access happens under g_linkLock,
 * while the blocking I/O runs outside it.
 */
#include "link/FirmwareTransfer.h"

#include "link/ClientSocket.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkHost.h"
#include "link/LinkMessages.h"
#include "link/LinkViewServices.h"
#include "link/LinkWorker.h"
#include "link/NetTransport.h"
#include "model/Globals.h"
#include "platform/io/HidDevice.h"
#include "platform/io/Winsock.h"

#include <algorithm>
#include <cstring>
#include <mutex>

// Set by each writer before the attempt is counted; the readers load it to choose their wait and
// to match the answer.
std::atomic<int> g_nCurFwStep{0};

namespace {

inline constexpr const char kConnectedUsb[] = "Connected Usb";
inline constexpr const char kConnectedUsbCn[] = "连接Usb";
inline constexpr const char kConnectedNet[] = "Connected NetWork";
inline constexpr const char kConnectedNetCn[] = "连接网络";
inline constexpr const char kErasing[] = "Erasing......";
inline constexpr const char kErasingCn[] = "正在擦除......";

} // namespace

void CFirmwareTransfer::FillHandshake(BYTE* report) {
    report[0] = 0;
    // With the 65-byte report, i runs 1, 3, …, 63, so the last pair fills bytes 63 and 64.
    for (int i = 1; i < HID_REPORT_SIZE; i += 2) {
        report[i] = 0x43;
        report[i + 1] = 0x11;
    }
}

int CFirmwareTransfer::UsbWaits(int step) {
    switch (step) {
    case FW_STEP_APPLY:
        return 3;
    case FW_STEP_START:
        return 8;
    case FW_STEP_DATA:
    case FW_STEP_END:
        return 2;
    case FW_STEP_REQUEST_INFO:
        return 40;
    case FW_STEP_MCU_DATA:
        return 10;
    case FW_STEP_END_INF:
        return 20;
    default:
        return 2;
    }
}

DWORD CFirmwareTransfer::LongestSilenceMs() const {
    DWORD longest = 0;
    for (int step = FW_STEP_APPLY; step <= FW_STEP_END_INF; ++step) {
        // With default timings the largest term is REQUEST_INFO on USB: 40 waits × 1000 ms × 4
        // attempts = 160000 ms, above its network 50000 × 2 = 100000; adding max(5000, 2000) gives
        // 165000 ms.
        const DWORD usb = static_cast<DWORD>(UsbWaits(step)) * m_timings.usbWaitSlice *
                          static_cast<DWORD>(UsbAttempts(step));
        // max(1, …) keeps a zero or negative scale from dividing by zero.
        const DWORD net = NetTimeout(step) / static_cast<DWORD>(std::max(1, m_timings.netTimeoutScale)) *
                          static_cast<DWORD>(NET_ATTEMPTS);
        longest = std::max({longest, usb, net});
    }
    return longest + std::max(m_timings.applyRestart, m_timings.netReconnectPause);
}

DWORD CFirmwareTransfer::NetTimeout(int step) {
    switch (step) {
    case FW_STEP_APPLY:
        return 10000;
    case FW_STEP_START:
        return 8000;
    case FW_STEP_DATA:
        return 2000;
    case FW_STEP_END:
        return 4000;
    case FW_STEP_REQUEST_INFO:
        return 50000;
    case FW_STEP_MCU_DATA:
        return 10000;
    case FW_STEP_END_INF:
        return 8000;
    default:
        return 2000;
    }
}

void CFirmwareTransfer::ReportSent(const BYTE* report) {
    if (CClientSocket* socket = m_pClientSocket.load())
        socket->OnReportSent(report, HID_REPORT_SIZE);
}

void CFirmwareTransfer::Status(const char* en, const char* cn) {
    if (!g_bUpdateAborting.load())
        LinkViewServices().SetUpdateProgress(g_nUpdateBarPos.load(), LangText(en, cn));
}

void CFirmwareTransfer::Fail(CLinkWorker& worker, BOOL suspend) {
    if (suspend)
        worker.SetEvent(LINK_EVENT_SUSPEND);
    worker.Post(WM_LINK_FAILED, 0, 0);
}

BOOL CFirmwareTransfer::CountAttempt(CLinkWorker& worker, int allowed) {
    int attempt = 0;
    {
        std::lock_guard lock(g_linkLock);
        CSendData* head = worker.Command().GetHeadPacket();
        if (!head)
            return FALSE;
        // Raised under the lock before the limit is checked, so every call raises the count,
        // including a refused one.
        attempt = head->GetRetryCount() + 1;
        head->SetRetryCount(attempt);
    }
    if (attempt <= allowed)
        return TRUE;
    // Report the failure once; until the view stops the worker nothing more is sent.
    if (attempt == allowed + 1)
        Fail(worker, FALSE);
    else
        worker.Sleep(m_timings.emptyPause);
    return FALSE;
}

int CFirmwareTransfer::HeadStep(CLinkWorker& worker) {
    std::lock_guard lock(g_linkLock);
    CSendDataQueue& queue = worker.Command().Queue();
    // Refilled while the lock is held, so the head read below sees the frames the image just
    // queued.
    if (queue.GetQueueCount() == 0)
        m_image.QueueNextFrames(queue);
    CSendData* head = queue.GetHeadPacket();
    return head ? head->GetStepCode() : -1;
}

BOOL CFirmwareTransfer::Reachable(CLinkWorker& worker) const {
    if (m_hooks.isReachable)
        return m_hooks.isReachable();
    CNetTransport* net = worker.Host().GetNetTransport();
    return net && net->IsReachable();
}

BOOL CFirmwareTransfer::Reconnect(CLinkWorker& worker, DWORD pauseMs) {
    CNetTransport* net = worker.Host().GetNetTransport();
    if (!net)
        return FALSE;
    // Closed before the pause, so Connect opens the link anew instead of reusing the old one.
    net->Close();
    if (!worker.Sleep(pauseMs))
        return FALSE;
    return net->Connect();
}

int CFirmwareTransfer::Handshake(CLinkWorker& worker, DWORD limitMs, DWORD pauseMs,
                                 const std::function<BOOL(const BYTE* report)>& send) {
    BYTE report[HID_REPORT_SIZE];
    FillHandshake(report);
    // The window counts from the cycle's TakeTimeStamp, so any time spent before the handshake
    // shortens it.
    while (worker.ElapsedMs() <= static_cast<LONGLONG>(limitMs)) {
        if (worker.QuitRequested() || !send(report))
            return 0;
        if (pauseMs && !worker.Sleep(pauseMs))
            return 0;
    }
    // Reached only when the window ran out with every send accepted; the next cycle then works on
    // the packet behind the handshake.
    std::lock_guard lock(g_linkLock);
    worker.Command().RemoveHead();
    return 0;
}

// ---- USB ----------------------------------------------------------------------------------------

void CFirmwareTransfer::UsbCycle(CLinkWorker& worker) {
    // The stamp comes before the write: the handshake window and UsbRead's overall limit both
    // measure from it.
    worker.TakeTimeStamp();
    if (UsbWrite(worker) == 1)
        UsbRead(worker);
}

int CFirmwareTransfer::UsbWrite(CLinkWorker& worker) {
    // With no device or USB disabled, nothing is counted and the cycle just ends.
    if (!worker.Host().GetUsbDevice() || !g_bUsbEnabled.load())
        return 0;
    int step = HeadStep(worker);
    if (step < 0) {
        worker.Sleep(m_timings.emptyPause);
        return 0;
    }
    g_nCurFwStep = step;
    // The handshake gets two attempts; other steps get UsbAttempts, which is 4 for REQUEST_INFO
    // and 2 otherwise.
    int allowed = step == FW_STEP_HANDSHAKE ? 2 : UsbAttempts(step);
    if (!CountAttempt(worker, allowed))
        return 0;

    if (step == FW_STEP_HANDSHAKE) {
        Status(kConnectedUsb, kConnectedUsbCn);
        // One report, then a pause of the same length as the write may take.
        return Handshake(worker, m_timings.usbHandshake, m_timings.usbReportPause, [&](const BYTE* report) {
            const int w = worker.WriteUsbReport(report, m_timings.usbReportPause);
            if (w == HID_IO_OK)
                ReportSent(report);
            // Only a quit ends the handshake early; a report that failed or timed out is skipped,
            // and the loop sends the next one.
            return w != LINK_IO_QUIT;
        });
    }

    // Returning 1 when no new report is produced still lets UsbRead wait for the answer to the
    // frame already sent.
    int r = HID_IO_OK;
    {
        std::lock_guard lock(g_linkLock);
        CSendData* head = worker.Command().GetHeadPacket();
        // A frame already handed over is read again; only a RESEND answer rewinds it.
        if (!head || !head->NextHidReport())
            return 1;
    }
    // Written outside the lock because the write may block for up to usbWriteWait.
    r = worker.WriteUsbReport(g_hidOutReport, m_timings.usbWriteWait);
    if (r == LINK_IO_QUIT)
        return 0;
    if (r != HID_IO_OK) {
        // The report did not go out whole: the device is gone or hangs.
        Fail(worker, TRUE);
        return 0;
    }
    ReportSent(g_hidOutReport);
    return 1;
}

int CFirmwareTransfer::UsbApplyRestart(CLinkWorker& worker) {
    // The device restarts after HEXApply: wait applyRestart, forget the old path, then reopen;
    // without a reopen hook this counts as not reopened.
    if (!worker.Sleep(m_timings.applyRestart))
        return 0;
    if (m_hooks.forgetUsbPath)
        m_hooks.forgetUsbPath();
    BOOL reopened = m_hooks.reopenUsb ? m_hooks.reopenUsb() : FALSE;
    if (!reopened)
        Fail(worker, TRUE);
    // Returns 1 whether or not the reopen worked; a failed reopen has already posted its failure.
    return 1;
}

int CFirmwareTransfer::UsbRead(CLinkWorker& worker) {
    const int step = g_nCurFwStep.load();
    // For example REQUEST_INFO allows 40 slices, which is 40000 ms with the default slice.
    const int waits = UsbWaits(step);
    if (step == FW_STEP_REQUEST_INFO)
        Status(kErasing, kErasingCn);
    for (;;) {
        if (!g_bUsbEnabled.load())
            return 0;
        int r = HID_IO_TIMEOUT;
        // Stops at the first slice that ends other than in a time-out; USB being disabled between
        // slices ends the read.
        for (int i = 0; i < waits && r == HID_IO_TIMEOUT; ++i) {
            r = worker.ReadUsbReport(m_timings.usbWaitSlice);
            if (r == LINK_IO_QUIT)
                return 0;
            if (!g_bUsbEnabled.load())
                return 0;
        }
        if (r == HID_IO_TIMEOUT) {
            // Every slice timed out: USB is switched off so the writers stop; for APPLY this
            // silence is the restart, so the reopen follows.
            g_bUsbEnabled = 0;
            Fail(worker, TRUE);
            return step == FW_STEP_APPLY ? UsbApplyRestart(worker) : 0;
        }
        if (r != HID_IO_OK) {
            Fail(worker, TRUE);
            return 0;
        }
        if (g_bUpdateAborting.load())
            return 1;
        // Only the answer to the current step is fed; other reports are stray.
        if (g_hidInReport[1 + LinkFrame::OFS_INDEX] == step && worker.FeedUsbReport() == 1)
            return step == FW_STEP_APPLY ? UsbApplyRestart(worker) : 1;

        BOOL resend = FALSE;
        {
            std::lock_guard lock(g_linkLock);
            CSendData* head = worker.Command().GetHeadPacket();
            // A RESEND answer marks the head. For REQUEST_INFO the reader just ends, and the next
            // cycle sends the frame again against its attempts; any other step fails.
            resend = head && head->IsResend();
        }
        if (resend) {
            if (step == FW_STEP_REQUEST_INFO)
                return 0;
            Fail(worker, TRUE);
            return 0;
        }
        // Any other report is stray: keep reading while the step's whole budget since the time
        // stamp lasts, e.g. 2 × 1000 ms for DATA.
        if (worker.ElapsedMs() > static_cast<LONGLONG>(waits) * m_timings.usbWaitSlice) {
            worker.Sleep(m_timings.usbFailPause);
            Fail(worker, TRUE);
            return 0;
        }
    }
}

// ---- Network ------------------------------------------------------------------------------------

void CFirmwareTransfer::NetCycle(CLinkWorker& worker) {
    // Nothing is counted while the device is unreachable; the cycle only pauses.
    if (!Reachable(worker)) {
        worker.Sleep(m_timings.notReachablePause);
        return;
    }
    worker.TakeTimeStamp();
    if (NetWrite(worker) == 1)
        NetRead(worker);
}

int CFirmwareTransfer::NetWrite(CLinkWorker& worker) {
    CNetTransport* net = worker.Host().GetNetTransport();
    if (!Reachable(worker) || !net)
        return 0;
    int step = HeadStep(worker);
    if (step < 0) {
        worker.Sleep(m_timings.emptyPause);
        return 0;
    }
    g_nCurFwStep = step;
    // Every network step, the handshake included, gets NET_ATTEMPTS tries.
    if (!CountAttempt(worker, NET_ATTEMPTS))
        return 0;

    if (step == FW_STEP_HANDSHAKE) {
        Status(kConnectedNet, kConnectedNetCn);
        // Back to back: the network handshake makes no pause between reports.
        return Handshake(worker, m_timings.netHandshake, 0, [&](const BYTE* report) {
            if (net->Send(report, HID_REPORT_SIZE, 0)) {
                ReportSent(report);
                return TRUE;
            }
            // A failed send reconnects after netReconnectPause; only quit or a failed reconnect
            // ends the handshake with the packet kept.
            return Reconnect(worker, m_timings.netReconnectPause);
        });
    }

    // The whole frame goes in one report-sized block: byte 0 stays 0, and at most HID_REPORT_SIZE
    // − 1 frame bytes follow it.
    BYTE block[HID_REPORT_SIZE] = {};
    {
        std::lock_guard lock(g_linkLock);
        CSendData* head = worker.Command().GetHeadPacket();
        if (!head)
            return 0;
        head->Rewind();
        int n = std::min(head->GetSize(), HID_REPORT_SIZE - 1);
        std::memcpy(block + 1, head->GetData(), static_cast<size_t>(n));
    }
    // Each failed send closes the socket, pauses, rechecks reachability, charges an attempt and
    // connects again before the next try.
    while (!net->Send(block, HID_REPORT_SIZE, 0)) {
        net->Close();
        if (!worker.Sleep(m_timings.netSendFailPause))
            return 0;
        if (!Reachable(worker)) {
            Fail(worker, FALSE);
            return 0;
        }
        // Each new try counts against the packet's attempts, so a refusing device fails the update.
        if (!CountAttempt(worker, NET_ATTEMPTS) || !net->Connect())
            return 0;
    }
    ReportSent(block);
    return 1;
}

int CFirmwareTransfer::NetRead(CLinkWorker& worker) {
    const int step = g_nCurFwStep.load();
    // END gets no answer: progress finishes and the head is removed right here.
    if (step == FW_STEP_END) {
        // The update counts as done once its last frame went out.
        worker.Command().FinishFirmwareProgress();
        return 1;
    }
    // For example REQUEST_INFO waits 50000 ms at scale 1, or 25000 ms at scale 2.
    DWORD timeout = NetTimeout(step) / static_cast<DWORD>(std::max(1, m_timings.netTimeoutScale));
    // The socket's own time-out bounds each receive as well; a socket that refuses it is closed,
    // and the receive below fails into the reconnect.
    if (CNetTransport* net = worker.Host().GetNetTransport())
        net->SetReceiveTimeout(static_cast<int>(timeout));
    if (step == FW_STEP_REQUEST_INFO)
        Status(kErasing, kErasingCn);
    if (!Reachable(worker))
        return 0;
    // The deadline is fixed once, so a frame arriving in several segments shares the step's single
    // time budget.
    const LONGLONG deadline = worker.ElapsedMs() + static_cast<LONGLONG>(timeout);
    for (;;) {
        LONGLONG left = deadline - worker.ElapsedMs();
        int count = -1;
        // The answers are short: at most 16 bytes a receive, the rest stays for the next one.
        int r = left > 0 ? worker.NetReceive(static_cast<DWORD>(left), &count, TRUE) : WSAETIMEDOUT;
        if (r == LINK_IO_QUIT)
            return 0;
        if (count > 0) {
            if (worker.FeedNet(count) == 1)
                return 1;
            continue; // a frame split over segments: receive again within the step's time
        }
        // The head stays queued, so the next cycle resends it; with NET_ATTEMPTS 2, a step that is
        // never answered fails on its third write.
        if (r == WSAETIMEDOUT) {
            if (Reachable(worker)) {
                Reconnect(worker, 0);
            } else {
                Fail(worker, FALSE);
            }
            return 1;
        }
        // Reset, aborted, closed by the device or any other hard error: never spin on it.
        if (!worker.Sleep(m_timings.netReconnectPause))
            return 0;
        if (Reachable(worker))
            Reconnect(worker, 0);
        else
            Fail(worker, FALSE);
        return 1;
    }
}
