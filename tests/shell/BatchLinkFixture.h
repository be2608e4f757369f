// A batch started from the preset menu online: a file dialog that answers m_file, the machine-preset
// dialog that loads slot kBatchSlot and closes once the batch is through (OnDialog: a fixture may
// answer dialogs otherwise), and a thread that plays the amplifier's own controls while one answer
// of the batch is late.
#pragma once

#include "OutputPageLinkFixture.h"

#include "devsim/DevsimRequestLog.h"
#include "platform/ui/CommDlg.h"
#include "presets/ProgramDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <QTimer>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace batchtest {

constexpr int kBatchSlot = 2;

struct BatchCase {
    const char* name;
    UINT command;     // the preset menu's item
    const char* file; // the file the file dialog answers (nullptr: none asked)
    BYTE slowType;    // the batch's last output record, answered late: the device changes meanwhile
};

inline void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

// The request devsim answered late: the last output's record.
inline bool IsSlowRequest(const DevsimRequest& r) {
    return r.faulted && r.frame.size() > LinkFrame::OFS_INDEX &&
           r.frame[LinkFrame::OFS_GROUP] == GROUP_OUTPUT && r.frame[LinkFrame::OFS_INDEX] == NUM_OUTPUTS - 1;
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
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }

    bool Busy() const {
        return g_bTransferBusy.load() || (g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible());
    }

    std::unique_ptr<CViewPresetServices> m_services;
    std::string m_file;
    int m_fileAsks = 0; // times the file dialog was answered
    QTimer m_quit;
    std::thread m_amplifier;
};

} // namespace batchtest
