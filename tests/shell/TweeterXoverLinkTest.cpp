// The tweeter rule on every road into an output's crossover or speaker code, online against the
// emulator: a road that leaves a tweeter below 1000 Hz or with its high-pass off raises it on the
// screen and on the device (scrambled while the data are locked), judged by the map the road
// itself brings; an output on any other position keeps what the road gave it. A paste judges by
// the map, whatever position byte a map-less file or a device read left in the output's record,
// and its record goes out with the map's code.
#include "OutputPageLinkFixture.h"

#include "model/KTV_OutData.h"
#include "model/RecordFrames.h"
#include "pages/output/XoverBlock.h"
#include "platform/ui/CommDlg.h"
#include "presets/JsonPreset.h"
#include "presets/OutputMapFile.h"
#include "presets/PresetArchive.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "shell/ViewPresets.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace {

constexpr int kOut = 4;          // output 5: no speaker in the emulator's map
constexpr BYTE kTweeter = 19;    // C-Tweeter
constexpr BYTE kWoofer = 20;     // C-Woofer
constexpr BYTE kFull = 21;       // C-Full
constexpr BYTE kNone = 0;        // no speaker
constexpr size_t kXoverAt = 256; // the crossover in an output record
constexpr char kCode[] = "ab12cd";
constexpr SHORT kArchiveDelay = 123; // output 2's delay in a map-less file: shows it reached the device

enum class Way {
    Connect,       // the device read at connect
    SlotLoad,      // the machine-preset dialog's Load
    RangeReset,    // a value out of range, "File Data Error!" answered Yes
    JsonPreset,    // Load PC Presets File, .jtsh (carries the map)
    ArchivePreset, // the same, .vtas (no map: the one in use)
    JsonAll,       // Load All Presets, .jtah
    ArchiveAll,    // the same, .vtaa
    MapFile,       // Output map -> Read, .vtac
    Pick,          // a position picked on the strip
    Typing,        // the high-pass field typed
    Dragging,      // the high-pass handle dragged to the graph's left end
    Paste,         // output 1 pasted onto output 5
    MaplessPaste,  // a .vtas whose output 5 record says C-Full, then the paste
    ReadPaste,     // the position picked, Disconnect, Connect, then the paste
};

bool IsPaste(Way way) {
    return way == Way::Paste || way == Way::MaplessPaste || way == Way::ReadPaste;
}

XoverRecord Xover(int hpFreq, int hpSlope, int lpFreq) {
    XoverRecord x{};
    x.hpFreq.Set(hpFreq);
    x.hpFamily = XOVER_BUTTERWORTH;
    x.hpSlope = static_cast<BYTE>(hpSlope);
    x.lpFreq.Set(lpFreq);
    x.lpFamily = XOVER_BUTTERWORTH;
    x.lpSlope = 1;
    return x;
}

struct Road {
    const char* name;
    Way way;
    BYTE deviceCode;   // output 5's position on the device at connect
    BYTE code;         // output 5's position after the road
    XoverRecord xover; // what the road brings to output 5 (the device's at connect when none)
    XoverRecord want;  // what the screen and the device hold after it
    bool locked;
    bool slot1 = false; // an all-presets file's stored preset 1 brings the same: slot 1 holds want
};

void PrintTo(const Road& r, std::ostream* os) {
    *os << r.name;
}

const XoverRecord kAt70 = Xover(70, 1, 20000);
const XoverRecord kRaised = Xover(1000, 1, 20000);
const XoverRecord kAt2000 = Xover(2000, 1, 20000);

const Road kRoads[] = {
    {"ConnectTweeterAt70", Way::Connect, kTweeter, kTweeter, kAt70, kRaised, false},
    {"ConnectTweeterLowPassBelow1k", Way::Connect, kTweeter, kTweeter, Xover(70, 2, 800),
     Xover(1000, 2, 20000), false},
    {"ConnectTweeterSlopeOff", Way::Connect, kTweeter, kTweeter, Xover(2000, XOVER_SLOPE_OFF, 20000), kAt2000,
     false},
    {"ConnectLockedTweeterAt70AndOff", Way::Connect, kTweeter, kTweeter, Xover(70, XOVER_SLOPE_OFF, 20000),
     kRaised, true},
    {"ConnectFullAt70", Way::Connect, kFull, kFull, kAt70, kAt70, false},
    {"SlotLoadOntoTweeter", Way::SlotLoad, kTweeter, kTweeter, kAt70, kRaised, false},
    {"SlotLoadOntoFull", Way::SlotLoad, kFull, kFull, kAt70, kAt70, false},
    {"RangeResetOfTweeter", Way::RangeReset, kTweeter, kTweeter, {}, {}, false},
    {"RangeResetOfFull", Way::RangeReset, kFull, kFull, {}, {}, false},
    {"JsonPresetMapsATweeterAt70", Way::JsonPreset, kFull, kTweeter, kAt70, kRaised, false},
    {"JsonPresetMapsAFullAt70OverATweeter", Way::JsonPreset, kTweeter, kFull, kAt70, kAt70, false},
    {"ArchivePresetOntoTweeter", Way::ArchivePreset, kTweeter, kTweeter, Xover(70, XOVER_SLOPE_OFF, 20000),
     kRaised, false},
    {"JsonAllMapsALockedTweeterAt70", Way::JsonAll, kNone, kTweeter, kAt70, kRaised, true},
    {"ArchiveAllMapsAFullAt70OverATweeter", Way::ArchiveAll, kTweeter, kFull, kAt70, kAt70, false},
    {"JsonAllStoredPreset1At70OnATweeter", Way::JsonAll, kNone, kTweeter, kAt70, kRaised, false, true},
    {"ArchiveAllStoredPreset1At70OnATweeter", Way::ArchiveAll, kFull, kTweeter, kAt70, kRaised, false, true},
    {"JsonAllStoredPreset1At70OnAFull", Way::JsonAll, kTweeter, kFull, kAt70, kAt70, false, true},
    {"MapFileTweeterAt70", Way::MapFile, kFull, kTweeter, kAt70, kRaised, false},
    {"MapFileTweeterSlopeOff", Way::MapFile, kNone, kTweeter, Xover(2000, XOVER_SLOPE_OFF, 20000), kAt2000,
     false},
    {"MapFileFullAt70OverATweeter", Way::MapFile, kTweeter, kFull, kAt70, kAt70, false},
    {"PickTweeter", Way::Pick, kNone, kTweeter, kAt70, Xover(5300, 1, 20000), false},
    {"PickWoofer", Way::Pick, kNone, kWoofer, kAt2000, Xover(70, 1, 360), false},
    {"TypingOnTweeter", Way::Typing, kTweeter, kTweeter, kAt2000, kRaised, false},
    {"TypingOnFull", Way::Typing, kFull, kFull, kAt2000, kAt70, false},
    {"DraggingOnTweeter", Way::Dragging, kTweeter, kTweeter, kAt2000, kRaised, false},
    {"DraggingOnFull", Way::Dragging, kFull, kFull, kAt2000, Xover(20, 1, 20000), false},
    {"PasteOntoTweeter", Way::Paste, kTweeter, kTweeter, kAt70, kRaised, false},
    {"PasteOntoFull", Way::Paste, kFull, kFull, kAt70, kAt70, false},
    {"PasteOntoTweeterAfterAMaplessArchive", Way::MaplessPaste, kTweeter, kTweeter, kAt70, kRaised, false},
    {"PasteOntoAPickedTweeterAfterAReconnect", Way::ReadPaste, kNone, kTweeter, kAt70, kRaised, false},
};

class TweeterXoverLinkTest : public ViewLinkTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        ViewLinkTest::SetUp();
        if (HasFatalFailure())
            return;
        // The program's own services: the scheduler's "Custom" name notice goes through them.
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        m_backend->SetPresent(false);
        m_view->OnInitialUpdate();
        m_view->ShowWindow(SW_SHOW);
        m_page = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        ASSERT_NE(m_page, nullptr);
        SetFileDialogHook([this](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            chosen.push_back(m_file);
            return TRUE;
        });
        SetMessageBoxAnswer([](const CString&, UINT, int) { return IDYES; });
    }
    void TearDown() override {
        CDialog::SetModalHook(nullptr);
        SetFileDialogHook(nullptr);
        ViewLinkTest::TearDown();
    }
    void ReleaseProgram() override {
        m_services.reset();
        ViewLinkTest::ReleaseProgram();
    }

    template <class Pred> static bool Pump(Pred pred, int timeoutMs = 10000) {
        return ViewLinkTest::Pump(
            [&] {
                QCoreApplication::processEvents();
                return pred();
            },
            timeoutMs);
    }
    void PumpToolkit() override { QCoreApplication::processEvents(); }

    bool Connect() {
        m_reachable = true;
        m_view->m_net.m_bReachable = 1;
        m_view->ConnectNet();
        return WaitOnline() && Pump([&] { return m_view->IsWindowEnabled() != 0; });
    }
    bool Idle() {
        return Pump([&] { return !g_bTransferBusy.load() && m_view->m_command.Queue().GetQueueCount() == 0; },
                    8000) &&
               WaitLinkIdle();
    }
    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }

    // Output 5 at this position with this crossover on the device; locked as the program's
    // locked frames leave a live image.
    void PutOnDevice(BYTE code, const XoverRecord& x, bool locked) {
        m_dev.ModifyState([&](DeviceState& s) {
            s.speakerMap[kOut] = code;
            s.live.outputs[kOut].position = code;
            s.live.outputs[kOut].xover = x;
            if (locked)
                for (int j = 0; j < NUM_OUTPUTS; ++j)
                    ScrambleLockedOutput(RecordBytes(s.live.outputs[j]), j, kCode);
        });
    }

    // The device's crossover of output 5, unscrambled when the data are locked.
    XoverRecord DeviceXover(bool locked) {
        XoverRecord x = m_dev.GetState().live.outputs[kOut].xover;
        if (locked)
            for (size_t k = 0; k < sizeof x; ++k)
                RecordBytes(x)[k] ^= LOCK_MASK;
        return x;
    }
    static std::string Text(const XoverRecord& x) {
        return "high-pass " + std::to_string(x.hpFreq.Get()) + " Hz slope " + std::to_string(x.hpSlope) +
               ", low-pass " + std::to_string(x.lpFreq.Get()) + " Hz";
    }

    // A file of the road's kind: the program's records with output 5 on the road's position and
    // crossover.
    void WriteFile(const Road& r, const std::function<void(PresetRecords&)>& extra = {}) {
        PresetRecords rec = PresetRecords::FromGlobals();
        rec.speakerMap.speakerMap[kOut] = r.code;
        rec.live.outputs[kOut].xover = r.xover;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            rec.xoverTable[j] = rec.live.outputs[j].xover;
        rec.xoverTable[kOut] = r.xover;
        if (r.slot1) {
            // The program never read the device's slots: the file's stored presets are its live one.
            for (PresetImage& image : rec.stored)
                image = rec.live;
            rec.stored[0].outputs[kOut].position = r.code;
            rec.stored[0].outputs[kOut].xover = r.xover;
        }
        if (extra)
            extra(rec);
        if (r.locked) {
            rec.locked = true;
            rec.lockPassword = kCode;
            rec.ApplyLockMark();
        }
        const char* ext = r.way == Way::JsonPreset      ? "jtsh"
                          : r.way == Way::ArchivePreset ? "vtas"
                          : r.way == Way::JsonAll       ? "jtah"
                          : r.way == Way::ArchiveAll    ? "vtaa"
                                                        : "vtac";
        m_file = (std::filesystem::path(m_dir) / (std::string("road.") + ext)).string();
        CJsonPreset json;
        bool written = false;
        switch (r.way) {
        case Way::JsonPreset:
            written = json.WriteSingleFile(m_file.c_str(), rec);
            break;
        case Way::ArchivePreset:
            written = CPresetArchive::WritePresetFile(m_file.c_str(), rec);
            break;
        case Way::JsonAll:
            written = json.WriteCompleteFile(m_file.c_str(), rec);
            break;
        case Way::ArchiveAll:
            written = CPresetArchive::WriteAllPresetsFile(m_file.c_str(), rec);
            break;
        default:
            written = COutputMapFile::WriteFile(m_file.c_str(), rec);
            break;
        }
        ASSERT_TRUE(written) << m_file;
    }

    // Drags output 5's high-pass handle to the graph's left end.
    void DragHighPassLeft() {
        ShowPageInFront(PAGE_OUTPUT);
        m_page->OnOutputSelect(kOut);
        CZNStatic& graph = m_page->Graph();
        graph.Widget()->repaint();
        const CPoint start = m_doc->GetOut(kOut)->GetHPF()->m_rcHandle.CenterPoint();
        const QPoint at(start.x, start.y);
        r9test::Move(graph.Widget(), at);
        r9test::Press(graph.Widget(), at);
        for (int step = 1; step <= 4; ++step)
            r9test::Move(graph.Widget(), QPoint(start.x - step * start.x / 4 - 5, start.y), Qt::LeftButton);
        r9test::Release(graph.Widget(), QPoint(0, start.y));
        r9test::Pump();
    }
    void ShowPageInFront(int page) {
        m_view->ShowSubPage(page, TRUE);
        QWidget* top = m_view->Widget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }

    void Travel(const Road& r) {
        switch (r.way) {
        case Way::Connect:
            return;
        case Way::RangeReset:
            // A value out of range in the model: the page's refresh asks.
            m_doc->GetOut(0)->GetHPF()->SetFreq(40000, FALSE);
            m_view->RefreshPages();
            return;
        case Way::SlotLoad:
            CDialog::SetModalHook([](CDialog& dlg) {
                if (auto* program = dynamic_cast<CProgramDlg*>(&dlg)) {
                    program->Load(1);
                    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                }
            });
            Command(ID_LOAD_MACHINE_PRESET);
            ASSERT_TRUE(Pump([&] { return m_dev.GetState().presetNumber == 1; }, 5000))
                << "the slot was never loaded";
            ASSERT_TRUE(WaitOnline());
            return;
        case Way::JsonPreset:
        case Way::ArchivePreset:
            WriteFile(r);
            Command(ID_LOAD_PC_PRESET);
            return;
        case Way::JsonAll:
        case Way::ArchiveAll:
            WriteFile(r);
            Command(ID_LOAD_ALL_PRESETS);
            return;
        case Way::MapFile:
            WriteFile(r);
            m_page->Map().OnReadMapFile();
            return;
        case Way::Pick:
            m_page->SendMessage(WM_OUTPUT_SET_POSITION, kOut, r.code);
            return;
        case Way::Typing:
            ShowPageInFront(PAGE_OUTPUT);
            m_page->OnOutputSelect(kOut);
            r9test::TypeInto(m_page->Xover().Freq(CXoverBlock::HPF), "70");
            return;
        case Way::Dragging:
            DragHighPassLeft();
            // The graph's tick hands the release to the page.
            ASSERT_TRUE(Pump(
                [&] {
                    return m_page->Xover().Spin(CXoverBlock::HPF).GetPos() ==
                           m_doc->GetOut(kOut)->GetHPF()->GetFreq();
                },
                3000))
                << "the field shows " << m_page->Xover().Spin(CXoverBlock::HPF).GetPos()
                << " after the drag to " << m_doc->GetOut(kOut)->GetHPF()->GetFreq();
            return;
        case Way::Paste:
            m_page->SendMessage(WM_OUTPUT_PASTE, 0, kOut);
            return;
        case Way::MaplessPaste:
            // The file's record of output 5 names another position and carries the device's
            // crossover; the map in use stays.
            WriteFile({r.name, Way::ArchivePreset, r.deviceCode, r.code, r.xover, r.want, false},
                      [](PresetRecords& rec) {
                          rec.live.outputs[kOut].position = kFull;
                          rec.live.outputs[kOut].xover = kAt2000;
                          rec.live.outputs[1].delay.Set(kArchiveDelay);
                      });
            if (HasFatalFailure())
                return;
            Command(ID_LOAD_PC_PRESET);
            ASSERT_TRUE(
                Pump([&] { return m_dev.GetState().live.outputs[1].delay.Get() == kArchiveDelay; }, 8000) &&
                Idle())
                << "the preset file never reached the device";
            m_page->SendMessage(WM_OUTPUT_PASTE, 0, kOut);
            return;
        case Way::ReadPaste:
            // The pick sends the map and the crossover, never the record's position byte: the device
            // read at the reconnect brings back the byte of before.
            m_page->SendMessage(WM_OUTPUT_SET_POSITION, kOut, r.code);
            ASSERT_TRUE(Pump([&] { return m_dev.GetState().speakerMap[kOut] == r.code; }, 8000) && Idle())
                << "the pick never reached the device";
            Reconnect();
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(Idle());
            m_page->SendMessage(WM_OUTPUT_PASTE, 0, kOut);
            return;
        }
    }

    // Disconnect and Connect with the Connect button.
    void Reconnect() {
        r9test::WindowClick(m_view->m_btnConnect.Widget());
        ASSERT_TRUE(
            Pump([&] { return !m_view->m_bLinkOpen.load() && g_nLinkState.load() == LINK_NONE; }, 8000))
            << "the click on Connect did not close the link";
        r9test::WindowClick(m_view->m_btnConnect.Widget());
        ASSERT_TRUE(WaitOnline()) << "the second click on Connect did not connect";
        ASSERT_TRUE(Pump([&] { return m_view->IsWindowEnabled() != 0; }));
    }

    std::unique_ptr<CViewPresetServices> m_services;
    COutputDlg* m_page = nullptr;
    std::string m_file;
};

TEST_P(TweeterXoverLinkTest, TheScreenAndTheDeviceHoldTheRulesCrossover) {
    const Road& r = GetParam();
    XoverRecord want = r.want;
    if (r.way == Way::RangeReset) {
        // Yes to "File Data Error!" puts every output's default back, raised on a tweeter.
        want = g_defOutRecords[kOut].xover;
        if (r.code == kTweeter) {
            want.hpFreq.Set(1000);
            want.lpFreq.Set(20000);
            if (want.hpSlope == XOVER_SLOPE_OFF)
                want.hpSlope = 1;
        }
        PutOnDevice(r.deviceCode, kAt2000, false);
    } else if (r.way == Way::SlotLoad) {
        PutOnDevice(r.deviceCode, kAt2000, false);
        m_dev.ModifyState([&](DeviceState& s) {
            s.stored[0].outputs[kOut].xover = r.xover;
            s.presetNumber = 2;
        });
    } else if (IsPaste(r.way)) {
        PutOnDevice(r.deviceCode, kAt2000, false);
        m_dev.ModifyState([&](DeviceState& s) { s.live.outputs[0].xover = r.xover; });
    } else {
        PutOnDevice(r.deviceCode, r.way == Way::Connect || r.way == Way::Pick ? r.xover : kAt2000,
                    r.locked && r.way == Way::Connect);
    }
    const PresetImage before = m_dev.GetState().live;
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Idle());
    Travel(r);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(Pump([&] { return DeviceXover(r.locked) == want; }, 8000))
        << "the device holds " << Text(DeviceXover(r.locked)) << ", not " << Text(want);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(DeviceXover(r.locked) == want) << "it went back to " << Text(DeviceXover(r.locked));
    EXPECT_EQ(m_dev.GetState().speakerMap[kOut], r.code);
    EXPECT_EQ(g_posState[POS_STATE_OUTPUTS + kOut], r.code);
    {
        std::lock_guard lock(g_linkLock);
        EXPECT_TRUE(g_curImage.outputs[kOut].xover == want)
            << "the program holds " << Text(g_curImage.outputs[kOut].xover);
    }
    m_page->OnOutputSelect(kOut);
    EXPECT_EQ(m_page->Xover().Spin(CXoverBlock::HPF).GetPos(), want.hpFreq.Get());
    EXPECT_EQ(m_page->Xover().Slope(CXoverBlock::HPF).GetCurSel(), want.hpSlope);
    EXPECT_EQ(m_page->Xover().Spin(CXoverBlock::LPF).GetPos(), want.lpFreq.Get());
    EXPECT_EQ(g_bDataLocked.load(), r.locked ? 1 : 0);
    if (IsPaste(r.way)) {
        const int sent = m_dev.GetState().live.outputs[kOut].position;
        EXPECT_EQ(sent, r.code) << "output 5's pasted record went out with position " << sent
                                << ", where the map holds " << static_cast<int>(r.code);
        EXPECT_EQ(m_doc->GetOut(kOut)->GetPositionCode(), r.code)
            << "output 5 names a position of its own beside the map";
    }
    if (r.slot1) {
        const XoverRecord slot = m_dev.GetState().stored[0].outputs[kOut].xover;
        EXPECT_TRUE(slot == want) << "slot 1 on the device holds " << Text(slot) << ", not " << Text(want);
        std::lock_guard lock(g_linkLock);
        EXPECT_TRUE(g_storedPresets[0].outputs[kOut].xover == want)
            << "the program's stored preset 1 holds " << Text(g_storedPresets[0].outputs[kOut].xover);
    }
    if (r.way == Way::Connect) {
        // Only the raised crossover went back to the device.
        const PresetImage after = m_dev.GetState().live;
        for (int j = 0; j < NUM_OUTPUTS; ++j)
            for (size_t k = 0; k < sizeof(OutputRecord); ++k)
                if (j != kOut || k < kXoverAt || k >= kXoverAt + sizeof(XoverRecord)) {
                    ASSERT_EQ(RecordBytes(after.outputs[j])[k], RecordBytes(before.outputs[j])[k])
                        << "output " << j + 1 << " byte " << k;
                }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, TweeterXoverLinkTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& road) {
                             return std::string(road.param.name);
                         });

// A lock option above 1 (the device knows 0 and 1) is 0 before any frame of a preset file is
// built: neither the live output 1 nor slot 1 ever holds it on the device.
class PresetLockOptionLinkTest : public TweeterXoverLinkTest {};

constexpr BYTE kStrayOption = 0x20;
constexpr SHORT kFileDelay = 321; // output 2's delay in the file: shows the file reached the device

const Road kLockRoads[] = {
    {"JsonPreset", Way::JsonPreset, kNone, kNone, kAt2000, kAt2000, false},
    {"ArchivePreset", Way::ArchivePreset, kNone, kNone, kAt2000, kAt2000, false},
    {"JsonAll", Way::JsonAll, kNone, kNone, kAt2000, kAt2000, false, true},
    {"ArchiveAll", Way::ArchiveAll, kNone, kNone, kAt2000, kAt2000, false, true},
};

TEST_P(PresetLockOptionLinkTest, AStrayLockOptionNeverReachesTheDevice) {
    const Road& r = GetParam();
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Idle());
    WriteFile(r, [&](PresetRecords& rec) {
        for (PresetImage* image : {&rec.live, &rec.stored[0]}) {
            LockMarkBlock mark = image->outputs[0].GetLockMark();
            mark.lockOption = kStrayOption;
            image->outputs[0].SetLockMark(mark);
            image->outputs[1].delay.Set(kFileDelay);
        }
    });
    if (HasFatalFailure())
        return;
    Command(r.way == Way::JsonPreset || r.way == Way::ArchivePreset ? ID_LOAD_PC_PRESET
                                                                    : ID_LOAD_ALL_PRESETS);
    ASSERT_TRUE(Pump([&] {
        const DeviceState s = m_dev.GetState();
        return s.live.outputs[1].delay.Get() == kFileDelay &&
               (!r.slot1 || s.stored[0].outputs[1].delay.Get() == kFileDelay);
    })) << "the file never reached the device";
    ASSERT_TRUE(Idle());
    const DeviceState s = m_dev.GetState();
    EXPECT_EQ(s.live.outputs[0].GetLockMark().lockOption, 0)
        << "the live output 1's lock option on the device";
    if (r.slot1) {
        EXPECT_EQ(s.stored[0].outputs[0].GetLockMark().lockOption, 0) << "slot 1's lock option on the device";
    }
    std::lock_guard lock(g_linkLock);
    EXPECT_EQ(g_curImage.outputs[0].GetLockMark().lockOption, 0) << "the program's live output 1";
    if (r.slot1) {
        EXPECT_EQ(g_storedPresets[0].outputs[0].GetLockMark().lockOption, 0)
            << "the program's stored preset 1";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PresetLockOptionLinkTest, ::testing::ValuesIn(kLockRoads),
                         [](const ::testing::TestParamInfo<Road>& road) {
                             return std::string(road.param.name);
                         });

} // namespace
