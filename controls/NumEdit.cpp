// The model first: its record fields must be parsed before any toolkit header is seen.
#include "model/Conversions.h"
#include "model/Globals.h"

#include "controls/NumEdit.h"

#include "controls/BitmapSlider.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// One delay code is 1/48 ms, so code 96 shows 2.000 ms.
constexpr double kSampleMs = 1.0 / 48;
// The top delay code shows this value rather than its code times kSampleMs.
constexpr double kMaxDelayMs = 7.354;
constexpr const char* kOffCn = "关闭";

// The texts are made in the C locale whatever the process locale is (the device's numbers use
// a point); to_chars with a precision rounds exactly like printf's %f.
CString Fixed(double v, int decimals) {
    // Returns an empty string when to_chars reports an error.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return CString();
    return CString(buf, static_cast<int>(r.ptr - buf));
}

CString Int(long long v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof(buf), v);
    return CString(buf, static_cast<int>(r.ptr - buf));
}

// trunc() to int of a finite double, saturated (the limits make every caller's value small).
int Trunc(double x) {
    // Only NaN fails x == x; NaN gives 0, and values past the int range saturate, so 3e9 gives
    // INT_MAX.
    if (!(x == x))
        return 0;
    if (x >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

// round() of the rules: trunc(x + 0.5).
int RoundUp(double x) {
    // Halves go up: 2.5 gives 3, but -2.5 gives Trunc(-2.0), which is -2.
    return Trunc(x + 0.5);
}

// Clamps into [lo, hi]; if lo exceeds hi, lo wins because it is checked last.
double LimitHigh(double a, double lo, double hi) {
    if (a > hi)
        a = hi;
    if (a < lo)
        a = lo;
    return a;
}

bool IsOffText(const CString& text) {
    return text == "OFF" || text == kOffCn;
}

const char* OffText() {
    return g_bChinese.load() ? kOffCn : "OFF";
}

// Types whose commit or take-over reads a number from the text.
bool ReadsNumber(int type) {
    // Depends on the type codes' order: every type from NUMTYPE_DELAY_MS to NUMTYPE_INT_CLAMP,
    // except temperature and balance.
    return type >= NUMTYPE_DELAY_MS && type <= NUMTYPE_INT_CLAMP && type != NUMTYPE_TEMPERATURE &&
           type != NUMTYPE_BALANCE;
}

bool ReadsInteger(int type) {
    return type == NUMTYPE_INT || type == NUMTYPE_INT_UNIT || type == NUMTYPE_FREQ ||
           type == NUMTYPE_FREQ_20K || type == NUMTYPE_FREQ_LOW || type == NUMTYPE_FREQ_HIGH ||
           type == NUMTYPE_INT_CLAMP;
}

// The OFF words a type reads as a value of its own (or, for the frequencies, as "leave it").
bool TakesOffText(int type, const CString& text) {
    // NUMTYPE_INT and the two frequencies take only the English word, while the level types and
    // NUMTYPE_VPP take either language's word.
    switch (type) {
    case NUMTYPE_INT:
    case NUMTYPE_FREQ:
    case NUMTYPE_FREQ_20K:
        return text == "OFF";
    case NUMTYPE_LEVEL_DBU:
    case NUMTYPE_LEVEL_DBU_1DEC:
    case NUMTYPE_LEVEL_DB:
    case NUMTYPE_LEVEL_DBU_OFF:
    case NUMTYPE_VPP:
        return IsOffText(text);
    default:
        return false;
    }
}

// Whether the text starts with a number (blanks and one sign may come first): a digit, or for
// the decimal types a point and a digit. Empty text, blanks and letters first hold none.
bool HoldsNumber(const CString& text, bool integer) {
    // Skips space and tab through carriage return, then one sign. For example, " -.5" holds a
    // number for the decimal types but not for the integer types, and "+" alone or "OFF" holds
    // none.
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    auto digit = [&](const char* q) { return q < end && *q >= '0' && *q <= '9'; };
    if (digit(p))
        return true;
    return !integer && p < end && *p == '.' && digit(p + 1);
}

} // namespace

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
ON_CONTROL_REFLECT(EN_UPDATE, &CNumEdit::OnUpdate)
ON_CONTROL_REFLECT(EN_SETFOCUS, &CNumEdit::OnSetFocusReflect)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CNumEdit::CNumEdit() {
    m_brHighlight.CreateSolidBrush(m_crHighlight);
}

CNumEdit::~CNumEdit() = default;

void CNumEdit::PreSubclassWindow() {
    CEdit::PreSubclassWindow();
    // Room for the longest text a display type shows (with its unit, in either language) and for a
    // typed number with a sign and more decimals than shown; a page may narrow it for its field.
    LimitText(16);
}

// --- value model ----------------------------------------------------------------------------

int CNumEdit::Limit(int v) const {
    // Clamps into [m_nMin, m_nMax]; if m_nMin exceeds m_nMax, m_nMin wins.
    if (v > m_nMax)
        v = m_nMax;
    if (v < m_nMin)
        v = m_nMin;
    return v;
}

void CNumEdit::SetRange(int minimum, int maximum) {
    // Sets the value to the new minimum without showing it.
    m_nMin = minimum;
    m_nMax = maximum;
    m_nValue = minimum;
}

void CNumEdit::SetValue(int value) {
    // A value outside the range is ignored: the stored value and the text stay unchanged.
    if (value < m_nMin || value > m_nMax)
        return;
    m_nValue = value;
    ShowValue();
}

int CNumEdit::GetValue() {
    // Pending typed text is taken over first. TakeTypedText stores only numbers in range and sends
    // nothing, so reading the value never notifies the page.
    if (m_bModified) {
        TakeTypedText();
        m_bModified = 0;
    }
    return m_nValue;
}

void CNumEdit::SetType(int type, const CString& unit) {
    m_nType = type;
    m_strUnit = unit;
    ShowValue();
}

void CNumEdit::SetTemperature(int code) {
    m_nTemperature = code;
    ShowValue();
}

void CNumEdit::StepValue(int step) {
    // Adds in long long so a step near INT_MAX cannot overflow, then clamps, shows and commits;
    // for example, value 5, maximum 6 and step +3 give 6.
    long long v = static_cast<long long>(m_nValue) + step;
    if (v > m_nMax)
        v = m_nMax;
    if (v < m_nMin)
        v = m_nMin;
    m_nValue = static_cast<int>(v);
    ShowValue();
    SendCommit();
}

// Only the four delay types commit their text; every type returns the stored value.
int CNumEdit::CommitDelayText() {
    if (m_nType == NUMTYPE_DELAY_MS || m_nType == NUMTYPE_DELAY_MS_ALT || m_nType == NUMTYPE_DELAY_CM ||
        m_nType == NUMTYPE_DELAY_INCH)
        CommitText();
    return m_nValue;
}

int CNumEdit::ShowValue() {
    // Only types 0 to 33 and NUMTYPE_RATIO are rewritten from the value; other types keep their
    // text but still update the companion and repaint. Always returns 1.
    const bool isType = (m_nType >= 0 && m_nType <= 33) || m_nType == NUMTYPE_RATIO;
    if (isType)
        SetWindowText(FormatText());
    CopyTextToCompanion();
    RepaintParentArea();
    return 1;
}

void CNumEdit::CopyTextToCompanion() {
    // The companion exists only after CreateSpinButton.
    if (!m_bSpinCreated)
        return;
    CString text;
    GetWindowText(text);
    m_spinBtn.SetWindowText(text);
}

CString CNumEdit::FormatText() {
    // These types limit the stored value before they show it.
    if (m_nType == NUMTYPE_LEVEL_DBU_0DEC || m_nType == NUMTYPE_VPP || m_nType == NUMTYPE_INT_CLAMP)
        m_nValue = Limit(m_nValue);
    return TextOf(m_nValue);
}

CString CNumEdit::TextOf(int v) const {
    // Temperature code minus 50 is degrees Celsius, as NUMTYPE_TEMPERATURE shows it: code 70 is 20
    // C.
    const double T = m_nTemperature - 50;
    const bool zh = g_bChinese.load() != 0;
    const bool unit = !m_strUnit.IsEmpty();
    auto ms = [&] { return v == m_nMax ? kMaxDelayMs : v * kSampleMs; };
    // For example, step 0.5 and offset 60 show code 100 as -10.0.
    const double shown = v * m_dStep - m_dOffset;
    switch (m_nType) {
    // Delays round halves away from zero like the delay steppers (StepDelayCm/Inch), so that
    // every spin step moves the shown distance by exactly one unit (code 120 is 86.5 cm: 87).
    case NUMTYPE_DELAY_MS:
    case NUMTYPE_DELAY_MS_ALT:
        return FormatFixed(ms(), 3) + (unit ? (zh ? "毫秒" : "MS") : "");
    case NUMTYPE_DELAY_CM: {
        // Speed of sound is 331 + 0.6 T m/s. At 20 C, code 48 is 1 ms, or 0.343 m, shown as 34.
        const double d = (331.0 + 0.6 * T) / 1000 * ms();
        return FormatFixed(d * 100, 0) + (unit ? (zh ? "厘米" : "CM") : "");
    }
    case NUMTYPE_DELAY_INCH: {
        // Inches use 331.4 m/s only for the top code and 331.0 for the others, then 3.2808 feet
        // per metre times 12.
        const double speed = v == m_nMax ? 331.4 + 0.6 * T : 331.0 + 0.6 * T;
        const double d = speed / 1000 * ms();
        return FormatFixed(d * 3.2808 * 12, 0) + (unit ? (zh ? "英寸" : "INCH") : "");
    }
    case NUMTYPE_CENTERED:
        // Zero sits at the middle code: with maximum 200 and step 0.5, code 100 shows 0.0 and code
        // 80 shows -10.0.
        return Fixed((v - m_nMax / 2) * m_dStep, 1);
    case NUMTYPE_INT:
        return Int(v);
    case NUMTYPE_TIME_MS:
        // Codes 0 to 6 show 0.3 to 0.9 ms in tenths; higher codes show whole milliseconds, so code
        // 7 is "1ms".
        if (v > 6)
            return Int(static_cast<long long>(v) - 6) + "ms";
        return Fixed((v + 3) * 0.1, 1) + "ms";
    case NUMTYPE_INT_UNIT:
        return Int(v) + m_strUnit;
    case NUMTYPE_STEP_2DEC:
        // Starts from 0.05: code 0 shows 0.05.
        return Fixed(v * m_dStep + 0.05, 2);
    case NUMTYPE_FREQ:
        return Int(v) + "Hz";
    case NUMTYPE_FREQ_20K:
        return v == m_nMax ? CString("20000Hz") : Int(v) + "Hz";
    case NUMTYPE_LEVEL:
        return Fixed(shown, 1);
    case NUMTYPE_Q: {
        // The Q table has 296 entries; a range beyond it reads its nearest end.
        const double q = g_qTable[std::clamp(v, 0, kQTableSize - 1)];
        // Qs above 10 show two decimals, others three.
        return Fixed(q, q > 10 ? 2 : 3);
    }
    case NUMTYPE_TEMPERATURE: {
        const int c = v - 50;
        // For example, code 75 shows "25C(77F)".
        const int f = Trunc(c * 1.8 + 32 + 0.5);
        return Int(c) + "C(" + Int(f) + "F)";
    }
    case NUMTYPE_PERCENT:
    case NUMTYPE_STEP_INT:
    case NUMTYPE_STEP_DB: {
        // Truncates v times the step, so step 0.5 shows code 3 as "1".
        CString s = Int(Trunc(v * m_dStep));
        if (m_nType == NUMTYPE_PERCENT)
            s += "%";
        else if (m_nType == NUMTYPE_STEP_DB)
            s += "dB";
        return s + m_strUnit;
    }
    case NUMTYPE_HUNDREDTHS:
        return Fixed(v * 0.01, 2) + m_strUnit;
    case NUMTYPE_INT_MAX:
        return Int(std::min(v, m_nMax)) + m_strUnit;
    case NUMTYPE_DELAY_MS_LONG:
        // Two scales: codes up to 9615 step by 0.0104 ms with four decimals, code 9616 is exactly
        // 100.000, and higher codes add 0.021 ms each, so 9617 shows 100.021.
        if (v == 0)
            return Fixed(0.0, 4);
        if (v <= 9615)
            return Fixed(v * 0.0104, 4);
        if (v == 9616)
            return Fixed(100.0, 3);
        return Fixed((v - 9616) * 0.021 + 100, 3);
    case NUMTYPE_DELAY_CM_LONG: {
        // The long distances take v times 0.021 ms at 331.4 + 0.6 T m/s.
        const double d = (331.4 + 0.6 * T) / 1000 * (v * 0.021);
        return Fixed(d * 100, 3);
    }
    case NUMTYPE_DELAY_FEET_LONG: {
        const double d = (331.4 + 0.6 * T) / 1000 * (v * 0.021);
        return Fixed(d * 3.2808, 3);
    }
    case NUMTYPE_TENTHS:
        return Fixed(v * 0.1, 1) + m_strUnit;
    case NUMTYPE_INT_DOUBLE:
        return Int(2LL * std::min(v, m_nMax)) + m_strUnit;
    case NUMTYPE_LEVEL_DBU:
        // Code 0 is OFF. A "dBu" unit shows whole numbers with "dBu"; any other unit shows one
        // decimal with "dB".
        if (v == 0)
            return OffText();
        return m_strUnit == "dBu" ? Fixed(shown, 0) + "dBu" : Fixed(shown, 1) + "dB";
    case NUMTYPE_LEVEL_DBU_1DEC:
        return Fixed(shown, 1) + "dBu";
    case NUMTYPE_LEVEL_DB:
        if (v == m_nMin)
            return OffText();
        return Fixed(shown, 0) + "dB";
    case NUMTYPE_LEVEL_DBU_0DEC: {
        const double s = v * m_dStep - m_dOffset;
        // A non-empty unit string gives "dB" and an empty one gives "dBu".
        return Fixed(s, 0) + (unit ? "dB" : "dBu");
    }
    case NUMTYPE_FREQ_LOW:
        // The two end codes show fixed texts whatever their numbers are.
        if (v == m_nMin)
            return "20Hz";
        if (v == m_nMax)
            return "1000Hz";
        return Int(v) + "Hz";
    case NUMTYPE_FREQ_HIGH:
        if (v == m_nMin)
            return "5000Hz";
        if (v == m_nMax)
            return "20000Hz";
        return Int(v) + "Hz";
    case NUMTYPE_LEVEL_DBU_OFF:
        if (v == m_nMax)
            return OffText();
        return Fixed(shown, 1) + "dBu";
    case NUMTYPE_BALANCE:
        // Codes 0 to 99 show R_100% to R_1%, 100 is OFF, 101 up to the maximum show L_1% upward,
        // and codes above the maximum show nothing: 90 is "R_10%".
        if (v <= 99)
            return "R_" + Int(100LL - v) + "%";
        if (v == 100)
            return "OFF";
        if (v <= m_nMax)
            return "L_" + Int(static_cast<long long>(v) - 100) + "%";
        return CString();
    case NUMTYPE_VPP: {
        if (v == m_nMax)
            return OffText();
        const double s = v * m_dStep - m_dOffset;
        // Volts are 2.2 times 10^(dB/20), so 0 dB shows 2.200Vpp.
        return Fixed(std::pow(10.0, s / 20) * 2.2, 3) + "Vpp";
    }
    case NUMTYPE_INT_CLAMP:
        return Int(v);
    case NUMTYPE_RATIO:
        if (v == 1)
            return "1:1";
        // For example, code 12 gives (21 / 10).(21 % 10), which is "2.1:1", and code 2 gives
        // "1.1:1".
        return Int((v + 9LL) / 10) + "." + Int((v + 9LL) % 10) + ":1";
    default:
        return CString();
    }
}

void CNumEdit::SendCommit() {
    CWnd* parent = GetParent();
    // Sent, not posted, as WM_COMMAND with the control id and notification 0, so the page handles
    // it before this call returns.
    if (parent)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CNumEdit::Commit(int v, const CString& typed) {
    // Stores the code whose text matches the typed number, rewrites the text from that code,
    // updates the companion and notifies the page.
    m_nValue = ShownCode(v, typed);
    SetWindowText(FormatText());
    CopyTextToCompanion();
    SendCommit();
}

bool CNumEdit::IsOwnText(const CString& text) const {
    // Only the number-reading types compare the text against the text of the stored value.
    return ReadsNumber(m_nType) && text == TextOf(m_nValue);
}

// The value is limited first. When the typed text holds a number, v wins if its own text reads
// back as exactly that number, then v - 1, then v + 1; otherwise v stays.
int CNumEdit::ShownCode(int v, const CString& typed) const {
    v = Limit(v);
    if (!HoldsNumber(typed, false))
        return v;
    // The rules scale and truncate, and shown texts are rounded: a typed number exactly as a
    // code shows it is that code, not its neighbour.
    const double a = ParseLeadingNumber(typed);
    auto shows = [&](int k) {
        const CString t = TextOf(k);
        return HoldsNumber(t, false) && ParseLeadingNumber(t) == a;
    };
    if (shows(v))
        return v;
    if (v > m_nMin && shows(v - 1))
        return v - 1;
    if (v < m_nMax && shows(v + 1))
        return v + 1;
    return v;
}

bool CNumEdit::KeepValueForText(const CString& text) {
    const int type = m_nType;
    // True means keep the stored value: a number-reading type whose text is neither an accepted
    // OFF word nor starts with a number, such as "" or "abc".
    if (!ReadsNumber(type) || TakesOffText(type, text) || HoldsNumber(text, ReadsInteger(type)))
        return false;
    // No number typed is no value: a typo or an emptied field must never become 0 (a level
    // at OFF would jump to 0 dB). The stored value is shown again; nothing is pending.
    if (m_bModified) {
        ShowValue();
        m_bModified = 0;
    }
    return true;
}

// Text that holds no number keeps the value, and the field's own text is committed again only
// after an edit. Any other text is read per type, clamped into range, turned into a code and
// committed. Most types ignore text nobody edited.
void CNumEdit::CommitText() {
    CString text;
    GetWindowText(text);
    const int type = m_nType;
    const double T = m_nTemperature - 50;
    const bool modified = m_bModified != 0;
    if (KeepValueForText(text))
        return;
    if (IsOwnText(text)) {
        // The field's own text of its value (rounded) is that value: read again it could name
        // a neighbouring code.
        if (modified)
            Commit(m_nValue, text);
        return;
    }
    switch (type) {
    case NUMTYPE_DELAY_MS:
    case NUMTYPE_DELAY_MS_ALT: {
        if (!modified)
            return;
        const double a = ParseLeadingNumber(text);
        int v;
        // A negative number gives the minimum, the top delay or more gives the maximum, and
        // anything else is truncated to samples: "2.5" gives 120.
        if (a < 0)
            v = m_nMin;
        else if (a >= kMaxDelayMs)
            v = m_nMax;
        else
            v = Trunc(a / kSampleMs);
        Commit(v, text);
        return;
    }
    case NUMTYPE_DELAY_CM:
    case NUMTYPE_DELAY_INCH: {
        if (!modified)
            return;
        const double a = ParseLeadingNumber(text);
        // Below about -552 C the speed is not positive and the stored value is committed again.
        const double speed = type == NUMTYPE_DELAY_CM ? 0.6 * T + 331.0 : 0.6 * T + 331.4;
        if (!(speed > 0)) {
            Commit(m_nValue, text);
            return;
        }
        double m;
        if (type == NUMTYPE_DELAY_CM) {
            // Centimetres become metres capped at the longest delay's distance; inches divide by
            // 39.3696, which is 3.2808 times 12. RoundUp then takes the nearest code.
            m = LimitHigh(a / 100, 0, speed / 1000 * kMaxDelayMs);
        } else {
            const double inches = LimitHigh(a, 0, speed / 1000 * kMaxDelayMs * 3.2808 * 12);
            m = inches / 39.3696;
        }
        const double msv = 1000 * m / speed;
        Commit(RoundUp(msv / kSampleMs), text);
        return;
    }
    case NUMTYPE_CENTERED: {
        const double a = ParseLeadingNumber(text);
        if (!modified)
            return;
        if (m_dStep == 0) {
            Commit(m_nValue, text);
            return;
        }
        const int half = m_nMax / 2;
        double x = a;
        // Clamps to the shown range, then counts steps from the middle: maximum 200, step 0.5 and
        // "-10" give 100 + (-20), which is 80.
        if (x > half * m_dStep)
            x = half * m_dStep;
        if (x < (m_nMin - half) * m_dStep)
            x = (m_nMin - half) * m_dStep;
        Commit(Trunc(half + x / m_dStep), text);
        return;
    }
    case NUMTYPE_INT:
    case NUMTYPE_FREQ:
    case NUMTYPE_FREQ_20K:
    case NUMTYPE_FREQ_LOW:
    case NUMTYPE_FREQ_HIGH: {
        // Relies on type order: "OFF" leaves NUMTYPE_INT, NUMTYPE_FREQ and NUMTYPE_FREQ_20K
        // unchanged.
        if (type <= NUMTYPE_FREQ_20K && text == "OFF")
            return;
        // Without a user edit the text is no commit (a read took the typed text over, or left a
        // number out of range): the field shows its value again and stores nothing, so no later
        // read finds a value the page never sent.
        if (!modified) {
            ShowValue();
            return;
        }
        // Goes around Commit and ShownCode: the integer is clamped directly, so "25000" with
        // maximum 20000 stores 20000.
        m_nValue = Limit(ParseLeadingInt(text));
        SetWindowText(FormatText());
        SendCommit();
        return;
    }
    case NUMTYPE_TIME_MS: {
        double a = ParseLeadingNumber(text);
        // Numbers between 0.9 and 1, such as 0.95, match neither range and commit the stored
        // value; "12" with maximum 100 gives code 18.
        if (a < 0.3)
            a = 0.3;
        if (m_nMax < a + 6)
            a = m_nMax - 6;
        if (!modified)
            return;
        int v = m_nValue;
        if (a >= 0.3 && a <= 0.9)
            v = Trunc((a - 0.3) / 0.1);
        else if (a >= 1 && a <= m_nMax)
            v = Trunc(a) + 6;
        Commit(v, text);
        return;
    }
    case NUMTYPE_INT_UNIT: {
        int a = ParseLeadingInt(text);
        if (a < m_nMin)
            a = m_nMin;
        if (a > m_nMax)
            a = m_nMax;
        if (modified)
            Commit(a, text);
        return;
    }
    case NUMTYPE_STEP_2DEC: {
        double a = ParseLeadingNumber(text);
        if (!modified)
            return;
        if (m_dStep == 0) {
            Commit(m_nValue, text);
            return;
        }
        if (a > 3.0)
            a = 3.0;
        if (a < 0.05)
            a = 0.05;
        // The small addition keeps exact entries from truncating one code low; with step 0.01,
        // "1.00" gives 95.
        Commit(Trunc((a - 0.05 + 0.0000011) * ((1 / m_dStep) * 10) / 10), text);
        return;
    }
    case NUMTYPE_LEVEL:
    case NUMTYPE_LEVEL_DBU:
    case NUMTYPE_LEVEL_DBU_1DEC:
    case NUMTYPE_LEVEL_DB:
    case NUMTYPE_LEVEL_DBU_0DEC:
    case NUMTYPE_LEVEL_DBU_OFF:
    case NUMTYPE_VPP: {
        double x;
        if (IsOffText(text) && type != NUMTYPE_LEVEL && type != NUMTYPE_LEVEL_DBU_0DEC) {
            // Each type's OFF word maps to the level that type shows as OFF, and that level is
            // then clamped and converted like a typed number.
            x = type == NUMTYPE_LEVEL_DBU        ? -120.0
                : type == NUMTYPE_LEVEL_DBU_1DEC ? 20.0
                : type == NUMTYPE_LEVEL_DB       ? -60.0
                                                 : 12.0;
        } else if (type == NUMTYPE_VPP) {
            const double a = ParseLeadingNumber(text);
            // No voltage at or below 0: it counts as the lower end.
            x = a > 0 ? 20 * std::log10(a / 2.2) : m_nMin * m_dStep - m_dOffset;
        } else {
            x = ParseLeadingNumber(text);
        }
        if (!modified)
            return;
        if (m_dStep == 0) {
            Commit(m_nValue, text);
            return;
        }
        x = LimitHigh(x, m_nMin * m_dStep - m_dOffset, m_nMax * m_dStep - m_dOffset);
        // For example, step 0.5, offset 60 and "-10" give (50 × 10) / 5, which is 100.
        Commit(Trunc((x + m_dOffset) * 10 / (m_dStep * 10)), text);
        return;
    }
    case NUMTYPE_Q: {
        double a = ParseLeadingNumber(text);
        if (!modified)
            return;
        // Q is clamped between 0.404 and the table's first entry before QToBandwidthIndex turns it
        // into an index.
        if (a > g_qTable[0])
            a = g_qTable[0];
        if (a < 0.404)
            a = 0.404;
        Commit(QToBandwidthIndex(a), text);
        return;
    }
    case NUMTYPE_PERCENT:
    case NUMTYPE_STEP_INT:
    case NUMTYPE_STEP_DB: {
        const double a = ParseLeadingNumber(text);
        if (!modified)
            return;
        if (m_dStep == 0) {
            Commit(m_nValue, text);
            return;
        }
        // Clamps to the shown range, then truncates the number divided by the step.
        Commit(Trunc(LimitHigh(a, m_nMin * m_dStep, m_nMax * m_dStep) / m_dStep), text);
        return;
    }
    case NUMTYPE_HUNDREDTHS:
    case NUMTYPE_TENTHS: {
        const double a = ParseLeadingNumber(text);
        if (!modified)
            return;
        const double f = type == NUMTYPE_TENTHS ? 0.1 : 0.01;
        const double mult = type == NUMTYPE_TENTHS ? 10 : 100;
        // For example, tenths turn "2.35" into 23.5 and truncate it to 23.
        Commit(Trunc(mult * LimitHigh(a, m_nMin * f, m_nMax * f)), text);
        return;
    }
    case NUMTYPE_INT_MAX:
    case NUMTYPE_INT_DOUBLE: {
        double a = ParseLeadingNumber(text);
        // NUMTYPE_INT_DOUBLE halves the typed number: "41" gives 20.5, which truncates to 20.
        if (type == NUMTYPE_INT_DOUBLE)
            a /= 2;
        if (!modified)
            return;
        Commit(Trunc(LimitHigh(a, m_nMin, m_nMax)), text);
        return;
    }
    case NUMTYPE_DELAY_MS_LONG: {
        if (!modified)
            return;
        const double a = ParseLeadingNumber(text);
        // Above 8400 gives the maximum; otherwise the number is counted in 0.021 ms codes, so 100
        // gives 4762.
        if (a < 0)
            Commit(m_nMin, text);
        else if (a > 8400)
            Commit(m_nMax, text);
        else
            Commit(RoundUp(a / 0.021), text);
        return;
    }
    case NUMTYPE_DELAY_CM_LONG:
    case NUMTYPE_DELAY_FEET_LONG: {
        if (!modified)
            return;
        const double a = ParseLeadingNumber(text);
        // Uses 331.4 m/s and caps the distance at 8400 ms of travel.
        const double speed = 0.6 * T + 331.4;
        if (!(speed > 0)) {
            Commit(m_nValue, text);
            return;
        }
        double m;
        if (type == NUMTYPE_DELAY_CM_LONG)
            m = LimitHigh(a / 100, 0, speed / 1000 * 8400);
        else
            m = LimitHigh(a, 0, speed / 1000 * 8400 * 3.2808) / 3.2808;
        const double msv = 1000 * m / speed;
        Commit(RoundUp(msv / 0.021), text);
        return;
    }
    case NUMTYPE_INT_CLAMP: {
        // Commit limits the number through ShownCode.
        const int a = ParseLeadingInt(text);
        if (modified)
            Commit(a, text);
        return;
    }
    default:
        // Temperature, balance, ratio and the numbers that are no type keep the text as typed.
        return;
    }
}

void CNumEdit::CommitFieldBeingEdited() {
    // Works only when the focused window is a CNumEdit with an edit pending; it commits that text
    // and clears the flag.
    auto* field = dynamic_cast<CNumEdit*>(CWnd::GetFocus());
    if (!field || !field->m_bModified)
        return;
    field->CommitText();
    field->m_bModified = 0;
}

// Stores silently, with no new text and no notification. Text that is out of range is not stored,
// where CommitText would clamp it; for example, NUMTYPE_DELAY_MS leaves "9" unstored.
void CNumEdit::TakeTypedText() {
    CString text;
    GetWindowText(text);
    const int type = m_nType;
    const double T = m_nTemperature - 50;
    auto store = [&](int v) { m_nValue = ShownCode(v, text); };
    if (IsOwnText(text) || KeepValueForText(text) ||
        (text == "OFF" && (type == NUMTYPE_INT || type == NUMTYPE_FREQ || type == NUMTYPE_FREQ_20K)))
        return;
    switch (type) {
    case NUMTYPE_DELAY_MS:
    case NUMTYPE_DELAY_MS_ALT: {
        const double a = ParseLeadingNumber(text);
        // NUMTYPE_DELAY_MS_ALT accepts up to 60.0 ms here, and the conversion rounds where
        // CommitText truncates.
        const double top = type == NUMTYPE_DELAY_MS ? kMaxDelayMs : 60.0;
        if (a < 0 || a > top)
            return;
        store(a == kMaxDelayMs ? m_nMax : RoundUp(a / kSampleMs));
        return;
    }
    case NUMTYPE_DELAY_CM:
    case NUMTYPE_DELAY_INCH: {
        const double a = ParseLeadingNumber(text);
        const double speed = type == NUMTYPE_DELAY_CM ? 0.6 * T + 331.0 : 0.6 * T + 331.4;
        if (!(speed > 0))
            return;
        double m;
        if (type == NUMTYPE_DELAY_CM) {
            m = a / 100;
            if (m < 0 || m > speed / 1000 * kMaxDelayMs)
                return;
        } else {
            if (a < 0 || a > speed / 1000 * kMaxDelayMs * 3.2808 * 12)
                return;
            m = a / 39.3696;
        }
        const double msv = 1000 * m / speed;
        store(msv >= kMaxDelayMs ? m_nMax : RoundUp(msv / kSampleMs));
        return;
    }
    case NUMTYPE_CENTERED: {
        const double a = ParseLeadingNumber(text);
        const int half = m_nMax / 2;
        if (m_dStep == 0 || a < (m_nMin - half) * m_dStep || a > half * m_dStep)
            return;
        store(Trunc(half + a / m_dStep));
        return;
    }
    case NUMTYPE_INT:
    case NUMTYPE_FREQ:
    case NUMTYPE_FREQ_20K:
    case NUMTYPE_FREQ_LOW:
    case NUMTYPE_FREQ_HIGH: {
        const int a = ParseLeadingInt(text);
        // Stored only when in range, and without ShownCode.
        if (a >= m_nMin && a <= m_nMax)
            m_nValue = a;
        return;
    }
    case NUMTYPE_TIME_MS: {
        const double a = ParseLeadingNumber(text);
        if (a >= 0.3 && a <= 0.9)
            store(Trunc((a - 0.3) / 0.1));
        else if (a >= 1 && a <= m_nMax)
            store(Trunc(a) + 6);
        return;
    }
    case NUMTYPE_INT_UNIT:
    case NUMTYPE_INT_CLAMP:
        // The store goes through ShownCode, which limits the value.
        store(ParseLeadingInt(text));
        return;
    case NUMTYPE_STEP_2DEC: {
        const double a = ParseLeadingNumber(text);
        if (m_dStep == 0 || a < 0.05 || a > 3.0)
            return;
        store(Trunc((a - 0.05) * ((1 / m_dStep) * 10) / 10));
        return;
    }
    case NUMTYPE_LEVEL:
    case NUMTYPE_LEVEL_DBU:
    case NUMTYPE_LEVEL_DBU_1DEC:
    case NUMTYPE_LEVEL_DB:
    case NUMTYPE_LEVEL_DBU_0DEC:
    case NUMTYPE_LEVEL_DBU_OFF: {
        double x;
        // NUMTYPE_VPP is not handled here and takes the default, so nothing is stored; levels are
        // clamped rather than refused.
        if (IsOffText(text) && type != NUMTYPE_LEVEL && type != NUMTYPE_LEVEL_DBU_0DEC)
            x = type == NUMTYPE_LEVEL_DBU        ? -120.0
                : type == NUMTYPE_LEVEL_DBU_1DEC ? 20.0
                : type == NUMTYPE_LEVEL_DB       ? -60.0
                                                 : 12.0;
        else
            x = ParseLeadingNumber(text);
        if (m_dStep == 0)
            return;
        x = LimitHigh(x, m_nMin * m_dStep - m_dOffset, m_nMax * m_dStep - m_dOffset);
        store(Trunc((x + m_dOffset) * 10 / (m_dStep * 10)));
        return;
    }
    case NUMTYPE_Q: {
        const double a = ParseLeadingNumber(text);
        if (a < 0.404 || a > g_qTable[0])
            return;
        store(QToBandwidthIndex(a));
        return;
    }
    case NUMTYPE_PERCENT:
    case NUMTYPE_STEP_INT:
    case NUMTYPE_STEP_DB: {
        const double a = ParseLeadingNumber(text);
        if (m_dStep == 0 || a < m_nMin * m_dStep || a > m_nMax * m_dStep)
            return;
        store(Trunc(a / m_dStep));
        return;
    }
    case NUMTYPE_HUNDREDTHS:
    case NUMTYPE_TENTHS: {
        const double a = ParseLeadingNumber(text);
        const double f = type == NUMTYPE_TENTHS ? 0.1 : 0.01;
        const double mult = type == NUMTYPE_TENTHS ? 10 : 100;
        if (a < m_nMin * f || a > m_nMax * f)
            return;
        store(Trunc(mult * a));
        return;
    }
    case NUMTYPE_INT_MAX:
    case NUMTYPE_INT_DOUBLE: {
        double a = ParseLeadingNumber(text);
        if (type == NUMTYPE_INT_DOUBLE)
            a /= 2;
        if (a < m_nMin || a > m_nMax)
            return;
        store(Trunc(a));
        return;
    }
    case NUMTYPE_DELAY_MS_LONG: {
        const double a = ParseLeadingNumber(text);
        if (a < 0 || a > 8400)
            return;
        store(RoundUp(a / 0.021));
        return;
    }
    case NUMTYPE_DELAY_CM_LONG:
    case NUMTYPE_DELAY_FEET_LONG: {
        const double a = ParseLeadingNumber(text);
        const double speed = 0.6 * T + 331.4;
        if (!(speed > 0))
            return;
        double m;
        if (type == NUMTYPE_DELAY_CM_LONG) {
            m = a / 100;
            if (m < 0 || m > speed / 1000 * 8400)
                return;
        } else {
            if (a < 0 || a > speed / 1000 * 8400 * 3.2808)
                return;
            m = a / 3.2808;
        }
        store(RoundUp(1000 * m / speed / 0.021));
        return;
    }
    default:
        return;
    }
}

// --- look, focus and companion ----------------------------------------------------------------

void CNumEdit::RepaintParentArea() {
    // The field's background is transparent, so the parent's area under it is invalidated together
    // with the field.
    CWnd* parent = GetParent();
    if (!parent || !m_hWnd)
        return;
    CRect rc;
    GetWindowRect(&rc);
    parent->ScreenToClient(&rc);
    parent->InvalidateRect(&rc, TRUE);
    Invalidate(TRUE);
}

void CNumEdit::SetHighlight(int flag) {
    // Repaints only when the flag actually changes.
    if (flag == m_bHighlight)
        return;
    m_bHighlight = flag;
    RepaintParentArea();
}

// Made once, over the field's client area and hidden; SetReadOnly(TRUE) shows it.
void CNumEdit::CreateSpinButton(int id) {
    if (!m_hWnd || m_bSpinCreated)
        return;
    CRect rc;
    GetClientRect(&rc);
    if (!m_spinBtn.Create("", WS_CHILD | WS_VISIBLE | BS_TOP, rc, this, static_cast<UINT>(id)))
        return;
    m_spinBtn.ShowWindow(SW_HIDE);
    m_spinBtn.SetFont(GetFont(), TRUE);
    m_bSpinCreated = 1;
}

bool CNumEdit::IsStepped() const {
    // Stepped means the companion exists and is visible, which is the read-only state.
    return m_bSpinCreated && m_spinBtn.m_hWnd && (m_spinBtn.GetStyle() & WS_VISIBLE);
}

void CNumEdit::BindSpinButton(int spinId, CNumSpin* spin) {
    if (m_bSpinCreated)
        m_spinBtn.BindSpin(spinId, spin);
}

// m_bVisible holds the requested state, and m_bShowChanged records whether this call changed
// anything. A call that matches the request still brings the real visibility back in line with it;
// commands other than SW_SHOW and SW_HIDE change nothing.
BOOL CNumEdit::ShowWindow(int command) {
    m_bShowChanged = 0;
    if (m_bVisible && command == SW_HIDE) {
        m_bVisible = 0;
        m_bShowChanged = 1;
        return CEdit::ShowWindow(SW_HIDE);
    }
    if (!m_bVisible && command == SW_SHOW) {
        m_bVisible = 1;
        m_bShowChanged = 1;
        return CEdit::ShowWindow(SW_SHOW);
    }
    if (m_bVisible && !IsWindowVisible() && command == SW_SHOW) {
        m_bShowChanged = 1;
        CEdit::ShowWindow(SW_SHOW);
    } else if (!m_bVisible && IsWindowVisible() && command == SW_HIDE) {
        m_bShowChanged = 1;
        CEdit::ShowWindow(SW_HIDE);
    }
    return m_bVisible;
}

void CNumEdit::EnableEdit(int flag) {
    if (flag != m_bEditable) {
        RepaintParentArea();
        m_bEditable = flag;
    }
    CEdit::SetReadOnly(!flag);
}

// Read-only shows the companion over the field with the field's text; editable hides it.
BOOL CNumEdit::SetReadOnly(BOOL flag) {
    RepaintParentArea();
    if (flag)
        CopyTextToCompanion();
    if (m_bSpinCreated)
        m_spinBtn.ShowWindow(flag ? SW_SHOW : SW_HIDE);
    return CEdit::SetReadOnly(flag);
}

void CNumEdit::ApplyLanguage() {
    // Delay texts are rebuilt because their unit words depend on the language; other fields only
    // swap the OFF word, keeping the rest of their text.
    if (m_nType == NUMTYPE_DELAY_MS || m_nType == NUMTYPE_DELAY_CM || m_nType == NUMTYPE_DELAY_INCH) {
        ShowValue();
        return;
    }
    CString text;
    GetWindowText(text);
    if (g_bChinese.load()) {
        if (text == "OFF")
            text = kOffCn;
    } else if (text == kOffCn) {
        text = "OFF";
    }
    SetWindowText(text);
}

COLORREF CNumEdit::TextColor() const {
    if (m_bHighlight)
        return RGB(0, 0, 0);
    return m_bEditable ? RGB(255, 255, 255) : RGB(200, 200, 200);
}

void CNumEdit::OnUpdate() {
    // Only a change the control reports as modified marks text pending.
    if (GetModify())
        m_bModified = 1;
}

void CNumEdit::OnSetFocusReflect() {
    m_bHighlight = 1;
    RepaintParentArea();
    if (m_pSlider)
        m_pSlider->SetActive(1);
    // An editable field selects all its text; a read-only field hides the caret and activates the
    // stepping companion.
    if (!(GetStyle() & ES_READONLY)) {
        SetSel(0, -1);
        return;
    }
    HideCaret();
    if (IsStepped())
        m_spinBtn.SetActive(1);
}

HBRUSH CNumEdit::CtlColor(CDC* dc, UINT) {
    // Highlighted fields draw black on the highlight brush; others draw over a null brush, so the
    // parent shows through.
    if (m_bHighlight) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(m_crHighlight);
        return static_cast<HBRUSH>(m_brHighlight.GetSafeHandle());
    }
    dc->SetTextColor(TextColor());
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CNumEdit::OnKillFocus(CWnd* newWnd) {
    m_bFocusPress = false;
    CEdit::OnKillFocus(newWnd);
    // Leaving the field commits its text.
    CommitText();
    if (m_bSpinCreated)
        m_spinBtn.SetActive(0);
    m_bHighlight = 0;
    RepaintParentArea();
    if (m_pSlider)
        m_pSlider->SetActive(0);
}

void CNumEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Characters arrive whole: anything beyond ASCII counts as double-byte and is refused.
    if (ch >= 0x80)
        return;
    RepaintParentArea();
    CEdit::OnChar(ch, repeat, flags);
}

void CNumEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Shift keys are dropped entirely in a read-only field.
    if ((GetStyle() & ES_READONLY) && shift)
        return;
    // Up and Down without Ctrl step a stepped field through its companion.
    if (!ctrl && (ch == VK_UP || ch == VK_DOWN) && IsStepped())
        m_spinBtn.StepBy(ch == VK_UP ? 1 : -1);
    CEdit::OnKeyDown(ch, repeat, flags);
    if (ctrl || shift)
        return;
    // Every key without Ctrl or Shift is posted to the parent with the field's id after the edit
    // has handled it.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_NUMEDIT_NAVIGATE, static_cast<WPARAM>(GetDlgCtrlID()),
                            static_cast<LPARAM>(ch));
}

void CNumEdit::OnLButtonDown(UINT flags, CPoint point) {
    // A non-editable field takes the default press, then posts itself WM_KILLFOCUS.
    if (!m_bEditable) {
        CEdit::OnLButtonDown(flags, point);
        PostMessage(WM_KILLFOCUS, 0, 0);
        return;
    }
    // The press tells the page which field is active. A press into the field being edited only
    // places the caret: the page would take the text typed so far as a value.
    const bool typing = GetFocus() == this && !(GetStyle() & ES_READONLY);
    if (GetParent() && !typing)
        SendCommit();
    // A press that brings the focus only takes it; m_bFocusPress then blocks drag selection in
    // OnMouseMove, so the select-all done on focus stays.
    if (GetFocus() != this) {
        SetFocus();
        m_bFocusPress = GetFocus() == this;
        return;
    }
    m_bFocusPress = false;
    CEdit::OnLButtonDown(flags, point);
    if (GetStyle() & ES_READONLY)
        HideCaret();
}

void CNumEdit::OnLButtonDblClk(UINT flags, CPoint point) {
    CEdit::OnLButtonDblClk(flags, point);
    PostMessage(WM_SETFOCUS, 0, 0);
}

void CNumEdit::OnLButtonUp(UINT flags, CPoint point) {
    m_bFocusPress = false;
    CEdit::OnLButtonUp(flags, point);
}

void CNumEdit::OnMouseMove(UINT flags, CPoint point) {
    // A read-only field hides the caret and makes no drag selection.
    if (GetStyle() & ES_READONLY) {
        HideCaret();
        return;
    }
    if (m_bFocusPress && (flags & MK_LBUTTON))
        return;
    CEdit::OnMouseMove(flags, point);
}
