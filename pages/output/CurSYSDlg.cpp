/*
 * A dialog with limiter and compressor fields for every output, a noise gate for the first music
 * input and six left/right choice lists. OnInitDialog styles the labels and sets each spin's range
 * and display type through InitPair; LoadValues then fills the spins from the document and points
 * each curve control at its output. A command from any field or spin goes to OnFieldCommand, which
 * picks the family handler and output index. The handler writes the output's data, refreshes the
 * curve and calls SyncLinked, which redisplays that row on outputs of the same link group.
 */
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/RecordRanges.h"

#include "pages/output/CurSYSDlg.h"

#include "pages/output/LimiterDialogLayouts.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinUser.h"

namespace {

// Page fill, group body and list background, group frame, label text and caption text colours;
// kPage and kPanel also back the two member brushes.
constexpr COLORREF kPage = RGB(27, 30, 36);
constexpr COLORREF kPanel = RGB(34, 38, 46);
constexpr COLORREF kPanelBorder = RGB(74, 82, 96);
constexpr COLORREF kLabelText = RGB(200, 204, 212);
constexpr COLORREF kCaptionText = RGB(16, 28, 48);
constexpr COLORREF kBand = RGB(167, 198, 239); // the group box's own fill

// Spin range in codes, the edit's display type and unit, and a step and offset passed to the edit
// only when step is nonzero.
struct FieldRange {
    int lo, hi, type;
    double step, offset;
    const char* unit;
};
constexpr FieldRange kLimLevel{
    range::kLimThreshold.lo, range::kLimThreshold.hi, NUMTYPE_LEVEL_DBU_1DEC, 0.1, 30.0, ""};
constexpr FieldRange kTime{range::kLimAttack.lo, range::kLimAttack.hi, NUMTYPE_TIME_MS, 0, 0, ""};
// Release fields count in ms on the spin. The handlers store the spin value minus kReleaseOffset,
// and LoadValues adds it back.
constexpr FieldRange kRelease{50, 5000, NUMTYPE_INT_UNIT, 0, 0, "ms"};
// Fixed at 0..360 rather than taken from range::, unlike the limiter threshold.
constexpr FieldRange kCompThreshold{0, 360, NUMTYPE_LEVEL_DBU_1DEC, 0.1, 30.0, ""};
constexpr FieldRange kRatio{1, range::kCompRatio.hi, NUMTYPE_RATIO, 0, 0, ""};
constexpr FieldRange kGate{range::kNoiseGate.lo, range::kNoiseGate.hi, NUMTYPE_LEVEL_DBU, 1.0, 120.0, ""};

// The buddy is set first so the edit follows the spin; the range is set last, after the edit knows
// how to show a code.
void InitPair(CNumSpin& spin, CNumEdit& edit, const FieldRange& r) {
    spin.SetBuddy(&edit);
    edit.SetType(r.type, r.unit);
    if (r.step != 0) {
        edit.SetStep(r.step);
        edit.SetOffset(r.offset);
    }
    spin.SetRange32(r.lo, r.hi);
}

} // namespace

// Every edit and spin id handled in OnFieldCommand must lie inside one of these command ranges. An
// id that falls in a range but matches no family is dropped there.
BEGIN_MESSAGE_MAP(CCurSYSDlg, CDialog)
ON_COMMAND_RANGE(5620, 5637, &CCurSYSDlg::OnFieldCommand)
ON_COMMAND_RANGE(5650, 5667, &CCurSYSDlg::OnFieldCommand)
ON_COMMAND_RANGE(5700, 5717, &CCurSYSDlg::OnFieldCommand)
ON_COMMAND_RANGE(9500, 9577, &CCurSYSDlg::OnFieldCommand)
ON_COMMAND_RANGE(2059, 2060, &CCurSYSDlg::OnFieldCommand)
ON_CONTROL_RANGE(CBN_SELCHANGE, 9130, 9135, &CCurSYSDlg::OnListChange)
ON_CONTROL_RANGE(CBN_SELCHANGE, 5640, 5645, &CCurSYSDlg::OnListChange)
END_MESSAGE_MAP()

CCurSYSDlg::CCurSYSDlg(CWnd* parent) : CDialog(IDD_CUR_SYS, parent), m_brush(kPage), m_listBrush(kPanel) {
    // Called in the constructor, so it runs before the dialog is created from IDD_CUR_SYS.
    RegisterLimiterDialogLayouts();
    // The compressor fields start at their lowest values (release code 0 shows 50 ms).
}

CCurSYSDlg::~CCurSYSDlg() {
    // The window is destroyed together with the object.
    DestroyWindow();
}

void CCurSYSDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Each family's ids are base + n, so they must be consecutive for NUM_OUTPUTS outputs;
    // OnFieldCommand decodes them the same way.
    for (int n = 0; n < NUM_OUTPUTS; ++n) {
        Channel& c = m_ch[n];
        DDX_Control(dx, IDC_LIM_LEVEL + n, c.level);
        DDX_Control(dx, IDC_LIM_LEVEL_SPIN + n, c.levelSpin);
        DDX_Control(dx, IDC_LIM_ATTACK + n, c.attack);
        DDX_Control(dx, IDC_LIM_ATTACK_SPIN + n, c.attackSpin);
        DDX_Control(dx, IDC_LIM_RELEASE + n, c.release);
        DDX_Control(dx, IDC_LIM_RELEASE_SPIN + n, c.releaseSpin);
        DDX_Control(dx, IDC_COMP_THRESHOLD + n, c.compThreshold);
        DDX_Control(dx, IDC_COMP_THRESHOLD_SPIN + n, c.compThresholdSpin);
        DDX_Control(dx, IDC_RATIO + n, c.ratio);
        DDX_Control(dx, IDC_RATIO_SPIN + n, c.ratioSpin);
        DDX_Control(dx, IDC_COMP_ATTACK + n, c.compAttack);
        DDX_Control(dx, IDC_COMP_ATTACK_SPIN + n, c.compAttackSpin);
        DDX_Control(dx, IDC_COMP_RELEASE + n, c.compRelease);
        DDX_Control(dx, IDC_COMP_RELEASE_SPIN + n, c.compReleaseSpin);
        DDX_Control(dx, IDC_CURVE + n, c.curve);
        DDX_Control(dx, IDC_GROUP + n, c.group);
    }
    DDX_Control(dx, IDC_NOISE_GATE, m_gate);
    DDX_Control(dx, IDC_NOISE_GATE_SPIN, m_gateSpin);
    // Six labels, input-off lists and release lists, each bound by base + i.
    for (int i = 0; i < 6; ++i) {
        DDX_Control(dx, IDC_LABEL + i, m_labels[i]);
        DDX_Control(dx, IDC_INPUT_OFF + i, m_inputOff[i]);
        DDX_Control(dx, IDC_RELEASE_LIST + i, m_releaseList[i]);
    }
    DDX_Control(dx, IDC_RATIO_LABEL, m_ratioLabels[0]);
    DDX_Control(dx, IDC_RATIO_LABEL + 1, m_ratioLabels[1]);
    DDX_Control(dx, IDC_SOURCE_LABEL, m_sourceLabel);
    DDX_Control(dx, IDC_GATE_LABEL, m_gateLabel);
    DDX_Control(dx, IDC_SOURCE_LIST, m_sourceList);
}

BOOL CCurSYSDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Channel labels and both ratio labels are left aligned; the source and gate labels below keep
    // their own alignment.
    for (CFontStatic* label : {&m_labels[0], &m_labels[1], &m_labels[2], &m_labels[3], &m_labels[4],
                               &m_labels[5], &m_ratioLabels[0], &m_ratioLabels[1]}) {
        label->SetFontSize(15);
        label->SetLeftAlign(TRUE);
        label->SetTextColor(kLabelText);
    }
    for (CFontStatic* label : {&m_sourceLabel, &m_gateLabel}) {
        label->SetFontSize(15);
        label->SetTextColor(kLabelText);
    }
    // The title comes from LangText, which picks one of the two strings.
    SetWindowText(LangText("System", "系统"));
    InitPair(m_gateSpin, m_gate, kGate);
    // The gate edit accepts at most 8 characters.
    m_gate.SetLimitText(8);
    // The gate belongs to the first music input; the list only names it.
    m_sourceList.AddString("S/PDIF");
    m_sourceList.SetCurSel(0);
    for (int n = 0; n < 6; ++n) {
        // Items go in the order OnInputOffSel expects: 0 is L, 1 is R, 2 is L+R.
        for (const char* item : {"L", "R", "L+R"})
            m_inputOff[n].AddString(item);
    }
    for (int n = 0; n < NUM_OUTPUTS; ++n) {
        CSxGroupBox& g = m_ch[n].group;
        g.SetTextColor(kCaptionText, FALSE);
        // A caption band: the frame lines in the band's own colour.
        g.SetColors(kBand, kBand, FALSE);
    }
    // Ranges and display types are set before LoadValues puts positions into the spins.
    InitChannelCtrls();
    LoadValues();
    return TRUE;
}

void CCurSYSDlg::InitChannelCtrls() {
    for (int n = 0; n < NUM_OUTPUTS; ++n) {
        Channel& c = m_ch[n];
        InitPair(c.levelSpin, c.level, kLimLevel);
        InitPair(c.attackSpin, c.attack, kTime);
        InitPair(c.releaseSpin, c.release, kRelease);
        InitPair(c.compThresholdSpin, c.compThreshold, kCompThreshold);
        InitPair(c.ratioSpin, c.ratio, kRatio);
        InitPair(c.compAttackSpin, c.compAttack, kTime);
        InitPair(c.compReleaseSpin, c.compRelease, kRelease);
        // CalcPlotRect must come first because SetScaleMode derives its scales from the plot
        // rectangle.
        c.curve.CalcPlotRect();
        c.curve.SetScaleMode(CCOM_EXT_LIMStatic::kDrawMode);
    }
}

CKTV_OutData* CCurSYSDlg::Out(int n) const {
    // Null when no document is set or n is out of range; every handler returns at once on null.
    return m_pDoc && n >= 0 && n < NUM_OUTPUTS ? m_pDoc->GetOut(n) : nullptr;
}

void CCurSYSDlg::LoadValues() {
    if (!m_pDoc)
        return;
    // The gate shows only music input 0's value.
    if (CMusic_InData* music = m_pDoc->GetMusic(0))
        m_gateSpin.SetPos(music->GetNoiseGate());
    for (int n = 0; n < NUM_OUTPUTS; ++n) {
        Channel& c = m_ch[n];
        if (CKTV_OutData* out = Out(n)) {
            c.levelSpin.SetPos(out->GetLimThreshold());
            c.attackSpin.SetPos(out->GetLimAttack());
            // The stored release code plus kReleaseOffset gives the spin position.
            c.releaseSpin.SetPos(out->GetLimRelease() + kReleaseOffset);
            BYTE mix2[8];
            out->GetMix2(mix2);
            // The ratio spin shows byte 6 of the mix2 record, the byte OnRatio writes through
            // SetMix2In7.
            c.ratioSpin.SetPos(mix2[6]);
        }
        // The compressor rows come from the dialog's own arrays, not from the output, so they show
        // what this object last stored.
        c.compThresholdSpin.SetPos(m_nCompThreshold[n]);
        c.compAttackSpin.SetPos(m_nCompAttack[n]);
        c.compReleaseSpin.SetPos(m_nCompReleaseCode[n] + kReleaseOffset);
        // Each curve gets the document and its output, which copies that output's codes and
        // redraws.
        c.curve.SetChannelArray(m_pDoc);
        c.curve.SelectOutput(n);
    }
}

void CCurSYSDlg::OnFieldCommand(UINT id) {
    struct Family {
        int edit, spin;
        void (CCurSYSDlg::*handler)(int);
    };
    static const Family kFamilies[] = {
        {IDC_LIM_LEVEL, IDC_LIM_LEVEL_SPIN, &CCurSYSDlg::OnLimLevel},
        {IDC_LIM_ATTACK, IDC_LIM_ATTACK_SPIN, &CCurSYSDlg::OnLimAttack},
        {IDC_LIM_RELEASE, IDC_LIM_RELEASE_SPIN, &CCurSYSDlg::OnLimRelease},
        {IDC_COMP_THRESHOLD, IDC_COMP_THRESHOLD_SPIN, &CCurSYSDlg::OnCompThreshold},
        {IDC_RATIO, IDC_RATIO_SPIN, &CCurSYSDlg::OnRatio},
        {IDC_COMP_ATTACK, IDC_COMP_ATTACK_SPIN, &CCurSYSDlg::OnCompAttack},
        {IDC_COMP_RELEASE, IDC_COMP_RELEASE_SPIN, &CCurSYSDlg::OnCompRelease},
    };
    const int i = static_cast<int>(id);
    if (i == IDC_NOISE_GATE || i == IDC_NOISE_GATE_SPIN) {
        OnNoiseGate();
        return;
    }
    // A family's edit and spin both map to the same handler: IDC_LIM_ATTACK_SPIN + 3 calls
    // OnLimAttack(3). The first matching family wins, and ids that match none do nothing.
    for (const Family& f : kFamilies)
        for (int base : {f.edit, f.spin})
            if (i >= base && i < base + NUM_OUTPUTS) {
                (this->*f.handler)(i - base);
                return;
            }
}

void CCurSYSDlg::OnListChange(UINT id) {
    const int i = static_cast<int>(id);
    // Dispatch by id range; a release-list change re-applies output i's release spin through
    // OnLimRelease.
    if (i >= IDC_INPUT_OFF && i < IDC_INPUT_OFF + 6)
        OnInputOffSel(i - IDC_INPUT_OFF);
    else if (i >= IDC_RELEASE_LIST && i < IDC_RELEASE_LIST + 6)
        OnLimRelease(i - IDC_RELEASE_LIST);
}

void CCurSYSDlg::OnLimLevel(int n) {
    CKTV_OutData* out = Out(n);
    if (!out)
        return;
    Channel& c = m_ch[n];
    // The value is kept no lower than the compressor threshold: with the compressor at 150, a
    // typed 120 becomes 150 and the spin is set back to it.
    int v = c.levelSpin.RefreshFromBuddy();
    if (v < out->GetCompThreshold()) {
        v = out->GetCompThreshold();
        c.levelSpin.SetPos(v);
    }
    out->SetLimThreshold(v);
    c.curve.RefreshCurve();
    SyncLinked(n, Row::LimLevel);
}

void CCurSYSDlg::OnLimAttack(int n) {
    CKTV_OutData* out = Out(n);
    if (!out)
        return;
    out->SetLimAttack(m_ch[n].attackSpin.RefreshFromBuddy());
    SyncLinked(n, Row::LimAttack);
}

void CCurSYSDlg::OnLimRelease(int n) {
    CKTV_OutData* out = Out(n);
    if (!out)
        return;
    // The spin value minus kReleaseOffset is the stored release code.
    out->SetLimRelease(m_ch[n].releaseSpin.RefreshFromBuddy() - kReleaseOffset);
    SyncLinked(n, Row::LimRelease);
}

void CCurSYSDlg::OnCompThreshold(int n) {
    CKTV_OutData* out = Out(n);
    if (!out)
        return;
    Channel& c = m_ch[n];
    // Kept no higher than the limiter threshold: with the limiter at 200, a typed 250 becomes 200.
    // The value is also saved in m_nCompThreshold for LoadValues.
    int v = c.compThresholdSpin.RefreshFromBuddy();
    if (v > out->GetLimThreshold()) {
        v = out->GetLimThreshold();
        c.compThresholdSpin.SetPos(v);
    }
    m_nCompThreshold[n] = v;
    out->SetCompThreshold(v);
    c.curve.RefreshCurve();
    SyncLinked(n, Row::CompThreshold);
}

// The attack field sets the ratio and the release field the attack: the output keeps neither.
void CCurSYSDlg::OnCompAttack(int n) {
    CKTV_OutData* out = Out(n);
    if (!out)
        return;
    const int v = m_ch[n].compAttackSpin.RefreshFromBuddy();
    m_nCompAttack[n] = v;
    out->SetCompRatio(v);
    SyncLinked(n, Row::CompAttack);
}

void CCurSYSDlg::OnCompRelease(int n) {
    CKTV_OutData* out = Out(n);
    if (!out)
        return;
    // The release field's value minus kReleaseOffset goes to the output's compressor attack and to
    // m_nCompReleaseCode.
    const int code = m_ch[n].compReleaseSpin.RefreshFromBuddy() - kReleaseOffset;
    m_nCompReleaseCode[n] = code;
    out->SetCompAttack(code);
    SyncLinked(n, Row::CompRelease);
}

void CCurSYSDlg::OnRatio(int n) {
    CKTV_OutData* out = Out(n);
    if (!out)
        return;
    // The ratio code goes into the mix2 record; RefreshCurve copies that record again before
    // redrawing.
    out->SetMix2In7(static_cast<BYTE>(m_ch[n].ratioSpin.RefreshFromBuddy()));
    m_ch[n].curve.RefreshCurve();
    SyncLinked(n, Row::Ratio);
}

void CCurSYSDlg::OnNoiseGate() {
    CMusic_InData* music = m_pDoc ? m_pDoc->GetMusic(0) : nullptr;
    // The gate has no link group, so no other field is resynced.
    if (music)
        music->SetNoiseGate(m_gateSpin.RefreshFromBuddy());
}

void CCurSYSDlg::OnInputOffSel(int n) {
    CKTV_OutData* out = Out(n);
    // List n drives output n, so only outputs 0..5 have a list.
    if (!out || n < 0 || n >= 6)
        return;
    // The chosen side's off flag is cleared and the other's set: L leaves L on and R off, and L+R
    // clears both. No selection (-1) changes nothing.
    switch (m_inputOff[n].GetCurSel()) {
    case 0:
        out->SetInLOff(0);
        out->SetInROff(1);
        break;
    case 1:
        out->SetInLOff(1);
        out->SetInROff(0);
        break;
    case 2:
        out->SetInLOff(0);
        out->SetInROff(0);
        break;
    default:
        break;
    }
}

void CCurSYSDlg::SyncLinked(int n, Row row) {
    // Link membership is compared as the raw group value, read through load().
    const int group = g_nOutLinkGroup[n].load();
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        // Every other output with the same group value has this row redisplayed from its own data.
        // SyncLinked writes nothing to those outputs, so their fields show whatever the outputs
        // hold.
        if (j == n || g_nOutLinkGroup[j].load() != group)
            continue;
        CKTV_OutData* out = Out(j);
        if (!out)
            continue;
        Channel& c = m_ch[j];
        switch (row) {
        case Row::LimLevel:
            c.levelSpin.SetPos(out->GetLimThreshold());
            c.curve.RefreshCurve();
            break;
        case Row::LimAttack:
            c.attackSpin.SetPos(out->GetLimAttack());
            break;
        case Row::LimRelease:
            c.releaseSpin.SetPos(out->GetLimRelease() + kReleaseOffset);
            break;
        case Row::CompThreshold:
            c.compThresholdSpin.SetPos(out->GetCompThreshold());
            c.curve.RefreshCurve();
            break;
        case Row::CompAttack:
            // The compressor attack row shows the ratio, matching what OnCompAttack writes; the
            // release row below shows the attack plus kReleaseOffset.
            c.compAttackSpin.SetPos(out->GetCompRatio());
            break;
        case Row::CompRelease:
            c.compReleaseSpin.SetPos(out->GetCompAttack() + kReleaseOffset);
            break;
        case Row::Ratio:
            c.ratioSpin.SetPos(out->GetMix2In7());
            c.curve.RefreshCurve();
            break;
        }
    }
}

BOOL CCurSYSDlg::PreTranslateMessage(MSG* msg) {
    // Enter and Escape end the typing (the field takes its value) and never close the dialog.
    if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        // Focus moves to the dialog, taking it from the edit, and the key is swallowed so neither
        // the default button nor cancel runs.
        SetFocus();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CCurSYSDlg::PaintBackground(CDC* dc) {
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, kPage);
    CBrush border(kPanelBorder);
    for (int n = 0; n < NUM_OUTPUTS; ++n) {
        // Each group body starts half a caption height down, so the caption band straddles its top
        // edge.
        CRect body = limlayout::GroupRect(n);
        body.top += limlayout::kCaptionHeight / 2;
        dc->FillSolidRect(&body, kPanel);
        dc->FrameRect(&body, &border);
    }
}

BOOL CCurSYSDlg::OnEraseBkgnd(CDC* dc) {
    // Erase and paint draw the same background; returning TRUE keeps the default erase from
    // painting over it.
    PaintBackground(dc);
    return TRUE;
}

void CCurSYSDlg::OnPaint() {
    CPaintDC dc(this);
    PaintBackground(&dc);
}

HBRUSH CCurSYSDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The source list's edit part gets light text on the panel colour.
    if (ctlColor == CTLCOLOR_EDIT && wnd == &m_sourceList) {
        dc->SetTextColor(kLabelText);
        dc->SetBkColor(kPanel);
        return static_cast<HBRUSH>(m_listBrush.GetSafeHandle());
    }
    // Dialog and static backgrounds use the page brush with transparent text. Both brushes are
    // members, so their handles stay valid after return.
    if (ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(kLabelText);
        return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
