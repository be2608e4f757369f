// The program closed while a preset transfer runs, through the real windows online against the
// emulator: the whole program loads a preset file, a machine preset or an all-presets file, or
// saves every preset to a file, and one record of the batch is answered late; SIGTERM, the window
// manager's close of the main window or the close button (its question answered No) comes while
// that answer waits. The progress window stays up meanwhile, whatever its close box and Escape
// say; the batch ends, and then the program ends with code 0: the master the batch switched off is
// on again on the device, a save's file is written, the link is stopped and nothing more reaches
// the device.
#include "ProgramFixture.h"

#include "devsim/DevsimRequestLog.h"
#include "link/BulkTransfer.h"
#include "link/LinkGlobals.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Dialog.h"
#include "presets/JsonPreset.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "presets/SaveDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDlg.h"
#include "shell/SaveData_Dlg.h"
#include "shell/ViewMenus.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kLoadedSlot = 2; // the machine preset loaded

enum class CloseRoad { Sigterm, WindowManager, CloseButton };

struct TransferKind {
    const char* name;
    UINT command;     // the preset menu's item
    const char* file; // the file the file dialog answers (nullptr: none asked)
    BYTE lateType;    // the batch's record answered late
    BYTE lateGroup;
    BYTE lateIndex;
    bool holds; // the batch switches the master off until its end
};

constexpr TransferKind kPresetFile{
    "a preset file load", ID_LOAD_PC_PRESET, "tune.jtsh", FRAME_WRITE, GROUP_OUTPUT, 2, true};
constexpr TransferKind kMachinePreset{
    "a machine preset load", ID_LOAD_MACHINE_PRESET, nullptr, FRAME_READ, GROUP_OUTPUT, 2, true};
constexpr TransferKind kAllPresetsFile{
    "an all-presets file load", ID_LOAD_ALL_PRESETS, "every.jtah", FRAME_WRITE, GROUP_OUTPUT, 2, true};
constexpr TransferKind kMachineSave{
    "a Save As Machine Preset", ID_SAVE_MACHINE_PRESET, nullptr, FRAME_WRITE, GROUP_OUTPUT, 2, false};
constexpr TransferKind kSaveAll{"a Save All", ID_SAVE_ALL_PRESETS, "saved.jtah", FRAME_READ, GROUP_OUTPUT, 2,
                                false};

struct TransferCloseCase {
    const char* name;
    TransferKind kind;
    CloseRoad road;
};

// The close button is under the machine-preset dialog while it loads or saves: no road there.
const TransferCloseCase kCases[] = {
    {"PresetFileBySigterm", kPresetFile, CloseRoad::Sigterm},
    {"PresetFileByWindowManager", kPresetFile, CloseRoad::WindowManager},
    {"PresetFileByCloseButton", kPresetFile, CloseRoad::CloseButton},
    {"MachinePresetBySigterm", kMachinePreset, CloseRoad::Sigterm},
    {"MachinePresetByWindowManager", kMachinePreset, CloseRoad::WindowManager},
    {"MachineSaveBySigterm", kMachineSave, CloseRoad::Sigterm},
    {"MachineSaveByWindowManager", kMachineSave, CloseRoad::WindowManager},
    {"AllPresetsFileBySigterm", kAllPresetsFile, CloseRoad::Sigterm},
    {"AllPresetsFileByWindowManager", kAllPresetsFile, CloseRoad::WindowManager},
    {"AllPresetsFileByCloseButton", kAllPresetsFile, CloseRoad::CloseButton},
    {"SaveAllBySigterm", kSaveAll, CloseRoad::Sigterm},
    {"SaveAllByWindowManager", kSaveAll, CloseRoad::WindowManager},
    {"SaveAllByCloseButton", kSaveAll, CloseRoad::CloseButton},
};

void PrintTo(const TransferCloseCase& c, std::ostream* os) {
    *os << c.name;
}

const char* CloseRoadName(CloseRoad road) {
    switch (road) {
    case CloseRoad::Sigterm:
        return "SIGTERM";
    case CloseRoad::WindowManager:
        return "the window manager's close";
    case CloseRoad::CloseButton:
        return "the close button";
    }
    return "";
}

class TransferCloseFixture : public ProgramLink {
protected:
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        ProgramLink::TearDown();
    }

    // The user's hand in each dialog: the machine-preset dialog loads or saves slot kLoadedSlot
    // (the save under a new name); the close question is answered No. Any other dialog once the close came is
    // counted and cancelled.
    void InDialog(CDialog& dlg) {
        if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
            CRect cell;
            program->m_grid.GetCellRect(kLoadedSlot, 1, &cell);
            r9test::WindowClick(program->m_grid.Widget(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
            r9test::WindowClick(program->m_btnAction.Widget());
            return;
        }
        if (auto* entry = dynamic_cast<CSaveDlg*>(&dlg)) {
            entry->m_editName.SetFocus();
            entry->m_editName.SetSel(0, -1);
            r9test::WindowType(entry->m_editName.Widget(), "Evening");
            r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
            return;
        }
        if (auto* question = dynamic_cast<CSaveData_Dlg*>(&dlg)) {
            question->OnNoButton();
            return;
        }
        if (auto* box = dynamic_cast<CMessageBoxDlg*>(&dlg);
            box && m_leaveRangeQuestion && box->GetText() == g_strDataRangeError) {
            // Nobody answers: the waiting close has to end it.
            ++m_rangeQuestions;
            m_rangeQuestionAt = std::chrono::steady_clock::now();
            return;
        }
        m_others.push_back(typeid(dlg).name());
        dlg.EndDialog(IDCANCEL);
    }

    void Close(CloseRoad road) {
        switch (road) {
        case CloseRoad::Sigterm:
            ::kill(::getpid(), SIGTERM);
            break;
        case CloseRoad::WindowManager:
            QWindowSystemInterface::handleCloseEvent(m_app->GetMainWnd()->Widget()->window()->windowHandle());
            break;
        case CloseRoad::CloseButton: {
            QWidget* close = m_view->m_btnClose.Widget();
            r9test::WindowClick(close, close->rect().center());
            break;
        }
        }
    }

    // Online with the master on, the transfer of kind starts from the Presets menu, and road
    // closes the program once the transfer's late record reached the device (file: the file the
    // file dialog answers).
    void StartAndCloseMidway(const TransferKind& kind, CloseRoad road, std::string& file) {
        m_dev.ModifyState([](DeviceState& s) { s.systemData.masterOn = 1; });
        m_reachable = true;
        ASSERT_TRUE(WaitOnline(LINK_NET));
        QWidget* top = m_app->GetMainWnd()->Widget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        ASSERT_TRUE(WaitLinkIdle());
        ASSERT_EQ(m_dev.GetState().systemData.masterOn, 1);
        // The slot a save writes differs from the live preset on its last output until the save ends.
        m_dev.ModifyState([](DeviceState& s) {
            OutputRecord& last = s.stored[kLoadedSlot - 1].outputs[NUM_OUTPUTS - 1];
            last.levelCode =
                static_cast<WORD>(s.live.outputs[NUM_OUTPUTS - 1].levelCode.Get() == 10 ? 11 : 10);
        });
        if (kind.file) {
            file = (fs::path(m_dir) / kind.file).string();
            if (kind.command != ID_SAVE_ALL_PRESETS) {
                PresetRecords records = PresetRecords::FromGlobals();
                for (PresetImage& s : records.stored)
                    s = records.live;
                CJsonPreset json;
                ASSERT_TRUE(kind.command == ID_LOAD_ALL_PRESETS
                                ? json.WriteCompleteFile(file.c_str(), records)
                                : json.WriteSingleFile(file.c_str(), records));
            }
        }
        SetFileDialogHook([&file](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            chosen.push_back(file);
            return TRUE;
        });
        CDialog::SetModalHook([this](CDialog& dlg) { InDialog(dlg); });
        // Wide answer windows: the late answer is late, not lost, also in the sanitizer build.
        LinkTimings& timings = m_view->m_worker.Timings();
        timings.netReceive = r9test::Ms(3000);
        timings.netAnswer = r9test::Ms(3000);
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, kind.lateType, kind.lateGroup, kind.lateIndex, 1, r9test::Ms(600)});
        const size_t from = m_dev.GetRequestCount();
        // Once the late record reached the device the close comes; for a machine preset that is in
        // the machine-preset dialog's loop.
        bool closed = false;
        QTimer midway;
        midway.setInterval(10);
        QObject::connect(&midway, &QTimer::timeout, [&] {
            const std::vector<DevsimRequest> log = RequestsFrom(from);
            if (closed ||
                std::none_of(log.begin(), log.end(), [](const DevsimRequest& r) { return r.faulted; }))
                return;
            closed = true;
            midway.stop();
            // Each look counts while the batch runs: a starved loop may see it end meanwhile.
            EXPECT_TRUE((g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible()) || !BatchRuns())
                << "no progress window shows the transfer";
            if (g_pDisplayDlg) {
                // The progress window's close box and Escape leave it up.
                QWindowSystemInterface::handleCloseEvent(g_pDisplayDlg->Widget()->window()->windowHandle());
                r9test::Key(g_pDisplayDlg->Widget(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
                QApplication::processEvents();
                EXPECT_TRUE(g_pDisplayDlg->IsWindowVisible() || !BatchRuns())
                    << "the progress window hid mid-transfer";
            }
            if (m_atClose)
                m_atClose();
            Close(road);
            // A dialog the close left open ends, so the case fails instead of waiting in its loop.
            m_guard.setSingleShot(true);
            QObject::connect(&m_guard, &QTimer::timeout, [this] {
                if (CDialog* open = m_quits == 0 ? CDialog::InnermostModal() : nullptr) {
                    m_others.push_back("a dialog the close left open");
                    open->EndDialog(IDCANCEL);
                }
            });
            m_guard.start(r9test::Ms(15000));
        });
        midway.start();
        m_popupChoice = [&kind](CMenu&) { return kind.command; };
        r9test::WindowClick(m_view->m_btnPresets.Widget());
        m_popupChoice = nullptr;
        ASSERT_TRUE(Pump(
            [&] {
                QApplication::processEvents();
                return closed;
            },
            10000))
            << "the transfer never reached its late record";
    }

    bool BatchRuns() {
        std::lock_guard lock(g_linkLock);
        return m_view->Bulk().IsRunning() != FALSE;
    }

    std::vector<std::string> m_others;
    QTimer m_guard;
    // Runs as the close comes.
    std::function<void()> m_atClose;
    bool m_leaveRangeQuestion = false;
    int m_rangeQuestions = 0;
    std::chrono::steady_clock::time_point m_rangeQuestionAt;
};

class TransferCloseLinkTest : public TransferCloseFixture,
                              public ::testing::WithParamInterface<TransferCloseCase> {};
using TransferCloseLostLinkTest = TransferCloseFixture;
using TransferCloseQuestionTest = TransferCloseFixture;

} // namespace

TEST_P(TransferCloseLinkTest, TheProgramEndsOnceTheTransferHasGivenTheMasterBack) {
    const TransferCloseCase& c = GetParam();
    const std::string what = std::string(CloseRoadName(c.road)) + " during " + c.kind.name;
    std::string file;
    StartAndCloseMidway(c.kind, c.road, file);
    if (HasFatalFailure())
        return;
    // The close waits for the batch: the progress goes on showing while the batch runs (looked at
    // on every turn, as the batch's end may come at any moment of the wait).
    bool progressWent = false;
    ASSERT_TRUE(Pump(
        [&] {
            QApplication::processEvents();
            if (m_quits == 0 && m_view->m_close.Waiting() && BatchRuns() &&
                !(g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible()))
                progressWent = true;
            return m_quits > 0;
        },
        20000))
        << what << " did not end the program";
    EXPECT_FALSE(progressWent) << what
                               << ": the progress window went while the close waited for the transfer";
    EXPECT_EQ(m_quits, 1);
    EXPECT_TRUE(m_others.empty()) << what << " showed " << m_others.front();
    if (c.kind.holds) {
        EXPECT_EQ(m_dev.GetState().systemData.masterOn, 1)
            << what << " left the amplifier muted: the transfer's master return never reached the device";
    }
    if (c.kind.command == ID_SAVE_MACHINE_PRESET) {
        const DeviceState dev = m_dev.GetState();
        EXPECT_TRUE(dev.stored[kLoadedSlot - 1].outputs[NUM_OUTPUTS - 1] == dev.live.outputs[NUM_OUTPUTS - 1])
            << what << " ended the program with the machine preset half written";
    }
    if (c.kind.command == ID_SAVE_ALL_PRESETS) {
        EXPECT_TRUE(fs::exists(file)) << what << " ended the program before the presets' file was written";
    }
    EXPECT_FALSE(m_view->m_worker.Exists()) << "the link still runs after the program ended";
    EXPECT_EQ(m_app->ExitInstance(), 0);
    const size_t after = m_dev.GetRequestCount();
    EXPECT_EQ(NextRequest([](const DevsimRequest&) { return true; }, after, 300), -1)
        << "the device got requests after the program ended";
}

INSTANTIATE_TEST_SUITE_P(Roads, TransferCloseLinkTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The device goes away while the close waits for an all-presets file's load: the program ends once
// the link has given up, with no failure box to wait on, and stops its link.
TEST_F(TransferCloseLostLinkTest, ADeviceGoneWhileTheCloseWaitsEndsTheProgramWithoutABox) {
    // The module answers no ping while the device is gone: the program cannot reconnect.
    SetPingProbe([this](const char*, std::string* out) {
        const bool up = m_reachable.load() && !m_dev.IsGone();
        if (out)
            *out = up ? "ttl=64" : "";
        return up ? TRUE : FALSE;
    });
    // Gone at the first output record after the close came (behind the late output 3): gone before
    // it, the case would try a lost link, not a close that waits.
    m_atClose = [this] { m_dev.InjectFault({DevsimFaultKind::Vanish, FRAME_WRITE, GROUP_OUTPUT, -1, 1, 0}); };
    std::string file;
    StartAndCloseMidway(kAllPresetsFile, CloseRoad::Sigterm, file);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Pump(
        [&] {
            QApplication::processEvents();
            return m_quits > 0;
        },
        30000))
        << "the program did not end after the device went away under the waiting close";
    EXPECT_TRUE(m_dev.IsGone()) << "the device never went away: the case tried nothing";
    EXPECT_EQ(m_quits, 1);
    EXPECT_TRUE(m_others.empty()) << "the ending showed " << m_others.front();
    EXPECT_STREQ(m_view->m_strLastMessage, "") << "a failure message came while the program ended";
    EXPECT_FALSE(m_view->m_worker.Exists()) << "the link still runs after the program ended";
    EXPECT_EQ(m_app->ExitInstance(), 0);
}

// SIGTERM while a machine preset loads whose stored record holds a value out of range: its "File
// Data Error!" question opens while the close waits, and nobody answers it. It ends within the
// close's bound as No (which closes the program anyway), the load gives the master back on the
// device, and then the program ends.
TEST_F(TransferCloseQuestionTest, AQuestionOpenedWhileTheCloseWaitsEndsWithinItsBoundAndTheMasterComesBack) {
    SetMessageBoxAnswer({});
    m_leaveRangeQuestion = true;
    m_dev.ModifyState([](DeviceState& s) { s.stored[kLoadedSlot - 1].outputs[4].polarity = 10; });
    std::string file;
    StartAndCloseMidway(kMachinePreset, CloseRoad::Sigterm, file);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Pump(
        [&] {
            QApplication::processEvents();
            return m_quits > 0;
        },
        20000))
        << "SIGTERM with the machine preset's question open did not end the program";
    const auto ended = std::chrono::steady_clock::now();
    // The slot's bad record was read, so the load judged it (and asked; a question that opens
    // while the close waits ends before it is drawn).
    const std::vector<DevsimRequest> log = RequestsFrom(0);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const DevsimRequest& r) {
        return r.frame[LinkFrame::OFS_TYPE] == FRAME_READ && r.frame[LinkFrame::OFS_GROUP] == GROUP_OUTPUT &&
               r.frame[LinkFrame::OFS_INDEX] == 4 && r.frame[LinkFrame::OFS_PRESET] == kLoadedSlot;
    })) << "the load never read the slot's record out of range: the case tried nothing";
    if (m_rangeQuestions > 0) {
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - m_rangeQuestionAt).count(),
                  CProgramClose::TRANSFER_SILENCE_MS)
            << "the \"File Data Error!\" question stayed open past the close's bound";
    }
    EXPECT_TRUE(m_others.empty()) << "the ending showed " << m_others.front();
    EXPECT_EQ(m_dev.GetState().systemData.masterOn, 1)
        << "the question under the waiting close left the amplifier muted: the load's master return never "
           "reached the device";
    EXPECT_FALSE(m_view->m_worker.Exists()) << "the link still runs after the program ended";
    EXPECT_EQ(m_app->ExitInstance(), 0);
}
