// The data lock end to end: the whole view offscreen, online against the emulator over TCP, the lock
// and unlock prompts answered by typing into them. After a lock, a reconnect or a fresh program, and
// the unlock, the device, a machine preset saved afterwards and a preset file hold unlocked lock
// blocks: no code and no mask bytes; so does the device after the unlock prompt's reset.
#include "OutputPageLinkFixture.h"

#include "model/Conversions.h"
#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetFileIo.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "presets/SaveDlg.h"
#include "shell/UnlockDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A whole-preset transfer or a connect's read on a busy machine (scaled by the time scale), as far
// as the case's own time allows.
constexpr int kTransferMs = 30000;
// A wait that fails ends this long after the case began, before the runner's limit of 60 s, so its
// assertion is the one that speaks.
constexpr auto kCaseBudget = std::chrono::seconds(52);

constexpr char kCode[] = "a1b2c3";

// The block every output carries once unlocked: ' ', the lock option, no code.
bool IsUnlockedBlock(const OutputRecord& out, BYTE option) {
    const LockMarkBlock mark = out.GetLockMark();
    static const char kNoCode[6] = {};
    return mark.marker == LOCK_MARKER_UNLOCKED && mark.lockOption == option &&
           std::memcmp(mark.code, kNoCode, sizeof kNoCode) == 0;
}

// Output 1 keeps the device's lock option; the others' bytes were no option (cleared to 0).
bool AllUnlocked(const PresetImage& image, BYTE option) {
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        if (!IsUnlockedBlock(image.outputs[j], j == 0 ? option : 0))
            return false;
    return true;
}

std::string Block(const OutputRecord& out) {
    std::string s;
    char hex[4];
    for (int k = 0; k < 8; ++k) {
        std::snprintf(hex, sizeof hex, "%02x ", static_cast<BYTE>(out.name[k]));
        s += hex;
    }
    return s;
}

std::string Blocks(const PresetImage& image) {
    std::string s;
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        s += "\n  output " + std::to_string(j + 1) + ": " + Block(image.outputs[j]);
    return s;
}

bool SameOutputs(const PresetImage& a, const PresetImage& b) {
    return std::memcmp(a.outputs, b.outputs, sizeof a.outputs) == 0;
}

class UnlockLinkTest : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallServices();
        SetFileDialogHook([this](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            chosen.push_back(m_file);
            return TRUE;
        });
        // The prompts: the code typed into the field that has the keyboard, then the first button
        // (or the unlock prompt's reset).
        CDialog::SetModalHook([this](CDialog& dlg) {
            if (dynamic_cast<CUnlockDlg*>(&dlg)) {
                ++m_prompts;
                r9test::Pump();
                r9test::WindowType(dlg.Widget(), kCode);
                r9test::WindowClick(dlg.GetDlgItem(m_promptButton)->Widget());
            } else if (auto* entry = dynamic_cast<CSaveDlg*>(&dlg)) {
                entry->m_editName.SetWindowText("Open");
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            } else if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
                program->SaveAs(3);
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }
    void InstallServices() {
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
    }
    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }
    // kTransferMs, or what is left of the case's budget when that is less (unscaled, as the waits
    // take it).
    int TransferMs() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_caseStart + kCaseBudget - std::chrono::steady_clock::now());
        return std::clamp(static_cast<int>(left.count() / r9test::TimeScale()), 1, kTransferMs);
    }
    bool Idle() {
        return Pump([&] { return !g_bTransferBusy.load() && m_view->m_command.Queue().GetQueueCount() == 0; },
                    TransferMs()) &&
               WaitLinkIdle(TransferMs());
    }
    void ClickLockButton() {
        const int prompts = m_prompts;
        r9test::WindowClick(m_view->m_btnLock.Widget());
        r9test::Pump();
        ASSERT_EQ(m_prompts, prompts + 1) << "the click opened the prompt";
    }

    // Disconnect and Connect with the Connect button.
    void Reconnect() {
        r9test::WindowClick(m_view->m_btnConnect.Widget());
        ASSERT_TRUE(Pump([&] { return !m_view->m_bLinkOpen.load() && g_nLinkState.load() == LINK_NONE; },
                         TransferMs()))
            << "the click on Connect closed the link";
        r9test::WindowClick(m_view->m_btnConnect.Widget());
        ASSERT_TRUE(WaitOnline(TransferMs())) << "the second click connected";
        ASSERT_TRUE(Pump([&] { return m_view->IsWindowEnabled() != 0; }, TransferMs()));
    }
    // A fresh program against the same device: the view and the document go, the globals take their
    // start values, and a new view connects and reads the device.
    void Restart() {
        m_services.reset();
        m_view.reset();
        Pump([] { return false; }, 20);
        SetLinkDocument(nullptr);
        m_doc.reset();
        r9test::ResetLinkGlobals();
        g_strDevIP = "127.0.0.1";
        g_nNetPort = m_dev.GetTcpPort();
        m_doc = std::make_unique<CKTV_Data>();
        m_doc->InitLinkTable();
        SetLinkDocument(m_doc.get());
        m_view = std::make_unique<CTRV410View>();
        ASSERT_TRUE(m_view->CreateView());
        r9test::ShortenViewTimings(*m_view);
        m_view->OnInitialUpdate();
        m_view->ShowWindow(SW_SHOW);
        m_page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        InstallServices();
        m_view->m_net.m_bReachable = 1;
        ASSERT_TRUE(m_view->ConnectNet());
        ASSERT_TRUE(WaitOnline(TransferMs()));
        ASSERT_TRUE(Pump([&] { return m_view->IsWindowEnabled() != 0; }, TransferMs()));
    }
    void Reopen(bool restart) {
        if (restart)
            Restart();
        else
            Reconnect();
    }

    const std::chrono::steady_clock::time_point m_caseStart = std::chrono::steady_clock::now();
    std::unique_ptr<CViewPresetServices> m_services;
    std::string m_file;
    int m_prompts = 0;
    UINT m_promptButton = IDOK;
};

} // namespace

TEST_F(UnlockLinkTest, UnlockedDataLeaveNoCodeAndNoMaskBytesOnTheDeviceOrInFiles) {
    constexpr BYTE kOption = 1;
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "lock, restart, unlock" : "lock, reconnect, unlock");
        // The device keeps lock option 1; the program reads it.
        m_dev.ModifyState([](DeviceState& s) {
            LockMarkBlock mark = s.live.outputs[0].GetLockMark();
            mark.lockOption = kOption;
            s.live.outputs[0].SetLockMark(mark);
        });
        Reopen(restart);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(ProgramImage().outputs[0].GetLockMark().lockOption, kOption);

        // Lock: the device holds the scrambled code.
        ClickLockButton();
        ASSERT_EQ(g_bDataLocked.load(), 1);
        ASSERT_TRUE(Pump(
            [&] {
                const LockMarkBlock mark = m_dev.GetState().live.outputs[0].GetLockMark();
                return mark.marker == LOCK_MARKER_LOCKED && mark.code[5] == (kCode[5] ^ LOCK_MASK);
            },
            TransferMs()))
            << Blocks(m_dev.GetState().live);
        ASSERT_TRUE(Idle());

        Reopen(restart);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_view->m_bLockButton) << "the device's data read as locked";
        EXPECT_EQ(ProgramImage().outputs[0].GetLockMark().lockOption, kOption) << "unscrambled";

        // Unlock: all eight blocks on the device become unlocked ones, and the device holds what
        // the program has.
        ClickLockButton();
        ASSERT_EQ(g_bDataLocked.load(), 0);
        EXPECT_FALSE(m_view->m_bLockButton);
        ASSERT_TRUE(Pump([&] { return AllUnlocked(m_dev.GetState().live, kOption); }, TransferMs()))
            << Blocks(m_dev.GetState().live);
        ASSERT_TRUE(Idle());
        const PresetImage live = ProgramImage();
        EXPECT_TRUE(AllUnlocked(live, kOption)) << Blocks(live);
        EXPECT_TRUE(SameOutputs(m_dev.GetState().live, live)) << "the device holds the program's outputs";

        // A machine preset saved now.
        Command(ID_SAVE_MACHINE_PRESET);
        ASSERT_TRUE(Pump(
            [&] {
                const DeviceState s = m_dev.GetState();
                return FieldToString(s.stored[2].system.name, 16) == "Open" && SameOutputs(s.stored[2], live);
            },
            TransferMs()))
            << Blocks(m_dev.GetState().stored[2]);
        EXPECT_TRUE(AllUnlocked(m_dev.GetState().stored[2], kOption));
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(AllUnlocked(m_dev.GetState().live, kOption)) << Blocks(m_dev.GetState().live);

        // A preset file saved now.
        m_file = (fs::path(m_dir) / (restart ? "restart.jtsh" : "reconnect.jtsh")).string();
        Command(ID_SAVE_PC_PRESET);
        std::vector<BYTE> bytes;
        ASSERT_TRUE(CPresetFileIo::ReadWholeFile(m_file.c_str(), bytes));
        CJsonPreset json;
        const PresetReadResult read = json.DecodeSingle(bytes.data(), bytes.size(), PresetRecords{});
        ASSERT_TRUE(read.ok);
        EXPECT_FALSE(read.records.locked);
        EXPECT_TRUE(AllUnlocked(read.records.live, kOption)) << Blocks(read.records.live);
        EXPECT_TRUE(SameOutputs(read.records.live, live));
        ASSERT_TRUE(Idle());
    }
}

TEST_F(UnlockLinkTest, TheUnlockPromptsResetLeavesUnlockedBlocksOnTheDevice) {
    for (const BYTE option : {BYTE{1}, BYTE{0}}) {
        SCOPED_TRACE(option);
        m_dev.ModifyState([option](DeviceState& s) {
            LockMarkBlock mark = s.live.outputs[0].GetLockMark();
            mark.lockOption = option;
            s.live.outputs[0].SetLockMark(mark);
        });
        Reconnect();
        if (HasFatalFailure())
            return;
        m_promptButton = IDOK;
        ClickLockButton();
        ASSERT_EQ(g_bDataLocked.load(), 1);
        ASSERT_TRUE(
            Pump([&] { return m_dev.GetState().live.outputs[0].GetLockMark().marker == LOCK_MARKER_LOCKED; },
                 TransferMs()));
        ASSERT_TRUE(Idle());

        // The reset clears the outputs to their defaults; their blocks are the ones an unlock
        // writes, and output 1 keeps the device's lock option.
        m_promptButton = CUnlockDlg::IDC_RESET;
        ClickLockButton();
        ASSERT_EQ(g_bDataLocked.load(), 0);
        ASSERT_TRUE(Pump([&] { return AllUnlocked(m_dev.GetState().live, option); }, TransferMs()))
            << Blocks(m_dev.GetState().live);
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(SameOutputs(m_dev.GetState().live, ProgramImage()))
            << "the device holds the program's outputs";
    }
}
