// The view's preset commands without a device: the extension and save-path rules, the preset name
// from a file title, the name displays, menu 112 under button 8801, the file dialogs of the two
// kinds (filters, folders, cancel), refused files and the hidden slot buttons.
#include "model/Conversions.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "model/LinkDocument.h"
#include "platform/core/Registry.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceLoader.h"
#include "presets/JsonPreset.h"
#include "presets/PresetRecords.h"
#include "shell/MessageBoxDlg.h"
#include "shell/TRV410View.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresets.h"
#include "support/PumpMessages.h"
#include "support/RenderToPng.h"
#include "support/ResetLinkGlobals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One message box the view raised: its text, its type flags and the code passed with it, as the
// box hook hands them over.
struct Box {
    std::string text;
    UINT type;
    int code;
};

// Runs the view's preset commands with no device and no link: every message box is recorded and
// answered with IDOK, and every file dialog is recorded and answered with m_answer, or cancelled
// when m_answer is empty.
class ViewPresetsTest : public ::testing::Test {
protected:
    // The link globals and the settings store are cleared first, so a language or a remembered
    // folder stored by an earlier case cannot leak into this one. The document is installed before
    // the view is created.
    void SetUp() override {
        r9test::ResetLinkGlobals();
        RegDeleteKey(HKEY_CURRENT_USER, g_strRegKey);
        ResourceLoader::SetChinese(FALSE);
        char tmpl[] = "/tmp/r9-presets-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_doc = std::make_unique<CKTV_Data>();
        m_doc->InitLinkTable();
        SetLinkDocument(m_doc.get());
        // Each box is logged before IDOK is returned, so a case can count its boxes and read their
        // text and code.
        SetMessageBoxAnswer([this](const CString& text, UINT type, int code) {
            m_boxes.push_back({text.GetString(), type, code});
            return IDOK;
        });
        // Only the start of lpstrFilter is kept: building a std::string from it stops at the first
        // NUL, which leaves the first description. Returning FALSE with nothing chosen is how a
        // cancel looks to the view.
        SetFileDialogHook([this](bool open, const OPENFILENAME& ofn, std::vector<std::string>& chosen) {
            m_dialogs.push_back({open, ofn.lpstrFilter ? std::string(ofn.lpstrFilter) : std::string(),
                                 ofn.lpstrInitialDir ? ofn.lpstrInitialDir : "",
                                 ofn.lpstrDefExt ? ofn.lpstrDefExt : ""});
            if (m_answer.empty())
                return FALSE;
            chosen.push_back(m_answer);
            return TRUE;
        });
        // The pages are created and the view is shown, so the preset buttons, the status edit and
        // the slot buttons the cases read exist.
        m_view = std::make_unique<CTRV410View>();
        ASSERT_TRUE(m_view->CreateView());
        m_view->CreatePages();
        m_view->ShowWindow(SW_SHOW);
    }
    // The view goes first, while the hooks and the document it may still call are in place. The
    // language and the link globals are reset again so that the next case starts from the same
    // state.
    void TearDown() override {
        m_view.reset();
        CMenu::SetTrackHook(nullptr);
        SetFileDialogHook(nullptr);
        SetMessageBoxAnswer(nullptr);
        SetLinkDocument(nullptr);
        m_doc.reset();
        r9test::ResetLinkGlobals();
        ResourceLoader::SetChinese(FALSE);
        fs::remove_all(m_dir);
    }
    CViewPresets& Presets() { return m_view->Presets(); }
    // Joins a name onto this case's temporary folder.
    std::string Path(const char* name) const { return (fs::path(m_dir) / name).string(); }
    // The live image's 16-byte name field, read back as text.
    static CString LiveName() { return FieldToString(g_curImage.system.name, 16); }
    // The bytes of every record a preset file can change.
    static std::vector<BYTE> Snapshot() {
        // Every record is copied byte for byte, and the locked flag is added as one final byte.
        // Two snapshots are equal only if no byte of any of these records changed.
        const PresetRecords r = PresetRecords::FromGlobals();
        std::vector<BYTE> v;
        auto add = [&v](const void* p, size_t n) {
            v.insert(v.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        };
        add(&r.live, sizeof r.live);
        add(&r.stored, sizeof r.stored);
        add(&r.sourceSet, sizeof r.sourceSet);
        add(&r.systemData, sizeof r.systemData);
        add(&r.speakerMap, sizeof r.speakerMap);
        add(&r.slotTable, sizeof r.slotTable);
        v.push_back(r.locked ? 1 : 0);
        return v;
    }

    // What one file dialog was asked to show: open or save, the filter's description, the starting
    // folder and the default extension.
    struct Dialog {
        bool open;
        std::string filterFirst; // the description (up to the first NUL)
        std::string folder;
        std::string defExt;
    };
    std::string m_dir;
    std::string m_answer; // the path the next file dialog chooses; empty = cancel
    std::vector<Dialog> m_dialogs;
    std::vector<Box> m_boxes;
    std::unique_ptr<CKTV_Data> m_doc;
    std::unique_ptr<CTRV410View> m_view;
};

} // namespace

// Only the part after the last period of the file name counts, and the match is exact. For
// example, "/a/x.txt" yields "txt", so the single save becomes "/a/x.txt.jtsh" and the all-presets
// save becomes "/a/x.txt.jtah". "/a/x.JSSH" is not taken as jssh, and the period in "/a.b/"
// belongs to the folder. A single save keeps jssh and jtsh paths as they are, while an all-presets
// save keeps only jtah and jsah.
TEST(ViewPresetNames, ExtensionIsAfterTheLastPeriodOfTheNameCaseSensitive) {
    struct Case {
        const char* path;
        const char* ext;
        const char* singleSave;
        const char* allSave;
    } cases[] = {
        {"/a/x.jssh", "jssh", "/a/x.jssh", "/a/x.jssh.jtah"},
        {"/a/x.jtsh", "jtsh", "/a/x.jtsh", "/a/x.jtsh.jtah"},
        {"/a/x.txt", "txt", "/a/x.txt.jtsh", "/a/x.txt.jtah"},
        {"/a/x.JSSH", "JSSH", "/a/x.JSSH.jtsh", "/a/x.JSSH.jtah"},
        {"/a.b/noext", "", "/a.b/noext.jtsh", "/a.b/noext.jtah"},
        {"/a/x.tar.jtah", "jtah", "/a/x.tar.jtah.jtsh", "/a/x.tar.jtah"},
        {"/a/x.jsah", "jsah", "/a/x.jsah.jtsh", "/a/x.jsah"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CViewPresets::Extension(c.path), c.ext) << c.path;
        EXPECT_STREQ(CViewPresets::SinglePresetSavePath(c.path), c.singleSave) << c.path;
        EXPECT_STREQ(CViewPresets::AllPresetsSavePath(c.path), c.allSave) << c.path;
    }
}

// The shown name is cut to 12 bytes and the device name to 13. Double-byte characters and control
// bytes appear in the shown name only. When nothing is left for the device, it gets "Custom"; for
// example, "摇滚Mix" is shown whole but stored as "Mix". In "\t\x7f" only the tab is dropped.
TEST(ViewPresetNames, FileTitleGivesTheShownAndTheDeviceName) {
    struct Case {
        const char* title;
        const char* shown;
        const char* device;
    } cases[] = {
        {"Rock", "Rock", "Rock"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL", "ABCDEFGHIJKLM"}, // byte 11 ASCII: 12 shown, 13 kept
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKL", "ABCDEFGHIJKLM"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"摇滚Mix", "摇滚Mix", "Mix"},
        {"流行音乐", "流行音乐", "Custom"},     // double-byte only: shown, never stored
        {"一二三四五六", "一二三四", "Custom"}, // 13-byte budget, no split character
        {"ABCDEFGHIJ摇滚", "ABCDEFGHIJ摇", "ABCDEFGHIJ"},
        {"", "", "Custom"},
        // The device gives back no control byte: the name it would hold without them.
        {"Live\x01\x1f Set", "Live\x01\x1f Set", "Live Set"},
        {"\t\x7f", "\t\x7f", "\x7f"},
    };
    for (const Case& c : cases) {
        const CViewPresets::NameParts parts = CViewPresets::SplitPresetName(c.title);
        EXPECT_STREQ(parts.shown, c.shown) << c.title;
        EXPECT_STREQ(parts.device, c.device) << c.title << ": the device would give back another name";
    }
}

// The field is filled with 'x' first, so the test shows that every byte after the 13 kept ones is
// overwritten with zero.
TEST_F(ViewPresetsTest, SetPresetNameShowsAndWritesThePaddedField) {
    std::memset(g_curImage.system.name, 'x', 16);
    g_bPresetNameDirty = 0;
    Presets().SetPresetName("ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(Presets().m_strShown, "ABCDEFGHIJKL");
    EXPECT_EQ(m_view->m_btnPresetName.GetCheck(), 1);
    CString edit;
    m_view->m_editStatus.GetWindowText(edit);
    EXPECT_STREQ(edit, "ABCDEFGHIJKL");
    const char expected[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 0, 0, 0};
    EXPECT_EQ(std::memcmp(g_curImage.system.name, expected, 16), 0);
    EXPECT_STREQ(g_strEmpty, "ABCDEFGHIJKL");
    EXPECT_EQ(g_bPresetNameDirty.load(), 1);
    // An empty title stores "Custom" on the device but shows nothing, so the name button is
    // released.
    Presets().SetPresetName("");
    EXPECT_EQ(m_view->m_btnPresetName.GetCheck(), 0) << "no name shown: the button is up";
    EXPECT_STREQ(LiveName(), "Custom");
}

// Each row sets the live name, the preset number and the language, then runs one display. It then
// checks the text shown, whether the name button is down, and whether the display marked the name
// as dirty. In this table only ShowLoadedPresetName marks it.
TEST_F(ViewPresetsTest, NameDisplaysFollowTheirRules) {
    struct Case {
        const char* live;
        int presetNo;
        int chinese;
        int variant; // 0 ShowPresetName, 1 ShowLoadedPresetName, 2 ShowPresetNameBoth(0), 3 name notice
        const char* shown;
        int down;
        int mark;
    } cases[] = {
        {"Custom", 0, 1, 0, "自定义", 1, 0},
        {"Custom", 2, 1, 0, "Custom", 1, 0}, // a stored preset called "Custom" keeps its word
        {"Custom", 0, 0, 0, "Custom", 1, 0},
        {"", 0, 0, 0, "", 0, 0},
        {"Custom", 3, 1, 1, "自定义", 1, 1},
        {"Jazz", 0, 1, 1, "Jazz", 1, 1},
        {"", 0, 0, 1, "", 0, 1},
        {"Jazz", 0, 0, 2, "Jazz", 1, 0},
        {"Custom", 0, 1, 3, "自定义", 1, 0},
        {"Custom", 0, 0, 3, "Custom", 1, 0},
        {"Jazz", 0, 0, 3, "Jazz", 1, 0}, // a late notice never covers a loaded file's name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.live << " variant " << c.variant << " zh " << c.chinese);
        // Clearing all 16 bytes first means no tail of the previous row's longer name can remain
        // past what StringToField writes.
        std::memset(g_curImage.system.name, 0, 16);
        StringToField(g_curImage.system.name, 16, c.live);
        // A nonzero number stands for a stored preset, and the rows show that "Custom" is then not
        // translated.
        g_curPresetNo[0] = static_cast<BYTE>(c.presetNo);
        g_bChinese = c.chinese;
        g_bPresetNameDirty = 0;
        switch (c.variant) {
        case 0:
            Presets().ShowPresetName();
            break;
        case 1:
            Presets().ShowLoadedPresetName();
            break;
        case 2:
            Presets().ShowPresetNameBoth(0);
            break;
        default:
            Presets().OnPresetNameChanged();
            break;
        }
        EXPECT_STREQ(Presets().m_strShown, c.shown);
        EXPECT_EQ(m_view->m_btnPresetName.GetCheck(), c.down);
        EXPECT_EQ(g_bPresetNameDirty.load(), c.mark);
    }
}

// Runs in both languages, with the link closed and open. The hook records where the popup opens
// and which items are disabled, skipping items with id 0. Then the real popup is shown and
// captured.
TEST_F(ViewPresetsTest, PresetMenuOffersDeviceItemsOnlyWithALinkAndRenders) {
    const UINT deviceIds[] = {720, 721, 722, 724, 726};
    for (int chinese : {0, 1}) {
        g_bChinese = chinese;
        m_view->ApplyLanguage();
        for (int open : {0, 1}) {
            m_view->m_bLinkOpen = open;
            CPoint at;
            std::vector<UINT> disabled;
            CMenu::SetTrackHook([&](CMenu& menu, int x, int y) {
                at = CPoint(x, y);
                for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                    const UINT id = menu.GetMenuItemID(i);
                    if (id != 0 &&
                        (menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED)))
                        disabled.push_back(id);
                }
                return 0u;
            });
            // The click travels the same command path as a real button press, with the button's
            // window in lParam.
            m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESETS_BUTTON, BN_CLICKED),
                                reinterpret_cast<LPARAM>(m_view->m_btnPresets.GetSafeHwnd()));
            CRect rc;
            m_view->m_btnPresets.GetWindowRect(&rc);
            // The popup opens at the button's bottom-left corner, two pixels lower.
            EXPECT_EQ(at, CPoint(rc.left, rc.bottom + 2));
            EXPECT_EQ(disabled, open ? std::vector<UINT>{}
                                     : std::vector<UINT>(std::begin(deviceIds), std::end(deviceIds)));

            // As the user sees it.
            CMenu::SetTrackHook(nullptr);
            // Without the hook the popup runs its own event loop. The zero-delay single-shot timer
            // fires inside that loop, captures the open popup and closes it, which lets
            // OnPresetMenuButton return.
            const QString name =
                QString("preset-menu-%1-%2").arg(open ? "online" : "offline").arg(chinese ? "zh" : "en");
            QImage shot;
            QTimer grab;
            grab.setSingleShot(true);
            QObject::connect(&grab, &QTimer::timeout, [&] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    shot = r9test::RenderToPng(popup, name);
                    popup->close();
                }
            });
            grab.start(0);
            Presets().OnPresetMenuButton();
            EXPECT_FALSE(shot.isNull()) << name.toStdString();
        }
    }
    // Resets the link flag the loop left set.
    m_view->m_bLinkOpen = 0;
}

// The preset folder is stored in the settings store, so every dialog below starts in the case's
// folder. The four commands run in order, all cancelled: read one preset, save one, read all,
// choose the all-presets file.
TEST_F(ViewPresetsTest, FileDialogsUseTheKindsFiltersAndFolders) {
    // Cancelled dialogs change nothing and say nothing.
    m_view->LoadFileFolder(FOLDER_PRESET);
    m_view->m_settings.Folder(FOLDER_PRESET) = m_dir.c_str();
    m_view->SaveFileFolder(FOLDER_PRESET);
    EXPECT_FALSE(Presets().ReadPresetFile());
    EXPECT_FALSE(Presets().SavePresetFile());
    EXPECT_FALSE(Presets().ReadAllPresetsFile());
    EXPECT_FALSE(Presets().ChooseAllPresetsFile());
    ASSERT_EQ(m_dialogs.size(), 4u);
    EXPECT_TRUE(m_dialogs[0].open);
    EXPECT_EQ(m_dialogs[0].filterFirst, "Data File (*.jssh,*.vtas,*.jtsh)");
    EXPECT_EQ(m_dialogs[0].folder, m_dir);
    EXPECT_FALSE(m_dialogs[1].open);
    EXPECT_EQ(m_dialogs[1].filterFirst, "Data File (*.jtsh)");
    EXPECT_EQ(m_dialogs[2].filterFirst, "Data File (*.jsah,*.vtaa,*.jtah)");
    EXPECT_EQ(m_dialogs[3].filterFirst, "Data File (*.jtah)");
    // No dialog gets a default extension; the program adds extensions itself, as the bare "all"
    // turning into "all.jtah" below shows.
    for (const Dialog& d : m_dialogs)
        EXPECT_EQ(d.defExt, "");
    EXPECT_TRUE(m_boxes.empty());

    // A chosen file's folder is remembered for its kind (in the settings store).
    fs::create_directories(Path("sub"));
    // Upper-case JSSH is refused because the extension match is case-sensitive. Even so, the
    // chosen folder is stored.
    m_answer = Path("sub/tune.JSSH");
    std::ofstream(m_answer) << "x";
    EXPECT_FALSE(Presets().ReadPresetFile()) << "capitals are not an extension";
    ASSERT_EQ(m_boxes.size(), 1u) << "the refusal shows the read error";
    EXPECT_EQ(m_boxes[0].text, "Read presets file  error!");
    // A fresh settings object reads the store, so the test proves the folder was written there and
    // not only held by the view.
    CAppSettings stored;
    stored.LoadFileFolder(FOLDER_PRESET);
    EXPECT_STREQ(stored.Folder(FOLDER_PRESET), Path("sub").c_str());

    m_answer = Path("all.jtah");
    EXPECT_TRUE(Presets().ChooseAllPresetsFile());
    EXPECT_STREQ(g_strAllPresetsPath, Path("all.jtah").c_str());
    m_answer = Path("all");
    EXPECT_TRUE(Presets().ChooseAllPresetsFile());
    EXPECT_STREQ(g_strAllPresetsPath, Path("all.jtah").c_str());
}

// Each file is refused either for its content (not JSON, a header with too few bytes, empty, all
// zero bytes) or for a kind the command does not read. Each one must show exactly one box, with
// code -3.
TEST_F(ViewPresetsTest, RefusedFilesShowTheirErrorAndChangeNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        bool all;
        const char* message;
    } cases[] = {
        {"bad.jtsh", "not json", false, "Read presets file  error!"},
        {"bad.vtas", std::string("\x0eZN-R9_File_3.0", 15) + "short", false, "Read presets file  error!"},
        {"bad.jtah", "", true, "Read all presets file error!"},
        {"bad.vtaa", std::string(30786, '\0'), true, "Read all presets file error!"},
        // A file of another kind, typed or picked in the other command's dialog.
        {"tune", "{}", false, "Read presets file  error!"},
        {"tune.txt", "{}", true, "Read all presets file error!"},
        {"every.jtah", "{}", false, "Read presets file  error!"},
        {"tune.jtsh", "{}", true, "Read all presets file error!"},
        {"map.vtac", "{}", false, "Read presets file  error!"},
    };
    // One gain is set away from its default before the snapshot, so a refused read that wrote
    // default records would be noticed.
    g_curImage.outputs[2].bands[1].gainCode = 77;
    const std::vector<BYTE> before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_answer = Path(c.name);
        std::ofstream(m_answer, std::ios::binary) << c.bytes;
        EXPECT_FALSE(c.all ? Presets().ReadAllPresetsFile() : Presets().ReadPresetFile());
        ASSERT_EQ(m_boxes.size(), 1u) << "the refusal shows its read error";
        EXPECT_EQ(m_boxes[0].text, c.message);
        EXPECT_EQ(m_boxes[0].code, -3);
        EXPECT_TRUE(Snapshot() == before) << "the records are as they were";
        bool free = false;
        // The lock is tried from another thread, so a lock still held by the UI thread counts as
        // held. The lock is released again right away when the try succeeds.
        std::thread([&] {
            free = g_linkLock.try_lock();
            if (free)
                g_linkLock.unlock();
        }).join();
        EXPECT_TRUE(free) << "no lock left held";
    }
}

// The save path gains .jtsh, but the name drops the typed ".txt" as well and becomes the live
// name.
TEST_F(ViewPresetsTest, SavedPresetReadsBackAndTakesItsName) {
    g_curImage.outputs[4].bands[3].gainCode = 91;
    m_doc->LoadFromImage(&g_curImage, 0);
    m_answer = Path("Night drive.txt");
    ASSERT_TRUE(Presets().SavePresetFile());
    EXPECT_TRUE(fs::exists(Path("Night drive.txt.jtsh"))) << "saved where the program can read it";
    EXPECT_STREQ(Presets().m_strShown, "Night drive");
    EXPECT_STREQ(LiveName(), "Night drive");

    // A failed write says so.
    m_boxes.clear();
    // The folder does not exist, so the write fails and the save error box appears.
    m_answer = Path("missing/folder/x.jtsh");
    EXPECT_FALSE(Presets().SavePresetFile());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Save presets file error!");
}

// Clicking the button of the slot that is already current leaves curSlot as it is, while another
// slot's button selects that slot. With select FALSE the slot is not changed. The commands are
// handled even though all four slot buttons are hidden.
TEST_F(ViewPresetsTest, SlotButtonsSelectAndSendOnlyANewSlot) {
    g_slotTable.curSlot = 1;
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SLOT_BUTTON_1 + 1, BN_CLICKED), 0);
    EXPECT_EQ(g_slotTable.curSlot, 1);
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SLOT_BUTTON_1 + 3, BN_CLICKED), 0);
    EXPECT_EQ(g_slotTable.curSlot, 3);
    Presets().SelectPresetSlot(0, FALSE);
    EXPECT_EQ(g_slotTable.curSlot, 3) << "without select only the button is released";
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_view->m_btnSlot[i].IsWindowVisible());
}

// The file is built by hand: a length byte, the magic, seven copies of one image and a block of 24
// system bytes.
TEST_F(ViewPresetsTest, OldAllPresetsFileReadsUnlockedAndItsFlagEndsWithTheRead) {
    // Built from the layout: the old magic, seven images of default records (in range) with a
    // locked marker, the 24 system bytes (source levels at 0 dB, the rest 0).
    const std::string magic = "TRV410_ALLFile_1.0";
    std::vector<BYTE> bytes{static_cast<BYTE>(magic.size())};
    bytes.insert(bytes.end(), magic.begin(), magic.end());
    PresetImage image{};
    for (int i = 0; i < NUM_INPUTS; ++i)
        image.inputs[i] = DefaultInputRecord(i);
    image.mic = DefaultMicRecord();
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        image.outputs[j] = g_defOutRecords[j];
    image.outputs[0].on = 1; // output 1 of the live image: on
    reinterpret_cast<BYTE*>(&image)[2312] = '!';
    for (int k = 0; k < 7; ++k)
        bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&image),
                     reinterpret_cast<const BYTE*>(&image) + sizeof image);
    // The position where the system bytes begin, right after the seven images.
    const size_t system = bytes.size();
    bytes.resize(system + 24, 0);
    for (int k = 6; k < 12; ++k)
        bytes[system + k] = 60;
    m_answer = Path("old.vtaa");
    std::ofstream(m_answer, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The flag is set beforehand so the read's clearing of it can be seen. After the read, output
    // 0 must still be on and carry a blank lock marker. The old-file flag must be back at 0 once
    // the read ends.
    g_bDataLocked = 1;
    ASSERT_TRUE(Presets().ReadAllPresetsFile());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(g_bDataLocked.load(), 0) << "an old file is read unlocked";
    EXPECT_EQ(g_curImage.outputs[0].on, 1) << "and plain";
    EXPECT_EQ(g_curImage.outputs[0].GetLockMark().marker, ' ');
    EXPECT_EQ(g_bOldAllPresetsFile.load(), 0) << "later device reads unscramble locked data again";
}
