// A seeded random user against the whole view online with the emulator: clicks, double clicks,
// drags, wheel turns, keys, typing and pasting on whatever the window shows, picks in every menu,
// list and dialog that opens, loads of good and bad files of every kind, and the device's own
// changes and link cuts between them. After each step settles, the program's rules are checked:
// the device holds the program's data, a tweeter output is protected, a locked map stays as it was,
// no box shows under another window and no step holds the UI thread. A failure prints the seed and
// the steps; R9_DRIVER_SEED reruns one seed (case 0), R9_DRIVER_STEPS sets the number of steps and
// R9_DRIVER_LOG prints the steps of a run that passed too.
#include "OutputPageLinkFixture.h"

#include "controls/AppObjects.h"
#include "devsim/DevsimRequestLog.h"
#include "controls/BitmapSlider.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerPos.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/ZNStatic.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ShellApi.h"
#include "presets/JsonPreset.h"
#include "presets/OutputMapFile.h"
#include "presets/PresetArchive.h"
#include "presets/PresetRecords.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/PasswordDlg.h"
#include "shell/UnlockDlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "support/TimeScale.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each case stays well inside the 60 s limit of a ctest case: no step starts later than this after
// the case began (a slow set-up leaves fewer steps), and a step's settling has its own deadline.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRunBudgetMs = 18000;
#else
constexpr int kRunBudgetMs = 30000;
#endif
constexpr int kSettleMs = 12000;
// Trailing idle polls that end a settle.
constexpr long kIdlePolls = 3;
// The longest a step may hold the UI thread (scaled by the time scale); the sanitizers slow the
// drawing and the models far more than the link's timings the scale was made for.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kHoldLimitMs = 2000;
#else
constexpr int kHoldLimitMs = 1000;
#endif
constexpr int kDefaultSteps = 60;
constexpr unsigned kSeeds[] = {9029, 9058, 9087, 8115};

constexpr char kCode[] = "a1b2c3";

bool IsTweeterCode(int code) {
    return code == 1 || code == 7 || code == 13 || code == 16 || code == 19;
}

std::string ClassName(const CWnd* w) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
    std::string s = status == 0 && name ? name : typeid(*w).name();
    std::free(name);
    return s;
}

std::string Describe(const CWnd* w) {
    CString text;
    w->GetWindowText(text);
    std::ostringstream s;
    s << ClassName(w) << "#" << w->GetDlgCtrlID();
    if (!text.IsEmpty() && text.GetLength() < 24)
        s << " '" << text.GetString() << "'";
    return s.str();
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The outputs' lock block (marker, option, code): bytes 288..295 of a record.
constexpr size_t kLockBlockAt = offsetof(OutputRecord, name);

class RandomDriverLinkTest : public OnlineOutputPageTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer build runs one seed: the others cost its time without another road.
        if (GetParam() != 0)
            GTEST_SKIP() << "one seed in the sanitizer build";
#endif
        if (std::getenv("R9_DRIVER_SEED") && GetParam() != 0)
            GTEST_SKIP() << "R9_DRIVER_SEED runs case 0 only";
        m_setUp = true;
        m_caseStart = Clock::now();
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        ShowPageInFront(PAGE_OUTPUT);
        // The strips' speaker lists, as the program's start loads them.
        RegisterSpeakerMenus();
        m_page->ApplyLanguage();
        MakeFiles();
        // Every box, dialog, menu and file dialog is answered by the driver's hand.
        SetMessageBoxAnswer({});
        CDialog::SetModalHook([this](CDialog& dlg) { InDialog(dlg); });
        CMenu::SetTrackHook([this](CMenu& menu, int, int) { return PickInMenu(menu); });
        SetFileDialogHook([this](bool open, const OPENFILENAME& ofn, std::vector<std::string>& chosen) {
            return PickFile(open, ofn, chosen);
        });
        SetPrintDialogHook([this](PRINTDLG&, PrintTarget&) {
            Note("print dialog: cancel");
            return FALSE;
        });
        SetShellExecuteHook([this](const std::string& target) {
            Note("open " + target);
            return true;
        });
        SetFolderPickerHook([this](const std::string&) {
            Note("folder picker: cancel");
            return std::string();
        });
        // The beat of the UI thread: the longest gap between two ticks is the longest hold.
        m_beat.setInterval(10);
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_maxGap = std::max(m_maxGap, now - m_lastBeat);
            m_lastBeat = now;
        });
        // A dialog whose loop runs without the driver's hand in it would hold the case until its
        // time limit: it is named and ended instead.
        m_guard.setInterval(250);
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            CDialog* open = CDialog::InnermostModal();
            if (!open || m_depth > 0 || open != m_guarded) {
                m_guarded = open;
                m_guardedSince = m_clock.elapsed();
                return;
            }
            if (m_clock.elapsed() - m_guardedSince > 5000) {
                Violation("the dialog " + ClassName(open) + " stayed open without an answer");
                open->EndDialog(IDCANCEL);
            }
        });
        m_clock.start();
        m_beat.start();
        m_guard.start();
    }
    void TearDown() override {
        if (!m_setUp)
            return;
        m_beat.stop();
        m_guard.stop();
        CDialog::SetModalHook(nullptr);
        CMenu::SetTrackHook({});
        SetFileDialogHook(nullptr);
        SetPrintDialogHook(nullptr);
        SetShellExecuteHook(nullptr);
        SetFolderPickerHook(nullptr);
        QApplication::clipboard()->clear();
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }

    // ---- The files the driver loads -------------------------------------------------------

    std::string Path(const std::string& name) const {
        return (fs::path(m_dir) / "files" / name).string();
    }
    static void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Good and bad files of each kind, made from the device's data as read at connect.
    void MakeFiles() {
        fs::create_directories(fs::path(m_dir) / "files");
        PresetRecords base = PresetRecords::FromGlobals();
        for (PresetImage& s : base.stored)
            s = base.live;
        // CH1 a tweeter whose high-pass the file holds at 70 Hz, CH2 a full-range output at 70 Hz.
        PresetRecords tweeter = base;
        auto put = [](PresetRecords& r, int out, BYTE code, int hp, int slope) {
            r.speakerMap.speakerMap.bytes[out] = code;
            r.live.outputs[out].position = code;
            r.live.outputs[out].xover.hpFreq = static_cast<SHORT>(hp);
            r.live.outputs[out].xover.hpSlope = static_cast<BYTE>(slope);
            r.xoverTable[out] = r.live.outputs[out].xover;
        };
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            tweeter.speakerMap.speakerMap.bytes[j] = 0;
            tweeter.live.outputs[j].position = 0;
        }
        put(tweeter, 0, 1, 70, 1);                  // FL-Tweeter
        put(tweeter, 1, 12, 70, 1);                 // FR-Full
        put(tweeter, 2, 19, 2000, XOVER_SLOPE_OFF); // C-Tweeter, slope off
        PresetRecords full = base;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            full.speakerMap.speakerMap.bytes[j] = 0;
            full.live.outputs[j].position = 0;
        }
        put(full, 0, 6, 70, 1); // FL-Full
        put(full, 1, 7, 70, 1); // FR-Tweeter
        PresetRecords locked = base;
        locked.locked = true;
        locked.lockPassword = kCode;
        locked.ApplyLockMark();
        PresetRecords spoilt = base;
        spoilt.live.outputs[3].delay = static_cast<SHORT>(400);

        CJsonPreset json;
        json.WriteSingleFile(Path("tweeter.jtsh").c_str(), tweeter);
        json.WriteSingleFile(Path("full.jssh").c_str(), full);
        json.WriteSingleFile(Path("spoilt.jtsh").c_str(), spoilt);
        json.WriteCompleteFile(Path("locked.jtah").c_str(), locked);
        json.WriteCompleteFile(Path("tweeter.jsah").c_str(), tweeter);
        CPresetArchive::WritePresetFile(Path("full.vtas").c_str(), full);
        CPresetArchive::WritePresetFile(Path("tweeter.vtas").c_str(), tweeter);
        CPresetArchive::WriteAllPresetsFile(Path("full.vtaa").c_str(), full);
        CPresetArchive::WriteAllPresetsFile(Path("spoilt.vtaa").c_str(), spoilt);
        COutputMapFile::WriteFile(Path("tweeter.vtac").c_str(), tweeter);
        COutputMapFile::WriteFile(Path("full.vtac").c_str(), full);
        // A map the strips cannot make: codes 1..8 on outputs 1..8.
        PresetRecords straight = base;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            straight.speakerMap.speakerMap.bytes[j] = static_cast<BYTE>(j + 1);
        COutputMapFile::WriteFile(Path("straight.vtac").c_str(), straight);
        // Files that are no files of their kind.
        std::vector<BYTE> junk(300);
        for (size_t i = 0; i < junk.size(); ++i)
            junk[i] = static_cast<BYTE>(i * 7 + 3);
        for (const char* name : {"junk.jtsh", "junk.jtah", "junk.vtas", "junk.vtaa", "junk.vtac"})
            WriteBytes(Path(name), junk);
        WriteBytes(Path("empty.vtac"), {});
        WriteBytes(Path("empty.jtsh"), {});
        for (const auto& e : fs::directory_iterator(fs::path(m_dir) / "files"))
            m_files.push_back(e.path().string());
        std::sort(m_files.begin(), m_files.end());
    }

    // ---- The log of the steps --------------------------------------------------------------

    void Note(const std::string& what) {
        if (!m_steps.empty())
            m_steps.back() += "\n      " + what;
    }
    std::string Replay() const {
        std::ostringstream s;
        s << "seed " << m_seed << " (rerun: R9_DRIVER_SEED=" << m_seed
          << " R9_DRIVER_STEPS=" << m_steps.size()
          << " --gtest_filter='RandomDriver/RandomDriverLinkTest.Seed/0'), steps:";
        for (size_t i = 0; i < m_steps.size(); ++i)
            s << "\n  " << i + 1 << ". " << m_steps[i];
        return s.str();
    }
    void Violation(const std::string& rule) {
        if (!m_violation.empty())
            return;
        m_violation = rule;
        // The bytes the device got since the step began, to set against the screen.
        if (std::getenv("R9_DRIVER_LOG")) {
            const std::vector<DevsimRequest> got = m_dev.GetRequests();
            for (size_t i = m_stepRequests; i < got.size(); ++i)
                m_violation += "\n  " + CDevsimRequestLog::FormatLine(i, got[i].frame);
        }
    }

    int Rand(int n) {
        return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng);
    }
    bool Chance(int percent) {
        return Rand(100) < percent;
    }

    // ---- What the hand can reach -----------------------------------------------------------

    QWidget* Top() const {
        return m_view->Widget()->window();
    }
    // A widget whose press would end the program or leave the screen.
    bool Forbidden(const QWidget* w) const {
        for (const CWnd* no : {static_cast<const CWnd*>(&m_view->m_btnClose),
                               static_cast<const CWnd*>(&m_view->m_btnMinimize)})
            for (const QWidget* p = w; p; p = p->parentWidget())
                if (p == no->Widget())
                    return true;
        return false;
    }
    // The visible windows of ours below `root` (itself included), in creation order.
    static std::vector<CWnd*> Windows(QWidget* root) {
        std::vector<CWnd*> out;
        if (CWnd* w = CWnd::FromWidget(root))
            out.push_back(w);
        for (QWidget* child : root->findChildren<QWidget*>())
            if (child->isVisible() && child->width() > 0 && child->height() > 0)
                if (CWnd* w = CWnd::FromWidget(child))
                    out.push_back(w);
        return out;
    }
    template <class T> std::vector<CWnd*> WindowsOf(QWidget* root) {
        std::vector<CWnd*> out;
        for (CWnd* w : Windows(root))
            if (dynamic_cast<T*>(w))
                out.push_back(w);
        return out;
    }
    QPoint RandomPoint(const QWidget* w) {
        return QPoint(Rand(std::max(1, w->width())), Rand(std::max(1, w->height())));
    }
    // A click somewhere on w, as the window system routes it; refused when it would land on a
    // forbidden control.
    bool ClickOn(CWnd* w, bool twice = false) {
        QWidget* widget = w->Widget();
        const QPoint at = RandomPoint(widget);
        QWidget* top = widget->window();
        const QWidget* hit = top->childAt(widget->mapTo(top, at));
        if (Forbidden(hit ? hit : widget))
            return false;
        m_steps.push_back(std::string(twice ? "double click " : "click ") + Describe(w) + " at " +
                          std::to_string(at.x()) + "," + std::to_string(at.y()));
        r9test::WindowClick(widget, at);
        if (twice)
            r9test::WindowMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        if (twice)
            r9test::WindowMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        return true;
    }
    // A handle of the current output's curve on the graph (a band's, the crossover's), or none.
    QPoint GraphHandle() {
        CKTV_OutData* out = m_doc->GetOut(g_nCurOut.load());
        if (!out || out->GetFilterCount() == 0)
            return QPoint(-1, -1);
        CFilter* f = Chance(50) ? (Chance(50) ? out->GetHPF() : out->GetLPF())
                                : out->GetBand(Rand(out->GetFilterCount()));
        if (!f || f->m_rcHandle.IsRectEmpty())
            return QPoint(-1, -1);
        const CPoint c = f->m_rcHandle.CenterPoint();
        return QPoint(c.x, c.y);
    }
    void Drag(CWnd* w) {
        QWidget* widget = w->Widget();
        QPoint at = RandomPoint(widget);
        if (dynamic_cast<CZNStatic*>(w) && Chance(70))
            if (const QPoint h = GraphHandle(); h.x() >= 0 && widget->rect().contains(h))
                at = h;
        const QPoint to = RandomPoint(widget);
        m_steps.push_back("drag " + Describe(w) + " from " + std::to_string(at.x()) + "," +
                          std::to_string(at.y()) + " to " + std::to_string(to.x()) + "," +
                          std::to_string(to.y()));
        r9test::WindowMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= 4; ++k) {
            r9test::WindowMouse(widget, QEvent::MouseMove, at + (to - at) * k / 4, Qt::NoButton,
                                Qt::LeftButton);
            QApplication::processEvents();
        }
        r9test::WindowMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void WheelOn(CWnd* w) {
        QWidget* widget = w->Widget();
        const QPoint at = RandomPoint(widget);
        const int delta = Chance(50) ? 120 : -120;
        m_steps.push_back("wheel " + std::to_string(delta) + " on " + Describe(w));
        const QPoint global = widget->mapToGlobal(at);
        QWindow* window = widget->window()->windowHandle();
        const QPointF local = window->mapFromGlobal(QPointF(global));
        QWheelEvent e(local, QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &e);
    }
    // A long text only as a paste: typed, each key is an event of its own.
    QString RandomText(bool paste) {
        static const char* const kTexts[] = {"70",  "1000", "-3",  "12.5", "0",     "20000", "abc",
                                             "5.3", "354",  "-60", "",     "99999", "1e3",   "0.01"};
        if (paste && Chance(10))
            return QString(8000 + Rand(4000), QChar('7'));
        return QString::fromLatin1(kTexts[Rand(static_cast<int>(std::size(kTexts)))]);
    }
    void TypeInto(CWnd* w, bool paste) {
        auto* edit = dynamic_cast<CEdit*>(w);
        const QString text = RandomText(paste);
        m_steps.push_back(std::string(paste ? "paste '" : "type '") + text.left(12).toStdString() +
                          (text.size() > 12 ? "...' (" + std::to_string(text.size()) + " characters)" : "'") +
                          " into " + Describe(w));
        r9test::WindowClick(w->Widget());
        if (edit && edit->GetSafeHwnd())
            edit->SetSel(0, -1);
        if (paste) {
            CClipboard::SetText(CString(text.toUtf8().constData()));
            r9test::WindowKey(w->Widget(), Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            r9test::WindowType(w->Widget(), text);
        }
        if (Chance(70))
            r9test::WindowKey(w->Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
        else
            r9test::WindowKey(w->Widget(), Qt::Key_Tab, Qt::NoModifier, "\t");
    }
    void PressKey() {
        static const int kKeys[] = {Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Left,  Qt::Key_Right, Qt::Key_Tab,
                                    Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_PageUp};
        const int key = kKeys[Rand(static_cast<int>(std::size(kKeys)))];
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus ? focus : Top();
        m_steps.push_back(
            "key " + QKeySequence(key).toString().toStdString() + " on " +
            (CWnd::FromWidget(target) ? Describe(CWnd::FromWidget(target)) : std::string("window")));
        const QString text = key == Qt::Key_Return  ? "\r"
                             : key == Qt::Key_Space ? " "
                             : key == Qt::Key_Tab   ? "\t"
                                                    : "";
        r9test::WindowKey(target, key, Qt::NoModifier, text);
    }

    // ---- The answers to what opens ---------------------------------------------------------

    // The view's own commands (presets, resets, settings) may bring another map; a pick in a
    // strip's speaker list may not while the map is locked.
    static bool IsViewCommand(UINT id) {
        return (id >= 720 && id <= 740) || id == 32771 || (id >= 32774 && id <= 32776);
    }
    UINT PickInMenu(CMenu& menu) {
        std::vector<std::pair<UINT, std::string>> items;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
            const UINT id = menu.GetMenuItemID(i);
            if (id == 0 || id == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED)))
                continue;
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            items.emplace_back(id, text.GetString());
        }
        for (const auto& item : items)
            if (item.first == m_wantMenu) {
                m_wantMenu = 0;
                Note("menu: picks " + std::to_string(item.first) + " '" + item.second + "'");
                m_menuPicked = IsViewCommand(item.first);
                return item.first;
            }
        if (items.empty() || Chance(12)) {
            Note("menu: dismissed");
            return 0;
        }
        const auto& pick = items[static_cast<size_t>(Rand(static_cast<int>(items.size())))];
        Note("menu: picks " + std::to_string(pick.first) + " '" + pick.second + "'");
        m_menuPicked = IsViewCommand(pick.first);
        return pick.first;
    }
    BOOL PickFile(bool open, const OPENFILENAME& ofn, std::vector<std::string>& chosen) {
        m_fileDialog = true;
        if (Chance(8)) {
            Note(std::string(open ? "open" : "save") + " dialog: cancel");
            return FALSE;
        }
        if (!open) {
            const std::string ext =
                ofn.lpstrDefExt && *ofn.lpstrDefExt ? std::string(".") + ofn.lpstrDefExt : "";
            const std::string path = (fs::path(m_dir) / ("saved" + std::to_string(Rand(3)) + ext)).string();
            Note("save dialog: " + path);
            chosen.push_back(path);
            return TRUE;
        }
        // Mostly a file of the kind the dialog lists, sometimes any.
        std::vector<std::string> fitting;
        std::string filter;
        for (const std::string& f : FileDialogFilters(ofn.lpstrFilter, true))
            filter += f + "|";
        for (const std::string& f : m_files)
            if (filter.find(fs::path(f).extension().string()) != std::string::npos)
                fitting.push_back(f);
        const std::vector<std::string>& from = fitting.empty() || Chance(15) ? m_files : fitting;
        const std::string file = from[static_cast<size_t>(Rand(static_cast<int>(from.size())))];
        Note("open dialog: " + fs::path(file).filename().string());
        chosen.push_back(file);
        return TRUE;
    }
    // A box: checked where it shows, then answered with one of its buttons. Any other dialog: a
    // few random clicks inside, then OK or Cancel, and at the latest its end.
    void InDialog(CDialog& dlg) {
        // A dialog's turn comes when it is the innermost one: a box may have opened over it before
        // its hook ran.
        if (CDialog::InnermostModal() != &dlg) {
            Later(dlg, [this](CDialog& d) { InDialog(d); });
            return;
        }
        ++m_depth;
        QApplication::processEvents();
        if (auto* box = dynamic_cast<CMessageBoxDlg*>(&dlg)) {
            Note("box '" + std::string(box->GetText().GetString()).substr(0, 60) + "'");
            CheckBoxOnTop(*box);
            std::vector<CWnd*> buttons;
            for (UINT id : {UINT(IDOK), UINT(IDCANCEL)})
                if (CWnd* b = dlg.GetDlgItem(id); b && b->IsWindowVisible())
                    buttons.push_back(b);
            if (!buttons.empty()) {
                CWnd* b = buttons[static_cast<size_t>(Rand(static_cast<int>(buttons.size())))];
                Note("  answered " + Describe(b));
                r9test::WindowClick(b->Widget());
            }
        } else if (dynamic_cast<CUpgradeDlg*>(&dlg)) {
            Note("update dialog: cancel");
        } else if (dynamic_cast<CPasswordDlg*>(&dlg) || dynamic_cast<CUnlockDlg*>(&dlg)) {
            const char* code = Chance(85) ? kCode : "zzzzzz";
            CWnd* reset = dlg.GetDlgItem(CUnlockDlg::IDC_RESET);
            if (dynamic_cast<CUnlockDlg*>(&dlg) && reset && reset->IsWindowVisible() && Chance(15)) {
                Note(ClassName(&dlg) + ": presses " + Describe(reset));
                // The reset of the locked data puts the default map back, locked or not.
                m_dataReset = true;
                r9test::WindowClick(reset->Widget());
            } else {
                Note(ClassName(&dlg) + ": types " + code);
                r9test::WindowType(dlg.Widget(), code);
                if (CWnd* ok = dlg.GetDlgItem(IDOK))
                    r9test::WindowClick(ok->Widget());
            }
        } else {
            Note("dialog " + ClassName(&dlg));
            if (m_depth <= 2) {
                for (int k = Rand(4); k > 0 && CDialog::InnermostModal() == &dlg; --k) {
                    const std::vector<CWnd*> inside = Windows(dlg.Widget());
                    CWnd* w = inside[static_cast<size_t>(Rand(static_cast<int>(inside.size())))];
                    const QPoint at = RandomPoint(w->Widget());
                    Note("  click " + Describe(w) + " at " + std::to_string(at.x()) + "," +
                         std::to_string(at.y()));
                    if (Chance(25))
                        r9test::WindowMouse(w->Widget(), QEvent::MouseButtonDblClick, at, Qt::LeftButton,
                                            Qt::LeftButton);
                    r9test::WindowClick(w->Widget(), at);
                    QApplication::processEvents();
                }
            }
            if (CDialog::InnermostModal() == &dlg) {
                const UINT id = Chance(60) ? IDOK : IDCANCEL;
                if (CWnd* b = dlg.GetDlgItem(id); b && b->IsWindowVisible() && b->IsWindowEnabled()) {
                    Note("  presses " + Describe(b));
                    r9test::WindowClick(b->Widget());
                }
            }
        }
        QApplication::processEvents();
        --m_depth;
        EndIfOpen(dlg);
    }
    // Runs `then` on the dialog a moment later, while it still runs.
    void Later(CDialog& dlg, std::function<void(CDialog&)> then) {
        QPointer<QWidget> alive(dlg.Widget());
        QTimer::singleShot(20, dlg.Widget(), [&dlg, alive, then] {
            if (alive && dlg.IsModal() && dlg.IsWindowVisible())
                then(dlg);
        });
    }
    // A dialog the hand's answer did not end is ended (once a box over it is gone).
    void EndIfOpen(CDialog& dlg) {
        // An ended dialog is hidden at once, its loop returns later.
        if (!dlg.IsModal() || !dlg.IsWindowVisible())
            return;
        if (CDialog::InnermostModal() != &dlg) {
            Later(dlg, [this](CDialog& d) { EndIfOpen(d); });
            return;
        }
        Note("  ended " + ClassName(&dlg));
        dlg.EndDialog(IDCANCEL);
    }
    // A box the user must see: nothing of ours lies over it (the transfer progress stays on top,
    // an open list or menu would cover it).
    void CheckBoxOnTop(CMessageBoxDlg& box) {
        if (ProgressShown())
            Violation("the box '" + std::string(box.GetText().GetString()) +
                      "' shows under the transfer progress window, which stays on top");
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible())
            Violation("the box '" + std::string(box.GetText().GetString()) + "' shows under an open popup");
    }

    // A load of a file: a preset file through the presets menu, or a map file through the map's
    // read button (the file dialog's hand picks the file).
    void LoadFile() {
        for (CWnd* w : Windows(Top())) {
            const int id = w->GetDlgCtrlID();
            if (id == 4703 && Chance(40)) {
                ClickOn(w);
                return;
            }
            if (id == 8801) {
                m_wantMenu = Chance(60) ? ID_LOAD_PC_PRESET : ID_LOAD_ALL_PRESETS;
                ClickOn(w);
                m_wantMenu = 0;
                return;
            }
        }
    }

    // ---- The device's own changes ----------------------------------------------------------

    void DeviceChange() {
        switch (Rand(3)) {
        case 0: {
            // Mostly with the master switch turned as well, which the state report shows; the
            // volume alone the report does not carry.
            const int volume = Rand(67);
            const bool turn = Chance(70);
            m_steps.push_back("device: master volume " + std::to_string(volume) +
                              (turn ? ", master turned" : ""));
            m_dev.ModifyState([&](DeviceState& s) {
                s.systemData.masterVolume = static_cast<SHORT>(volume);
                if (turn)
                    s.systemData.masterOn = s.systemData.masterOn ? 0 : 1;
            });
            if (!turn)
                m_volumeUnseen = true;
            break;
        }
        case 1: {
            const BYTE type = static_cast<BYTE>(Rand(NUM_INPUT_TYPES));
            m_steps.push_back("device: input type " + std::to_string(type));
            m_dev.ModifyState([&](DeviceState& s) { s.sourceSet.inputType = type; });
            break;
        }
        default: {
            const int type = Rand(NUM_INPUT_TYPES);
            // Mostly in range; now and then out of it, which asks the data question.
            const BYTE level = static_cast<BYTE>(Chance(90) ? 20 + Rand(47) : Rand(20));
            m_steps.push_back("device: source level of type " + std::to_string(type) + " " +
                              std::to_string(level));
            m_dev.ModifyState([&](DeviceState& s) { s.sourceSet.sourceLevel[type] = level; });
            break;
        }
        }
        m_deviceChanged = true;
    }
    void CutLink() {
        if (Chance(50)) {
            m_steps.push_back("device: the connection drops at the next request");
            m_dev.InjectFault({DevsimFaultKind::CutConnection, -1, -1, -1, 1});
        } else {
            m_steps.push_back("device: the next 3 answers are lost");
            m_dev.InjectFault({DevsimFaultKind::NoAnswer, -1, -1, -1, 3});
        }
        m_deviceChanged = true;
    }

    // ---- One step --------------------------------------------------------------------------

    // The controls users reach for most: pages, connect, lock, presets, the map's buttons, the
    // strips' positions and the group links.
    std::vector<CWnd*> KeyControls() {
        static const int kIds[] = {8801, 8803, 1413, 2829, 2562, 2563, 2818, 2826,
                                   2827, 4700, 4701, 4702, 4703, 4704, 5689, 2686};
        std::vector<CWnd*> out;
        for (CWnd* w : Windows(Top())) {
            const int id = w->GetDlgCtrlID();
            if (std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds) ||
                (id >= 6800 && id < 6812))
                out.push_back(w);
        }
        if (auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
            page && page->IsWindowVisible())
            for (int i = 0; i < NUM_OUTPUTS; ++i)
                if (COutRoute_Dlg* strip = page->GetStrip(i))
                    out.push_back(&strip->m_btnPosition);
        return out;
    }
    template <class T> CWnd* Any(const std::vector<CWnd*>& from) {
        std::vector<CWnd*> some;
        for (CWnd* w : from)
            if (dynamic_cast<T*>(w))
                some.push_back(w);
        return some.empty() ? nullptr : some[static_cast<size_t>(Rand(static_cast<int>(some.size())))];
    }
    void Step() {
        m_menuPicked = false;
        m_dataReset = false;
        m_fileDialog = false;
        m_deviceChanged = false;
        // An open list takes the next input first.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible() && Chance(70)) {
            if (CWnd* w = CWnd::FromWidget(popup); w && Chance(70)) {
                ClickOn(w);
            } else {
                PressKey();
            }
            return;
        }
        const std::vector<CWnd*> all = Windows(Top());
        // Offline, a user soon connects again.
        if (!m_view->m_bLinkOpen.load() && Chance(30)) {
            ClickOn(&m_view->m_btnConnect);
            return;
        }
        const int roll = Rand(100);
        if (roll < 30) {
            ClickOn(all[static_cast<size_t>(Rand(static_cast<int>(all.size())))]);
        } else if (roll < 48) {
            const std::vector<CWnd*> keys = KeyControls();
            if (!keys.empty())
                ClickOn(keys[static_cast<size_t>(Rand(static_cast<int>(keys.size())))]);
        } else if (roll < 53) {
            ClickOn(all[static_cast<size_t>(Rand(static_cast<int>(all.size())))], true);
        } else if (roll < 66) {
            if (CWnd* edit = Any<CEdit>(all))
                TypeInto(edit, Chance(35));
        } else if (roll < 74) {
            CWnd* w = Chance(50) ? Any<CBitmapSlider>(all) : Any<CZNStatic>(all);
            if (w)
                Drag(w);
        } else if (roll < 79) {
            WheelOn(all[static_cast<size_t>(Rand(static_cast<int>(all.size())))]);
        } else if (roll < 82) {
            LoadFile();
        } else if (roll < 86) {
            PressKey();
        } else if (roll < 93) {
            DeviceChange();
        } else {
            CutLink();
        }
    }

    // ---- Settling and the rules ------------------------------------------------------------

    static bool ProgressShown() {
        return g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible();
    }
    bool Online() const {
        return m_view->m_bLinkOpen.load() && g_bOnline.load() && g_nLinkState.load() != LINK_NONE;
    }
    // Runs the program until nothing moves: no dialog, no batch, and either an idle link (two
    // polls answered after everything queued) or a closed one with no retry waiting.
    bool Settle(std::string* state) {
        const auto end = Clock::now() + std::chrono::milliseconds(kSettleMs);
        // What the step posted is handled first: polls built before its changes were marked
        // prove nothing.
        r9::msg::DeliverPending();
        QApplication::processEvents();
        size_t from = m_dev.GetRequestCount();
        auto closedSince = Clock::time_point{};
        while (Clock::now() < end) {
            r9::msg::DeliverPending();
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const bool quiet = CDialog::InnermostModal() == nullptr && !g_bTransferBusy.load() &&
                               m_view->IsWindowEnabled() && !m_view->m_bNetRetryWaiting && !ProgressShown();
            if (!quiet) {
                from = m_dev.GetRequestCount();
                closedSince = {};
                continue;
            }
            if (Online() && m_view->m_command.Queue().GetQueueCount() == 0) {
                // Idle: the last requests are polls, and enough of them that the answer to the
                // first (a state report the UI handles, a change it marks) was handled before the
                // worker built the last one.
                const auto log = RequestsFrom(from);
                const auto trailing = std::find_if_not(log.rbegin(), log.rend(), IsPoll) - log.rbegin();
                if (trailing >= kIdlePolls)
                    return true;
                closedSince = {};
            } else if (!m_view->m_bLinkOpen.load() && g_nLinkState.load() == LINK_NONE) {
                if (closedSince == Clock::time_point{})
                    closedSince = Clock::now();
                else if (Clock::now() - closedSince > std::chrono::milliseconds(300))
                    return true;
            } else {
                closedSince = {};
            }
        }
        std::ostringstream s;
        s << "modal " << (CDialog::InnermostModal() ? ClassName(CDialog::InnermostModal()) : "none")
          << ", busy " << g_bTransferBusy.load() << ", view enabled " << m_view->IsWindowEnabled()
          << ", link open " << m_view->m_bLinkOpen.load() << ", online " << g_bOnline.load()
          << ", link state " << g_nLinkState.load() << ", queued "
          << m_view->m_command.Queue().GetQueueCount() << ", progress shown " << ProgressShown();
        *state = s.str();
        return false;
    }

    static const BYTE* Raw(const void* p) {
        return static_cast<const BYTE*>(p);
    }

    // The device holds what the program holds.
    void CheckDeviceMatches() {
        const DeviceState dev = m_dev.GetState();
        PresetImage mine;
        SystemRecord map{};
        SystemDataRecord system{};
        bool locked = false;
        {
            std::lock_guard lock(g_linkLock);
            mine = g_curImage;
            map = g_speakerMap;
            system = g_systemData;
            locked = g_bDataLocked.load() != 0;
        }
        for (size_t i = 0; i < sizeof(PresetImage); ++i) {
            // The preset's name: a device preset loaded or a change sent names it on its own road.
            if (Inside(i, {kNameSpan}))
                continue;
            BYTE want = Raw(&mine)[i];
            if (i >= offsetof(PresetImage, outputs)) {
                const size_t k = (i - offsetof(PresetImage, outputs)) % sizeof(OutputRecord);
                // A strip's new position goes to the device in the speaker-map record (compared
                // below); the record's own byte is stored with the output's next level chunk.
                if (k == offsetof(OutputRecord, position))
                    continue;
                // While locked, the frames carry the outputs scrambled and output 1's lock block
                // holds the marker and code the lock writes, not the program's image.
                if (locked && k >= kLockBlockAt)
                    continue;
                if (locked)
                    want ^= LOCK_MASK;
            }
            if (Raw(&dev.live)[i] != want) {
                std::ostringstream s;
                s << "the device's live byte " << i << " is " << int(Raw(&dev.live)[i]) << ", the program's "
                  << int(want) << (locked ? " (scrambled)" : "");
                Violation(s.str());
                return;
            }
        }
        if (!(dev.speakerMap == map))
            Violation("the device's speaker map differs from the program's");
        // The amplifier's own volume change that no state report showed: the program cannot know
        // it, so the volumes may differ until one side writes the other's.
        if (m_volumeUnseen) {
            if (dev.systemData.masterVolume == system.masterVolume)
                m_volumeUnseen = false;
            else
                system.masterVolume = dev.systemData.masterVolume;
        }
        if (!(dev.systemData == system)) {
            std::ostringstream s;
            s << "the device's system data differ: device volume " << dev.systemData.masterVolume.Get()
              << " on " << int(dev.systemData.masterOn) << ", program volume " << system.masterVolume.Get()
              << " on " << int(system.masterOn);
            Violation(s.str());
        }
    }
    // Every tweeter output's high-pass is at least 1000 Hz with a slope other than off, in the
    // program and, online, on the device.
    void CheckTweeters(bool online) {
        const DeviceState dev = m_dev.GetState();
        std::lock_guard lock(g_linkLock);
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            const int code = g_speakerMap.bytes[j];
            if (!IsTweeterCode(code))
                continue;
            // The output's own filter is what the screen shows; offline the image is not written
            // (a change reaches it when it is sent), online it is what went to the device.
            const CFilter* hp = g_pOutData[j] ? g_pOutData[j]->GetHPF() : nullptr;
            if (hp && (hp->GetFreq() < 1000 || hp->GetSlopeByte() == XOVER_SLOPE_OFF)) {
                Violation("tweeter output " + std::to_string(j + 1) + " (" + GetSpeakerPosName(code, false) +
                          ") has high-pass " + std::to_string(hp->GetFreq()) + " Hz slope " +
                          std::to_string(hp->GetSlopeByte()) + " on the screen");
                return;
            }
            const XoverRecord& x = g_curImage.outputs[j].xover;
            if (online && (x.hpFreq.Get() < 1000 || x.hpSlope == XOVER_SLOPE_OFF)) {
                Violation("tweeter output " + std::to_string(j + 1) + " (" + GetSpeakerPosName(code, false) +
                          ") has high-pass " + std::to_string(x.hpFreq.Get()) + " Hz slope " +
                          std::to_string(x.hpSlope) + " in the program's image");
                return;
            }
            if (online && IsTweeterCode(dev.speakerMap.bytes[j])) {
                XoverRecord d = dev.live.outputs[j].xover;
                if (g_bDataLocked.load()) {
                    auto* b = reinterpret_cast<BYTE*>(&d);
                    for (size_t k = 0; k < sizeof d; ++k)
                        b[k] ^= LOCK_MASK;
                }
                if (d.hpFreq.Get() < 1000 || d.hpSlope == XOVER_SLOPE_OFF)
                    Violation("tweeter output " + std::to_string(j + 1) + " has high-pass " +
                              std::to_string(d.hpFreq.Get()) + " Hz slope " + std::to_string(d.hpSlope) +
                              " on the device");
            }
        }
    }

    struct Snapshot {
        bool mapLocked;
        SystemRecord map;
        bool linkOpen;
    };
    Snapshot Take() const {
        std::lock_guard lock(g_linkLock);
        return {g_bOutMapLocked.load() != 0, g_speakerMap, m_view->m_bLinkOpen.load() != 0};
    }
    void CheckAfter(const Snapshot& before, qint64 hold) {
        const bool online = Online();
        if (hold > r9test::Ms(kHoldLimitMs))
            Violation("the step held the UI thread " + std::to_string(hold) + " ms");
        CheckTweeters(online);
        const Snapshot after = Take();
        // Only the map's own unlock changes a locked map; a file, a connect's read, a menu
        // command or the unlock prompt's reset, and the device may bring another.
        if (before.mapLocked && after.mapLocked && !(before.map == after.map) && !m_fileDialog &&
            !m_menuPicked && !m_dataReset && !m_deviceChanged && before.linkOpen == after.linkOpen)
            Violation("the locked output map changed");
        if (online)
            CheckDeviceMatches();
    }

    void Run() {
        m_seed = kSeeds[GetParam()];
        if (const char* s = std::getenv("R9_DRIVER_SEED"); s && *s) {
            m_seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
        }
        m_rng.seed(m_seed);
        const int steps = EnvInt("R9_DRIVER_STEPS", kDefaultSteps);
        const auto end = m_caseStart + std::chrono::milliseconds(kRunBudgetMs);
        std::string state;
        ASSERT_TRUE(Settle(&state)) << "the program did not settle after the connect: " << state;
        for (int i = 0; i < steps && Clock::now() < end; ++i) {
            const Snapshot before = Take();
            m_maxGap = 0;
            m_lastBeat = m_clock.elapsed();
            m_stepRequests = m_dev.GetRequestCount();
            Step();
            if (!Settle(&state)) {
                Violation("the program did not settle within " + std::to_string(kSettleMs) + " ms: " + state);
            } else {
                CheckAfter(before, m_maxGap);
            }
            if (!m_violation.empty())
                break;
        }
        m_dev.ClearFaults();
        EXPECT_TRUE(m_violation.empty()) << m_violation << "\n" << Replay();
        std::printf("[ driver   ] seed %u: %zu steps\n", m_seed, m_steps.size());
        if (std::getenv("R9_DRIVER_LOG"))
            std::printf("%s\n", Replay().c_str());
    }

    std::unique_ptr<CViewPresetServices> m_services;
    std::vector<std::string> m_files;
    std::vector<std::string> m_steps;
    std::string m_violation;
    unsigned m_seed = 0;
    std::mt19937 m_rng;
    int m_depth = 0;
    bool m_menuPicked = false;
    bool m_dataReset = false;
    bool m_fileDialog = false;
    bool m_deviceChanged = false;
    bool m_setUp = false; // a skipped seed set nothing up
    Clock::time_point m_caseStart;
    UINT m_wantMenu = 0;
    bool m_volumeUnseen = false;
    QTimer m_beat;
    QTimer m_guard;
    CDialog* m_guarded = nullptr;
    qint64 m_guardedSince = 0;
    QElapsedTimer m_clock;
    qint64 m_lastBeat = 0;
    qint64 m_maxGap = 0;
    size_t m_stepRequests = 0;
};

TEST_P(RandomDriverLinkTest, Seed) {
    Run();
}

INSTANTIATE_TEST_SUITE_P(RandomDriver, RandomDriverLinkTest, ::testing::Range<size_t>(0, std::size(kSeeds)));

} // namespace
