// Every numeric field as the pages set it up, over every code of its range: the text a code shows,
// typed back (committed at focus loss or taken over by GetValue), is that code again; where
// several codes share one text, a code that shows the same text. A committed value read back by
// the page, while the modified mark is still set, is the committed value.
#include "controls/NumEdit.h"
#include "model/Conversions.h"
#include "model/RecordRanges.h"
#include "support/ResetGlobals.h"
#include "NumFieldHost.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kId = 1201;

// How the take-over (GetValue with typed text pending) reads a shown text.
enum TakeOver {
    kReads,   // as the commit does
    kInRange, // a number outside what it accepts leaves the value (end labels such as "20Hz")
    kNone,    // it reads no text: the commit does
};

struct FieldSetup {
    const char* name;
    int type;
    int min;
    int max;
    double step;
    double offset;
    const char* unit;
    TakeOver takeOver = kReads;
};

// The fields of the pages (output, input, level and delay, limiter, compressor, mixer, view),
// then the types no page uses with set-ups of their own (not the long delay in ms, which no page
// uses and whose text counts 0.0104 ms a code where its reading counts 0.021).
const FieldSetup kSetups[] = {
    {"band frequency", NUMTYPE_INT, range::kFreq.lo, range::kFreq.hi, 0, 0, ""},
    {"crossover frequency", NUMTYPE_FREQ, range::kFreq.lo, range::kFreq.hi, 0, 0, ""},
    {"band Q", NUMTYPE_Q, range::kBandwidth.lo, range::kBandwidth.hi, 0, 0, ""},
    {"band gain", NUMTYPE_LEVEL, range::kGainPos.lo, range::kGainPos.hi, 0.1, 20.0, ""},
    {"delay ms", NUMTYPE_DELAY_MS, range::kDelay.lo, range::kDelay.hi, 0, 0, ""},
    {"delay cm", NUMTYPE_DELAY_CM, range::kDelay.lo, range::kDelay.hi, 0, 0, ""},
    {"delay inch", NUMTYPE_DELAY_INCH, range::kDelay.lo, range::kDelay.hi, 0, 0, ""},
    {"delay ms with unit", NUMTYPE_DELAY_MS, range::kDelay.lo, range::kDelay.hi, 0, 0, "x"},
    {"delay cm with unit", NUMTYPE_DELAY_CM, range::kDelay.lo, range::kDelay.hi, 0, 0, "x"},
    {"delay inch with unit", NUMTYPE_DELAY_INCH, range::kDelay.lo, range::kDelay.hi, 0, 0, "x"},
    {"source level", NUMTYPE_LEVEL_DB, range::kSourceLevelPos.lo, range::kSourceLevelPos.hi, 1.0, 40.0, ""},
    {"master", NUMTYPE_LEVEL_DB, range::kMasterVolume.lo, range::kMasterVolume.hi, 1.0, 60.0, ""},
    {"input and output level", NUMTYPE_LEVEL_DBU, range::kLevel.lo, range::kLevel.hi, 0.1, 60.0, ""},
    {"limiter level", NUMTYPE_LEVEL_DBU_1DEC, 0, 420, 0.1, 30.0, ""},
    {"compressor threshold", NUMTYPE_LEVEL_DBU_1DEC, 0, 360, 0.1, 30.0, ""},
    {"attack", NUMTYPE_TIME_MS, 0, 206, 0, 0, ""},
    {"release", NUMTYPE_INT_UNIT, 50, 5000, 0, 0, "ms"},
    {"ratio", NUMTYPE_RATIO, 1, 191, 0, 0, ""},
    {"gate", NUMTYPE_LEVEL_DBU, 0, 100, 1.0, 120.0, ""},
    {"input time", NUMTYPE_HUNDREDTHS, 0, 100, 0, 0, "s"},
    {"input threshold", NUMTYPE_LEVEL_DBU, 0, 100, 1.0, 120.0, "dBu"},
    {"input level", NUMTYPE_LEVEL_DBU_0DEC, 0, 120, 1.0, 120.0, ""},
    {"input gain", NUMTYPE_LEVEL_DBU_0DEC, 0, 120, 1.0, 120.0, "dB"},
    {"input interval", NUMTYPE_STEP_INT, 2, 30, 1.0, 0, "s"},
    {"limiter threshold", NUMTYPE_LEVEL_DBU_OFF, 0, 420, 0.1, 30.0, ""},
    {"limiter voltage", NUMTYPE_VPP, 0, 420, 0.1, 30.0, "", kNone},
    {"mixer", NUMTYPE_INT_CLAMP, range::kMix.lo, range::kMix.hi, 1.0, 0, ""},
    {"boot level", NUMTYPE_INT_CLAMP, 0, 40, 1.0, 0, ""},
    {"long delay ms", NUMTYPE_DELAY_MS_ALT, range::kDelay.lo, range::kDelay.hi, 0, 0, ""},
    {"centred", NUMTYPE_CENTERED, 0, 21, 0.5, 0, "", kInRange},
    {"two decimals", NUMTYPE_STEP_2DEC, 0, 295, 0.01, 0, ""},
    {"frequency to 20 kHz", NUMTYPE_FREQ_20K, 20, 19990, 0, 0, "", kInRange},
    {"temperature", NUMTYPE_TEMPERATURE, 0, 200, 0, 0, ""},
    {"percent", NUMTYPE_PERCENT, 0, 100, 1.0, 0, ""},
    {"steps of 2.5", NUMTYPE_STEP_INT, 0, 100, 2.5, 0, ""},
    {"steps in dB", NUMTYPE_STEP_DB, 0, 100, 1.0, 0, ""},
    {"integer to max", NUMTYPE_INT_MAX, 0, 100, 0, 0, ""},
    {"tenths", NUMTYPE_TENTHS, 0, 1000, 0, 0, "s"},
    {"doubled", NUMTYPE_INT_DOUBLE, 0, 100, 0, 0, "ms"},
    {"low frequency", NUMTYPE_FREQ_LOW, 25, 900, 0, 0, "", kInRange},
    {"high frequency", NUMTYPE_FREQ_HIGH, 6000, 19000, 0, 0, "", kInRange},
    {"balance", NUMTYPE_BALANCE, 0, 200, 0, 0, ""},
    {"long delay cm", NUMTYPE_DELAY_CM_LONG, 0, 20000, 0, 0, ""},
    {"long delay feet", NUMTYPE_DELAY_FEET_LONG, 0, 20000, 0, 0, ""},
};

// The case lists show a set-up by its name, not its bytes.
void PrintTo(const FieldSetup& s, std::ostream* os) {
    *os << s.name;
}

struct NumEditRoundTrip : ::testing::Test {
    NumFieldHost host;
    CNumEdit edit;
    void SetUp() override {
        r9test::ResetModelGlobals();
        ASSERT_TRUE(host.CreateTop(300, 120));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(10, 10, 130, 32),
                                &host, kId));
    }
    void TearDown() override { r9test::ResetModelGlobals(); }
    void Configure(const FieldSetup& s, int value) {
        edit.SetRange(s.min, s.max);
        edit.SetStep(s.step);
        edit.SetOffset(s.offset);
        edit.SetType(s.type, s.unit);
        edit.SetValue(value);
        edit.SetModified(0);
    }
    std::string Text() {
        CString t;
        edit.GetWindowText(t);
        return std::string(t.GetString());
    }
    // Text as the user types it: set, then marked modified as the edit's user-change mark does.
    void Type(const std::string& text) {
        edit.SetWindowText(text.c_str());
        edit.SetModified(1);
    }
};

// One case per field set-up and language: a sanitizer build walks every code of each in turn.
struct NumEditRoundTripAll : NumEditRoundTrip, ::testing::WithParamInterface<std::tuple<FieldSetup, bool>> {};

TEST_P(NumEditRoundTripAll, EveryShownTextReadsBackAsItsCode) {
    const FieldSetup& s = std::get<0>(GetParam());
    g_bChinese = std::get<1>(GetParam()) ? 1 : 0;
    const bool reads = s.type != NUMTYPE_TEMPERATURE && s.type != NUMTYPE_BALANCE && s.type != NUMTYPE_RATIO;
    Configure(s, s.min);
    std::vector<std::string> shown;
    std::map<std::string, int> holders;
    for (int v = s.min; v <= s.max; ++v) {
        edit.SetValue(v);
        shown.push_back(Text());
        ++holders[shown.back()];
    }
    auto textOf = [&](int v) { return shown[static_cast<size_t>(v - s.min)]; };
    // A mismatch is a code read back from a text that another code holds alone, or one
    // that shows another text.
    auto wrong = [&](int got, int v) {
        return textOf(got) != textOf(v) || (holders[textOf(v)] == 1 && got != v);
    };
    std::vector<std::string> faults;
    for (int v = s.min; v <= s.max; ++v) {
        const std::string text = textOf(v);
        const int other = v - s.min < (s.max - s.min) / 2 ? s.max : s.min;
        // Its own text, committed and then read by the page as the handlers do (the
        // modified mark stays set after a commit): the very code, even a shared text.
        Configure(s, v);
        host.Clear();
        Type(text);
        edit.CommitText();
        const int kept = edit.GetValue();
        if (kept != v || Text() != text || host.Commands(kId) != (reads ? 1 : 0))
            faults.push_back("own '" + text + "' of " + std::to_string(v) + " kept " + std::to_string(kept) +
                             " shows '" + Text() + "'");
        if (!reads)
            continue;
        // Typed into a field holding another code: committed, then read by the page.
        Configure(s, other);
        Type(text);
        edit.CommitText();
        const int committed = edit.GetValue();
        if (wrong(committed, v) || Text() != text)
            faults.push_back("'" + text + "' of " + std::to_string(v) + " committed as " +
                             std::to_string(committed) + " shows '" + Text() + "'");
        // Taken over by GetValue without a focus loss.
        Configure(s, other);
        Type(text);
        const int taken = edit.GetValue();
        const bool left = taken == other && (s.takeOver == kNone || s.takeOver == kInRange);
        if (s.takeOver == kNone ? taken != other : wrong(taken, v) && !left)
            faults.push_back("'" + text + "' of " + std::to_string(v) + " taken as " + std::to_string(taken));
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front()
                                << (faults.size() > 1 ? "; " + faults[1] : std::string())
                                << (faults.size() > 2 ? "; " + faults[2] : std::string());
}

INSTANTIATE_TEST_SUITE_P(Fields, NumEditRoundTripAll,
                         ::testing::Combine(::testing::ValuesIn(kSetups), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<FieldSetup, bool>>& param) {
                             std::string name;
                             for (const char* c = std::get<0>(param.param).name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name + (std::get<1>(param.param) ? "_zh" : "_en");
                         });

TEST_F(NumEditRoundTrip, ATypedQShowsAndKeepsTheTableEntryAtOrBelowIt) {
    // The page's handler reads the field back after the commit; the value read is the one
    // committed, whatever the field's rounded text would read as.
    const struct {
        const char* typed;
        int index;
        const char* text;
    } rows[] = {
        {"100", 0, "28.85"},   {"28.9", 0, "28.85"},   {"28.852", 0, "28.85"}, {"1e9", 0, "28.85"},
        {"28.85", 0, "28.85"}, {"24.043", 1, "24.04"}, {"24.04", 1, "24.04"},  {"12", 8, "11.09"},
        {"10.3", 9, "10.30"},  {"9.614", 10, "9.614"}, {"2", 67, "1.983"},     {"0.1", 295, "0.404"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        Configure({"band Q", NUMTYPE_Q, range::kBandwidth.lo, range::kBandwidth.hi, 0, 0, ""}, 150);
        host.Clear();
        Type(r.typed);
        edit.CommitText();
        EXPECT_EQ(Text(), r.text);
        EXPECT_EQ(edit.GetValue(), r.index);
        EXPECT_EQ(host.Commands(kId), 1);
        EXPECT_STREQ(FormatFixed(g_qTable[r.index], r.index < 10 ? 2 : 3), r.text);
    }
}

} // namespace
