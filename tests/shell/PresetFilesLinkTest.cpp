// The preset commands end to end: the whole view offscreen, online against the emulator over TCP.
// Preset files saved and read back through the menu commands and the file dialogs, save-all through
// the device read, a locked all-presets file, and the machine-preset dialog's three actions; each
// checked on the emulator's stored and live presets.
#include "OutputPageLinkFixture.h"

#include "model/Conversions.h"
#include "model/KTV_OutData.h"
#include "model/PresetServices.h"
#include "model/RecordRanges.h"
#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/PresetArchive.h"
#include "presets/PresetFileIo.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "presets/SaveDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "shell/ViewPresets.h"
#include "wire/LinkFrame.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Byte offset at which the outputs begin in a PresetImage. A memcmp from here to
// sizeof(PresetImage) leaves out every field laid out before the outputs, so these checks compare
// the outputs and whatever follows them.
constexpr size_t kOutputsAt = offsetof(PresetImage, outputs);

// True only for a read frame addressed to the system group's device-state command, which these
// tests treat as the scheduler's idle poll. The size check comes first, so no byte at OFS_INDEX or
// below is read from a frame too short to hold it.
bool IsIdlePoll(const DevsimRequest& r) {
    return r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_TYPE] == FRAME_READ &&
           r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && r.frame[LinkFrame::OFS_INDEX] == CMD_DEVICE_STATE;
}

// Runs the whole view online against the emulator and drives the preset commands without a user.
// The file dialog returns m_answer, every message box is logged in m_boxes, and each Yes/No
// question gets m_yesNo.
class PresetFilesLinkTest : public OnlineOutputPageTest {
protected:
    // The base SetUp must run first, because m_view, which the preset services are built on,
    // exists only after it. The services are installed before any command is sent.
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        // An empty m_answer makes the dialog report a cancel (FALSE). Otherwise the one path in
        // m_answer is handed back as the user's choice.
        SetFileDialogHook([this](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            if (m_answer.empty())
                return FALSE;
            chosen.push_back(m_answer);
            return TRUE;
        });
        // Each box's text is appended in order. A Yes/No box is answered with m_yesNo and any
        // other kind with IDOK, so a test can count the questions afterwards with
        // DataErrorQuestions.
        SetMessageBoxAnswer([this](const CString& text, UINT type, int) {
            m_boxes.emplace_back(text.GetString());
            return type == MB_YESNO ? m_yesNo : IDOK;
        });
    }
    // Both hook lambdas capture this. They are cleared before the services are reset and before
    // the base TearDown, so no later test can reach this fixture's members through them.
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }
    // SendMessage is synchronous, so the handler for the command has run, and any modal dialog it
    // opened has closed, by the time this returns. The id goes in the low word and the
    // notification code is 0.
    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }
    std::string Path(const char* name) const { return (fs::path(m_dir) / name).string(); }
    // Both conditions must hold. The Pump waits, with the 20000 limit, until no transfer is busy
    // and the view's command queue is empty, and after that WaitLinkIdle must also succeed.
    bool Idle() {
        return Pump([&] { return !g_bTransferBusy.load() && m_view->m_command.Queue().GetQueueCount() == 0; },
                    20000) &&
               WaitLinkIdle();
    }
    // The device's live image equals `image` everywhere but the name.
    static bool SameButName(const PresetImage& a, const PresetImage& b) {
        // Compares everything from byte 16 to the end, leaving out the first 16 bytes. Sixteen is
        // the length the preset name field is read with through FieldToString throughout these
        // tests.
        return std::memcmp(Bytes(a) + 16, Bytes(b) + 16, sizeof(PresetImage) - 16) == 0;
    }
    // Changes the level of output 3 through the model and waits until the device has it.
    void ChangeTuning() {
        // A copy of the device's live image, so the wait below can tell when the device has taken
        // the change.
        const PresetImage before = m_dev.GetState().live;
        // GetOut is zero-based here, so index 2 is output 3.
        CKTV_OutData* out = m_doc->GetOut(2);
        ASSERT_NE(out, nullptr);
        {
            // g_curImage is read under g_linkLock, as every shared global is in these tests. The
            // new polarity is the flip of the program's own value: nonzero becomes 0 and 0 becomes
            // 1.
            std::lock_guard lock(g_linkLock);
            out->SetPolarity(g_curImage.outputs[2].polarity ? 0 : 1);
        }
        // Succeeds on any difference outside the first 16 bytes, so a rename alone cannot satisfy
        // it.
        ASSERT_TRUE(Pump([&] { return !SameButName(m_dev.GetState().live, before); }))
            << "the change reached the device";
        // A sent change renames the live preset "Custom": let that run out too.
        ASSERT_TRUE(
            Pump([&] { return FieldToString(m_dev.GetState().live.system.name, 16) == g_strCustom; }));
        // Waits for the shown name as well, so that no late rename reaches the next step of the
        // caller.
        ASSERT_TRUE(Pump([&] { return m_view->Presets().m_strShown == g_strCustom; }));
    }

    // Every record of the device a preset file or a device read can bring is in range.
    static void ExpectInRange(const PresetImage& image, const char* where) {
        // Checks every input and every output. Each output is checked against its own band count
        // from OutputBands(j), not against one shared limit.
        for (int i = 0; i < NUM_INPUTS; ++i)
            EXPECT_TRUE(RecordRanges::Input(image.inputs[i])) << where << " input " << i;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            EXPECT_TRUE(RecordRanges::Output(image.outputs[j], RecordRanges::OutputBands(j)))
                << where << " output " << j;
    }
    // Compares the live image, all stored presets, the source set, the system data and the speaker
    // map. The preset number and the request log are not compared.
    static bool SameDeviceData(const DeviceState& a, const DeviceState& b) {
        return a.live == b.live && std::equal(a.stored, a.stored + NUM_STORED_PRESETS, b.stored) &&
               a.sourceSet == b.sourceSet && a.systemData == b.systemData && a.speakerMap == b.speakerMap;
    }
    // Whether the device was sent a write of this system record since its log was cleared.
    bool SystemRecordWritten(int cmd) const {
        // Scans every request logged since the last ClearRequests. Any write frame addressed to
        // the system group with this command index counts.
        for (const DevsimRequest& r : m_dev.GetRequests())
            if (r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
                r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && r.frame[LinkFrame::OFS_INDEX] == cmd)
                return true;
        return false;
    }
    // Counts the boxes whose text begins with "File Data Error!". rfind(prefix, 0) == 0 is a
    // prefix test: "File Data Error! Yes?" counts, while "Read all presets file error!" does not.
    size_t DataErrorQuestions() const {
        size_t n = 0;
        for (const std::string& box : m_boxes)
            n += box.rfind("File Data Error!", 0) == 0 ? 1 : 0;
        return n;
    }
    // Owned here and reset in TearDown, before the base fixture's teardown removes the view it was
    // built on.
    std::unique_ptr<CViewPresetServices> m_services;
    // The path the file dialog returns. An empty value makes the dialog cancel.
    std::string m_answer;
    // Every message box text since the last clear, in the order shown.
    std::vector<std::string> m_boxes;
    int m_yesNo = IDYES; // the answer to every Yes/No question
};

// The state report's level question is modal: an input the amplifier picks while it is open is
// not put back by the default level Yes sends.
TEST_F(PresetFilesLinkTest, AnInputPickedWhileTheStateLevelQuestionIsOpenStays) {
    // The main window object must exist for the question to run. The test stops if it was not
    // created.
    StandInMainWnd main;
    ASSERT_TRUE(main.created);
    // Index into sourceSet.sourceLevel. The level at this index is spoilt and then expected back
    // at its default.
    constexpr int kType = 3;
    SourceSetRecord defaults{};
    // Only the source set is wanted, so every other default record pointer is passed as nullptr.
    GetDefaultSystemRecords(&defaults, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(Idle());
    const BYTE held = m_dev.GetState().sourceSet.inputType;
    // Always differs from the device's current input. For example, held 2 gives picked 5, and held
    // 5 gives picked 0.
    const BYTE picked = held == 5 ? 0 : 5;
    // While the Yes/No box is open, the device switches input. This is the amplifier choosing an
    // input during the modal question, before Yes lets the default level's write go out.
    SetMessageBoxAnswer([&](const CString& text, UINT type, int) {
        m_boxes.emplace_back(text.GetString());
        if (type == MB_YESNO)
            m_dev.ModifyState([&](DeviceState& s) { s.sourceSet.inputType = picked; });
        return type == MB_YESNO ? IDYES : IDOK;
    });
    // Puts the level at this index out of range. The device's state report then raises the
    // data-error question without any command being sent.
    m_dev.ModifyState([](DeviceState& s) { s.sourceSet.sourceLevel[kType] = 200; });
    ASSERT_TRUE(Pump([&] {
        return m_dev.GetState().sourceSet.sourceLevel[kType] == defaults.sourceLevel[kType];
    })) << "the device gets the default level";
    ASSERT_TRUE(Idle());
    // The question is asked once. The write that Yes triggers must carry the device's newly picked
    // input, not the one the program held before the box opened.
    EXPECT_EQ(DataErrorQuestions(), 1u);
    EXPECT_EQ(m_dev.GetState().sourceSet.inputType, picked)
        << "the default level's write put back the input the program held";
    // The program must also come to show the picked input after the question.
    EXPECT_TRUE(Pump([&] {
        std::lock_guard lock(g_linkLock);
        return g_pcSourceSet.inputType == picked;
    })) << "the program does not show the amplifier's input";
}

// One file of each kind the program reads, with one field out of range in each kind of record
// the file carries.
struct RangeFileKind {
    // Used both as the file name in the test directory and, through its extension, to pick the
    // reader.
    const char* name;
    // true for an all-presets file, false for a single preset.
    bool all;
    // true for the JSON writers, false for the archive writers.
    bool json;
};
// Three single-preset files (two JSON, one archive) and three all-presets files (two JSON, one
// archive), one for each file kind the program reads.
constexpr RangeFileKind kRangeFileKinds[] = {{"tune.jtsh", false, true},  {"tune.jssh", false, true},
                                             {"tune.vtas", false, false}, {"every.jtah", true, true},
                                             {"every.jsah", true, true},  {"every.vtaa", true, false}};

// The marks of the file's own (in-range) content that must arrive with Yes.
constexpr BYTE kFileMark = 1;

// Starts from the program's records and copies the live image into every stored slot, so all slots
// begin in range. It puts the in-range mark into live output 5 and stored preset 4's output 2. It
// then spoils one field per record kind: an input band frequency, an output delay, a mic band
// type, a stored input gain code and a stored output mix value.
PresetRecords SpoiltRecords(const RangeFileKind& kind) {
    PresetRecords r = PresetRecords::FromGlobals();
    for (PresetImage& s : r.stored)
        s = r.live; // in range, unlike the start-up zeros
    r.live.outputs[5].polarity = kFileMark;
    r.stored[3].outputs[2].polarity = kFileMark;
    r.live.inputs[2].bands[5].freq = SHORT(0);
    r.live.outputs[3].delay = SHORT(400);
    r.live.mic.bands[2].type = 9;                       // archives carry the mic
    r.stored[1].inputs[0].bands[2].gainCode = SHORT(0); // all-presets files carry the stored presets
    r.stored[4].outputs[6].mix1[3] = 150;
    // Only JSON files and all-presets files get spoilt system records. A single archive (.vtas)
    // keeps them as they were.
    if (kind.json || kind.all) { // the system records
        r.sourceSet.sourceLevel[2] = 5;
        r.systemData.masterVolume = SHORT(99);
        r.systemData.bassBoost = 5;
    }
    return r;
}

// Chooses the writer from the two flags and returns only whether that writer succeeded.
bool WriteRangeFile(const RangeFileKind& kind, const std::string& path, const PresetRecords& r) {
    CJsonPreset json;
    if (kind.json)
        return kind.all ? json.WriteCompleteFile(path.c_str(), r) : json.WriteSingleFile(path.c_str(), r);
    return kind.all ? CPresetArchive::WriteAllPresetsFile(path.c_str(), r)
                    : CPresetArchive::WritePresetFile(path.c_str(), r);
}

} // namespace

// Runs twice. The JSON file is saved through the menu command. The archive is written straight
// from the program's records, because no command produces that form.
TEST_F(PresetFilesLinkTest, SinglePresetFileRoundTripsToTheDevice) {
    for (const char* name : {"Evening.jtsh", "Evening.vtas"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Idle());
        m_answer = Path(name);
        // Extension decides the route: "jtsh" goes through the save command, and anything else
        // goes through the archive writer.
        if (CViewPresets::Extension(name) == "jtsh") {
            Command(ID_SAVE_PC_PRESET);
        } else {
            // No command writes the archive form; the format's own writer makes it.
            ASSERT_TRUE(
                CPresetArchive::WritePresetFile(m_answer.c_str(), PresetRecords::TakeForSave(m_doc.get())));
        }
        ASSERT_TRUE(fs::exists(m_answer));
        // Taken after saving, so this is the image the file must restore.
        const PresetImage saved = ProgramImage();
        // Moves the device away from the saved image, so the load has something to put back.
        ChangeTuning();
        Command(ID_LOAD_PC_PRESET);
        // The name is left out because the load shows the file's name, which the next lines check.
        ASSERT_TRUE(Pump([&] { return SameButName(m_dev.GetState().live, saved); }))
            << "the device holds the saved preset again";
        ASSERT_TRUE(Idle());
        // The name comes from the file name without its extension: "Evening.jtsh" gives "Evening".
        EXPECT_STREQ(FieldToString(m_dev.GetState().live.system.name, 16), "Evening");
        EXPECT_STREQ(m_view->Presets().m_strShown, "Evening");
        // A clean round trip raises no message box.
        EXPECT_TRUE(m_boxes.empty());
    }
}

// The names come from the program's globals and the records come from the device. The test sets
// each one differently, so the file shows where each part was taken from.
TEST_F(PresetFilesLinkTest, SaveAllReadsTheDevicePresetsIntoTheFile) {
    // The names were read at connect; the all-presets read brings the records.
    {
        // The program's stored names are written under the link lock, as "Dev1", "Dev2" and so on.
        std::lock_guard lock(g_linkLock);
        for (int i = 0; i < NUM_STORED_PRESETS; ++i)
            std::snprintf(g_storedPresets[i].system.name, 16, "Dev%d", i + 1);
    }
    // Marks each stored preset at its own output with 10 plus its index. Preset 3 (index 2) gets
    // 12 at output 2, so a mixed-up slot shows up.
    m_dev.ModifyState([](DeviceState& s) {
        for (int i = 0; i < NUM_STORED_PRESETS; ++i)
            s.stored[i].outputs[i].mix1[3] = static_cast<BYTE>(10 + i);
    });
    // Given without an extension. The file is expected under the same name with ".jtah" added.
    m_answer = Path("everything");
    Command(ID_SAVE_ALL_PRESETS);
    const std::string file = Path("everything.jtah");
    // The file can appear before the transfer ends, so both conditions are awaited.
    ASSERT_TRUE(Pump([&] { return fs::exists(file) && !g_bTransferBusy.load(); }, 20000));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(CPresetFileIo::ReadWholeFile(file.c_str(), bytes));
    CJsonPreset json;
    // Decoded onto an empty PresetRecords, so every value checked below came from the file.
    const PresetReadResult read = json.DecodeComplete(bytes.data(), bytes.size(), PresetRecords{});
    ASSERT_TRUE(read.ok);
    const DeviceState dev = m_dev.GetState();
    for (int i = 0; i < NUM_STORED_PRESETS; ++i) {
        EXPECT_EQ(std::string(FieldToString(read.records.stored[i].system.name, 16).GetString()),
                  "Dev" + std::to_string(i + 1));
        EXPECT_EQ(read.records.stored[i].outputs[i].mix1[3], 10 + i);
        // From the outputs to the end of the image, each stored preset must match the device byte
        // for byte.
        EXPECT_EQ(std::memcmp(Bytes(read.records.stored[i]) + kOutputsAt, Bytes(dev.stored[i]) + kOutputsAt,
                              sizeof(PresetImage) - kOutputsAt),
                  0)
            << "preset " << i + 1;
    }
    EXPECT_TRUE(m_boxes.empty());
}

// Runs once per file format, each with its own lock code and its own in-range mix value, so one
// case cannot pass on the other's leftovers.
TEST_F(PresetFilesLinkTest, LockedAllPresetsFileLocksTheDeviceWithItsCode) {
    struct Case {
        const char* name;
        const char* code;
        BYTE mix; // a value in range the file brings
    } cases[] = {{"locked.vtaa", "135790", 33}, {"locked.jtah", "246802", 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Idle());
        PresetRecords records = PresetRecords::FromGlobals();
        records.locked = true;
        records.lockPassword = c.code;
        records.live.outputs[5].mix1[3] = c.mix;
        // Called after the lock flag, password and mix are set, and before the file is written, so
        // the written file carries them.
        records.ApplyLockMark();
        const std::string file = Path(c.name);
        if (CViewPresets::Extension(c.name) == "vtaa") {
            ASSERT_TRUE(CPresetArchive::WriteAllPresetsFile(file.c_str(), records));
        } else {
            CJsonPreset json;
            ASSERT_TRUE(json.WriteCompleteFile(file.c_str(), records));
        }
        // A stale password must not reach the device in place of the file's code.
        g_strLockPassword = "999999";
        m_answer = file;
        Command(ID_LOAD_ALL_PRESETS);
        ASSERT_TRUE(Idle());
        // The program takes the locked state, the file's code and the lock button.
        EXPECT_EQ(g_bDataLocked.load(), 1);
        EXPECT_STREQ(g_strLockPassword, c.code);
        EXPECT_TRUE(m_view->m_bLockButton);
        // The device holds the lock mark and the mix XORed with LOCK_MASK, so a mix of 33 arrives
        // as 33 ^ LOCK_MASK. The first code character is compared the same way.
        ASSERT_TRUE(Pump([&] {
            const LockMarkBlock mark = m_dev.GetState().live.outputs[0].GetLockMark();
            return mark.marker != LOCK_MARKER_UNLOCKED &&
                   mark.code[0] == static_cast<char>(c.code[0] ^ LOCK_MASK) &&
                   m_dev.GetState().live.outputs[5].mix1[3] == (c.mix ^ LOCK_MASK);
        })) << "the device holds the file's code, scrambled as frames carry it";
        const DeviceState dev = m_dev.GetState();
        const LockMarkBlock mark = dev.live.outputs[0].GetLockMark();
        // Checks all six code characters against the file's code XORed with LOCK_MASK.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(static_cast<BYTE>(mark.code[i]), static_cast<BYTE>(c.code[i] ^ LOCK_MASK)) << i;
        // Only the device's copy is XORed. The program's image keeps 33 or 44 as written.
        EXPECT_EQ(g_curImage.outputs[5].mix1[3], c.mix) << "the program keeps the plain values";
    }
}

// Runs the three actions of the program dialog in turn: Save As, Load and Delete. Each is driven
// through a modal hook that acts and then cancels the dialog.
TEST_F(PresetFilesLinkTest, MachinePresetDialogSavesLoadsAndDeletes) {
    ASSERT_TRUE(Idle());
    // Save As preset 3 under a new name: the device stores the live settings with it.
    CDialog::SetModalHook([](CDialog& dlg) {
        if (auto* entry = dynamic_cast<CSaveDlg*>(&dlg)) {
            entry->m_editName.SetWindowText("Evening");
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        } else if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
            // g_pProgramDlg points at the open program dialog while it is modal, and is null again
            // once the command returns.
            EXPECT_EQ(g_pProgramDlg, program);
            program->SaveAs(3);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    });
    Command(ID_SAVE_MACHINE_PRESET);
    EXPECT_EQ(g_pProgramDlg, nullptr);
    const PresetImage live = ProgramImage();
    // Preset 3 is stored[2]. Its name and everything from the outputs on must match the program's
    // live image.
    ASSERT_TRUE(Pump([&] {
        const DeviceState s = m_dev.GetState();
        return FieldToString(s.stored[2].system.name, 16) == "Evening" &&
               std::memcmp(Bytes(s.stored[2]) + kOutputsAt, Bytes(live) + kOutputsAt,
                           sizeof(PresetImage) - kOutputsAt) == 0;
    })) << "stored preset 3 holds the live settings under the new name";
    ASSERT_TRUE(Idle());

    // Load preset 5: the device recalls it and the program takes it as the live settings.
    m_dev.ModifyState([](DeviceState& s) { s.stored[4].outputs[1].mix1[3] = 17; });
    CDialog::SetModalHook([](CDialog& dlg) {
        if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
            program->Load(5);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    });
    Command(ID_LOAD_MACHINE_PRESET);
    // Preset 5 is stored[4]. Its value must reach the program's image and the device's live preset
    // before the transfer flag clears.
    ASSERT_TRUE(
        Pump([&] { return ProgramImage().outputs[1].mix1[3] == 17 && !g_bTransferBusy.load(); }, 20000));
    EXPECT_EQ(m_dev.GetState().live.outputs[1].mix1[3], 17);
    ASSERT_TRUE(Idle());

    // Delete preset 6 (not current), then preset 2 while it is current.
    m_dev.ModifyState([](DeviceState& s) { s.presetNumber = 2; });
    {
        std::lock_guard lock(g_linkLock);
        g_curPresetNo[0] = 2;
        StringToField(g_storedPresets[5].system.name, 16, "Six");
        StringToField(g_storedPresets[1].system.name, 16, "Two");
    }
    m_dev.ModifyState([](DeviceState& s) {
        StringToField(s.stored[5].system.name, 16, "Six");
        StringToField(s.stored[1].system.name, 16, "Two");
    });
    CDialog::SetModalHook([](CDialog& dlg) {
        if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
            // Preset 6 is not current, so only its name is emptied. Preset 2 is current, so
            // deleting it must also set the device's preset number to 0.
            program->Delete(6);
            program->Delete(2);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    });
    Command(ID_DELETE_MACHINE_PRESET);
    ASSERT_TRUE(Pump([&] {
        const DeviceState s = m_dev.GetState();
        return s.stored[5].system.name[0] == 0 && s.stored[1].system.name[0] == 0 && s.presetNumber == 0;
    })) << "both names emptied, and the current preset number is 0";
    // One confirmation per delete, in the order the deletes were made.
    EXPECT_EQ(m_boxes,
              (std::vector<std::string>{"Are you delete No.6 preset?", "Are you delete No.2 preset?"}));
}

// A preset transfer started while a name mark is still pending (the worker had no round since the
// name was shown: the test holds the link lock over both steps to pin that order). The mark must not
// set the program's preset number to 0 after the transfer made the preset current on the device, or
// deleting that preset would leave the device's number pointing at it.
TEST_F(PresetFilesLinkTest, PresetMadeCurrentRightAfterANameWasShownStaysCurrent) {
    // Two routes that make a preset current while a name mark is still pending: Save As, and a
    // Load right after a file's name was shown.
    struct Case {
        const char* what;
        int preset;
        bool load; // Load the preset after a preset file's name was shown; else Save As it
    };
    const Case cases[] = {{"Save As", 3, false}, {"Load after a file name", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Idle());
        // Both sides start with no current preset, so reaching c.preset can only come from the
        // transfer.
        m_dev.ModifyState([](DeviceState& s) { s.presetNumber = 0; });
        {
            std::lock_guard lock(g_linkLock);
            g_curPresetNo[0] = 0;
        }
        CDialog::SetModalHook([&c](CDialog& dlg) {
            if (auto* entry = dynamic_cast<CSaveDlg*>(&dlg)) {
                entry->m_editName.SetWindowText("Evening");
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            } else if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
                {
                    // The name and the transfer are issued under one hold of the link lock, so no
                    // worker round can run between them. The mark is then still pending when the
                    // transfer starts.
                    std::lock_guard lock(g_linkLock);
                    if (c.load) {
                        PresetServices().SetPresetName("Evening.jtsh");
                        program->Load(c.preset);
                    } else {
                        program->SaveAs(c.preset);
                    }
                }
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        });
        Command(c.load ? ID_LOAD_MACHINE_PRESET : ID_SAVE_MACHINE_PRESET);
        // The device must have made the preset current and the transfer must have ended.
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().presetNumber == c.preset && !g_bTransferBusy.load(); },
                         20000));
        ASSERT_TRUE(Idle());
        // The scheduler's first idle poll after the transfer: a pending mark would have gone before it.
        const size_t from = m_dev.GetRequestCount();
        ASSERT_TRUE(Pump([&] { return m_dev.WaitForRequest(IsIdlePoll, 0, from) >= 0; }));
        {
            std::lock_guard lock(g_linkLock);
            // A pending mark would have set this to 0 before that poll.
            EXPECT_EQ(g_curPresetNo[0], c.preset) << "the program agrees with the device";
        }

        m_boxes.clear();
        CDialog::SetModalHook([&c](CDialog& dlg) {
            if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
                // The deleted preset is current on both sides, so the device's number must drop to
                // 0.
                program->Delete(c.preset);
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        });
        Command(ID_DELETE_MACHINE_PRESET);
        ASSERT_TRUE(Pump([&] {
            const DeviceState s = m_dev.GetState();
            return s.stored[c.preset - 1].system.name[0] == 0 && s.presetNumber == 0;
        })) << "the deleted preset is no longer the device's current one";
        // The delete's confirmation is the only box.
        EXPECT_EQ(m_boxes.size(), 1u);
    }
}

// For each file kind with Yes as the answer: the in-range parts must reach the device, the spoilt
// fields must arrive as defaults, and exactly one question may be asked.
TEST_F(PresetFilesLinkTest, OutOfRangeFilesAskFirstAndYesSendsDefaultsInTheirPlace) {
    for (const RangeFileKind& kind : kRangeFileKinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(Idle());
        m_answer = Path(kind.name);
        ASSERT_TRUE(WriteRangeFile(kind, m_answer, SpoiltRecords(kind)));
        m_boxes.clear();
        m_yesNo = IDYES;
        Command(kind.all ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
        // The in-range mark in live output 5 shows that the file's content reached the device.
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[5].polarity == kFileMark; }))
            << "the file's records in range reach the device";
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(WaitLinkIdle());
        // Asked once for the file. The page's own check after the load finds nothing more to ask
        // about.
        EXPECT_EQ(DataErrorQuestions(), 1u) << "asked once, and the page's own check found nothing left";

        const DeviceState dev = m_dev.GetState();
        ExpectInRange(dev.live, "device live");
        // The spoilt band and delay come back as their defaults: input 2's band 5 and output 3's
        // delay.
        EXPECT_EQ(dev.live.inputs[2].bands[5], DefaultInputRecord(2).bands[5]);
        EXPECT_EQ(dev.live.outputs[3].delay, g_defOutRecords[3].delay);
        // Only all-presets files carry stored presets. Stored preset 4 keeps the file's mark, and
        // stored preset 5's spoilt mix becomes the default.
        if (kind.all) {
            EXPECT_EQ(dev.stored[3].outputs[2].polarity, kFileMark);
            for (int k = 0; k < NUM_STORED_PRESETS; ++k)
                ExpectInRange(dev.stored[k], ("device preset " + std::to_string(k + 1)).c_str());
            EXPECT_EQ(dev.stored[4].outputs[6].mix1[3], g_defOutRecords[6].mix1[3]);
        }
        EXPECT_TRUE(RecordRanges::SourceSet(dev.sourceSet));
        EXPECT_TRUE(RecordRanges::SystemData(dev.systemData));
        EXPECT_TRUE(RecordRanges::SpeakerMap(dev.speakerMap));

        // The program's records must be in range too, the mic included. Its stored presets are
        // checked only when the file carried them.
        const PresetRecords mine = PresetRecords::FromGlobals();
        ExpectInRange(mine.live, "program live");
        EXPECT_TRUE(RecordRanges::Mic(mine.live.mic));
        for (int k = 0; k < NUM_STORED_PRESETS; ++k)
            if (kind.all)
                ExpectInRange(mine.stored[k], "program preset");
        EXPECT_TRUE(RecordRanges::SourceSet(mine.sourceSet));
        EXPECT_TRUE(RecordRanges::SystemData(mine.systemData));
        EXPECT_TRUE(RecordRanges::SpeakerMap(mine.speakerMap.speakerMap));
        // The model's output 4 (index 3) must show delay 0 after taking the defaults.
        EXPECT_EQ(m_doc->GetOut(3)->GetDelay(), 0) << "the model took the defaults";
    }
}

// With No, each file kind must close the main window once and leave the program, the model and the
// device exactly as they were.
TEST_F(PresetFilesLinkTest, OutOfRangeFilesAnsweredNoChangeAndSendNothingAndCloseTheProgram) {
    StandInMainWnd main;
    ASSERT_TRUE(main.created);
    m_yesNo = IDNO;
    // The running count of closes seen so far, so each kind must add its own close.
    int closes = 0;
    for (const RangeFileKind& kind : kRangeFileKinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(Idle());
        m_answer = Path(kind.name);
        ASSERT_TRUE(WriteRangeFile(kind, m_answer, SpoiltRecords(kind)));
        // Snapshots taken before the load, so any change made by the file shows up below.
        const PresetRecords before = PresetRecords::FromGlobals();
        const DeviceState devBefore = m_dev.GetState();
        const int outputDelay = m_doc->GetOut(3)->GetDelay();
        m_boxes.clear();
        Command(kind.all ? ID_LOAD_ALL_PRESETS : ID_LOAD_PC_PRESET);
        EXPECT_EQ(DataErrorQuestions(), 1u);
        // No makes the main window close. The count must rise above the previous iteration's.
        ASSERT_TRUE(Pump([&] { return main.closes > closes; })) << "No closes the program";
        closes = main.closes;
        EXPECT_TRUE(WaitLinkIdle());
        ASSERT_TRUE(Idle());
        // Nothing from the file may be committed to the program, and nothing may be sent to the
        // device.
        EXPECT_TRUE(PresetRecords::FromGlobals() == before) << "nothing of the file was committed";
        EXPECT_EQ(m_doc->GetOut(3)->GetDelay(), outputDelay);
        EXPECT_TRUE(SameDeviceData(m_dev.GetState(), devBefore)) << "nothing was sent";
        EXPECT_NE(m_dev.GetState().live.outputs[5].polarity, kFileMark);
    }
}

// A device read with out-of-range records must ask before the model takes them. No is answered
// first and then Yes, and each iteration spoils the device afresh.
TEST_F(PresetFilesLinkTest, DeviceReadOutOfRangeAsksBeforeTheModelTakesIt) {
    StandInMainWnd main;
    ASSERT_TRUE(main.created);
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        ASSERT_TRUE(Idle());
        // Spoils input 1's band frequency and output 2's level. Output 4 gets the in-range mark,
        // which Yes must keep.
        m_dev.ModifyState([](DeviceState& s) {
            s.live.inputs[1].bands[3].freq = SHORT(0);
            s.live.outputs[2].levelCode = WORD(900);
            s.live.outputs[4].polarity = kFileMark;
        });
        // The model's level before the read, for the No case.
        const int level = m_doc->GetOut(2)->GetLevel();
        m_boxes.clear();
        m_yesNo = answer;
        const int closes = main.closes;
        m_view->ReadDevicePreset(0);
        ASSERT_TRUE(Pump([&] { return !m_boxes.empty(); }, 20000));
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(WaitLinkIdle());
        EXPECT_EQ(DataErrorQuestions(), 1u);
        // No closes once, and the model never takes the read. The device still holding 900 shows
        // that nothing was sent.
        if (answer == IDNO) {
            EXPECT_EQ(main.closes, closes + 1);
            EXPECT_EQ(m_doc->GetOut(2)->GetLevel(), level) << "the model never took the read";
            EXPECT_EQ(m_doc->GetOut(4)->GetPolarity(), 0);
            EXPECT_EQ(WORD(m_dev.GetState().live.outputs[2].levelCode), 900) << "nothing was sent";
            continue;
        }
        // Yes does not close. The device gets the default level and the whole default input 1,
        // while its in-range mark stays.
        EXPECT_EQ(main.closes, closes);
        ASSERT_TRUE(
            Pump([&] { return m_dev.GetState().live.outputs[2].levelCode == g_defOutRecords[2].levelCode; },
                 20000))
            << "the device gets the defaults in place of its faulty records";
        ASSERT_TRUE(Idle());
        const DeviceState dev = m_dev.GetState();
        ExpectInRange(dev.live, "device live");
        EXPECT_EQ(dev.live.inputs[1], DefaultInputRecord(1));
        EXPECT_EQ(dev.live.outputs[4].polarity, kFileMark) << "the records in range stay the device's";
        // The model takes the default level for output 2 and the device's mark for output 4.
        EXPECT_EQ(m_doc->GetOut(2)->GetLevel(), WORD(g_defOutRecords[2].levelCode));
        EXPECT_EQ(m_doc->GetOut(4)->GetPolarity(), kFileMark);
    }
    // m_boxes was cleared at the start of the Yes round, so this count covers only that round
    // after it has settled.
    EXPECT_EQ(DataErrorQuestions(), 1u) << "the page's own check found nothing left";
}

// The system records a connect reads come before its live read: a speaker code out of range
// stays out of the positions and the model until the live read's question; No closes with
// nothing sent, Yes sends the default map in its place.
TEST_F(PresetFilesLinkTest, ConnectReadOfASpeakerCodeOutOfRangeAsksBeforeThePositionsTakeIt) {
    // Output index and an out-of-range speaker code for the device's map.
    StandInMainWnd main;
    ASSERT_TRUE(main.created);
    constexpr int kOut = 2;
    constexpr BYTE kWild = 40;
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        ASSERT_TRUE(Idle());
        m_dev.ModifyState([](DeviceState& s) { s.speakerMap[kOut] = kWild; });
        // The position code and the model's position before the connect reads. Neither may change
        // before the question.
        const int code = g_posState[POS_STATE_OUTPUTS + kOut];
        const int position = m_doc->GetOut(kOut)->GetPositionCode();
        // Guards the test: if the code already equalled kWild, no change could be seen.
        ASSERT_NE(code, kWild);
        int codeAsked = -1;
        int positionAsked = -1;
        m_boxes.clear();
        // Records what the positions and the model held at the moment of the question, so the test
        // can show the device's code was not taken first.
        SetMessageBoxAnswer([&](const CString& text, UINT type, int) {
            m_boxes.emplace_back(text.GetString());
            codeAsked = g_posState[POS_STATE_OUTPUTS + kOut];
            positionAsked = m_doc->GetOut(kOut)->GetPositionCode();
            return type == MB_YESNO ? answer : IDOK;
        });
        // Clears the log so SystemRecordWritten sees only this round's writes.
        m_dev.ClearRequests();
        const int closes = main.closes;
        // Triggers the reads a connect makes: the system records first and then the live read.
        m_view->SendMessage(WM_VERSION_RECEIVED, 0, 0); // the connect's reads
        ASSERT_TRUE(Pump([&] { return !m_boxes.empty(); }, 20000));
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(WaitLinkIdle());
        EXPECT_EQ(DataErrorQuestions(), 1u);
        EXPECT_EQ(codeAsked, code) << "the positions never took the device's code";
        EXPECT_EQ(positionAsked, position);
        // No closes once and leaves the positions, the model and the device's wild code as they
        // were, with no speaker map written.
        if (answer == IDNO) {
            EXPECT_EQ(main.closes, closes + 1);
            EXPECT_EQ(g_posState[POS_STATE_OUTPUTS + kOut], code);
            EXPECT_EQ(m_doc->GetOut(kOut)->GetPositionCode(), position);
            EXPECT_FALSE(SystemRecordWritten(CMD_SPEAKER_MAP)) << "nothing was sent";
            EXPECT_EQ(m_dev.GetState().speakerMap[kOut], kWild);
            continue;
        }
        EXPECT_EQ(main.closes, closes);
        SpeakerMapBlock defaults{};
        GetDefaultSystemRecords(nullptr, nullptr, &defaults, nullptr, nullptr, nullptr);
        // Yes sends the default map. The program's map, the model and the positions all take the
        // default code for this output.
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().speakerMap == defaults.speakerMap; }, 20000))
            << "the device gets the default map in place of its faulty one";
        // Held to the end of the iteration, since every check below reads shared globals.
        std::lock_guard lock(g_linkLock);
        EXPECT_EQ(g_speakerMap, defaults.speakerMap);
        EXPECT_EQ(m_doc->GetOut(kOut)->GetPositionCode(), defaults.speakerMap[kOut]);
        EXPECT_EQ(g_posState[POS_STATE_OUTPUTS + kOut], defaults.speakerMap[kOut]);
    }
}

// A source level out of range in the device's state report is never taken: the question comes
// first; No closes the program with nothing sent, Yes sends the default level in its place.
TEST_F(PresetFilesLinkTest, DeviceStateLevelOutOfRangeAsksAndYesSendsTheDefaultLevel) {
    // A source level out of range in the state report, answered No and then Yes.
    StandInMainWnd main;
    ASSERT_TRUE(main.created);
    constexpr int kType = 3;
    constexpr BYTE kWild = 200;
    SourceSetRecord defaults{};
    GetDefaultSystemRecords(&defaults, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Reads the program's level for this index under the link lock.
    auto programLevel = [] {
        std::lock_guard lock(g_linkLock);
        return g_pcSourceSet.sourceLevel[kType];
    };
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        ASSERT_TRUE(Idle());
        // The program and the device must agree before the level is spoilt.
        const BYTE before = m_dev.GetState().sourceSet.sourceLevel[kType];
        ASSERT_EQ(programLevel(), before);
        m_boxes.clear();
        m_yesNo = answer;
        m_dev.ClearRequests();
        const int closes = main.closes;
        // The spoilt level reaches the program only through the device's state report, which
        // raises the question unprompted.
        m_dev.ModifyState([](DeviceState& s) { s.sourceSet.sourceLevel[kType] = kWild; });
        ASSERT_TRUE(Pump([&] { return !m_boxes.empty(); })) << "the report asks";
        // No closes the program and sends no source set. The device is then set back to its
        // earlier level so that later reports stop asking.
        if (answer == IDNO) {
            ASSERT_TRUE(Pump([&] { return main.closes > closes; }));
            EXPECT_TRUE(WaitLinkIdle());
            EXPECT_EQ(programLevel(), before) << "the model never took the level";
            EXPECT_FALSE(SystemRecordWritten(CMD_SOURCE_SET)) << "nothing was sent";
            // The program would be gone; here the device is put right so the reports stop asking.
            m_dev.ModifyState([&](DeviceState& s) { s.sourceSet.sourceLevel[kType] = before; });
            ASSERT_TRUE(Idle());
            EXPECT_TRUE(WaitLinkIdle());
            continue;
        }
        // Yes writes the default level to the device. The program takes the default, and exactly
        // one question is asked, with no close.
        ASSERT_TRUE(Pump([&] {
            return m_dev.GetState().sourceSet.sourceLevel[kType] == defaults.sourceLevel[kType];
        })) << "the device gets the default level";
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(WaitLinkIdle());
        EXPECT_EQ(DataErrorQuestions(), 1u);
        EXPECT_EQ(main.closes, closes);
        EXPECT_EQ(programLevel(), defaults.sourceLevel[kType]);
        EXPECT_TRUE(RecordRanges::SourceSet(m_dev.GetState().sourceSet));
    }
}
