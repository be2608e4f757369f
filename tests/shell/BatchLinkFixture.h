// A batch started from the preset menu online: a file dialog that answers m_file (WriteFile writes
// it), the machine-preset dialog that loads slot kBatchSlot and closes once the batch is through
// (OnDialog: a fixture may answer dialogs otherwise), and a thread that plays the amplifier's own
// controls while one answer of the batch is late (AnswerLate, ActWhileLate, WaitEnded).
#pragma once

#include "OutputPageLinkFixture.h"

#include "devsim/DevsimRequestLog.h"
#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace batchtest {

constexpr int kBatchSlot = 2;

// The frame of a batch answered late: the amplifier's own controls act meanwhile.
struct LateFrame {
    BYTE type;
    BYTE group;
    BYTE index;
};
// A file's last output record; the live name, a slot load's last frame before the master's return:
// no idle poll runs between that name and the return to tell the program what the amplifier did,
// only the batch's own reads can.
constexpr LateFrame kLastOutputWrite{FRAME_WRITE, GROUP_OUTPUT, NUM_OUTPUTS - 1};
constexpr LateFrame kLiveNameWrite{FRAME_WRITE, GROUP_SYSTEM, CMD_PRESET_NAME};

struct BatchCase {
    const char* name;
    UINT command; // the preset menu's item
    LateFrame late;
};

inline void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

// The request devsim answered late.
inline bool IsLateRequest(const DevsimRequest& r) {
    return r.faulted;
}

class BatchLinkFixture : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        ShowPageInFront(PAGE_OUTPUT);
        SetFileDialogHook([this](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            ++m_fileAsks;
            chosen.push_back(m_file);
            return TRUE;
        });
        CDialog::SetModalHook([this](CDialog& dlg) { OnDialog(dlg); });
    }
    // A modal dialog opened. The machine-preset dialog: slot kBatchSlot is clicked and loaded, and
    // the dialog quits once the load is through.
    virtual void OnDialog(CDialog& dlg) {
        auto* program = dynamic_cast<CProgramDlg*>(&dlg);
        if (!program)
            return;
        CRect cell;
        program->m_grid.GetCellRect(kBatchSlot, 1, &cell);
        r9test::WindowClick(program->m_grid.Widget(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        r9test::WindowClick(program->m_btnAction.Widget());
        m_quit.setInterval(20);
        QObject::connect(&m_quit, &QTimer::timeout, [this, program] {
            if (CDialog::InnermostModal() != program || Busy())
                return;
            m_quit.stop();
            r9test::WindowClick(program->m_btnCancel.Widget());
        });
        m_quit.start();
    }
    void TearDown() override {
        if (m_amplifier.joinable())
            m_amplifier.join();
        if (m_widened && m_view)
            m_view->m_worker.Timings() = m_timings;
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }

    virtual bool Busy() const {
        return g_bTransferBusy.load() || (g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible());
    }

    // Writes m_file from the program's records, every stored preset the live one: an all-presets
    // file or a single preset file, with this master volume (-1: the program's).
    void WriteFile(bool all, int volume = -1) {
        m_file = (std::filesystem::path(m_dir) / (all ? "every.jtah" : "tune.jtsh")).string();
        PresetRecords records = PresetRecords::FromGlobals();
        if (volume >= 0)
            records.systemData.masterVolume.Set(static_cast<SHORT>(volume));
        for (PresetImage& s : records.stored)
            s = records.live;
        CJsonPreset json;
        ASSERT_TRUE(all ? json.WriteCompleteFile(m_file.c_str(), records)
                        : json.WriteSingleFile(m_file.c_str(), records));
    }
    // The file a preset menu item loads, written; nothing for the machine preset.
    void WriteFileFor(UINT command) {
        if (command == ID_LOAD_PC_PRESET || command == ID_LOAD_ALL_PRESETS)
            WriteFile(command == ID_LOAD_ALL_PRESETS);
    }

    // Answer windows wide enough that a late answer is late, not lost, also on a loaded machine in
    // the sanitizer build; the case's own come back at its end.
    void WidenAnswerWindows(int ms) {
        LinkTimings& timings = m_view->m_worker.Timings();
        if (!m_widened)
            m_timings = timings;
        m_widened = true;
        timings.netReceive = r9test::Ms(ms);
        timings.netAnswer = r9test::Ms(ms);
    }
    // The next request of this type, group and index is answered ms late; the request log's
    // position to look for it from.
    size_t AnswerLate(const LateFrame& late, int ms) {
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, late.type, late.group, late.index, 1, r9test::Ms(ms)});
        return m_dev.GetRequestCount();
    }
    // The amplifier's own controls change the device once the late request, logged at from or
    // later, reached it (its answer still waits); m_actedAt gets the log's size then.
    void ActWhileLate(size_t from, std::function<void(DeviceState&)> act) {
        m_amplifier = std::thread([this, from, act = std::move(act)] {
            if (m_dev.WaitForRequest(IsLateRequest, r9test::Ms(10000), from) < 0)
                return;
            m_dev.ModifyState(act);
            m_actedAt = static_cast<long>(m_dev.GetRequestCount());
        });
    }
    // The change ended and no dialog is open; the amplifier's thread is through.
    bool WaitEnded(int timeoutMs = 15000) {
        const bool ended = Pump([&] { return !Busy() && CDialog::InnermostModal() == nullptr; }, timeoutMs);
        if (m_amplifier.joinable())
            m_amplifier.join();
        return ended;
    }

    std::unique_ptr<CViewPresetServices> m_services;
    std::string m_file;
    int m_fileAsks = 0; // times the file dialog was answered
    QTimer m_quit;
    std::thread m_amplifier;
    std::atomic<long> m_actedAt{-1}; // the request log's size when the amplifier acted
    LinkTimings m_timings;           // the case's own answer windows
    bool m_widened = false;
};

} // namespace batchtest
