// Numbers typed into the fields of the real main view, online against the emulator over TCP: what
// goes to the device is what the field shows after Return, also where the shown text is rounded
// (a Q above 10, a gain, a frequency, an output level, a delay in ms, cm and inch), and another
// output chosen and this one chosen again shows the same.
#include "OutputPageLinkFixture.h"

#include "model/Conversions.h"
#include "model/SpeakerGroupTable.h"
#include "pages/level/Level_Delay_Dlg.h"
#include "pages/output/BandRows.h"
#include "pages/output/OutRoute_Dlg.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <functional>
#include <string>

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
        QWidget* w = field.Widget();
        r9test::WindowHandClick(w, w->rect().center());
        r9test::Pump();
        ASSERT_EQ(CWnd::GetFocus(), &field);
        r9test::WindowType(w, typed);
        ASSERT_EQ(Text(field), typed);
        r9test::WindowKey(w, Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
        ASSERT_TRUE(Pump([&] { return HoldsWrite(output, chunk); })) << "no frame for '" << typed << "'";
        ASSERT_TRUE(WaitLinkIdle());
    }
    void SelectOutput(int output) {
        r9test::WindowClick(m_page->GetStrip(output)->m_btnSelect.Widget());
        ASSERT_TRUE(Pump([&] { return g_nCurOut.load() == output; }, 3000));
        r9test::Pump();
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

} // namespace
