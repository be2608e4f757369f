// An input type out of range (9: no item in the Input list, no level byte) on each road it comes
// in by from the device, online against the emulator through the real windows: the state report
// asks "File Data Error!" (Yes puts the default input on the device and the screen, No closes the
// program with nothing sent), a check's read of the source settings keeps the program's input and
// its write puts that back on the device, and the connect's read asks. Afterwards the screen shows
// what the device plays, and a source level typed then reaches the device as the input shown.
#include "OutputPageLinkFixture.h"

#include "model/RecordRanges.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace inputtyperange {

constexpr BYTE kWild = 9;      // no input of the device's
constexpr BYTE kStart = 3;     // AUX: not the default input, so a reset shows
constexpr UINT kLabelEn = 452; // the output page's source label, + input type
constexpr int kPosOffset = 40; // the source field shows the fader's position - 40 dB
constexpr int kStoredOffset = 20;

SourceSetRecord DefaultSourceSet() {
    SourceSetRecord defaults{};
    GetDefaultSystemRecords(&defaults, nullptr, nullptr, nullptr, nullptr, nullptr);
    return defaults;
}

bool IsSourceSetWrite(const DevsimRequest& r) {
    return r.frame.size() > LinkFrame::OFS_INDEX && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
           r.frame[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && r.frame[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET;
}

class InputTypeRangeLink : public OnlineOutputPageTest {
protected:
    void BeforeConnect() override {
        SetMessageBoxAnswer([this](const CString& text, UINT type, int) {
            m_boxes.emplace_back(text.GetString());
            return type == MB_YESNO ? m_yesNo : IDOK;
        });
    }
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowPageInFront(PAGE_OUTPUT);
    }

    size_t DataErrorQuestions() const {
        size_t n = 0;
        for (const std::string& box : m_boxes)
            n += box.rfind("File Data Error!", 0) == 0 ? 1 : 0;
        return n;
    }
    static int ProgramInput() {
        std::lock_guard lock(g_linkLock);
        return g_pcSourceSet.inputType;
    }
    bool SourceSetWrittenFrom(size_t from) {
        const std::vector<DevsimRequest> log = RequestsFrom(from);
        return std::any_of(log.begin(), log.end(), IsSourceSetWrite);
    }
    // The Input list, the output page's source label, fader and field show this input and level.
    bool Shows(int type, int stored) {
        CNumEdit& field = m_page->SourceEdit();
        return m_view->m_btnInputType.GetCurSel() == InputTypeToItem(type) &&
               m_page->InputTypePicture().LookBitmap(TRUE) == kLabelEn + static_cast<UINT>(type) &&
               m_page->SourceFader().GetPos() == stored - kStoredOffset &&
               std::string(field.TextOf(stored - kStoredOffset).GetString()) == Text(field);
    }
    static std::string Text(CWnd& w) {
        CString t;
        w.GetWindowText(t);
        return t.GetString();
    }
    // The program and the screen hold the input and its level the device holds, and that input
    // is one of the device's own.
    void ExpectScreenIsTheDevice(const char* when) {
        ASSERT_TRUE(WaitLinkIdle());
        const SourceSetRecord dev = m_dev.GetState().sourceSet;
        EXPECT_TRUE(range::kInputType.Holds(dev.inputType))
            << when << ": the device plays input " << int(dev.inputType) << ", which no control can pick";
        EXPECT_EQ(ProgramInput(), dev.inputType)
            << when << ": the program holds another input than the device";
        EXPECT_TRUE(Pump(
            [&] { return Shows(dev.inputType, dev.sourceLevel[dev.inputType % NUM_INPUT_TYPES]); }, 3000))
            << when << ": the Input list and the source level do not show the device's input "
            << int(dev.inputType) << " (list item " << m_view->m_btnInputType.GetCurSel() << ", field '"
            << Text(m_page->SourceEdit()) << "')";
    }
    // The device and the screen play `type`, as the amplifier's own controls pick it.
    void StartFrom(BYTE type) {
        m_dev.ModifyState([type](DeviceState& s) { s.sourceSet.inputType = type; });
        ASSERT_TRUE(Pump([&] {
            const SourceSetRecord dev = m_dev.GetState().sourceSet;
            return ProgramInput() == type && Shows(type, dev.sourceLevel[type]);
        })) << "the program never showed the amplifier's input "
            << int(type);
        ASSERT_TRUE(WaitLinkIdle());
    }
    // A click into the source field, the text, Return: as a user types a level.
    void TypeLevel(const char* typed) {
        CNumEdit& field = m_page->SourceEdit();
        QWidget* w = field.Widget();
        r9test::WindowHandClick(w, w->rect().center());
        r9test::Pump();
        ASSERT_EQ(CWnd::GetFocus(), &field) << "the click did not focus the source field";
        r9test::WindowType(w, typed);
        r9test::WindowKey(w, Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
    }
    // A level typed now reaches the device as the level of the input the screen shows.
    void ExpectATypedLevelGoesOut(const char* typed) {
        const int type = ProgramInput();
        ASSERT_TRUE(range::kInputType.Holds(type));
        const int stored = std::stoi(typed) + kPosOffset + kStoredOffset;
        ASSERT_NE(m_dev.GetState().sourceSet.sourceLevel[type], stored) << "pick another level to type";
        ASSERT_NO_FATAL_FAILURE(TypeLevel(typed));
        EXPECT_TRUE(Pump([&] { return m_dev.GetState().sourceSet.sourceLevel[type] == stored; }))
            << "the typed level " << typed << " dB never reached the device as input " << type << "'s level";
        ExpectScreenIsTheDevice("after the typed level");
    }

    std::vector<std::string> m_boxes;
    int m_yesNo = IDYES;
};

TEST_F(InputTypeRangeLink, AStateReportsInputOutOfRangeAsksAndYesPutsTheDefaultInputOnTheDeviceAndScreen) {
    StandInMainWnd main;
    ASSERT_TRUE(main.created);
    const SourceSetRecord defaults = DefaultSourceSet();
    ASSERT_NE(defaults.inputType, kStart);
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        ASSERT_NO_FATAL_FAILURE(StartFrom(kStart));
        const BYTE level = m_dev.GetState().sourceSet.sourceLevel[kStart];
        m_boxes.clear();
        m_yesNo = answer;
        const int closes = main.closes;
        const size_t from = m_dev.GetRequestCount();
        // The amplifier's own controls (or a fault of its own) play an input no control can pick.
        m_dev.ModifyState([](DeviceState& s) { s.sourceSet.inputType = kWild; });
        ASSERT_TRUE(Pump([&] { return DataErrorQuestions() > 0; }))
            << "input 9 in the device's state report did not ask \"File Data Error!\"";
        if (answer == IDNO) {
            ASSERT_TRUE(Pump([&] { return main.closes > closes; })) << "No did not close the program";
            ASSERT_TRUE(WaitLinkIdle());
            EXPECT_FALSE(SourceSetWrittenFrom(from)) << "No sent the source settings";
            EXPECT_EQ(ProgramInput(), kStart) << "the program took the input out of range";
            EXPECT_TRUE(Shows(kStart, level)) << "the screen left the input it showed";
            // The program would be gone; the device is put right so its reports stop asking.
            m_dev.ModifyState([](DeviceState& s) { s.sourceSet.inputType = kStart; });
            ASSERT_TRUE(WaitLinkIdle());
            continue;
        }
        ASSERT_TRUE(Pump([&] { return m_dev.GetState().sourceSet.inputType == defaults.inputType; }))
            << "Yes did not put the default input on the device";
        EXPECT_EQ(main.closes, closes);
        ExpectScreenIsTheDevice("after Yes");
        EXPECT_EQ(DataErrorQuestions(), 1u) << "the reports asked again after Yes";
        ExpectATypedLevelGoesOut("-5");
        EXPECT_EQ(DataErrorQuestions(), 1u);
    }
}

// No poll runs between a check's read and its write: a device that plays input 9 by then answers
// the read with it, and the write behind carries the program's input back.
TEST_F(InputTypeRangeLink, ACheckReadsAnswerWithTheInputOutOfRangeKeepsTheProgramsInputAndPutsItBack) {
    ASSERT_NO_FATAL_FAILURE(StartFrom(kStart));
    LinkTimings& timings = m_view->m_worker.Timings();
    timings.netReceive = r9test::Ms(8000); // late, not lost
    timings.netAnswer = r9test::Ms(8000);
    const size_t from = m_dev.GetRequestCount();
    m_dev.InjectFault(
        {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_DEVICE_STATE, 1, r9test::Ms(1500)});
    ASSERT_GE(m_dev.WaitForRequest([](const DevsimRequest& q) { return q.faulted; }, r9test::Ms(5000), from),
              0)
        << "no poll went out";
    // The late poll's answer holds the old input; no report shows the new one before the check.
    m_dev.ModifyState([](DeviceState& s) { s.sourceSet.inputType = kWild; });
    const char* typed = "-5";
    const int stored = std::stoi(typed) + kPosOffset + kStoredOffset;
    ASSERT_NE(m_dev.GetState().sourceSet.sourceLevel[kStart], stored);
    ASSERT_NO_FATAL_FAILURE(TypeLevel(typed));
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().sourceSet.sourceLevel[kStart] == stored; }))
        << "the typed level never reached the device";
    ASSERT_TRUE(WaitLinkIdle());

    // The check's read went out after the device played input 9, and its write came behind it.
    const std::vector<DevsimRequest> log = RequestsFrom(from);
    const auto write = std::find_if(log.begin(), log.end(), IsSourceSetWrite);
    ASSERT_NE(write, log.end());
    ASSERT_NE(write, log.begin());
    const DevsimRequest& read = *(write - 1);
    EXPECT_TRUE(read.frame[LinkFrame::OFS_TYPE] == FRAME_READ &&
                read.frame[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET)
        << "the level's write went out without a read of the device's source settings before it";
    EXPECT_EQ(write->frame[LinkFrame::OFS_PAYLOAD], kStart)
        << "the check's write carried the device's input out of range back to it";
    EXPECT_EQ(m_dev.GetState().sourceSet.inputType, kStart) << "the device plays input 9 after the check";
    EXPECT_TRUE(m_boxes.empty()) << "a box opened: " << m_boxes.front();
    ExpectScreenIsTheDevice("after the check");
}

class InputTypeRangeAtConnectLink : public InputTypeRangeLink {
protected:
    void BeforeConnect() override {
        InputTypeRangeLink::BeforeConnect();
        m_dev.ModifyState([](DeviceState& s) { s.sourceSet.inputType = kWild; });
    }
};

TEST_F(InputTypeRangeAtConnectLink, TheConnectsReadAsksAndYesPutsTheDefaultInputOnTheDeviceAndScreen) {
    ASSERT_TRUE(Pump([&] { return m_dev.GetState().sourceSet.inputType == DefaultSourceSet().inputType; }))
        << "Yes did not put the default input on the device";
    ExpectScreenIsTheDevice("after the connect");
    // One question for each read of the faulty input (a slow machine may reconnect before the
    // default reached the device).
    EXPECT_GE(DataErrorQuestions(), 1u);
    EXPECT_LE(DataErrorQuestions(), static_cast<size_t>(m_dev.GetConnectionCount()));
    ExpectATypedLevelGoesOut("-5");
}

} // namespace inputtyperange
