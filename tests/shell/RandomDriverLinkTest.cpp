// A seeded random user against the whole view online with the emulator: clicks, double clicks,
// drags, wheel turns, keys, typing and pasting on whatever the window shows, picks in every menu,
// list and dialog that opens, loads of good and bad files of every kind, and the device's own
// changes and link cuts between them. After each step settles, the program's rules are checked:
// the device holds the program's data, a tweeter output is protected, a locked map stays as it was,
// no box shows under another window and no step holds the UI thread. A failure prints the seed and
// the steps; R9_DRIVER_SEED reruns one seed (case 0), R9_DRIVER_STEPS sets the number of steps and
// R9_DRIVER_LOG prints the steps of a run that passed too.
#include "OutputPageLinkFixture.h"

#include "ClickPoints.h"
#include "FieldWrites.h"
#include "MasterAfterStep.h"
#include "ShownOutputMismatch.h"
#include "SubPanelMismatch.h"
#include "TransferStart.h"
#include "Tuning.h"

#include "controls/AppObjects.h"
#include "devsim/DeviceProtocol.h"
#include "devsim/DevsimRequestLog.h"
#include "controls/BitmapSlider.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_OutData.h"
#include "model/PlacementRule.h"
#include "model/RecordRanges.h"
#include "model/SpeakerPos.h"
#include "pages/input/MixKnobMap.h"
#include "pages/input/PopuMixInput.h"
#include "pages/output/DelayLevelHelper.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/ZNStatic.h"
#include "platform/core/Registry.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ShellApi.h"
#include "presets/JsonPreset.h"
#include "presets/OutputMapFile.h"
#include "presets/PresetArchive.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "presets/SaveDlg.h"
#include "shell/All_Link_Dlg.h"
#include "shell/DataLock.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/PasswordDlg.h"
#include "shell/QuestionDlg.h"
#include "shell/MainFrame.h"
#include "shell/TRV410App.h"
#include "shell/TRV410Doc.h"
#include "shell/UnlockDlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "support/TimeScale.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <cxxabi.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each case runs a fixed number of steps; a step's settling has its own deadline, and no step starts
// later than the guard after the case began, so a case never meets the 60 s limit of ctest (and of
// the sanitizer shards' watchdog). That limit does not grow with the tests' time factor, so neither
// does the run guard, and a scaled settle ends early enough to report its seed within it. Every
// other bound of the driver is a wait, and scales as the tests' waits do (r9test::Ms).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSteps = 20;
#else
constexpr int kDefaultSteps = 80;
#endif
constexpr int kCaseLimitMs = 60000;
constexpr int kReportMs = 3000;
constexpr int kRunGuardMs = 48000;
constexpr int kSettleMs = 12000;
// A dialog with no hand in it, and a link that stays closed, for this long end their waits.
constexpr int kDialogGuardMs = 5000;
constexpr int kClosedMs = 300;
// The steps a CI seed may add while it has not reached its own roads (the sanitizer build owes none).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kExtraSteps = 0;
#else
constexpr int kExtraSteps = 40;
#endif
// Trailing idle polls that end a settle.
constexpr long kIdlePolls = 3;
// The longest a step may hold the UI thread (scaled by the time scale); the sanitizers slow the
// drawing and the models far more than the link's timings the scale was made for.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kHoldLimitMs = 2000;
#else
constexpr int kHoldLimitMs = 1000;
#endif
constexpr unsigned kSeeds[] = {9029, 9058, 9087, 8115};

constexpr char kCode[] = "a1b2c3";
constexpr BYTE kStrayLockOption = 0x20;
// Output 1 FL-Woofer, output 2 FL-Mid-Woofer.
constexpr BYTE kWideMap[2] = {3, 5};

// The roads the driver must reach. Each of CI's seeds owns the roads whose number leaves its case
// number when divided by the number of seeds, steers a part of its steps to the roads it has not
// reached (its own first) and fails naming each own road it missed: CI's seeds together reach the
// whole list.
enum Road : int {
    kMapFileRead,
    kMapFileRefused,
    kJsonPresetSent,
    kArchivePresetSent,
    kAllPresetsSent,
    kSlotSave,
    kSlotLoad,
    kFactoryReset,
    kDataReset,
    kOutputEqReset,
    kInputEqReset,
    kCopyByMenu,
    kPasteByMenu,
    kCopyByKeys,
    kPasteByKeys,
    kPositionPick,
    kLrLink,
    kInputChoice,
    kInputSend,
    kTypedField,
    kGraphDrag,
    kTweeterTyped,
    kTweeterDragged,
    kLockedMap,
    kAmpChangeInHold,
    kAmpChangeInBatch,
    kCutInBatch,
    kDisabledInput,
    kDisabledInBatch,
    kPlacementRefused,
    kAmpInputInBatch,
    kChangeWhileWaiting,
    kPickedMapReadBack,
    kPasteTweeterAfterArchive,
    kPasteTweeterAfterReconnect,
    kAmpVolumeThenPageWrite,
    kAllPresetsFresh,
    kLostAnswerRepeat,
    kMasterOffThenHeld,
    kAmpVolumeThenFile,
    kTypedThenPaste,
    kBrokenFiles,
    kMasterPressInHold,
    kOddAtConnect,
    kSaveAllBadSlot,
    kDisconnectTyped,
    kOtherByte9,
    kCustomerLocked,
    kMixerKeys,
    kSlotRowClicked,
    kFirmwareQuitLate,
    kPanelPolarity,
    // Last: No closes the program, which ends the case.
    kFaultySlotNo,
    // After the steps: the whole program, ended by the system.
    kWindowManagerClose,
    kTermSignal,
    // The moment the end comes at, besides the delay being typed.
    kEndInFileDialog,
    kEndInModal,
    kEndInTransfer,
    kEndInBox,
    // Numbered so that each falls to the seed that steers to it (a road's seed is its number mod 4).
    kLockedSaveAll,
    kEndInFirmware,
    kSubPanelPick,
    kTypedOnly,
    kRoadCount
};
constexpr bool IsStepRoad(int road) {
    return road < kFaultySlotNo || road == kLockedSaveAll || road > kEndInFirmware;
}
// The hand-broken files: a value out of range in a field with a control (the data question), in
// fields without one (the question too), a speaker code out of range and an array cut short (the
// read error). Their stems; the map file's broken files are "badmap*.vtac".
enum Broken : int { kBrokenControl, kBrokenFree, kBrokenCode, kBrokenShort, kBrokenMap, kBrokenCount };
constexpr const char* kBrokenStems[kBrokenCount] = {"control", "free", "code", "short", "badmap"};
constexpr const char* kPresetKinds[] = {".jtsh", ".jssh", ".jtah", ".jsah", ".vtas", ".vtaa"};
// Output 4's delay and input 4's band 3 gain out of range (both have a control); output 1 "on",
// output 5's polarity, output 3's GEQ mode, output 6's limiter threshold and input 2's phase out of
// range (no control of their own; the phase lies past the input bytes a JSON file carries). The
// live preset holds them, and stored preset 2 of an all-presets file.
constexpr int kBadDelay = DELAY_MAX_SAMPLES + 1;
constexpr int kBadGain = 3000;
constexpr BYTE kBadOn = 9;
constexpr BYTE kBadPolarity = 7;
constexpr BYTE kBadGeqMode = 200;
constexpr int kBadLimThreshold = 999;
constexpr BYTE kBadPhase = 5;
constexpr int kBrokenStored = 1;
constexpr BYTE kBadCode = 30;

constexpr const char* kRoadNames[kRoadCount] = {
    "valid map file read (.vtac)",
    "map file refused",
    "single preset file sent (JSON)",
    "single preset file sent (archive)",
    "all-presets file sent",
    "slot save",
    "slot load",
    "factory reset",
    "locked data reset",
    "output EQ reset",
    "input EQ reset",
    "output copy by the right-button menu",
    "output paste by the right-button menu",
    "output copy by Ctrl+C",
    "output paste by Ctrl+V",
    "position pick on a strip",
    "L&R link",
    "input choice",
    "input channel send",
    "typed field",
    "graph drag",
    "a tweeter's high-pass typed below its floor",
    "a tweeter's high-pass dragged below its floor",
    "pick tried on a locked map",
    "amplifier's own change while a frame of a master hold is answered late, once its switch-on while the "
    "user's master is off",
    "amplifier's own change while a frame of a batch is answered late",
    "WIFI cut during a batch",
    "click or key on a disabled control",
    "click or key on a disabled control during a transfer",
    "a map only a wider placement rule takes, refused",
    "amplifier's input pick while a frame of an all-presets file's batch is answered late",
    "a paste started while a pick's late map write holds the master",
    "a map made by picks saved and read back from its own file",
    "a paste onto a tweeter after a map-less archive",
    "a paste onto a tweeter after a reconnect",
    "the amplifier's volume set while idle, then a page's write of the system data",
    "all-presets file sent before any stored preset was read",
    "a write of the system data whose answer is lost: the amplifier acts before the link sends it again",
    "the master switched off while its read is answered late, and at once a held change",
    "the amplifier's volume set while idle, then a preset file at the program's volume",
    "a field left while its typed text is being edited, then a paste onto another output",
    "hand-broken files: the data question answered Yes for a field with a control and for fields without "
    "one (an archive, which carries an input's phase), a speaker code out of range and a short array "
    "refused, a broken map file refused",
    "the master pressed off and on while a pick's or a preset file's held change waits for a late read, its "
    "button watched until the hold ends",
    "the device holding at connect a mixer mask with a knob bit set (kept, its EQ too), a system byte "
    "out of range (Yes resets only that byte) and an input type out of range",
    "Save All after a stored preset took a value out of range, then Load All of the file it wrote",
    "Disconnect while a delay is being typed",
    "the master pressed while the device's system answers carry another byte 9 and preset byte",
    "the customer's roads under the lock: the PEQ/GEQ button's Yes, a paste and a level, delay, mute or "
    "phase change leave the locked outputs' bands and crossovers alone; the L&R link is greyed and refused",
    "the mixer opened with its code, Escape and Return pressed in a knob's field",
    "each machine-preset dialog's action on a row clicked at its number and at its name",
    "the firmware dialog's Quit during an update, its question answered Yes after the update ended",
    "the current output's strip polarity clicked, then the output page's polarity button left of the strips",
    "No to the data question of a faulty slot's load or of a hand-broken file",
    "the whole program ended by the window manager's close while a delay is being typed",
    "the whole program ended by SIGTERM while a delay is being typed",
    "the whole program ended with a Presets-menu file dialog open (Save As or Load PC Presets File, Save All "
    "or Load All Presets)",
    "the whole program ended under a modal dialog (a question, About, the lock prompt, the firmware dialog)",
    "the whole program ended mid preset transfer, the master back on the device after the end",
    "the whole program ended with a question box open (the output map's lock question), answered as its "
    "cancel",
    "machine presets saved under the lock, then Save All: no data question, the stored presets unchanged",
    "the whole program ended during a firmware update on a slow device, the image whole on the device after "
    "the end",
    "SUB down, then a strip's speaker list turns an output of another level into a subwoofer",
    "another output chosen, then a value typed into its high-pass or low-pass field: only the typed value "
    "goes out",
};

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
            // A road that keeps a dialog open on purpose has the hand in it until its own bound.
            const bool held = open && open == m_handHeld && Clock::now() < m_handHeldUntil;
            if (!open || m_depth > 0 || open != m_guarded || held) {
                m_guarded = open;
                m_guardedSince = m_clock.elapsed();
                return;
            }
            if (m_clock.elapsed() - m_guardedSince > r9test::Ms(kDialogGuardMs)) {
                Violation("the dialog " + ClassName(open) + " stayed open without an answer");
                open->EndDialog(IDCANCEL);
            }
        });
        m_tick.setInterval(5);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Tick(); });
        m_clock.start();
        m_beat.start();
        m_guard.start();
        m_tick.start();
    }
    void TearDown() override {
        if (!m_setUp)
            return;
        m_beat.stop();
        m_guard.stop();
        m_tick.stop();
        if (m_view)
            RestoreAnswerWindows();
        CDialog::SetModalHook(nullptr);
        CMenu::SetTrackHook({});
        SetFileDialogHook(nullptr);
        SetPrintDialogHook(nullptr);
        SetShellExecuteHook(nullptr);
        SetFolderPickerHook(nullptr);
        QApplication::clipboard()->clear();
        m_mainWnd.reset();
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }
    // The whole program of the last road goes before the doubles.
    void ReleaseProgram() override {
        m_app.reset();
        OnlineOutputPageTest::ReleaseProgram();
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
        m_baseVolume = base.systemData.masterVolume.Get();
        // The files bring an input other than the device's.
        m_fileInputType = static_cast<BYTE>((base.sourceSet.inputType + 2) % NUM_INPUT_TYPES);
        base.sourceSet.inputType = m_fileInputType;
        // Output 1's lock option: a stray value the program clears on every image it takes.
        LockMarkBlock stray = base.live.outputs[0].GetLockMark();
        stray.lockOption = kStrayLockOption;
        base.live.outputs[0].SetLockMark(stray);
        for (PresetImage& s : base.stored)
            s = base.live;
        // A whole crossover table: an output the map leaves empty keeps its own filters.
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            base.xoverTable[j] = base.live.outputs[j].xover;
        // CH1 a tweeter whose high-pass the file holds at 70 Hz, CH2 a full-range output at 70 Hz.
        PresetRecords tweeter = base;
        auto put = [](PresetRecords& r, int out, BYTE code, int hp, int slope) {
            r.speakerMap.speakerMap.bytes[out] = code;
            r.live.outputs[out].position = code;
            r.live.outputs[out].xover.hpFreq = static_cast<SHORT>(hp);
            r.live.outputs[out].xover.hpSlope = static_cast<BYTE>(slope);
            r.xoverTable[out] = r.live.outputs[out].xover;
            // An all-presets file's stored presets play under the same map: each gets the rule too.
            for (PresetImage& stored : r.stored) {
                stored.outputs[out].position = code;
                stored.outputs[out].xover = r.live.outputs[out].xover;
            }
        };
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            tweeter.speakerMap.speakerMap.bytes[j] = 0;
            tweeter.live.outputs[j].position = 0;
        }
        put(tweeter, 0, 1, 70, 1);                  // FL-Tweeter
        put(tweeter, 1, 15, 70, 1);                 // RL-Full
        put(tweeter, 2, 19, 2000, XOVER_SLOPE_OFF); // C-Tweeter, slope off
        PresetRecords full = base;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            full.speakerMap.speakerMap.bytes[j] = 0;
            full.live.outputs[j].position = 0;
        }
        put(full, 0, 6, 70, 1);  // FL-Full
        put(full, 1, 13, 70, 1); // RL-Tweeter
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
        // Maps the strips make: a few outputs placed, one side each, the rest empty.
        PresetRecords twoTweeters = base;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            twoTweeters.speakerMap.speakerMap.bytes[j] = 0;
            twoTweeters.live.outputs[j].position = 0;
        }
        put(twoTweeters, 0, 1, 70, 1); // FL-Tweeter, its file at 70 Hz
        put(twoTweeters, 1, 7, 70, 1); // FR-Tweeter
        PresetRecords twoFull = base;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            twoFull.speakerMap.speakerMap.bytes[j] = 0;
            twoFull.live.outputs[j].position = 0;
        }
        put(twoFull, 0, 6, 70, 1);  // FL-Full
        put(twoFull, 1, 12, 70, 1); // FR-Full
        // Output 4 a band and a level of its own: pasted onto another output it changes it.
        twoFull.live.outputs[3].bands[2].gainCode.Set(static_cast<SHORT>(660));
        twoFull.live.outputs[3].levelCode = static_cast<WORD>(540);
        COutputMapFile::WriteFile(Path("tweeter.vtac").c_str(), twoTweeters);
        COutputMapFile::WriteFile(Path("full.vtac").c_str(), twoFull);
        COutputMapFile::WriteFile(Path("mixed.vtac").c_str(), tweeter);
        json.WriteSingleFile(Path("tweeters.jtsh").c_str(), twoTweeters);
        json.WriteCompleteFile(Path("fronts.jtah").c_str(), twoFull);
        // Locked data whose outputs each hold bands of their own and a left and right pair: a
        // reset, a paste or a link that touched the tuning shows on the device.
        PresetRecords lockedEq = twoFull;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            for (int n = 0; n < 3; ++n)
                lockedEq.live.outputs[j].bands[n].gainCode.Set(
                    static_cast<SHORT>(GAIN_CODE_0DB + 6 * (j + 1) + 4 * n));
        lockedEq.locked = true;
        lockedEq.lockPassword = kCode;
        lockedEq.ApplyLockMark();
        json.WriteCompleteFile(Path("lockedeq.jtah").c_str(), lockedEq);
        CPresetArchive::WritePresetFile(Path("fronts.vtas").c_str(), twoFull);
        CPresetArchive::WriteAllPresetsFile(Path("tweeters.vtaa").c_str(), twoTweeters);
        // A map the strips cannot make: codes 1..8 on outputs 1..8.
        PresetRecords straight = base;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            straight.speakerMap.speakerMap.bytes[j] = static_cast<BYTE>(j + 1);
        COutputMapFile::WriteFile(Path("straight.vtac").c_str(), straight);
        // FL-Woofer on output 1 beside FL-Mid-Woofer on output 2: the placement rule refuses them
        // together, a rule one bit wider would not (a single preset archive holds no map).
        PresetRecords wide = base;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            wide.speakerMap.speakerMap.bytes[j] = 0;
            wide.live.outputs[j].position = 0;
        }
        put(wide, 0, kWideMap[0], 70, 1);
        put(wide, 1, kWideMap[1], 70, 1);
        COutputMapFile::WriteFile(Path("wide.vtac").c_str(), wide);
        json.WriteSingleFile(Path("wide.jtsh").c_str(), wide);
        json.WriteCompleteFile(Path("wide.jtah").c_str(), wide);
        CPresetArchive::WriteAllPresetsFile(Path("wide.vtaa").c_str(), wide);
        // Files that are no files of their kind.
        std::vector<BYTE> junk(300);
        for (size_t i = 0; i < junk.size(); ++i)
            junk[i] = static_cast<BYTE>(i * 7 + 3);
        for (const char* name : {"junk.jtsh", "junk.jtah", "junk.vtas", "junk.vtaa", "junk.vtac"})
            WriteBytes(Path(name), junk);
        WriteBytes(Path("empty.vtac"), {});
        WriteBytes(Path("empty.jtsh"), {});
        MakeBrokenFiles(base);
        for (const auto& e : fs::directory_iterator(fs::path(m_dir) / "files"))
            m_files.push_back(e.path().string());
        std::sort(m_files.begin(), m_files.end());
    }

    static bool IsAllPresetsKind(const std::string& ext) {
        return ext == ".jtah" || ext == ".jsah" || ext == ".vtaa";
    }
    // One record set written as a file of the kind `ext`.
    void WriteKind(const std::string& name, const PresetRecords& r) {
        const std::string ext = fs::path(name).extension().string();
        CJsonPreset json;
        if (ext == ".vtas")
            CPresetArchive::WritePresetFile(Path(name).c_str(), r);
        else if (ext == ".vtaa")
            CPresetArchive::WriteAllPresetsFile(Path(name).c_str(), r);
        else if (IsAllPresetsKind(ext))
            json.WriteCompleteFile(Path(name).c_str(), r);
        else
            json.WriteSingleFile(Path(name).c_str(), r);
    }
    // The printed JSON document with the last value of an array taken out: the array after `key`,
    // or its inner array number `inner`.
    static std::string CutArray(std::string text, const std::string& key, int inner = -1) {
        size_t at = text.find("\"" + key + "\"");
        at = text.find('[', at);
        for (int k = 0; k <= inner; ++k)
            at = text.find('[', at + 1);
        const size_t end = text.find(']', at);
        const size_t comma = text.rfind(',', end);
        if (at == std::string::npos || end == std::string::npos || comma == std::string::npos || comma < at)
            return text;
        text.erase(comma, end - comma);
        return text;
    }
    // The hand-broken files of each kind (see Broken).
    void MakeBrokenFiles(const PresetRecords& base) {
        // Every record of the broken files holds valid values the device does not hold yet: after
        // Yes each record in range must reach it as the file holds it.
        PresetRecords marked = base;
        const auto mark = [](PresetImage& image, int k) {
            for (int j = 0; j < NUM_OUTPUTS; ++j) {
                image.outputs[j].delay = static_cast<SHORT>(7 + 11 * j + 3 * k);
                image.outputs[j].levelCode = static_cast<WORD>(LEVEL_CODE_0DB - 20 - 10 * j - k);
                image.outputs[j].bands[1].gainCode.Set(static_cast<SHORT>(GAIN_CODE_0DB + 30 + 5 * j + k));
            }
            for (int i = 0; i < NUM_INPUTS; ++i)
                image.inputs[i].bands[1].gainCode.Set(static_cast<SHORT>(GAIN_CODE_0DB - 40 - 5 * i - k));
        };
        mark(marked.live, 0);
        for (int k = 0; k < NUM_STORED_PRESETS; ++k)
            mark(marked.stored[k], 1 + k);
        const auto breakControl = [](PresetImage& image) {
            image.outputs[3].delay = static_cast<SHORT>(kBadDelay);
            image.inputs[3].bands[2].gainCode.Set(static_cast<SHORT>(kBadGain));
        };
        const auto breakFree = [](PresetImage& image) {
            image.outputs[0].on = kBadOn;
            image.outputs[4].polarity = kBadPolarity;
            image.outputs[2].geqMode = kBadGeqMode;
            image.outputs[5].limThreshold = static_cast<WORD>(kBadLimThreshold);
            image.inputs[1].phase = kBadPhase;
        };
        PresetRecords control = marked;
        breakControl(control.live);
        breakControl(control.stored[kBrokenStored]);
        PresetRecords free = marked;
        breakFree(free.live);
        breakFree(free.stored[kBrokenStored]);
        m_brokenRecords[kBrokenControl] = control;
        m_brokenRecords[kBrokenFree] = free;
        PresetRecords code = base;
        code.speakerMap.speakerMap.bytes[1] = kBadCode;
        code.live.outputs[1].position = kBadCode;
        for (PresetImage& stored : code.stored)
            stored.outputs[1].position = kBadCode;
        for (const char* ext : kPresetKinds) {
            WriteKind(std::string("control") + ext, control);
            WriteKind(std::string("free") + ext, free);
            WriteKind(std::string("code") + ext, code);
        }
        // An array cut short: a JSON file one value short in one array, an archive a few bytes.
        CJsonPreset json;
        const auto writeJson = [this](const std::string& name, std::string text) {
            CJsonPreset::Scramble(reinterpret_cast<BYTE*>(text.data()), text.size());
            WriteBytes(Path(name), std::vector<BYTE>(text.begin(), text.end()));
        };
        writeJson("short.jtsh", CutArray(json.PrintSingle(base, std::time(nullptr)), "output", 2));
        writeJson("short.jssh", CutArray(json.PrintSingle(base, std::time(nullptr)), "system_data"));
        writeJson("short.jtah", CutArray(json.PrintComplete(base, std::time(nullptr)), "music", 1));
        writeJson("short.jsah", CutArray(json.PrintComplete(base, std::time(nullptr)), "pc_source_set"));
        for (const char* ext : {".vtas", ".vtaa"}) {
            WriteKind(std::string("short") + ext, base);
            std::vector<BYTE> bytes;
            {
                std::ifstream in(Path(std::string("short") + ext), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            bytes.resize(bytes.size() > 40 ? bytes.size() - 37 : 0);
            WriteBytes(Path(std::string("short") + ext), bytes);
        }
        // The map file: a code out of range, a crossover out of range, cut short.
        PresetRecords mapCode = base;
        mapCode.speakerMap.speakerMap.bytes[1] = kBadCode;
        COutputMapFile::WriteFile(Path("badmap-code.vtac").c_str(), mapCode);
        PresetRecords mapXover = base;
        mapXover.xoverTable[2].hpFreq = static_cast<SHORT>(MAX_FREQ + 1);
        COutputMapFile::WriteFile(Path("badmap-xover.vtac").c_str(), mapXover);
        std::vector<BYTE> map = COutputMapFile::Encode(base);
        map.resize(map.size() - 5);
        WriteBytes(Path("badmap-short.vtac"), map);
    }

    // ---- The log of the steps --------------------------------------------------------------

    void Note(const std::string& what) {
        if (!m_steps.empty())
            m_steps.back() += "\n      " + what;
    }
    std::string Replay() const {
        std::ostringstream s;
        s << "seed " << m_seed << " (rerun: R9_TEST_TIME_SCALE=" << r9test::TimeScale()
          << " R9_DRIVER_SEED=" << m_seed << " R9_DRIVER_STEPS=" << m_steps.size()
          << " --gtest_filter='RandomDriver/RandomDriverLinkTest.Seed/0'), steps:";
        for (size_t i = 0; i < m_steps.size(); ++i)
            s << "\n  " << i + 1 << ". " << m_steps[i];
        return s.str();
    }
    void Violation(const std::string& rule) {
        ++m_broken;
        // Going on, every broken rule is shown as it is found.
        if (std::getenv("R9_DRIVER_GO_ON"))
            std::printf("[ broken   ] step %zu: %s\n", m_steps.size(), rule.c_str());
        if (!m_violation.empty())
            return;
        m_violation = rule;
        // The bytes the device got since the step began, to set against the screen.
        // The device's log starts past what a cleared log dropped: its positions count on.
        if (std::getenv("R9_DRIVER_LOG")) {
            size_t first = 0;
            const std::vector<DevsimRequest> got = m_dev.WaitForRequestsFrom(m_stepRequests, 0, &first);
            for (size_t i = 0; i < got.size(); ++i)
                m_violation += "\n  " + CDevsimRequestLog::FormatLine(first + i, got[i].frame);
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
    // A click where the hand aims at w: mostly one of w's points worth clicking (its centre, each
    // half of a spin's arrows, places along a fader's track), now and then any point of it.
    bool ClickOn(CWnd* w, bool twice = false) {
        QWidget* widget = w->Widget();
        std::vector<r9test::ClickPoint> points;
        for (r9test::ClickPoint& p : r9test::ClickPoints(widget))
            if (p.aim == w)
                points.push_back(std::move(p));
        if (!points.empty() && Chance(80))
            return ClickAt(points[static_cast<size_t>(Rand(static_cast<int>(points.size())))], twice, true);
        return ClickAt({widget->mapTo(widget->window(), RandomPoint(widget)), w, "a point"}, twice, false);
    }
    // A click at a point of the top-level window: the event goes to whatever control is on top
    // there, as a real click's does. At a point worth clicking that is the control the point
    // belongs to: another one lying over it takes a click the user meant for the one seen.
    // Refused where a forbidden control is on top.
    bool ClickAt(const r9test::ClickPoint& p, bool twice, bool worth) {
        QWidget* top = p.aim->Widget()->window();
        const QWidget* on = top->childAt(p.at);
        if (Forbidden(on ? on : p.aim->Widget()))
            return false;
        CWnd* hit = r9test::ControlAt(top, p.at);
        m_steps.push_back(std::string(twice ? "double click " : "click ") + Describe(p.aim) + " (" + p.part +
                          ") at " + std::to_string(p.at.x()) + "," + std::to_string(p.at.y()) +
                          " of the window" +
                          (hit == p.aim ? "" : ", on " + (hit ? Describe(hit) : "the window")));
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            if (COutRoute_Dlg* s = Strip(i); s && hit == &s->m_btnPosition) {
                m_positionClicked = true;
                if (g_bOutMapLocked.load())
                    m_lockedPick = true;
            }
        HandClick(p, !worth, twice ? kDouble : kLeft, "click");
        return true;
    }
    // How the hand presses the mouse.
    enum HandPress { kLeft, kDouble, kRight, kDragStart };
    // Every press of the hand goes through here: at a point of the top-level window the press goes
    // to whatever control is on top there, which must be the one the point belongs to. At a point
    // the hand aims at (a point worth clicking, a button's or a field's centre, a strip's ground)
    // that is the control aimed at; at any point of a control it is the deepest control painted
    // there: a widget that paints nothing there is seen through and may not swallow the press.
    // Returns the control the press reaches.
    CWnd* CheckReach(const r9test::ClickPoint& p, bool anyPoint, const std::string& what) {
        QWidget* top = p.aim->Widget()->window();
        CWnd* hit = r9test::ControlAt(top, p.at);
        const auto within = [](const CWnd* outer, const CWnd* inner) {
            return inner == outer ||
                   (inner && outer && inner->Widget() && outer->Widget()->isAncestorOf(inner->Widget()));
        };
        const std::string where = "the " + what + " at " + std::to_string(p.at.x()) + "," +
                                  std::to_string(p.at.y()) + " of the window";
        if (!anyPoint) {
            if (!within(p.aim, hit))
                Violation(where + ", the " + p.part + " of " + r9test::ControlName(p.aim) + ", reaches " +
                          r9test::ControlName(hit) + ", which lies over it");
            return hit;
        }
        CWnd* seen = r9test::PaintedControlAt(top, p.at);
        if (seen && !within(seen, hit) && r9test::TakesClicks(seen))
            Violation(where + ", a point of " + r9test::ControlName(p.aim) + " where " +
                      r9test::ControlName(seen) + " shows, reaches " + r9test::ControlName(hit) +
                      ", which paints nothing there and lies over it");
        return hit;
    }
    // A click of the hand at a point of the window (CheckReach), its press and release.
    void HandClick(const r9test::ClickPoint& p, bool anyPoint, HandPress how, const std::string& what) {
        CheckReach(p, anyPoint, what);
        QWidget* top = p.aim->Widget()->window();
        if (how == kRight) {
            r9test::WindowMouse(top, QEvent::MouseButtonPress, p.at, Qt::RightButton, Qt::RightButton);
            r9test::WindowMouse(top, QEvent::MouseButtonRelease, p.at, Qt::RightButton, Qt::NoButton);
            return;
        }
        r9test::WindowClick(top, p.at);
        if (how == kDouble) {
            r9test::WindowMouse(top, QEvent::MouseButtonDblClick, p.at, Qt::LeftButton, Qt::LeftButton);
            r9test::WindowMouse(top, QEvent::MouseButtonRelease, p.at, Qt::LeftButton, Qt::NoButton);
        }
    }
    // A click at the centre of w, where the hand aims at it (a box's answer, the field it types into).
    void HandClickCentre(CWnd* w, const std::string& what) {
        QWidget* widget = w->Widget();
        HandClick({widget->mapTo(widget->window(), widget->rect().center()), w, "centre"}, false, kLeft,
                  what);
    }
    // A click at one of the points worth clicking of the controls the window shows.
    bool ClickAnywhere(bool twice) {
        const std::vector<r9test::ClickPoint> points = r9test::ClickPoints(Top());
        if (points.empty())
            return false;
        return ClickAt(points[static_cast<size_t>(Rand(static_cast<int>(points.size())))], twice, true);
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
        bool anyPoint = true;
        if (dynamic_cast<CZNStatic*>(w) && Chance(70))
            if (const QPoint h = GraphHandle(); h.x() >= 0 && widget->rect().contains(h)) {
                at = h;
                anyPoint = false;
            }
        DragFromTo(w, at, RandomPoint(widget), {}, {}, QPoint(-1, -1), anyPoint);
    }
    // The pointer comes over the start first, as a hand's does: a handle is grabbed only under it.
    // `held` runs while the button is still down at the end; `passed` after the pointer reached
    // `via`, a point the drag goes over first.
    // anyPoint: the start is any point of w, not one the hand aims at (a handle).
    void DragFromTo(CWnd* w, QPoint at, QPoint to, const std::function<void()>& held = {},
                    const std::function<void()>& passed = {}, QPoint via = QPoint(-1, -1),
                    bool anyPoint = false) {
        QWidget* widget = w->Widget();
        m_steps.push_back("drag " + Describe(w) + " from " + std::to_string(at.x()) + "," +
                          std::to_string(at.y()) +
                          (via.x() >= 0 ? " over " + std::to_string(via.x()) + "," + std::to_string(via.y())
                                        : std::string()) +
                          " to " + std::to_string(to.x()) + "," + std::to_string(to.y()));
        CheckReach({widget->mapTo(widget->window(), at), w, "start"}, anyPoint, "drag's press");
        r9test::WindowMove(widget, at);
        r9test::WindowMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QPoint from = at;
        if (via.x() >= 0) {
            for (int k = 1; k <= 2; ++k) {
                r9test::WindowMouse(widget, QEvent::MouseMove, at + (via - at) * k / 2, Qt::NoButton,
                                    Qt::LeftButton);
                QApplication::processEvents();
            }
            if (passed)
                passed();
            from = via;
        }
        for (int k = 1; k <= 4; ++k) {
            r9test::WindowMouse(widget, QEvent::MouseMove, from + (to - from) * k / 4, Qt::NoButton,
                                Qt::LeftButton);
            QApplication::processEvents();
        }
        if (held)
            held();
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
    // end: Return or Tab after the text; without, the field is left being edited.
    void TypeInto(CWnd* w, bool paste, QString text = {}, bool end = true) {
        auto* edit = dynamic_cast<CEdit*>(w);
        if (text.isEmpty())
            text = RandomText(paste);
        m_steps.push_back(std::string(paste ? "paste '" : "type '") + text.left(12).toStdString() +
                          (text.size() > 12 ? "...' (" + std::to_string(text.size()) + " characters)" : "'") +
                          " into " + Describe(w));
        m_typedInto = w;
        m_typedText = text.left(12).toStdString();
        m_typedCommit = end;
        m_typedOutput = g_nCurOut.load();
        HandClickCentre(w, "click that starts typing");
        if (edit && edit->GetSafeHwnd())
            edit->SetSel(0, -1);
        if (paste) {
            CClipboard::SetText(CString(text.toUtf8().constData()));
            r9test::WindowKey(w->Widget(), Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            r9test::WindowType(w->Widget(), text);
        }
        if (!end)
            Note("the text stays in the field being edited");
        else if (Chance(70))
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

    // The view's commands that bring another map (a slot load, a preset file, the factory reset);
    // a pick in a strip's speaker list may not while the map is locked, nor any other command.
    static bool IsViewCommand(UINT id) {
        return id == ID_LOAD_MACHINE_PRESET || id == ID_LOAD_PC_PRESET || id == ID_LOAD_ALL_PRESETS ||
               id == ID_FACTORY_RESET_MENU;
    }
    UINT PickInMenu(CMenu& menu) {
        if (!m_disabledAim.empty()) {
            Violation("the " + m_disabledAim + " opened a menu");
            return 0;
        }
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
        // A pick brings the position's crossover: under the lock the strip's list offers none.
        if (m_lockedListOutput >= 0 && g_bDataLocked.load() && !items.empty()) {
            std::string offered;
            for (size_t k = 0; k < items.size() && k < 4; ++k)
                offered += (k ? ", '" : "'") + items[k].second + "'";
            Violation("under the lock output " + std::to_string(m_lockedListOutput + 1) +
                      "'s speaker list offers " + std::to_string(items.size()) + " items enabled (" +
                      offered + (items.size() > 4 ? ", ..." : "") +
                      "): a pick brings the position's crossover, so every item is greyed");
        }
        // The first of the wanted items the menu offers.
        for (UINT want : m_wantAnyMenu)
            for (const auto& item : items)
                if (item.first == want) {
                    m_wantAnyMenu.clear();
                    Note("menu: picks " + std::to_string(item.first) + " '" + item.second + "'");
                    m_lastMenuPick = item.first;
                    return item.first;
                }
        m_wantAnyMenu.clear();
        for (const auto& item : items)
            if (item.first == m_wantMenu) {
                m_wantMenu = 0;
                Note("menu: picks " + std::to_string(item.first) + " '" + item.second + "'");
                m_menuPicked = m_menuPicked || IsViewCommand(item.first);
                m_lastMenuPick = item.first;
                return item.first;
            }
        if (items.empty() || (!m_steered && Chance(12))) {
            Note("menu: dismissed");
            return 0;
        }
        const auto& pick = items[static_cast<size_t>(Rand(static_cast<int>(items.size())))];
        Note("menu: picks " + std::to_string(pick.first) + " '" + pick.second + "'");
        m_menuPicked = m_menuPicked || IsViewCommand(pick.first);
        m_lastMenuPick = pick.first;
        return pick.first;
    }
    BOOL PickFile(bool open, const OPENFILENAME& ofn, std::vector<std::string>& chosen) {
        if (!m_disabledAim.empty()) {
            Violation("the " + m_disabledAim + " opened a file dialog");
            return FALSE;
        }
        // A file read may bring another map; a save may not.
        m_fileDialog = open;
        if (open) {
            m_openFilter.clear();
            for (const std::string& f : FileDialogFilters(ofn.lpstrFilter, true))
                m_openFilter += f + "|";
        }
        if (open && !m_wantFile.empty()) {
            // A file the driver saved itself is named by its whole path.
            const std::string path = fs::path(m_wantFile).is_absolute() ? m_wantFile : Path(m_wantFile);
            Note("open dialog: " + fs::path(path).filename().string());
            chosen.push_back(path);
            m_wantFile.clear();
            return TRUE;
        }
        if (!m_steered && Chance(8)) {
            Note(std::string(open ? "open" : "save") + " dialog: cancel");
            return FALSE;
        }
        if (!open) {
            const std::string ext =
                ofn.lpstrDefExt && *ofn.lpstrDefExt ? std::string(".") + ofn.lpstrDefExt : "";
            const std::string path = (fs::path(m_dir) / ("saved" + std::to_string(Rand(3)) + ext)).string();
            Note("save dialog: " + path);
            chosen.push_back(path);
            m_savedFile = path;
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
        if (!m_disabledAim.empty())
            Violation("the " + m_disabledAim + " opened the dialog " + ClassName(&dlg));
        if (dynamic_cast<CAll_Link_Dlg*>(&dlg))
            ++m_linkAsks;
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
                const std::string text = box->GetText().GetString();
                const bool dataQuestion = text == g_strDataRangeError || text == g_strDataRangeErrorCn;
                // A steered step says yes to what it asked for.
                const bool no = m_answerNo && dataQuestion;
                // A random No to the data question ends the run: mostly Yes, so a run goes on.
                CWnd* b = no          ? buttons.back()
                          : m_steered ? buttons.front()
                          : dataQuestion
                              ? (Chance(85) ? buttons.front() : buttons.back())
                              : buttons[static_cast<size_t>(Rand(static_cast<int>(buttons.size())))];
                // No to the data question closes the program, whoever asked: a stand-in main
                // window takes the close.
                if (dataQuestion) {
                    m_dataAsked = true;
                    m_dataYes = m_dataYes || b->GetDlgCtrlID() == IDOK;
                }
                if (dataQuestion && b->GetDlgCtrlID() != IDOK) {
                    m_answeredNo = true;
                    if (!m_mainWnd)
                        m_mainWnd = std::make_unique<StandInMainWnd>();
                }
                Note("  answered " + Describe(b));
                HandClickCentre(b, "box's answer");
            }
        } else if (auto* clicked = dynamic_cast<CProgramDlg*>(&dlg); clicked && m_slotClick >= 0) {
            SlotRowClick(*clicked);
        } else if (auto* slots = dynamic_cast<CProgramDlg*>(&dlg); slots && m_slotAction != 0) {
            // The row the hand takes in the stored presets' grid.
            const int row = m_slotAction == 3 ? m_faultyRow : 1 + Rand(CProgramDlg::kRows - 1);
            const int action = m_slotAction;
            m_slotAction = 0;
            Note(std::string("machine presets: ") + (action == 2 ? "save as" : "load") + " row " +
                 std::to_string(row));
            if (action == 2)
                m_savedRow = row;
            if (action != 2)
                slots->Load(row);
            else
                slots->SaveAs(row);
        } else if (auto* save = dynamic_cast<CSaveDlg*>(&dlg); save && m_steered) {
            const std::string name = "drv" + std::to_string(Rand(1000));
            Note("save dialog: names " + name);
            m_savedName = name;
            save->m_editName.SetFocus();
            save->m_editName.SetSel(0, -1);
            r9test::WindowType(save->m_editName.Widget(), QString::fromStdString(name));
            if (CWnd* ok = dlg.GetDlgItem(IDOK))
                HandClickCentre(ok, "dialog's answer");
        } else if (auto* up = dynamic_cast<CUpgradeDlg*>(&dlg); up && m_firmwareRoad) {
            // The dialog ends through its Quit, not by the hand's end.
            StartUpdateThenQuit(*up);
            --m_depth;
            return;
        } else if (dynamic_cast<CQuestionDlg*>(&dlg) && m_firmwareQuit) {
            AnswerQuitLate(dlg);
            --m_depth;
            return;
        } else if (dynamic_cast<CUpgradeDlg*>(&dlg)) {
            Note("update dialog: cancel");
        } else if (auto* mix = dynamic_cast<CPopuMixInput*>(&dlg); mix && m_mixerRoad) {
            MixerKeys(*mix);
        } else if (dynamic_cast<CPasswordDlg*>(&dlg) && m_mixerRoad) {
            Note(ClassName(&dlg) + ": types the mixer's code");
            r9test::WindowType(dlg.Widget(), g_strAdvCode);
            if (CWnd* ok = dlg.GetDlgItem(IDOK))
                HandClickCentre(ok, "dialog's answer");
        } else if (dynamic_cast<CPasswordDlg*>(&dlg) || dynamic_cast<CUnlockDlg*>(&dlg)) {
            const char* code = m_steered || Chance(85) ? kCode : "zzzzzz";
            CWnd* reset = dlg.GetDlgItem(CUnlockDlg::IDC_RESET);
            if (dynamic_cast<CUnlockDlg*>(&dlg) && reset && reset->IsWindowVisible() &&
                (m_wantDataReset || Chance(15))) {
                Note(ClassName(&dlg) + ": presses " + Describe(reset));
                // The reset of the locked data puts the default map back, locked or not.
                m_dataReset = true;
                HandClickCentre(reset, "dialog's answer");
            } else {
                Note(ClassName(&dlg) + ": types " + code);
                r9test::WindowType(dlg.Widget(), code);
                if (CWnd* ok = dlg.GetDlgItem(IDOK))
                    HandClickCentre(ok, "dialog's answer");
            }
        } else {
            Note("dialog " + ClassName(&dlg));
            if (m_depth <= 2 && !m_steered) {
                // At points of the dialog's window, as the page's clicks are.
                for (int k = Rand(4); k > 0 && CDialog::InnermostModal() == &dlg; --k) {
                    const std::vector<r9test::ClickPoint> points = r9test::ClickPoints(dlg.Widget());
                    if (points.empty())
                        break;
                    const r9test::ClickPoint& p =
                        points[static_cast<size_t>(Rand(static_cast<int>(points.size())))];
                    Note("  click " + Describe(p.aim) + " (" + p.part + ") at " + std::to_string(p.at.x()) +
                         "," + std::to_string(p.at.y()) + " of the window");
                    HandClick(p, false, Chance(25) ? kDouble : kLeft,
                              "click in the dialog " + ClassName(&dlg));
                    QApplication::processEvents();
                }
            }
            if (CDialog::InnermostModal() == &dlg) {
                const UINT id = m_steered || Chance(60) ? IDOK : IDCANCEL;
                if (CWnd* b = dlg.GetDlgItem(id); b && b->IsWindowVisible() && b->IsWindowEnabled()) {
                    Note("  presses " + Describe(b));
                    HandClickCentre(b, "dialog's answer");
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

    // ---- Input to disabled controls --------------------------------------------------------

    // The data a click or key may change: the images, the map, the system records and the locks.
    static std::vector<BYTE> DataPrint() {
        std::vector<BYTE> p;
        const auto add = [&p](const void* b, size_t n) { p.insert(p.end(), Raw(b), Raw(b) + n); };
        std::lock_guard lock(g_linkLock);
        add(&g_curImage, sizeof g_curImage);
        add(&g_speakerMapBlock, sizeof g_speakerMapBlock);
        add(&g_systemData, sizeof g_systemData);
        add(&g_pcSourceSet, sizeof g_pcSourceSet);
        const int locks[] = {g_bOutMapLocked.load(), g_bDataLocked.load()};
        add(locks, sizeof locks);
        return p;
    }
    // The controls that take no input now (disabled themselves or through a parent).
    std::vector<CWnd*> DisabledControls() {
        std::vector<CWnd*> out;
        for (CWnd* w : Windows(Top()))
            if (w->Widget() != Top() && !w->Widget()->isEnabled() && !Forbidden(w->Widget()))
                out.push_back(w);
        return out;
    }
    // A click, double click or key given to a disabled control acts as if the control were not
    // there: no menu, dialog or file dialog opens, the data stay, and (checked after the step)
    // nothing goes to the device.
    // press: a key is one that presses a button (space or return).
    // FALSE when the hand only left a field.
    bool AimDisabled(CWnd* w, bool inBatch, bool press = false) {
        // A field still holding typed text takes it when a click anywhere moves the focus, a
        // disabled control's parent too: the hand leaves the field first, as a step of its own.
        if (QWidget* focus = QApplication::focusWidget(); !inBatch && focus) {
            if (CWnd* edit = CWnd::FromWidget(focus); edit && dynamic_cast<CEdit*>(edit)) {
                m_steps.push_back("leaves the field " + Describe(edit));
                focus->clearFocus();
                return false;
            }
        }
        QWidget* widget = w->Widget();
        const QPoint at = RandomPoint(widget);
        QWidget* top = widget->window();
        const QWidget* hit = top->childAt(widget->mapTo(top, at));
        // A click where another control covers it would be that control's.
        const bool under = hit == widget || (hit && widget->isAncestorOf(hit));
        static const int kKeys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_7};
        const int key = kKeys[Rand(press ? 2 : static_cast<int>(std::size(kKeys)))];
        const int how = under ? Rand(3) : 2;
        const std::string what = (how == 0   ? std::string("click")
                                  : how == 1 ? std::string("double click")
                                             : "key " + QKeySequence(key).toString().toStdString()) +
                                 " on the disabled " + Describe(w);
        if (inBatch)
            Note("during the transfer: " + what);
        else
            m_steps.push_back(what);
        // In a transfer the link stores what it reads at any moment, under its lock: the data are
        // compared with the link held still, so only the input can change them.
        std::unique_lock<CCriticalSection> still(g_linkLock, std::defer_lock);
        if (inBatch)
            still.lock();
        const std::vector<BYTE> before = DataPrint();
        m_disabledAim = what;
        if (how == 2) {
            const QString text = key == Qt::Key_Space    ? " "
                                 : key == Qt::Key_Return ? "\r"
                                 : key == Qt::Key_7      ? "7"
                                                         : "";
            r9test::Key(widget, key, Qt::NoModifier, text);
        } else {
            HandClick({widget->mapTo(top, at), w, "a point"}, false, how == 1 ? kDouble : kLeft,
                      "click on a disabled control");
        }
        // What the input posted runs while the aim is known (a batch's own messages wait).
        if (!inBatch) {
            r9::msg::DeliverPending();
            QApplication::processEvents();
        }
        m_disabledAim.clear();
        const bool changed = DataPrint() != before;
        if (still.owns_lock())
            still.unlock();
        if (changed)
            Violation("the " + what + " changed the program's data");
        if (!inBatch)
            m_aimedDisabled = what;
        return true;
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
            AmplifierVolume(volume, turn);
            break;
        }
        case 1: {
            const BYTE type = static_cast<BYTE>(Rand(NUM_INPUT_TYPES));
            m_steps.push_back("device: input type " + std::to_string(type));
            AmplifierInput(type);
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
    }
    void CutLink() {
        if (Chance(50)) {
            m_steps.push_back("device: the connection drops at the next request");
            m_dev.InjectFault({DevsimFaultKind::CutConnection, -1, -1, -1, 1});
            m_dropped = true;
        } else {
            m_steps.push_back("device: the next 3 answers are lost");
            m_dev.InjectFault({DevsimFaultKind::NoAnswer, -1, -1, -1, 3});
        }
        m_deviceChanged = true;
    }

    // ---- The roads and the steered steps ---------------------------------------------------

    bool Owns(int road) const {
        return road % static_cast<int>(std::size(kSeeds)) == static_cast<int>(m_owner);
    }
    void Reach(int road) {
        if (!m_reached[road])
            Note("road reached: " + std::string(kRoadNames[road]));
        m_reached[road] = true;
    }
    // The road a steered step goes for: an own one not reached yet, then any other.
    int NextRoad() {
        // A road whose steer only laid its ground (the map locked) goes on at the next steer, before
        // another road takes the ground away.
        if (const int r = std::exchange(m_resumeRoad, -1); r >= 0 && !m_reached[r])
            return r;
        std::vector<int> own, other;
        for (int r = 0; r < kRoadCount; ++r)
            if (IsStepRoad(r) && !m_reached[r])
                (Owns(r) ? own : other).push_back(r);
        // The program closes after it: its owner goes there last.
        if (own.empty() && Owns(kFaultySlotNo) && !m_reached[kFaultySlotNo])
            return kFaultySlotNo;
        // Before any stored preset was read, an all-presets file meets a program that never had them.
        if (!m_slotsRead && std::find(own.begin(), own.end(), kAllPresetsFresh) != own.end())
            return kAllPresetsFresh;
        const std::vector<int>& from = own.empty() ? other : own;
        return from.empty() ? Rand(kFaultySlotNo)
                            : from[static_cast<size_t>(Rand(static_cast<int>(from.size())))];
    }
    static bool IsWrite(const DevsimRequest& r, int group = -1, int index = -1) {
        const auto& f = r.frame;
        return f.size() > LinkFrame::OFS_INDEX && f[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
               (group < 0 || f[LinkFrame::OFS_GROUP] == group) &&
               (index < 0 || f[LinkFrame::OFS_INDEX] == index);
    }
    static int Writes(const std::vector<DevsimRequest>& log, int group = -1, int index = -1) {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const DevsimRequest& r) { return IsWrite(r, group, index); }));
    }
    // What the step reached, from its log and the frames the device got.
    void CountRoads() {
        std::string t;
        for (size_t i = m_stepFirst; i < m_steps.size(); ++i)
            t += m_steps[i] + "\n";
        const auto has = [&](const char* x) { return t.find(x) != std::string::npos; };
        const std::vector<DevsimRequest> log = RequestsFrom(m_stepRequests);
        const bool refused = has("rror") || has("错误") || has("失败");
        const int outWrites = Writes(log, GROUP_OUTPUT);
        const int writes = Writes(log);
        std::string ext;
        std::string opened;
        if (const size_t at = t.find("open dialog: "); at != std::string::npos) {
            opened = t.substr(at + 13, t.find('\n', at) - at - 13);
            ext = fs::path(opened).extension().string();
        }
        if (!m_aimedDisabled.empty() && writes > 0) {
            Violation("after the " + m_aimedDisabled + " the device got " + std::to_string(writes) +
                      " writes");
            return;
        }
        if (!m_aimedDisabled.empty() && m_aimedPosition)
            Reach(kDisabledInput);
        // A file whose map the placement rule refuses brings nothing: the reader's error shows.
        if (fs::path(opened).stem() == "wide") {
            bool taken = false;
            {
                std::lock_guard lock(g_linkLock);
                taken = g_speakerMap.bytes[0] == kWideMap[0] && g_speakerMap.bytes[1] == kWideMap[1];
            }
            const int sent = outWrites + Writes(log, GROUP_SYSTEM, CMD_SPEAKER_MAP);
            if (taken || sent > 0 || (!refused && has("steered to: a map only"))) {
                Violation("the file " + opened +
                          " puts FL-Woofer beside FL-Mid-Woofer, which the placement rule refuses: " +
                          (refused ? "" : "no read error showed, ") + std::to_string(sent) +
                          " writes of the outputs or the map went to the device" +
                          (taken ? ", and the program took its map" : ""));
                return;
            }
            // The road wants a map file and a preset file refused.
            if (refused)
                (ext == ".vtac" ? m_wideMapRefused : m_widePresetRefused) = true;
            if (m_wideMapRefused && m_widePresetRefused)
                Reach(kPlacementRefused);
        }
        const auto is = [&](std::initializer_list<const char*> exts) {
            return std::any_of(exts.begin(), exts.end(), [&](const char* e) { return ext == e; });
        };
        if (!opened.empty())
            CheckBrokenFile(log, opened);
        if (is({".vtac"}) && refused)
            Reach(kMapFileRefused);
        if (is({".vtac"}) && !refused && Writes(log, GROUP_SYSTEM, CMD_SPEAKER_MAP) > 0)
            Reach(kMapFileRead);
        // A file that brings the system data and the source settings is the program's own choice of
        // volume and input, even where it equals the program's old one: the amplifier's earlier
        // change no longer stands (one that came during the step is judged below).
        // The data question answered Yes sends the file all the same (its faulty fields reset).
        const bool readRefused = refused && !(m_dataYes && !has("Read "));
        const bool volumeFile = outWrites >= NUM_OUTPUTS && is({".jtsh", ".jssh", ".jtah", ".jsah", ".vtaa"});
        if (!readRefused && volumeFile && !m_ampChangedInStep && (m_volumeUnseen || m_typeUnseen)) {
            Note("the file's volume and input replace the amplifier's own");
            m_volumeUnseen = false;
            m_typeUnseen = false;
        }
        // The file's volume goes out with the transfer's first write of the system data: a volume
        // the amplifier set in the step before that write gives way to it, one set after it stays.
        const int transferAt = r9test::TransferStartAt(log);
        const bool volumeBeforeFile =
            m_ampVolumeAt >= 0 && transferAt >= 0 && m_ampVolumeAt <= transferAt && !m_ampInputInStep;
        if (!readRefused && volumeFile && volumeBeforeFile) {
            Note("the file's volume replaces the amplifier's, set before the transfer began");
            m_volumeUnseen = false;
            // A frame left from before the file was late, not one of the batch.
            std::erase(m_lateRoads, kAmpChangeInBatch);
        }
        // Such a file's master volume lands on the device, whatever the program saw last.
        if (!refused && volumeFile && (!m_ampChangedInStep || volumeBeforeFile) && !m_deviceChanged &&
            !m_dropped) {
            const int want =
                fs::path(opened).stem() == "now" ? m_nowVolume
                : !m_savedAllFile.empty() && opened == fs::path(m_savedAllFile).filename().string()
                    ? m_savedAllVolume
                    : m_baseVolume;
            const int got = m_dev.GetState().systemData.masterVolume.Get();
            if (got != want) {
                Violation("the file " + opened + " brings the master volume " + std::to_string(want) +
                          ", but the device holds " + std::to_string(got));
                return;
            }
        }
        if (!refused && outWrites >= NUM_OUTPUTS) {
            if (is({".jtsh", ".jssh"}))
                Reach(kJsonPresetSent);
            if (is({".vtas"}))
                Reach(kArchivePresetSent);
            if (is({".jtah", ".jsah", ".vtaa"})) {
                Reach(kAllPresetsSent);
                if (!m_slotsRead)
                    Reach(kAllPresetsFresh);
                CheckStoredTweeters();
                if (is({".jtah", ".jsah"}))
                    CheckStoredInputsKept();
            }
        }
        // A read of a stored preset (a slot load, Save All Presets) gives the program the slots.
        if (std::any_of(log.begin(), log.end(), [](const DevsimRequest& r) { return IsSlotRead(r); }))
            m_slotsRead = true;
        if (has("save as row") && !refused && SlotSaved(log))
            Reach(kSlotSave);
        // A load recalls the slot by reading each of its records as the live one.
        if (has("load row") && SlotReads(log) >= NUM_OUTPUTS)
            Reach(kSlotLoad);
        if (Writes(log, GROUP_SYSTEM, CMD_FACTORY_RESET) > 0) {
            Reach(kFactoryReset);
            // The reset puts the device's own defaults in: the amplifier's earlier volume and
            // input are gone, not overwritten.
            m_volumeUnseen = false;
            m_typeUnseen = false;
        }
        if (m_dataReset && DataReset())
            Reach(kDataReset);
        if (has("#5687") && OutputBandsReset())
            Reach(kOutputEqReset);
        if ((has("#3951") || has("#3940")) && InputBandsReset())
            Reach(kInputEqReset);
        if (m_copiedByMenu)
            Reach(kCopyByMenu);
        if (has("menu: picks 201") && OutputChanged(log, m_menuStrip))
            Reach(kPasteByMenu);
        if (m_copiedByKeys)
            Reach(kCopyByKeys);
        if (has("key Ctrl+V") && OutputChanged(log, m_keyPasteTarget))
            Reach(kPasteByKeys);
        const bool picked =
            m_positionClicked && Writes(log, GROUP_SYSTEM, CMD_SPEAKER_MAP) > 0 && ext.empty();
        if (picked)
            Reach(kPositionPick);
        CountPlans(log, refused, opened);
        CountCustomerLocked(log, t);
        CountSlotRows(log, refused);
        CountFirmwareQuitLate(t);
        CountMixerKeys();
        CountPanelPolarity();
        CountLockedSaveAll();
        if (has("#4701") && writes > 0)
            Reach(kLrLink);
        // The link needs a left and a right output of one kind: a map that has them comes first.
        if (has("#4701") && has("No link L&R"))
            m_lrRefused = true;
        if ((has("#396") || has("#2826") || has("#2818") || has("picks 735") || has("picks 736")) &&
            Writes(log, GROUP_SYSTEM, CMD_SOURCE_SET) > 0)
            Reach(kInputChoice);
        if (has("#3950") && Writes(log, GROUP_INPUT) > 0 && Writes(log, GROUP_SYSTEM, CMD_SYSTEM_DATA) >= 2)
            Reach(kInputSend);
        if ((t.rfind("type '", 0) == 0 || t.find("\ntype '") != std::string::npos) && writes > 0 &&
            DeviceDataChanged())
            Reach(kTypedField);
        if (has("drag CZNStatic") && outWrites > 0)
            Reach(kGraphDrag);
        if (m_lockedPick)
            Reach(kLockedMap);
        if (m_typedTweeter >= 0)
            CountTweeterTyped();
        // The lost write went out again on a new connection, after the amplifier's change.
        if (m_lostAt >= 0) {
            const auto lost = log.begin() + m_lostAt;
            if (std::any_of(lost + 1, log.end(), [&](const DevsimRequest& r) {
                    return r.connection != lost->connection && IsWrite(r, GROUP_SYSTEM, CMD_SYSTEM_DATA);
                }))
                Reach(kLostAnswerRepeat);
        }
        if (!m_lateRoads.empty()) {
            if (Reconnected(log, m_lateAt))
                Note("the late answer was lost: the link connected again");
            else
                for (int r : m_lateRoads)
                    if (r == kAmpChangeInHold)
                        CountAmpChangeInHold();
                    else
                        Reach(r);
        }
    }
    // A request after log[at] went on another connection: the answer to log[at] was given up.
    static bool Reconnected(const std::vector<DevsimRequest>& log, size_t at) {
        return at < log.size() &&
               std::any_of(log.begin() + static_cast<std::ptrdiff_t>(at), log.end(),
                           [&](const DevsimRequest& r) { return r.connection != log[at].connection; });
    }
    // Which hand-broken file the name is, or -1.
    static int BrokenKind(const std::string& path) {
        const std::string stem = fs::path(path).stem().string();
        for (int k = 0; k < kBrokenCount; ++k)
            if (stem.rfind(kBrokenStems[k], 0) == 0)
                return k;
        return -1;
    }
    // A hand-broken file read through the dialog of its kind: a value out of range asks the data
    // question before anything goes out, and after Yes the device holds none of the broken values;
    // a code out of range or a short array is refused with the read error and nothing is sent.
    void CheckBrokenFile(const std::vector<DevsimRequest>& log, const std::string& opened) {
        const int kind = BrokenKind(opened);
        // The read errors, not the data question's box.
        const std::string t = StepText();
        const bool refused =
            t.find("box 'Read ") != std::string::npos || t.find("box '读") != std::string::npos;
        const std::string ext = fs::path(opened).extension().string();
        // Another dialog's kind is refused as any file of another kind is.
        if (kind < 0 || m_openFilter.find(ext) == std::string::npos)
            return;
        const std::string name = fs::path(opened).filename().string();
        const int writes = Writes(log);
        if (kind == kBrokenCode || kind == kBrokenShort || kind == kBrokenMap) {
            // A change of an earlier step may still go out as a chunk of its own: what a file
            // brings goes as the map or as records longer than a chunk, and changes the program.
            const int sent =
                static_cast<int>(std::count_if(log.begin(), log.end(), [](const DevsimRequest& r) {
                    return IsWrite(r, GROUP_SYSTEM, CMD_SPEAKER_MAP) ||
                           (IsWrite(r) && LinkFrame::PayloadLength(r.frame.data()) > LinkFrame::CHUNK_SIZE);
                }));
            const char* what = kind == kBrokenCode    ? "a speaker code out of range"
                               : kind == kBrokenShort ? "an array cut short"
                                                      : "a map file's value out of range or a short map file";
            if (m_dataAsked)
                Violation("the file " + name + " holds " + what +
                          ", but the data question showed instead of the read error");
            else if (!refused)
                Violation("the file " + name + " holds " + what + ", but no read error showed");
            else if (sent > 0)
                Violation("the refused file " + name + " (" + what + ") wrote " + std::to_string(sent) +
                          " frames of the map or of whole records to the device");
            else if (DataPrint() != m_printBefore)
                Violation("the refused file " + name + " (" + what + ") changed the program's data");
            else
                MetBroken(kind, ext);
            return;
        }
        if (!m_dataAsked) {
            Violation("the file " + name + " holds " +
                      (kind == kBrokenControl
                           ? "output 4's delay and input 4's band 3 gain"
                           : "output 1's switch, output 5's polarity, output 3's GEQ mode, output 6's "
                             "limiter threshold and (an archive) input 2's phase") +
                      " out of range, but no \"File Data Error!\" question showed" +
                      (writes > 0 ? " and it wrote " + std::to_string(writes) + " frames" : ""));
            return;
        }
        if (!m_dataYes || refused)
            return;
        const DeviceState dev = m_dev.GetState();
        std::string held = BrokenValuesHeld(dev.live, "");
        if (held.empty() && IsAllPresetsKind(ext))
            held = BrokenValuesHeld(dev.stored[kBrokenStored],
                                    " in stored preset " + std::to_string(kBrokenStored + 1));
        if (!held.empty()) {
            Violation("after Yes to the data question of " + name + " the device holds " + held);
            return;
        }
        // The device's own change or a cut during the step leaves other values than the file's; a
        // file taken while offline reaches the device only with the next connect's read.
        if (!m_deviceChanged && !m_dropped && !m_ampChangedInStep && m_view->m_bLinkOpen.load())
            if (const std::string differs = FileValuesDiffer(kind, ext, dev); !differs.empty()) {
                Violation("after Yes to the data question of " + name + " " + differs);
                return;
            }
        if (Writes(log, GROUP_OUTPUT) > 0)
            MetBroken(kind, ext);
    }
    static OutputRecord Unscrambled(OutputRecord rec, bool locked) {
        if (locked)
            for (BYTE& b : reinterpret_cast<BYTE(&)[sizeof rec]>(rec))
                b ^= LOCK_MASK;
        return rec;
    }
    // The broken values a device image holds, named; empty when none.
    static std::string BrokenValuesHeld(const PresetImage& image, const std::string& where) {
        const bool locked = g_bDataLocked.load() != 0;
        const auto out = [&](int j) { return Unscrambled(image.outputs[j], locked); };
        std::string held;
        const auto add = [&held, &where](const std::string& what) {
            held += (held.empty() ? "" : ", ") + what + where;
        };
        if (out(3).delay.Get() == kBadDelay)
            add("output 4's delay " + std::to_string(kBadDelay));
        if (image.inputs[3].bands[2].gainCode.Get() == kBadGain)
            add("input 4's band 3 gain code " + std::to_string(kBadGain));
        if (out(0).on == kBadOn)
            add("output 1's switch " + std::to_string(kBadOn));
        if (out(4).polarity == kBadPolarity)
            add("output 5's polarity " + std::to_string(kBadPolarity));
        if (out(2).geqMode == kBadGeqMode)
            add("output 3's GEQ mode " + std::to_string(kBadGeqMode));
        if (out(5).limThreshold.Get() == kBadLimThreshold)
            add("output 6's limiter threshold " + std::to_string(kBadLimThreshold));
        if (image.inputs[1].phase == kBadPhase)
            add("input 2's phase " + std::to_string(kBadPhase));
        return held;
    }
    // After Yes only the records out of range are reset: every record of the file in range reached
    // the device as the file holds it (but the position, which the map decides, output 1's lock
    // block and a tweeter's crossover, which the program's rules set), and a reset one is in range.
    // Empty when so, else what differs.
    static std::string ImageDiffers(const PresetImage& file, const PresetImage& dev, const SystemRecord& map,
                                    int inputBytes, const std::string& where) {
        const bool locked = g_bDataLocked.load() != 0;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            const OutputRecord got = Unscrambled(dev.outputs[j], locked);
            const OutputRecord& want = file.outputs[j];
            const int bands = RecordRanges::OutputBands(j);
            const std::string what = "output " + std::to_string(j + 1) + where;
            if (!RecordRanges::Output(want, bands)) {
                if (!RecordRanges::Output(got, bands))
                    return "the device's " + what + " is out of range after its reset";
                continue;
            }
            for (size_t b = 0; b < sizeof(OutputRecord); ++b) {
                if (b == offsetof(OutputRecord, position) || (j == 0 && b >= kLockBlockAt) ||
                    (IsTweeterCode(map[static_cast<size_t>(j)]) && b >= offsetof(OutputRecord, xover) &&
                     b < offsetof(OutputRecord, xover) + sizeof(XoverRecord)))
                    continue;
                if (Raw(&got)[b] != Raw(&want)[b])
                    return "the device's " + what + " (in range in the file) holds " +
                           std::to_string(Raw(&got)[b]) + " at byte " + std::to_string(b) + ", the file " +
                           std::to_string(Raw(&want)[b]);
            }
        }
        for (int i = 0; i < NUM_INPUTS; ++i) {
            const InputRecord& got = dev.inputs[i];
            const InputRecord& want = file.inputs[i];
            const std::string what = "input " + std::to_string(i + 1) + where;
            if (!RecordRanges::Input(want, inputBytes)) {
                if (!RecordRanges::Input(got, inputBytes))
                    return "the device's " + what + " is out of range after its reset";
                continue;
            }
            for (size_t b = 0; b < static_cast<size_t>(inputBytes); ++b)
                if (Raw(&got)[b] != Raw(&want)[b])
                    return "the device's " + what + " (in range in the file) holds " +
                           std::to_string(Raw(&got)[b]) + " at byte " + std::to_string(b) + ", the file " +
                           std::to_string(Raw(&want)[b]);
        }
        return {};
    }
    std::string FileValuesDiffer(int kind, const std::string& ext, const DeviceState& dev) const {
        const PresetRecords& file = m_brokenRecords[kind];
        const bool json = ext.rfind(".j", 0) == 0;
        const int inputBytes = json ? CJsonPreset::kMusicBytes : static_cast<int>(sizeof(InputRecord));
        std::string d = ImageDiffers(file.live, dev.live, dev.speakerMap, inputBytes, "");
        if (IsAllPresetsKind(ext))
            for (int k = 0; k < NUM_STORED_PRESETS && d.empty(); ++k)
                d = ImageDiffers(file.stored[k], dev.stored[k], dev.speakerMap, inputBytes,
                                 " in stored preset " + std::to_string(k + 1));
        if (!d.empty() || ext == ".vtas")
            return d;
        // The system records and the map (a single preset archive carries none).
        if (!(dev.speakerMap == file.speakerMap.speakerMap))
            return "the device's speaker map is not the file's";
        // A single preset keeps the input type in use.
        SourceSetRecord source = file.sourceSet;
        if (json && !IsAllPresetsKind(ext))
            source.inputType = dev.sourceSet.inputType;
        if (RecordRanges::SourceSet(file.sourceSet) && !(dev.sourceSet == source))
            return "the device's source settings (input type " + std::to_string(dev.sourceSet.inputType) +
                   ") are not the file's (input type " + std::to_string(source.inputType) + ")";
        // The master switch is the user's; an all-presets archive carries no bass boost.
        if (RecordRanges::SystemData(file.systemData))
            for (size_t b = 0; b < sizeof(SystemDataRecord); ++b)
                if (b != offsetof(SystemDataRecord, masterOn) &&
                    (json || b != offsetof(SystemDataRecord, bassBoost)) &&
                    Raw(&dev.systemData)[b] != Raw(&file.systemData)[b])
                    return "the device's system data hold " + std::to_string(Raw(&dev.systemData)[b]) +
                           " at byte " + std::to_string(b) + ", the file " +
                           std::to_string(Raw(&file.systemData)[b]);
        return {};
    }
    // Only an archive carries input 2's phase: the case without a control counts met there.
    static bool CarriesPhase(const std::string& ext) {
        return ext.rfind(".j", 0) != 0;
    }
    void MetBroken(int kind, const std::string& ext) {
        m_brokenKinds.insert(ext);
        if (kind == kBrokenFree && !CarriesPhase(ext))
            return;
        if (!m_brokenMet[kind])
            Note("hand-broken file met: " + std::string(kBrokenStems[kind]) + ext);
        m_brokenMet[kind] = true;
        if (std::all_of(std::begin(m_brokenMet), std::end(m_brokenMet), [](bool b) { return b; }))
            Reach(kBrokenFiles);
    }
    // A hand-broken file of a case not met yet, of a kind not read yet where one is left.
    void LoadBrokenFile(int kind = -1) {
        if (kind < 0) {
            std::vector<int> left;
            for (int k = 0; k < kBrokenCount; ++k)
                if (!m_brokenMet[k])
                    left.push_back(k);
            kind = left.empty() ? Rand(kBrokenCount)
                                : left[static_cast<size_t>(Rand(static_cast<int>(left.size())))];
        }
        std::string ext = ".vtac";
        if (kind == kBrokenMap) {
            m_wantFile = OneOf({"badmap-code.vtac", "badmap-xover.vtac", "badmap-short.vtac"});
            GoTo(PAGE_OUTPUT);
            ClickId(4703);
            return;
        }
        std::vector<std::string> kinds;
        const auto fits = [&](const std::string& e) {
            return kind != kBrokenFree || m_brokenMet[kind] || CarriesPhase(e);
        };
        for (const char* e : kPresetKinds)
            if (!m_brokenKinds.count(e) && fits(e))
                kinds.push_back(e);
        if (kinds.empty())
            for (const char* e : kPresetKinds)
                if (fits(e))
                    kinds.push_back(e);
        ext = kinds[static_cast<size_t>(Rand(static_cast<int>(kinds.size())))];
        m_wantFile = kBrokenStems[kind] + ext;
        // The output page shows the delays the device must hold after Yes.
        GoTo(PAGE_OUTPUT);
        MenuOn(8801, IsAllPresetsKind(ext) ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
    }
    // The typed high-pass below a tweeter's floor was taken: the field no longer holds the typed
    // text and the output's high-pass is at its floor or above.
    void CountTweeterTyped() {
        auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        if (!page || g_nCurOut.load() != m_typedTweeter)
            return;
        CNumEdit& hz = page->Xover().Freq(CXoverBlock::HPF);
        CString text;
        hz.GetWindowText(text);
        const CFilter* hp = g_pOutData[m_typedTweeter] ? g_pOutData[m_typedTweeter]->GetHPF() : nullptr;
        if (!hz.IsModified() && QString::fromUtf8(text.GetString()) != m_typedBelowFloor && hp &&
            hp->GetFreq() >= 1000)
            Reach(kTweeterTyped);
        else
            Note("the typed high-pass was not taken");
    }

    // A read of a record of a stored preset.
    static bool IsSlotRead(const DevsimRequest& r, int group = -1) {
        const auto& f = r.frame;
        return f.size() > LinkFrame::OFS_INDEX && f[LinkFrame::OFS_TYPE] == FRAME_READ &&
               f[LinkFrame::OFS_PRESET] != 0 && f[LinkFrame::OFS_GROUP] != GROUP_SYSTEM &&
               (group < 0 || f[LinkFrame::OFS_GROUP] == group);
    }
    // The outputs of a stored preset the step recalled (a read of a slot's bank only copies it).
    static int SlotReads(const std::vector<DevsimRequest>& log) {
        std::vector<bool> read(NUM_OUTPUTS);
        for (const DevsimRequest& r : log)
            if (IsSlotRead(r, GROUP_OUTPUT) && r.frame[LinkFrame::OFS_CHUNK] != FRAME_BANK &&
                r.frame[LinkFrame::OFS_INDEX] < NUM_OUTPUTS)
                read[r.frame[LinkFrame::OFS_INDEX]] = true;
        return static_cast<int>(std::count(read.begin(), read.end(), true));
    }
    // A write of output j reached the device and changed what it holds there, besides the position
    // byte (a copy of the map's code, which any record write of the output puts in).
    bool OutputChanged(const std::vector<DevsimRequest>& log, int j) const {
        if (j < 0 || j >= NUM_OUTPUTS || Writes(log, GROUP_OUTPUT, j) == 0)
            return false;
        OutputRecord now = m_dev.GetState().live.outputs[j];
        now.position = m_devBefore.live.outputs[j].position;
        return !(now == m_devBefore.live.outputs[j]);
    }
    // The device's data the user's changes reach: the live image, the system data and the source
    // settings; changed since the step began.
    bool DeviceDataChanged() const {
        const DeviceState now = m_dev.GetState();
        return !(now.live == m_devBefore.live) || !(now.systemData == m_devBefore.systemData) ||
               !(now.sourceSet == m_devBefore.sourceSet);
    }
    // The bands an EQ reset leaves: each at its table's frequency, 0 dB, the default bandwidth, a peak.
    static bool FlatBands(const EQBandRecord* bands, int count, const int* table) {
        for (int n = 0; n < count; ++n) {
            const EQBandRecord& b = bands[n];
            if (b.freq.Get() != table[n] || b.gainCode.Get() != GAIN_CODE_0DB ||
                b.bwCode.Get() != BW_CODE_DEFAULT || b.slope != 0 || b.type != BAND_PEAK)
                return false;
        }
        return true;
    }
    // Output j's bands on the device are flat (outputs 7 and 8 use ten bands at octave centres).
    static bool OutputFlat(OutputRecord rec, int j, bool locked) {
        if (locked)
            for (BYTE& b : reinterpret_cast<BYTE(&)[sizeof rec]>(rec))
                b ^= LOCK_MASK;
        return j < FIRST_SHORT_OUTPUT ? FlatBands(rec.bands, OUTPUT_BANDS, g_isoFreq31)
                                      : FlatBands(rec.bands, OUTPUT_BANDS_SHORT, g_octFreq10);
    }
    // Input bands: the first fifteen at the mic table's centres, the rest third-octave.
    static bool InputFlat(const InputRecord& rec) {
        return FlatBands(rec.bands, 15, g_micFreq15) &&
               FlatBands(rec.bands + 15, INPUT_BANDS - 15, g_isoFreq31 + 15);
    }
    // An output EQ reset did its work: an output whose bands were not flat on the device is flat now.
    bool OutputBandsReset() const {
        const DeviceState now = m_dev.GetState();
        const bool locked = g_bDataLocked.load() != 0;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            if (!OutputFlat(m_devBefore.live.outputs[j], j, locked) &&
                OutputFlat(now.live.outputs[j], j, locked))
                return true;
        return false;
    }
    bool InputBandsReset() const {
        const DeviceState now = m_dev.GetState();
        for (int i = 0; i < NUM_INPUTS; ++i)
            if (!InputFlat(m_devBefore.live.inputs[i]) && InputFlat(now.live.inputs[i]))
                return true;
        return false;
    }
    // The locked data's reset did its work: the program's data were locked and are unlocked now, on
    // the device too, each output's bands the defaults.
    bool DataReset() {
        const DeviceState now = m_dev.GetState();
        if (!m_lockedThen || g_bDataLocked.load() ||
            IsLockedMarker(now.live.outputs[0].GetLockMark().marker)) {
            Note("the data reset found the data unlocked or left them locked");
            return false;
        }
        const int type = g_nDeviceType.load();
        const bool longOutputs = type == 3 || type == 4;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            const OutputRecord& def = g_defOutRecords[longOutputs && j >= 6 ? j + 2 : j];
            if (std::memcmp(now.live.outputs[j].bands, def.bands, sizeof def.bands) != 0) {
                Note("the data reset left output " + std::to_string(j + 1) +
                     "'s bands other than the defaults");
                return false;
            }
        }
        return true;
    }
    // A slot save did its work: the stored preset it named got writes and holds the live inputs,
    // outputs and the name typed.
    bool SlotSaved(const std::vector<DevsimRequest>& log) const {
        const int row = m_savedRow;
        if (row < 1 || row > NUM_STORED_PRESETS)
            return false;
        if (std::none_of(log.begin(), log.end(), [row](const DevsimRequest& r) {
                return IsWrite(r) && r.frame[LinkFrame::OFS_PRESET] == row;
            }))
            return false;
        const DeviceState now = m_dev.GetState();
        const PresetImage& stored = now.stored[row - 1];
        for (int i = 0; i < NUM_INPUTS; ++i)
            if (!(stored.inputs[i] == now.live.inputs[i]))
                return false;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            if (!(stored.outputs[j] == now.live.outputs[j]))
                return false;
        return m_savedName.empty() ||
               std::string(stored.system.name, strnlen(stored.system.name, sizeof stored.system.name))
                       .rfind(m_savedName, 0) == 0;
    }
    // A JSON all-presets file holds the first bytes of each input and no mic: the rest of every
    // stored preset stays as the device held it, whatever the program holds.
    void CheckStoredInputsKept() {
        const DeviceState dev = m_dev.GetState();
        constexpr size_t kCarried = static_cast<size_t>(CJsonPreset::kMusicBytes);
        for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
            for (int i = 0; i < NUM_INPUTS; ++i) {
                const BYTE* now = Raw(&dev.stored[k].inputs[i]);
                const BYTE* then = Raw(&m_devBefore.stored[k].inputs[i]);
                for (size_t b = kCarried; b < sizeof(InputRecord); ++b)
                    if (now[b] != then[b]) {
                        Violation("input " + std::to_string(i + 1) + "'s byte " + std::to_string(b) +
                                  " in the device's stored preset " + std::to_string(k + 1) + " went from " +
                                  std::to_string(then[b]) + " to " + std::to_string(now[b]) +
                                  ", which the all-presets file does not carry");
                        return;
                    }
            }
            if (!(dev.stored[k].mic == m_devBefore.stored[k].mic)) {
                Violation("the mic record of the device's stored preset " + std::to_string(k + 1) +
                          " changed, which the all-presets file does not carry");
                return;
            }
        }
    }

    // A write of the system data whose answer is lost: the link gives it up, connects again and
    // sends it once more; the amplifier's own volume changes between the two sends.
    void ArmLostAnswer() {
        Note("device: the answer to the next write of the system data is lost");
        m_dev.InjectFault({DevsimFaultKind::NoAnswer, FRAME_WRITE, GROUP_SYSTEM, CMD_SYSTEM_DATA, 1});
        m_lostArmed = true;
    }
    // The master switched off on the output page while the read its write waits behind is answered
    // late, and a held change at once: the user's "off" stays, whatever that read answers.
    void MasterOffThenHeld() {
        GoTo(PAGE_OUTPUT);
        // A master already off is switched on first; the road comes on a later steer.
        if (SwitchMasterOnFirst())
            return;
        Note("device: the answer to the next read of the system data comes late");
        WidenAnswerWindows();
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_SYSTEM_DATA, 1, r9test::Ms(400), 0});
        m_lateRead = true;
        ClickId(2574);
        {
            std::lock_guard lock(g_linkLock);
            m_userMasterOff = g_systemData.masterOn == 0;
        }
        HeldChange();
    }
    // After the roads above: the master stays as the user pressed it, on the device, in the
    // program and on its button.
    void CheckUsersMasterOff() {
        const DeviceState dev = m_dev.GetState();
        BYTE mine = 0;
        {
            std::lock_guard lock(g_linkLock);
            mine = g_systemData.masterOn;
        }
        const int want = m_pressedInHold ? m_pressWant : 0;
        const int button = m_page->MasterButton().GetCheck();
        if ((dev.systemData.masterOn != 0) != (want != 0) || (mine != 0) != (want != 0) || button != want) {
            Violation(std::string("the master the user switched ") + (want ? "on" : "off") +
                      (m_pressedInHold ? " during the hold's read" : "") + " came back " +
                      (want ? "off" : "on") + ": the device holds " +
                      std::to_string(dev.systemData.masterOn) + ", the program " + std::to_string(mine) +
                      ", the button " + std::to_string(button));
            return;
        }
        const std::vector<DevsimRequest> log = RequestsFrom(m_stepRequests);
        const auto late =
            std::find_if(log.begin(), log.end(), [](const DevsimRequest& r) { return r.faulted; });
        if (late == log.end())
            return;
        const size_t at = static_cast<size_t>(late - log.begin());
        const std::vector<DevsimRequest> after(late, log.end());
        // The page's write and the hold's behind the late read, on the same connection.
        if (m_pressedInHold) {
            if (!Reconnected(log, at) && m_pressDepth > 0)
                m_pressMet[m_pressWant] = true;
            if (m_pressMet[0] && m_pressMet[1])
                Reach(kMasterPressInHold);
        } else if (!Reconnected(log, at) && Writes(after, GROUP_SYSTEM, CMD_SYSTEM_DATA) >= 2) {
            Reach(kMasterOffThenHeld);
        }
    }
    // A pick or a preset archive's load (no system data of its own) whose hold reads the system
    // data late; while the read waits, the user presses the master, one time on, another time off:
    // the button shows the press all through the hold, and the hold's end gives it back, not the
    // switch it saved.
    void MasterPressInHold() {
        GoTo(PAGE_OUTPUT);
        // With SUB up the button speaks for the subwoofer outputs, not the master.
        if (auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
            page && page->SubModeButton().GetCheck()) {
            ClickId(2836);
            return;
        }
        // The way not met yet; before either, the one the master's switch allows at once.
        int want = m_pressMet[0] ? 1 : 0;
        if (m_pressMet[0] == m_pressMet[1]) {
            std::lock_guard lock(g_linkLock);
            want = g_systemData.masterOn ? 0 : 1;
        }
        if (SwitchMasterFirst(want == 0))
            return;
        Note("device: the answer to the next read of the system data comes late");
        WidenAnswerWindows();
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_SYSTEM_DATA, 1, r9test::Ms(600), 0});
        m_lateRead = true;
        m_pressInHold = true;
        if (Chance(50) && !g_bOutMapLocked.load() && !g_bDataLocked.load()) {
            const int j = Rand(NUM_OUTPUTS);
            if (COutRoute_Dlg* s = Strip(j)) {
                // The map's write late too: the read's answer is shown while the hold still runs.
                Note("device: the answer to the next write of the speaker map comes late");
                m_dev.InjectFault({DevsimFaultKind::LateAnswer, FRAME_WRITE, GROUP_SYSTEM, CMD_SPEAKER_MAP, 1,
                                   r9test::Ms(600), 0});
                m_wantAnyMenu = OtherCodes(j, false);
                ClickOn(&s->m_btnPosition);
            }
        } else {
            m_wantFile = OneOf({"fronts.vtas", "full.vtas"});
            MenuOn(8801, ID_LOAD_PC_PRESET);
        }
    }
    // Runs in Tick once the hold's read waits for its late answer.
    void PressMasterWhileRead() {
        {
            std::lock_guard lock(g_linkLock);
            m_pressDepth = m_view->m_command.MasterHold().Depth();
        }
        const int want = m_page->MasterButton().GetCheck() ? 0 : 1;
        Note("while the hold's read is late (hold depth " + std::to_string(m_pressDepth) +
             "): the master pressed " + (want ? "on" : "off"));
        const int broken = m_broken;
        ClickId(2574);
        if (m_broken != broken)
            return;
        r9::msg::DeliverPending();
        QApplication::processEvents();
        if (m_page->MasterButton().GetCheck() != want)
            return;
        m_pressWant = want;
        m_pressedInHold = true;
        m_userMasterOff = want == 0;
        // Watched on every tick while the hold runs.
        m_watchPress = m_pressDepth > 0;
    }
    // While the hold runs after the press the output page's button shows the press, not the
    // program's copy of the switch, which the hold keeps off.
    void WatchPressedButton() {
        int depth = 0;
        {
            std::lock_guard lock(g_linkLock);
            depth = m_view->m_command.MasterHold().Depth();
        }
        if (depth == 0) {
            m_watchPress = false;
            return;
        }
        if (m_page->MasterButton().GetCheck() == m_pressWant)
            return;
        m_watchPress = false;
        Violation(std::string("while the master hold ran the output page's master button showed ") +
                  (m_pressWant ? "off" : "on") + " after the user pressed it " +
                  (m_pressWant ? "on" : "off") +
                  " during the hold's read: it shows the hold's switch, not the user's press");
    }

    // ---- The device's odd values at connect ------------------------------------------------

    // Disconnected, the device takes an odd value of one kind; the connect reads it.
    // 0: output 2's mixer mask 101 (a knob bit over the default 100): in range, no question, the
    // output's own record kept. 1: system data byte 5 at 121 with its own volume and the master
    // off: the question, and Yes resets that byte only. 2: input type 9: the question, and after
    // Yes the device plays the input the program shows.
    void PlanOddAtConnect() {
        Plan(kOddAtConnect,
             {{"disconnect",
               [this] {
                   if (!m_view->m_bLinkOpen.load())
                       return true;
                   ClickOn(&m_view->m_btnConnect);
                   return true;
               }},
              {"the device holds an odd value, connect", [this] {
                   if (m_view->m_bLinkOpen.load())
                       return false;
                   std::vector<int> left;
                   for (int k = 0; k < 3; ++k)
                       if (!m_oddMet[k])
                           left.push_back(k);
                   const int kind = left.empty()
                                        ? Rand(3)
                                        : left[static_cast<size_t>(Rand(static_cast<int>(left.size())))];
                   m_oddKind = kind;
                   if (kind == 0) {
                       Note("device: output 2's mixer mask 101");
                       m_dev.ModifyState([](DeviceState& d) {
                           const bool locked = IsLockedMarker(d.live.outputs[0].GetLockMark().marker);
                           d.live.outputs[1].mix2[7] = static_cast<BYTE>(101 ^ (locked ? LOCK_MASK : 0));
                       });
                   } else if (kind == 2) {
                       Note("device: input type 9");
                       m_dev.ModifyState([](DeviceState& d) { d.sourceSet.inputType = 9; });
                   } else {
                       m_oddVolume = 10 + Rand(50);
                       Note("device: system data byte 5 at 121, master volume " +
                            std::to_string(m_oddVolume) + ", master off");
                       m_dev.ModifyState([this](DeviceState& d) {
                           d.systemData.advOption5 = 121;
                           d.systemData.masterVolume = static_cast<SHORT>(m_oddVolume);
                           d.systemData.masterOn = 0;
                       });
                   }
                   m_oddBefore = m_dev.GetState();
                   m_oddConnect = true;
                   ClickOn(&m_view->m_btnConnect);
                   return true;
               }}});
        RunPlanStep();
    }
    void CountOddAtConnect() {
        if (!m_oddConnect || m_deviceChanged || m_dropped || !Online())
            return;
        const DeviceState dev = m_dev.GetState();
        if (m_oddKind == 0) {
            if (m_dataAsked) {
                Violation("output 2's mixer mask 101 (a knob bit over the default 100) asked the data "
                          "question at connect: the mask is a byte mask");
                return;
            }
            if (!(dev.live.outputs[1] == m_oddBefore.live.outputs[1])) {
                Violation("output 2's record on the device changed at the connect that read its mixer mask "
                          "101: its EQ was not kept");
                return;
            }
        } else if (m_oddKind == 2) {
            if (!m_dataAsked) {
                Violation("the device's input type 9 asked no data question at connect");
                return;
            }
            if (!m_dataYes)
                return;
            std::lock_guard lock(g_linkLock);
            if (dev.sourceSet.inputType >= NUM_INPUT_TYPES ||
                dev.sourceSet.inputType != g_pcSourceSet.inputType) {
                Violation(
                    "after Yes to the data question for the device's input type 9 the device plays input " +
                    std::to_string(dev.sourceSet.inputType) + ", the program shows " +
                    std::to_string(g_pcSourceSet.inputType));
                return;
            }
        } else {
            if (!m_dataAsked) {
                Violation("system data byte 5 at 121 asked no data question at connect");
                return;
            }
            if (!m_dataYes)
                return;
            if (dev.systemData.advOption5 > 120 || dev.systemData.masterVolume.Get() != m_oddVolume ||
                dev.systemData.masterOn != 0) {
                Violation(
                    "after Yes to the data question for system data byte 5 at 121 the device holds byte 5 " +
                    std::to_string(dev.systemData.advOption5) + ", master volume " +
                    std::to_string(dev.systemData.masterVolume.Get()) + " (was " +
                    std::to_string(m_oddVolume) + ") and master " + std::to_string(dev.systemData.masterOn) +
                    " (was off): only the byte out of range is reset");
                return;
            }
        }
        if (!m_oddMet[m_oddKind])
            Note(std::string("odd value at connect met: ") + (m_oddKind == 0   ? "mixer mask"
                                                              : m_oddKind == 1 ? "system byte"
                                                                               : "input type"));
        m_oddMet[m_oddKind] = true;
        if (m_oddMet[0] && m_oddMet[1] && m_oddMet[2])
            Reach(kOddAtConnect);
    }

    // ---- Save All after a stored preset took a value out of range ------------------------------

    void PlanSaveAllBadSlot() {
        Plan(kSaveAllBadSlot,
             {{"a stored preset takes output 5's polarity 10, another output 1's lock option 32, Save All",
               [this] {
                   const int k = Rand(NUM_STORED_PRESETS);
                   // Another preset holds what only the program's rules would change (an option above
                   // 1 is taken as 0): Yes about preset k leaves it as the device holds it.
                   const int other = (k + 1 + Rand(NUM_STORED_PRESETS - 1)) % NUM_STORED_PRESETS;
                   Note("device: output 5's polarity 10 in stored preset " + std::to_string(k + 1) +
                        ", output 1's lock option " + std::to_string(kStrayLockOption) +
                        " in stored preset " + std::to_string(other + 1));
                   m_dev.ModifyState([k, other, this](DeviceState& d) {
                       const bool locked = IsLockedMarker(d.live.outputs[0].GetLockMark().marker);
                       d.stored[k].outputs[4].polarity = static_cast<BYTE>(10 ^ (locked ? LOCK_MASK : 0));
                       LockMarkBlock mark = d.stored[other].outputs[0].GetLockMark();
                       m_strayOptionWas = mark.lockOption;
                       mark.lockOption = kStrayLockOption;
                       d.stored[other].outputs[0].SetLockMark(mark);
                   });
                   m_saveAllAsked = k;
                   m_saveAllOther = other;
                   m_storedBeforeSaveAll = m_dev.GetState();
                   m_savedFile.clear();
                   m_saveAllBad = true;
                   MenuOn(8801, ID_SAVE_ALL_PRESETS);
                   return true;
               }},
              {"Load All of the file it wrote", [this] {
                   if (m_savedAllFile.empty() || !fs::exists(m_savedAllFile))
                       return false;
                   m_wantFile = m_savedAllFile;
                   m_loadSavedAll = true;
                   MenuOn(8801, ID_LOAD_ALL_PRESETS);
                   return true;
               }}});
        RunPlanStep();
    }
    void CountSaveAllBadSlot(const std::vector<DevsimRequest>& log, bool refused) {
        if (m_saveAllBad) {
            m_savedAllFile.clear();
            if (!m_deviceChanged && !m_dropped)
                CheckSaveAllSentOnlyAsked(log);
            // The stray option is the driver's: it goes before any other road meets it.
            const int other = m_saveAllOther;
            m_saveAllOther = -1;
            if (other >= 0)
                m_dev.ModifyState([other, this](DeviceState& d) {
                    LockMarkBlock mark = d.stored[other].outputs[0].GetLockMark();
                    if (mark.lockOption == kStrayLockOption)
                        mark.lockOption = m_strayOptionWas;
                    d.stored[other].outputs[0].SetLockMark(mark);
                });
            if (m_deviceChanged || m_dropped || m_savedFile.empty())
                return;
            if (!m_dataAsked) {
                Violation(
                    "Save All read a stored preset with output 5's polarity 10 and wrote it without the "
                    "data question");
                return;
            }
            // The program gives a name without its kind the kind's extension.
            std::string saved = m_savedFile;
            for (const char* ext : {".jtah", ".jsah", ".vtaa"})
                if (!fs::exists(saved) && fs::exists(m_savedFile + ext))
                    saved = m_savedFile + ext;
            if (m_dataYes && fs::exists(saved)) {
                m_savedAllFile = saved;
                std::lock_guard lock(g_linkLock);
                m_savedAllVolume = g_systemData.masterVolume.Get();
            } else
                m_plan.clear();
            return;
        }
        if (!m_loadSavedAll || m_deviceChanged || m_dropped)
            return;
        if (m_dataAsked) {
            Violation("the file Save All wrote (" + fs::path(m_savedAllFile).filename().string() +
                      ") asks the data question when it loads");
            return;
        }
        if (!refused && Writes(log, GROUP_OUTPUT) >= NUM_OUTPUTS)
            Reach(kSaveAllBadSlot);
    }

    // Yes to Save All's question about stored preset k's output 5 resets and sends the records out
    // of range alone: every other stored record stays on the device as it was, the other preset's
    // stray lock option too (the program's rules on it are no answer to the question).
    void CheckSaveAllSentOnlyAsked(const std::vector<DevsimRequest>& log) {
        const int k = m_saveAllAsked;
        if (k < 0 || !m_dataYes)
            return;
        const std::string asked = "Yes to Save All's question about stored preset " + std::to_string(k + 1) +
                                  "'s output 5 (polarity 10)";
        // Every record out of range was asked about with it (an earlier road may have left one).
        const bool locked = IsLockedMarker(m_storedBeforeSaveAll.live.outputs[0].GetLockMark().marker);
        const auto faulty = [&](int p, int group, int index) {
            const PresetImage& was = m_storedBeforeSaveAll.stored[p];
            if (group == GROUP_INPUT)
                return index < NUM_INPUTS && !RecordRanges::Input(was.inputs[index]);
            if (index >= NUM_OUTPUTS)
                return false;
            OutputRecord rec = was.outputs[index];
            if (locked)
                for (size_t b = 0; b < kLockBlockAt; ++b)
                    reinterpret_cast<BYTE*>(&rec)[b] ^= LOCK_MASK;
            return (p == k && index == 4) || !RecordRanges::Output(rec, RecordRanges::OutputBands(index));
        };
        const DeviceState now = m_dev.GetState();
        for (int p = 0; p < NUM_STORED_PRESETS; ++p) {
            const PresetImage& was = m_storedBeforeSaveAll.stored[p];
            const PresetImage& is = now.stored[p];
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                if (!faulty(p, GROUP_OUTPUT, j) && !(was.outputs[j] == is.outputs[j])) {
                    size_t b = 0;
                    while (Raw(&was.outputs[j])[b] == Raw(&is.outputs[j])[b])
                        ++b;
                    Violation(asked + " changed stored preset " + std::to_string(p + 1) + "'s output " +
                              std::to_string(j + 1) + " on the device (byte " + std::to_string(b) + " " +
                              std::to_string(Raw(&was.outputs[j])[b]) + " -> " +
                              std::to_string(Raw(&is.outputs[j])[b]) +
                              (b == kLockBlockAt + 1 ? ", the lock option" : "") +
                              "): Yes changes only the record it asked about");
                    return;
                }
            for (int i = 0; i < NUM_INPUTS; ++i)
                if (!faulty(p, GROUP_INPUT, i) && !(was.inputs[i] == is.inputs[i])) {
                    Violation(asked + " changed stored preset " + std::to_string(p + 1) + "'s input " +
                              std::to_string(i + 1) +
                              " on the device: Yes changes only the record it asked about");
                    return;
                }
        }
        for (const DevsimRequest& r : log) {
            if (!IsWrite(r) || r.frame.size() <= LinkFrame::OFS_PRESET)
                continue;
            const int group = r.frame[LinkFrame::OFS_GROUP];
            const int preset = r.frame[LinkFrame::OFS_PRESET];
            const int index = r.frame[LinkFrame::OFS_INDEX];
            if (preset == 0 || (group != GROUP_OUTPUT && group != GROUP_INPUT))
                continue;
            if (preset > NUM_STORED_PRESETS || faulty(preset - 1, group, index))
                continue;
            Violation(asked + " also sent stored preset " + std::to_string(preset) +
                      (group == GROUP_OUTPUT ? "'s output " : "'s input ") + std::to_string(index + 1) +
                      ": Yes sends only the record it asked about");
            return;
        }
    }

    // The device echoes byte 9 for record reads only: a system answer is the read's own by its
    // group and number, so the master press goes out on the step's connection.
    void CountOtherByte9(const std::vector<DevsimRequest>& log) {
        if (!m_byte9 || m_deviceChanged || m_dropped || log.empty())
            return;
        const bool reconnected = Reconnected(log, 0);
        const int writes = Writes(log, GROUP_SYSTEM, CMD_SYSTEM_DATA);
        if (reconnected || writes == 0 || !m_view->m_bLinkOpen.load()) {
            Violation("with the device's system answers carrying byte 9 " + std::to_string(FRAME_BANK) +
                      " and preset byte 3 the master press " +
                      (reconnected ? "went out only after a reconnect" : "never went out"));
            return;
        }
        Reach(kOtherByte9);
    }

    // ---- Disconnect while a number is typed ------------------------------------------------

    void PlanDisconnectTyped() {
        Plan(kDisconnectTyped,
             {{"a delay typed and left being edited",
               [this] {
                   GoTo(PAGE_OUTPUT);
                   const int j = Rand(NUM_OUTPUTS);
                   COutRoute_Dlg* s = Strip(j);
                   if (!s || !s->m_editDelay.IsWindowVisible() || !s->m_editDelay.IsWindowEnabled())
                       return false;
                   m_discStrip = j;
                   TypeInto(&s->m_editDelay, false, QString::number(1 + Rand(5)), false);
                   return true;
               }},
              {"Disconnect", [this] {
                   if (!m_view->m_bLinkOpen.load())
                       return false;
                   m_discDelayThen = DeviceDelay(m_discStrip);
                   m_disconnectTyped = true;
                   ClickOn(&m_view->m_btnConnect);
                   return true;
               }}});
        RunPlanStep();
    }
    int DeviceDelay(int j) const {
        S16LE delay = m_dev.GetState().live.outputs[j].delay;
        if (g_bDataLocked.load())
            for (BYTE& b : delay.b)
                b ^= LOCK_MASK;
        return delay.Get();
    }
    // The typed delay went out before the link closed, and the strip shows what the device holds.
    void CountDisconnectTyped() {
        if (!m_disconnectTyped || m_deviceChanged || m_dropped)
            return;
        COutRoute_Dlg* s = Strip(m_discStrip);
        if (!s)
            return;
        const int shown = s->m_spinDelay.GetPos();
        const int held = DeviceDelay(m_discStrip);
        if (shown != held || s->m_editDelay.IsModified()) {
            Violation("after Disconnect with output " + std::to_string(m_discStrip + 1) +
                      "'s delay being typed the strip shows " + std::to_string(shown) + " samples" +
                      (s->m_editDelay.IsModified() ? " (the text still being edited)" : "") +
                      ", the device holds " + std::to_string(held));
            return;
        }
        if (held != m_discDelayThen)
            Reach(kDisconnectTyped);
    }

    // ---- The end: the whole program ended by the system --------------------------------------

    // Records the close events the main window's top-level gets, and whether the window system sent them.
    struct CloseWatch : QObject {
        int closes = 0;
        int spontaneous = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Close) {
                ++closes;
                spontaneous += e->spontaneous() ? 1 : 0;
            }
            return false;
        }
    };
    // What is up as the end comes: the typing alone, a Presets-menu file dialog, a modal dialog of
    // the program's, a preset file being sent.
    enum EndMoment : int {
        kEndTyping,
        kEndFileDialog,
        kEndModal,
        kEndTransfer,
        kEndBox,
        kEndFirmware,
        kEndMoments
    };
    // The moment's window, opened by the hand: a button, the command its menu picks, a file chosen.
    struct EndOpening {
        const char* what;
        CWnd* button;
        UINT command;
        const char* file;
    };
    EndOpening EndOpeningFor(int moment, CTRV410View& view) {
        switch (moment) {
        case kEndFileDialog: {
            const EndOpening k[] = {
                {"Save As PC Presets File", &view.m_btnPresets, ID_SAVE_PC_PRESET, nullptr},
                {"Load PC Presets File", &view.m_btnPresets, ID_LOAD_PC_PRESET, nullptr},
                {"Save All Presets", &view.m_btnPresets, ID_SAVE_ALL_PRESETS, nullptr},
                {"Load All Presets", &view.m_btnPresets, ID_LOAD_ALL_PRESETS, nullptr}};
            return k[Rand(4)];
        }
        case kEndModal: {
            const EndOpening k[] = {
                {"the factory reset's question", &view.m_btnSettings, ID_FACTORY_RESET_MENU, nullptr},
                {"About", &view.m_btnSettings, ID_ABOUT_MENU, nullptr},
                {"the lock prompt", &view.m_btnLock, 0, nullptr},
                {"the firmware dialog", &view.m_btnSettings, ID_FIRMWARE_UPDATE_MENU, nullptr}};
            return k[Rand(4)];
        }
        case kEndTransfer: {
            const EndOpening k[] = {
                {"a preset file being sent", &view.m_btnPresets, ID_LOAD_PC_PRESET, "full.vtas"},
                {"a preset file being sent", &view.m_btnPresets, ID_LOAD_PC_PRESET, "full.jssh"},
                {"an all-presets file being sent", &view.m_btnPresets, ID_LOAD_ALL_PRESETS, "full.vtaa"}};
            return k[Rand(3)];
        }
        case kEndBox:
            if (auto* page = dynamic_cast<COutputDlg*>(view.PageWindow(PAGE_OUTPUT)))
                return {"the output map's lock question", &page->MapButton(outpage::kMapLock), 0, nullptr};
            return {"nothing else", nullptr, 0, nullptr};
        case kEndFirmware:
            return {"a firmware update", &view.m_btnSettings, ID_FIRMWARE_UPDATE_MENU, nullptr};
        default:
            return {"nothing else", nullptr, 0, nullptr};
        }
    }
    // The bare view ends and the whole program starts against the same device, online over WIFI;
    // the hand types a delay into a strip without Return, opens the seed's moment (a file dialog, a
    // modal dialog, a preset file's transfer), then the window manager closes the main window or
    // SIGTERM comes. The program ends without a question and without a crash, the device holds the
    // typed delay as the program does, its master plays again after a transfer, and nothing reaches
    // the device after the end.
    void EndBySystem() {
        bool ci = false;
        for (unsigned s : kSeeds)
            ci = ci || s == m_seed;
        const int moment = !ci                      ? Rand(kEndMoments)
                           : Owns(kEndInFileDialog) ? kEndFileDialog
                           : Owns(kEndInFirmware)   ? kEndFirmware
                           : Owns(kEndInModal)      ? kEndModal
                           : Owns(kEndInTransfer)   ? kEndTransfer
                           : Owns(kEndInBox)        ? kEndBox
                                                    : Rand(kEndMoments);
        // The toolkit's file dialog meets SIGTERM, our modal dialogs the window manager's close, where
        // the seed owns neither road.
        const bool term = ci && Owns(kTermSignal)           ? true
                          : ci && Owns(kWindowManagerClose) ? false
                          : ci && moment == kEndFileDialog  ? true
                          : ci && moment == kEndModal       ? false
                          : ci && moment == kEndFirmware    ? false
                                                            : Chance(50);
        const int road = term ? kTermSignal : kWindowManagerClose;
        const int momentRoad = moment == kEndFileDialog ? kEndInFileDialog
                               : moment == kEndModal    ? kEndInModal
                               : moment == kEndTransfer ? kEndInTransfer
                               : moment == kEndBox      ? kEndInBox
                               : moment == kEndFirmware ? kEndInFirmware
                                                        : -1;
        m_steps.push_back("the whole program starts, to be ended by " +
                          std::string(term ? "SIGTERM" : "the window manager's close"));
        m_tick.stop();
        m_beat.stop();
        m_guard.stop();
        RestoreAnswerWindows();
        m_dev.ClearFaults();
        m_mainWnd.reset();
        m_services.reset();
        OnlineOutputPageTest::ReleaseProgram();
        ReleaseDocument();
        r9test::ResetLinkGlobals();
        RegDeleteKey(HKEY_CURRENT_USER, (std::string(g_strRegKey) + "\\" + g_strRegDspMcu).c_str());
        g_strLanguage = "";
        m_backend->SetPresent(false);
        m_reachable = true;
        // Before the close a box is answered by its first button (Yes to a data question at the
        // connect); after it none may show.
        bool closing = false;
        bool opening = false;
        int boxes = 0;
        std::string shown;
        CDialog::SetModalHook([&](CDialog& dlg) {
            // The update dialog starts its update and stays up for the close.
            if (opening && !closing && moment == kEndFirmware && dynamic_cast<CUpgradeDlg*>(&dlg)) {
                Note("update dialog: Update");
                if (CWnd* update = dlg.GetDlgItem(CUpgradeDlg::IDC_UPDATE))
                    HandClickCentre(update, "dialog's button");
                return;
            }
            // The moment's own dialog, and a transfer's progress, stay up for the close.
            if (opening && !closing &&
                (moment == kEndModal || moment == kEndBox || !dynamic_cast<CMessageBoxDlg*>(&dlg))) {
                Note(ClassName(&dlg) + " opens");
                return;
            }
            // The update's own report of its end asks nothing: it may show while the close waits.
            if (auto* box = dynamic_cast<CMessageBoxDlg*>(&dlg);
                closing && moment == kEndFirmware && box &&
                (box->GetText() == g_strFwSuccess || box->GetText() == g_strFwSuccessCn)) {
                Note("box '" + std::string(box->GetText().GetString()) + "' during the close: ended");
                dlg.EndDialog(IDOK);
                return;
            }
            if (closing) {
                ++boxes;
                shown = ClassName(&dlg);
                if (auto* box = dynamic_cast<CMessageBoxDlg*>(&dlg))
                    shown += " '" + std::string(box->GetText().GetString()).substr(0, 60) + "'";
                dlg.EndDialog(IDCANCEL);
                return;
            }
            std::string text;
            if (auto* box = dynamic_cast<CMessageBoxDlg*>(&dlg))
                text = " '" + std::string(box->GetText().GetString()).substr(0, 60) + "'";
            Note(ClassName(&dlg) + text + " at the start: answered");
            if (CWnd* yes = dynamic_cast<CMessageBoxDlg*>(&dlg) ? dlg.GetDlgItem(IDOK) : nullptr;
                yes && yes->IsWindowVisible())
                HandClickCentre(yes, "box's answer");
            else
                dlg.EndDialog(IDCANCEL);
        });
        m_app = std::make_unique<CTRV410App>();
        m_app->SetLocaleId(LCID_ENGLISH_US);
        m_app->SetNetEnvironment("127.0.0.1:" + std::to_string(m_dev.GetTcpPort()));
        m_app->SetQuitHandler([this](int) {
            ++m_quits;
            // The main window goes only once every dialog, box and menu has ended.
            m_loopsAtQuit = CModalLoops::Depth();
            CDialog* open = CDialog::InnermostModal();
            m_openAtQuit = open                                ? ClassName(open)
                           : QApplication::activeModalWidget() ? "a toolkit dialog"
                                                               : "";
        });
        if (!m_app->InitInstance()) {
            Violation("the whole program did not start");
            return;
        }
        CTRV410View* view = m_app->GetView();
        r9test::ShortenViewTimings(*view);
        const auto online = [&] {
            if (!view->IsWindowEnabled())
                QApplication::processEvents();
            return g_bOnline.load() && !g_bTransferBusy.load() && view->m_bLinkOpen.load() &&
                   g_nLinkState.load() == LINK_NET && view->IsWindowEnabled();
        };
        if (!Pump(online, 15000)) {
            Violation("the whole program did not come online over WIFI");
            return;
        }
        if (m_quits > 0 || !m_app->GetMainWnd() || !m_app->GetMainWnd()->GetSafeHwnd()) {
            Violation("the whole program ended on its own as it came online");
            return;
        }
        view->ShowSubPage(PAGE_OUTPUT, TRUE);
        QWidget* top = m_app->GetMainWnd()->Widget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        if (!WaitLinkIdle()) {
            Violation("the whole program's link did not go idle");
            return;
        }
        auto* page = dynamic_cast<COutputDlg*>(view->PageWindow(PAGE_OUTPUT));
        std::vector<int> strips;
        for (int j = 0; page && j < NUM_OUTPUTS; ++j) {
            CNumEdit& f = page->GetStrip(j)->m_editDelay;
            if (f.IsWindowVisible() && f.IsWindowEnabled() && f.IsEditable())
                strips.push_back(j);
        }
        if (strips.empty()) {
            Note("no strip's delay takes typing");
            return;
        }
        const int j = strips[static_cast<size_t>(Rand(static_cast<int>(strips.size())))];
        CNumEdit& field = page->GetStrip(j)->m_editDelay;
        const int old = DeviceDelay(j);
        CString was;
        field.GetWindowText(was);
        const double then = QString(was.GetString()).toDouble();
        int ms = 1 + Rand(5);
        if (std::abs(ms - then) < 0.5)
            ms = ms % 5 + 1;
        TypeInto(&field, false, QString::number(ms), false);
        if (CWnd::GetFocus() != &field || field.IsModified() != 1) {
            Violation("output " + std::to_string(j + 1) + "'s delay field took no typing");
            return;
        }
        const size_t from = m_dev.GetRequestCount();
        if (moment == kEndTyping) {
            // The worker waits for an idle poll's late answer as the close comes.
            m_dev.InjectFault({DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_DEVICE_STATE, 1,
                               r9test::Ms(150)});
            m_dev.WaitForRequest([](const DevsimRequest& q) { return q.faulted; }, r9test::Ms(3000), from);
        }
        if (moment == kEndTransfer) {
            // A late answer mid-way keeps the transfer running as the close comes.
            m_dev.InjectFault(
                {DevsimFaultKind::LateAnswer, FRAME_WRITE, GROUP_OUTPUT, -1, 1, r9test::Ms(400), 2});
        }
        // An update whose every data frame the device answers late lasts a few seconds.
        std::vector<BYTE> image;
        if (moment == kEndFirmware) {
            image = {'W', 'D', 'S', 'P'};
            for (int i = 0; i < 48 * 48; ++i)
                image.push_back(static_cast<BYTE>(i * 7 + 3));
            const std::string path = (fs::path(m_dir) / "end.bin").string();
            WriteBytes(path, image);
            g_strHexPath = path.c_str();
            view->m_net.m_nRestartWaitMs = 20;
            view->m_fwTransfer.Timings().netHandshake = r9test::Ms(200);
            m_dev.InjectFault({DevsimFaultKind::LateAnswer, -1, -1, FW_HEX_DATA, 1000, r9test::Ms(60)});
        }
        const bool masterThen = m_dev.GetState().systemData.masterOn != 0;
        const bool mapLockedThen = g_bOutMapLocked.load() != 0;
        const EndOpening open = EndOpeningFor(moment, *view);
        const std::string how = term ? "SIGTERM" : "the window manager's close";
        const std::string at = moment == kEndTyping
                                   ? ""
                                   : std::string(moment >= kEndTransfer ? " during " : " with ") + open.what +
                                         (moment >= kEndTransfer ? "" : " open");
        bool sent = false;
        bool forced = false;
        bool upThen = false;
        const int systemClosesThen = m_app->m_nSystemCloses;
        CloseWatch watch;
        top->installEventFilter(&watch);
        const auto up = [&] {
            switch (moment) {
            case kEndFileDialog:
                return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
            case kEndModal:
                return CDialog::InnermostModal() != nullptr && CDialog::InnermostModal()->IsWindowVisible();
            case kEndBox:
                return dynamic_cast<CMessageBoxDlg*>(CDialog::InnermostModal()) != nullptr &&
                       CDialog::InnermostModal()->IsWindowVisible();
            case kEndTransfer: {
                if (!g_bTransferBusy.load())
                    return false;
                const auto log = RequestsFrom(from);
                return Writes(log, GROUP_OUTPUT) > 0;
            }
            case kEndFirmware:
                return g_bFirmwareMode.load() != 0 && m_dev.GetFirmware().dsp.size() >= 4 * 48;
            default:
                return true;
            }
        };
        // The close: once the moment is up (or it never came), then a bound on what it leaves open.
        const auto sendClose = [&] {
            sent = true;
            closing = true;
            // A close that crashes the process ends the run here: its seed and road are out first.
            std::printf("[ driver   ] seed %u: the whole program ended by %s%s\n", m_seed, how.c_str(),
                        at.c_str());
            std::fflush(stdout);
            if (moment == kEndFirmware)
                Note("the device holds " + std::to_string(m_dev.GetFirmware().dsp.size()) +
                     " bytes of the image");
            if (term) {
                Note("SIGTERM to the process" + at);
                ::kill(::getpid(), SIGTERM);
            } else {
                Note("the window manager closes the main window" + at);
                QWindowSystemInterface::handleCloseEvent(top->windowHandle());
            }
        };
        if (term) {
            struct sigaction now {};
            ::sigaction(SIGTERM, nullptr, &now);
            if (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN) {
                Violation(
                    "nothing in the program handles SIGTERM: the system's shutdown kills it with output " +
                    std::to_string(j + 1) + "'s typed delay unsent");
                return;
            }
        }
        QTimer closer;
        closer.setInterval(2);
        QElapsedTimer since;
        since.start();
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!sent) {
                upThen = up();
                if (upThen || since.elapsed() > r9test::Ms(5000)) {
                    if (!upThen)
                        Note(std::string(open.what) + " never came up");
                    since.restart();
                    sendClose();
                }
                return;
            }
            // Also after the main window went: a loop it left running would hold the case.
            if (since.elapsed() < r9test::Ms(8000))
                return;
            // The close left the moment's window up: the driver ends it, the violation follows.
            if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                forced = true;
                files->reject();
            } else if (CDialog* d = CDialog::InnermostModal()) {
                forced = true;
                d->EndDialog(IDCANCEL);
            }
        });
        if (moment != kEndTyping) {
            CMenu::SetTrackHook([&](CMenu&, int, int) { return open.command; });
            if (open.file) {
                const std::string file = Path(open.file);
                SetFileDialogHook([file](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
                    chosen = {file};
                    return true;
                });
            } else {
                SetFileDialogHook(nullptr);
            }
        }
        closer.start();
        if (moment != kEndTyping) {
            opening = true;
            m_steps.push_back("the hand opens " + std::string(open.what));
            HandClickCentre(open.button, "click that opens " + std::string(open.what));
        }
        const bool ended = Pump(
            [&] {
                QApplication::processEvents();
                return m_quits > 0;
            },
            8000);
        closer.stop();
        m_dev.ClearFaults();
        CDialog::SetModalHook(nullptr);
        CMenu::SetTrackHook({});
        SetFileDialogHook(nullptr);
        if (m_loopsAtQuit > 0)
            Violation(how + at + " closed the main window under " + std::to_string(m_loopsAtQuit) +
                      " modal loop(s) still running (" + m_openAtQuit +
                      "): every dialog, box and menu ends before the main window goes");
        // The lock question ended by the close answers No: the map stays as it was.
        if (moment == kEndBox && (g_bOutMapLocked.load() != 0) != mapLockedThen)
            Violation(how + at + (mapLockedThen ? " unlocked" : " locked") +
                      " the output map: the box ended under the close answered Yes, not as its cancel");
        if (!upThen)
            Violation(std::string(open.what) + " never came up before " + how);
        if (forced)
            Violation(how + at + " left it open: the driver ended it after " +
                      std::to_string(r9test::Ms(8000)) + " ms");
        // A close of the main window under a dialog or an update is the program's system close at
        // once, before the window sees it.
        if (!term && watch.spontaneous == 0 && m_app->m_nSystemCloses == systemClosesThen)
            Violation(
                "the window manager's close never came to the main window as the window system's event");
        if (!ended) {
            Violation(how + at + " with output " + std::to_string(j + 1) +
                      "'s delay being typed did not end the program (its main window " +
                      (m_app->GetMainWnd() && m_app->GetMainWnd()->GetSafeHwnd() ? "stays" : "went") + ")");
            return;
        }
        if (m_quits != 1)
            Violation(how + " ended the program " + std::to_string(m_quits) + " times");
        if (m_app->GetMainWnd() && m_app->GetMainWnd()->GetSafeHwnd())
            Violation("the program ended by " + how + " but its main window stays");
        if (boxes > 0)
            Violation(how + at + " showed " + std::to_string(boxes) + " box or question (" + shown + ")");
        const int held = DeviceDelay(j);
        const int mine = m_app->GetDocument()->GetData().GetOut(j)->GetDelay();
        const bool masterNow = m_dev.GetState().systemData.masterOn != 0;
        // The program's loop returns on the quit and the program ends as its main does.
        m_app.reset();
        const size_t end = m_dev.GetRequestCount();
        // Only a request queued after the end counts, not one written before and read late.
        const int64_t endedNs = CDeviceEmulator::NowNs();
        const auto sentAfter = [endedNs](const DevsimRequest& r) { return r.queuedNs > endedNs; };
        if (const long late = m_dev.WaitForRequest(sentAfter, r9test::Ms(400), end); late >= 0) {
            const std::vector<DevsimRequest> after = RequestsFrom(static_cast<size_t>(late));
            Violation("a request reached the device after " + how + at +
                      " ended the program: the link still runs" +
                      (after.empty()
                           ? std::string()
                           : " (" + CDevsimRequestLog::FormatLine(static_cast<size_t>(late), after[0].frame) +
                                 ")"));
        }
        if (moment == kEndFirmware) {
            const DevsimFirmware fw = m_dev.GetFirmware();
            Note("after the end the device holds " + std::to_string(fw.dsp.size()) + " bytes of the image" +
                 (fw.ended ? ", the update ended" : ""));
            const size_t whole = image.size() - 4;
            if (!fw.ended || fw.dsp.size() < whole ||
                !std::equal(image.begin() + 4, image.end(), fw.dsp.begin())) {
                Violation(how + at + " ended the program with " +
                          std::to_string(std::min(fw.dsp.size(), whole)) + " of the image's " +
                          std::to_string(whole) + " bytes on the device" +
                          (fw.ended ? "" : " and the update never ended") +
                          ": a close waits for a running firmware update to end");
                return;
            }
        }
        if (moment == kEndTransfer && masterThen && !masterNow)
            Violation(how + at + " left the device's master off: the transfer's hold was never given back");
        // A preset file sent after the typing brings its own delay: the device holds the program's.
        if (held == old && moment != kEndTransfer) {
            Violation("the delay typed into output " + std::to_string(j + 1) +
                      " never reached the device before " + how + at + " ended the program: it keeps " +
                      std::to_string(old));
            return;
        }
        if (held != mine) {
            Violation("after " + how + at + " the device holds " + std::to_string(held) + " for output " +
                      std::to_string(j + 1) + "'s delay, the program " + std::to_string(mine));
            return;
        }
        Note("the program ended; the device holds the typed delay " + std::to_string(held));
        if (m_violation.empty()) {
            Reach(road);
            if (momentRoad >= 0)
                Reach(momentRoad);
            // An update runs under the firmware dialog: its end is also one under a modal dialog.
            if (moment == kEndFirmware)
                Reach(kEndInModal);
        }
    }

    // A late answer is late, not lost: the step waits for it in answer windows as wide as the link
    // tests give theirs; the next step has the short ones back.
    void WidenAnswerWindows() {
        LinkTimings& t = m_view->m_worker.Timings();
        if (!m_widened) {
            m_netReceive = t.netReceive;
            m_netAnswer = t.netAnswer;
        }
        m_widened = true;
        t.netReceive = r9test::Ms(3000);
        t.netAnswer = r9test::Ms(3000);
    }
    void RestoreAnswerWindows() {
        if (!m_widened)
            return;
        m_widened = false;
        LinkTimings& t = m_view->m_worker.Timings();
        t.netReceive = m_netReceive;
        t.netAnswer = m_netAnswer;
    }

    // The amplifier's own change while the answer to a frame of a change is late: the next write
    // after the first is answered late, and the change comes while its answer waits.
    // kind: 0 the volume, 1 the volume with the switch turned, 2 the input; -1 any.
    void ArmLateChange(int forced = -1) {
        const int kind = forced >= 0 ? forced : Rand(3);
        m_lateKind = kind;
        const int volume = Rand(67);
        const BYTE type = static_cast<BYTE>(Rand(NUM_INPUT_TYPES));
        Note("device: the answer to the second write comes late");
        WidenAnswerWindows();
        m_dev.InjectFault({DevsimFaultKind::LateAnswer, FRAME_WRITE, -1, -1, 1, r9test::Ms(400), 1});
        m_lateChange = [this, kind, volume, type, forced] {
            if (kind == 2) {
                BYTE pick = type;
                // Asked for, the pick is another input than the program's.
                // Asked for, the pick is neither the program's input nor the one the files bring.
                if (forced == 2) {
                    std::lock_guard lock(g_linkLock);
                    while (pick == g_pcSourceSet.inputType || pick == m_fileInputType)
                        pick = static_cast<BYTE>((pick + 1) % NUM_INPUT_TYPES);
                }
                Note("device, while an answer is late: input type " + std::to_string(pick));
                AmplifierInput(pick);
            } else {
                Note("device, while an answer is late: master volume " + std::to_string(volume) +
                     (kind == 1 ? ", master turned" : ""));
                AmplifierVolume(volume, kind == 1);
            }
        };
    }
    // The amplifier's own master volume; the state report shows a turned switch, never the volume.
    void AmplifierVolume(int volume, bool turn) {
        m_ampTurned = m_ampTurned || turn;
        m_ampChangedInStep = true;
        m_ampVolumeAt = static_cast<int>(m_dev.GetRequestCount() - m_stepRequests);
        m_dev.ModifyState([&](DeviceState& s) {
            s.systemData.masterVolume = static_cast<SHORT>(volume);
            if (turn)
                s.systemData.masterOn = s.systemData.masterOn ? 0 : 1;
            if (turn)
                m_ampTurnedOn = s.systemData.masterOn != 0;
        });
        std::lock_guard lock(g_linkLock);
        m_ampVolume = volume;
        m_programVolumeThen = g_systemData.masterVolume.Get();
        m_volumeUnseen = true;
    }
    // The amplifier's own input, which the state report shows: the program may write its own
    // choice only after it took the amplifier's.
    void AmplifierInput(BYTE type) {
        m_ampChangedInStep = true;
        m_ampInputInStep = true;
        m_dev.ModifyState([&](DeviceState& s) { s.sourceSet.inputType = type; });
        std::lock_guard lock(g_linkLock);
        m_ampType = type;
        // During a batch the program may already hold the file's input, its own choice: the
        // choice it holds is the one from before the step.
        m_programTypeThen = ProgressShown() ? m_stepTypeThen : g_pcSourceSet.inputType;
        m_typeUnseen = true;
    }
    // Runs beside the step, in whatever loop runs: the late change and the cut during a batch.
    void Tick() {
        if (m_view && m_depth == 0) {
            std::lock_guard lock(g_linkLock);
            m_holdDepth = std::max(m_holdDepth, m_view->m_command.MasterHold().Depth());
        }
        // The progress disables the machine presets' dialog (the view stays usable), and a
        // control may be disabled on its own.
        if (m_aimInBatch && ProgressShown() && m_depth == 0) {
            m_aimInBatch = false;
            std::vector<CWnd*> off = DisabledControls();
            if (CDialog* dlg = CDialog::InnermostModal(); dlg && dlg->IsWindowVisible())
                for (CWnd* w : Windows(dlg->Widget()))
                    if (!w->Widget()->isEnabled())
                        off.push_back(w);
            if (!off.empty()) {
                AimDisabled(off[static_cast<size_t>(Rand(static_cast<int>(off.size())))], true);
                Reach(kDisabledInBatch);
            }
        }
        if (m_cutInBatch && ProgressShown()) {
            m_cutInBatch = false;
            Note("device: the connection drops during the batch");
            m_dev.InjectFault({DevsimFaultKind::CutConnection, -1, -1, -1, 1});
            m_cutInjected = true;
            m_dropped = true;
            m_deviceChanged = true;
        }
        if (m_cutInjected && m_dev.GetRequestCount() > m_stepRequests) {
            const auto log = RequestsFrom(m_stepRequests);
            if (std::any_of(log.begin(), log.end(), [](const DevsimRequest& r) { return r.faulted; })) {
                m_cutInjected = false;
                Reach(kCutInBatch);
            }
        }
        if (m_latePickOutput >= 0 && m_depth == 0) {
            const auto log = RequestsFrom(m_stepRequests);
            for (size_t i = 0; i < log.size(); ++i)
                if (log[i].faulted && IsWrite(log[i], GROUP_SYSTEM, CMD_SPEAKER_MAP)) {
                    const int picked = m_latePickOutput;
                    m_latePickOutput = -1;
                    PasteWhileLate(i, HoldOpenAt(log, i), picked);
                    break;
                }
        }
        if (m_watchPress && m_depth == 0)
            WatchPressedButton();
        if (m_pressInHold && m_depth == 0) {
            const auto log = RequestsFrom(m_stepRequests);
            if (std::any_of(log.begin(), log.end(), [](const DevsimRequest& r) {
                    return r.faulted && r.frame.size() > LinkFrame::OFS_INDEX &&
                           r.frame[LinkFrame::OFS_TYPE] == FRAME_READ &&
                           r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM &&
                           r.frame[LinkFrame::OFS_INDEX] == CMD_SYSTEM_DATA;
                })) {
                m_pressInHold = false;
                PressMasterWhileRead();
            }
        }
        if (m_lostArmed) {
            const auto log = RequestsFrom(m_stepRequests);
            for (size_t i = 0; i < log.size(); ++i)
                if (log[i].faulted && IsWrite(log[i], GROUP_SYSTEM, CMD_SYSTEM_DATA)) {
                    m_lostArmed = false;
                    m_lostAt = static_cast<int>(i);
                    int volume = 10 + Rand(50);
                    {
                        std::lock_guard lock(g_linkLock);
                        if (volume == g_systemData.masterVolume.Get())
                            ++volume;
                    }
                    Note("device, while the answer is lost: master volume " + std::to_string(volume));
                    AmplifierVolume(volume, false);
                    break;
                }
        }
        if (!m_lateChange)
            return;
        const auto log = RequestsFrom(m_stepRequests);
        for (size_t i = 0; i < log.size(); ++i) {
            const DevsimRequest& r = log[i];
            if (r.faulted && IsWrite(r)) {
                // A hold over a master the user had off shows no switch-off on the device.
                bool programHold = false;
                {
                    std::lock_guard lock(g_linkLock);
                    programHold = m_view->m_command.MasterHold().Depth() > 0;
                }
                const bool inHold = HoldOpenAt(log, i) || programHold;
                const bool inBatch = ProgressShown();
                auto change = std::move(m_lateChange);
                m_lateChange = nullptr;
                change();
                // Counted once the step shows the answer came late on the same connection.
                m_lateAt = i;
                if (inHold)
                    m_lateRoads.push_back(kAmpChangeInHold);
                if (inBatch)
                    m_lateRoads.push_back(kAmpChangeInBatch);
                // The all-presets file's batch ends with a write of the source set. Only a pick after
                // the file's own input went out (its write at the batch's start) is the later choice:
                // one made before it, while a leftover write or the hold's switch-off waited, gives
                // way to the file's.
                const bool afterFileInput = std::any_of(
                    log.begin(), log.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    [](const DevsimRequest& w) { return IsWrite(w, GROUP_SYSTEM, CMD_SOURCE_SET); });
                if (inBatch && m_lateKind == 2 && m_batchKind == 1 && afterFileInput) {
                    m_lateRoads.push_back(kAmpInputInBatch);
                    m_ampInputInBatch = true;
                }
                return;
            }
        }
    }
    // Whether the device's master was held off for a change when it took log[at]: a hold is open
    // from its write of the switch off (a master the user had on) until a write gives it back.
    bool HoldOpenAt(const std::vector<DevsimRequest>& log, size_t at) const {
        BYTE on = m_devBefore.systemData.masterOn;
        bool open = false;
        for (size_t i = 0; i <= at && i < log.size(); ++i)
            if (IsWrite(log[i], GROUP_SYSTEM, CMD_SYSTEM_DATA)) {
                const BYTE v = MasterOnIn(log[i]);
                open = v == 0 && (on != 0 || open);
                on = v;
            }
        return open;
    }
    // The master switch a write of the system data carries.
    static BYTE MasterOnIn(const DevsimRequest& r) {
        const size_t at = LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn);
        return r.frame.size() > at ? r.frame[at] : 0;
    }

    // The page a steered step works on, as its tab shows it (no wait: the step settles after).
    void GoTo(int page) {
        CWnd* w = m_view->PageWindow(page);
        if (w && w->IsWindowVisible())
            return;
        Note("shows page " + std::to_string(page));
        m_view->ShowSubPage(page, TRUE);
        QApplication::processEvents();
    }
    CWnd* ById(int id) {
        for (CWnd* w : Windows(Top()))
            if (w->GetDlgCtrlID() == id && w->IsWindowVisible())
                return w;
        return nullptr;
    }
    void ClickId(int id) {
        if (CWnd* w = ById(id))
            ClickOn(w);
    }
    void MenuOn(int button, UINT command) {
        m_wantMenu = command;
        ClickId(button);
        m_wantMenu = 0;
    }
    COutRoute_Dlg* Strip(int i) {
        auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        return page && page->IsWindowVisible() ? page->GetStrip(i) : nullptr;
    }
    // A right press on a strip's own ground opens its copy menu.
    void RightClick(CWnd* w, UINT command) {
        QWidget* widget = w->Widget();
        QPoint at = RandomPoint(widget);
        for (int k = 0; k < 30; ++k) {
            if (!widget->childAt(at))
                break;
            at = RandomPoint(widget);
        }
        m_steps.push_back("right click " + Describe(w) + " at " + std::to_string(at.x()) + "," +
                          std::to_string(at.y()));
        m_wantMenu = command;
        // A paste picked in the menu goes onto this strip.
        m_menuStrip = StripIndex(w);
        const int sourceBefore = g_outCopy.source;
        m_lastMenuPick = 0;
        HandClick({widget->mapTo(widget->window(), at), w, "ground"}, false, kRight, "right click");
        m_wantMenu = 0;
        // A copy counts only when it filled the copy buffer with this strip, which was not the source.
        if (m_lastMenuPick != COutRoute_Dlg::IDM_COPY)
            return;
        r9::msg::DeliverPending();
        QApplication::processEvents();
        const int index = m_menuStrip;
        if (index >= 0 && sourceBefore != index && g_outCopy.source == index && g_outCopy.flags[index] == 1) {
            m_copiedByMenu = true;
            Note("the copy buffer holds output " + std::to_string(index + 1));
        }
    }
    int StripIndex(const CWnd* w) {
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            if (Strip(i) == w)
                return i;
        return -1;
    }
    // Ctrl+C or Ctrl+V in a strip's level field.
    // A copy counts only when this key itself filled the copy buffer: the strip was not the source.
    void CtrlKey(COutRoute_Dlg* strip, bool copy) {
        m_steps.push_back(std::string("key Ctrl+") + (copy ? "C" : "V") + " in " + Describe(strip));
        const int index = StripIndex(strip);
        const int sourceBefore = g_outCopy.source;
        if (!copy)
            m_keyPasteTarget = index;
        HandClickCentre(&strip->m_editLevel, "click that starts typing");
        r9test::WindowKey(strip->m_editLevel.Widget(), copy ? Qt::Key_C : Qt::Key_V, Qt::ControlModifier,
                          QString(QChar(copy ? 0x03 : 0x16)));
        if (!copy)
            return;
        r9::msg::DeliverPending();
        QApplication::processEvents();
        if (index >= 0 && sourceBefore != index && g_outCopy.source == index) {
            m_copiedByKeys = true;
            Note("the copy buffer holds output " + std::to_string(index + 1));
        }
    }
    int OtherOutput() {
        const int from = g_outCopy.source;
        int to = Rand(NUM_OUTPUTS);
        if (to == from)
            to = (to + 1) % NUM_OUTPUTS;
        return to;
    }
    std::string OneOf(std::initializer_list<const char*> names) {
        return *(names.begin() + Rand(static_cast<int>(names.size())));
    }
    // A change with a master hold: a paste, a pick, an EQ reset or the L&R link.
    void HeldChange() {
        m_heldStep = true;
        switch (Rand(4)) {
        case 0:
            GoTo(PAGE_OUTPUT);
            if (g_outCopy.source < 0)
                if (COutRoute_Dlg* s = Strip(Rand(NUM_OUTPUTS)))
                    RightClick(s, COutRoute_Dlg::IDM_COPY);
            if (COutRoute_Dlg* s = Strip(OtherOutput()))
                RightClick(s, COutRoute_Dlg::IDM_PASTE);
            break;
        case 1:
            GoTo(PAGE_OUTPUT);
            if (COutRoute_Dlg* s = Strip(Rand(NUM_OUTPUTS)))
                ClickOn(&s->m_btnPosition);
            break;
        case 2:
            GoTo(PAGE_OUTPUT);
            ClickId(5687);
            break;
        default:
            GoTo(PAGE_OUTPUT);
            ClickId(4701);
            break;
        }
    }
    // The amplifier's change while a frame of a held change is late; once with the user's master off
    // and the amplifier switching it on, which the hold's return gives back as on.
    void AmpChangeInHold() {
        if (m_ampOnInHoldMet) {
            ArmLateChange();
            HeldChange();
            return;
        }
        const auto change = [this] {
            {
                std::lock_guard lock(g_linkLock);
                if (g_systemData.masterOn != 0)
                    return false;
            }
            ArmLateChange(1);
            HeldChange();
            return true;
        };
        GoTo(PAGE_OUTPUT);
        // The user's master goes off first, in a step of its own.
        if (SwitchMasterFirst(false))
            Plan(kAmpChangeInHold, {{"a held change while the amplifier switches its master on", change}});
        else
            change();
    }
    void CountAmpChangeInHold() {
        m_ampOnInHoldMet = m_ampOnInHoldMet || (m_ampTurned && m_ampTurnedOn && !m_masterOnThen);
        if (m_ampOnInHoldMet)
            Reach(kAmpChangeInHold);
    }
    // A batch: a preset file, an all-presets file or a slot load.
    // kind: 0 a preset file, 1 an all-presets file, 2 a slot load; -1 any.
    void Batch(int kind = -1) {
        m_batchKind = kind >= 0 ? kind : Rand(3);
        switch (m_batchKind) {
        case 0:
            m_wantFile = OneOf({"tweeters.jtsh", "full.jssh", "fronts.vtas"});
            MenuOn(8801, ID_LOAD_PC_PRESET);
            break;
        case 1:
            m_wantFile = OneOf({"fronts.jtah", "tweeters.vtaa", "full.vtaa"});
            MenuOn(8801, ID_LOAD_ALL_PRESETS);
            break;
        default:
            m_slotAction = 1;
            MenuOn(8801, ID_LOAD_MACHINE_PRESET);
            break;
        }
    }
    // A tweeter output's high-pass taken below its floor by typing or by its graph handle; without a
    // tweeter on the map, a map file brings two.
    void TweeterBelowFloor(int road) {
        GoTo(PAGE_OUTPUT);
        auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        int tweeter = -1;
        {
            std::lock_guard lock(g_linkLock);
            for (int j = 0; j < NUM_OUTPUTS && tweeter < 0; ++j)
                if (IsTweeterCode(g_speakerMap.bytes[j]))
                    tweeter = j;
        }
        if (!page || tweeter < 0) {
            if (g_bOutMapLocked.load()) {
                ClickId(4700);
                return;
            }
            m_wantFile = "tweeter.vtac";
            ClickId(4703);
            return;
        }
        if (g_nCurOut.load() != tweeter) {
            if (COutRoute_Dlg* s = Strip(tweeter))
                ClickOn(&s->m_btnSelect);
            r9::msg::DeliverPending();
            QApplication::processEvents();
            if (g_nCurOut.load() != tweeter) {
                Note("output " + std::to_string(tweeter + 1) + " not selected");
                return;
            }
        }
        if (road == kTweeterTyped) {
            CNumEdit& hz = page->Xover().Freq(CXoverBlock::HPF);
            if (!hz.IsWindowVisible() || !hz.IsWindowEnabled())
                return;
            const QString typed = QString::fromLatin1(Chance(50) ? "70" : "500");
            TypeInto(&hz, false, typed);
            m_typedTweeter = tweeter;
            m_typedBelowFloor = typed;
            return;
        }
        CKTV_OutData* out = m_doc->GetOut(tweeter);
        CFilter* hp = out ? out->GetHPF() : nullptr;
        CWnd* graph = Any<CZNStatic>(Windows(Top()));
        if (!hp || !graph || hp->m_rcHandle.IsRectEmpty()) {
            Note(std::string("no high-pass handle on the graph") + (graph ? "" : " (no graph)"));
            return;
        }
        const CPoint c = hp->m_rcHandle.CenterPoint();
        // Up first, so a handle already at its floor shows it was taken; then below the floor,
        // where it stops while it moves, not only once the release is sent.
        const int start = hp->GetFreq();
        const QPoint at(c.x, c.y);
        const QPoint up(std::min(graph->Widget()->width() - 1, c.x + 40), c.y);
        bool moved = false;
        DragFromTo(
            graph, at, QPoint(1 + Rand(20), c.y),
            [this, hp, tweeter, &moved, start] {
                moved = moved || hp->GetFreq() != start;
                Note("held at " + std::to_string(hp->GetFreq()) + " Hz");
                if (hp->GetFreq() < 1000)
                    Violation("tweeter output " + std::to_string(tweeter + 1) +
                              "'s high-pass handle was dragged to " + std::to_string(hp->GetFreq()) +
                              " Hz, below its floor");
            },
            [hp, &moved, start] { moved = moved || hp->GetFreq() != start; }, up);
        if (moved)
            Reach(road);
        else
            Note("the drag did not take the high-pass handle");
    }
    void Steer(int road) {
        m_steered = true;
        // The roads go through the device: offline, the step connects first.
        if (!m_view->m_bLinkOpen.load()) {
            m_steps.push_back("steered to: the connection, before " + std::string(kRoadNames[road]));
            ClickOn(&m_view->m_btnConnect);
            return;
        }
        // The data lock hides or disables the page controls these roads work on: unlocked first.
        static constexpr int kOnPages[] = {kOutputEqReset,
                                           kInputEqReset,
                                           kCopyByMenu,
                                           kPasteByMenu,
                                           kCopyByKeys,
                                           kPasteByKeys,
                                           kPositionPick,
                                           kLrLink,
                                           kInputChoice,
                                           kInputSend,
                                           kTypedField,
                                           kGraphDrag,
                                           kTweeterTyped,
                                           kTweeterDragged,
                                           kLockedMap,
                                           kAmpChangeInHold,
                                           kChangeWhileWaiting,
                                           kPickedMapReadBack,
                                           kPasteTweeterAfterArchive,
                                           kPasteTweeterAfterReconnect,
                                           kAmpVolumeThenPageWrite,
                                           kLostAnswerRepeat,
                                           kMasterOffThenHeld,
                                           kMasterPressInHold,
                                           kDisconnectTyped,
                                           kPanelPolarity,
                                           kSubPanelPick,
                                           kTypedOnly};
        if (g_bDataLocked.load() &&
            std::find(std::begin(kOnPages), std::end(kOnPages), road) != std::end(kOnPages)) {
            m_steps.push_back("steered to: the data unlocked, before " + std::string(kRoadNames[road]));
            ClickId(2829);
            return;
        }
        m_steps.push_back("steered to: " + std::string(kRoadNames[road]));
        static constexpr int kHeld[] = {
            kOutputEqReset,   kPasteByMenu,        kPasteByKeys,      kPositionPick,      kLrLink,
            kAmpChangeInHold, kChangeWhileWaiting, kLostAnswerRepeat, kMasterOffThenHeld, kMasterPressInHold};
        m_heldStep = std::find(std::begin(kHeld), std::end(kHeld), road) != std::end(kHeld);
        switch (road) {
        case kMapFileRead:
            GoTo(PAGE_OUTPUT);
            m_wantFile = OneOf({"full.vtac", "tweeter.vtac"});
            ClickId(4703);
            break;
        case kMapFileRefused:
            GoTo(PAGE_OUTPUT);
            m_wantFile = OneOf({"straight.vtac", "junk.vtac", "empty.vtac"});
            ClickId(4703);
            break;
        case kJsonPresetSent:
            m_wantFile = OneOf({"tweeters.jtsh", "full.jssh", "tweeter.jtsh"});
            MenuOn(8801, ID_LOAD_PC_PRESET);
            break;
        case kArchivePresetSent:
            m_wantFile = OneOf({"fronts.vtas", "full.vtas", "tweeter.vtas"});
            MenuOn(8801, ID_LOAD_PC_PRESET);
            break;
        case kAllPresetsSent:
            m_wantFile = OneOf({"fronts.jtah", "tweeters.vtaa", "full.vtaa", "tweeter.jsah"});
            MenuOn(8801, ID_LOAD_ALL_PRESETS);
            break;
        case kSlotSave:
            m_slotAction = 2;
            MenuOn(8801, ID_SAVE_MACHINE_PRESET);
            break;
        case kSlotLoad:
            m_slotAction = 1;
            MenuOn(8801, ID_LOAD_MACHINE_PRESET);
            break;
        case kFactoryReset:
            MenuOn(8802, ID_FACTORY_RESET_MENU);
            break;
        case kDataReset:
            // Locked first (the prompt takes the code), then the unlock prompt's reset.
            m_wantDataReset = g_bDataLocked.load() != 0;
            ClickId(2829);
            break;
        case kOutputEqReset: {
            GoTo(PAGE_OUTPUT);
            // Flat bands show no reset: a band's gain first, the reset on a later steer.
            const int j = g_nCurOut.load();
            if (j >= 0 && j < NUM_OUTPUTS &&
                OutputFlat(m_dev.GetState().live.outputs[j], j, g_bDataLocked.load() != 0)) {
                if (CWnd* gain = ById(5000 + Rand(10)))
                    TypeInto(gain, false, QString::fromLatin1(Chance(50) ? "6" : "-4"));
            } else {
                ClickId(5687);
            }
            break;
        }
        case kInputEqReset: {
            GoTo(PAGE_INPUT);
            const int i = g_nCurInput.load();
            if (i >= 0 && i < NUM_INPUTS && InputFlat(m_dev.GetState().live.inputs[i])) {
                if (CWnd* gain = ById(3650 + Rand(15)))
                    TypeInto(gain, false, QString::fromLatin1(Chance(50) ? "6" : "-4"));
            } else {
                ClickId(Chance(70) ? 3951 : 3940);
            }
            break;
        }
        case kCopyByMenu:
            GoTo(PAGE_OUTPUT);
            if (COutRoute_Dlg* s = Strip(Rand(NUM_OUTPUTS)))
                RightClick(s, COutRoute_Dlg::IDM_COPY);
            break;
        case kPasteByMenu:
        case kPasteByKeys:
        case kCopyByKeys: {
            GoTo(PAGE_OUTPUT);
            const bool keys = road != kPasteByMenu;
            if (g_outCopy.source < 0 || road == kCopyByKeys) {
                if (COutRoute_Dlg* s = Strip(OtherOutput())) {
                    if (keys)
                        CtrlKey(s, true);
                    else
                        RightClick(s, COutRoute_Dlg::IDM_COPY);
                }
                r9::msg::DeliverPending();
                QApplication::processEvents();
            }
            if (road != kCopyByKeys)
                if (COutRoute_Dlg* s = Strip(OtherOutput())) {
                    if (keys)
                        CtrlKey(s, false);
                    else
                        RightClick(s, COutRoute_Dlg::IDM_PASTE);
                }
            break;
        }
        case kPositionPick:
            GoTo(PAGE_OUTPUT);
            if (g_bOutMapLocked.load())
                ClickId(4700);
            else if (COutRoute_Dlg* s = Strip(Rand(NUM_OUTPUTS)))
                ClickOn(&s->m_btnPosition);
            break;
        case kLrLink:
            if (m_lrRefused) {
                if (!MapFree())
                    break;
                m_lrRefused = false;
                m_wantFile = "full.vtac";
                ClickId(4703);
                break;
            }
            GoTo(PAGE_OUTPUT);
            // A pair linked with bands alike would hide a link that copies nothing: one side a gain first.
            if (const int j = PairSide(); j >= 0 && !g_bLRLinked.load()) {
                Plan(kLrLink, {{"a band's gain on output " + std::to_string(j + 1) +
                                    ", one side of a left and right pair",
                                [this, j] {
                                    COutRoute_Dlg* s = Strip(j);
                                    if (!s)
                                        return false;
                                    ClickOn(&s->m_btnSelect);
                                    if (g_nCurOut.load() != j)
                                        return false;
                                    if (CWnd* gain = ById(5000 + Rand(10)))
                                        TypeInto(gain, false, QString::fromLatin1(Chance(50) ? "6" : "-4"));
                                    return true;
                                }},
                               {"the L&R link", [this] {
                                    GoTo(PAGE_OUTPUT);
                                    ClickId(4701);
                                    return true;
                                }}});
                RunPlanStep();
                break;
            }
            ClickId(4701);
            break;
        case kInputChoice:
            GoTo(PAGE_INPUT);
            ClickId(3960 + Rand(6));
            break;
        case kInputSend:
            GoTo(PAGE_INPUT);
            // The bypass of all bands sends nothing while every band is flat: every other try
            // gives a band a gain first.
            if (m_inputSendTries++ % 2 == 1) {
                if (CWnd* gain = ById(3650 + Rand(15)))
                    TypeInto(gain, false, QString::fromLatin1("6"));
            } else {
                ClickId(3950);
            }
            break;
        case kTypedField:
            GoTo(PAGE_OUTPUT);
            if (COutRoute_Dlg* s = Strip(Rand(NUM_OUTPUTS)))
                TypeInto(&s->m_editLevel, false);
            break;
        case kGraphDrag:
            GoTo(PAGE_OUTPUT);
            // From a handle of the current output's curve, which a drag moves.
            if (CWnd* g = Any<CZNStatic>(Windows(Top()))) {
                const QPoint h = GraphHandle();
                if (h.x() >= 0 && g->Widget()->rect().contains(h))
                    DragFromTo(g, h, RandomPoint(g->Widget()));
                else
                    Drag(g);
            }
            break;
        case kTweeterTyped:
        case kTweeterDragged:
            TweeterBelowFloor(road);
            break;
        case kLockedMap:
            GoTo(PAGE_OUTPUT);
            if (!g_bOutMapLocked.load()) {
                ClickId(4700);
                m_resumeRoad = road;
            } else if (COutRoute_Dlg* s = Strip(Rand(NUM_OUTPUTS)))
                ClickOn(&s->m_btnPosition, Chance(30));
            break;
        case kAmpChangeInHold:
            AmpChangeInHold();
            break;
        case kAmpChangeInBatch:
            ArmLateChange();
            Batch();
            break;
        case kAmpInputInBatch:
            ArmLateChange(2);
            Batch(1);
            break;
        case kDisabledInput: {
            // A locked map's position buttons first (the road wants one), then any disabled control.
            GoTo(PAGE_OUTPUT);
            std::vector<CWnd*> off = DisabledControls();
            if (!m_aimedPosition) {
                std::vector<CWnd*> positions;
                for (int i = 0; i < NUM_OUTPUTS; ++i)
                    if (COutRoute_Dlg* strip = Strip(i); strip && !strip->m_btnPosition.Widget()->isEnabled())
                        positions.push_back(&strip->m_btnPosition);
                off = positions;
            }
            if (!off.empty()) {
                CWnd* w = off[static_cast<size_t>(Rand(static_cast<int>(off.size())))];
                const int broken = m_broken;
                if (AimDisabled(w, false, !m_aimedPosition))
                    m_aimedPosition = m_aimedPosition || m_broken == broken;
                break;
            }
            // The map's lock disables the strips' position buttons.
            if (!g_bOutMapLocked.load()) {
                ClickId(4700);
                m_resumeRoad = road;
            }
            break;
        }
        case kDisabledInBatch:
            // The map's lock disables the strips' position buttons, which a transfer leaves so.
            if (DisabledControls().empty()) {
                GoTo(PAGE_OUTPUT);
                if (!g_bOutMapLocked.load()) {
                    ClickId(4700);
                    m_resumeRoad = road;
                    break;
                }
            }
            m_aimInBatch = true;
            Batch();
            break;
        case kPlacementRefused:
            GoTo(PAGE_OUTPUT);
            m_wantFile = m_wideMapRefused ? OneOf({"wide.jtsh", "wide.jtah", "wide.vtaa"}) : "wide.vtac";
            if (m_wantFile == "wide.vtac")
                ClickId(4703);
            else
                MenuOn(8801, m_wantFile == "wide.jtah" || m_wantFile == "wide.vtaa" ? ID_LOAD_ALL_PRESETS
                                                                                    : ID_LOAD_PC_PRESET);
            break;
        case kChangeWhileWaiting:
            LatePickThenPaste();
            break;
        case kPickedMapReadBack:
            PlanPickedMapReadBack();
            break;
        case kPasteTweeterAfterArchive:
            PlanPasteAfterArchive();
            break;
        case kPasteTweeterAfterReconnect:
            PlanPasteAfterReconnect();
            break;
        case kAmpVolumeThenPageWrite:
            PlanVolumeThenPageWrite();
            break;
        case kAmpVolumeThenFile:
            PlanVolumeThenFile();
            break;
        case kTypedThenPaste:
            PlanTypedThenPaste();
            break;
        case kAllPresetsFresh:
            m_wantFile = OneOf({"fronts.jtah", "tweeter.jsah"});
            MenuOn(8801, ID_LOAD_ALL_PRESETS);
            break;
        case kFaultySlotNo:
            FaultySlotNo();
            break;
        case kCustomerLocked:
            PlanCustomerLocked();
            break;
        case kSlotRowClicked:
            PlanSlotRows();
            break;
        case kFirmwareQuitLate:
            FirmwareQuitLate();
            break;
        case kPanelPolarity:
            PlanPanelPolarity();
            break;
        case kLockedSaveAll:
            PlanLockedSaveAll();
            break;
        case kSubPanelPick:
            PlanSubPanelPick();
            break;
        case kTypedOnly:
            PlanTypedOnly();
            break;
        case kMixerKeys:
            // The Audio button's menu opens only after the code; then the mixer.
            m_mixerRoad = true;
            MenuOn(ID_SETTINGS_POPUP_BUTTON, ID_MIXER_MENU);
            break;
        case kLostAnswerRepeat:
            ArmLostAnswer();
            // A slot load brings no volume of a file's: the device's own volume must stay.
            if (Chance(50))
                Batch(2);
            else
                HeldChange();
            break;
        case kMasterOffThenHeld:
            MasterOffThenHeld();
            break;
        case kBrokenFiles:
            LoadBrokenFile();
            break;
        case kMasterPressInHold:
            MasterPressInHold();
            break;
        case kOddAtConnect:
            PlanOddAtConnect();
            break;
        case kSaveAllBadSlot:
            PlanSaveAllBadSlot();
            break;
        case kDisconnectTyped:
            PlanDisconnectTyped();
            break;
        case kOtherByte9:
            GoTo(PAGE_OUTPUT);
            Note("device: its system answers carry byte 9 " + std::to_string(FRAME_BANK) +
                 " and preset byte 3");
            m_dev.SetSystemAnswerBytes(3, FRAME_BANK);
            m_byte9 = true;
            // With SUB up the button speaks for the subwoofer outputs, not the master.
            if (auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
                page && page->SubModeButton().GetCheck())
                ClickId(2836);
            ClickId(2574);
            break;
        default:
            m_cutInBatch = true;
            Batch();
            break;
        }
    }

    // A slot whose output 3 holds a level out of range, loaded, and No to the data question: the
    // program closes (a stand-in main window counts it), which ends the case.
    void FaultySlotNo() {
        GoTo(PAGE_OUTPUT);
        // A master the user has off would hide a load that left it off.
        if (SwitchMasterOnFirst())
            return;
        m_mainWnd = std::make_unique<StandInMainWnd>();
        m_answerNo = true;
        m_answeredNo = false;
        // Or a hand-broken file's question.
        if (Chance(50)) {
            LoadBrokenFile(Chance(50) ? kBrokenControl : kBrokenFree);
            return;
        }
        const int row = 1 + Rand(std::min(CProgramDlg::kRows - 1, NUM_STORED_PRESETS));
        Note("device: output 3's level in stored preset " + std::to_string(row) + " out of range");
        m_dev.ModifyState([row](DeviceState& d) { d.stored[row - 1].outputs[2].levelCode.Set(30000); });
        m_faultyRow = row;
        m_slotAction = 3;
        MenuOn(8801, ID_LOAD_MACHINE_PRESET);
    }
    // After No: the program closes only with the master the user had given back to the device and
    // the load's hold and batch ended. The case ends there, as the program does.
    void CheckClosedAfterNo() {
        const bool road = m_answerNo;
        const bool answered = m_answeredNo;
        m_answerNo = false;
        m_answeredNo = false;
        if (!answered) {
            m_mainWnd.reset();
            return;
        }
        const auto end = Clock::now() + std::chrono::milliseconds(r9test::Ms(12000));
        while (m_view->m_nProgramCloses == 0 && Clock::now() < end) {
            r9::msg::DeliverPending();
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const int closes = m_view->m_nProgramCloses;
        m_mainWnd.reset();
        const std::string question =
            road ? "the faulty slot's or broken file's data question" : "the data question";
        if (closes == 0) {
            Violation("No to " + question + " never closed the program");
            return;
        }
        m_closed = true;
        Note("the program closes");
        if (road)
            Reach(kFaultySlotNo);
        const DeviceState dev = m_dev.GetState();
        int depth = 0;
        bool running = false;
        {
            std::lock_guard lock(g_linkLock);
            depth = m_view->m_command.MasterHold().Depth();
            running = m_view->Bulk().IsRunning() != FALSE;
        }
        if (dev.systemData.masterOn == 0 && m_devBefore.systemData.masterOn != 0)
            Violation("the program closed after No to " + question +
                      " with the amplifier muted: the load's master return never reached the device");
        else if (depth != 0)
            Violation("the program closed after No to " + question +
                      " with the load's master hold still counted");
        else if (running)
            Violation("the program closed after No to " + question + " with the load's batch not ended");
    }

    // ---- Roads of several steps --------------------------------------------------------------

    // The next steps of a road, run one a step before any other; a step that finds the program
    // not as the road needs it ends the road (a later steer tries again).
    void Plan(int road, std::vector<std::pair<std::string, std::function<bool()>>> steps) {
        m_plan.clear();
        m_planRoad = road;
        for (auto& s : steps)
            m_plan.push_back(std::move(s));
    }
    void RunPlanStep() {
        auto [what, step] = std::move(m_plan.front());
        m_plan.pop_front();
        m_steered = true;
        m_steps.push_back("steered on to " + std::string(kRoadNames[m_planRoad]) + ": " + what);
        if (!step()) {
            Note("the road ends here");
            m_plan.clear();
        }
    }
    // A map the strips may change: unlocked first (the road ends there).
    bool MapFree() {
        GoTo(PAGE_OUTPUT);
        if (!g_bOutMapLocked.load())
            return true;
        ClickId(4700);
        return false;
    }
    int MapCode(int j) const {
        std::lock_guard lock(g_linkLock);
        return g_speakerMap.bytes[j];
    }
    // The position popup's commands of the codes other than the output's own, in a random order.
    std::vector<UINT> OtherCodes(int j, bool tweetersOnly) {
        std::vector<UINT> out;
        for (int code = 1; code <= 26; ++code)
            if (code != MapCode(j) && (!tweetersOnly || IsTweeterCode(code)))
                out.push_back(COutRoute_Dlg::CommandFromCode(code));
        std::shuffle(out.begin(), out.end(), m_rng);
        return out;
    }
    // An output whose paste changes `to` (its bands, level or GEQ mode differ), `preferred` first;
    // -1 when every other output holds the same.
    int SourceFor(int to, int preferred = -1, int besides = -1) {
        std::lock_guard lock(g_linkLock);
        const auto differs = [to, besides](int j) {
            if (j == to || j == besides || j < 0 || j >= NUM_OUTPUTS)
                return false;
            const OutputRecord& a = g_curImage.outputs[j];
            const OutputRecord& b = g_curImage.outputs[to];
            return (std::memcmp(a.bands, b.bands, sizeof a.bands) != 0 || !(a.levelCode == b.levelCode) ||
                    a.geqMode != b.geqMode);
        };
        if (differs(preferred))
            return preferred;
        const int first = Rand(NUM_OUTPUTS);
        for (int k = 0; k < NUM_OUTPUTS; ++k)
            if (differs((first + k) % NUM_OUTPUTS))
                return (first + k) % NUM_OUTPUTS;
        return -1;
    }
    // A copy of `from` (by keys or the menu), then its paste onto `to`.
    void CopyThenPaste(int from, int to) {
        COutRoute_Dlg* a = Strip(from);
        COutRoute_Dlg* b = Strip(to);
        if (!a || !b)
            return;
        const bool keys = Chance(50);
        m_heldStep = true;
        if (g_outCopy.source != from) {
            if (keys)
                CtrlKey(a, true);
            else
                RightClick(a, COutRoute_Dlg::IDM_COPY);
            r9::msg::DeliverPending();
            QApplication::processEvents();
        }
        if (keys)
            CtrlKey(b, false);
        else
            RightClick(b, COutRoute_Dlg::IDM_PASTE);
    }
    // A road that needs the user's master on: a master off is switched on first, and the road
    // comes on a later steer (TRUE).
    bool SwitchMasterOnFirst() {
        return SwitchMasterFirst(true);
    }
    // The master switched to `on` first when it is not: true when the step went for that.
    bool SwitchMasterFirst(bool on) {
        bool now = false;
        {
            std::lock_guard lock(g_linkLock);
            now = g_systemData.masterOn != 0;
        }
        if (now != on)
            ClickId(2574);
        return now != on;
    }
    // A position pick whose map write is answered late; while the answer waits, a paste.
    void LatePickThenPaste() {
        if (!MapFree())
            return;
        // A master the user has off is held by nothing: the user switches it on first.
        if (SwitchMasterOnFirst())
            return;
        const int j = Rand(NUM_OUTPUTS);
        COutRoute_Dlg* s = Strip(j);
        if (!s)
            return;
        Note("device: the answer to the map's write comes late");
        WidenAnswerWindows();
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, FRAME_WRITE, GROUP_SYSTEM, CMD_SPEAKER_MAP, 1, r9test::Ms(500), 0});
        m_latePickOutput = j;
        m_wantAnyMenu = OtherCodes(j, false);
        ClickOn(&s->m_btnPosition);
    }
    // Runs in Tick once the map's write waits for its answer.
    void PasteWhileLate(size_t faultedAt, bool heldOnDevice, int picked) {
        int depth = 0;
        {
            std::lock_guard lock(g_linkLock);
            depth = m_view->m_command.MasterHold().Depth();
        }
        int to = Rand(NUM_OUTPUTS);
        if (to == picked)
            to = (to + 1) % NUM_OUTPUTS;
        // The picked output takes its own changes after the paste: it is no source.
        int from = SourceFor(to, (to + 1 + Rand(NUM_OUTPUTS - 1)) % NUM_OUTPUTS, picked);
        if (from < 0)
            from = (to + 1) % NUM_OUTPUTS == picked ? (to + 2) % NUM_OUTPUTS : (to + 1) % NUM_OUTPUTS;
        Note("while the map's answer is late (hold depth " + std::to_string(depth) +
             (heldOnDevice ? ", the device's master held off" : "") + "): output " +
             std::to_string(from + 1) + " pasted onto output " + std::to_string(to + 1));
        // The road wants the paste inside the pick's hold, on the device and in the program.
        m_latePasteTarget = depth > 0 && heldOnDevice ? to : -1;
        m_lateFaultAt = faultedAt;
        CopyThenPaste(from, to);
    }
    void PlanPickedMapReadBack() {
        Plan(kPickedMapReadBack,
             {{"a pick",
               [this] {
                   if (!MapFree())
                       return false;
                   const int j = Rand(NUM_OUTPUTS);
                   COutRoute_Dlg* s = Strip(j);
                   if (!s)
                       return false;
                   m_wantAnyMenu = OtherCodes(j, false);
                   {
                       std::lock_guard lock(g_linkLock);
                       m_pickedMap = g_speakerMap;
                   }
                   ClickOn(&s->m_btnPosition);
                   return true;
               }},
              {"the map saved",
               [this] {
                   GoTo(PAGE_OUTPUT);
                   {
                       std::lock_guard lock(g_linkLock);
                       // A pick that left the map as it was made no map to read back.
                       if (g_speakerMap == m_pickedMap)
                           return false;
                       m_pickedMap = g_speakerMap;
                   }
                   m_savedFile.clear();
                   ClickId(4704);
                   return true;
               }},
              {"the map read back from its file", [this] {
                   // The program gives a name without its kind the map file's extension.
                   if (!m_savedFile.empty() && !fs::exists(m_savedFile) && fs::exists(m_savedFile + ".vtac"))
                       m_savedFile += ".vtac";
                   if (m_savedFile.empty() || !fs::exists(m_savedFile))
                       return false;
                   GoTo(PAGE_OUTPUT);
                   m_wantFile = m_savedFile;
                   m_readBack = true;
                   ClickId(4703);
                   return true;
               }}});
        RunPlanStep();
    }
    void PlanPasteAfterArchive() {
        Plan(kPasteTweeterAfterArchive, {{"a map file with tweeters on outputs 1 and 2",
                                          [this] {
                                              if (!MapFree())
                                                  return false;
                                              m_wantFile = "tweeter.vtac";
                                              ClickId(4703);
                                              return true;
                                          }},
                                         {"an archive whose records say FL-Full and FR-Full",
                                          [this] {
                                              m_planArchive = true;
                                              m_wantFile = "fronts.vtas";
                                              MenuOn(8801, ID_LOAD_PC_PRESET);
                                              return true;
                                          }},
                                         {"output 4 pasted onto output 2", [this] {
                                              GoTo(PAGE_OUTPUT);
                                              const int from = SourceFor(1, 3);
                                              if (!IsTweeterCode(MapCode(1)) || from < 0)
                                                  return false;
                                              m_planPasteTarget = 1;
                                              CopyThenPaste(from, 1);
                                              return true;
                                          }}});
        RunPlanStep();
    }
    void PlanPasteAfterReconnect() {
        Plan(kPasteTweeterAfterReconnect,
             {{"a tweeter picked",
               [this] {
                   if (!MapFree())
                       return false;
                   int j = Rand(NUM_OUTPUTS);
                   for (int k = 0; k < NUM_OUTPUTS && IsTweeterCode(MapCode(j)); ++k)
                       j = (j + 1) % NUM_OUTPUTS;
                   COutRoute_Dlg* s = Strip(j);
                   if (!s || IsTweeterCode(MapCode(j)))
                       return false;
                   m_reconnectTweeter = j;
                   m_wantAnyMenu = OtherCodes(j, true);
                   ClickOn(&s->m_btnPosition);
                   return true;
               }},
              {"disconnect",
               [this] {
                   if (!IsTweeterCode(MapCode(m_reconnectTweeter)) || !m_view->m_bLinkOpen.load())
                       return false;
                   ClickOn(&m_view->m_btnConnect);
                   return true;
               }},
              {"connect",
               [this] {
                   if (m_view->m_bLinkOpen.load())
                       return false;
                   ClickOn(&m_view->m_btnConnect);
                   return true;
               }},
              {"another output pasted onto the tweeter", [this] {
                   GoTo(PAGE_OUTPUT);
                   const int j = m_reconnectTweeter;
                   if (!m_view->m_bLinkOpen.load() || !IsTweeterCode(MapCode(j)))
                       return false;
                   int from = (j + 1 + Rand(NUM_OUTPUTS - 1)) % NUM_OUTPUTS;
                   for (int k = 0; k < NUM_OUTPUTS && (from == j || IsTweeterCode(MapCode(from))); ++k)
                       from = (from + 1) % NUM_OUTPUTS;
                   // A paste that changes the tweeter: another source where this one holds the same.
                   from = SourceFor(j, from);
                   if (from < 0)
                       return false;
                   m_planPasteTarget = j;
                   CopyThenPaste(from, j);
                   return true;
               }}});
        RunPlanStep();
    }
    // The amplifier sets a volume other than the program's while the link idles.
    bool AmplifierVolumeWhileIdle() {
        int volume = 10 + Rand(50);
        {
            std::lock_guard lock(g_linkLock);
            if (volume == g_systemData.masterVolume.Get())
                ++volume;
        }
        Note("device: master volume " + std::to_string(volume));
        AmplifierVolume(volume, false);
        return true;
    }
    void PlanVolumeThenPageWrite() {
        Plan(kAmpVolumeThenPageWrite, {{"the amplifier's own volume while the link idles",
                                        [this] { return AmplifierVolumeWhileIdle(); }},
                                       {"a page's write of the system data", [this] {
                                            m_planPageWrite = true;
                                            switch (Rand(3)) {
                                            case 0:
                                                GoTo(PAGE_OUTPUT);
                                                if (CWnd* fader = ById(2571))
                                                    Drag(fader);
                                                break;
                                            case 1:
                                                GoTo(PAGE_OUTPUT);
                                                ClickId(2574);
                                                ClickId(2574);
                                                break;
                                            default:
                                                GoTo(PAGE_LEVEL);
                                                ClickId(2755);
                                                ClickId(2755);
                                                break;
                                            }
                                            return true;
                                        }}});
        RunPlanStep();
    }
    // The amplifier's volume changed while the link idles, then a preset file the program writes
    // now (at its own volume, which the file brings): the device takes the file's volume.
    void PlanVolumeThenFile() {
        Plan(kAmpVolumeThenFile,
             {{"the amplifier's own volume while the link idles",
               [this] { return AmplifierVolumeWhileIdle(); }},
              {"a preset file at the program's volume", [this] {
                   const std::string ext = OneOf({".jtsh", ".jssh", ".jtah", ".jsah", ".vtaa"});
                   PresetRecords now;
                   {
                       std::lock_guard lock(g_linkLock);
                       now = PresetRecords::FromGlobals();
                   }
                   // A map the placement rule refuses would refuse the file: the road ends there.
                   if (!CPlacementRule::Allows(now.speakerMap.speakerMap.bytes))
                       return false;
                   for (PresetImage& stored : now.stored)
                       stored = now.live;
                   WriteKind("now" + ext, now);
                   m_nowVolume = now.systemData.masterVolume.Get();
                   Note("file now" + ext + " at volume " + std::to_string(now.systemData.masterVolume.Get()));
                   m_planVolumeFile = true;
                   m_wantFile = "now" + ext;
                   MenuOn(8801, IsAllPresetsKind(ext) ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
                   return true;
               }}});
        RunPlanStep();
    }
    // Text typed into a strip's delay and left in the field being edited; then a paste onto
    // another output (a held change): the typed delay goes out before the paste's hold or never,
    // not after the master's return.
    void PlanTypedThenPaste() {
        Plan(kTypedThenPaste,
             {{"a delay typed and left being edited",
               [this] {
                   GoTo(PAGE_OUTPUT);
                   const int j = Rand(NUM_OUTPUTS);
                   COutRoute_Dlg* s = Strip(j);
                   if (!s || !s->m_editDelay.IsWindowVisible() || !s->m_editDelay.IsWindowEnabled())
                       return false;
                   m_typedStrip = j;
                   TypeInto(&s->m_editDelay, false, QString::number(1 + Rand(300)), false);
                   return true;
               }},
              {"a paste onto another output", [this] {
                   const int j = m_typedStrip;
                   int to = (j + 1 + Rand(NUM_OUTPUTS - 1)) % NUM_OUTPUTS;
                   const int from = SourceFor(to, -1, j);
                   if (from < 0)
                       return false;
                   m_typedPasteTarget = to;
                   // The link waits for an answer while the paste is made: a typed change still
                   // only marked would go out after the paste's frames, as on a busy machine.
                   Note("device: the answer to the next request comes late");
                   WidenAnswerWindows();
                   m_dev.InjectFault({DevsimFaultKind::LateAnswer, -1, -1, -1, 1, r9test::Ms(500), 0});
                   m_lateRead = true;
                   // The paste once the link waits: a request is answered late.
                   const auto until = Clock::now() + std::chrono::milliseconds(r9test::Ms(2000));
                   for (bool late = false; !late && Clock::now() < until;) {
                       r9::msg::DeliverPending();
                       QApplication::processEvents();
                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       const auto log = RequestsFrom(m_stepRequests);
                       late = std::any_of(log.begin(), log.end(),
                                          [](const DevsimRequest& r) { return r.faulted; });
                   }
                   CopyThenPaste(from, to);
                   return true;
               }}});
        RunPlanStep();
    }
    // ---- The customer under the lock, the mixer's keys ---------------------------------------

    // Locked data the customer cannot unlock: the file locks them (the steps after it never give
    // the code), then each of the customer's roads that could reach a locked output's tuning.
    void PlanCustomerLocked() {
        const auto locked = [this] {
            if (g_bDataLocked.load() && Online())
                return true;
            Note("the data are not locked or the link is closed");
            return false;
        };
        Plan(kCustomerLocked,
             {{"locked data with bands of their own",
               [this] {
                   m_wantFile = "lockedeq.jtah";
                   MenuOn(8801, ID_LOAD_ALL_PRESETS);
                   return true;
               }},
              {"the PEQ/GEQ button answered Yes",
               [this, locked] {
                   if (!locked())
                       return false;
                   GoTo(PAGE_OUTPUT);
                   m_customer = kCustomerPeqGeq;
                   // Hidden under the lock, the switch is no road of the customer's.
                   CWnd* peqGeq = ById(outpage::kPeqGeq);
                   if (!peqGeq || !peqGeq->IsWindowVisible()) {
                       Note("the PEQ/GEQ button is hidden under the lock");
                       return true;
                   }
                   ClickOn(peqGeq);
                   return true;
               }},
              {"a paste onto another output",
               [this, locked] {
                   if (!locked())
                       return false;
                   GoTo(PAGE_OUTPUT);
                   const int from = Rand(NUM_OUTPUTS);
                   m_customer = kCustomerPaste;
                   CopyThenPaste(from, (from + 1 + Rand(NUM_OUTPUTS - 1)) % NUM_OUTPUTS);
                   return true;
               }},
              {"the L&R link",
               [this, locked] {
                   if (!locked())
                       return false;
                   GoTo(PAGE_OUTPUT);
                   m_customer = kCustomerLink;
                   if (!ById(4701))
                       Note("the L&R link is hidden under the lock");
                   ClickId(4701);
                   return true;
               }},
              {"a pick in a strip's speaker list",
               [this, locked] {
                   if (!locked())
                       return false;
                   // The map's own lock greys the lists anyway: the customer unlocks it first.
                   if (!MapFree()) {
                       r9::msg::DeliverPending();
                       QApplication::processEvents();
                       if (g_bOutMapLocked.load()) {
                           Note("the output map stays locked");
                           return true;
                       }
                   }
                   // A strip the lock leaves its list: one with a position.
                   std::vector<int> open;
                   for (int j = 0; j < NUM_OUTPUTS; ++j)
                       if (COutRoute_Dlg* strip = Strip(j); strip && strip->m_btnPosition.IsWindowEnabled() &&
                                                            strip->m_btnPosition.IsWindowVisible())
                           open.push_back(j);
                   if (open.empty())
                       return false;
                   const int j = open[static_cast<size_t>(Rand(static_cast<int>(open.size())))];
                   m_customer = kCustomerPick;
                   m_lockedListOutput = j;
                   m_wantAnyMenu = OtherCodes(j, false);
                   ClickOn(&Strip(j)->m_btnPosition);
                   m_lockedListOutput = -1;
                   return true;
               }},
              {"the output map's Reset",
               [this, locked] {
                   if (!locked())
                       return false;
                   GoTo(PAGE_OUTPUT);
                   m_customer = kCustomerMapReset;
                   CWnd* reset = ById(outpage::kMapReset);
                   if (!reset) {
                       Note("the output map's Reset is hidden under the lock");
                       return true;
                   }
                   // Shown, it is a fault of its own; the click shows whether it is refused too.
                   Violation("under the lock the output map's Reset shows: it rewrites every position and "
                             "crossover, the installer's part, and is hidden with the EQ buttons");
                   ClickOn(reset);
                   return true;
               }},
              {"a level, delay, mute or phase change", [this, locked] {
                   if (!locked())
                       return false;
                   GoTo(PAGE_OUTPUT);
                   // A strip the lock leaves enabled: one with a position.
                   std::vector<COutRoute_Dlg*> open;
                   for (int j = 0; j < NUM_OUTPUTS; ++j)
                       if (COutRoute_Dlg* strip = Strip(j); strip && strip->m_btnOn.IsWindowEnabled())
                           open.push_back(strip);
                   if (open.empty())
                       return false;
                   COutRoute_Dlg* s = open[static_cast<size_t>(Rand(static_cast<int>(open.size())))];
                   m_customer = kCustomerAllowed;
                   switch (Rand(4)) {
                   case 0:
                       TypeInto(&s->m_editLevel, false, QString::number(-1 - Rand(30)));
                       break;
                   case 1:
                       TypeInto(&s->m_editDelay, false, QString::number(1 + Rand(300)));
                       break;
                   case 2:
                       ClickOn(&s->m_btnOn);
                       break;
                   default:
                       ClickOn(&s->m_btnPolarity);
                       break;
                   }
                   return true;
               }}});
        RunPlanStep();
    }
    // The step's customer road under the lock: the locked outputs' bands and crossovers on the
    // device, read unscrambled, are those the step found. The road counts once each kind did its
    // work: the question answered Yes, the paste made, the link pressed, an allowed change sent.
    void CountCustomerLocked(const std::vector<DevsimRequest>& log, const std::string& t) {
        const int kind = m_customer;
        m_customer = -1;
        if (kind < 0 || !m_lockedThen || !g_bDataLocked.load() || m_deviceChanged)
            return;
        static const char* const kWhat[kCustomerKinds] = {"the PEQ/GEQ button's Yes",
                                                          "the paste",
                                                          "the L&R link",
                                                          "a pick in a strip's speaker list",
                                                          "the output map's Reset",
                                                          "the level, delay, mute or phase change"};
        // The link refused is the rule; a locked band it copied follows from breaking it.
        if (kind == kCustomerLink && !LinkRefused(log))
            return;
        const DeviceState now = m_dev.GetState();
        if (!(now.speakerMap == m_devBefore.speakerMap)) {
            std::string moved;
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                if (now.speakerMap.bytes[j] != m_devBefore.speakerMap.bytes[j])
                    moved += " output " + std::to_string(j + 1) + " " +
                             std::to_string(m_devBefore.speakerMap.bytes[j]) + " -> " +
                             std::to_string(now.speakerMap.bytes[j]);
            Violation(std::string("under the lock, without the password, ") + kWhat[kind] +
                      " changed the speaker map on the device:" + moved);
            return;
        }
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            const OutputRecord was = Unscrambled(m_devBefore.live.outputs[j], true);
            const OutputRecord is = Unscrambled(now.live.outputs[j], true);
            const char* part = std::memcmp(was.bands, is.bands, sizeof was.bands) != 0     ? "bands"
                               : std::memcmp(&was.xover, &is.xover, sizeof was.xover) != 0 ? "crossover"
                               : was.geqMode != is.geqMode                                 ? "GEQ mode"
                                                                                           : nullptr;
            if (part) {
                Violation(std::string("under the lock, without the password, ") + kWhat[kind] +
                          " changed the locked output " + std::to_string(j + 1) + "'s " + part +
                          " on the device");
                return;
            }
        }
        const auto has = [&](const char* x) { return t.find(x) != std::string::npos; };
        const bool worked = kind == kCustomerPeqGeq ? (has("box 'Whether the") && has("answered")) ||
                                                          has("PEQ/GEQ button is hidden")
                            : kind == kCustomerPaste    ? has("key Ctrl+V") || has("menu: picks 201")
                            : kind == kCustomerLink     ? has("#4701") || has("L&R link is hidden")
                            : kind == kCustomerPick     ? has("menu: ")
                            : kind == kCustomerMapReset ? has("Reset is hidden")
                                                        : Writes(log, GROUP_OUTPUT) > 0;
        if (!worked)
            return;
        m_customerMet[kind] = true;
        if (std::all_of(std::begin(m_customerMet), std::end(m_customerMet), [](bool b) { return b; }))
            Reach(kCustomerLocked);
    }

    // ---- One polarity shown twice -----------------------------------------------------------

    int DevicePolarity(int j) const {
        OutputRecord rec = m_dev.GetState().live.outputs[j];
        if (g_bDataLocked.load()) {
            BYTE* b = reinterpret_cast<BYTE*>(&rec);
            for (size_t i = 0; i < kLockBlockAt; ++i)
                b[i] ^= LOCK_MASK;
        }
        return rec.polarity;
    }
    // The current output's polarity clicked on its strip, then on the page's panel: each click
    // inverts what the device plays (the per-step check sees the panel show it in between).
    void PlanPanelPolarity() {
        const auto click = [this](bool panel) {
            GoTo(PAGE_OUTPUT);
            auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
            const int cur = g_nCurOut.load();
            COutRoute_Dlg* strip = cur >= 0 && cur < NUM_OUTPUTS ? Strip(cur) : nullptr;
            if (!page || !strip || (panel && cur != m_polarityOutputThen)) {
                Note("the output page or its output is not the one the road began with");
                return false;
            }
            CWnd& button = panel ? static_cast<CWnd&>(page->PolarityButton()) : strip->m_btnPolarity;
            if (!button.IsWindowVisible() || !button.IsWindowEnabled()) {
                Note(std::string(panel ? "the panel's" : "the strip's") + " polarity button takes no click");
                return false;
            }
            m_polarityOutput = cur;
            m_polarityOutputThen = cur;
            m_polarityPanel = panel;
            m_polarityWant = DevicePolarity(cur) ? 0 : 1;
            QWidget* w = button.Widget();
            ClickAt({w->mapTo(w->window(), w->rect().center()), &button, "centre"}, false, true);
            return true;
        };
        Plan(kPanelPolarity,
             {{"the current output's polarity on its strip", [click] { return click(false); }},
              {"the polarity button left of the strips", [click] { return click(true); }}});
        RunPlanStep();
    }
    // Each click of the road inverted the output's polarity on the device.
    void CountPanelPolarity() {
        const int j = m_polarityOutput;
        m_polarityOutput = -1;
        if (j < 0 || m_deviceChanged || !Online())
            return;
        const int now = DevicePolarity(j);
        if (now != m_polarityWant) {
            Violation(
                std::string("the click on ") +
                (m_polarityPanel ? "the polarity button left of the strips" : "its strip's polarity button") +
                " left output " + std::to_string(j + 1) + "'s polarity at " + std::to_string(now) +
                " on the device: it inverts the output's polarity to " + std::to_string(m_polarityWant));
            return;
        }
        if (m_polarityPanel)
            Reach(kPanelPolarity);
    }

    // ---- Machine presets saved under the lock, then Save All -----------------------------------

    void PlanLockedSaveAll() {
        Plan(kLockedSaveAll, {{"the data locked",
                               [this] {
                                   if (g_bDataLocked.load())
                                       Note("the data are locked");
                                   else
                                       ClickId(2829);
                                   return true;
                               }},
                              {"Save As a machine preset under the lock",
                               [this] {
                                   if (!g_bDataLocked.load())
                                       return false;
                                   m_slotAction = 2;
                                   MenuOn(8801, ID_SAVE_MACHINE_PRESET);
                                   return true;
                               }},
                              {"the data unlocked, or left locked",
                               [this] {
                                   if (g_bDataLocked.load() && Chance(50))
                                       ClickId(2829);
                                   else
                                       Note("the data stay as they are");
                                   return true;
                               }},
                              {"Save All", [this] {
                                   if (LockedStored(m_dev.GetState()).empty())
                                       return false;
                                   m_lockedSaveAll = true;
                                   m_beforeLockedSaveAll = m_dev.GetState();
                                   m_savedFile.clear();
                                   MenuOn(8801, ID_SAVE_ALL_PRESETS);
                                   return true;
                               }}});
        RunPlanStep();
    }
    // The stored presets that carry the lock, as "2, 5".
    static std::string LockedStored(const DeviceState& d) {
        std::string s;
        for (int p = 0; p < NUM_STORED_PRESETS; ++p)
            if (IsLockedMarker(d.stored[p].outputs[0].GetLockMark().marker))
                s += (s.empty() ? "" : ", ") + std::to_string(p + 1);
        return s;
    }
    // A value out of range in a stored preset, read plain (a locked one unscrambled), or -1.
    static int StoredOutOfRange(const DeviceState& d) {
        for (int p = 0; p < NUM_STORED_PRESETS; ++p) {
            const PresetImage& img = d.stored[p];
            const bool locked = IsLockedMarker(img.outputs[0].GetLockMark().marker);
            for (int j = 0; j < NUM_OUTPUTS; ++j) {
                OutputRecord rec = img.outputs[j];
                if (locked)
                    for (size_t b = 0; b < kLockBlockAt; ++b)
                        reinterpret_cast<BYTE*>(&rec)[b] ^= LOCK_MASK;
                if (!RecordRanges::Output(rec, RecordRanges::OutputBands(j)))
                    return p;
            }
            for (int i = 0; i < NUM_INPUTS; ++i)
                if (!RecordRanges::Input(img.inputs[i]))
                    return p;
        }
        return -1;
    }
    // Save All reads the locked stored presets plain: no question while nothing is out of range,
    // and the device's stored presets stay byte for byte as they were.
    void CountLockedSaveAll() {
        if (!m_lockedSaveAll)
            return;
        m_lockedSaveAll = false;
        const DeviceState& was = m_beforeLockedSaveAll;
        const std::string locked = LockedStored(was);
        if (m_deviceChanged || m_dropped || locked.empty())
            return;
        if (const int p = StoredOutOfRange(was); p >= 0) {
            Note("stored preset " + std::to_string(p + 1) + " holds a value out of range: Save All may ask");
            return;
        }
        const std::string what = "Save All with stored preset(s) " + locked + " saved under the lock";
        if (m_dataAsked) {
            Violation(what + " asked the data question (\"File Data Error!\") though nothing in any stored "
                             "preset is out of range read unscrambled: a locked stored "
                             "preset was judged on its scrambled bytes");
            return;
        }
        const DeviceState now = m_dev.GetState();
        for (int p = 0; p < NUM_STORED_PRESETS; ++p)
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                if (!(was.stored[p].outputs[j] == now.stored[p].outputs[j])) {
                    size_t b = 0;
                    while (Raw(&was.stored[p].outputs[j])[b] == Raw(&now.stored[p].outputs[j])[b])
                        ++b;
                    Violation(what + " changed stored preset " + std::to_string(p + 1) + "'s output " +
                              std::to_string(j + 1) + " on the device (byte " + std::to_string(b) + " " +
                              std::to_string(Raw(&was.stored[p].outputs[j])[b]) + " -> " +
                              std::to_string(Raw(&now.stored[p].outputs[j])[b]) +
                              "): Save All sends nothing to the stored presets");
                    return;
                }
        if (!m_savedFile.empty())
            Reach(kLockedSaveAll);
    }

    // ---- The SUB panel after a strip's speaker list ---------------------------------------------

    COutputDlg* OutputPage() {
        auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        return page && page->IsWindowVisible() ? page : nullptr;
    }
    void PlanSubPanelPick() {
        Plan(kSubPanelPick,
             {{"SUB down on the output page",
               [this] {
                   if (!MapFree())
                       return false;
                   if (COutputDlg* page = OutputPage(); page && !page->SubModeButton().GetCheck())
                       ClickId(2836);
                   else
                       Note("SUB is down");
                   return true;
               }},
              {"the level of an output not on a subwoofer position typed low",
               [this] {
                   COutputDlg* page = OutputPage();
                   if (!page || !page->SubModeButton().GetCheck())
                       return false;
                   std::vector<int> others;
                   for (int j = 0; j < NUM_OUTPUTS; ++j)
                       if (!CDelayLevelHelper::IsSubCode(MapCode(j)) && Strip(j))
                           others.push_back(j);
                   if (others.empty())
                       return false;
                   m_subPickOutput = others[static_cast<size_t>(Rand(static_cast<int>(others.size())))];
                   TypeInto(&Strip(m_subPickOutput)->m_editLevel, false, Chance(50) ? "-30" : "-24");
                   return true;
               }},
              {"its speaker list: a subwoofer position", [this] {
                   COutputDlg* page = OutputPage();
                   COutRoute_Dlg* s = Strip(m_subPickOutput);
                   if (!page || !page->SubModeButton().GetCheck() || g_bOutMapLocked.load() || !s)
                       return false;
                   std::vector<UINT> subs;
                   for (int code = CDelayLevelHelper::kFirstSubCode; code <= SPEAKER_CODE_MAX; ++code)
                       subs.push_back(COutRoute_Dlg::CommandFromCode(code));
                   std::shuffle(subs.begin(), subs.end(), m_rng);
                   m_wantAnyMenu = subs;
                   m_subPicked = m_subPickOutput;
                   ClickOn(&s->m_btnPosition);
                   return true;
               }}});
        RunPlanStep();
    }
    // Every step: the panel against the device; the road counts once a pick made a sub with SUB down.
    void CheckSubPanel() {
        const DeviceState dev = m_dev.GetState();
        if (const std::string shown = r9test::SubPanelMismatch(*m_view, dev); !shown.empty()) {
            Violation(shown + " after " + StepHead());
            return;
        }
        const int j = m_subPicked;
        m_subPicked = -1;
        COutputDlg* page = OutputPage();
        if (j >= 0 && page && page->SubModeButton().GetCheck() &&
            CDelayLevelHelper::IsSubCode(dev.speakerMap.bytes[j]))
            Reach(kSubPanelPick);
    }

    // ---- A typed value goes out as typed -------------------------------------------------------

    void PlanTypedOnly() {
        Plan(kTypedOnly,
             {{"another output chosen on its strip",
               [this] {
                   GoTo(PAGE_OUTPUT);
                   const int j = (g_nCurOut.load() + 1 + Rand(NUM_OUTPUTS - 1)) % NUM_OUTPUTS;
                   COutRoute_Dlg* s = Strip(j);
                   if (!s)
                       return false;
                   ClickOn(&s->m_btnSelect);
                   return true;
               }},
              {"a frequency typed into its high-pass or low-pass field", [this] {
                   COutputDlg* page = OutputPage();
                   const int cur = g_nCurOut.load();
                   CKTV_OutData* out = cur >= 0 && cur < NUM_OUTPUTS ? g_pOutData[cur] : nullptr;
                   if (!page || !out || !out->GetHPF() || !out->GetLPF())
                       return false;
                   const int side = Rand(2) == 0 ? CXoverBlock::HPF : CXoverBlock::LPF;
                   CNumEdit& field = page->Xover().Freq(side);
                   if (!field.IsWindowVisible() || !field.IsWindowEnabled() || !field.IsEditable())
                       return false;
                   const int hp = out->GetHPF()->GetFrequency();
                   const int lp = out->GetLPF()->GetFrequency();
                   std::vector<int> fit;
                   for (int hz : side == CXoverBlock::HPF ? std::vector<int>{150, 120, 250, 90, 180, 400}
                                                          : std::vector<int>{5000, 8000, 3000, 12000, 2500})
                       if (side == CXoverBlock::HPF ? hz != hp && hz < lp : hz != lp && hz > hp)
                           fit.push_back(hz);
                   if (fit.empty())
                       return false;
                   TypeInto(&field, false,
                            QString::number(fit[static_cast<size_t>(Rand(static_cast<int>(fit.size())))]));
                   return true;
               }}});
        RunPlanStep();
    }
    // A typed commit into a number field of an output's record sends that field only with the value
    // committed, the one the device holds after it.
    void CheckTypedOnly() {
        CWnd* w = m_typedInto;
        m_typedInto = nullptr;
        COutputDlg* page = OutputPage();
        if (!w || !m_typedCommit || !page || m_deviceChanged || m_dropped || m_ampChangedInStep ||
            m_lockedThen != (g_bDataLocked.load() != 0))
            return;
        int output = -1;
        size_t offset = 0;
        std::string name;
        if (w == &page->Xover().Freq(CXoverBlock::HPF) || w == &page->Xover().Freq(CXoverBlock::LPF)) {
            const bool hp = w == &page->Xover().Freq(CXoverBlock::HPF);
            output = m_typedOutput;
            offset = offsetof(OutputRecord, xover) +
                     (hp ? offsetof(XoverRecord, hpFreq) : offsetof(XoverRecord, lpFreq));
            name = hp ? "high-pass frequency" : "low-pass frequency";
        }
        for (int j = 0; j < NUM_OUTPUTS && output < 0; ++j)
            if (COutRoute_Dlg* s = Strip(j); s && (w == &s->m_editLevel || w == &s->m_editDelay)) {
                output = j;
                offset =
                    w == &s->m_editLevel ? offsetof(OutputRecord, levelCode) : offsetof(OutputRecord, delay);
                name = w == &s->m_editLevel ? "level" : "delay";
            }
        if (output < 0 || output >= NUM_OUTPUTS)
            return;
        const bool locked = g_bDataLocked.load() != 0;
        const std::vector<int> sent =
            r9test::SentOutputField(RequestsFrom(m_stepRequests), output, offset, 2, locked);
        if (sent.empty())
            return;
        const int held = r9test::OutputField(m_dev.GetState().live.outputs[output], offset, 2, locked);
        std::string list;
        bool other = false;
        for (int v : sent) {
            list += (list.empty() ? "" : ", ") + std::to_string(v);
            other = other || v != held;
        }
        if (other) {
            Violation("typing '" + m_typedText + "' into output " + std::to_string(output + 1) + "'s " +
                      name + " field sent that field as " + list +
                      ": a typed commit sends only the value committed (" + std::to_string(held) +
                      " on the device)");
            return;
        }
        if (StepText().find("steered on to " + std::string(kRoadNames[kTypedOnly])) != std::string::npos)
            Reach(kTypedOnly);
    }

    // An output whose position has its mirror (left for right) on another output, or -1.
    int PairSide() {
        std::vector<int> sides;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            std::string name = GetSpeakerPosName(MapCode(j), false);
            if (name.size() < 3 || name[2] != '-' || (name[1] != 'L' && name[1] != 'R'))
                continue;
            name[1] = name[1] == 'L' ? 'R' : 'L';
            for (int k = 0; k < NUM_OUTPUTS; ++k)
                if (k != j && name == GetSpeakerPosName(MapCode(k), false))
                    sides.push_back(j);
        }
        return sides.empty() ? -1 : sides[static_cast<size_t>(Rand(static_cast<int>(sides.size())))];
    }
    // The L&R link under the lock is refused whole: no direction asked, no pair shown linked, no
    // record sent, its button greyed.
    bool LinkRefused(const std::vector<DevsimRequest>& log) {
        bool groups = true;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            groups = groups && g_nOutLinkGroup[j].load() == m_linkGroupsThen[j];
        if (m_linkAsks > 0 || g_bLRLinked.load() != m_lrLinkedThen || !groups) {
            Violation("under the lock the L&R link linked a pair" +
                      std::string(m_linkAsks > 0 ? " (it asked for the direction)" : "") +
                      (g_bLRLinked.load() != m_lrLinkedThen ? " (the pair shows linked)" : "") +
                      (!groups ? " (the link groups changed)" : ""));
            return false;
        }
        if (const int n = Writes(log, GROUP_OUTPUT); n > 0) {
            Violation("under the lock the L&R link wrote " + std::to_string(n) + " output records");
            return false;
        }
        if (CWnd* link = ById(4701); link && link->IsWindowEnabled()) {
            Violation("the L&R link is not greyed under the lock");
            return false;
        }
        return true;
    }

    // The mixer through the Audio button and its code; in it, a knob's field clicked where a user
    // does, then Escape and Return, which the popup keeps to itself.
    void MixerKeys(CPopuMixInput& mix) {
        QApplication::processEvents();
        const int rows = CMixKnobMap::KnobRows(mix.GetInputType(), mix.GetDeviceType());
        const int output = Rand(CPopuMixInput::kPanes);
        CRouteMixCom* pane = mix.Pane(output);
        if (!pane) {
            Violation("the mixer opened without output " + std::to_string(output + 1) + "'s pane");
            return;
        }
        if (const std::string wrong = MixerPanesWrong(mix, rows); !wrong.empty()) {
            Violation("the mixer opened with " + wrong);
            return;
        }
        CNumEdit& edit = pane->Edit(1 + Rand(rows));
        QWidget* top = mix.Widget()->window();
        const QPoint at = edit.Widget()->mapTo(top, edit.Widget()->rect().center());
        Note("mixer: click " + Describe(&edit) + " of output " + std::to_string(output + 1) + " at " +
             std::to_string(at.x()) + "," + std::to_string(at.y()));
        HandClick({at, &edit, "centre"}, false, kLeft, "click that starts typing");
        r9::msg::DeliverPending();
        QApplication::processEvents();
        m_mixerFrom = m_dev.GetRequestCount();
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
            QWidget* focus = QApplication::focusWidget();
            Note("mixer: key " + QKeySequence(key).toString().toStdString());
            r9test::WindowKey(focus ? focus : top, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "");
            r9::msg::DeliverPending();
            QApplication::processEvents();
        }
        if (const std::string wrong = MixerPanesWrong(mix, rows); !wrong.empty()) {
            Violation("after Escape and Return in output " + std::to_string(output + 1) +
                      "'s pane the mixer shows " + wrong);
            return;
        }
        m_mixerChecked = true;
    }
    // What the mixer shows wrong: a pane hidden, or a knob row a pane is cut above shown. Empty
    // when every pane shows and only its rows.
    static std::string MixerPanesWrong(CPopuMixInput& mix, int rows) {
        for (int i = 0; i < CPopuMixInput::kPanes; ++i) {
            CRouteMixCom* pane = mix.Pane(i);
            const std::string name = "output " + std::to_string(i + 1) + "'s pane";
            if (!pane || !pane->Widget()->isVisible())
                return name + " hidden";
            for (int k = rows + 1; k <= CRouteMixCom::kKnobs; ++k)
                for (CWnd* w : {static_cast<CWnd*>(&pane->Edit(k)), static_cast<CWnd*>(&pane->Spin(k)),
                                static_cast<CWnd*>(&pane->Fader(k)), static_cast<CWnd*>(&pane->OnOff(k)),
                                static_cast<CWnd*>(&pane->Phase(k))})
                    if (w->Widget()->isVisible())
                        return name + " cut above knob row " + std::to_string(k) + ", but its " +
                               ClassName(w) + " shown there";
        }
        return {};
    }
    // The mixer's keys sent nothing to the device, and the panes were checked.
    void CountMixerKeys() {
        if (!m_mixerChecked)
            return;
        m_mixerChecked = false;
        const std::vector<DevsimRequest> log = RequestsFrom(m_mixerFrom);
        const auto write =
            std::find_if(log.begin(), log.end(), [](const DevsimRequest& r) { return IsWrite(r); });
        if (write != log.end()) {
            const auto& f = write->frame;
            Violation("Escape and Return in the mixer sent " + std::to_string(Writes(log)) +
                      " writes to the device, the first of group " + std::to_string(f[LinkFrame::OFS_GROUP]) +
                      " index " + std::to_string(f[LinkFrame::OFS_INDEX]));
            return;
        }
        Reach(kMixerKeys);
    }

    // Each machine-preset dialog with a click at a row's number or its name, then the action
    // button or the click doubled: the action lands on the stored preset of the row clicked.
    void PlanSlotRows() {
        const auto open = [this](int mode, UINT command) {
            return [this, mode, command] {
                if (!Online())
                    return false;
                m_slotClick = mode;
                MenuOn(8801, command);
                return true;
            };
        };
        Plan(kSlotRowClicked,
             {{"Load Machine Preset, a row clicked", open(CProgramDlg::MODE_LOAD, ID_LOAD_MACHINE_PRESET)},
              {"Save As Machine Preset, a row clicked",
               open(CProgramDlg::MODE_SAVE_AS, ID_SAVE_MACHINE_PRESET)},
              {"Delete Machine Preset, a row clicked",
               open(CProgramDlg::MODE_DELETE, ID_DELETE_MACHINE_PRESET)}});
        RunPlanStep();
    }
    static std::string StoredName(const PresetImage& p) {
        return std::string(p.system.name, strnlen(p.system.name, sizeof p.system.name));
    }
    void SlotRowClick(CProgramDlg& slots) {
        const int mode = m_slotClick;
        m_slotClick = -1;
        // A delete wants a row with a name, whose loss shows.
        const DeviceState dev = m_dev.GetState();
        std::vector<int> rows;
        for (int r = 1; r < CProgramDlg::kRows; ++r)
            if (mode != CProgramDlg::MODE_DELETE || !StoredName(dev.stored[r - 1]).empty())
                rows.push_back(r);
        if (rows.empty()) {
            Note("machine presets: no row with a name to delete");
            return;
        }
        const int row = rows[static_cast<size_t>(Rand(static_cast<int>(rows.size())))];
        // The columns by turns, so the road meets both.
        const int column = m_slotColumn;
        m_slotColumn = 1 - m_slotColumn;
        CRect rc;
        if (!slots.m_grid.GetCellRect(row, column, &rc)) {
            Violation("the machine-preset grid has no cell at row " + std::to_string(row));
            return;
        }
        QWidget* grid = slots.m_grid.Widget();
        QWidget* top = grid->window();
        const QPoint at = grid->mapTo(top, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
        const bool twice = Chance(50);
        Note("machine presets: mode " + std::to_string(mode) + ", " + (twice ? "double " : "") +
             "click at row " + std::to_string(row) + " column " + std::to_string(column) + " (" +
             std::to_string(at.x()) + "," + std::to_string(at.y()) + " of the window)");
        m_clickedRow = row;
        m_clickedColumn = column;
        m_clickedMode = mode;
        m_savedRow = mode == CProgramDlg::MODE_SAVE_AS ? row : 0;
        HandClick({at, &slots.m_grid, "row cell"}, false, twice ? kDouble : kLeft, "click at a row");
        if (!twice)
            HandClickCentre(&slots.m_btnAction, "dialog's action");
        r9::msg::DeliverPending();
        QApplication::processEvents();
    }
    // The stored preset the clicked row's action reached on the device; the road counts once each
    // dialog's action landed, at both columns.
    void CountSlotRows(const std::vector<DevsimRequest>& log, bool refused) {
        const int row = m_clickedRow;
        const int mode = m_clickedMode;
        m_clickedRow = 0;
        if (row == 0 || m_deviceChanged || refused) {
            if (row != 0)
                Note("the machine preset's click is not counted: the device changed or a refusal showed");
            return;
        }
        static const char* const kDialog[] = {"Load Machine Preset", "Save As Machine Preset",
                                              "Delete Machine Preset"};
        const std::string where = std::string("the ") + kDialog[mode] + " dialog's click at row " +
                                  std::to_string(row) +
                                  (m_clickedColumn == 0 ? " (its number)" : " (its name)");
        const DeviceState now = m_dev.GetState();
        bool landed = false;
        if (mode == CProgramDlg::MODE_LOAD) {
            std::set<int> read;
            for (const DevsimRequest& r : log)
                if (IsSlotRead(r, GROUP_OUTPUT))
                    read.insert(r.frame[LinkFrame::OFS_PRESET]);
            for (int p : read)
                if (p != row) {
                    Violation(where + " recalled stored preset " + std::to_string(p));
                    return;
                }
            landed = SlotReads(log) >= NUM_OUTPUTS;
        } else if (mode == CProgramDlg::MODE_SAVE_AS) {
            for (const DevsimRequest& r : log)
                if (IsWrite(r) && r.frame[LinkFrame::OFS_PRESET] != 0 &&
                    r.frame[LinkFrame::OFS_PRESET] != row &&
                    r.frame[LinkFrame::OFS_PRESET] <= NUM_STORED_PRESETS) {
                    Violation(where + " wrote stored preset " +
                              std::to_string(r.frame[LinkFrame::OFS_PRESET]));
                    return;
                }
            // What the save holds is the slot save road's check; here the row it went to.
            landed = !m_savedName.empty() && StoredName(now.stored[row - 1]).rfind(m_savedName, 0) == 0 &&
                     std::any_of(log.begin(), log.end(), [row](const DevsimRequest& r) {
                         return IsWrite(r) && r.frame[LinkFrame::OFS_PRESET] == row;
                     });
        } else {
            for (int p = 1; p <= NUM_STORED_PRESETS; ++p)
                if (p != row && StoredName(now.stored[p - 1]) != StoredName(m_devBefore.stored[p - 1])) {
                    Violation(where + " changed stored preset " + std::to_string(p) +
                              "'s name on the device");
                    return;
                }
            landed = StoredName(now.stored[row - 1]).empty();
        }
        if (!landed) {
            int presetWrites = 0;
            for (const DevsimRequest& r : log)
                presetWrites += IsWrite(r) && r.frame[LinkFrame::OFS_PRESET] == row;
            Note(where + " did not reach the device (" + std::to_string(presetWrites) +
                 " writes of it, its name '" + StoredName(now.stored[row - 1]) + "')");
            return;
        }
        m_slotRowMet[mode] = true;
        m_slotColumnMet[m_clickedColumn] = true;
        if (std::all_of(std::begin(m_slotRowMet), std::end(m_slotRowMet), [](bool b) { return b; }) &&
            m_slotColumnMet[0] && m_slotColumnMet[1])
            Reach(kSlotRowClicked);
    }

    // The firmware dialog: Update, Quit while the update runs, and its question left open until
    // the update has ended and the restarted device is connected again; then Yes.
    void FirmwareQuitLate() {
        const std::string path = (fs::path(m_dir) / "dsp.bin").string();
        if (!fs::exists(path)) {
            std::vector<BYTE> image = {'W', 'D', 'S', 'P'};
            for (int i = 0; i < 300; ++i)
                image.push_back(static_cast<BYTE>(i * 13 + 5));
            WriteBytes(path, image);
        }
        g_strHexPath = path.c_str();
        m_view->m_net.m_nRestartWaitMs = 20;
        m_view->m_fwTransfer.Timings().netHandshake = r9test::Ms(200);
        m_firmwareRoad = true;
        MenuOn(8802, ID_FIRMWARE_UPDATE_MENU);
    }
    // Runs `then` on the dialog once `ready` holds or the time is up, polling while the dialog runs.
    void WhenReady(CDialog& dlg, std::function<bool()> ready, std::function<void(CDialog&)> then,
                   Clock::time_point until) {
        m_handHeld = &dlg;
        m_handHeldUntil = until;
        Later(dlg, [this, ready, then, until](CDialog& d) {
            if (ready() || Clock::now() > until) {
                m_handHeld = nullptr;
                then(d);
            } else {
                WhenReady(d, ready, then, until);
            }
        });
    }
    void StartUpdateThenQuit(CUpgradeDlg& up) {
        m_firmwareRoad = false;
        CWnd* update = up.GetDlgItem(CUpgradeDlg::IDC_UPDATE);
        if (!update)
            return;
        Note("update dialog: Update");
        HandClickCentre(update, "dialog's button");
        const auto until = Clock::now() + std::chrono::milliseconds(r9test::Ms(5000));
        WhenReady(
            up, [] { return g_bFirmwareMode.load() != 0; },
            [this](CDialog& d) {
                CWnd* quit = d.GetDlgItem(CUpgradeDlg::IDC_QUIT);
                if (!quit)
                    return;
                Note(g_bFirmwareMode.load() ? "update dialog: Quit while the update runs"
                                            : "update dialog: the update never ran; Quit");
                m_firmwareQuit = g_bFirmwareMode.load() != 0;
                HandClickCentre(quit, "dialog's button");
            },
            until);
    }
    // The forced quit's question: answered once the update ended well and the link is back.
    void AnswerQuitLate(CDialog& question) {
        m_firmwareQuit = false;
        const auto until = Clock::now() + std::chrono::milliseconds(r9test::Ms(20000));
        WhenReady(
            question,
            [this] {
                return g_bFirmwareMode.load() == 0 && m_view->m_strLastMessage == g_strFwSuccess &&
                       Online() && m_view->m_command.Queue().GetQueueCount() == 0;
            },
            [this](CDialog& d) {
                m_fwEnded =
                    g_bFirmwareMode.load() == 0 && m_view->m_strLastMessage == g_strFwSuccess && Online();
                Note(m_fwEnded ? "the update ended and the device is connected again: Yes to the question"
                               : "the update did not end with the link back in time: Yes to the question");
                m_fwConnections = m_dev.GetConnectionCount();
                m_fwYes = true;
                if (CWnd* yes = d.GetDlgItem(IDOK))
                    HandClickCentre(yes, "box's answer");
            },
            until);
    }
    // A late Yes only closes the dialog: no failure shows, the link the update left stays and
    // nothing connects again.
    void CountFirmwareQuitLate(const std::string& t) {
        if (!m_fwYes)
            return;
        m_fwYes = false;
        if (!m_fwEnded)
            return;
        const std::string what = "Yes to the firmware dialog's Quit, answered after the update had ended, ";
        if (t.find("The firmware update failed") != std::string::npos ||
            m_view->m_strLastMessage != g_strFwSuccess) {
            Violation(what + "showed \"" + std::string(m_view->m_strLastMessage.GetString()) + "\"");
            return;
        }
        if (!Online()) {
            Violation(what + "closed the link the update left");
            return;
        }
        if (m_dev.GetConnectionCount() != m_fwConnections) {
            Violation(what + "needed a reconnect");
            return;
        }
        Reach(kFirmwareQuitLate);
    }

    // What the roads of several steps reached, and what their checks found.
    void CountPlans(const std::vector<DevsimRequest>& log, bool refused, const std::string& opened) {
        if (m_latePasteTarget >= 0) {
            const std::vector<DevsimRequest> after(
                log.begin() + static_cast<std::ptrdiff_t>(std::min(m_lateFaultAt + 1, log.size())),
                log.end());
            if (OutputChanged(after, m_latePasteTarget) && !Reconnected(log, m_lateFaultAt))
                Reach(kChangeWhileWaiting);
        }
        if (m_planPasteTarget >= 0 && OutputChanged(log, m_planPasteTarget) &&
            IsTweeterCode(m_dev.GetState().speakerMap.bytes[m_planPasteTarget]))
            Reach(m_planRoad);
        // The archive the paste follows must have been taken: a refused one leaves the records as
        // they were, and the road ends there.
        if (m_planArchive && !m_plan.empty() && (refused || Writes(log, GROUP_OUTPUT) < NUM_OUTPUTS)) {
            Note("the archive was not sent: the road ends here");
            m_plan.clear();
        }
        if (m_planPageWrite && m_volumeUnseenThen && Writes(log, GROUP_SYSTEM, CMD_SYSTEM_DATA) > 0)
            Reach(kAmpVolumeThenPageWrite);
        if (m_planVolumeFile && m_volumeUnseenThen && !refused &&
            Writes(log, GROUP_SYSTEM, CMD_SYSTEM_DATA) > 0)
            Reach(kAmpVolumeThenFile);
        if (m_typedPasteTarget >= 0 && OutputChanged(log, m_typedPasteTarget))
            Reach(kTypedThenPaste);
        CountOddAtConnect();
        CountSaveAllBadSlot(log, refused);
        CountDisconnectTyped();
        CountOtherByte9(log);
        if (m_readBack && !opened.empty()) {
            SystemRecord now{};
            {
                std::lock_guard lock(g_linkLock);
                now = g_speakerMap;
            }
            std::string codes;
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                codes += (j ? " " : "") + std::to_string(m_pickedMap.bytes[j]);
            if (refused)
                Violation("the map the strips' picks made (" + codes +
                          ") was refused when read back from its own file " + opened);
            else if (!(now == m_pickedMap))
                Violation("the map the strips' picks made (" + codes + ") came back from its own file " +
                          opened + " as another map");
            else
                Reach(kPickedMapReadBack);
        }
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
        if (!m_plan.empty()) {
            RunPlanStep();
            return;
        }
        // An open list takes the next input first.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible() && Chance(70)) {
            if (CWnd* w = CWnd::FromWidget(popup); w && Chance(70)) {
                ClickOn(w);
            } else {
                PressKey();
            }
            return;
        }
        // A part of the steps goes for a road not reached yet.
        if (Chance(35)) {
            Steer(NextRoad());
            return;
        }
        const std::vector<CWnd*> all = Windows(Top());
        // Offline, a user soon connects again.
        if (!m_view->m_bLinkOpen.load() && Chance(30)) {
            ClickOn(&m_view->m_btnConnect);
            return;
        }
        const int roll = Rand(100);
        if (roll < 27) {
            if (Chance(70))
                ClickAnywhere(false);
            else
                ClickOn(all[static_cast<size_t>(Rand(static_cast<int>(all.size())))]);
        } else if (roll < 30) {
            if (COutRoute_Dlg* s = Strip(Rand(NUM_OUTPUTS)))
                RightClick(s, 0);
        } else if (roll < 33) {
            if (COutRoute_Dlg* s = Strip(Rand(NUM_OUTPUTS)))
                CtrlKey(s, Chance(50));
        } else if (roll < 48) {
            const std::vector<CWnd*> keys = KeyControls();
            if (!keys.empty())
                ClickOn(keys[static_cast<size_t>(Rand(static_cast<int>(keys.size())))]);
        } else if (roll < 53) {
            if (Chance(70))
                ClickAnywhere(true);
            else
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
        } else if (roll < 90) {
            DeviceChange();
        } else if (roll < 93) {
            // The amplifier's change while a change or a batch waits for an answer.
            m_steps.push_back("device: a change while an answer is late");
            ArmLateChange();
            if (Chance(60))
                HeldChange();
            else
                Batch();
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
    // The graph reports a drag's change on its timer, after the button came up: until then the
    // drag's writes are still to come and would land in the next step.
    bool GraphReportPending() const {
        auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        return page && (page->Graph().IsChanged() || page->Graph().m_bButtonUp);
    }
    // Runs the program until nothing moves: no dialog, no batch, and either an idle link (two
    // polls answered after everything queued) or a closed one with no retry waiting.
    bool Settle(std::string* state) {
        const auto end = std::min(Clock::now() + std::chrono::milliseconds(r9test::Ms(kSettleMs)),
                                  m_caseStart + std::chrono::milliseconds(kCaseLimitMs - kReportMs));
        const auto began = Clock::now();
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
            // The program asked to close: nothing settles after that.
            if (m_view->m_nProgramCloses > 0)
                return true;
            const bool quiet = CDialog::InnermostModal() == nullptr && !g_bTransferBusy.load() &&
                               m_view->IsWindowEnabled() && !m_view->m_bNetRetryWaiting && !ProgressShown() &&
                               !GraphReportPending();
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
                else if (Clock::now() - closedSince > std::chrono::milliseconds(r9test::Ms(kClosedMs)))
                    return true;
            } else {
                closedSince = {};
            }
        }
        std::ostringstream s;
        s << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count()
          << " ms: modal " << (CDialog::InnermostModal() ? ClassName(CDialog::InnermostModal()) : "none")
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

    // The step's first line: the road it went for.
    std::string StepHead() const {
        if (m_stepFirst >= m_steps.size())
            return "the step";
        const std::string& first = m_steps[m_stepFirst];
        return "the step '" + first.substr(0, first.find('\n')) + "'";
    }
    static std::string Codes(const SystemRecord& map) {
        std::string s;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            s += (j ? " " : "") + std::to_string(map.bytes[j]);
        return s;
    }
    // The record and field a byte of a preset image belongs to.
    static std::string ImageByteName(size_t i) {
        if (i < offsetof(PresetImage, mic))
            return "system block byte " + std::to_string(i);
        if (i < offsetof(PresetImage, inputs))
            return "mic record byte " + std::to_string(i - offsetof(PresetImage, mic));
        if (i < offsetof(PresetImage, outputs)) {
            const size_t k = i - offsetof(PresetImage, inputs);
            return "input " + std::to_string(k / sizeof(InputRecord) + 1) + "'s byte " +
                   std::to_string(k % sizeof(InputRecord));
        }
        const size_t k = i - offsetof(PresetImage, outputs);
        const size_t b = k % sizeof(OutputRecord);
        static const std::pair<size_t, const char*> kFields[] = {
            {offsetof(OutputRecord, bands), "bands"},
            {offsetof(OutputRecord, on), "on"},
            {offsetof(OutputRecord, polarity), "polarity"},
            {offsetof(OutputRecord, levelCode), "level"},
            {offsetof(OutputRecord, delay), "delay"},
            {offsetof(OutputRecord, geqMode), "GEQ mode"},
            {offsetof(OutputRecord, position), "position"},
            {offsetof(OutputRecord, xover), "crossover"},
            {offsetof(OutputRecord, mix1), "mixer"},
            {offsetof(OutputRecord, limThreshold), "limiter"},
            {offsetof(OutputRecord, reserved286), "reserved"},
            {offsetof(OutputRecord, name), "name"}};
        const char* field = "";
        for (const auto& f : kFields)
            if (b >= f.first)
                field = f.second;
        return "output " + std::to_string(k / sizeof(OutputRecord) + 1) + "'s " + field + " (byte " +
               std::to_string(b) + ")";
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
                if (locked && k >= kLockBlockAt && i - offsetof(PresetImage, outputs) < sizeof(OutputRecord))
                    continue;
                if (locked)
                    want ^= LOCK_MASK;
            }
            if (Raw(&dev.live)[i] != want) {
                std::ostringstream s;
                s << "after " << StepHead() << " the device's " << ImageByteName(i) << " (live byte " << i
                  << ") is " << int(Raw(&dev.live)[i]) << ", the program's " << int(want)
                  << (locked ? " (scrambled)" : "") << ": the device holds what the program shows";
                Violation(s.str());
                return;
            }
        }
        if (!(dev.speakerMap == map))
            Violation("after " + StepHead() + " the device's speaker map is " + Codes(dev.speakerMap) +
                      ", the program's " + Codes(map) + ": the device holds the map the strips show");
        // The amplifier's own volume, which no state report shows: the program cannot show it, and
        // must not write its older one over it. It holds until the program takes a volume of its
        // own (the user's, a file's, a read's).
        if (m_volumeUnseen) {
            if (system.masterVolume.Get() != m_programVolumeThen) {
                m_volumeUnseen = false;
            } else if (dev.systemData.masterVolume.Get() != m_ampVolume) {
                Violation("the amplifier's own master volume " + std::to_string(m_ampVolume) +
                          " was overwritten: the device holds " +
                          std::to_string(dev.systemData.masterVolume.Get()) + ", the program " +
                          std::to_string(system.masterVolume.Get()));
                return;
            } else {
                system.masterVolume = dev.systemData.masterVolume;
            }
        }
        // The amplifier's pick during an all-presets file's batch came after the file's input: the
        // later choice stays, on the device and in the program.
        if (m_ampInputInBatch) {
            m_ampInputInBatch = false;
            std::lock_guard lock(g_linkLock);
            if (dev.sourceSet.inputType != m_ampType || g_pcSourceSet.inputType != m_ampType) {
                Violation("the amplifier's input " + std::to_string(m_ampType) +
                          " picked during the all-presets file's batch was overwritten: the device holds " +
                          std::to_string(dev.sourceSet.inputType) + ", the program " +
                          std::to_string(g_pcSourceSet.inputType) + " (the file's " +
                          std::to_string(m_fileInputType) + ")");
                return;
            }
        }
        if (m_typeUnseen) {
            std::lock_guard lock(g_linkLock);
            if (g_pcSourceSet.inputType != m_programTypeThen || m_ampType == m_programTypeThen) {
                m_typeUnseen = false;
            } else if (dev.sourceSet.inputType != m_ampType) {
                Violation("the amplifier's own input type " + std::to_string(m_ampType) +
                          " was overwritten: the device holds " + std::to_string(dev.sourceSet.inputType) +
                          ", the program " + std::to_string(g_pcSourceSet.inputType));
                return;
            }
        }
        if (!(dev.systemData == system)) {
            std::ostringstream s;
            s << "after " << StepHead() << " the device's system data differ: device volume "
              << dev.systemData.masterVolume.Get() << " on " << int(dev.systemData.masterOn)
              << ", program volume " << system.masterVolume.Get() << " on " << int(system.masterOn);
            // The step's reads and writes of the record, from the frame's type on.
            for (const DevsimRequest& r : RequestsFrom(m_stepRequests))
                if (r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM &&
                    r.frame[LinkFrame::OFS_INDEX] == CMD_SYSTEM_DATA) {
                    s << "\n   ";
                    for (size_t q = LinkFrame::OFS_TYPE; q < r.frame.size(); ++q)
                        s << ' ' << int(r.frame[q]);
                }
            Violation(s.str());
        }
    }
    // The device holds what the output page shows: each strip's delay (a wrong byte in the image
    // and on the device alike would pass the image's check). A hidden page shows nothing: the
    // level page changes delays behind it, and showing it again refreshes its strips.
    void CheckPagesMatch() {
        auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        if (!page || !page->IsWindowVisible())
            return;
        const DeviceState dev = m_dev.GetState();
        const bool locked = g_bDataLocked.load() != 0;
        for (int j = 0; j < NUM_OUTPUTS; ++j) {
            COutRoute_Dlg* strip = page->GetStrip(j);
            if (!strip)
                continue;
            S16LE delay = dev.live.outputs[j].delay;
            if (locked)
                for (BYTE& b : delay.b)
                    b ^= LOCK_MASK;
            if (delay.Get() != strip->m_spinDelay.GetPos()) {
                Violation("after " + StepHead() + " output " + std::to_string(j + 1) + "'s delay is " +
                          std::to_string(delay.Get()) + " samples on the device, the page shows " +
                          std::to_string(strip->m_spinDelay.GetPos()));
                return;
            }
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
    // After an all-presets file: the device's stored presets keep each tweeter output's floor and a
    // lock option of 0 or 1 on output 1.
    void CheckStoredTweeters() {
        const DeviceState dev = m_dev.GetState();
        const bool locked = g_bDataLocked.load() != 0;
        for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
            if (const BYTE option = dev.stored[k].outputs[0].GetLockMark().lockOption;
                !locked && option > 1) {
                Violation("output 1's lock option is " + std::to_string(option) +
                          " in the device's stored preset " + std::to_string(k + 1) +
                          "; an option above 1 is taken as 0");
                return;
            }
            for (int j = 0; j < NUM_OUTPUTS; ++j) {
                if (!IsTweeterCode(dev.speakerMap.bytes[j]))
                    continue;
                XoverRecord d = dev.stored[k].outputs[j].xover;
                if (locked) {
                    auto* b = reinterpret_cast<BYTE*>(&d);
                    for (size_t i = 0; i < sizeof d; ++i)
                        b[i] ^= LOCK_MASK;
                }
                if (d.hpFreq.Get() < 1000 || d.hpSlope == XOVER_SLOPE_OFF) {
                    Violation("tweeter output " + std::to_string(j + 1) + " has high-pass " +
                              std::to_string(d.hpFreq.Get()) + " Hz slope " + std::to_string(d.hpSlope) +
                              " in the device's stored preset " + std::to_string(k + 1));
                    return;
                }
            }
        }
    }

    struct Snapshot {
        bool mapLocked;
        SystemRecord map;
        bool linkOpen;
        bool dataLocked;
    };
    Snapshot Take() const {
        std::lock_guard lock(g_linkLock);
        return {g_bOutMapLocked.load() != 0, g_speakerMap, m_view->m_bLinkOpen.load() != 0,
                g_bDataLocked.load() != 0};
    }
    void CheckAfter(const Snapshot& before, qint64 hold) {
        const bool online = Online();
        if (hold > r9test::Ms(kHoldLimitMs))
            Violation(StepHead() + " held the UI thread " + std::to_string(hold) + " ms");
        CheckTweeters(online);
        const Snapshot after = Take();
        // A pick offers only what the placement rule lets stand beside the map.
        if (m_positionClicked && !m_fileDialog && !(before.map == after.map) &&
            CPlacementRule::Allows(before.map.bytes) && !CPlacementRule::Allows(after.map.bytes)) {
            std::string codes;
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                codes += (j ? " " : "") + std::to_string(after.map.bytes[j]);
            Violation("a pick on a strip made a map the placement rule refuses: " + codes);
        }
        if (online && m_heldStep && !m_deviceChanged)
            CheckHeldFrames();
        if (!m_ampTurned && before.dataLocked == (g_bDataLocked.load() != 0))
            CheckTweetersOnTheWay(before.dataLocked);
        if (online && before.linkOpen == after.linkOpen)
            CheckUsersMaster();
        if (online && (m_userMasterOff || m_pressedInHold) && !m_deviceChanged && !m_ampTurned)
            CheckUsersMasterOff();
        if (online)
            CheckPastedPosition();
        CheckLockedLook();
        if (online && !m_deviceChanged)
            CheckPasteCopied();
        // Only the map's own unlock changes a locked map; a file, a connect's read, a menu
        // command or the unlock prompt's reset, and the device may bring another.
        if (before.mapLocked && after.mapLocked && !(before.map == after.map) && !m_fileDialog &&
            !m_menuPicked && !m_dataReset && !m_deviceChanged && before.linkOpen == after.linkOpen)
            Violation("the locked output map changed from " + Codes(before.map) + " to " + Codes(after.map) +
                      " in " + StepHead() + ": only the map's own unlock changes a locked map");
        if (online) {
            CheckDeviceMatches();
            CheckPagesMatch();
            if (const std::string shown = r9test::ShownOutputMismatch(*m_view, m_dev.GetState());
                !shown.empty())
                Violation(shown);
            CheckSubPanel();
            CheckTypedOnly();
            // A pair shown linked takes every edit on both sides: it must hold one EQ.
            if (const std::string linked =
                    r9test::LinkedButDifferent(m_dev.GetState().live, g_bDataLocked.load() != 0);
                !linked.empty())
                Violation("after " + StepHead() + " the window shows linked" + linked +
                          " with different bands or GEQ mode on the device");
            CheckLockOption();
        }
    }
    // A held change's frames all reach the device before the master's return: none plays unmuted.
    // The step's frames are replayed on a device of their own from where the step found it; a frame
    // after the return that changes nothing the device plays (it repeats bytes, or it writes a
    // stored preset) is no fault.
    void CheckHeldFrames() {
        CDeviceProtocol device;
        device.State() = m_devBefore;
        BYTE on = m_devBefore.systemData.masterOn;
        bool held = false;
        bool returned = false;
        for (const DevsimRequest& r : RequestsFrom(m_stepRequests)) {
            if (r.firmwareBlock)
                continue;
            if (IsWrite(r, GROUP_SYSTEM, CMD_SYSTEM_DATA)) {
                const BYTE v = MasterOnIn(r);
                if (v == 0 && on != 0) {
                    held = true;
                    returned = false;
                } else if (v != 0 && held) {
                    returned = true;
                }
                on = v;
            }
            // The state report's data question answered Yes resets the faulty source levels: the
            // user's own answer, not a frame of the held change.
            const bool answered = m_dataYes && IsWrite(r, GROUP_SYSTEM, CMD_SOURCE_SET);
            if (!returned || !IsWrite(r) || IsWrite(r, GROUP_SYSTEM, CMD_SYSTEM_DATA) || answered) {
                device.Handle(r.frame.data(), static_cast<int>(r.frame.size()), r.transport, false,
                              r.connection);
                continue;
            }
            const Played before = Playing(device.State());
            device.Handle(r.frame.data(), static_cast<int>(r.frame.size()), r.transport, false, r.connection);
            if (const std::string what = WhatDiffers(before, Playing(device.State())); !what.empty()) {
                Violation(what +
                          " changed on the device after the master's return: the change played unmuted");
                return;
            }
        }
    }
    // No frame leaves the device playing a tweeter below its floor: a tweeter's raised crossover
    // comes before the map that makes it one, a lowered one after the map that takes it away, or
    // both while the master is held off.
    // The step's frames are replayed from where the step found the device (a dropped connection's
    // frame is not carried out; locked outputs travel scrambled).
    void CheckTweetersOnTheWay(bool locked) {
        CDeviceProtocol device;
        device.State() = m_devBefore;
        const auto low = [locked](const DeviceState& d) {
            for (int j = 0; j < NUM_OUTPUTS; ++j) {
                if (!IsTweeterCode(d.speakerMap.bytes[j]))
                    continue;
                XoverRecord x = d.live.outputs[j].xover;
                if (locked)
                    for (BYTE& b : reinterpret_cast<BYTE(&)[sizeof x]>(x))
                        b ^= LOCK_MASK;
                if (x.hpFreq.Get() < 1000 || x.hpSlope == XOVER_SLOPE_OFF)
                    return j;
            }
            return -1;
        };
        bool wasLow = low(device.State()) >= 0;
        for (const DevsimRequest& r : RequestsFrom(m_stepRequests)) {
            if (r.firmwareBlock || (r.faulted && m_dropped))
                continue;
            device.Handle(r.frame.data(), static_cast<int>(r.frame.size()), r.transport, false, r.connection);
            const DeviceState& d = device.State();
            const int j = low(d);
            if (j >= 0 && !wasLow && d.systemData.masterOn != 0) {
                XoverRecord x = d.live.outputs[j].xover;
                if (locked)
                    for (BYTE& b : reinterpret_cast<BYTE(&)[sizeof x]>(x))
                        b ^= LOCK_MASK;
                Violation(
                    "output " + std::to_string(j + 1) + " played as a tweeter (" +
                    GetSpeakerPosName(d.speakerMap.bytes[j], false) + ") with high-pass " +
                    std::to_string(x.hpFreq.Get()) + " Hz slope " + std::to_string(x.hpSlope) +
                    " on the device with the master on: its crossover and the map went out in the wrong "
                    "order");
                return;
            }
            wasLow = j >= 0;
        }
    }
    // What the device plays from: the live image, the map and the source settings.
    struct Played {
        PresetImage live;
        SystemRecord map;
        SourceSetRecord source;
    };
    static Played Playing(const DeviceState& d) {
        return {d.live, d.speakerMap, d.sourceSet};
    }
    // The first record that differs, named; empty when none does.
    static std::string WhatDiffers(const Played& a, const Played& b) {
        if (!(a.map == b.map))
            return "the speaker map";
        if (!(a.source == b.source))
            return "the source settings";
        if (std::memcmp(a.live.system.name, b.live.system.name, sizeof a.live.system.name) != 0)
            return "the live preset's name (now '" +
                   std::string(b.live.system.name, strnlen(b.live.system.name, sizeof b.live.system.name)) +
                   "')";
        if (!(a.live.system == b.live.system))
            return "the live preset's system block";
        if (!(a.live.mic == b.live.mic))
            return "the mic record";
        for (int i = 0; i < NUM_INPUTS; ++i)
            if (!(a.live.inputs[i] == b.live.inputs[i]))
                return "input " + std::to_string(i + 1) + "'s record";
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            if (!(a.live.outputs[j] == b.live.outputs[j]))
                return "output " + std::to_string(j + 1) + "'s record";
        return {};
    }
    // A step whose change went under a master hold gives back the master the user had on, however
    // the holds nested; a switch-on of the amplifier's stays, held or not. A step where the user
    // switched the master has checks of its own.
    void CheckUsersMaster() {
        if (m_deviceChanged || m_userMasterOff || m_pressedInHold)
            return;
        // A hold spans the loop (the driver saw it) or shows on the device as a write of the
        // switch off.
        const std::vector<DevsimRequest> log = RequestsFrom(m_stepRequests);
        const bool held =
            m_heldStep || m_holdDepth > 0 || std::any_of(log.begin(), log.end(), [](const DevsimRequest& r) {
                return IsWrite(r, GROUP_SYSTEM, CMD_SYSTEM_DATA) && MasterOnIn(r) == 0;
            });
        const std::string t = StepText();
        // The master buttons of the output and level pages; a reset puts the device's defaults in.
        if (t.find("#2574") != std::string::npos || t.find("#2755") != std::string::npos || m_dataReset ||
            Writes(log, GROUP_SYSTEM, CMD_FACTORY_RESET) > 0)
            return;
        const int want = r9test::MasterAfterStep({m_masterOnThen, held, m_ampTurned, m_ampTurnedOn});
        if (want < 0)
            return;
        const DeviceState dev = m_dev.GetState();
        BYTE mine = 0;
        {
            std::lock_guard lock(g_linkLock);
            mine = g_systemData.masterOn;
        }
        if ((dev.systemData.masterOn != 0) == (want != 0) && (mine != 0) == (want != 0))
            return;
        const std::string holds =
            m_holdDepth > 1 ? "s, nested " + std::to_string(m_holdDepth) + " deep" : std::string();
        const std::string now = ": the device holds " + std::to_string(dev.systemData.masterOn) +
                                ", the program " + std::to_string(mine);
        if (m_ampTurned)
            Violation("the amplifier switched its master on during " + StepHead() +
                      (held ? " (under its master hold" + holds + ")" : "") + ", and it went off again" +
                      now + ": a switch-on of the amplifier's stays");
        else
            Violation("the master the user had on is off after the step's master hold" + holds + now);
    }
    // Under the lock the output page hides the map's Reset, which rewrites every position and
    // crossover.
    void CheckLockedLook() {
        auto* page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        if (!g_bDataLocked.load() || !page || !page->IsWindowVisible())
            return;
        if (page->MapButton(outpage::kMapReset).IsWindowVisible())
            Violation(
                "under the lock the output map's Reset shows: it rewrites every position and crossover, "
                "the installer's part, and is hidden with the EQ buttons");
    }
    // A paste the user said Yes to copied the source's bands, level and GEQ mode onto the target,
    // on the device.
    void CheckPasteCopied() {
        const std::string t = StepText();
        int from = -1;
        int to = -1;
        std::string asked;
        for (size_t at = t.find("box '"); at != std::string::npos; at = t.find("box '", at + 1)) {
            const std::string line = t.substr(at, t.find('\n', at) - at);
            const size_t a = line.find("CH");
            const size_t b = a == std::string::npos ? a : line.find("CH", a + 2);
            const bool question =
                line.find("Whether copy") != std::string::npos || line.find("是否拷贝") != std::string::npos;
            if (!question || b == std::string::npos || b + 2 >= line.size())
                continue;
            asked = line;
            const size_t answer = t.find("answered ", at);
            if (answer == std::string::npos || t.compare(answer + 9, 10, "CButton#1 ") != 0)
                continue;
            from = line[a + 2] - '1';
            to = line[b + 2] - '1';
        }
        const std::string road = t.find("menu: picks 201") != std::string::npos ? "the strip menu's Paste"
                                 : t.find("key Ctrl+V") != std::string::npos    ? "Ctrl+V in a strip"
                                                                                : "a paste";
        // The lock greys the paste: it is never asked.
        if (!asked.empty() && m_lockedThen && g_bDataLocked.load()) {
            Violation("under the lock " + road + " was offered and asked (" + asked +
                      "): a paste would copy a locked output's bands, so the lock greys it");
            return;
        }
        if (from < 0 || from >= NUM_OUTPUTS || to < 0 || to >= NUM_OUTPUTS)
            return;
        const DeviceState dev = m_dev.GetState();
        const OutputRecord& a = dev.live.outputs[from];
        const OutputRecord& b = dev.live.outputs[to];
        const auto bands = [](int j) { return j < FIRST_SHORT_OUTPUT ? OUTPUT_BANDS : OUTPUT_BANDS_SHORT; };
        const size_t n = static_cast<size_t>(std::min(bands(from), bands(to)));
        if (std::memcmp(a.bands, b.bands, n * sizeof(EQBandRecord)) != 0 || !(a.levelCode == b.levelCode) ||
            a.geqMode != b.geqMode)
            Violation(road + " of output " + std::to_string(from + 1) + " onto output " +
                      std::to_string(to + 1) + " was answered Yes" + (m_lockedThen ? " under the lock" : "") +
                      ", but the device's output " + std::to_string(to + 1) + " holds other " +
                      (std::memcmp(a.bands, b.bands, n * sizeof(EQBandRecord)) != 0 ? "bands"
                       : !(a.levelCode == b.levelCode)                              ? "level"
                                                                                    : "GEQ mode") +
                      " than output " + std::to_string(from + 1) + ": Yes to a paste copies them");
    }
    // A pasted output's record carries the map's position, not one the output kept apart from it.
    void CheckPastedPosition() {
        const std::string t = StepText();
        const int target = m_planPasteTarget >= 0                           ? m_planPasteTarget
                           : t.find("menu: picks 201") != std::string::npos ? m_menuStrip
                           : t.find("key Ctrl+V") != std::string::npos      ? m_keyPasteTarget
                                                                            : -1;
        if (target < 0)
            return;
        const DeviceState dev = m_dev.GetState();
        int sent = -1;
        for (const DevsimRequest& r : RequestsFrom(m_stepRequests)) {
            if (!IsWrite(r, GROUP_OUTPUT, target))
                continue;
            const int length = LinkFrame::PayloadLength(r.frame.data());
            size_t at = 0;
            if (length == static_cast<int>(sizeof(OutputRecord)))
                at = LinkFrame::OFS_PAYLOAD + offsetof(OutputRecord, position);
            else if (r.frame[LinkFrame::OFS_CHUNK] == CHUNK_OUT_LEVEL)
                at = LinkFrame::OFS_PAYLOAD + offsetof(OutputRecord, position) % LinkFrame::CHUNK_SIZE;
            if (at != 0 && at < r.frame.size())
                sent = r.frame[at] ^ (g_bDataLocked.load() ? LOCK_MASK : 0);
        }
        const int code = dev.speakerMap.bytes[target];
        if (sent >= 0 && sent != code)
            Violation("output " + std::to_string(target + 1) +
                      "'s pasted record went to the device with position " + std::to_string(sent) +
                      ", the map holds " + std::to_string(code) + " (" + GetSpeakerPosName(code, false) +
                      ")");
    }
    std::string StepText() const {
        std::string t;
        for (size_t i = m_stepFirst; i < m_steps.size(); ++i)
            t += m_steps[i] + "\n";
        return t;
    }
    // Output 1's lock option is 0 or 1 in the program's image and on the device, whatever a file
    // held (while the data lock is on, the lock writes that block itself).
    void CheckLockOption() {
        if (g_bDataLocked.load())
            return;
        const DeviceState dev = m_dev.GetState();
        BYTE mine = 0;
        {
            std::lock_guard lock(g_linkLock);
            mine = g_curImage.outputs[0].GetLockMark().lockOption;
        }
        const BYTE theirs = dev.live.outputs[0].GetLockMark().lockOption;
        if (mine > 1 || theirs > 1)
            Violation("output 1's lock option is " + std::to_string(mine) + " in the program's image and " +
                      std::to_string(theirs) + " on the device; an option above 1 is taken as 0");
    }

    void Run() {
        m_seed = kSeeds[GetParam()];
        if (const char* s = std::getenv("R9_DRIVER_SEED"); s && *s) {
            m_seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
        }
        m_rng.seed(m_seed);
        // A CI seed rerun alone steers as in its own case, so its rerun repeats its steps.
        m_owner = GetParam();
        for (size_t k = 0; k < std::size(kSeeds); ++k)
            if (kSeeds[k] == m_seed)
                m_owner = k;
        const int steps = EnvInt("R9_DRIVER_STEPS", kDefaultSteps);
        const auto end = m_caseStart + std::chrono::milliseconds(kRunGuardMs);
        // R9_DRIVER_GO_ON: a broken rule is reported at the end, the steps go on (to see the roads).
        const bool goOn = std::getenv("R9_DRIVER_GO_ON") != nullptr;
        std::string state;
        ASSERT_TRUE(Settle(&state)) << "the program did not settle after the connect within " << state;
        // A CI seed with own roads still to reach goes on for a few steps more.
        bool ci = false;
        for (unsigned k : kSeeds)
            ci = ci || k == m_seed;
        const auto owes = [&] {
            if (!ci || std::getenv("R9_DRIVER_STEPS"))
                return false;
            for (int r = 0; r < kRoadCount; ++r)
                if ((IsStepRoad(r) || r == kFaultySlotNo) && Owns(r) && !m_reached[r])
                    return true;
            return false;
        };
        for (int i = 0; (i < steps || (i < steps + kExtraSteps && owes())) && Clock::now() < end; ++i) {
            const Snapshot before = Take();
            m_maxGap = 0;
            m_lastBeat = m_clock.elapsed();
            m_stepRequests = m_dev.GetRequestCount();
            m_stepFirst = m_steps.size();
            m_positionClicked = false;
            m_lockedPick = false;
            m_aimedDisabled.clear();
            m_devBefore = m_dev.GetState();
            m_volumeUnseenThen = m_volumeUnseen;
            m_copiedByKeys = false;
            m_copiedByMenu = false;
            m_menuStrip = -1;
            m_keyPasteTarget = -1;
            m_planPasteTarget = -1;
            m_latePasteTarget = -1;
            m_planPageWrite = false;
            m_planVolumeFile = false;
            m_typedPasteTarget = -1;
            m_ampChangedInStep = false;
            m_ampVolumeAt = -1;
            m_ampInputInStep = false;
            m_ampTurnedOn = false;
            m_planArchive = false;
            m_typedTweeter = -1;
            m_holdDepth = 0;
            m_ampTurned = false;
            m_lateRoads.clear();
            m_dropped = false;
            m_lostAt = -1;
            m_userMasterOff = false;
            m_pressInHold = false;
            m_pressedInHold = false;
            m_pressWant = -1;
            m_watchPress = false;
            m_pressDepth = 0;
            m_oddConnect = false;
            m_saveAllBad = false;
            m_saveAllAsked = -1;
            m_loadSavedAll = false;
            m_disconnectTyped = false;
            m_byte9 = false;
            m_mixerRoad = false;
            m_mixerChecked = false;
            m_customer = -1;
            m_linkAsks = 0;
            m_polarityOutput = -1;
            m_lrLinkedThen = g_bLRLinked.load();
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                m_linkGroupsThen[j] = g_nOutLinkGroup[j].load();
            m_slotClick = -1;
            m_clickedRow = 0;
            m_firmwareRoad = false;
            m_firmwareQuit = false;
            m_fwYes = false;
            m_typedInto = nullptr;
            m_lockedSaveAll = false;
            {
                std::lock_guard lock(g_linkLock);
                m_masterOnThen = g_systemData.masterOn != 0 && m_devBefore.systemData.masterOn != 0;
            }
            m_readBack = false;
            m_heldStep = false;
            m_savedRow = 0;
            m_savedName.clear();
            m_dataAsked = false;
            m_dataYes = false;
            m_lockedThen = g_bDataLocked.load() != 0;
            m_printBefore = DataPrint();
            m_openFilter.clear();
            {
                std::lock_guard lock(g_linkLock);
                m_stepTypeThen = g_pcSourceSet.inputType;
            }
            Step();
            const bool settled = Settle(&state);
            RestoreAnswerWindows();
            if (m_byte9)
                m_dev.SetSystemAnswerBytes(-1, -1);
            // A late answer or a cut the step never met is not left for the next one.
            if (m_lateChange || m_cutInBatch || m_latePickOutput >= 0 || m_lostArmed || m_lateRead) {
                m_dev.ClearFaults();
                m_lateChange = nullptr;
                m_cutInBatch = false;
                m_latePickOutput = -1;
            }
            m_lostArmed = false;
            m_lateRead = false;
            m_aimInBatch = false;
            m_batchKind = -1;
            m_cutInjected = false;
            m_steered = false;
            m_wantFile.clear();
            m_slotAction = 0;
            m_wantDataReset = false;
            // After No the program closes: the case ends with the close's own checks.
            CheckClosedAfterNo();
            if (m_closed)
                break;
            if (!settled) {
                Violation("the program did not settle after " + StepHead() + " within " + state);
            } else {
                CountRoads();
                CheckAfter(before, m_maxGap);
            }
            if (!m_violation.empty() && (!goOn || !settled))
                break;
        }
        m_dev.ClearFaults();
        // The last road: the whole program, ended by the system.
        if (m_violation.empty())
            EndBySystem();
        EXPECT_TRUE(m_violation.empty()) << m_violation << "\n" << Replay();
        std::string reached;
        for (int r = 0; r < kRoadCount; ++r)
            if (m_reached[r])
                reached += std::string(reached.empty() ? "" : ", ") + std::to_string(r);
        std::printf("[ driver   ] seed %u: %zu steps, roads %s\n", m_seed, m_steps.size(), reached.c_str());
        // CI's seeds together reach every road: each seed its own share. Only a whole run of a CI
        // seed owes its share (the sanitizer build runs fewer steps).
#if !defined(__SANITIZE_ADDRESS__)
        if (!std::getenv("R9_DRIVER_SEED") && !std::getenv("R9_DRIVER_STEPS")) {
            for (int r = 0; r < kRoadCount; ++r) {
                EXPECT_TRUE(!Owns(r) || m_reached[r])
                    << "seed " << m_seed << " did not reach the road '" << kRoadNames[r] << "' in "
                    << m_steps.size() << " steps";
            }
        }
#endif
        if (std::getenv("R9_DRIVER_LOG"))
            std::printf("%s\n", Replay().c_str());
    }

    std::unique_ptr<CViewPresetServices> m_services;
    std::vector<std::string> m_files;
    std::vector<std::string> m_steps;
    std::string m_violation;
    int m_broken = 0; // rules found broken
    unsigned m_seed = 0;
    size_t m_owner = 0; // the case whose roads the seed steers to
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
    int m_ampVolume = 0;
    int m_programVolumeThen = 0;
    bool m_typeUnseen = false;
    int m_ampType = 0;
    int m_programTypeThen = 0;
    int m_stepTypeThen = 0;
    bool m_reached[kRoadCount] = {};
    size_t m_stepFirst = 0;
    bool m_steered = false;
    std::string m_wantFile;
    int m_slotAction = 0; // 1 load, 2 save as, 3 load of the faulty row
    int m_faultyRow = 1;
    int m_savedRow = 0;              // the row the step's slot save named
    bool m_lrRefused = false;        // the L&R link found no pair to link
    bool m_lockedThen = false;       // the program's data were locked as the step began
    bool m_dataAsked = false;        // the step's data question showed
    std::vector<BYTE> m_printBefore; // the program's data as the step began
    bool m_dataYes = false;          // and was answered Yes
    std::string m_openFilter;        // the kinds the step's open dialog listed
    bool m_brokenMet[kBrokenCount] = {};
    PresetRecords m_brokenRecords[kBrokenCount]; // what the broken preset files hold
    std::set<std::string> m_brokenKinds;         // the kinds of hand-broken files met
    std::string m_savedName;                     // the name the step's save dialog typed
    BYTE m_fileInputType = 0;                    // the input the good files bring
    bool m_ampInputInBatch = false;              // the amplifier picked its input in an all-presets batch
    std::unique_ptr<StandInMainWnd> m_mainWnd;
    std::unique_ptr<CTRV410App> m_app; // the whole program of the last road
    int m_quits = 0;                   // its quit handler's calls
    bool m_answerNo = false;           // No to the data question
    bool m_answeredNo = false;
    bool m_closed = false; // the program closed
    bool m_wantDataReset = false;
    bool m_positionClicked = false;
    bool m_lockedPick = false;
    std::function<void()> m_lateChange;
    DeviceState m_devBefore{}; // the device as the step found it
    bool m_volumeUnseenThen = false;
    bool m_copiedByKeys = false; // the step's Ctrl+C filled the copy buffer
    bool m_copiedByMenu = false; // the step's menu copy filled it
    UINT m_lastMenuPick = 0;     // the item the last menu picked
    int m_menuStrip = -1;        // the strip whose menu the step opened
    int m_keyPasteTarget = -1;   // the strip the step's Ctrl+V went to
    std::vector<UINT> m_wantAnyMenu;
    std::string m_savedFile;  // the last file a save dialog named
    bool m_slotsRead = false; // a stored preset was read this session
    bool m_heldStep = false;  // the step makes a change under a master hold
    std::deque<std::pair<std::string, std::function<bool()>>> m_plan;
    int m_planRoad = 0;
    int m_planPasteTarget = -1;
    bool m_planPageWrite = false;
    bool m_planVolumeFile = false; // the step loads a file at the program's volume
    int m_baseVolume = 0;          // the master volume the driver's files bring
    int m_nowVolume = 0;           // the one the file the step wrote brings
    int m_typedStrip = 0;          // the strip whose delay was left being edited
    int m_typedPasteTarget = -1;   // the paste that follows it
    bool m_ampChangedInStep = false;
    bool m_planArchive = false;   // the step sends the archive a paste follows
    int m_typedTweeter = -1;      // the tweeter whose high-pass the step typed below its floor
    int m_holdDepth = 0;          // the deepest master hold the step ran under
    std::vector<int> m_lateRoads; // the roads of the step's late answer, once it proves late
    size_t m_lateAt = 0;
    bool m_dropped = false;       // the step's connection dropped instead of an answer
    bool m_lostArmed = false;     // the next write of the system data loses its answer
    int m_lostAt = -1;            // the write whose answer was lost, in the step's log
    bool m_lateRead = false;      // the next read of the system data is answered late
    bool m_userMasterOff = false; // the step's user switched the master off
    bool m_pressInHold = false;   // the master is pressed once the hold's read waits
    bool m_pressedInHold = false; // and was
    int m_pressDepth = 0;         // the hold's depth at the press
    int m_pressWant = -1;         // the switch the press in the hold asked for
    bool m_watchPress = false;    // the button is watched until the hold ends
    bool m_pressMet[2] = {};      // pressed off, pressed on, each in a hold
    bool m_oddConnect = false;    // the step connects to a device holding an odd value
    int m_oddKind = 0;
    bool m_oddMet[3] = {};
    int m_oddVolume = 0;
    DeviceState m_oddBefore{};
    bool m_saveAllBad = false;   // the step's Save All reads a stored preset out of range
    bool m_loadSavedAll = false; // the step loads the file it wrote
    int m_saveAllAsked = -1;     // the stored preset whose output 5 Save All asks about
    int m_saveAllOther = -1;     // the stored preset holding the driver's stray lock option
    BYTE m_strayOptionWas = 0;
    DeviceState m_storedBeforeSaveAll;
    std::string m_savedAllFile;
    int m_savedAllVolume = 0;
    bool m_byte9 = false;           // the step's system answers carry another byte 9
    bool m_disconnectTyped = false; // the step disconnects while a delay is typed
    int m_discStrip = 0;
    int m_discDelayThen = 0;
    bool m_ampTurned = false;    // the amplifier turned its master switch during the step
    bool m_masterOnThen = false; // the master on, in the program and on the device, as the step began
    QString m_typedBelowFloor;
    bool m_readBack = false;
    SystemRecord m_pickedMap{};
    int m_reconnectTweeter = 0;
    int m_latePickOutput = -1;  // a pick whose map write is late waits for its paste
    int m_latePasteTarget = -1; // the paste made while a hold was open
    size_t m_lateFaultAt = 0;
    bool m_cutInBatch = false;
    bool m_widened = false; // the step's answer windows wait for a late answer
    DWORD m_netReceive = 0;
    DWORD m_netAnswer = 0;
    bool m_cutInjected = false;
    int m_lateKind = 0;
    int m_batchKind = -1;
    int m_inputSendTries = 0;
    bool m_aimedPosition = false; // input given to a locked map's position button
    bool m_wideMapRefused = false;
    bool m_widePresetRefused = false;
    bool m_aimInBatch = false;
    bool m_mixerRoad = false;    // the step opens the mixer with its code and presses keys in it
    bool m_mixerChecked = false; // and its panes were found as they should be
    size_t m_mixerFrom = 0;      // the device's requests before the mixer's keys
    // The customer's roads under the lock, and which of them did their work.
    enum Customer : int {
        kCustomerPeqGeq,
        kCustomerPaste,
        kCustomerLink,
        kCustomerPick,
        kCustomerMapReset,
        kCustomerAllowed,
        kCustomerKinds
    };
    int m_customer = -1;
    int m_lockedListOutput = -1; // the strip whose speaker list opens under the lock
    bool m_customerMet[kCustomerKinds] = {};
    int m_polarityOutput = -1;              // the output whose polarity the step clicked
    int m_polarityOutputThen = -1;          // the output the polarity road began with
    int m_polarityWant = 0;                 // its polarity on the device after the click
    bool m_polarityPanel = false;           // the click was the panel's
    int m_linkAsks = 0;                     // the L&R link's direction dialogs opened in the step
    int m_lrLinkedThen = 0;                 // g_bLRLinked as the step began
    int m_linkGroupsThen[NUM_OUTPUTS] = {}; // the link groups as the step began
    // A machine-preset dialog's row clicked: the dialog's mode the step opens, the row, column and
    // mode clicked, and which modes and columns landed.
    int m_slotClick = -1;
    int m_slotColumn = 0;
    int m_clickedRow = 0;
    int m_clickedColumn = 0;
    int m_clickedMode = 0;
    bool m_slotRowMet[3] = {};
    bool m_slotColumnMet[2] = {};
    bool m_firmwareRoad = false; // the step's update dialog runs an update and quits it
    bool m_firmwareQuit = false; // its forced quit's question waits for the update's end
    bool m_fwYes = false;        // and was answered Yes
    bool m_fwEnded = false;      // after the update ended well and the link came back
    int m_fwConnections = 0;     // the device's connections at the Yes

    // The locked Save All, the SUB panel and the typed-only roads.
    bool m_lockedSaveAll = false;      // the step's Save All follows machine presets saved under the lock
    DeviceState m_beforeLockedSaveAll; // the device as it began
    int m_subPickOutput = -1;          // the output the SUB road turns into a subwoofer
    int m_subPicked = -1;              // the step's list pick on it
    CWnd* m_typedInto = nullptr;       // the field the step typed into
    std::string m_typedText;
    bool m_typedCommit = false;  // with Return or Tab
    int m_typedOutput = -1;      // the current output as it typed
    int m_resumeRoad = -1;       // the road the next steer goes on with
    std::string m_disabledAim;   // the input to a disabled control being given
    std::string m_aimedDisabled; // the step's input to a disabled control
    QTimer m_tick;
    QTimer m_beat;
    QTimer m_guard;
    CDialog* m_guarded = nullptr;
    qint64 m_guardedSince = 0;
    CDialog* m_handHeld = nullptr; // a dialog a road keeps open on purpose, until m_handHeldUntil
    Clock::time_point m_handHeldUntil;
    QElapsedTimer m_clock;
    qint64 m_lastBeat = 0;
    qint64 m_maxGap = 0;
    size_t m_stepRequests = 0;

    // The amplifier's own changes in the step: the step's requests the device had taken when it set
    // its volume (-1: it did not), and whether it picked its input.
    int m_ampVolumeAt = -1;
    bool m_ampInputInStep = false;
    bool m_ampTurnedOn = false;    // the amplifier's last turn of its master switch in the step was to on
    bool m_ampOnInHoldMet = false; // the amplifier switched on in a hold, the user's master off

    // The whole program's end: the modal loops still running as its main window went, and the
    // innermost of them.
    int m_loopsAtQuit = 0;
    std::string m_openAtQuit;
};

TEST_P(RandomDriverLinkTest, Seed) {
    Run();
}

INSTANTIATE_TEST_SUITE_P(RandomDriver, RandomDriverLinkTest, ::testing::Range<size_t>(0, std::size(kSeeds)));

} // namespace
