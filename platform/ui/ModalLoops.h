// CModalLoops: every modal loop the window layer runs now (a dialog or box, a popup menu, the
// toolkit's file, folder and print dialogs), innermost last. A close of the whole program asks
// them all to end as cancelled and goes on only once the outermost has returned, so no window goes
// while a loop still runs over it. A close the window manager sends to a window such a loop blocks
// takes the same road (see CModalLoops::Install).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

class CModalLoops {
public:
    // Held over one loop; cancel ends that loop as cancelled (on the UI thread, at most once).
    class Running {
    public:
        explicit Running(std::function<void()> cancel);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        // The loop's own window, once it has one: a close sent to it is that loop's own business.
        void SetWindow(QWidget* window);
        QWidget* Window() const;
        uint64_t Serial() const { return m_serial; }
        // Ends the loop as cancelled, once.
        void Cancel();

    private:
        friend class CModalLoops;
        std::function<void()> m_cancel;
        struct Watched;
        std::unique_ptr<Watched> m_window;
        uint64_t m_serial = 0;
        bool m_cancelled = false;
    };

    // Cancels a toolkit dialog, the boxes it runs over itself first (its overwrite question).
    static void Reject(QDialog* dialog);
    // Runs a toolkit dialog (file, folder, print) as one of the loops, a close cancelling it as
    // Reject does; TRUE when it was accepted and still exists.
    static bool RunToolkitDialog(QDialog* dialog);

    static int Depth();
    // Ends every loop running, innermost first, and each loop that starts until then; then runs
    // once none runs: at once when none runs now, else posted after the outermost has returned.
    static void EndAllThen(std::function<void()> then);
    // The program's own close (it waits for what must not be cut, then ends every loop and closes
    // the main window): the road of a window manager's close of a window a loop blocks.
    static void SetProgramClose(std::function<void()> close);
    // Installs, once, the watch of the window manager's closes: a close of a window that a running
    // loop blocks (the main window under a dialog, or under a popup menu) takes the program's close
    // (or, without one, ends every loop as cancelled and then reaches the window, where it would
    // otherwise be dropped). A close of a dialog under its own questions ends those questions and
    // then reaches the dialog.
    static void Install();
};
