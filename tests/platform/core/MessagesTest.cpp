/*
 * Tests the message layer. PostMessage queues messages per target, and DeliverPending hands them
 * out on the calling thread. SendMessage runs at once on the owning thread, or blocks another
 * thread until the owner serves it through DeliverSent or WaitServingSent. RemovePending and
 * PeekMessage pick messages by target and id. Recorder registers itself as a target on
 * construction and, under a mutex, logs each message with the thread that handled it. Destroyed
 * targets lose their handles and queued messages, and a thread's waits and posts are checked after
 * its queue has ended.
 */
#include "platform/core/Event.h"
#include "platform/core/MessageTarget.h"
#include "platform/core/Messages.h"
#include "platform/core/Wait.h"
#include "platform/core/WinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr UINT WM_TEST = WM_USER + 1;
constexpr UINT WM_OTHER = WM_USER + 2;

struct Recorder : CMessageTarget {
    struct Got {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        DWORD thread;
    };
    std::mutex mutex;
    std::vector<Got> got;
    LRESULT reply = 0;

    Recorder() { RegisterTarget(); }
    HWND h() const { return GetTargetHandle(); }
    void Destroy() { UnregisterTarget(); }
    // The reply adds wParam, so a test sees its own argument come back: reply 40 with wParam 2
    // gives 42.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        std::lock_guard lk(mutex);
        got.push_back({message, wParam, lParam, GetCurrentThreadId()});
        return reply + static_cast<LRESULT>(wParam);
    }
    size_t count() {
        std::lock_guard lk(mutex);
        return got.size();
    }
};

// Four threads each post 2000 messages, and the main thread delivers until all 8000 have arrived.
// lParam counts up per sender, so order is checked within each sender while senders may
// interleave. Every message must be handled on the main thread.
TEST(PostMessage, KeepsOrderPerSenderAcrossThreads) {
    Recorder target;
    constexpr int kSenders = 4;
    constexpr int kEach = 2000;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(PostMessage(target.h(), WM_TEST, static_cast<WPARAM>(s), i));
        });
    while (target.count() < size_t{kSenders * kEach})
        r9::msg::DeliverPending();
    for (auto& t : senders)
        t.join();
    std::vector<LPARAM> next(kSenders, 0);
    for (auto& g : target.got) {
        ASSERT_EQ(g.lParam, next[g.wParam]) << "sender " << g.wParam;
        ++next[g.wParam];
        EXPECT_EQ(g.thread, GetCurrentThreadId());
    }
    EXPECT_EQ(r9::msg::DeliverPending(), 0);
}

// A null handle and one never issued both fail. The message posted to the live target is discarded
// when the target is deleted, so nothing is left to deliver.
TEST(PostMessage, FailsForUnknownAndDestroyedTargetsAndDropsTheirMessages) {
    EXPECT_FALSE(PostMessage(nullptr, WM_TEST, 0, 0));
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x7777), WM_TEST, 0, 0));
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x7777), WM_TEST, 0, 0), 0);
    auto* target = new Recorder;
    const HWND h = target->h();
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(PostMessage(h, WM_TEST, 1, 0));
    delete target;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_TEST, 2, 0));
    EXPECT_EQ(r9::msg::DeliverPending(), 0);
    // A new target never gets the old handle.
    Recorder fresh;
    EXPECT_NE(fresh.h(), h);
}

// RemovePending runs on another thread and takes a's two WM_TEST posts (1 and 4). It leaves a's
// WM_OTHER and b's message, and a post made afterwards (5) is still delivered.
TEST(PostMessage, RemovePendingDiscardsOnlyThatMessageOfThatTarget) {
    Recorder a, b;
    PostMessage(a.h(), WM_TEST, 1, 0);
    PostMessage(a.h(), WM_OTHER, 2, 0);
    PostMessage(b.h(), WM_TEST, 3, 0);
    PostMessage(a.h(), WM_TEST, 4, 0);
    int removed = 0;
    std::thread([&] { removed = r9::msg::RemovePending(a.h(), WM_TEST); }).join();
    EXPECT_EQ(removed, 2);
    PostMessage(a.h(), WM_TEST, 5, 0);
    r9::msg::DeliverPending();
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_EQ(a.got[0].wParam, 2u);
    EXPECT_EQ(a.got[1].wParam, 5u);
    ASSERT_EQ(b.got.size(), 1u);
}

// The WM_TEST-only range skips the earlier WM_OTHER. PM_NOREMOVE leaves the message queued, and
// the range 0,0 then takes any message.
TEST(PostMessage, PeekMessageByTargetAndIdOnTheOwningThread) {
    Recorder a;
    PostMessage(a.h(), WM_OTHER, 1, 0);
    PostMessage(a.h(), WM_TEST, 2, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, a.h(), WM_TEST, WM_TEST, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&msg, a.h(), WM_TEST, WM_TEST, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, a.h(), WM_TEST, WM_TEST, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, a.h(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_OTHER);
    DispatchMessage(&msg);
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].message, WM_OTHER);
}

// The installed pump runs when posts come from another thread. Here it sets an auto-reset event,
// so the ui thread waits on it and delivers each batch.
TEST(PostMessage, WakeHookRunsThePumpOnTheOwningThread) {
    std::atomic<int> wakes{0};
    std::thread ui([&] {
        Recorder target;
        CEvent wake(FALSE, FALSE);
        HANDLE hWake = wake;
        r9::msg::InstallPump([&wakes, hWake] {
            ++wakes;
            SetEvent(hWake);
        });
        const HWND h = target.h();
        std::thread poster([h] {
            for (int i = 0; i < 50; ++i)
                PostMessage(h, WM_TEST, 0, i);
        });
        while (target.count() < 50) {
            ASSERT_EQ(WaitForSingleObject(wake, 10000), WAIT_OBJECT_0);
            r9::msg::DeliverPending();
        }
        poster.join();
    });
    ui.join();
    EXPECT_GE(wakes.load(), 1);
}

TEST(SendMessage, RunsAtOnceOnTheOwningThread) {
    Recorder target;
    target.reply = 40;
    EXPECT_EQ(SendMessage(target.h(), WM_TEST, 2, 0), 42);
    ASSERT_EQ(target.got.size(), 1u);
}

// DeliverSent returns how many sends it served, and the loop yields when there are none. The
// worker gets 100 + 7 = 107.
TEST(SendMessage, FromAnotherThreadBlocksUntilTheOwnerHandledIt) {
    Recorder target;
    target.reply = 100;
    std::atomic<LRESULT> result{-1};
    std::thread worker([&] { result = SendMessage(target.h(), WM_TEST, 7, 0); });
    // The worker is blocked until this thread serves the sent message.
    EXPECT_EQ(result.load(), -1);
    while (target.count() == 0)
        if (r9::msg::DeliverSent() == 0)
            std::this_thread::yield();
    worker.join();
    EXPECT_EQ(result.load(), 107);
    EXPECT_EQ(target.got[0].thread, GetCurrentThreadId());
}

TEST(SendMessage, ReturnsZeroWhenTheTargetIsDestroyedMeanwhile) {
    auto* target = new Recorder;
    const HWND h = target->h();
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> started{false};
    std::thread worker([&] {
        started = true;
        result = SendMessage(h, WM_TEST, 7, 0);
    });
    while (!started)
        std::this_thread::yield();
    // The worker may have queued its send or not yet, so both the queued and the not-yet-queued
    // send are covered.
    delete target; // whether the send is queued yet or not, it must come back with 0
    worker.join();
    EXPECT_EQ(result.load(), 0);
}

struct WorkerArgs {
    HWND target;
    LRESULT result;
};

UINT SendingWorker(LPVOID p) {
    auto* a = static_cast<WorkerArgs*>(p);
    a->result = SendMessage(a->target, WM_TEST, 1, 0);
    return 0;
}

// The thread starts suspended so that m_bAutoDelete is cleared before it runs, which keeps t valid
// after it exits until the test deletes it. WaitServingSent waits on the thread's handle while
// serving its send, which returns 10 + 1 = 11.
TEST(SendMessage, OwnerWaitingForTheSenderToEndStillServesIt) {
    Recorder target;
    target.reply = 10;
    WorkerArgs args{target.h(), -1};
    CWinThread* t = AfxBeginThread(SendingWorker, &args, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    HANDLE h = t->m_hThread;
    EXPECT_EQ(r9::msg::WaitServingSent(1, &h, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(args.result, 11);
    delete t;
}

// What runs after a thread's destructors (exit() runs the main thread's before its atexit
// handlers, where the link's threads are stopped) still waits, and finds its thread's queue ended.
struct AfterTheThreadsDestructors {
    // Static, so the results can be read after the thread and the object are gone.
    static inline HANDLE set = nullptr;
    static inline DWORD waited = WAIT_FAILED;
    static inline DWORD timedOut = WAIT_FAILED;
    static inline BOOL postedToItself = TRUE;
    ~AfterTheThreadsDestructors() {
        waited = r9::msg::WaitServingSent(1, &set, 10000);
        HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        timedOut = r9::msg::WaitServingSent(1, &never, 20);
        CloseHandle(never);
        postedToItself = PostThreadMessage(GetCurrentThreadId(), WM_TEST, 0, 0);
    }
};

// set is a manual-reset event created signalled, so the wait in the destructor should return at
// once. It is closed only after the join, because the destructor runs when the thread ends.
TEST(WaitServingSent, AfterTheThreadsDestructorsStillWaitsOnNothingTheyFreed) {
    AfterTheThreadsDestructors::set = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    std::thread([] {
        // Made before the thread's queue, so destroyed after it.
        thread_local AfterTheThreadsDestructors late;
        EXPECT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_TEST, 0, 0));
    }).join();
    CloseHandle(AfterTheThreadsDestructors::set);
    EXPECT_EQ(AfterTheThreadsDestructors::waited, WAIT_OBJECT_0)
        << "the wait on a set event failed: it waited on the destroyed queue's own event too";
    EXPECT_EQ(AfterTheThreadsDestructors::timedOut, static_cast<DWORD>(WAIT_TIMEOUT))
        << "the wait on an event never set did not run out its time";
    EXPECT_FALSE(AfterTheThreadsDestructors::postedToItself)
        << "the thread's queue took a post after its end";
}

} // namespace
