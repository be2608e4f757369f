// The data lock's flows against a fake view: prompts answered by the test, every call recorded,
// and whether g_linkLock was held when the preset went out.
#include "link/LinkGlobals.h"
#include "model/Filter.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkDocument.h"
#include "platform/core/Encoding.h"
#include "platform/ui/WinUser.h"
#include "shell/DataLock.h"
#include "shell/DataLockHost.h"
#include "support/ResetGlobals.h"
#include "wire/LinkFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace {

// TRUE when another thread cannot take g_linkLock now.
bool LinkLockHeld() {
    // Asks from a separate thread, so a hold by the calling thread also counts as held. If the
    // probe does get the lock it releases it at once, so the check leaves the lock as it found it.
    // The get() call waits for the probe to finish before returning.
    return !std::async(std::launch::async, [] {
                bool got = g_linkLock.try_lock();
                if (got)
                    g_linkLock.unlock();
                return got;
            }).get();
}

// Takes a snapshot of the position byte of every output in g_curImage. SendPreset stores this
// snapshot, so a test can compare the codes the sent batch carried with the speaker map.
std::array<BYTE, NUM_OUTPUTS> ImagePositions() {
    std::array<BYTE, NUM_OUTPUTS> p{};
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        p[static_cast<size_t>(i)] = g_curImage.outputs[i].position;
    return p;
}

// Stands in for the view. Each call that changes something is appended to `log` in call order,
// which lets tests check ordering through IndexOf. Prompts and questions are answered from queues
// and fields the test fills in beforehand.
class FakeLockHost : public CDataLockHost {
public:
    BOOL IsLinkOpen() override { return linkOpen; }
    // Records the preset, the store flag, whether g_linkLock is held at this moment, and the
    // output positions, all taken while the send is happening.
    void SendPreset(int preset, BOOL store) override {
        log.push_back("SendPreset");
        sends.push_back({preset, store, LinkLockHeld(), ImagePositions()});
    }
    void SetOutputMixDefaults(int output, int code) override {
        log.push_back("Mix");
        mixes.push_back({output, code});
    }
    void ClearOutputLinks() override { log.push_back("ClearOutputLinks"); }
    void RefreshPages() override { log.push_back("RefreshPages"); }
    // Keeps the pressed state, so IsLockButtonPressed reports back whatever the lock last set.
    // Tests preset `lockButton` to choose between the new-code prompt and the unlock prompt.
    void SetLockButton(BOOL pressed) override {
        log.push_back("LockButton");
        lockButton = pressed;
    }
    BOOL IsLockButtonPressed() override { return lockButton; }
    void TrackSettingsPopup() override { ++popups; }
    void CloseProgram() override { ++closes; }
    void SetLockedLayout(BOOL locked) override {
        log.push_back("Layout");
        layout = locked;
    }
    void RestoreDefaultMap() override { log.push_back("RestoreDefaultMap"); }
    // Records the mode it was asked in, then consumes the front answer. With nothing queued it
    // returns Cancel and leaves `*entry` untouched.
    UnlockPromptResult RunUnlockPrompt(int mode, CString* entry) override {
        promptModes.push_back(mode);
        if (unlockAnswers.empty())
            return UnlockPromptResult::Cancel;
        auto [result, text] = unlockAnswers.front();
        unlockAnswers.pop_front();
        *entry = text.c_str();
        return result;
    }
    // Counts every prompt, including cancelled ones. An empty queue answers FALSE, which acts as a
    // cancel.
    BOOL RunPasswordPrompt(CString* entry) override {
        ++passwordPrompts;
        if (passwordAnswers.empty())
            return FALSE;
        *entry = passwordAnswers.front().c_str();
        passwordAnswers.pop_front();
        return TRUE;
    }
    void ShowMessage(const char* text) override { messages.emplace_back(text); }
    // Records the question text and returns `answer`, which defaults to IDYES.
    int AskYesNo(const char* text) override {
        questions.emplace_back(text);
        return answer;
    }

    struct Send {
        int preset;
        BOOL store;
        bool lockHeld;
        std::array<BYTE, NUM_OUTPUTS> positions;
    };
    struct Mix {
        int output, code;
    };
    BOOL linkOpen = TRUE;
    BOOL lockButton = FALSE;
    // Starts as -1, which is neither TRUE nor FALSE, so a test can tell whether SetLockedLayout
    // was ever called.
    BOOL layout = -1;
    int popups = 0;
    int closes = 0;
    int passwordPrompts = 0;
    int answer = IDYES;
    std::vector<std::string> log;
    std::vector<Send> sends;
    std::vector<Mix> mixes;
    std::vector<int> promptModes;
    std::deque<std::pair<UnlockPromptResult, std::string>> unlockAnswers;
    std::deque<std::string> passwordAnswers;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
};

// Each test starts from reset model globals and a fresh document with its link table built,
// registered as the link document. TearDown undoes these steps in reverse order.
class DataLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        r9test::ResetModelGlobals();
        // Cleared because the unlock tests expect this global to hold the last entry typed.
        g_strUnlockEntry = "";
        m_doc = std::make_unique<CKTV_Data>();
        m_doc->InitLinkTable();
        SetLinkDocument(m_doc.get());
    }
    void TearDown() override {
        // Unregisters the document before destroying it, so the link document never points at a
        // freed object.
        SetLinkDocument(nullptr);
        m_doc.reset();
        g_strUnlockEntry = "";
        r9test::ResetModelGlobals();
    }
    // Locked data as a lock leaves them, with the live outputs scribbled over.
    void MakeLocked(const char* password) {
        // Fills every live output record with 0x77 bytes so restored records stand out from
        // untouched ones. It also sets the position state and speaker map of output i to i+1, so
        // output 1 gets code 1 and output 8 gets code 8.
        g_bDataLocked = 1;
        g_strLockPassword = password;
        m_host.lockButton = TRUE;
        for (OutputRecord& out : g_curImage.outputs)
            std::memset(&out, 0x77, sizeof out);
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            g_posState[POS_STATE_OUTPUTS + i] = static_cast<BYTE>(i + 1);
            g_speakerMap[static_cast<size_t>(i)] = static_cast<BYTE>(i + 1);
        }
    }
    // Changes only the option byte of the lock mark in output 1's record and writes the rest of
    // the mark back unchanged.
    static void SetLockOption(BYTE option) {
        LockMarkBlock mark = g_curImage.outputs[0].GetLockMark();
        mark.lockOption = option;
        g_curImage.outputs[0].SetLockMark(mark);
    }
    // A default record as a reset leaves it: an unlocked block with this lock option, no code.
    static OutputRecord ResetRecord(const OutputRecord& def, BYTE option) {
        OutputRecord r = def;
        // Value-initialised, so every byte that is not set below, the code included, is zero.
        LockMarkBlock mark{};
        mark.marker = LOCK_MARKER_UNLOCKED;
        mark.lockOption = option;
        r.SetLockMark(mark);
        return r;
    }
    // Returns the index of the first matching call, or the log size when the call is absent. An
    // absent call therefore fails any EXPECT_LT that puts it on the left.
    size_t IndexOf(const std::string& call) const {
        for (size_t i = 0; i < m_host.log.size(); ++i)
            if (m_host.log[i] == call)
                return i;
        return m_host.log.size();
    }

    std::unique_ptr<CKTV_Data> m_doc;
    FakeLockHost m_host;
    // Must be declared after m_host, because members are built in declaration order and m_lock is
    // built from m_host. Tests reset the host by assignment (`m_host = FakeLockHost()`), so the
    // object m_lock was given stays the same.
    CDataLock m_lock{m_host};
};

} // namespace

TEST(DataLockRules, PasswordIsSixGbkBytesAndTheUnlockForgivesBlanksAtTheEnds) {
    // A password is valid when it is exactly six bytes in GBK, where each CJK character takes two
    // bytes. So "ab中文" is 2+2+2 = 6 and is valid, "中文" is 4 and is not, and six CJK characters
    // make 12 and are not. Six blanks are valid.
    struct Length {
        const char* text;
        BOOL ok;
    } lengths[] = {
        {"123456", TRUE},   {"      ", TRUE}, {"ab中文", TRUE}, {"中文字", TRUE},        {"12345", FALSE},
        {"1234567", FALSE}, {"", FALSE},      {"中文", FALSE},  {"锁定数据密码", FALSE}, // six CJK: 12 bytes
    };
    for (const Length& c : lengths)
        EXPECT_EQ(CDataLock::IsPasswordLength(c.text), c.ok) << c.text;

    struct Match {
        const char* entry;
        const char* stored;
        BOOL opens;
    } matches[] = {
        {"123456", "123456", TRUE}, {"654321", "123456", FALSE}, {"12345 ", "12345", TRUE},
        {" 1234 ", "1234", TRUE},   {"      ", "", TRUE},        {"12 345", "12345", FALSE},
        {"123456", "12345", FALSE}, {"ab中文", "ab中文", TRUE},
    };
    // Blanks at either end of the entry are forgiven: "12345 " opens "12345" and six blanks open
    // an empty code. An inner blank ("12 345") or an extra character ("123456" against "12345")
    // does not open.
    for (const Match& c : matches)
        EXPECT_EQ(CDataLock::MatchesPassword(c.entry, c.stored), c.opens) << "'" << c.entry << "'";
}

// With the button up the prompt runs in new-code mode. OK locks the data, stores the code, and
// sends preset 0 with store set while g_linkLock is held.
TEST_F(DataLockTest, NewPasswordLocksAndSendsUnderTheLinkLock) {
    m_host.unlockAnswers = {{UnlockPromptResult::Ok, "ab中文"}};
    m_lock.OnLockButton();
    EXPECT_EQ(g_bLockPromptFromButton.load(), 1);
    EXPECT_EQ(m_host.promptModes, std::vector<int>{UNLOCK_PROMPT_NEW});
    EXPECT_EQ(g_bDataLocked.load(), 1);
    EXPECT_EQ(g_bDataUnlocked.load(), 0);
    EXPECT_STREQ(g_strLockPassword, "ab中文");
    ASSERT_EQ(m_host.sends.size(), 1u);
    EXPECT_EQ(m_host.sends[0].preset, 0);
    EXPECT_TRUE(m_host.sends[0].store);
    EXPECT_TRUE(m_host.sends[0].lockHeld);
    EXPECT_EQ(m_host.layout, TRUE);
    EXPECT_TRUE(m_host.lockButton);
    // The link lock has been released again once the flow returns.
    EXPECT_FALSE(LinkLockHeld());
}

// Cancel and Reset in the new-code prompt both leave the image equal to its snapshot and make no
// host call at all.
TEST_F(DataLockTest, CancelledOrResetNewPasswordPromptChangesNothing) {
    const PresetImage before = g_curImage;
    for (UnlockPromptResult r : {UnlockPromptResult::Cancel, UnlockPromptResult::Reset}) {
        m_host.unlockAnswers = {{r, ""}};
        m_lock.OnLockButton();
    }
    EXPECT_EQ(g_bDataLocked.load(), 0);
    EXPECT_TRUE(g_curImage == before);
    EXPECT_TRUE(m_host.sends.empty());
    EXPECT_TRUE(m_host.log.empty());
}

TEST_F(DataLockTest, UnlockNeedsThePasswordOrItsTrimmedForm) {
    struct Case {
        const char* stored;
        const char* entry;
        bool opens;
    } cases[] = {
        {"123456", "654321", false},
        {"123456", "123456", true},
        {"12345", "12345 ", true}, // a code read back from the device lost its blank
        {"12345", " 12345", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Starts each case with an empty record of calls and answers.
        m_host = FakeLockHost();
        g_bDataLocked = 1;
        g_bDataUnlocked = 0;
        g_strLockPassword = c.stored;
        m_host.lockButton = TRUE;
        m_host.unlockAnswers = {{UnlockPromptResult::Ok, c.entry}};
        m_lock.OnLockButton();
        EXPECT_EQ(m_host.promptModes, std::vector<int>{UNLOCK_PROMPT_UNLOCK});
        // The raw entry is kept as typed, with its blanks, even when it opens the lock.
        EXPECT_STREQ(g_strUnlockEntry, c.entry);
        // A wrong entry gives the mismatch message and leaves the data locked, nothing sent and
        // the button pressed.
        if (!c.opens) {
            EXPECT_EQ(m_host.messages,
                      std::vector<std::string>{
                          "Password and enter the password to encrypt the file does not match!"});
            EXPECT_EQ(g_bDataLocked.load(), 1);
            EXPECT_TRUE(m_host.sends.empty());
            EXPECT_TRUE(m_host.lockButton);
            continue;
        }
        EXPECT_TRUE(m_host.messages.empty());
        EXPECT_EQ(g_bDataLocked.load(), 0);
        EXPECT_EQ(g_bDataUnlocked.load(), 1);
        ASSERT_EQ(m_host.sends.size(), 1u);
        EXPECT_TRUE(m_host.sends[0].lockHeld);
        EXPECT_EQ(m_host.layout, FALSE);
        EXPECT_FALSE(m_host.lockButton);
    }
}

TEST_F(DataLockTest, WrongUnlockMessageFollowsTheLanguage) {
    // Switches the lock's messages to Chinese. LockOrUnlock(FALSE) is entered directly, without
    // the button.
    g_bChinese = 1;
    MakeLocked("123456");
    m_host.unlockAnswers = {{UnlockPromptResult::Ok, "000000"}};
    m_lock.LockOrUnlock(FALSE);
    EXPECT_EQ(m_host.messages, std::vector<std::string>{"输入密码与加密文件密码不匹配!"});
}

// recordOf gives the default record each output should get. Type 2 takes records 0 to 7, while
// types 3 and 4 give their last two outputs records 8 and 9. The subwoofer codes 22 and 23 sit on
// outputs 5 and 6 for type 3 and on outputs 7 and 8 otherwise.
TEST_F(DataLockTest, ResetOfLockedDataRestoresRecordsMapCrossoversAndMixes) {
    struct Case {
        int deviceType;
        std::array<BYTE, NUM_OUTPUTS> codes;
        std::array<int, NUM_OUTPUTS> recordOf; // default record of each output
    } cases[] = {
        {2, {6, 12, 15, 18, 0, 0, 22, 23}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {3, {6, 12, 15, 18, 22, 23, 0, 0}, {0, 1, 2, 3, 4, 5, 8, 9}},
        {4, {6, 12, 15, 18, 0, 0, 22, 23}, {0, 1, 2, 3, 4, 5, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceType);
        m_host = FakeLockHost();
        g_nDeviceType = c.deviceType;
        MakeLocked("123456");
        SetLockOption(1);
        // Sets the flag that OnLockButton raises, as the new-password test shows, because this
        // flow is entered through LockOrUnlock directly.
        g_bLockPromptFromButton = 1;
        m_host.unlockAnswers = {{UnlockPromptResult::Reset, ""}};
        m_lock.LockOrUnlock(FALSE);

        // After a reset both flags are 0: the data are neither locked nor unlocked by a code.
        EXPECT_EQ(g_bDataLocked.load(), 0);
        EXPECT_EQ(g_bDataUnlocked.load(), 0);
        bool defaultsDisagree = false;
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            SCOPED_TRACE(i);
            const BYTE code = c.codes[static_cast<size_t>(i)];
            EXPECT_EQ(g_posState[POS_STATE_OUTPUTS + i], code);
            EXPECT_EQ(g_speakerMap[static_cast<size_t>(i)], code);
            // The record is the default one, except that its position byte is the map's code and its
            // lock block an unlocked one (output 1 keeps its lock option).
            OutputRecord expected =
                ResetRecord(g_defOutRecords[c.recordOf[static_cast<size_t>(i)]], i == 0 ? 1 : 0);
            // Set when at least one default record's position differs from the map's code, so the
            // copy of the map code into the record is actually exercised.
            defaultsDisagree |= expected.position != code;
            expected.position = code;
            EXPECT_TRUE(g_curImage.outputs[i] == expected);
            EXPECT_EQ(g_pOutData[i]->GetPositionCode(), code);
        }
        EXPECT_TRUE(defaultsDisagree); // otherwise the case would not show the position fix

        ASSERT_EQ(m_host.sends.size(), 1u);
        EXPECT_TRUE(m_host.sends[0].lockHeld);
        EXPECT_EQ(m_host.sends[0].positions, c.codes); // the batch carries the map's codes
        ASSERT_EQ(m_host.mixes.size(), static_cast<size_t>(NUM_OUTPUTS));
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            EXPECT_EQ(m_host.mixes[static_cast<size_t>(i)].output, i);
            EXPECT_EQ(m_host.mixes[static_cast<size_t>(i)].code, c.codes[static_cast<size_t>(i)]);
        }
        // The positions' crossovers and mix rows are set before the preset carries them.
        EXPECT_LT(IndexOf("ClearOutputLinks"), IndexOf("RestoreDefaultMap"));
        EXPECT_LT(IndexOf("RestoreDefaultMap"), IndexOf("Mix"));
        EXPECT_LT(IndexOf("Mix"), IndexOf("SendPreset"));
        EXPECT_LT(IndexOf("SendPreset"), IndexOf("RefreshPages"));
        EXPECT_EQ(m_host.layout, FALSE);
        EXPECT_FALSE(m_host.lockButton);
    }
}

// Each row gives an output's expected position code and its high-pass and low-pass frequency,
// family and slope after a reset. The reset's crossover depends on the speaker code, read back
// through g_pOutData.
TEST_F(DataLockTest, ResetCrossoverFollowsTheSpeakerCode) {
    struct Row {
        int output;
        int code;
        int hpFreq, hpFamily, hpSlope, lpFreq, lpFamily, lpSlope;
    };
    // Device type 3 puts the subwoofers on outputs 5 and 6 (indexes 4 and 5).
    g_nDeviceType = 3;
    MakeLocked("123456");
    g_bLockPromptFromButton = 1;
    m_host.unlockAnswers = {{UnlockPromptResult::Reset, ""}};
    m_lock.LockOrUnlock(FALSE);
    const Row type3[] = {
        {0, 6, 70, 1, 1, 20000, 1, 1},  {1, 12, 70, 1, 1, 20000, 1, 1}, {2, 15, 80, 1, 1, 20000, 1, 1},
        {3, 18, 80, 1, 1, 20000, 1, 1}, {4, 22, 27, 2, 3, 55, 2, 1},    {5, 23, 27, 2, 3, 55, 2, 1},
    };
    for (const Row& r : type3) {
        SCOPED_TRACE(r.output);
        CFilter* hp = g_pOutData[r.output]->GetHPF();
        CFilter* lp = g_pOutData[r.output]->GetLPF();
        EXPECT_EQ(hp->GetFreq(), r.hpFreq);
        EXPECT_EQ(hp->GetFamily(), r.hpFamily);
        EXPECT_EQ(hp->GetSlope(), r.hpSlope);
        EXPECT_EQ(lp->GetFreq(), r.lpFreq);
        EXPECT_EQ(lp->GetFamily(), r.lpFamily);
        EXPECT_EQ(lp->GetSlope(), r.lpSlope);
    }

    // Every other row of the table, through the codes of a restored map on a type-2 device: the
    // subwoofers on outputs 7 and 8 keep slope 1.
    g_nDeviceType = 2;
    // These codes are the restored map the reset reads. They differ from MakeLocked's 1..8 on
    // outputs 6 to 8, so the code 24 expected on output 7 can only have come from g_posStateInit.
    const BYTE codes[NUM_OUTPUTS] = {1, 2, 3, 4, 5, 0, 24, 22};
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        g_posStateInit[POS_STATE_OUTPUTS + i] = codes[i];
    // Scribbles the records again for the second round. The prompt flag is still 1 from the first
    // round.
    MakeLocked("123456");
    m_host.unlockAnswers = {{UnlockPromptResult::Reset, ""}};
    m_lock.LockOrUnlock(FALSE);
    const Row type2[] = {
        {0, 1, 3400, -1, 1, 20000, -1, 1}, {1, 2, 600, -1, 1, 1900, -1, 1}, {2, 3, 70, -1, 1, 320, -1, 1},
        {3, 4, 600, -1, 1, 20000, -1, 1},  {4, 5, 70, -1, 1, 1900, -1, 1},  {6, 24, 27, 2, 1, 55, 2, 1},
        {7, 22, 27, 2, 1, 55, 2, 1},
    };
    for (const Row& r : type2) {
        SCOPED_TRACE(r.output);
        CFilter* hp = g_pOutData[r.output]->GetHPF();
        CFilter* lp = g_pOutData[r.output]->GetLPF();
        // A family of -1 in a row means that row's family is not checked.
        EXPECT_EQ(g_pOutData[r.output]->GetPositionCode(), r.code);
        EXPECT_EQ(hp->GetFreq(), r.hpFreq);
        EXPECT_EQ(hp->GetSlope(), r.hpSlope);
        EXPECT_EQ(lp->GetFreq(), r.lpFreq);
        EXPECT_EQ(lp->GetSlope(), r.lpSlope);
        if (r.hpFamily >= 0) {
            EXPECT_EQ(hp->GetFamily(), r.hpFamily);
            EXPECT_EQ(lp->GetFamily(), r.lpFamily);
        }
    }
}

TEST_F(DataLockTest, ResetButtonWhileUnlockedDoesNothing) {
    // The lock button is up: its prompt asks for a new password, and a reset there clears nothing.
    for (OutputRecord& out : g_curImage.outputs)
        std::memset(&out, 0x77, sizeof out);
    // Snapshot taken after the scribble, so a restore of any record would make the comparison
    // fail.
    const PresetImage before = g_curImage;
    m_host.unlockAnswers = {{UnlockPromptResult::Reset, ""}};
    m_lock.OnLockButton();
    EXPECT_TRUE(g_curImage == before);
    EXPECT_TRUE(m_host.sends.empty());
    EXPECT_TRUE(m_host.mixes.empty());
}

TEST_F(DataLockTest, LockStateAfterADeviceRead) {
    // The code as the device sends it: scrambled, padded with blanks.
    const char code[6] = {' ', '1', '2', '3', '4', ' '};
    struct Case {
        const char* name;
        BYTE marker;
        int oldFormat;
        bool locked;
    } cases[] = {
        {"blank marker", ' ', 0, false},
        {"old all-presets format", '!', 1, false},
        {"locked", '!', 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from freshly initialised data. "keep" is a marker that must survive
        // when the read is not locked.
        InitData();
        g_strLockPassword = "keep";
        g_bOldAllPresetsFile = c.oldFormat;
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            // Gives each of the first 296 bytes of every record its own value, i*31+k truncated to
            // a byte. For example, output 2's byte 5 is 36. This lets any unscrambled byte be
            // checked one by one.
            BYTE* bytes = reinterpret_cast<BYTE*>(&g_curImage.outputs[i]);
            for (int k = 0; k < 296; ++k)
                bytes[k] = static_cast<BYTE>(i * 31 + k);
        }
        LockMarkBlock mark{};
        mark.marker = c.marker;
        mark.lockOption = 1;
        // The code is written in the scrambled form a locked frame carries, each byte XORed with
        // LOCK_MASK.
        for (int k = 0; k < 6; ++k)
            mark.code[k] = static_cast<char>(code[k] ^ LOCK_MASK);
        g_curImage.outputs[0].SetLockMark(mark);
        const PresetImage before = g_curImage;
        m_lock.LoadLockState(0);

        EXPECT_EQ(g_bDataLocked.load(), c.locked ? 1 : 0);
        if (!c.locked) {
            EXPECT_TRUE(g_curImage == before);
            EXPECT_STREQ(g_strLockPassword, "keep");
            continue;
        }
        // The code " 1234 " comes back with its end blanks dropped.
        EXPECT_STREQ(g_strLockPassword, "1234");
        // Every byte a locked frame scrambles comes back plain: whole records but output 1's marker.
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            const BYTE* now = reinterpret_cast<const BYTE*>(&g_curImage.outputs[i]);
            const BYTE* was = reinterpret_cast<const BYTE*>(&before.outputs[i]);
            for (int k = 0; k < 296; ++k) {
                // In output 1's record byte 288 is the marker, left as '!', and bytes 290 to 295
                // return as the plain code with its blanks. Every other byte is XORed with
                // LOCK_MASK once more.
                if (i == 0 && k == 288)
                    ASSERT_EQ(now[k], '!');
                else if (i == 0 && k >= 290)
                    ASSERT_EQ(now[k], static_cast<BYTE>(code[k - 290])) << k;
                else
                    ASSERT_EQ(now[k], was[k] ^ LOCK_MASK) << i << ":" << k;
            }
        }
    }
    g_bOldAllPresetsFile = 0;
}

TEST_F(DataLockTest, LockCodeInGbkComesBackAsText) {
    char gbk[8] = {};
    // The GBK form of "ab中文" fills exactly the six code bytes. Reading it back must give the same
    // text, and that text must match as a password.
    ASSERT_TRUE(WriteGbkField(gbk, 6, "ab中文", FieldOverflow::Refuse, 6));
    LockMarkBlock mark{};
    mark.marker = '!';
    for (int k = 0; k < 6; ++k)
        mark.code[k] = static_cast<char>(gbk[k] ^ LOCK_MASK);
    g_curImage.outputs[0].SetLockMark(mark);
    m_lock.LoadLockState(0);
    EXPECT_STREQ(g_strLockPassword, "ab中文");
    EXPECT_TRUE(CDataLock::MatchesPassword("ab中文", g_strLockPassword));
}

// The lock option was cleaned where the read committed (CPresetCommit), before the preset's
// frames: the handler after the load leaves the image as it went out.
TEST_F(DataLockTest, PresetFileLoadedTakesTheCodeAndLeavesTheImageAsSent) {
    struct Case {
        int locked;
        BYTE option;
        BYTE optionAfter;
        const char* password;
    } cases[] = {{1, 2, 2, "abc"}, {1, 1, 1, "abc"}, {0, 7, 7, "old"}, {0, 0, 0, "old"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        m_host = FakeLockHost();
        g_strLockPassword = "old";
        g_bDataLocked = c.locked;
        LockMarkBlock mark{};
        mark.marker = c.locked ? '!' : ' ';
        mark.lockOption = c.option;
        // Only when the data are locked is the code taken, trimmed to "abc". Unlocked cases keep
        // "old", and in every case the option byte stays as it was sent.
        std::memcpy(mark.code, " abc  ", 6);
        g_curImage.outputs[0].SetLockMark(mark);
        m_lock.OnPresetFileLoaded();
        EXPECT_STREQ(g_strLockPassword, c.password);
        EXPECT_EQ(g_curImage.outputs[0].GetLockMark().lockOption, c.optionAfter);
        EXPECT_EQ(m_host.layout, c.locked);
        EXPECT_EQ(m_host.lockButton, c.locked);
        // Pages are refreshed in every case, locked or not.
        EXPECT_NE(IndexOf("RefreshPages"), m_host.log.size());
    }
}

// Yes resets the data, sending a preset only when the link is open. No and Cancel close the
// program and leave the locked image intact. Neither path touches the map or the position state.
TEST_F(DataLockTest, DataRangeErrorResetsOnYesAndClosesOtherwise) {
    struct Case {
        int answer;
        BOOL linkOpen;
        bool reset;
        size_t sends;
    } cases[] = {
        {IDYES, TRUE, true, 1}, {IDYES, FALSE, true, 0}, {IDNO, TRUE, false, 0}, {IDCANCEL, TRUE, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer * 10 + c.linkOpen);
        InitData();
        m_host = FakeLockHost();
        m_host.answer = c.answer;
        m_host.linkOpen = c.linkOpen;
        g_nDeviceType = 3; // the first eight defaults whatever the type
        MakeLocked("123456");
        // Raised so the test can see that the reset clears it.
        g_bLockLook = 1;
        const PresetImage before = g_curImage;
        // Sized to take g_posState whole, because all of its bytes are copied and compared after
        // the call.
        std::array<BYTE, 36> posBefore{};
        std::memcpy(posBefore.data(), g_posState, sizeof g_posState);
        const SystemRecord mapBefore = g_speakerMap;
        m_lock.OnDataRangeError();

        EXPECT_EQ(m_host.questions,
                  std::vector<std::string>{"File Data Error!\n Click 'Yes', clear the current data. "
                                           "Click on 'No' to exit the program!"});
        EXPECT_EQ(m_host.sends.size(), c.sends);
        EXPECT_TRUE(g_speakerMap == mapBefore); // the map is never touched
        EXPECT_EQ(std::memcmp(posBefore.data(), g_posState, sizeof g_posState), 0);
        if (!c.reset) {
            EXPECT_EQ(m_host.closes, 1);
            EXPECT_TRUE(g_curImage == before);
            EXPECT_EQ(g_bDataLocked.load(), 1);
            continue;
        }
        EXPECT_EQ(m_host.closes, 0);
        EXPECT_EQ(g_bDataLocked.load(), 0);
        EXPECT_EQ(g_bLockLook.load(), 0);
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            // The locked records' option bytes were no option: 0.
            OutputRecord expected = ResetRecord(g_defOutRecords[i], 0);
            // The expected position comes from the unchanged position state, which is 1..8 after
            // MakeLocked.
            expected.position = g_posState[POS_STATE_OUTPUTS + i];
            // Tweeter codes (1 here) get the tweeter fix of the crossover; compare the rest.
            expected.xover = g_curImage.outputs[i].xover;
            EXPECT_TRUE(g_curImage.outputs[i] == expected) << i;
            EXPECT_EQ(g_pOutData[i]->GetPositionCode(), g_posState[POS_STATE_OUTPUTS + i]) << i;
        }
        EXPECT_GE(g_curImage.outputs[0].xover.hpFreq, 1000); // output 1 holds code 1, a tweeter
        if (c.sends) {
            EXPECT_TRUE(m_host.sends[0].lockHeld);
            EXPECT_EQ(m_host.sends[0].positions, (std::array<BYTE, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
        }
        EXPECT_EQ(m_host.layout, FALSE);
        EXPECT_FALSE(m_host.lockButton);
    }
}

TEST_F(DataLockTest, AccessCodeOpensTheSettingsPopupUntilTheProgramEnds) {
    // Cancel: nothing. A wrong code: the message, no popup, asked again next time.
    m_lock.OnSettingsPopupButton();
    EXPECT_EQ(m_host.passwordPrompts, 1);
    EXPECT_TRUE(m_host.messages.empty());
    m_host.passwordAnswers = {"123456"};
    m_lock.OnSettingsPopupButton();
    EXPECT_EQ(m_host.messages, std::vector<std::string>{"Password error!"});
    EXPECT_EQ(m_host.popups, 0);
    EXPECT_EQ(g_bSettingsPopupUnlocked.load(), 0);

    // This code opens the popup and raises the flag. After that, further presses open the popup
    // without prompting.
    m_host.passwordAnswers = {"472918"};
    m_lock.OnSettingsPopupButton();
    EXPECT_EQ(m_host.passwordPrompts, 3);
    EXPECT_EQ(m_host.popups, 1);
    EXPECT_EQ(g_bSettingsPopupUnlocked.load(), 1);
    m_lock.OnSettingsPopupButton();
    EXPECT_EQ(m_host.passwordPrompts, 3); // no further prompt
    EXPECT_EQ(m_host.popups, 2);

    // Clearing the flag makes the next press prompt again. With Chinese selected, a wrong code
    // gives the Chinese error text.
    g_bSettingsPopupUnlocked = 0;
    g_bChinese = 1;
    m_host.passwordAnswers = {"472919"};
    m_lock.OnSettingsPopupButton();
    EXPECT_EQ(m_host.messages.back(), "密码错误！");
}

// A read made while the old-format flag is set treats the '!' marker as unlocked and clears the
// flag. The next read of the same mark is taken as locked.
TEST_F(DataLockTest, OldFileMarkServesOneDeviceReadOnly) {
    g_bOldAllPresetsFile = 1;
    LockMarkBlock mark = g_curImage.outputs[0].GetLockMark();
    mark.marker = '!';
    g_curImage.outputs[0].SetLockMark(mark);
    m_lock.LoadLockState(0);
    EXPECT_EQ(g_bDataLocked.load(), 0);
    EXPECT_EQ(g_bOldAllPresetsFile.load(), 0);
    // Writes the same mark again, so the second read gets exactly the first read's input.
    g_curImage.outputs[0].SetLockMark(mark);
    m_lock.LoadLockState(0);
    EXPECT_EQ(g_bDataLocked.load(), 1) << "a later locked read is taken as locked";
}
