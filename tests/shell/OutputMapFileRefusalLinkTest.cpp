// A map file the output strips could not have made, read through the output page's Read button in
// the real main view online against the emulator: a speaker code out of range, a position on two
// outputs or a crossover out of range shows "Read output map error!" in the UI language and
// nothing else happens (no question, no table, model or screen changed, no write to the device);
// a good file, with outputs without a speaker, is taken and sent.
#include "OutputPageLinkFixture.h"

#include "controls/AppObjects.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputPageLayout.h"
#include "platform/ui/CommDlg.h"
#include "presets/OutputMapFile.h"
#include "presets/PresetFileIo.h"
#include "support/RenderToPng.h"
#include "wire/LinkFrame.h"

#include <QImage>

#include <fstream>
#include <string>
#include <vector>

namespace {

class OutputMapFileRefusalLink : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        ShowPageInFront(PAGE_OUTPUT);
        // Real boxes: each one's caption and text are recorded, and its OK button clicked.
        SetMessageBoxAnswer(nullptr);
        CDialog::SetModalHook([this](CDialog& d) {
            CString caption;
            CString text;
            d.GetWindowText(caption);
            if (CWnd* t = d.GetDlgItem(CMessageBoxDlg::IDC_TEXT))
                t->GetWindowText(text);
            m_boxes.push_back({caption.GetString(), text.GetString()});
            if (CWnd* ok = d.GetDlgItem(IDOK); ok && ok->IsWindowVisible())
                r9test::WindowClick(ok->Widget());
            else
                d.EndDialog(IDCANCEL);
        });
    }
    void TearDown() override {
        CDialog::SetModalHook({});
        SetFileDialogHook({});
        OnlineOutputPageTest::TearDown();
    }

    struct Box {
        std::string caption;
        std::string text;
    };

    // The Read button clicked with the file dialog answering `path` (empty: cancelled).
    void ClickRead(const std::string& path) {
        SetFileDialogHook([path](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            if (path.empty())
                return FALSE;
            chosen.push_back(path);
            return TRUE;
        });
        r9test::WindowClick(m_page->MapButton(outpage::kMapRead).Widget());
        r9test::Pump();
    }
    size_t Writes() const {
        size_t n = 0;
        for (const DevsimRequest& r : m_dev.GetRequests())
            n += r.frame.size() > LinkFrame::OFS_TYPE && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE ? 1 : 0;
        return n;
    }
    void Write(const std::string& path, const std::vector<BYTE>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The map file of the program's map and crossovers (the model's crossovers stored first, as
    // the Save button does).
    std::vector<BYTE> CurrentMapFile() {
        std::lock_guard lock(g_linkLock);
        m_doc->StoreCrossovers();
        return COutputMapFile::Encode(PresetRecords::FromGlobals());
    }
    // The main view with the pointer over the Read button (the box's button had it).
    QImage Screen() {
        r9test::WindowMove(m_page->MapButton(outpage::kMapRead).Widget(), QPoint(4, 4));
        r9test::Pump();
        return r9test::RenderToPng(m_view->Widget(), {});
    }

    std::vector<Box> m_boxes;
};

TEST_F(OutputMapFileRefusalLink, AMapTheStripsCouldNotMakeIsRefusedAndNothingChangesOrIsSent) {
    const struct {
        const char* name;
        size_t at; // file offset: the map at 10, output j's crossover at 18 + 8 * j
        std::vector<BYTE> bytes;
    } cases[] = {
        {"speaker code 255", 10 + 0, {255}},
        {"speaker code 27", 10 + 5, {27}},
        {"one position on every output", 10, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"one position on two outputs", 10, {1, 2, 0, 0, 5, 0, 1, 0}},
        {"FL-Tweeter with FL-Full", 10, {1, 0, 6, 0, 0, 0, 0, 0}},
        {"codes 1..8 on outputs 1..8", 10, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"high-pass 19 Hz", 18 + 8 * 2, {19, 0}},
        {"low-pass 40000 Hz", 18 + 8 * 0 + 4, {40000 & 0xFF, 40000 >> 8}},
        {"high-pass slope 9", 18 + 8 * 4 + 2, {9}},
        {"low-pass family 3", 18 + 8 * 7 + 7, {3}},
    };
    const std::string path = m_dir + "/wild.vtac";
    for (const int chinese : {0, 1}) {
        g_bChinese = chinese;
        m_view->ApplyLanguage();
        ASSERT_TRUE(WaitLinkIdle());
        const std::vector<BYTE> good = CurrentMapFile();
        ASSERT_EQ(good.size(), 82u);
        // A cancelled read first: the button has the focus and the pointer, as after every read.
        ClickRead("");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (chinese ? ", zh" : ", en"));
            std::vector<BYTE> file = good;
            std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.at));
            Write(path, file);
            ASSERT_TRUE(WaitLinkIdle());
            m_dev.ClearRequests();
            m_boxes.clear();
            const PresetRecords before = PresetRecords::FromGlobals();
            const PresetImage image = ProgramImage();
            const DeviceState device = m_dev.GetState();
            const QImage screen = Screen();

            ClickRead(path);
            ASSERT_TRUE(WaitLinkIdle());
            ASSERT_EQ(m_boxes.size(), 1u) << "one box, no question";
            EXPECT_EQ(m_boxes[0].text, chinese ? "读输出配置错误!" : "Read output map error!");
            EXPECT_EQ(Writes(), 0u) << "nothing was sent";
            EXPECT_TRUE(PresetRecords::FromGlobals() == before) << "no table took the file";
            const PresetImage after = ProgramImage();
            EXPECT_EQ(std::memcmp(&image, &after, sizeof image), 0) << "the model is unchanged";
            for (int o = 0; o < NUM_OUTPUTS; ++o)
                EXPECT_EQ(m_doc->GetOut(o)->GetPositionCode(),
                          before.speakerMap.speakerMap[static_cast<size_t>(o)])
                    << o;
            EXPECT_TRUE(m_dev.GetState().live == device.live &&
                        m_dev.GetState().speakerMap == device.speakerMap);
            EXPECT_TRUE(Screen() == screen) << "the screen is unchanged";
        }
    }
}

TEST_F(OutputMapFileRefusalLink, AGoodMapWithOutputsWithoutASpeakerIsTakenAndSent) {
    std::vector<BYTE> file = CurrentMapFile();
    ASSERT_EQ(file.size(), 82u);
    // Three outputs without a speaker; output 1's low-pass moved so the file's crossover shows.
    for (const size_t o : {2u, 3u, 5u})
        file[10 + o] = 0;
    const int lp = file[18 + 4] | file[18 + 5] << 8;
    const int moved = lp > 10000 ? 8000 : 12000;
    file[18 + 4] = static_cast<BYTE>(moved & 0xFF);
    file[18 + 5] = static_cast<BYTE>(moved >> 8);
    ASSERT_TRUE(
        COutputMapFile::Valid(COutputMapFile::Decode(file.data(), file.size(), PresetRecords{}).records));
    SystemRecord map{};
    std::memcpy(map.bytes, file.data() + 10, 8);
    const std::string path = m_dir + "/good.vtac";
    Write(path, file);
    ASSERT_TRUE(WaitLinkIdle());
    m_dev.ClearRequests();

    ClickRead(path);
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().speakerMap == map; })) << "the map reached the device";
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().live.outputs[0].xover.lpFreq.Get() == moved; }));
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(g_speakerMap, map);
    for (int o = 0; o < NUM_OUTPUTS; ++o)
        EXPECT_EQ(m_doc->GetOut(o)->GetPositionCode(), map[static_cast<size_t>(o)]) << o;
    EXPECT_EQ(m_doc->GetOut(0)->GetLPF()->GetFreq(), moved);
    r9test::RenderToPng(m_view->Widget(), "output_map_file_good_read");
}

// Four picks through the strips' own popups: FR-Woofer on output 4, FL-Midrange on
// output 1, then FL-Subwoofer on output 1; output 7's popup must not offer FR-Mid-Woofer beside the
// FR-Woofer. Whatever the popups made is saved with the page's Save and read back with its Read
// without a word.
TEST_F(OutputMapFileRefusalLink, FourPicksThroughThePopupsGiveAMapThePageReadsBack) {
    // Opens output n's popup as its button does; records whether code is offered, then chooses it when it
    // is, else fallback.
    auto pick = [&](int n, int code, int fallback) {
        bool offered = false;
        CMenu::SetTrackHook([&](CMenu& menu, int, int) -> UINT {
            offered = !(menu.GetMenuState(COutRoute_Dlg::CommandFromCode(code), MF_BYCOMMAND) & MF_GRAYED);
            return COutRoute_Dlg::CommandFromCode(offered ? code : fallback);
        });
        COutRoute_Dlg* strip = m_page->GetStrip(n);
        EXPECT_TRUE(strip);
        if (strip)
            strip->OnPositionButton();
        r9test::Pump();
        CMenu::SetTrackHook(nullptr);
        const int chosen = offered ? code : fallback;
        EXPECT_TRUE(Pump([&] { return g_posState[POS_STATE_OUTPUTS + n] == chosen; })) << "output " << n + 1;
        return offered;
    };
    // The position menu as the page loads it when it shows.
    if (!g_menuSpkPos.GetSubMenu(0)) {
        RegisterSpeakerMenus();
        ASSERT_TRUE(g_menuSpkPos.LoadMenu(g_nMenuSpkPosEn));
    }
    for (int n = 0; n < NUM_OUTPUTS; ++n) {
        if (g_posState[POS_STATE_OUTPUTS + n] != 0) {
            EXPECT_TRUE(pick(n, 0, 0)) << "no speaker on output " << n + 1;
        }
    }
    EXPECT_TRUE(pick(3, 9, 0)) << "FR-Woofer on output 4";
    EXPECT_TRUE(pick(0, 2, 0)) << "FL-Midrange on output 1";
    EXPECT_TRUE(pick(0, 25, 0)) << "FL-Subwoofer on output 1";
    EXPECT_FALSE(pick(6, 11, 7)) << "output 7's popup offers FR-Mid-Woofer beside FR-Woofer";
    ASSERT_TRUE(WaitLinkIdle());
    SystemRecord made{};
    std::memcpy(made.bytes, g_posState + POS_STATE_OUTPUTS, 8);

    const std::string path = m_dir + "/made.vtac";
    SetFileDialogHook([path](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
        chosen.push_back(path);
        return TRUE;
    });
    r9test::WindowClick(m_page->MapButton(outpage::kMapSave).Widget());
    r9test::Pump();
    std::vector<BYTE> saved;
    ASSERT_TRUE(CPresetFileIo::ReadWholeFile(CString(path.c_str()), saved));
    ASSERT_EQ(saved.size(), 82u);
    EXPECT_EQ(std::memcmp(saved.data() + 10, made.bytes, 8), 0) << "the Save wrote the map made";
    m_boxes.clear();
    ClickRead(path);
    ASSERT_TRUE(WaitLinkIdle());
    std::string texts;
    for (const Box& b : m_boxes)
        texts += b.text + "; ";
    EXPECT_TRUE(m_boxes.empty()) << "the page's Read of the file its Save wrote: " << texts;
    EXPECT_EQ(g_speakerMap, made);
    EXPECT_TRUE(Pump([&] { return m_dev.GetState().speakerMap == made; }));
}

} // namespace
