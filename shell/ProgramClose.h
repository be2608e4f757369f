// CProgramClose: the one close of the program, whichever road asks for it (the close button after
// its question, the window manager's close of any window, SIGTERM, No to "File Data Error!"). What
// a close must not cut (a preset transfer: its batch, its master hold and what they queued; a
// firmware update) ends first, or the device has been silent for the bound; meanwhile the wait is a
// modal loop of its own, so every dialog ends as its kind allows (the firmware dialog stays with
// its update) and each question that opens ends at once. Then the main window closes.
#pragma once

#include "platform/core/WinTypes.h"
#include "platform/ui/ModalLoops.h"

#include <cstdint>
#include <functional>
#include <memory>

class CProgramClose {
public:
    // What the link does, as the close sees it.
    struct Work {
        bool busy = false;       // something runs that must not be cut
        bool queued = false;     // what it queued (a master's return) is not answered yet
        bool goesOn = false;     // the link (or an update over a link it reopens) still runs
        std::uint64_t mark = 0;  // moves while the device answers
        ULONGLONG silenceMs = 0; // how long the device may be silent before the close comes anyway
    };
    using Look = std::function<Work()>;

    enum class State { Open, Waiting, Passed };

    static constexpr UINT TICK_MS = 50;
    // A transfer's bound: longer than the link takes to give up a silent device.
    static constexpr ULONGLONG TRANSFER_SILENCE_MS = 10000;

    // look tells what runs; giveUp ends what still runs when the bound has passed.
    CProgramClose(Look look, std::function<void()> giveUp);
    ~CProgramClose();
    CProgramClose(const CProgramClose&) = delete;
    CProgramClose& operator=(const CProgramClose&) = delete;

    // A road asks to close. TRUE: the close comes later by itself (the caller starts the tick when
    // Waiting()); FALSE: the main window may close now (nothing runs, or the waited close passes).
    BOOL Defer();
    // A road that closes the program in any case (No to "File Data Error!"): as Defer, and when
    // nothing runs the close comes at once, after every loop has ended.
    void Request();
    // The wait's tick (every TICK_MS); TRUE once it has ended and the close is on its way.
    bool Tick(ULONGLONG now);

    State GetState() const { return m_state; }
    bool Waiting() const { return m_state == State::Waiting; }
    int Closes() const { return m_nCloses; }

    // Every loop ends as cancelled, then the main window is sent its close.
    static void EndLoopsThenCloseMainWindow();

private:
    void Pass();

    Look m_look;
    std::function<void()> m_giveUp;
    State m_state = State::Open;
    ULONGLONG m_deadline = 0;
    std::uint64_t m_mark = 0;
    bool m_marked = false;
    int m_nCloses = 0;
    std::unique_ptr<CModalLoops::Running> m_hold; // the wait, as a loop
};
