/*
 * A per-thread message queue in the style of Win32: posted messages, sent messages whose senders
 * block on a SyncCall until the owner thread runs them, and timers that show up as WM_TIMER
 * messages. A process-wide directory maps queue ids and timer ids to weak pointers, so other
 * threads can find a queue without keeping it alive. Senders push to m_sent and signal
 * m_sentEvent. The owner drains sent messages first in Peek, Get and DeliverPending. wakeLocked
 * wakes waiters in Get and calls the installed wake callback once per batch. End refuses later
 * posts, releases every blocked sender with 0 and removes the queue's ids from the directory.
 */
#include "platform/core/ThreadQueue.h"

#include "platform/core/Event.h"
#include "platform/core/Time.h"
#include "platform/core/Wait.h"

#include <algorithm>
#include <unordered_map>

namespace r9::msg {

namespace {

// Lookups through these weak pointers give null once the queue is destroyed, and End erases its
// entries earlier still. Both counters are pre-incremented, so the first queue and the first timer
// get 1, and 0 is never handed out.
struct Directory {
    std::mutex mutex;
    std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> threads;
    std::unordered_map<UINT_PTR, std::weak_ptr<ThreadQueue>> timers;
    DWORD nextThread = 0;
    UINT_PTR nextTimer = 0;
};

Directory& directory() {
    static Directory* d = new Directory; // outlives every thread's exit
    return *d;
}

// Set as the thread's queue goes. A plain value has no destructor, so it stays readable for what
// runs after the thread's destructors: exit() runs them before its atexit handlers.
thread_local bool t_gone = false;

// Ends the queue when its thread exits, so later posts to it fail.
struct CurrentHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~CurrentHolder() {
        t_gone = true;
        if (queue)
            queue->End();
    }
};

thread_local CurrentHolder t_current;

// Follows the GetMessage filter: a null hWnd accepts any window, and min == max == 0 accepts every
// message. Otherwise the range is inclusive; for example, min 5 and max 9 accept 5 and 9 but
// reject 10.
bool matches(const MSG& m, HWND hWnd, UINT min, UINT max) {
    if (hWnd && m.hwnd != hWnd)
        return false;
    return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

} // namespace

// The result is stored before the event is set, so a sender woken by done reads the final value.
// call must be non-null.
void CompleteCall(const std::shared_ptr<SyncCall>& call, LRESULT result) {
    call->result = result;
    SetEvent(call->done);
}

// make_shared has to come first, because the directory stores a weak pointer to an existing
// shared_ptr. The queue is findable by FromId from here on, even before a thread binds it.
std::shared_ptr<ThreadQueue> ThreadQueue::Create() {
    auto q = std::make_shared<ThreadQueue>();
    auto& d = directory();
    std::lock_guard lk(d.mutex);
    d.threads[q->m_id] = q;
    return q;
}

// The queue made in the t_gone branch never enters the directory, because it is built directly
// rather than through Create.
std::shared_ptr<ThreadQueue> ThreadQueue::Current() {
    // The holder is destroyed: an ended queue of no thread, so a wait still waits on its handles
    // and a post to it fails, as to the thread's own ended one.
    if (t_gone) {
        auto q = std::make_shared<ThreadQueue>();
        q->End();
        return q;
    }
    // Created lazily on the first call in this thread. t_current keeps it alive until thread exit,
    // when ~CurrentHolder ends it.
    if (!t_current.queue)
        t_current.queue = Create();
    return t_current.queue;
}

// A queue the thread had already created lazily is simply released here. Its destructor ends it if
// this was the last reference.
void ThreadQueue::BindCurrent(const std::shared_ptr<ThreadQueue>& q) {
    t_current.queue = q;
}

std::shared_ptr<ThreadQueue> ThreadQueue::FromId(DWORD id) {
    auto& d = directory();
    std::lock_guard lk(d.mutex);
    auto it = d.threads.find(id);
    return it == d.threads.end() ? nullptr : it->second.lock();
}

std::shared_ptr<ThreadQueue> ThreadQueue::FromTimer(UINT_PTR id) {
    auto& d = directory();
    std::lock_guard lk(d.mutex);
    auto it = d.timers.find(id);
    return it == d.timers.end() ? nullptr : it->second.lock();
}

// The event is auto-reset (second argument FALSE): each SetEvent releases one wait and then clears
// itself.
ThreadQueue::ThreadQueue() : m_sentEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {
    auto& d = directory();
    std::lock_guard lk(d.mutex);
    m_id = ++d.nextThread;
}

// End returns at once when m_ended is already set, so a queue ended at thread exit only closes its
// event here.
ThreadQueue::~ThreadQueue() {
    End();
    CloseHandle(m_sentEvent);
}

// Callers hold m_mutex. The callback fires at most once until DeliverPending or InstallWake clears
// m_wakePending, so a burst of posts yields one wake. The lock is dropped during the call so the
// callback may lock or post to this queue without deadlock. The copy keeps the function alive if
// InstallWake replaces m_wake meanwhile.
void ThreadQueue::wakeLocked(std::unique_lock<std::mutex>& lk) {
    m_changed.notify_all();
    if (!m_wake || m_wakePending)
        return;
    m_wakePending = true;
    auto wake = m_wake;
    lk.unlock();
    wake();
    lk.lock();
}

// Thread messages (null hwnd) are refused only after End. Window messages are also refused once
// DropTarget has seen their handle.
bool ThreadQueue::Post(const MSG& msg) {
    std::unique_lock lk(m_mutex);
    if (m_ended || (msg.hwnd && m_dropped.contains(msg.hwnd)))
        return false;
    m_posted.push_back({msg, nullptr});
    wakeLocked(lk);
    return true;
}

// The event is set after the lock is released, so a thread waiting on SentEvent() can take m_mutex
// at once when it wakes.
bool ThreadQueue::PostSent(const MSG& msg, const std::shared_ptr<SyncCall>& call) {
    {
        std::unique_lock lk(m_mutex);
        if (m_ended || (msg.hwnd && m_dropped.contains(msg.hwnd)))
            return false;
        m_sent.push_back({msg, call});
        wakeLocked(lk);
    }
    SetEvent(m_sentEvent);
    return true;
}

// Each entry is taken under the lock and run unlocked, so a handler may post or send back to this
// queue. Sends that arrive during the loop are run before it returns the count.
int ThreadQueue::DeliverSent() {
    int n = 0;
    for (;;) {
        Entry e;
        {
            std::lock_guard lk(m_mutex);
            if (m_sent.empty())
                return n;
            e = std::move(m_sent.front());
            m_sent.pop_front();
        }
        CompleteCall(e.call, CallTarget(e.msg));
        ++n;
    }
}

// Caller holds m_mutex. A matching posted message always wins over timers. Timers apply only when
// there is no window filter and the range admits WM_TIMER, and the due timer with the earliest
// deadline is chosen. Its message carries the id in wParam and the proc in lParam, which
// IsTimerCallback checks.
bool ThreadQueue::findLocked(MSG* out, HWND hWnd, UINT min, UINT max, bool remove) {
    auto it = std::find_if(m_posted.begin(), m_posted.end(),
                           [&](const Entry& e) { return matches(e.msg, hWnd, min, max); });
    if (it != m_posted.end()) {
        *out = it->msg;
        if (remove)
            m_posted.erase(it);
        return true;
    }
    if (hWnd || !((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max)))
        return false;
    // Example: a 100 ms timer due at t=1000 and taken at t=1250 gives one WM_TIMER, and its next
    // deadline is t=1350, not 1100.
    const auto now = Clock::now();
    Timer* due = nullptr;
    for (auto& t : m_timers)
        if (t.due <= now && (!due || t.due < due->due))
            due = &t;
    if (!due)
        return false;
    *out = MSG{nullptr, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), GetTickCount()};
    // Ticks never pile up: the next one is due a full interval after this one is taken.
    if (remove)
        due->due = now + std::chrono::milliseconds(due->ms);
    return true;
}

// Peek never waits, but it may run sent-message handlers even when it returns false.
bool ThreadQueue::Peek(MSG* out, HWND hWnd, UINT min, UINT max, bool remove) {
    DeliverSent();
    std::lock_guard lk(m_mutex);
    return findLocked(out, hWnd, min, max, remove);
}

// Returns FALSE only for WM_QUIT, TRUE for any other message. The lock is held from the m_sent
// check through the wait, so a notify from Post, PostSent or SetTimer cannot slip in between and
// be missed.
BOOL ThreadQueue::Get(MSG* out, HWND hWnd, UINT min, UINT max) {
    for (;;) {
        DeliverSent();
        std::unique_lock lk(m_mutex);
        // A send arrived after DeliverSent released the lock. Its sender is blocked, so the loop
        // runs it before sleeping.
        if (!m_sent.empty())
            continue;
        if (findLocked(out, hWnd, min, max, true))
            return out->message == WM_QUIT ? FALSE : TRUE;
        // max() means no timer exists, so the wait has no deadline; otherwise it wakes when the
        // nearest timer falls due.
        auto next = Clock::time_point::max();
        for (auto& t : m_timers)
            next = std::min(next, t.due);
        if (next == Clock::time_point::max())
            m_changed.wait(lk);
        else
            m_changed.wait_until(lk, next);
    }
}

// m_wakePending is cleared first, so a post made during delivery asks for a new wake. Returns how
// many sent and posted messages it took.
int ThreadQueue::DeliverPending() {
    size_t snapshot;
    {
        std::lock_guard lk(m_mutex);
        m_wakePending = false;
        snapshot = m_posted.size();
    }
    int n = DeliverSent();
    // Only what was queued at the start: a handler that keeps posting to itself cannot starve the
    // loop that called us; the rest gets a new wake.
    for (size_t i = 0; i < snapshot; ++i) {
        Entry e;
        {
            std::lock_guard lk(m_mutex);
            if (m_posted.empty())
                break;
            e = std::move(m_posted.front());
            m_posted.pop_front();
        }
        // Thread messages have no target: they are dequeued and counted but reach no handler.
        if (e.msg.hwnd)
            CallTarget(e.msg);
        ++n;
    }
    // This covers work that arrived during delivery or lay beyond the snapshot, such as a handler
    // posting to itself.
    std::unique_lock lk(m_mutex);
    if (!m_posted.empty() || !m_sent.empty())
        wakeLocked(lk);
    return n;
}

// Both hWnd and message must match exactly; a null hWnd removes only thread messages. Returns how
// many entries went.
int ThreadQueue::RemovePosted(HWND hWnd, UINT message) {
    std::lock_guard lk(m_mutex);
    const auto before = m_posted.size();
    std::erase_if(m_posted, [&](const Entry& e) { return e.msg.hwnd == hWnd && e.msg.message == message; });
    return static_cast<int>(before - m_posted.size());
}

// Senders waiting on this window are released with 0 only after the lock is dropped. From now on,
// Post and PostSent to this handle fail.
void ThreadQueue::DropTarget(HWND hWnd) {
    std::vector<std::shared_ptr<SyncCall>> released;
    {
        std::lock_guard lk(m_mutex);
        m_dropped.insert(hWnd);
        std::erase_if(m_posted, [&](const Entry& e) { return e.msg.hwnd == hWnd; });
        std::erase_if(m_sent, [&](const Entry& e) {
            if (e.msg.hwnd != hWnd)
                return false;
            released.push_back(e.call);
            return true;
        });
    }
    for (auto& c : released)
        CompleteCall(c, 0);
}

// m_wakePending is cleared so that work queued before the install, with no wake to take it,
// triggers one at once.
void ThreadQueue::InstallWake(std::function<void()> wake) {
    std::unique_lock lk(m_mutex);
    m_wake = std::move(wake);
    m_wakePending = false;
    if (!m_posted.empty() || !m_sent.empty())
        wakeLocked(lk);
}

// A nonzero id naming an existing timer restarts it with the new interval and proc. Any other
// call, including a nonzero id with no match, gets a fresh counter value: SetTimer(7, ...) with no
// timer 7 returns the next counter value, not 7. The directory mutex is taken inside m_mutex. The
// notify makes Get recompute its deadline. Returns 0 after End.
UINT_PTR ThreadQueue::SetTimer(UINT_PTR id, UINT ms, TIMERPROC proc) {
    const auto due = Clock::now() + std::chrono::milliseconds(ms);
    std::lock_guard lk(m_mutex);
    if (m_ended)
        return 0;
    for (auto& t : m_timers) {
        if (id != 0 && t.id == id) {
            t.ms = ms;
            t.proc = proc;
            t.due = due;
            m_changed.notify_all();
            return id;
        }
    }
    UINT_PTR newId;
    {
        auto& d = directory();
        std::lock_guard dl(d.mutex);
        newId = ++d.nextTimer;
        d.timers[newId] = weak_from_this();
    }
    m_timers.push_back({newId, ms, proc, due});
    m_changed.notify_all();
    return newId;
}

// Only timers of this queue are affected; an unknown id returns false and leaves the directory
// untouched.
bool ThreadQueue::KillTimer(UINT_PTR id) {
    {
        std::lock_guard lk(m_mutex);
        if (std::erase_if(m_timers, [&](const Timer& t) { return t.id == id; }) == 0)
            return false;
    }
    auto& d = directory();
    std::lock_guard dl(d.mutex);
    d.timers.erase(id);
    return true;
}

// A WM_TIMER counts as a callback only while a timer of this queue still has that id and proc. A
// message taken before KillTimer, or before SetTimer changed the proc, is not one.
bool ThreadQueue::IsTimerCallback(const MSG& msg) {
    if (msg.hwnd || msg.message != WM_TIMER || msg.lParam == 0)
        return false;
    std::lock_guard lk(m_mutex);
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) {
        return t.id == msg.wParam && reinterpret_cast<LPARAM>(t.proc) == msg.lParam;
    });
}

// Three phases: mark and collect under m_mutex, then erase directory entries, then release senders
// with 0, so the two mutexes are never held together. Later calls return early; Post, PostSent and
// SetTimer then fail.
void ThreadQueue::End() {
    std::vector<std::shared_ptr<SyncCall>> released;
    std::vector<UINT_PTR> timers;
    {
        std::lock_guard lk(m_mutex);
        if (m_ended)
            return;
        m_ended = true;
        for (auto& e : m_sent)
            released.push_back(e.call);
        m_sent.clear();
        m_posted.clear();
        for (auto& t : m_timers)
            timers.push_back(t.id);
        m_timers.clear();
        m_wake = nullptr;
    }
    {
        auto& d = directory();
        std::lock_guard dl(d.mutex);
        d.threads.erase(m_id);
        for (auto id : timers)
            d.timers.erase(id);
    }
    for (auto& c : released)
        CompleteCall(c, 0);
}

} // namespace r9::msg
