// Bulk transfers cut by a lost link, through the real windows online against the emulator over
// TCP: the device goes away in the middle of a batch started from the preset menu, or at its very
// last frame (the master's return). The link is closed and the progress window gone when the
// failure box opens, the box names the transfer that did not complete, the machine-preset dialog
// does not show a cut save's name in its slot, and the output page's master shows what the device
// holds.
#include "OutputPageLinkFixture.h"

#include "model/Conversions.h"
#include "platform/io/PingProbe.h"
#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "presets/SaveDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <QTimer>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSlot = 3;
constexpr char kOldName[] = "Morning";
constexpr char kNewName[] = "Evening";

// The cut requests: output 3's record of the batch, or the master's return that ends it (the
// second system-data write: the first switched the master off).
struct CutAt {
    int type, group, index, skip;
};
constexpr CutAt kOutput3Write{FRAME_WRITE, GROUP_OUTPUT, 2, 0};
constexpr CutAt kOutput3Read{FRAME_READ, GROUP_OUTPUT, 2, 0};
constexpr CutAt kMasterReturn{FRAME_WRITE, GROUP_SYSTEM, CMD_SYSTEM_DATA, 1};

constexpr char kSaveCut[] = "Saving machine preset 3 did not complete: the device may hold a part of it.";
constexpr char kLoadCut[] = "Loading machine preset 3 did not complete: the device may hold a part of it.";
constexpr char kFileCut[] = "Sending the preset file did not complete: the device may hold a part of it.";
constexpr char kAllCut[] = "Sending all presets did not complete: the device may hold a part of them.";

struct CutCase {
    const char* name;
    UINT command;     // the preset menu's item
    const char* file; // the file the file dialog answers (nullptr: none asked)
    CutAt cut;        // the device goes away at this request
    const char* text; // what the box says after the failure text
    // The slot holds a record out of range: "File Data Error!" is answered Yes, and the defaults
    // that replace it go to the device as part of the load.
    bool faultySlot = false;
};

const CutCase kCases[] = {
    {"SaveMachinePreset", ID_SAVE_MACHINE_PRESET, nullptr, kOutput3Write, kSaveCut},
    {"LoadMachinePreset", ID_LOAD_MACHINE_PRESET, nullptr, kOutput3Read, kLoadCut},
    {"LoadMachinePresetAtTheMaster", ID_LOAD_MACHINE_PRESET, nullptr, kMasterReturn, kLoadCut},
    {"LoadMachinePresetOutOfRange", ID_LOAD_MACHINE_PRESET, nullptr, kOutput3Write, kLoadCut, true},
    {"PresetFile", ID_LOAD_PC_PRESET, "tune.jtsh", kOutput3Write, kFileCut},
    {"PresetFileAtTheMaster", ID_LOAD_PC_PRESET, "tune.jtsh", kMasterReturn, kFileCut},
    {"AllPresetsFile", ID_LOAD_ALL_PRESETS, "every.jtah", kOutput3Write, kAllCut},
    {"AllPresetsFileAtTheMaster", ID_LOAD_ALL_PRESETS, "every.jtah", kMasterReturn, kAllCut},
    {"SaveAllPresets", ID_SAVE_ALL_PRESETS, "saved.jtah", kOutput3Read,
     "Reading all presets did not complete: no file was saved."},
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class BulkCutLinkTest : public OnlineOutputPageTest, public ::testing::WithParamInterface<CutCase> {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        // The module answers no ping while the device is gone: the program cannot reconnect.
        SetPingProbe([this](const char*, std::string* out) {
            const bool up = m_reachable.load() && !m_dev.IsGone();
            if (out)
                *out = up ? "ttl=64" : "";
            return up ? TRUE : FALSE;
        });
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        ShowPageInFront(PAGE_OUTPUT);
        SetMessageBoxAnswer({}); // boxes show for real
        SetFileDialogHook([this](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            if (m_file.empty())
                return FALSE;
            chosen.push_back(m_file);
            return TRUE;
        });
        CDialog::SetModalHook([this](CDialog& dlg) { InDialog(dlg); });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }

    // The user's hand in each dialog the command opens.
    void InDialog(CDialog& dlg) {
        if (auto* entry = dynamic_cast<CSaveDlg*>(&dlg)) {
            entry->m_editName.SetFocus();
            entry->m_editName.SetSel(0, -1);
            r9test::WindowType(entry->m_editName.Widget(), kNewName);
            r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
        } else if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
            m_program = program;
            CRect cell;
            program->m_grid.GetCellRect(kSlot, 1, &cell);
            r9test::WindowClick(program->m_grid.Widget(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
            r9test::WindowClick(program->m_btnAction.Widget());
            // After the failure box, Quit ends the dialog once the failure is handled.
            m_quit.setInterval(20);
            QObject::connect(&m_quit, &QTimer::timeout, [this, program] {
                if (m_box.empty() || CDialog::InnermostModal() != program || m_view->m_bLinkOpen.load())
                    return;
                m_quit.stop();
                m_slotAfter = program->m_grid.GetItemText(kSlot, 1).GetString();
                r9test::WindowClick(program->m_btnCancel.Widget());
            });
            m_quit.start();
        } else if (auto* box = dynamic_cast<CMessageBoxDlg*>(&dlg)) {
            if (box->GetText().Find("File Data Error!") == 0) {
                ++m_rangeQuestions;
                r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget()); // Yes
                return;
            }
            m_box = box->GetText().GetString();
            m_boxWaits = CMessageBoxDlg::TimeoutForCode(box->GetCode()) == 0;
            m_progressAtBox = g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible();
            m_linkAtBox = m_view->m_bLinkOpen.load() || g_nLinkState.load() != LINK_NONE;
            m_connectedAtBox = m_view->m_bShownConnected;
            if (m_program && g_pProgramDlg == m_program)
                m_slotAtBox = m_program->m_grid.GetItemText(kSlot, 1).GetString();
            r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
        }
    }

    // Whether a request of the device's log is the one the case cuts at.
    static bool IsCutRequest(const DevsimRequest& r, const CutAt& at) {
        return r.faulted && r.frame.size() > LinkFrame::OFS_INDEX &&
               r.frame[LinkFrame::OFS_TYPE] == at.type && r.frame[LinkFrame::OFS_GROUP] == at.group &&
               r.frame[LinkFrame::OFS_INDEX] == at.index;
    }

    std::unique_ptr<CViewPresetServices> m_services;
    std::string m_file;
    CProgramDlg* m_program = nullptr;
    QTimer m_quit;
    std::string m_box;
    int m_rangeQuestions = 0;
    bool m_boxWaits = false;
    bool m_progressAtBox = true;
    bool m_linkAtBox = true;
    bool m_connectedAtBox = true;
    std::string m_slotAtBox;
    std::string m_slotAfter;
};

} // namespace

TEST_P(BulkCutLinkTest, TheProgressWindowClosesBeforeTheBoxThatNamesTheCutTransfer) {
    const CutCase& c = GetParam();
    ASSERT_TRUE(WaitLinkIdle());
    // The slot's name as the program and the device know it.
    m_dev.ModifyState([](DeviceState& s) { StringToField(s.stored[kSlot - 1].system.name, 16, kOldName); });
    {
        std::lock_guard lock(g_linkLock);
        StringToField(g_storedPresets[kSlot - 1].system.name, 16, kOldName);
    }
    if (c.faultySlot)
        m_dev.ModifyState([](DeviceState& s) { s.stored[kSlot - 1].outputs[2].levelCode.Set(30000); });
    if (c.file) {
        m_file = (fs::path(m_dir) / c.file).string();
        PresetRecords records = PresetRecords::FromGlobals();
        for (PresetImage& s : records.stored)
            s = records.live;
        CJsonPreset json;
        if (c.command == ID_LOAD_PC_PRESET) {
            ASSERT_TRUE(json.WriteSingleFile(m_file.c_str(), records));
        } else if (c.command == ID_LOAD_ALL_PRESETS) {
            ASSERT_TRUE(json.WriteCompleteFile(m_file.c_str(), records));
        }
    }
    ASSERT_TRUE(Pump([&] { return m_page->MasterButton().GetCheck() == 1; }, 3000))
        << "the output page does not show the master on before the batch";
    m_dev.InjectFault({DevsimFaultKind::Vanish, c.cut.type, c.cut.group, c.cut.index, 1, 0, c.cut.skip});
    const size_t from = m_dev.GetRequestCount();

    m_popupChoice = [&c](CMenu&) { return c.command; };
    r9test::WindowClick(m_view->m_btnPresets.Widget());
    ASSERT_TRUE(Pump([&] { return !m_box.empty() && CDialog::InnermostModal() == nullptr; }, 30000))
        << "the failure box came and every dialog ended";
    m_popupChoice = nullptr;
    EXPECT_GE(m_dev.WaitForRequest([&c](const DevsimRequest& r) { return IsCutRequest(r, c.cut); }, 0, from),
              0)
        << "the batch reached the request it was cut at";
    ASSERT_TRUE(WaitClosed());

    EXPECT_EQ(m_rangeQuestions, c.faultySlot ? 1 : 0);
    EXPECT_FALSE(m_progressAtBox) << "the progress window was closed before the box opened";
    EXPECT_FALSE(m_linkAtBox) << "the link was closed before the box opened";
    EXPECT_FALSE(m_connectedAtBox) << "the title said connected while the box waited";
    EXPECT_EQ(m_box.rfind("Connection failure!\n", 0), 0u) << m_box;
    EXPECT_NE(m_box.find(c.text), std::string::npos) << m_box;
    EXPECT_TRUE(m_boxWaits) << "the box waits for OK";
    EXPECT_FALSE(g_pDisplayDlg && g_pDisplayDlg->IsWindowVisible());
    if (c.command == ID_SAVE_MACHINE_PRESET || c.command == ID_LOAD_MACHINE_PRESET) {
        EXPECT_EQ(m_slotAtBox, kOldName) << "the slot showed the name of a save that did not complete";
        EXPECT_EQ(m_slotAfter, kOldName);
        std::lock_guard lock(g_linkLock);
        EXPECT_EQ(FieldToString(g_storedPresets[kSlot - 1].system.name, 16), kOldName);
    }
    if (c.command == ID_SAVE_ALL_PRESETS) {
        EXPECT_FALSE(fs::exists(m_file)) << "no file from a read that did not complete";
    }
    // A hold's write may have reached the device and its return not: the output page's master
    // shows the switch the device holds.
    const int deviceMaster = m_dev.GetState().systemData.masterOn;
    EXPECT_TRUE(Pump([&] { return m_page->MasterButton().GetCheck() == deviceMaster; }, 3000))
        << "the output page shows the master " << (deviceMaster ? "off" : "on")
        << " while the device holds it " << (deviceMaster ? "on" : "off");
}

INSTANTIATE_TEST_SUITE_P(Kinds, BulkCutLinkTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });
