// Numbers typed into the fields of the real main view, online against the emulator over TCP: what
// goes to the device is what the field shows after Return, also where the shown text is rounded
// (a Q above 10, a gain, a frequency, an output level, a delay in ms, cm and inch), and another
// output chosen and this one chosen again shows the same. Text being typed stays through the
// device's answers and reports, and goes out before a paste that follows it.
#include "OutputPageLinkFixture.h"

#include "model/Conversions.h"
#include "model/SpeakerGroupTable.h"
#include "pages/level/Level_Delay_Dlg.h"
#include "pages/output/BandRows.h"
#include "pages/output/OutRoute_Dlg.h"
#include "platform/core/Time.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class TypedFieldLink : public OnlineOutputPageTest {
protected:
    static std::string Text(CWnd& w) {
        CString t;
        w.GetWindowText(t);
        return std::string(t.GetString());
    }
    // Output `output`'s write frames of record chunk `chunk` in the log since it was cleared.
    bool HoldsWrite(int output, int chunk) const {
        const auto frames = m_dev.GetRequests();
        return std::any_of(frames.begin(), frames.end(), [&](const DevsimRequest& r) {
            return r.frame.size() > LinkFrame::OFS_CHUNK && r.frame[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
                   r.frame[LinkFrame::OFS_GROUP] == GROUP_OUTPUT && r.frame[LinkFrame::OFS_INDEX] == output &&
                   r.frame[LinkFrame::OFS_CHUNK] == chunk;
        });
    }
    // Types into the field as a user does: a click, the text, Return. Then waits until the
    // device's log holds a write of the chunk and nothing is pending any more.
    void TypeAndSend(CNumEdit& field, const char* typed, int output, int chunk) {
        ASSERT_TRUE(WaitLinkIdle());
        m_dev.ClearRequests();
        ASSERT_NO_FATAL_FAILURE(TypeWithoutReturn(field, typed));
        r9test::WindowKey(field.Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
        ASSERT_TRUE(Pump([&] { return HoldsWrite(output, chunk); })) << "no frame for '" << typed << "'";
        ASSERT_TRUE(WaitLinkIdle());
    }
    void SelectOutput(int output) {
        r9test::WindowClick(m_page->GetStrip(output)->m_btnSelect.Widget());
        ASSERT_TRUE(Pump([&] { return g_nCurOut.load() == output; }, 3000));
        r9test::Pump();
    }
    // Clicks into the field and types, without Return: the text waits in the field.
    void TypeWithoutReturn(CNumEdit& field, const char* typed) {
        QWidget* w = field.Widget();
        r9test::WindowHandClick(w, w->rect().center());
        r9test::Pump();
        ASSERT_EQ(CWnd::GetFocus(), &field);
        r9test::WindowType(w, typed);
        ASSERT_EQ(Text(field), typed);
        ASSERT_EQ(field.IsModified(), 1);
    }
    static int ProgramSourceLevel(int type) {
        std::lock_guard lock(g_linkLock);
        return g_pcSourceSet.sourceLevel[type];
    }
    static int ProgramInput() {
        std::lock_guard lock(g_linkLock);
        return g_pcSourceSet.inputType;
    }
    // The worker waits for an idle poll's late answer: a change built only once the queue is empty
    // again would come after whatever the next step does.
    void HoldUpThePoll() {
        const size_t from = m_dev.GetRequestCount();
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_DEVICE_STATE, 1, r9test::Ms(150)});
        ASSERT_GE(
            m_dev.WaitForRequest([](const DevsimRequest& q) { return q.faulted; }, r9test::Ms(3000), from), 0)
            << "no idle poll went out";
    }
    static EQBandRecord DeviceBand(const DeviceState& s, int output, int band) {
        return s.live.outputs[output].bands[band];
    }
};

TEST_F(TypedFieldLink, ATypedQGoesOutAsTheTableEntryTheFieldShows) {
    ShowPageInFront(PAGE_OUTPUT);
    ASSERT_EQ(g_nCurOut.load(), 0);
    constexpr int kBand = 3;
    CNumEdit& q = m_page->Rows().Q(kBand);
    // Each typed value moves the band, so each goes out.
    const struct {
        const char* typed;
        int index;
        const char* text;
    } rows[] = {
        {"0.5", 250, "0.498"}, {"100", 0, "28.85"},  {"24.043", 1, "24.04"}, {"28.9", 0, "28.85"},
        {"12", 8, "11.09"},    {"1e9", 0, "28.85"},  {"9.614", 10, "9.614"}, {"28.852", 0, "28.85"},
        {"14.42", 5, "14.42"}, {"10.3", 9, "10.30"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        TypeAndSend(q, r.typed, 0, kBand);
        const int sent = DeviceBand(m_dev.GetState(), 0, kBand).bwCode.Get();
        EXPECT_EQ(sent, r.index);
        EXPECT_EQ(Text(q), r.text);
        EXPECT_EQ(Text(q), std::string(FormatFixed(g_qTable[sent], g_qTable[sent] > 10 ? 2 : 3).GetString()))
            << "the screen shows the entry sent";
        EXPECT_EQ(g_pOutData[0]->GetBand(kBand)->GetBandwidthPos(), sent);
        EXPECT_TRUE(DeviceBand(m_dev.GetState(), 0, kBand) == ProgramImage().outputs[0].bands[kBand]);
        // Another output and this one again: the field shows what was sent.
        SelectOutput(1);
        SelectOutput(0);
        EXPECT_EQ(Text(q), r.text);
        EXPECT_EQ(q.GetValue(), sent);
        EXPECT_EQ(DeviceBand(m_dev.GetState(), 0, kBand).bwCode.Get(), sent) << "nothing else went out";
    }
}

TEST_F(TypedFieldLink, ATypedGainFrequencyOrLevelGoesOutAsShown) {
    ShowPageInFront(PAGE_OUTPUT);
    ASSERT_EQ(g_nCurOut.load(), 0);
    constexpr int kBand = 6;
    CBandRows& rows = m_page->Rows();
    CNumEdit& level = m_page->GetStrip(0)->m_editLevel;
    struct Case {
        const char* name;
        CNumEdit& field;
        int chunk;
        const char* typed;
        const char* text;
        std::function<int(const OutputRecord&)> sent;
    };
    auto gain = [](const OutputRecord& o) { return o.bands[kBand].gainCode.Get() - range::kGainCodeOffset; };
    auto freq = [](const OutputRecord& o) { return static_cast<int>(o.bands[kBand].freq.Get()); };
    auto levelCode = [](const OutputRecord& o) { return static_cast<int>(o.levelCode.Get()); };
    // A level typed exactly as a level shows it is that level: read by the rule of the field, it
    // was the level one step below.
    const Case cases[] = {
        {"gain", rows.Gain(kBand), kBand, "-2.47", "-2.5", gain},
        {"gain", rows.Gain(kBand), kBand, "3.3", "3.3", gain},
        {"gain", rows.Gain(kBand), kBand, "-11.99", "-12.0", gain},
        {"gain", rows.Gain(kBand), kBand, "7.15", "7.1", gain},
        {"frequency", rows.Freq(kBand), kBand, "1000.7", "1000", freq},
        {"frequency", rows.Freq(kBand), kBand, "63", "63", freq},
        {"level", level, CHUNK_OUT_LEVEL, "-47.2", "-47.2dB", levelCode},
        {"level", level, CHUNK_OUT_LEVEL, "-10.05", "-10.1dB", levelCode},
        {"level", level, CHUNK_OUT_LEVEL, "-59.7", "-59.7dB", levelCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.typed);
        TypeAndSend(c.field, c.typed, 0, c.chunk);
        const int sent = c.sent(m_dev.GetState().live.outputs[0]);
        EXPECT_EQ(Text(c.field), c.text);
        EXPECT_EQ(c.field.GetValue(), sent);
        EXPECT_EQ(std::string(c.field.TextOf(sent).GetString()), c.text) << "the screen shows what was sent";
        SelectOutput(1);
        SelectOutput(0);
        EXPECT_EQ(Text(c.field), c.text);
        EXPECT_EQ(c.field.GetValue(), sent);
    }
}

TEST_F(TypedFieldLink, ATypedDelayGoesOutAsShownInEachUnit) {
    CLevel_Delay_Dlg* level = ShowLevelPage();
    ASSERT_NE(level, nullptr);
    // A speaker on each output, so the delay fields of their positions are shown.
    int n = 0;
    for (int code : {1, 3, 7, 9, 13, 16, 22, 23})
        g_posState[POS_STATE_OUTPUTS + n++] = static_cast<BYTE>(code);
    g_spkGroups.Rebuild();
    level->RefreshAll();
    constexpr int kField = 0;
    CNumEdit& field = level->DelayField(kField);
    const int out = level->DelaySpin(kField).GetChannel();
    ASSERT_GE(out, 0);
    ASSERT_TRUE(field.IsWindowVisible());
    // A delay typed exactly as a delay shows it is that delay: read by the rule of the unit, 2.083,
    // 0.458 and 7.104 ms were one sample less.
    const struct {
        int unit;
        const char* typed;
        const char* text;
    } rows[] = {
        {DELAY_UNIT_MS, "2.09", "2.083"},  {DELAY_UNIT_MS, "0.458", "0.458"},
        {DELAY_UNIT_MS, "1.01", "1.000"},  {DELAY_UNIT_MS, "2.083", "2.083"},
        {DELAY_UNIT_MS, "7.354", "7.354"}, {DELAY_UNIT_MS, "7.104", "7.104"},
        {DELAY_UNIT_CM, "72.4", "72"},     {DELAY_UNIT_CM, "150", "150"},
        {DELAY_UNIT_CM, "30.6", "30"},     {DELAY_UNIT_INCH, "28.3", "28"},
        {DELAY_UNIT_INCH, "51", "51"},     {DELAY_UNIT_INCH, "9.7", "10"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "unit " << r.unit << " typed " << r.typed);
        if (g_nDelayUnit.load() != r.unit)
            Click(level->UnitButton(r.unit));
        ASSERT_EQ(g_nDelayUnit.load(), r.unit);
        TypeAndSend(field, r.typed, out, CHUNK_OUT_LEVEL);
        const int sent = m_dev.GetState().live.outputs[out].delay.Get();
        EXPECT_EQ(Text(field), r.text);
        EXPECT_EQ(field.GetValue(), sent);
        EXPECT_EQ(std::string(field.TextOf(sent).GetString()), r.text) << "the screen shows what was sent";
        EXPECT_EQ(m_doc->GetOut(out)->GetDelay(), sent);
    }
}

// "5" typed into the output page's source level without Return, then the device speaks: a late
// answer to the master button's read, or the amplifier setting a level of the same input. The text
// stays and Return sends it; the amplifier picking another input replaces it, so the number never
// goes out as the other input's level.
TEST_F(TypedFieldLink, TheSourceLevelBeingTypedStaysUntilAnotherInputIsShown) {
    enum class Speaks { LateMasterAnswer, SameInputsLevel, OtherInput };
    const struct {
        const char* name;
        Speaks speaks;
    } rows[] = {{"a late answer to the master button's read", Speaks::LateMasterAnswer},
                {"the amplifier sets the same input's level", Speaks::SameInputsLevel},
                {"the amplifier picks another input", Speaks::OtherInput}};
    ShowPageInFront(PAGE_OUTPUT);
    LinkTimings& timings = m_view->m_worker.Timings();
    timings.netReceive = r9test::Ms(3000); // late, not lost
    timings.netAnswer = r9test::Ms(3000);
    CNumEdit& field = m_page->SourceEdit();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(WaitLinkIdle());
        const int type = ProgramInput();
        ASSERT_TRUE(type >= 0 && type < NUM_INPUT_TYPES);
        const int other = (type + 1) % NUM_INPUT_TYPES;
        const char* typed = Text(field).rfind('5', 0) == 0 ? "4" : "5";
        const int before = m_dev.GetState().sourceSet.sourceLevel[type];
        const int amplifiers = before == 30 ? 31 : 30;
        const size_t from = m_dev.GetRequestCount();
        if (r.speaks == Speaks::LateMasterAnswer) {
            m_dev.InjectFault(
                {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_SYSTEM_DATA, 1, r9test::Ms(800)});
            r9test::WindowClick(m_page->MasterButton().Widget());
            ASSERT_GE(m_dev.WaitForRequest([](const DevsimRequest& q) { return q.faulted; }, r9test::Ms(3000),
                                           from),
                      0)
                << "the master button's read never went out";
        }
        TypeWithoutReturn(field, typed);
        switch (r.speaks) {
        case Speaks::LateMasterAnswer: {
            const BYTE on = m_page->MasterButton().GetCheck() ? 1 : 0;
            ASSERT_TRUE(Pump([&] { return m_dev.GetState().systemData.masterOn == on; }))
                << "the master button's write never reached the device";
            break;
        }
        case Speaks::SameInputsLevel:
            m_dev.ModifyState(
                [&](DeviceState& s) { s.sourceSet.sourceLevel[type] = static_cast<BYTE>(amplifiers); });
            ASSERT_TRUE(Pump([&] { return ProgramSourceLevel(type) == amplifiers; }))
                << "the program never took the amplifier's level";
            break;
        case Speaks::OtherInput:
            m_dev.ModifyState([&](DeviceState& s) { s.sourceSet.inputType = static_cast<BYTE>(other); });
            ASSERT_TRUE(Pump([&] { return ProgramInput() == other; })) << "the program never took the input";
            break;
        }
        ASSERT_TRUE(WaitLinkIdle());
        r9test::Pump();
        const SourceSetRecord device = m_dev.GetState().sourceSet;
        if (r.speaks == Speaks::OtherInput) {
            EXPECT_EQ(field.IsModified(), 0) << "another input's level left the text typed for the first";
            EXPECT_EQ(Text(field), std::string(field.TextOf(device.sourceLevel[other] - 20).GetString()))
                << "the field does not show the input the amplifier picked";
        } else {
            EXPECT_EQ(Text(field), typed) << "the device's answer replaced the text being typed";
        }
        r9test::WindowKey(field.Widget(), Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
        if (r.speaks == Speaks::OtherInput) {
            ASSERT_TRUE(WaitLinkIdle());
            const SourceSetRecord after = m_dev.GetState().sourceSet;
            EXPECT_EQ(after.sourceLevel[other], device.sourceLevel[other])
                << "the number typed for input " << type << " went out as input " << other << "'s level";
            EXPECT_EQ(after.sourceLevel[type], device.sourceLevel[type]);
        } else {
            const int wanted = field.GetValue() + 20;
            EXPECT_EQ(Text(field).rfind(typed, 0), 0u) << Text(field);
            EXPECT_TRUE(Pump([&] { return m_dev.GetState().sourceSet.sourceLevel[type] == wanted; }, 3000))
                << "Return sent level " << int(m_dev.GetState().sourceSet.sourceLevel[type])
                << ", not the typed " << wanted;
        }
    }
}

// A delay typed into output 2's strip without Return, then output 2 copied and pasted onto output 7
// by the strips' commands, whose question box takes the focus only later: the delay goes out
// before the paste's master hold, and nothing changes on the device after the master's return,
// also when the worker is busy with a poll as the paste starts.
TEST_F(TypedFieldLink, ADelayBeingTypedGoesOutBeforeAPasteThatFollowsIt) {
    ShowPageInFront(PAGE_OUTPUT);
    constexpr int kFrom = 1, kTo = 6;
    CNumEdit& delay = m_page->GetStrip(kFrom)->m_editDelay;
    ASSERT_TRUE(delay.IsWindowVisible() && delay.IsEditable());
    ASSERT_TRUE(WaitLinkIdle());
    const int old = m_dev.GetState().live.outputs[kFrom].delay.Get();
    TypeWithoutReturn(delay, Text(delay).rfind("3", 0) == 0 ? "4" : "3");
    SetMessageBoxAnswer([](const CString&, UINT, int) { return IDYES; });
    // The worker waits for an idle poll's answer while the paste starts: a change it would build
    // only once the queue is empty again would come after the paste's frames.
    const size_t from = m_dev.GetRequestCount();
    m_dev.InjectFault(
        {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_DEVICE_STATE, 1, r9test::Ms(400)});
    ASSERT_GE(m_dev.WaitForRequest([](const DevsimRequest& q) { return q.faulted; }, r9test::Ms(3000), from),
              0)
        << "no idle poll went out";
    m_page->GetStrip(kFrom)->SendMessage(WM_STRIP_COPY, 0, 0);
    m_page->GetStrip(kTo)->SendMessage(WM_OUTPUT_PASTE, 0, 1);
    ASSERT_TRUE(Pump([&] { return HoldsWrite(kTo, 0); })) << "the paste never reached the device";
    ASSERT_TRUE(WaitLinkIdle());
    // The user goes on in another field: the delay's field loses the focus.
    QWidget* next = m_page->SourceEdit().Widget();
    r9test::WindowHandClick(next, next->rect().center());
    r9test::Pump();
    ASSERT_NE(CWnd::GetFocus(), &delay);
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_NE(m_dev.GetState().live.outputs[kFrom].delay.Get(), old) << "the typed delay never went out";
    const std::vector<DevsimRequest> log = m_dev.GetRequests();
    long firstMaster = -1, lastMaster = -1, firstDelay = -1, lastDelay = -1;
    for (size_t i = from; i < log.size(); ++i) {
        const auto& f = log[i].frame;
        if (f.size() <= LinkFrame::OFS_INDEX || f[LinkFrame::OFS_TYPE] != FRAME_WRITE)
            continue;
        const long at = static_cast<long>(i);
        if (f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && f[LinkFrame::OFS_INDEX] == CMD_SYSTEM_DATA) {
            firstMaster = firstMaster < 0 ? at : firstMaster;
            lastMaster = at;
        }
        if (f[LinkFrame::OFS_GROUP] == GROUP_OUTPUT && f[LinkFrame::OFS_INDEX] == kFrom) {
            firstDelay = firstDelay < 0 ? at : firstDelay;
            lastDelay = at;
        }
    }
    ASSERT_GE(firstMaster, 0) << "the paste held no master";
    ASSERT_GE(firstDelay, 0) << "output 2 was never written";
    EXPECT_LT(lastDelay, firstMaster)
        << "output 2's typed delay went out at request " << lastDelay << ", after the paste's master hold at "
        << firstMaster << " (its return at " << lastMaster << ")";
}

// A delay typed without Return, then Disconnect pressed: the typed delay reaches the device before
// the link closes, and Connect shows it again as the device holds it.
TEST_F(TypedFieldLink, ADelayBeingTypedGoesOutBeforeDisconnectAndConnectShowsIt) {
    ShowPageInFront(PAGE_OUTPUT);
    constexpr int kOut = 1;
    CNumEdit& delay = m_page->GetStrip(kOut)->m_editDelay;
    ASSERT_TRUE(delay.IsWindowVisible() && delay.IsEditable());
    ASSERT_TRUE(WaitLinkIdle());
    const int old = m_dev.GetState().live.outputs[kOut].delay.Get();
    TypeWithoutReturn(delay, Text(delay).rfind("3", 0) == 0 ? "4" : "3");
    HoldUpThePoll();
    r9test::WindowClick(m_view->m_btnConnect.Widget());
    r9test::Pump();
    ASSERT_TRUE(WaitClosed()) << "Disconnect did not close the link";
    const int held = m_dev.GetState().live.outputs[kOut].delay.Get();
    EXPECT_NE(held, old) << "the typed delay never reached the device: it keeps " << old
                         << " while the field shows '" << Text(delay) << "'";
    EXPECT_EQ(held, m_doc->GetOut(kOut)->GetDelay()) << "the device holds another delay than the program";
    m_view->ConnectNet();
    ASSERT_TRUE(WaitOnline()) << "Connect did not go online again";
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(Text(delay),
              std::string(delay.TextOf(m_dev.GetState().live.outputs[kOut].delay.Get()).GetString()))
        << "after Connect the field shows another delay than the device holds";
    EXPECT_EQ(m_dev.GetState().live.outputs[kOut].delay.Get(), held)
        << "the delay on the device changed at Connect";
}

// The device goes silent with a delay being typed: Disconnect waits for its answer no longer than
// its bound, and the link closes.
TEST_F(TypedFieldLink, DisconnectFromASilentDeviceWaitsNoLongerThanItsBound) {
    ShowPageInFront(PAGE_OUTPUT);
    CNumEdit& delay = m_page->GetStrip(2)->m_editDelay;
    ASSERT_TRUE(delay.IsWindowVisible() && delay.IsEditable());
    ASSERT_TRUE(WaitLinkIdle());
    TypeWithoutReturn(delay, Text(delay).rfind("3", 0) == 0 ? "4" : "3");
    const size_t from = m_dev.GetRequestCount();
    m_dev.InjectFault({DevsimFaultKind::Vanish, -1, -1, -1, 1, 0});
    ASSERT_GE(m_dev.WaitForRequest([](const DevsimRequest& q) { return q.faulted; }, r9test::Ms(3000), from),
              0)
        << "the device never went away";
    const ULONGLONG start = GetTickCount64();
    r9test::WindowClick(m_view->m_btnConnect.Widget());
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_LE(took, m_view->m_nCloseDrainMs + r9test::Ms(1000))
        << "Disconnect held the program " << took << " ms for a device that answers nothing";
    EXPECT_TRUE(WaitClosed()) << "Disconnect did not close the link";
    m_dev.ClearFaults();
}

} // namespace
