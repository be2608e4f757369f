// A backup of an amplifier whose machine presets were saved under the lock, online against the
// emulator through the windows: the lock prompt, the machine-preset dialog and the toolkit's own
// file dialogs, each answered by typing into it. Save All judges a locked slot on its plain values,
// writes it as the device holds it and sends nothing to the slots; Load All brings it back locked.
#include "OutputPageLinkFixture.h"

#include "model/Conversions.h"
#include "presets/JsonPreset.h"
#include "presets/PresetFileIo.h"
#include "presets/ProgramDlg.h"
#include "presets/SaveDlg.h"
#include "shell/AppSettings.h"
#include "shell/UnlockDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "wire/LinkFrame.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kCode[] = "k4p7z2";
constexpr char kSlotName[] = "Locked";
constexpr int kSlot = 1;
// A whole-preset transfer or read on a busy machine.
constexpr int kTransferMs = 30000;

bool LockedOnDevice(const PresetImage& held) {
    return held.outputs[0].GetLockMark().marker == LOCK_MARKER_LOCKED;
}

// A locked preset as the device holds it, unscrambled: every output byte but output 1's marker.
PresetImage Unscrambled(const PresetImage& held) {
    PresetImage plain = held;
    for (OutputRecord& out : plain.outputs)
        for (size_t k = 0; k < sizeof out; ++k)
            reinterpret_cast<BYTE*>(&out)[k] ^= LOCK_MASK;
    plain.outputs[0].name[0] = held.outputs[0].name[0];
    return plain;
}

std::string CodeOf(const PresetImage& held) {
    const LockMarkBlock mark = Unscrambled(held).outputs[0].GetLockMark();
    return std::string(mark.code, strnlen(mark.code, sizeof mark.code));
}

// The outputs whose bytes differ, as "1 5".
std::string OutputsDiffering(const PresetImage& a, const PresetImage& b) {
    std::ostringstream s;
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        if (std::memcmp(&a.outputs[j], &b.outputs[j], sizeof(OutputRecord)) != 0)
            s << (s.tellp() > 0 ? " " : "") << j + 1;
    return s.str();
}

class LockedBackupLinkTest : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        // The toolkit's file dialogs show for real.
        SetFileDialogHook(nullptr);
        SetMessageBoxAnswer([this](const CString& text, UINT type, int) {
            m_boxes.emplace_back(text.GetString());
            return type == MB_YESNO ? IDYES : IDOK;
        });
        CDialog::SetModalHook([this](CDialog& dlg) { InDialog(dlg); });
        m_fileHand.setInterval(10);
        QObject::connect(&m_fileHand, &QTimer::timeout, [this] { TypeIntoFileDialog(); });
        m_quitHand.setInterval(10);
        QObject::connect(&m_quitHand, &QTimer::timeout, [this] {
            if (CDialog::InnermostModal() != m_program || g_bTransferBusy.load() ||
                !m_program->Widget()->isEnabled() || !m_program->m_btnCancel.Widget()->isEnabled())
                return;
            m_quitHand.stop();
            r9test::WindowClick(m_program->m_btnCancel.Widget());
        });
    }
    void TearDown() override {
        m_fileHand.stop();
        m_quitHand.stop();
        CDialog::SetModalHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }

    // The user's hand in the program's own dialogs.
    void InDialog(CDialog& dlg) {
        r9test::Pump();
        if (dynamic_cast<CUnlockDlg*>(&dlg)) {
            r9test::WindowType(dlg.Widget(), kCode);
            r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
        } else if (auto* entry = dynamic_cast<CSaveDlg*>(&dlg)) {
            entry->m_editName.SetFocus();
            entry->m_editName.SetSel(0, -1);
            r9test::WindowType(entry->m_editName.Widget(), kSlotName);
            r9test::WindowClick(dlg.GetDlgItem(IDOK)->Widget());
        } else if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
            CRect cell;
            program->m_grid.GetCellRect(kSlot, 1, &cell);
            r9test::WindowClick(program->m_grid.Widget(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
            r9test::WindowClick(program->m_btnAction.Widget());
            // Quit once the transfer the action started is through and the dialog takes clicks.
            m_program = program;
            m_quitHand.start();
        }
    }

    // Once the toolkit's file dialog is up: a click into its name field, Ctrl+A, the file's name
    // typed and Return in the field.
    void TypeIntoFileDialog() {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name || !name->isVisible())
            return;
        m_fileHand.stop();
        r9test::WindowClick(name);
        r9test::WindowKey(name, Qt::Key_A, Qt::ControlModifier);
        r9test::WindowType(name, QString::fromStdString(fs::path(m_path).filename().string()));
        m_typed =
            (fs::path(files->directory().absolutePath().toStdString()) / name->text().toStdString()).string();
        r9test::Key(name, Qt::Key_Return, Qt::NoModifier, "\r");
    }
    // A Presets menu item chosen from the Presets button; path answers a file dialog it opens.
    void Presets(UINT command, const std::string& path = {}) {
        m_path = path;
        m_typed.clear();
        // The dialogs open in the case's folder, as in the one the user saved into last.
        m_view->m_settings.Folder(FOLDER_ALL_PRESETS) = m_dir.c_str();
        m_view->SaveFileFolder(FOLDER_ALL_PRESETS);
        if (!path.empty())
            m_fileHand.start();
        m_popupChoice = [command](CMenu&) { return command; };
        r9test::WindowClick(m_view->m_btnPresets.Widget());
        r9test::Pump();
        m_popupChoice = nullptr;
        m_fileHand.stop();
    }
    bool Idle() {
        return Pump([&] { return !g_bTransferBusy.load() && m_view->m_command.Queue().GetQueueCount() == 0; },
                    kTransferMs) &&
               WaitLinkIdle(kTransferMs);
    }
    size_t Questions() const {
        size_t n = 0;
        for (const std::string& box : m_boxes)
            n += box.rfind(kDataQuestion, 0) == 0 ? 1 : 0;
        return n;
    }
    void ClickLockButton(bool lock) {
        r9test::WindowClick(m_view->m_btnLock.Widget());
        r9test::Pump();
        ASSERT_EQ(g_bDataLocked.load(), lock ? 1 : 0)
            << "the prompt with the code typed did not " << (lock ? "lock" : "unlock");
        ASSERT_TRUE(Pump([&] { return LockedOnDevice(m_dev.GetState().live) == lock; }, kTransferMs))
            << "the device's live preset never became " << (lock ? "locked" : "unlocked");
        ASSERT_TRUE(Idle());
    }
    // Lock, then Save As Machine Preset into slot 1: the device's slot holds the locked preset.
    void LockAndSaveSlot() {
        ASSERT_TRUE(Idle());
        ClickLockButton(true);
        if (HasFatalFailure())
            return;
        Presets(ID_SAVE_MACHINE_PRESET);
        ASSERT_TRUE(Pump(
            [&] {
                const PresetImage held = m_dev.GetState().stored[kSlot - 1];
                return FieldToString(held.system.name, 16) == kSlotName && LockedOnDevice(held);
            },
            kTransferMs))
            << "slot " << kSlot << " never held the preset saved under the lock";
        ASSERT_TRUE(Idle());
        ASSERT_EQ(CodeOf(m_dev.GetState().stored[kSlot - 1]), kCode);
    }
    // Save All into path through its file dialog: the file is there and the link idle.
    void SaveAll(const std::string& path) {
        Presets(ID_SAVE_ALL_PRESETS, path);
        ASSERT_EQ(m_typed, path) << "the file dialog's name field never took the typed path";
        ASSERT_TRUE(Pump([&] { return fs::exists(path); }, kTransferMs))
            << "Save All wrote no file (questions: " << Questions() << ")";
        ASSERT_TRUE(Idle());
    }
    // The writes of the stored presets' records logged from `from`, as "preset 1 output 5".
    std::vector<std::string> SlotWrites(size_t from) {
        std::vector<std::string> sent;
        for (const DevsimRequest& r : RequestsFrom(from)) {
            const auto& f = r.frame;
            if (f.size() <= LinkFrame::OFS_INDEX || f[LinkFrame::OFS_TYPE] != FRAME_WRITE ||
                f[LinkFrame::OFS_PRESET] < 1 || f[LinkFrame::OFS_PRESET] > NUM_STORED_PRESETS ||
                (f[LinkFrame::OFS_GROUP] != GROUP_INPUT && f[LinkFrame::OFS_GROUP] != GROUP_OUTPUT))
                continue;
            std::ostringstream what;
            what << "preset " << int(f[LinkFrame::OFS_PRESET])
                 << (f[LinkFrame::OFS_GROUP] == GROUP_OUTPUT ? " output " : " input ")
                 << f[LinkFrame::OFS_INDEX] + 1;
            if (std::find(sent.begin(), sent.end(), what.str()) == sent.end())
                sent.push_back(what.str());
        }
        return sent;
    }
    static PresetReadResult Decode(const std::string& path) {
        std::vector<BYTE> bytes;
        if (!CPresetFileIo::ReadWholeFile(path.c_str(), bytes))
            return {};
        CJsonPreset json;
        return json.DecodeComplete(bytes.data(), bytes.size(), PresetRecords{});
    }
    std::string Path(const char* name) const { return (fs::path(m_dir) / name).string(); }

    std::unique_ptr<CViewPresetServices> m_services;
    QTimer m_fileHand;
    QTimer m_quitHand;
    CProgramDlg* m_program = nullptr;
    std::string m_path;
    std::string m_typed;
    std::vector<std::string> m_boxes;
};

// Whether the live data are unlocked between the save of the slot and Save All.
class LockedBackupRoadLinkTest : public LockedBackupLinkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LockedBackupRoadLinkTest, SaveAllKeepsALockedSlotAndLoadAllBringsItBackLocked) {
    const bool unlockFirst = GetParam();
    LockAndSaveSlot();
    if (HasFatalFailure())
        return;
    if (unlockFirst) {
        ClickLockButton(false);
        if (HasFatalFailure())
            return;
    }
    const DeviceState before = m_dev.GetState();
    const std::string file = Path("backup.jtah");
    const size_t from = m_dev.GetRequestCount();
    SaveAll(file);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Questions(), 0u) << "Save All asked \"File Data Error!\" about slot " << kSlot
                               << " saved under the lock";
    EXPECT_EQ(SlotWrites(from), std::vector<std::string>{}) << "Save All sent records to the stored presets";
    const DeviceState after = m_dev.GetState();
    EXPECT_TRUE(after.stored[kSlot - 1] == before.stored[kSlot - 1])
        << "slot " << kSlot << " changed on the device; outputs differing: "
        << OutputsDiffering(after.stored[kSlot - 1], before.stored[kSlot - 1]);
    EXPECT_TRUE(LockedOnDevice(after.stored[kSlot - 1]))
        << "slot " << kSlot << " lost its lock on the device";
    const PresetReadResult read = Decode(file);
    ASSERT_TRUE(read.ok) << "the saved file does not decode";
    EXPECT_EQ(OutputsDiffering(read.records.stored[kSlot - 1], before.stored[kSlot - 1]), "")
        << "the file's slot " << kSlot << " is not the slot as the device holds it";

    // A fresh amplifier, connected again: Load All of the file brings the slot back locked.
    m_dev.ModifyState([](DeviceState& s) { s = DeviceState::Defaults(); });
    r9test::WindowClick(m_view->m_btnConnect.Widget());
    ASSERT_TRUE(
        Pump([&] { return !m_view->m_bLinkOpen.load() && g_nLinkState.load() == LINK_NONE; }, kTransferMs))
        << "the click on Connect closed the link";
    r9test::WindowClick(m_view->m_btnConnect.Widget());
    ASSERT_TRUE(WaitOnline(kTransferMs)) << "the second click connected";
    ASSERT_TRUE(Pump([&] { return m_view->IsWindowEnabled() != 0; }, kTransferMs));
    ASSERT_TRUE(Idle());
    ASSERT_FALSE(LockedOnDevice(m_dev.GetState().stored[kSlot - 1]));
    m_boxes.clear();
    Presets(ID_LOAD_ALL_PRESETS, file);
    ASSERT_EQ(m_typed, file) << "the file dialog's name field never took the typed path";
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().stored[kSlot - 1] == before.stored[kSlot - 1]; }, 15000))
        << "Load All did not bring slot " << kSlot << " back as it was (boxes: " << m_boxes.size()
        << (m_boxes.empty() ? "" : ", first: " + m_boxes[0]) << "); outputs differing: "
        << OutputsDiffering(m_dev.GetState().stored[kSlot - 1], before.stored[kSlot - 1]);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Questions(), 0u) << "Load All asked \"File Data Error!\" about the file Save All wrote";

    // The slot loads locked and opens with the code.
    Presets(ID_LOAD_MACHINE_PRESET);
    ASSERT_TRUE(Pump([&] { return g_bDataLocked.load() == 1 && m_view->m_bLockButton; }, kTransferMs))
        << "slot " << kSlot << " loaded unlocked";
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(LockedOnDevice(m_dev.GetState().live));
    ClickLockButton(false);
}

INSTANTIATE_TEST_SUITE_P(Live, LockedBackupRoadLinkTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "UnlockedAfterTheSave" : "StillLocked"; });

// A value out of range in a locked slot still asks; Yes resets only the faulty records, and the
// slot keeps its lock and code.
TEST_F(LockedBackupLinkTest, AValueOutOfRangeInALockedSlotResetsOnlyItsRecordsAndKeepsTheLock) {
    constexpr BYTE kBadPolarity = 10;
    constexpr int kFaulty[] = {0, 4}; // output 1 carries the lock's marker and code
    LockAndSaveSlot();
    if (HasFatalFailure())
        return;
    m_dev.ModifyState([&](DeviceState& s) {
        for (int j : kFaulty)
            s.stored[kSlot - 1].outputs[j].polarity = kBadPolarity ^ LOCK_MASK;
    });
    const DeviceState before = m_dev.GetState();
    const std::string file = Path("mended.jtah");
    const size_t from = m_dev.GetRequestCount();
    SaveAll(file);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Questions(), 1u) << "Save All wrote a locked slot's polarity " << int(kBadPolarity)
                               << " without asking \"File Data Error!\"";
    EXPECT_EQ(SlotWrites(from), (std::vector<std::string>{"preset 1 output 1", "preset 1 output 5"}))
        << "Yes sent other records than the faulty ones";
    const PresetImage held = m_dev.GetState().stored[kSlot - 1];
    EXPECT_EQ(OutputsDiffering(held, before.stored[kSlot - 1]), "1 5");
    EXPECT_TRUE(LockedOnDevice(held)) << "the reset slot lost its lock on the device";
    EXPECT_EQ(CodeOf(held), kCode) << "the reset slot holds another code";
    const PresetImage plain = Unscrambled(held);
    for (int j : kFaulty)
        EXPECT_EQ(plain.outputs[j].polarity, g_defOutRecords[j].polarity)
            << "output " << j + 1 << " was not reset (unscrambled)";
    const PresetReadResult read = Decode(file);
    ASSERT_TRUE(read.ok) << "the saved file does not decode";
    EXPECT_EQ(OutputsDiffering(read.records.stored[kSlot - 1], held), "")
        << "the file's slot is not the slot as the device holds it";
}

} // namespace
