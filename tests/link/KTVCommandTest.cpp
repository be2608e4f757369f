// The reply parser and dispatcher: framing over arbitrary feeds, the checks, matching answers to
// the head packet, the stores into the image and the system records, and the progress messages.
#include "LinkTestSupport.h"

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/LinkViewServices.h"
#include "model/DataDefine.h"
#include "model/DeviceStateSerials.h"
#include "model/Globals.h"
#include "model/RecordFrames.h"
#include "support/ResetLinkGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

namespace {

class ReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        r9test::ResetLinkGlobals();
        g_nLinkState = LINK_USB;
        m_cmd.SetOwner(m_sink.Handle());
    }
    void TearDown() override {
        m_cmd.ClearQueue();
        r9test::ResetLinkGlobals();
        m_sink.Pump();
    }
    // A read request at the head, as every answer needs one.
    CSendData* QueueRead(int progress = 0) {
        auto p = BuildSystemReadFrame(CMD_DEVICE_STATE, 0);
        p->SetProgress(progress);
        CSendData* raw = p.get();
        m_cmd.AddPacket(std::move(p));
        return raw;
    }
    int Feed(const std::vector<BYTE>& bytes) {
        return m_cmd.FeedBytes(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Feeds a frame in 65-byte reports, as the USB read does; the result of the last report.
    int FeedReports(const std::vector<BYTE>& frame) {
        m_cmd.SetUsbOpen(TRUE);
        int r = 0;
        for (size_t at = 0; at < frame.size(); at += 64) {
            std::memset(g_hidInReport, 0, sizeof g_hidInReport);
            std::memcpy(g_hidInReport + 1, frame.data() + at, std::min<size_t>(64, frame.size() - at));
            r = m_cmd.FeedHidReport(HID_IN_REPORT_SIZE);
        }
        return r;
    }

    MessageSink m_sink;
    CKTVCommand m_cmd;
};

std::vector<BYTE> Cat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- Framing ---------------------------------------------------------------------------------

TEST_F(ReplyTest, StreamsAreFramedOnlyAtExactlyThreeSyncBytesAndPassingChecks) {
    const std::vector<BYTE> ack = Ack();
    std::vector<BYTE> badXor = ack;
    badXor[badXor.size() - 2] ^= 1;
    std::vector<BYTE> badEnd = ack;
    badEnd.back() = 0xAB;
    struct Case {
        const char* name;
        std::vector<std::vector<BYTE>> feeds;
        bool answered;
    } cases[] = {
        {"plain", {ack}, true},
        {"leading garbage", {Cat({0x00, 0x6B, 0xEE, 0x6B, 0x12}, ack)}, true},
        {"four sync bytes", {Cat({0x6B}, ack)}, false},
        {"zero before three", {Cat({0x00}, ack)}, true},
        {"header split 6B 6B | 6B EE", {{0x6B, 0x6B}, {ack.begin() + 2, ack.end()}}, true},
        {"split in the length field", {{ack.begin(), ack.begin() + 13}, {ack.begin() + 13, ack.end()}}, true},
        {"one byte per feed", {}, true},
        {"checksum off by one", {badXor}, false},
        {"wrong end byte", {badEnd}, false},
        {"trailing padding", {Cat(ack, std::vector<BYTE>(48, 0))}, true},
    };
    for (const BYTE b : ack)
        cases[6].feeds.push_back({b});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cmd.ClearQueue();
        QueueRead();
        int last = 0;
        for (const auto& f : c.feeds)
            last = Feed(f);
        EXPECT_EQ(m_cmd.GetQueueCount(), c.answered ? 0 : 1);
        EXPECT_EQ(last, c.answered ? 1 : 0);
    }
}

TEST_F(ReplyTest, OversizeLengthFieldIsRejectedAndHuntingResumes) {
    QueueRead();
    // A header claiming 0xFFFF payload bytes, then a long run of bytes: nothing may be stored
    // past the frame buffer, and the next real answer must still be found.
    std::vector<BYTE> hostile = {0x6B, 0x6B, 0x6B, 0xEE, FRAME_DATA, 1,    0,    GROUP_OUTPUT,
                                 0,    0,    0,    0,    0xFF,       0xFF, 0x55, 0x55};
    EXPECT_EQ(Feed(hostile), 0);
    EXPECT_FALSE(m_cmd.IsSynced());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Feed(std::vector<BYTE>(400, 0x55)), 0);
    EXPECT_EQ(Feed(Ack()), 1);
    EXPECT_EQ(m_cmd.GetQueueCount(), 0);
}

TEST_F(ReplyTest, WholeOutputRecordOverFiveHidReportsIsStored) {
    std::vector<BYTE> rec(sizeof(OutputRecord));
    for (size_t i = 0; i < rec.size(); ++i)
        rec[i] = static_cast<BYTE>(i * 7 + 3);
    QueueRead();
    const auto frame = Answer(FRAME_DATA, 0, GROUP_OUTPUT, 2, FRAME_BANK, rec);
    ASSERT_EQ(frame.size(), 312u);
    EXPECT_EQ(FeedReports(frame), 1);
    EXPECT_EQ(std::memcmp(&g_curImage.outputs[2], rec.data(), rec.size()), 0);
    EXPECT_EQ(m_cmd.GetQueueCount(), 0);
}

TEST_F(ReplyTest, FrameOfAnotherTypeSplitAfterTwoSyncBytesIsFoundAndLeavesTheQueue) {
    // 6B 6B | 6B EE A2 ...: a request type coming back is still one whole frame.
    CSendData* head = QueueRead();
    const auto other = Answer(0xA2, 0, GROUP_SYSTEM, CMD_DEVICE_STATE, 0, {1, 2, 3});
    EXPECT_EQ(Feed({other.begin(), other.begin() + 2}), 0);
    EXPECT_FALSE(m_cmd.IsSynced());
    EXPECT_EQ(Feed({other.begin() + 2, other.end()}), 1);
    EXPECT_FALSE(m_cmd.IsSynced());
    EXPECT_EQ(m_cmd.GetCollected(), 0);
    EXPECT_EQ(m_cmd.GetQueueCount(), 1);
    EXPECT_EQ(m_cmd.GetHeadPacket(), head);
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_DEVICE_STATE), 0) << "nothing is stored from it";
    // Hunting goes on: the real answer still ends the head.
    EXPECT_EQ(Feed(Ack()), 1);
    EXPECT_EQ(m_cmd.GetQueueCount(), 0);
}

TEST_F(ReplyTest, HidReportWithoutOpenDeviceOrCountIsTakenAsDone) {
    m_cmd.SetUsbOpen(FALSE);
    EXPECT_EQ(m_cmd.FeedHidReport(HID_IN_REPORT_SIZE), 1);
    m_cmd.SetUsbOpen(TRUE);
    EXPECT_EQ(m_cmd.FeedHidReport(0), 1);
}

// ---- The serial exchange -------------------------------------------------------------------

// The serial thread takes the head as its current packet while the mark is set; once the
// answer removed the head, neither the mark nor the status of that exchange may remain.
TEST_F(ReplyTest, RemovingTheHeadEndsTheSerialExchange) {
    std::vector<BYTE> badXor = Ack();
    badXor[badXor.size() - 2] ^= 1;
    struct Case {
        const char* name;
        std::vector<BYTE> answer;
        bool removed;
    } cases[] = {
        {"ack", Ack(), true},
        {"record answer", Answer(FRAME_DATA, 0, GROUP_OUTPUT, 1, 0, std::vector<BYTE>(296, 0)), true},
        {"resend", Answer(FRAME_RESEND, 0, GROUP_SYSTEM, 0, 0, {}), false},
        {"other type", Answer(0xA2, 0, GROUP_SYSTEM, 0, 0, {}), false},
        {"bad checksum", badXor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cmd.ClearQueue();
        QueueRead();
        QueueRead();
        m_cmd.ClearSerialStatus();
        g_bSerialPacketCurrent = 1;
        std::memset(g_serialFlags, 0x11, sizeof g_serialFlags);
        Feed(c.answer);
        EXPECT_EQ(m_cmd.GetQueueCount(), c.removed ? 1 : 2);
        EXPECT_EQ(g_bSerialPacketCurrent.load(), c.removed ? 0 : 1);
        EXPECT_EQ(m_cmd.IsFrameComplete(), c.removed ? 0 : 1);
        EXPECT_EQ(g_serialFlags[0], c.removed ? 0 : 0x11);
        EXPECT_EQ(g_serialFlags[13], c.removed ? 0 : 0x11);
    }
    // Nothing to remove: nothing changes.
    m_cmd.ClearQueue();
    m_cmd.RemoveHead();
    EXPECT_EQ(g_bSerialPacketCurrent.load(), 1);
    EXPECT_EQ(m_cmd.IsFrameComplete(), 1);
    EXPECT_EQ(g_serialFlags[5], 0x11);
}

TEST_F(ReplyTest, EndingALongWaitTellsTheOwnerAndDropsThePacketOnlyForResultZero) {
    const struct {
        int result;
        int left;
    } cases[] = {{0, 1}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        m_cmd.ClearQueue();
        auto reset = BuildSystemFrame(CMD_WIFI_RESET, 0);
        reset->SetLongWait(1);
        m_cmd.AddPacket(std::move(reset));
        QueueRead();
        const int before = m_sink.Count(WM_WIFI_RESET_DONE);
        EXPECT_EQ(m_cmd.EndLongWait(c.result), 1);
        m_sink.Pump();
        EXPECT_EQ(m_cmd.GetQueueCount(), c.left);
        ASSERT_EQ(m_sink.Count(WM_WIFI_RESET_DONE), before + 1);
        EXPECT_EQ(m_sink.Last(WM_WIFI_RESET_DONE)->lParam, c.result);
    }
    // Any other head, or none: nothing is removed and nothing is told.
    m_cmd.ClearQueue();
    const int told = m_sink.Count(WM_WIFI_RESET_DONE);
    EXPECT_EQ(m_cmd.EndLongWait(0), 0);
    QueueRead();
    EXPECT_EQ(m_cmd.EndLongWait(0), 0);
    m_sink.Pump();
    EXPECT_EQ(m_cmd.GetQueueCount(), 1);
    EXPECT_EQ(m_sink.Count(WM_WIFI_RESET_DONE), told);
}

// ---- Link check and empty answers -------------------------------------------------------------

TEST_F(ReplyTest, LinkCheckAcceptsOnlyItsOwnAnswer) {
    struct Case {
        const char* name;
        std::vector<BYTE> answer;
        bool accepted;
    } cases[] = {
        {"the answer", SysData(CMD_LINK_CHECK, {0}), true},
        {"payload 1", SysData(CMD_LINK_CHECK, {1}), false},
        {"two bytes", SysData(CMD_LINK_CHECK, {0, 0}), false},
        {"other record", SysData(CMD_VERSION, {0}), false},
        {"other group", Answer(FRAME_DATA, 0, GROUP_OUTPUT, CMD_LINK_CHECK, 0, {0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cmd.ClearQueue();
        g_bLinkCheckPending = 1;
        QueueRead();
        EXPECT_EQ(Feed(c.answer), c.accepted ? 1 : 0);
        EXPECT_EQ(m_cmd.GetQueueCount(), c.accepted ? 0 : 1);
        EXPECT_EQ(g_bLinkCheckPending.load(), c.accepted ? 0 : 1);
    }
    // While pending, a version answer is ignored too.
    g_bLinkCheckPending = 1;
    m_cmd.ClearQueue();
    QueueRead();
    Feed(SysData(CMD_VERSION, std::vector<BYTE>(11, 'X')));
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_VERSION_RECEIVED), 0);
}

TEST_F(ReplyTest, EmptyDataAnswerStopsTransfersAndKeepsTheHead) {
    QueueRead();
    EXPECT_EQ(Feed(SysData(CMD_DEVICE_STATE, {})), 1);
    EXPECT_EQ(g_bTransfersStopped.load(), 1);
    EXPECT_EQ(m_cmd.GetQueueCount(), 1);
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_EMPTY_REPLY), 1);
}

// ---- Record stores -------------------------------------------------------------------------------

TEST_F(ReplyTest, RecordAnswersLandByBankAndPresetAndEndTheirReads) {
    struct Case {
        int bank;
        int preset;
        PresetImage* target;
        UINT message; // 0: none
        WPARAM wParam;
    } cases[] = {
        {FRAME_BANK, 0, &g_curImage, WM_LIVE_DATA_RECEIVED, 0},
        {FRAME_BANK, 3, &g_storedPresets[2], 0, 0},
        {FRAME_BANK, 6, &g_storedPresets[5], WM_PRESETS_RECEIVED, 6},
        {0, 3, &g_curImage, WM_LIVE_DATA_RECEIVED, 3},
        {FRAME_BANK, 7, &g_curImage, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bank " << c.bank << " preset " << c.preset);
        InitData();
        m_sink.Clear();
        std::vector<BYTE> out(sizeof(OutputRecord), static_cast<BYTE>(0x40 + c.preset));
        std::vector<BYTE> in(sizeof(InputRecord), static_cast<BYTE>(0x60 + c.preset));
        QueueRead();
        QueueRead();
        Feed(Answer(FRAME_DATA, c.preset, GROUP_INPUT, 5, c.bank, in));
        Feed(Answer(FRAME_DATA, c.preset, GROUP_OUTPUT, 7, c.bank, out));
        EXPECT_EQ(std::memcmp(&c.target->inputs[5], in.data(), in.size()), 0);
        EXPECT_EQ(std::memcmp(&c.target->outputs[7], out.data(), out.size()), 0);
        m_sink.Pump();
        const int live = m_sink.Count(WM_LIVE_DATA_RECEIVED);
        const int presets = m_sink.Count(WM_PRESETS_RECEIVED);
        EXPECT_EQ(live + presets, c.message ? 1 : 0);
        if (c.message) {
            ASSERT_NE(m_sink.Last(c.message), nullptr);
            EXPECT_EQ(m_sink.Last(c.message)->wParam, c.wParam);
        }
    }
}

TEST_F(ReplyTest, RecordIndexOutsideTheImageIsConsumedWithoutStoring) {
    const PresetImage before = g_curImage;
    const PresetImage stored6 = g_storedPresets[5];
    for (const auto& [group, index] :
         std::vector<std::pair<int, int>>{{GROUP_INPUT, 6}, {GROUP_OUTPUT, 8}, {GROUP_OUTPUT, 255}}) {
        QueueRead();
        const int size = group == GROUP_INPUT ? 288 : 296;
        EXPECT_EQ(Feed(Answer(FRAME_DATA, 0, group, index, FRAME_BANK, std::vector<BYTE>(size, 0xE7))), 1);
        EXPECT_EQ(m_cmd.GetQueueCount(), 0);
    }
    EXPECT_TRUE(g_curImage == before);
    EXPECT_TRUE(g_storedPresets[5] == stored6);
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_LIVE_DATA_RECEIVED), 0);
}

// ---- System records ------------------------------------------------------------------------------

TEST_F(ReplyTest, PresetNamesAreCutAndCleaned) {
    std::vector<BYTE> name = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 0};
    name[4] = 0x80;
    name[6] = 0x1F;
    g_storedPresets[1].system.name[15] = 0x5A;
    QueueRead();
    Feed(SysData(CMD_PRESET_NAME, name, 2));
    const char* got = g_storedPresets[1].system.name;
    EXPECT_EQ(std::string(got, 4), "ABCD");
    EXPECT_EQ(got[4], 0);
    EXPECT_EQ(got[5], 'F');
    EXPECT_EQ(got[6], 0);
    EXPECT_EQ(std::string(got + 7, 6), "HIJKLM");
    EXPECT_EQ(got[13], 0);
    EXPECT_EQ(got[14], 0);
    EXPECT_EQ(got[15], 0) << "the program keeps a byte where the device holds the name's closing 0";
}

TEST_F(ReplyTest, ShortPayloadsNeverCopyStaleBytes) {
    // A long answer first leaves its bytes in the parser's buffer; short answers after it must
    // only change what they carry.
    QueueRead();
    Feed(Answer(FRAME_DATA, 0, GROUP_OUTPUT, 0, FRAME_BANK, std::vector<BYTE>(296, 0xEE)));
    std::memset(&g_pcSourceSet, 0x11, sizeof g_pcSourceSet);
    std::memset(&g_speakerMap, 0x22, sizeof g_speakerMap);
    std::memset(g_strDevVersion, 'v', 11);
    std::memset(&g_lockRecord, 0x33, sizeof g_lockRecord);
    const struct {
        int cmd;
        BYTE* field;
        int size;
        BYTE keep;
    } cases[] = {
        {CMD_SOURCE_SET, reinterpret_cast<BYTE*>(&g_pcSourceSet), 8, 0x11},
        {CMD_SPEAKER_MAP, reinterpret_cast<BYTE*>(&g_speakerMap), 8, 0x22},
        {CMD_VERSION, reinterpret_cast<BYTE*>(g_strDevVersion), 11, 'v'},
        {CMD_LOCK_RECORD, reinterpret_cast<BYTE*>(&g_lockRecord), 10, 0x33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        QueueRead();
        Feed(SysData(c.cmd, {0x01, 0x02}));
        m_cmd.TakeViewWait();
        const BYTE x = c.cmd == CMD_LOCK_RECORD ? LOCK_MASK : 0;
        EXPECT_EQ(c.field[0], 0x01 ^ x);
        EXPECT_EQ(c.field[1], 0x02 ^ x);
        for (int i = 2; i < c.size; ++i)
            EXPECT_EQ(c.field[i], c.keep) << i;
    }
}

TEST_F(ReplyTest, LockRecordIsUnscrambledAndReportedOnlyWhenItsRangeHolds) {
    struct Case {
        int a, b;
        bool posted;
    } cases[] = {{0, 0, false}, {0, 5, false}, {3, 2, false}, {3, 3, true}, {1, 0x1234, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        m_sink.Clear();
        std::vector<BYTE> plain = {
            BYTE(c.a), BYTE(c.a >> 8), BYTE(c.b), BYTE(c.b >> 8), 'c', 'o', 'd', 'e', ' ', ' '};
        std::vector<BYTE> scrambled = plain;
        for (BYTE& v : scrambled)
            v ^= LOCK_MASK;
        QueueRead();
        Feed(SysData(CMD_LOCK_RECORD, scrambled));
        EXPECT_EQ(std::memcmp(&g_lockRecord, plain.data(), plain.size()), 0);
        m_sink.Pump();
        EXPECT_EQ(m_sink.Count(WM_LOCK_RECORD_RECEIVED), c.posted ? 1 : 0);
    }
}

TEST_F(ReplyTest, PresetNumberCopiesTheStoredNameIntoTheLiveOne) {
    std::strcpy(g_storedPresets[3].system.name, "Stage four");
    std::strcpy(g_curImage.system.name, "live");
    QueueRead();
    Feed(SysData(CMD_PRESET_NUMBER, {4}));
    EXPECT_STREQ(g_curImage.system.name, "Stage four");
    EXPECT_EQ(g_curPresetNo[0], 4);
    QueueRead();
    Feed(SysData(CMD_PRESET_NUMBER, {0}));
    EXPECT_STREQ(g_curImage.system.name, "Stage four");
    EXPECT_EQ(g_curPresetNo[0], 0);
}

TEST_F(ReplyTest, DeviceStateNoticesCoalesceToTheNewest) {
    std::vector<BYTE> first(30, 1);
    std::vector<BYTE> second(12, 2);
    QueueRead();
    Feed(SysData(CMD_DEVICE_STATE, first));
    QueueRead();
    Feed(SysData(CMD_DEVICE_STATE, second));
    m_sink.Pump();
    ASSERT_EQ(m_sink.Count(WM_DEVICE_STATE), 1);
    EXPECT_EQ(m_sink.Last(WM_DEVICE_STATE)->lParam, 12);
    EXPECT_EQ(g_devStateBytes[11].load(), 2);
    EXPECT_EQ(g_devStateBytes[12].load(), 1);
}

// The idle poll answers many times a second: only an answer whose shown bytes (input type 0,
// source levels 2..7, master switch 14) differ from the image tells the view.
TEST_F(ReplyTest, DeviceStateTellsTheViewOnlyWhatDiffersFromTheImage) {
    g_pcSourceSet.inputType = 3;
    for (int t = 0; t < NUM_INPUT_TYPES; ++t)
        g_pcSourceSet.sourceLevel[t] = static_cast<BYTE>(20 + t);
    g_systemData.masterOn = 1;
    std::vector<BYTE> same(15, 0);
    same[0] = 3;
    for (int t = 0; t < NUM_INPUT_TYPES; ++t)
        same[2 + static_cast<size_t>(t)] = static_cast<BYTE>(20 + t);
    same[14] = 1;
    struct Case {
        size_t byte;
        bool posted;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{7, true}, Case{8, false},
                          Case{13, false}, Case{14, true}}) {
        std::vector<BYTE> state = same;
        state[c.byte] = static_cast<BYTE>(state[c.byte] + 1);
        QueueRead();
        Feed(SysData(CMD_DEVICE_STATE, state));
        EXPECT_EQ(g_devStateBytes[c.byte].load(), state[c.byte]) << "stored either way";
        m_sink.Pump();
        EXPECT_EQ(m_sink.Count(WM_DEVICE_STATE), c.posted ? 1 : 0) << "byte " << c.byte;
        m_sink.Clear();
    }
    QueueRead();
    Feed(SysData(CMD_DEVICE_STATE, same));
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_DEVICE_STATE), 0);
}

TEST_F(ReplyTest, DeviceStateNoticeNamesThePollItAnswers) {
    const std::vector<BYTE> state(30, 3);
    const CSendData* poll = QueueRead();
    const std::uint64_t serial = poll->GetSerial();
    // The user's source settings queued behind the poll: its answer cannot show them yet.
    m_cmd.AddPacket(BuildSystemFrame(CMD_SOURCE_SET, 0));
    Feed(SysData(CMD_DEVICE_STATE, state));
    m_sink.Pump();
    ASSERT_EQ(m_sink.Count(WM_DEVICE_STATE), 1);
    EXPECT_EQ(m_sink.Last(WM_DEVICE_STATE)->wParam, serial);
    EXPECT_FALSE(g_devStateSerials.Shows(0, serial)) << "the input type";
    EXPECT_FALSE(g_devStateSerials.Shows(3, serial)) << "a source level";
    EXPECT_TRUE(g_devStateSerials.Shows(14, serial)) << "the master byte went out in no write";
    // An answer that finds another request at the head is of unknown age.
    m_cmd.ClearQueue();
    m_cmd.AddPacket(BuildSystemReadFrame(CMD_SOURCE_SET, 0));
    Feed(SysData(CMD_DEVICE_STATE, state));
    m_sink.Pump();
    ASSERT_EQ(m_sink.Count(WM_DEVICE_STATE), 2);
    EXPECT_EQ(m_sink.Last(WM_DEVICE_STATE)->wParam, 0u);
}

// The amplifier's own controls switched the master off and moved the volume, which the state
// report does not carry: the record is read before anything queued behind the poll goes out, and
// the write still queued, like the program's copy, takes the device's value in every byte no road
// of the program set; what the program set stays.
TEST_F(ReplyTest, ARecordTheDeviceChangedIsReadBeforeTheQueuedWritesGoOut) {
    const std::vector<BYTE> atConnect = {57, 0, 0, 0, 0, 0, 1, 0}; // -3 dB, on
    const std::vector<BYTE> device = {50, 0, 0, 0, 0, 0, 0, 0};    // -10 dB, off
    m_cmd.AddPacket(BuildSystemReadFrame(CMD_SYSTEM_DATA, 0));
    Feed(SysData(CMD_SYSTEM_DATA, atConnect));
    ASSERT_EQ(g_systemData.masterVolume.Get(), 57);
    // Queued while the poll is out: an option the user set.
    QueueRead();
    g_systemData.advOption2 = 5;
    m_cmd.QueuePageWrite(CMD_SYSTEM_DATA);
    std::vector<BYTE> state(30, 0);
    Feed(SysData(CMD_DEVICE_STATE, state));
    const CSendData* read = m_cmd.GetHeadPacket();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(m_cmd.GetQueueCount(), 3) << "no read of the system data was queued";
    EXPECT_EQ(read->GetData()[LinkFrame::OFS_TYPE], FRAME_READ);
    EXPECT_EQ(read->GetData()[LinkFrame::OFS_INDEX], CMD_SYSTEM_DATA);
    EXPECT_EQ(g_systemData.masterOn, 0) << "the program's copy did not take the reported switch";
    // Seen the switch off, the user switches on before the answers: the waiting write takes it.
    g_systemData.masterOn = 1;
    m_cmd.QueuePageWrite(CMD_SYSTEM_DATA);
    Feed(SysData(CMD_SYSTEM_DATA, device));
    Feed(SysData(CMD_SYSTEM_DATA, device));
    EXPECT_EQ(g_systemData.masterVolume.Get(), 50);
    EXPECT_EQ(g_systemData.advOption2, 5);
    EXPECT_EQ(g_systemData.masterOn, 1);
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_SYSTEM_DATA_RECEIVED), 3)
        << "the view is not told of the reported switch and of both reads";
    ASSERT_EQ(m_cmd.GetQueueCount(), 1);
    const CSendData* write = m_cmd.GetHeadPacket();
    const BYTE* f = write->GetData();
    EXPECT_TRUE(LinkFrame::IsValid(f, write->GetSize()));
    const BYTE* payload = f + LinkFrame::OFS_PAYLOAD;
    EXPECT_EQ(payload[0], 50) << "the write puts back the program's stale volume";
    EXPECT_EQ(payload[2], 5) << "the user's option is lost";
    EXPECT_EQ(payload[6], 1) << "the user's switch is lost";
    Feed(Ack());
    // Once the device holds the switch, the next report asks for nothing.
    QueueRead();
    state[14] = 1;
    Feed(SysData(CMD_DEVICE_STATE, state));
    EXPECT_EQ(m_cmd.GetQueueCount(), 0);
}

TEST_F(ReplyTest, SpeakerMapAndBootSourceAskForTheSentNotice) {
    for (int cmd : {CMD_SPEAKER_MAP, CMD_BOOT_SOURCE}) {
        QueueRead();
        Feed(SysData(cmd, std::vector<BYTE>(8, 1)));
        EXPECT_TRUE(m_cmd.TakeViewWait());
        EXPECT_FALSE(m_cmd.TakeViewWait());
    }
    QueueRead();
    Feed(SysData(CMD_SLOT_TABLE, std::vector<BYTE>(66, 1)));
    EXPECT_FALSE(m_cmd.TakeViewWait());
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_SYSTEM_RECORD_RECEIVED), 1);
}

// ---- Progress ------------------------------------------------------------------------------------

TEST_F(ReplyTest, BatchEndsPostTransferDoneOnlyWhenAnswered) {
    CSendData* send = QueueRead(7);
    send->SetSendEnd(1);
    // A RESEND asks for the packet again: the batch has not ended.
    EXPECT_EQ(Feed(Answer(FRAME_RESEND, 0, 9, 0, 0, {})), 0);
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_TRANSFER_DONE), 0);
    ASSERT_EQ(m_cmd.GetHeadPacket(), send);
    EXPECT_TRUE(send->IsResend());
    EXPECT_EQ(Feed(Ack()), 1);
    m_sink.Pump();
    ASSERT_EQ(m_sink.Count(WM_TRANSFER_DONE), 1);
    EXPECT_EQ(m_sink.Last(WM_TRANSFER_DONE)->lParam, 1);
    EXPECT_EQ(LinkViewServices().m_nTransferPos.load(), 7);

    CSendData* read = QueueRead(26);
    read->SetReadEnd(1);
    Feed(Answer(FRAME_DATA, 0, GROUP_OUTPUT, 7, FRAME_BANK, std::vector<BYTE>(296, 0)));
    m_sink.Pump();
    EXPECT_EQ(m_sink.Last(WM_TRANSFER_DONE)->lParam, 0);
    EXPECT_EQ(LinkViewServices().m_nTransferPos.load(), 26);
}

TEST_F(ReplyTest, FirmwareEndCountsOnlyWhenAcknowledged) {
    auto end = std::make_unique<CSendData>();
    auto frame = std::make_unique<BYTE[]>(17);
    std::memset(frame.get(), 0, 17);
    end->SetData(std::move(frame));
    end->SetSize(17);
    end->SetStepCode(HEXEnd);
    end->SetProgress(40);
    m_cmd.AddPacket(std::move(end));
    g_nUpdateBarPos = 39;
    g_nUpdateBarMax = 41;
    Feed(Answer(FRAME_RESEND, 0, 9, HEXEnd, 0, {}));
    m_sink.Pump();
    EXPECT_EQ(g_bFirmwareFinished.load(), 0);
    EXPECT_EQ(m_sink.Count(WM_FIRMWARE_DONE), 0);
    EXPECT_EQ(g_nUpdateBarPos.load(), 39);
    Feed(Answer(FRAME_ACK, 0, 9, HEXEnd, 0, {}));
    m_sink.Pump();
    EXPECT_EQ(g_bFirmwareFinished.load(), 1);
    ASSERT_EQ(m_sink.Count(WM_FIRMWARE_DONE), 1);
    EXPECT_EQ(m_sink.Last(WM_FIRMWARE_DONE)->lParam, HEXEnd);
    EXPECT_EQ(g_nUpdateBarPos.load(), 41);
    EXPECT_STREQ(LinkViewServices().m_pUpdateText.load(), g_strFwSuccess);
}

TEST_F(ReplyTest, FirmwareDataStepsStopOneBelowTheMaximum) {
    g_nUpdateBarMax = 3;
    g_nUpdateBarPos = 0;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<CSendData>();
        p->SetData(std::make_unique<BYTE[]>(17));
        p->SetSize(17);
        p->SetStepCode(IAP_DSP_DATA);
        p->SetProgress(i + 1);
        m_cmd.AddPacket(std::move(p));
        Feed(Answer(FRAME_ACK, 0, 9, IAP_DSP_DATA, 0, {}));
    }
    EXPECT_EQ(g_nUpdateBarPos.load(), 2);
    EXPECT_STREQ(LinkViewServices().m_pUpdateText.load(), g_strFwProgramming);
}

} // namespace

TEST_F(ReplyTest, TheSourceSetReadBeforeAClosingWriteKeepsTheDevicesBytesWhereTheProgramChangedNone) {
    const std::vector<BYTE> atConnect = {3, 0, 24, 30, 36, 42, 48, 54};
    m_cmd.AddPacket(BuildSystemReadFrame(CMD_SOURCE_SET, 0));
    Feed(SysData(CMD_SOURCE_SET, atConnect));
    ASSERT_EQ(g_pcSourceSet.inputType, 3);
    // The program changes one level; the batch ends with the check and its write.
    g_pcSourceSet.sourceLevel[4] = 40;
    ASSERT_NE(m_cmd.QueueRecordWrite(CMD_SOURCE_SET, 0, TRUE), 0u) << "the changed level writes nothing";
    EXPECT_TRUE(m_cmd.IsRecordQueued(CMD_SOURCE_SET));
    EXPECT_FALSE(m_cmd.IsRecordQueued(CMD_SYSTEM_DATA));
    // Meanwhile the amplifier picked input 1, set its level, and holds level 5 out of range.
    const std::vector<BYTE> device = {1, 0, 24, 21, 36, 42, 44, 0xEE};
    Feed(SysData(CMD_SOURCE_SET, device));
    struct Row {
        const char* what;
        int byte;
        BYTE want;
    } rows[] = {
        {"the amplifier's input", 0, 1},
        {"the amplifier's level", 3, 21},
        {"the program's changed level", 6, 40},
        {"the program's level where the device's is out of range", 7, 54},
        {"an unchanged level", 2, 24},
    };
    ASSERT_EQ(m_cmd.GetQueueCount(), 1);
    const CSendData* write = m_cmd.GetHeadPacket();
    EXPECT_TRUE(LinkFrame::IsValid(write->GetData(), write->GetSize()));
    const BYTE* payload = write->GetData() + LinkFrame::OFS_PAYLOAD;
    const BYTE* mine = RecordBytes(g_pcSourceSet);
    for (const Row& r : rows) {
        EXPECT_EQ(payload[r.byte], r.want) << "the closing write: " << r.what;
        EXPECT_EQ(mine[r.byte], r.want) << "the program's copy: " << r.what;
    }
    m_sink.Pump();
    EXPECT_EQ(m_sink.Count(WM_SOURCE_SET_RECEIVED), 1) << "the view is not told to show the read";
    Feed(Ack());
    EXPECT_FALSE(m_cmd.IsRecordQueued(CMD_SOURCE_SET));
}

// An input the device has none of (9) in a check's answer: the program keeps its input, and a
// write behind the check puts that back on the device. The connect's plain read takes it, for the
// read's question.
TEST_F(ReplyTest, ASourceSetCheckKeepsTheProgramsInputWhereTheDevicesIsOutOfRange) {
    const std::vector<BYTE> atConnect = {3, 0, 24, 30, 36, 42, 48, 54};
    const std::vector<BYTE> device = {9, 0, 24, 30, 36, 42, 48, 54};
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "a check with a write" : "a check alone");
        m_cmd.AddPacket(BuildSystemReadFrame(CMD_SOURCE_SET, 0));
        Feed(SysData(CMD_SOURCE_SET, atConnect));
        ASSERT_EQ(g_pcSourceSet.inputType, 3);
        if (changed)
            g_pcSourceSet.sourceLevel[4] = 40;
        m_cmd.QueueRecordWrite(CMD_SOURCE_SET, 0, TRUE);
        Feed(SysData(CMD_SOURCE_SET, device));
        EXPECT_EQ(g_pcSourceSet.inputType, 3) << "the program took the device's input 9";
        ASSERT_EQ(m_cmd.GetQueueCount(), changed ? 1 : 0);
        if (changed) {
            const CSendData* write = m_cmd.GetHeadPacket();
            EXPECT_TRUE(LinkFrame::IsValid(write->GetData(), write->GetSize()));
            EXPECT_EQ(write->GetData()[LinkFrame::OFS_PAYLOAD], 3)
                << "the write behind the check carries the device's input 9 back to it";
            Feed(Ack());
        }
    }
    m_cmd.AddPacket(BuildSystemReadFrame(CMD_SOURCE_SET, 0));
    Feed(SysData(CMD_SOURCE_SET, device));
    EXPECT_EQ(g_pcSourceSet.inputType, 9) << "the connect's read keeps no faulty byte from its question";
}

// The gate's write carries the bytes its road set, whatever the device last held, and the device's
// bytes everywhere else; a road that set nothing writes nothing.
TEST_F(ReplyTest, TheGatesWriteCarriesWhatItsRoadSetAndTheDevicesBytesElsewhere) {
    const std::vector<BYTE> atConnect = {57, 0, 0, 0, 0, 0, 0, 0}; // -3 dB, off
    struct Row {
        const char* what;
        std::function<void(CKTVCommand&)> road;
        std::vector<BYTE> device; // the check read's answer
        int volume;               // -1: no write at all
        int masterOn;
        int bassBoost = 0;
    } rows[] = {
        // A file at the program's old volume, its bass boost not carried (an all-presets archive).
        {"a file's bytes under its hold, with the amplifier's volume set while the link idled",
         [](CKTVCommand& c) {
             c.ClaimRecordBytes(CMD_SYSTEM_DATA, 0x7F);
             c.MasterHold().Hold();
         },
         {50, 0, 0, 0, 0, 0, 1, 1},
         57,
         0,
         1},
        {"the hold with the amplifier switching the master on just before the read",
         [](CKTVCommand& c) { c.MasterHold().Hold(); },
         {50, 0, 0, 0, 0, 0, 1, 0},
         50,
         0},
        {"the master button with the amplifier's volume set while the link idled",
         [](CKTVCommand& c) {
             g_systemData.masterOn = 1;
             c.QueuePageWrite(CMD_SYSTEM_DATA);
         },
         {50, 0, 0, 0, 0, 0, 0, 0},
         50,
         1},
        {"a volume set back to the value the device last held",
         [](CKTVCommand& c) {
             g_systemData.masterVolume.Set(58);
             c.QueuePageWrite(CMD_SYSTEM_DATA);
             g_systemData.masterVolume.Set(57);
             c.QueuePageWrite(CMD_SYSTEM_DATA);
         },
         {50, 0, 0, 0, 0, 0, 0, 0},
         57,
         0},
        {"a road that changed nothing", [](CKTVCommand& c) { c.QueuePageWrite(CMD_SYSTEM_DATA); }, {}, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_cmd.ClearQueue();
        m_cmd.AddPacket(BuildSystemReadFrame(CMD_SYSTEM_DATA, 0));
        Feed(SysData(CMD_SYSTEM_DATA, atConnect));
        r.road(m_cmd);
        if (r.volume < 0) {
            EXPECT_EQ(m_cmd.GetQueueCount(), 0)
                << "a road that changed nothing queued " << m_cmd.GetQueueCount() << " frames";
            continue;
        }
        ASSERT_EQ(m_cmd.GetQueueCount(), 2) << "not one read and one write";
        Feed(SysData(CMD_SYSTEM_DATA, r.device));
        ASSERT_EQ(m_cmd.GetQueueCount(), 1);
        const CSendData* write = m_cmd.GetHeadPacket();
        const BYTE* f = write->GetData();
        ASSERT_TRUE(LinkFrame::IsValid(f, write->GetSize()));
        const BYTE* payload = f + LinkFrame::OFS_PAYLOAD;
        EXPECT_EQ(payload[0], r.volume)
            << "the write carries volume " << int(payload[0]) << ", not " << r.volume;
        EXPECT_EQ(payload[6], r.masterOn)
            << "the write carries master switch " << int(payload[6]) << ", not " << r.masterOn;
        EXPECT_EQ(payload[7], r.bassBoost)
            << "the write carries bass boost " << int(payload[7]) << ", not " << r.bassBoost;
        EXPECT_EQ(g_systemData.masterVolume.Get(), r.volume) << "the program's copy shows another volume";
        Feed(Ack());
    }
}

// The hold learns the amplifier's switch from its own reads alone: the answer to another road's
// read (a page's "off" still on its way) is no switch of the amplifier's, and a switch-on the
// hold's own read saw is given back by a return queued after that read was answered.
TEST_F(ReplyTest, TheHoldTakesTheAmplifiersSwitchFromItsOwnReadsAlone) {
    const std::vector<BYTE> on = {57, 0, 0, 0, 0, 0, 1, 0};
    const std::vector<BYTE> off = {57, 0, 0, 0, 0, 0, 0, 0};
    struct Row {
        const char* what;
        std::vector<BYTE> atConnect;
        std::function<void(CKTVCommand&)> queued;     // before the first answer
        std::function<void(CKTVCommand&)> afterWrite; // once the first write is answered
        std::vector<std::vector<BYTE>> answers;       // the reads' answers, in order
        int returned;                                 // the last write's master switch
    } rows[] = {
        {"a page's write of off, a hold and its return queued while the page's read is out",
         on,
         [](CKTVCommand& c) {
             g_systemData.masterOn = 0;
             c.QueuePageWrite(CMD_SYSTEM_DATA);
             c.MasterHold().Hold();
             c.MasterHold().Release();
         },
         nullptr,
         {on, off, off},
         0},
        {"the amplifier's switch-on seen by the hold's read, the return queued after it",
         off,
         [](CKTVCommand& c) { c.MasterHold().Hold(); },
         [](CKTVCommand& c) { c.MasterHold().Release(); },
         {on, off},
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_cmd.ClearQueue();
        m_cmd.AddPacket(BuildSystemReadFrame(CMD_SYSTEM_DATA, 0));
        Feed(SysData(CMD_SYSTEM_DATA, r.atConnect));
        r.queued(m_cmd);
        size_t answer = 0;
        int writes = 0;
        int last = -1;
        while (const CSendData* head = m_cmd.GetHeadPacket()) {
            const BYTE* f = head->GetData();
            if (f[LinkFrame::OFS_TYPE] == FRAME_READ) {
                ASSERT_LT(answer, r.answers.size()) << "more reads than the row answers";
                Feed(SysData(CMD_SYSTEM_DATA, r.answers[answer++]));
                continue;
            }
            ASSERT_TRUE(LinkFrame::IsValid(f, head->GetSize()));
            last = f[LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn)];
            Feed(Ack());
            if (++writes == 1 && r.afterWrite)
                r.afterWrite(m_cmd);
        }
        EXPECT_EQ(last, r.returned) << "the return wrote master switch " << last << ", not " << r.returned;
        EXPECT_EQ(g_systemData.masterOn, r.returned) << "the program's copy shows another switch";
    }
}

// The user's press of the master reaches the hold by name, as the view passes it: while a hold
// runs (the program's copy holds the hold's "off", so an "off" is no change of it) and once its
// return is queued. The return gives back the user's latest choice, whatever the hold's read found,
// and no frame switches the master on against the press or while the hold runs.
TEST_F(ReplyTest, TheUsersPressIsWhatTheHoldsReturnGivesBack) {
    const std::vector<BYTE> on = {57, 0, 0, 0, 0, 0, 1, 0};
    const std::vector<BYTE> off = {57, 0, 0, 0, 0, 0, 0, 0};
    auto press = [](CKTVCommand& c, BYTE choice) {
        c.SwitchMaster(choice);
        c.QueuePageWrite(CMD_SYSTEM_DATA);
    };
    struct Row {
        const char* what;
        std::vector<BYTE> atConnect;
        std::function<void(CKTVCommand&)> queued;     // before the first answer
        std::function<void(CKTVCommand&)> afterWrite; // once the first write is answered
        std::vector<std::vector<BYTE>> answers;       // the reads' answers, in order
        std::vector<int> written;                     // the master switch of every write, in order
        int copy;                                     // the program's copy at the end
    } rows[] = {
        {"off pressed while the hold's read is out, the device on",
         on,
         [&](CKTVCommand& c) {
             c.MasterHold().Hold();
             press(c, 0);
         },
         [](CKTVCommand& c) { c.MasterHold().Release(); },
         {on, off},
         {0, 0},
         0},
        {"on pressed during the hold, the user had it off",
         off,
         [&](CKTVCommand& c) {
             c.MasterHold().Hold();
             press(c, 1);
         },
         [](CKTVCommand& c) { c.MasterHold().Release(); },
         {off, off},
         {0, 1},
         1},
        {"off pressed inside a hold inside a hold",
         on,
         [&](CKTVCommand& c) {
             c.MasterHold().Hold();
             c.MasterHold().Hold();
             press(c, 0);
             c.MasterHold().Release();
         },
         [](CKTVCommand& c) { c.MasterHold().Release(); },
         {on, off},
         {0, 0},
         0},
        {"off pressed while an earlier hold's return waits and a later hold runs",
         on,
         [&](CKTVCommand& c) {
             c.MasterHold().Hold();
             c.MasterHold().Release();
             c.MasterHold().Hold();
             press(c, 0);
         },
         [](CKTVCommand& c) { c.MasterHold().Release(); },
         {on, off, off, off},
         {0, 0, 0, 0},
         0},
        {"off pressed with the return queued, its read finding the amplifier's on",
         on,
         [&](CKTVCommand& c) {
             c.MasterHold().Hold();
             c.MasterHold().Release();
             press(c, 0);
         },
         nullptr,
         {on, on, off},
         {0, 0, 0},
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_cmd.ClearQueue();
        m_cmd.AddPacket(BuildSystemReadFrame(CMD_SYSTEM_DATA, 0));
        Feed(SysData(CMD_SYSTEM_DATA, r.atConnect));
        r.queued(m_cmd);
        size_t answer = 0;
        std::vector<int> written;
        // Every page's button shows the press through each answer, the hold's off in the copy
        // notwithstanding.
        std::vector<int> shown;
        while (const CSendData* head = m_cmd.GetHeadPacket()) {
            const BYTE* f = head->GetData();
            if (f[LinkFrame::OFS_TYPE] == FRAME_READ) {
                // A read the row does not expect (a page's write of its own) finds the device as
                // the last one did: the writes below tell what went wrong.
                Feed(SysData(CMD_SYSTEM_DATA, r.answers[std::min(answer++, r.answers.size() - 1)]));
                shown.push_back(CMasterHold::ShownOn());
                continue;
            }
            ASSERT_TRUE(LinkFrame::IsValid(f, head->GetSize()));
            written.push_back(f[LinkFrame::OFS_PAYLOAD + offsetof(SystemDataRecord, masterOn)]);
            Feed(Ack());
            shown.push_back(CMasterHold::ShownOn());
            if (written.size() == 1 && r.afterWrite)
                r.afterWrite(m_cmd);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], r.copy)
                << "after answer " << i + 1 << " the master shows " << (shown[i] ? "on" : "off")
                << ": the hold's switch, not the user's press";
        auto text = [](const std::vector<int>& v) {
            std::string t;
            for (int x : v)
                t += (t.empty() ? "" : " ") + std::string(x ? "on" : "off");
            return t;
        };
        EXPECT_EQ(written, r.written)
            << "the device was switched " << text(written) << ", not " << text(r.written)
            << ": the user's press was lost at the hold's end or switched the master on while the hold ran";
        EXPECT_EQ(g_systemData.masterOn, r.copy) << "the program's copy shows another switch than the user's";
    }
}

// A write whose answer was lost goes out again after the reconnect only behind a new read of its
// record, and that read's answer fills it outside its road's bytes as the first read's did.
TEST_F(ReplyTest, AWriteSentAgainAfterAReconnectGoesBehindANewReadOfItsRecord) {
    constexpr int kPreset = 2;
    constexpr int kInput = 3;
    constexpr int kKept = 112;
    struct Row {
        const char* what;
        std::function<void()> queue;
        std::function<std::vector<BYTE>(BYTE)> answer; // the device's record, filled with fill
        int offset;                                    // a byte outside the road's, in the payload
    } rows[] = {
        {"the system data",
         [this] {
             g_systemData.masterOn = 0;
             m_cmd.QueuePageWrite(CMD_SYSTEM_DATA);
         },
         [](BYTE fill) {
             return SysData(CMD_SYSTEM_DATA, {fill, 0, 0, 0, 0, 0, 1, 0});
         },
         0},
        {"a stored input a file writes in part",
         [this] {
             auto write = BuildRecordFrame(kPreset, GROUP_INPUT, kInput, FALSE, TRUE);
             m_cmd.AddPacket(m_cmd.BuildInputCheck(kPreset, kInput, kKept, write->GetSerial()));
             m_cmd.AddPacket(std::move(write));
         },
         [](BYTE fill) {
             return Answer(FRAME_DATA, kPreset, GROUP_INPUT, kInput, FRAME_BANK,
                           std::vector<BYTE>(sizeof(InputRecord), fill));
         },
         kKept + 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        m_cmd.ClearQueue();
        m_cmd.AddPacket(BuildSystemReadFrame(CMD_SYSTEM_DATA, 0));
        Feed(SysData(CMD_SYSTEM_DATA, {57, 0, 0, 0, 0, 0, 1, 0}));
        r.queue();
        Feed(r.answer(40));
        const CSendData* write = m_cmd.GetHeadPacket();
        ASSERT_NE(write, nullptr);
        ASSERT_EQ(write->GetData()[LinkFrame::OFS_TYPE], FRAME_WRITE);
        ASSERT_EQ(write->GetData()[LinkFrame::OFS_PAYLOAD + r.offset], 40);
        const std::uint64_t serial = write->GetSerial();
        // The answer to the write is lost; the link reconnects.
        m_cmd.ReadBeforeResend();
        ASSERT_EQ(m_cmd.GetQueueCount(), 2) << "no read was put before the write";
        EXPECT_EQ(m_cmd.GetHeadPacket()->GetData()[LinkFrame::OFS_TYPE], FRAME_READ);
        Feed(r.answer(44));
        write = m_cmd.GetHeadPacket();
        ASSERT_EQ(write->GetSerial(), serial) << "the write is not the one sent before";
        EXPECT_TRUE(LinkFrame::IsValid(write->GetData(), write->GetSize()));
        EXPECT_EQ(write->GetData()[LinkFrame::OFS_PAYLOAD + r.offset], 44)
            << "the write goes again with the device's byte from before the reconnect";
        Feed(Ack());
        EXPECT_EQ(m_cmd.GetQueueCount(), 0);
    }
    // A head that is no write of a pair goes again as it is.
    m_cmd.AddPacket(BuildChunkFrame(GROUP_OUTPUT, 0, 0));
    m_cmd.ReadBeforeResend();
    EXPECT_EQ(m_cmd.GetQueueCount(), 1);
}

namespace {
// The same answer with the last byte of its payload cut off.
std::vector<BYTE> CutShort(const std::vector<BYTE>& f) {
    return CDeviceProtocol::MakeFrame(
        f[LinkFrame::OFS_TYPE], f[LinkFrame::OFS_PRESET], f[LinkFrame::OFS_GROUP], f[LinkFrame::OFS_INDEX],
        f[LinkFrame::OFS_CHUNK], f.data() + LinkFrame::OFS_PAYLOAD, LinkFrame::PayloadLength(f.data()) - 1);
}
} // namespace

// Answers are matched to the head by order alone; a pair's read ends only with its own record. An
// acknowledgement, another record's answer or a short one arriving while the read is the head is
// dropped: the write goes out behind the read's own answer, with the device's bytes outside its road's.
// The record is told by what the device echoes: a system record's answer is its own by group and
// number whatever its byte 9 and preset byte say (a relay may rewrite them), a record read's only
// with the preset and byte 9 it asked for.
TEST_F(ReplyTest, AnAnswerOutOfTurnNeverStandsForAPairsRead) {
    constexpr int kPreset = 2;
    constexpr int kInput = 3;
    constexpr int kKept = 112;
    struct Kind {
        const char* what;
        std::function<void()> queue;                   // the pair: its read, then its write
        std::function<std::vector<BYTE>(BYTE)> answer; // the device's record, filled with fill
        int offset;                                    // a byte outside the road's, in the payload
        std::vector<std::vector<BYTE>> others;         // other records' answers
        // The record's own answer with header bytes the device does not echo rewritten.
        std::vector<std::function<std::vector<BYTE>(BYTE)>> own;
    } kinds[] = {
        {"the system data",
         [this] {
             g_systemData.masterOn = 0;
             m_cmd.QueuePageWrite(CMD_SYSTEM_DATA);
         },
         [](BYTE fill) {
             return SysData(CMD_SYSTEM_DATA, {fill, 0, 0, 0, 0, 0, 1, 0});
         },
         0,
         {SysData(CMD_SOURCE_SET, {2, 0, 9, 9, 9, 9, 9, 9}),
          SysData(CMD_DEVICE_STATE, std::vector<BYTE>(30, 1)),
          Answer(FRAME_DATA, 0, GROUP_INPUT, CMD_SYSTEM_DATA, 0, {9, 0, 0, 0, 0, 0, 0, 0})},
         {[](BYTE fill) {
              return Answer(FRAME_DATA, 0, GROUP_SYSTEM, CMD_SYSTEM_DATA, FRAME_BANK,
                            {fill, 0, 0, 0, 0, 0, 1, 0});
          },
          [](BYTE fill) {
              return Answer(FRAME_DATA, 3, GROUP_SYSTEM, CMD_SYSTEM_DATA, 5, {fill, 0, 0, 0, 0, 0, 1, 0});
          }}},
        {"the source settings",
         [this] {
             g_pcSourceSet.sourceLevel[4] = 40;
             m_cmd.QueuePageWrite(CMD_SOURCE_SET);
         },
         [](BYTE fill) {
             return SysData(CMD_SOURCE_SET, {3, 0, 24, fill, 36, 42, 48, 54});
         },
         3,
         {SysData(CMD_SYSTEM_DATA, {9, 0, 0, 0, 0, 0, 0, 0})},
         {[](BYTE fill) {
             return Answer(FRAME_DATA, 6, GROUP_SYSTEM, CMD_SOURCE_SET, FRAME_BANK,
                           {3, 0, 24, fill, 36, 42, 48, 54});
         }}},
        {"a stored input a file writes in part",
         [this] {
             std::memset(RecordBytes(g_storedPresets[kPreset - 1].inputs[kInput]), 0x11, sizeof(InputRecord));
             auto write = BuildRecordFrame(kPreset, GROUP_INPUT, kInput, FALSE, TRUE);
             m_cmd.AddPacket(m_cmd.BuildInputCheck(kPreset, kInput, kKept, write->GetSerial()));
             m_cmd.AddPacket(std::move(write));
         },
         [](BYTE fill) {
             return Answer(FRAME_DATA, kPreset, GROUP_INPUT, kInput, FRAME_BANK,
                           std::vector<BYTE>(sizeof(InputRecord), fill));
         },
         kKept + 5,
         {Answer(FRAME_DATA, kPreset, GROUP_INPUT, kInput + 1, FRAME_BANK, std::vector<BYTE>(288, 9)),
          Answer(FRAME_DATA, 0, GROUP_INPUT, kInput, FRAME_BANK, std::vector<BYTE>(288, 9)),
          Answer(FRAME_DATA, kPreset, GROUP_INPUT, kInput, 0, std::vector<BYTE>(288, 9)),
          Answer(FRAME_DATA, kPreset, GROUP_OUTPUT, kInput, FRAME_BANK, std::vector<BYTE>(296, 9))},
         {}},
    };
    // The device's records as the connect read them, then the kind's pair queued: its read's serial.
    auto start = [this](const Kind& k) -> std::uint64_t {
        InitData();
        m_cmd.ClearQueue();
        m_cmd.AddPacket(BuildSystemReadFrame(CMD_SYSTEM_DATA, 0));
        Feed(SysData(CMD_SYSTEM_DATA, {57, 0, 0, 0, 0, 0, 1, 0}));
        m_cmd.AddPacket(BuildSystemReadFrame(CMD_SOURCE_SET, 0));
        Feed(SysData(CMD_SOURCE_SET, {3, 0, 24, 30, 36, 42, 48, 54}));
        k.queue();
        return m_cmd.GetQueueCount() == 2 ? m_cmd.GetHeadPacket()->GetSerial() : 0;
    };
    // The read's own answer was fed: the write behind it carries the device's byte outside its road's.
    auto expectWriteTook = [this](const Kind& k) {
        ASSERT_EQ(m_cmd.GetQueueCount(), 1) << "the read's own answer did not end the read";
        const CSendData* write = m_cmd.GetHeadPacket();
        ASSERT_EQ(write->GetData()[LinkFrame::OFS_TYPE], FRAME_WRITE);
        EXPECT_TRUE(LinkFrame::IsValid(write->GetData(), write->GetSize()));
        EXPECT_EQ(write->GetData()[LinkFrame::OFS_PAYLOAD + k.offset], 44)
            << "the write carries another byte than the device's outside its road's";
        Feed(Ack());
        EXPECT_EQ(m_cmd.GetQueueCount(), 0);
    };
    for (const Kind& k : kinds) {
        std::vector<std::pair<std::string, std::vector<BYTE>>> outOfTurn = {{"an acknowledgement", Ack()}};
        for (const auto& other : k.others)
            outOfTurn.push_back({"another record's answer", other});
        outOfTurn.push_back({"a short answer of its record", CutShort(k.answer(44))});
        for (size_t n = 0; n < outOfTurn.size(); ++n) {
            const auto& [name, frame] = outOfTurn[n];
            SCOPED_TRACE(testing::Message() << k.what << ", " << name << " " << n);
            const std::uint64_t read = start(k);
            ASSERT_NE(read, 0u) << "not one read and one write";
            const PresetImage live = g_curImage;
            const SystemDataRecord system = g_systemData;
            const SourceSetRecord source = g_pcSourceSet;
            const int taken = Feed(frame);
            const CSendData* head = m_cmd.GetHeadPacket();
            if (!head || head->GetSerial() != read) {
                ADD_FAILURE()
                    << "the answer out of turn ended the read: its write went to the head before the "
                       "read's own answer, with byte "
                    << (head ? int(head->GetData()[LinkFrame::OFS_PAYLOAD + k.offset]) : -1)
                    << " outside its road's";
                continue;
            }
            EXPECT_EQ(taken, 0) << "the answer out of turn ended the wait for the read's own";
            ASSERT_EQ(m_cmd.GetQueueCount(), 2);
            EXPECT_TRUE(live == g_curImage && std::memcmp(&system, &g_systemData, sizeof system) == 0 &&
                        std::memcmp(&source, &g_pcSourceSet, sizeof source) == 0)
                << "the answer out of turn was stored";
            Feed(k.answer(44));
            expectWriteTook(k);
        }
        for (size_t n = 0; n < k.own.size(); ++n) {
            const std::vector<BYTE> answer = k.own[n](44);
            SCOPED_TRACE(testing::Message() << k.what << ", its own answer with preset byte "
                                            << int(answer[LinkFrame::OFS_PRESET]) << " and byte 9 "
                                            << int(answer[LinkFrame::OFS_CHUNK]));
            ASSERT_NE(start(k), 0u) << "not one read and one write";
            EXPECT_EQ(Feed(answer), 1)
                << "the device's answer was dropped for header bytes it does not echo: "
                   "the read waits on until the link reconnects";
            expectWriteTook(k);
        }
    }
}
