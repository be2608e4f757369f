/*
 * The input page: the user picks the current input, its AUX mode and the mixer source, and edits
 * that input's EQ bands through columns of frequency, Q and gain edits with spins, sliders, bypass
 * lamps and a curve graph. Input and mode choices go to m_selection, whose Result says which parts
 * of the screen to update; ShowInputSelection then relights the buttons and the connector bar and
 * ends in RefreshChannel, which reloads every shown column from the current input's filters. Band
 * handlers write the changed value into the CFilter from Band(n), then redraw that band's curve
 * and move the label highlight and active edit to it. The globals g_nCurInput, g_nInputGroup and
 * g_bChinese, and g_systemData.pageSwitch read under g_linkLock, drive most of this.
 * AttachChannelData must run before band editing does anything, because Band returns null until
 * m_pData gives a current music channel.
 */
#include "pages/input/InPutDlg.h"

#include "controls/AppObjects.h"
#include "controls/ControlMessages.h"
#include "link/LinkMessages.h"
#include "model/Filter.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "model/RecordRanges.h"
#include "pages/input/InputPageHost.h"
#include "pages/input/MixerSource.h"
#include "pages/output/OutStripOwner.h"
#include "pages/output/OutputDlg.h"
#include "platform/core/Messages.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PaintDC.h"
#include "wire/LinkFrame.h"

#include <mutex>

using namespace inpage;

namespace {

// The gain position that reads 0.0 dB: with the gain edit's step of 0.1 and offset of 20, 200 x
// 0.1 - 20 = 0.0. Bypassed bands are shown at this position.
constexpr int kGainZero = 200;
// Slider track bitmaps, chosen by column through TrackOf; SetGEQLayout installs the PEQ or GEQ
// set.
constexpr UINT kTrackPeq[3] = {624, 623, 625}; // column 0, middle, column 14
constexpr UINT kTrackGeq[3] = {621, 620, 622};
constexpr UINT kThumb = 626;
constexpr UINT kThumbActive = 627;
constexpr UINT kThumbDisabled = 628;
// The track every slider gets at creation, before SetGEQLayout replaces it with a column track.
constexpr UINT kTrackInitial = 610;

// Picks the first entry for column 0, the third for the last shown column (kShownBands - 1) and
// the middle one for every other column.
UINT TrackOf(int n, const UINT (&tracks)[3]) {
    return n == 0 ? tracks[0] : n == kShownBands - 1 ? tracks[2] : tracks[1];
}

// Returns w's window rectangle in parent's client coordinates, so an initial layout position can
// be stored and moved back to later.
CRect PlaceIn(CWnd& parent, CWnd& w) {
    CRect rc;
    w.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

// Moves only the top-left corner; the size and z-order stay as they are.
void MoveTo(CWnd& w, const CPoint& topLeft) {
    CRect rc;
    w.GetWindowRect(&rc);
    w.SetWindowPos(nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Half-open test for first <= id < first + count. Called with count = kShown - 1, it covers every
// shown column but the last one, which the key walk treats as a row's wrap point.
bool InRange(int id, int first, int count) {
    return id >= first && id < first + count;
}

} // namespace

// An edit and its spin share one handler per row, so each handler works out the band index from
// whichever of the two id ranges the id falls in.
BEGIN_MESSAGE_MAP(CInPutDlg, CPageFrame)
ON_COMMAND_RANGE(kInputButton, kInputButton + 5, &CInPutDlg::OnInputCommand)
ON_COMMAND_RANGE(kAuxMode, kAuxMode + 2, &CInPutDlg::OnAuxCommand)
ON_COMMAND(kHiLevel1Way, &CInPutDlg::OnHiLevel1Way)
ON_COMMAND(kHiLevel2Way, &CInPutDlg::OnHiLevel2Way)
ON_COMMAND_RANGE(kFreqEdit, kFreqEdit + kBandCount - 1, &CInPutDlg::OnFreqCommand)
ON_COMMAND_RANGE(kFreqSpin, kFreqSpin + kBandCount - 1, &CInPutDlg::OnFreqCommand)
ON_COMMAND_RANGE(kQEdit, kQEdit + kBandCount - 1, &CInPutDlg::OnQCommand)
ON_COMMAND_RANGE(kQSpin, kQSpin + kBandCount - 1, &CInPutDlg::OnQCommand)
ON_COMMAND_RANGE(kGainEdit, kGainEdit + kBandCount - 1, &CInPutDlg::OnGainCommand)
ON_COMMAND_RANGE(kGainSpin, kGainSpin + kBandCount - 1, &CInPutDlg::OnGainCommand)
ON_COMMAND_RANGE(kLamp, kLamp + kBandCount - 1, &CInPutDlg::OnLampCommand)
ON_COMMAND(kSourceButton, &CInPutDlg::OnSourceButton)
ON_COMMAND_RANGE(CMixerSource::kFirstItem, CMixerSource::kFirstItem + CMixerSource::kSources - 1,
                 &CInPutDlg::OnSourceMenu)
ON_COMMAND(kBypassAll, &CInPutDlg::OnBypassAll)
ON_COMMAND(kResetAll, &CInPutDlg::OnResetAll)
ON_COMMAND(kPeqGeq, &CInPutDlg::OnEqModeSwitch)
ON_MESSAGE(WM_INPUT_CHANNEL_SELECT, &CInPutDlg::OnInputChannelSelect)
ON_MESSAGE(WM_CUR_INPUT_CHANGED, &CInPutDlg::OnCurInputChanged)
ON_MESSAGE(WM_SET_CUR_INPUT, &CInPutDlg::OnSetCurInput)
ON_MESSAGE(WM_SLIDER_MOVING, &CInPutDlg::OnSliderMoving)
ON_MESSAGE(WM_SLIDER_MOVED, &CInPutDlg::OnSliderMoved)
ON_MESSAGE(WM_CURVE_BAND_CHANGED, &CInPutDlg::OnCurveBandChanged)
ON_MESSAGE(WM_CURVE_BAND_SELECT, &CInPutDlg::OnCurveBandSelect)
ON_MESSAGE(WM_NUMEDIT_NAVIGATE, &CInPutDlg::OnNumEditNavigate)
ON_MESSAGE(WM_NUMEDIT_ENTER, &CInPutDlg::OnNumEditEnter)
ON_MESSAGE(WM_CONTROL_MOUSEMOVE, &CInPutDlg::OnControlMouseMove)
END_MESSAGE_MAP()

CInPutDlg::CInPutDlg(CWnd* parent) : CPageFrame(IDD, parent) {
    RegisterInputPageLayouts();
}

// SendCommand, AskYesNo and the bypass, reset and EQ-mode handlers go through m_pHost; without it,
// commands are dropped and every question is answered IDNO.
BOOL CInPutDlg::CreatePage(CWnd* parent, CInputPageHost* host) {
    m_pHost = host;
    return CreatePageWindow(parent);
}

// The graph starts on music channel 0; RefreshChannel later moves it to the current input. m_pData
// is also what RefreshChannel and ApplyInputHold use to find the current music channel.
void CInPutDlg::AttachChannelData(CKTV_Data* data) {
    m_pData = data;
    m_graph.SetOwnerWnd(this);
    m_graph.AttachChannelData(data, CZNStatic::MODE_MUSIC);
    m_graph.SetMusicChannel(0);
    m_graph.SetMode(CZNStatic::MODE_MUSIC);
    m_pGraph = &m_graph;
}

// Binds every control; the band arrays are bound for all kBands columns, while only the first
// kShown are loaded and laid out.
void CInPutDlg::DoDataExchange(CDataExchange* dx) {
    CPageFrame::DoDataExchange(dx);
    DDX_Control(dx, kHiLevel1Way, m_btnHiLevel[0]);
    DDX_Control(dx, kHiLevel2Way, m_btnHiLevel[1]);
    DDX_Control(dx, kGeqPicture, m_btnGeqPic);
    for (int m = 0; m < 3; ++m)
        DDX_Control(dx, kAuxMode + m, m_btnAux[m]);
    DDX_Control(dx, kPeqGeq, m_btnEqMode);
    DDX_Control(dx, kResetAll, m_btnResetAll);
    DDX_Control(dx, kBypassAll, m_btnBypassAll);
    for (int n = 0; n < 6; ++n)
        DDX_Control(dx, kInputButton + n, m_btnInput[n]);
    DDX_Control(dx, kSourceButton, m_btnSource);
    DDX_Control(dx, kSelectedInput, m_btnSelected);
    DDX_Control(dx, kGraph, m_graph);
    for (int n = 0; n < kBands; ++n) {
        DDX_Control(dx, kLabel + n, m_label[n]);
        DDX_Control(dx, kLamp + n, m_lamp[n]);
        DDX_Control(dx, kSlider + n, m_slider[n]);
        DDX_Control(dx, kGainEdit + n, m_editGain[n]);
        DDX_Control(dx, kQEdit + n, m_editQ[n]);
        DDX_Control(dx, kFreqEdit + n, m_editFreq[n]);
        DDX_Control(dx, kGainSpin + n, m_spinGain[n]);
        DDX_Control(dx, kQSpin + n, m_spinQ[n]);
        DDX_Control(dx, kFreqSpin + n, m_spinFreq[n]);
    }
}

BOOL CInPutDlg::OnInitDialog() {
    CPageFrame::OnInitDialog();
    // Both language backgrounds are loaded once, so OnPaint picks one by g_bChinese without
    // reloading.
    m_bmpBackEn.LoadBitmap(BackgroundId(FALSE));
    m_bmpBackCn.LoadBitmap(BackgroundId(TRUE));
    // Cleared before InitControls because HighlightBandLabel and SetActiveEdit read these to undo
    // the previous mark.
    m_nMarkedLabel = -1;
    m_pActiveEdit = nullptr;
    HoldPagePointer(g_pInputPage, this);
    InitControls();
    return TRUE;
}

void CInPutDlg::InitControls() {
    CMixerSource::RegisterMenu();
    m_menuSource.LoadMenu(CMixerSource::kMenu);
    m_btnSource.SetFonts(&g_fontArial16Heavy, &g_fontArial16Heavy, &g_fontArial16Heavy);
    for (int n = 0; n < kBands; ++n)
        InitColumn(n);
    // The same pair as the output page's GEQ picture: English unchecked, Chinese checked.
    m_btnGeqPic.SetDisabledBitmaps(796, 797);
    const CMixerSource::Looks blank = CMixerSource::BlankLooks();
    m_btnSource.SetBitmaps(blank.normal, blank.hover, blank.pressed);
    m_btnSelected.SetDisabledBitmaps(452, 452);
    // English looks for now; ApplyLanguage at the end of InitControls sets them again through
    // SetInputButtonLooks for the current language.
    for (UINT n = 0; n < 6; ++n)
        m_btnInput[n].SetBitmaps(8100 + n, 8110 + n, 8120 + n, 8120 + n, 8120 + n, 8120 + n);
    // The six original positions are saved before ArrangeInputButtons moves the offered buttons
    // into the first four of them.
    for (int n = 0; n < 6; ++n)
        m_rcInputBtn[n] = PlaceIn(*this, m_btnInput[n]);
    // The bar exists only if creation succeeds, so every later use of it checks GetSafeHwnd first.
    if (m_inputBar.CreateBar(this)) {
        m_inputBar.SetOwner(this);
        m_inputBar.SetWindowPos(nullptr, kBarX, kBarY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_inputBar.ShowWindow(SW_SHOW);
    }
    ArrangeInputButtons();
    ApplyLanguage();
}

void CInPutDlg::InitColumn(int n) {
    // Frequency: plain 1 Hz steps.
    m_spinFreq[n].SetBuddy(&m_editFreq[n]);
    m_editFreq[n].SetLimitText(5);
    m_spinFreq[n].SetRange32(range::kFreq.lo, range::kFreq.hi);
    m_editFreq[n].SetType(NUMTYPE_INT, CString());
    // In the GEQ layout the frequency and Q edits are hidden and the gain edit takes the frequency
    // edit's place.
    m_rcGainGeq[n] = PlaceIn(*this, m_editFreq[n]);
    // Q: the bandwidth position shown as Q.
    m_spinQ[n].SetBuddy(&m_editQ[n]);
    m_editQ[n].SetLimitText(5);
    m_editQ[n].SetType(NUMTYPE_Q, CString());
    m_spinQ[n].SetRange32(range::kBandwidth.lo, range::kBandwidth.hi);
    // The GEQ slider rectangle starts at the Q edit's row (see below), giving the slider the
    // height the hidden Q row frees up.
    const int qTop = PlaceIn(*this, m_editQ[n]).top;
    // Gain: position 80..320 shown as position x 0.1 - 20.
    m_spinGain[n].SetBuddy(&m_editGain[n]);
    m_editGain[n].SetLimitText(5);
    // Worked values: position 320 shows 320 x 0.1 - 20 = 12.0, position 80 shows -12.0, position
    // 200 shows 0.0.
    m_spinGain[n].SetRange32(range::kGainPos.lo, range::kGainPos.hi);
    m_editGain[n].SetStep(0.1);
    m_editGain[n].SetOffset(20.0);
    m_editGain[n].SetType(NUMTYPE_LEVEL, CString());
    m_rcGainPeq[n] = PlaceIn(*this, m_editGain[n]);
    // Slider 0..240 of value mode 10 (top = +12 dB), the gain edit's buddy.
    CBitmapSlider& s = m_slider[n];
    s.SetChannelBitmaps(kTrackInitial, kTrackInitial);
    s.SetThumbBitmaps(kThumb, kThumbActive);
    s.SetDisabledThumb(kThumbDisabled);
    s.SetRange(0, 240);
    s.EnableMoveNotify(TRUE);
    // The first column has no left margin; every other column is offset by kSliderMargin.
    s.SetMargins(n == 0 ? 0 : kSliderMargin, 1, 1, 1);
    s.SetValueMode(10);
    s.SetBuddyEdit(&m_editGain[n]);
    // Slider and gain edit are buddies in both directions, so moving either one updates the other.
    m_editGain[n].SetBuddySlider(&s);
    // RefreshChannel hands this binding to the column's filter through SetSlider.
    m_binding[n].Attach(&s);
    m_rcSliderPeq[n] = PlaceIn(*this, s);
    // Only the top differs between layouts, and MoveTo uses only the top-left corner.
    m_rcSliderGeq[n] = m_rcSliderPeq[n];
    m_rcSliderGeq[n].top = qTop;
    // Label and lamp.
    CString number;
    number.Format("%d", n + 1);
    m_label[n].SetText(number);
    m_label[n].SetFontStyle("", 16, RGB(0, 0, 0), 1);
    m_lamp[n].SetBitmaps(8832, 8833, 8833, 8830, 8831, 8831);
    m_lamp[n].EnableMoveNotify(TRUE);
    // From the third column on, each lamp is placed relative to its slider: 17 pixels in, 18 in
    // column 10; the first two lamps keep their dialog position.
    if (n >= 2) {
        CRect lamp = PlaceIn(*this, m_lamp[n]);
        const int left = m_rcSliderPeq[n].left + (n == 10 ? 18 : 17);
        m_lamp[n].SetWindowPos(nullptr, left, lamp.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

// ---- Painting and keys ---------------------------------------------------------------------------

BOOL CInPutDlg::OnEraseBkgnd(CDC*) {
    // Nothing is erased, because OnPaint covers the client area with the background bitmap.
    return TRUE;
}

void CInPutDlg::OnPaint() {
    CPaintDC dc(this);
    CBitmap& back = g_bChinese.load() ? m_bmpBackCn : m_bmpBackEn;
    // A bitmap that failed to load has no handle, and then nothing is drawn.
    if (back.GetSafeHandle())
        DrawBitmap(&dc, &back, 0, 0);
    m_inputBar.CaptureBackground(&dc);
}

// Enter in an edit posts ENTER in the PEQ layout, which commits and moves down the column
// (EnterEditId); in the GEQ layout only the gain row exists, so Enter moves right as Tab does.
// Both keys and Escape are consumed even outside an edit. The posts run after the key message is
// done.
BOOL CInPutDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const Focus focused = Focused();
        const bool edit = focused.edit;
        const WPARAM id = focused.id;
        switch (msg->wParam) {
        case VK_RETURN:
            if (edit)
                PostMessage(m_bGeq ? WM_NUMEDIT_NAVIGATE : WM_NUMEDIT_ENTER, id, m_bGeq ? VK_RIGHT : 0);
            return TRUE;
        case VK_TAB:
            if (edit)
                PostMessage(WM_NUMEDIT_NAVIGATE, id, VK_RIGHT);
            return TRUE;
        case VK_ESCAPE:
            SetFocus();
            return TRUE;
        default:
            break;
        }
    }
    return CPageFrame::PreTranslateMessage(msg);
}

// ---- Input choice --------------------------------------------------------------------------------

void CInPutDlg::SendCommand(int cmd) {
    if (m_pHost)
        m_pHost->SendCommand(cmd, 0);
}

// Posted only while the level page has a window; hold travels as wParam and the input as lParam.
void CInPutDlg::NotifyLevelPage(int hold, int input) {
    if (m_pLevelPage && m_pLevelPage->GetSafeHwnd())
        m_pLevelPage->PostMessage(WM_CUR_INPUT_CHANGED, static_cast<WPARAM>(hold), input);
}

void CInPutDlg::DropPendingDeviceStates() {
    // Only the stale device states go: every other message of the view keeps its turn.
    if (g_pViewWnd && g_pViewWnd->GetSafeHwnd())
        r9::msg::RemovePending(g_pViewWnd->GetSafeHwnd(), WM_DEVICE_STATE);
}

void CInPutDlg::UncheckInputButton(int input) {
    if (input >= 0 && input < 6)
        m_btnInput[input].SetCheck(0);
}

// The hold is applied even when nothing was sent; the rest runs only for a choice that went out.
// Example: holdCleared true with sent false only unchecks the source button and reapplies the
// hold.
void CInPutDlg::ApplyChoice(const CInputSelection::Result& r, BOOL uncheckPrevious, BOOL modeChanged) {
    if (r.holdCleared) {
        m_btnSource.SetCheck(0);
        ApplyInputHold();
    }
    if (!r.sent)
        return;
    if (uncheckPrevious)
        UncheckInputButton(r.previous);
    if (r.sourceOff)
        UpdateSourceButton();
    ShowInputSelection(modeChanged);
}

void CInPutDlg::OnInputCommand(UINT id) {
    OnInputButton(static_cast<int>(id) - kInputButton);
}

// A click on one of the six buttons always unchecks the old button and does not count as a mode
// change.
void CInPutDlg::OnInputButton(int n) {
    const auto r = m_selection.ChooseInput(n, false);
    ApplyChoice(r, TRUE, FALSE);
}

// A connector from the bar: the old button is unchecked only when the input changed, and
// modeChanged is TRUE so OnAuxModeApplied runs.
LRESULT CInPutDlg::OnInputChannelSelect(WPARAM, LPARAM lParam) {
    const auto r = m_selection.ChooseInput(static_cast<int>(lParam), true);
    ApplyChoice(r, r.changed, TRUE);
    return 0;
}

LRESULT CInPutDlg::OnCurInputChanged(WPARAM wParam, LPARAM lParam) {
    // A nonzero wParam means the device hold was cleared.
    if (wParam != 0) {
        m_btnSource.SetCheck(0);
        ApplyInputHold();
    }
    const int previous = static_cast<int>(lParam);
    // Nothing to do when the previous input is the current one or lies outside 0..kNoInput.
    if (previous == g_nCurInput.load() || previous < 0 || previous > CInputSelection::kNoInput)
        return 0;
    UncheckInputButton(previous);
    ShowInputSelection(FALSE);
    return 0;
}

LRESULT CInPutDlg::OnSetCurInput(WPARAM, LPARAM lParam) {
    SetCurInputQuiet(static_cast<int>(lParam));
    return 0;
}

void CInPutDlg::SetCurInputQuiet(int input) {
    // Read before m_selection applies the new input, so the button of the input that was current
    // can be unchecked.
    const int previous = g_nCurInput.load();
    if (!m_selection.SetCurInputQuiet(input))
        return;
    UncheckInputButton(previous);
    ShowInputSelection(FALSE);
}

void CInPutDlg::NotifyInputChange() {
    if (m_selection.NotifyInputChange()) {
        m_btnSource.SetCheck(0);
        ApplyInputHold();
    }
}

void CInPutDlg::OnAuxCommand(UINT id) {
    SetAuxMode(static_cast<int>(id) - kAuxMode);
}

void CInPutDlg::SetAuxMode(int mode) {
    const auto r = m_selection.SetAuxMode(mode);
    if (r.holdCleared) {
        m_btnSource.SetCheck(0);
        ApplyInputHold();
    }
    if (!r.modeChanged)
        return;
    // The old mode's hidden buttons come back; the new mode hides its own.
    if (r.previousMode == 1)
        m_btnInput[5].ShowWindow(SW_SHOW);
    if (r.previousMode == 2) {
        m_btnInput[4].ShowWindow(SW_SHOW);
        m_btnInput[5].ShowWindow(SW_SHOW);
    }
    for (CBitButton& b : m_btnAux)
        b.SetCheck(0);
    UncheckInputButton(r.previous);
    if (r.sourceOff)
        UpdateSourceButton();
    ShowInputSelection(TRUE);
}

void CInPutDlg::SetModeAndInput(int mode, int input) {
    const int previousMode = g_nInputGroup;
    // Unchecked before the call, while g_nCurInput still names the input that is being left.
    UncheckInputButton(g_nCurInput.load());
    const auto r = m_selection.SetModeAndInput(mode, input);
    if (!r.sent)
        return;
    if (previousMode == 2 && mode != 2)
        m_btnInput[5].ShowWindow(SW_SHOW);
    ShowInputSelection(TRUE);
}

void CInPutDlg::ApplyInputHold() {
    const int cur = g_nCurInput.load();
    // The pointer is refreshed here only for a valid input; otherwise it keeps its old value.
    if (m_pData && cur >= 0 && cur < CInputSelection::kInputs)
        m_pCurMusic = m_pData->GetMusic(cur);
    BYTE hold = 0;
    {
        std::lock_guard lock(g_linkLock);
        // pageSwitch is read under g_linkLock; any nonzero value disables every EQ editing control
        // below.
        hold = g_systemData.pageSwitch;
    }
    const BOOL enable = hold == 0 ? TRUE : FALSE;
    m_btnBypassAll.EnableWindow(enable);
    m_btnEqMode.EnableWindow(enable);
    m_btnResetAll.EnableWindow(enable);
    for (int n = 0; n < kBands; ++n) {
        m_editFreq[n].EnableEdit(enable);
        m_editQ[n].EnableEdit(enable);
        m_editGain[n].EnableEdit(enable);
        m_slider[n].EnableSlider(enable);
        m_lamp[n].EnableWindow(enable);
    }
    SetInputButtonLooks();
    // With editing disabled no band may stay marked, so the label highlight and the active edit
    // are dropped.
    if (!enable) {
        HighlightBandLabel(-1, FALSE);
        SetActiveEdit(-1, ROW_GAIN, FALSE);
    }
    m_graph.EnableGraph(enable);
}

// Bitmap ids are bases plus the button index. Example: Chinese, button 2, no hold gives 8132,
// 8142, 8152 and checked 8152; with a hold the checked look becomes 8200 + 2 = 8202 (8212 in
// English).
void CInPutDlg::SetInputButtonLooks() {
    BYTE hold = 0;
    {
        std::lock_guard lock(g_linkLock);
        hold = g_systemData.pageSwitch;
    }
    const bool cn = g_bChinese.load() != 0;
    for (UINT n = 0; n < 6; ++n) {
        const UINT normal = (cn ? 8130 : 8100) + n, hover = (cn ? 8140 : 8110) + n,
                   pressed = (cn ? 8150 : 8120) + n;
        // While the device holds the input, the current input shows a dark checked look.
        const UINT checked = hold ? (cn ? 8200 : 8210) + n : pressed;
        m_btnInput[n].SetBitmaps(normal, hover, pressed, checked, checked, checked);
    }
}

// The picture id is 452 + input in English and 459 + input in Chinese; input 3 gives 455 or 462.
// Inputs outside 0..kInputs-1 leave the picture as it is.
void CInPutDlg::ShowSelectedInputPicture() {
    const int cur = g_nCurInput.load();
    if (cur < 0 || cur >= CInputSelection::kInputs)
        return;
    const UINT id = static_cast<UINT>((g_bChinese.load() ? 459 : 452) + cur);
    m_btnSelected.SetDisabledBitmaps(id, id);
}

// Order matters: the AUX checks are cleared, the bar shows the mode's connectors, the mode's
// buttons are hidden and its AUX button checked, OnAuxModeApplied runs on a mode change, and then
// the bar and input button light the current input. RefreshChannel comes last and reloads the EQ
// columns for that input.
void CInPutDlg::ShowInputSelection(BOOL modeChanged) {
    ShowSelectedInputPicture();
    for (CBitButton& b : m_btnAux)
        b.SetCheck(0);
    if (m_inputBar.GetSafeHwnd())
        m_inputBar.ShowLayout();
    switch (g_nInputGroup) {
    case 0:
        m_btnAux[0].SetCheck(1);
        break;
    case 1:
        m_btnInput[5].ShowWindow(SW_HIDE);
        m_btnAux[1].SetCheck(1);
        break;
    case 2:
        m_btnInput[4].ShowWindow(SW_HIDE);
        m_btnInput[5].ShowWindow(SW_HIDE);
        m_btnAux[2].SetCheck(1);
        break;
    default:
        break;
    }
    if (modeChanged)
        OnAuxModeApplied();
    if (m_inputBar.GetSafeHwnd())
        m_inputBar.CheckCurrent();
    const int cur = g_nCurInput.load();
    if (cur >= 0 && cur < 6)
        m_btnInput[cur].SetCheck(1);
    RefreshChannel();
}

// Buttons 0 and 2 and the bar's phone and S/PDIF connectors are hidden; buttons 1, 3, 4 and 5 move
// into the first four saved slots, so button 3 sits where button 1 started. m_rcInputBtn must
// already be filled (InitControls).
void CInPutDlg::ArrangeInputButtons() {
    m_btnInput[0].ShowWindow(SW_HIDE);
    m_btnInput[2].ShowWindow(SW_HIDE);
    if (m_inputBar.GetSafeHwnd()) {
        m_inputBar.ShowPhoneButton(SW_HIDE);
        m_inputBar.ShowSpdifButton(SW_HIDE);
    }
    constexpr int kOffered[4] = {1, 3, 4, 5};
    for (int k = 0; k < 4; ++k)
        MoveTo(m_btnInput[kOffered[k]], m_rcInputBtn[k].TopLeft());
}

void CInPutDlg::RefreshInputButtons() {
    UpdateSourceButton();
    m_btnHiLevel[0].SetCheck(0);
    m_btnHiLevel[1].SetCheck(0);
    ArrangeInputButtons();
    if (g_nInputGroup == 1)
        m_btnInput[5].ShowWindow(SW_SHOW);
    if (g_nInputGroup == 2) {
        m_btnInput[4].ShowWindow(SW_SHOW);
        m_btnInput[5].ShowWindow(SW_SHOW);
    }
    // The current input's button is left unchecked after the rearrangement.
    UncheckInputButton(g_nCurInput.load());
    UpdateSourceButton();
}

// ---- Mixer source --------------------------------------------------------------------------------

void CInPutDlg::UpdateSourceButton() {
    // The looks follow the stored source choice and the language.
    const CMixerSource::Looks looks =
        CMixerSource::PageButtonLooks(g_inputOptions.choice, g_bChinese.load() != 0);
    m_btnSource.SetBitmaps(looks.normal, looks.hover, looks.pressed);
    m_btnSource.Invalidate(FALSE);
}

void CInPutDlg::OnSourceButton() {
    CMixerSource::TrackMenu(m_menuSource, m_btnSource, this);
}

void CInPutDlg::OnSourceMenu(UINT id) {
    SetSource(CMixerSource::SourceOfCommand(id));
}

void CInPutDlg::SetSource(int source) {
    // If Choose rejects the source, the button stays as it is and no command is sent.
    if (!CMixerSource::Choose(source))
        return;
    UpdateSourceButton();
    SendCommand(CMD_SOURCE_SET);
}

// On failure the button is redrawn from the stored choice.
BOOL CInPutDlg::ValidateSource(int input, int mode) {
    if (CInputSelection::ValidateSource(input, mode))
        return TRUE;
    UpdateSourceButton();
    return FALSE;
}

// ---- The current input's EQ ----------------------------------------------------------------------

CFilter* CInPutDlg::Band(int n) const {
    // Null when no music channel is current or n lies outside 0..kBands-1; every band handler
    // stops on null.
    return m_pCurMusic && n >= 0 && n < kBands ? m_pCurMusic->GetBand(n) : nullptr;
}

void CInPutDlg::RefreshChannel() {
    const int cur = g_nCurInput.load();
    m_pCurMusic = m_pData && cur >= 0 && cur < CInputSelection::kInputs ? m_pData->GetMusic(cur) : nullptr;
    if (m_pCurMusic) {
        m_btnBypassAll.SetCheck(m_pCurMusic->IsAllBandsBypassed() ? 1 : 0);
        const BOOL geq = m_pCurMusic->GetGEQMode() ? TRUE : FALSE;
        m_btnEqMode.SetCheck(geq);
        SetGEQLayout(geq);
        // Only the shown columns are loaded; SetSlider binds each filter to its column's binding.
        for (int n = 0; n < kShown; ++n) {
            CFilter* f = Band(n);
            if (!f)
                continue;
            m_spinFreq[n].SetPos(f->GetFreq());
            m_spinQ[n].SetPos(f->GetBandwidthPos());
            m_spinGain[n].SetPos(f->GetGainPos());
            m_slider[n].SetPos(f->GetGainPos());
            f->SetSlider(&m_binding[n]);
            ShowBandBypass(f->IsBypassed(), n);
        }
    }
    // A new channel starts with no band marked and no active edit.
    HighlightBandLabel(-1, FALSE);
    SetActiveEdit(-1, ROW_GAIN, FALSE);
    ShowSelectedInputPicture();
    UpdateSourceButton();
    if (cur >= 0 && cur < CInputSelection::kInputs) {
        m_graph.SetMusicChannel(cur);
        m_graph.SetMode(CZNStatic::MODE_MUSIC);
    }
}

// m_bGeq also decides the key walk (NextEditId, PrevEditId) and what Enter does in
// PreTranslateMessage.
void CInPutDlg::SetGEQLayout(BOOL geq) {
    m_bGeq = geq;
    for (int n = 0; n < kShown; ++n) {
        m_editFreq[n].ShowWindow(geq ? SW_HIDE : SW_SHOW);
        m_editQ[n].ShowWindow(geq ? SW_HIDE : SW_SHOW);
        MoveTo(m_editGain[n], (geq ? m_rcGainGeq[n] : m_rcGainPeq[n]).TopLeft());
        MoveTo(m_slider[n], (geq ? m_rcSliderGeq[n] : m_rcSliderPeq[n]).TopLeft());
        const UINT track = TrackOf(n, geq ? kTrackGeq : kTrackPeq);
        m_slider[n].SetChannelBitmaps(track, track);
        m_slider[n].SetThumbBitmaps(kThumb, kThumbActive);
    }
    m_btnGeqPic.ShowWindow(geq ? SW_SHOW : SW_HIDE);
}

// A bypassed band shows 0.0 dB and position 200 on spin and slider without touching the filter's
// stored gain; unbypassing only unlights the lamp, so callers restore the gain display themselves
// (OnBandBypass does).
void CInPutDlg::ShowBandBypass(BOOL bypassed, int n) {
    if (n < 0 || n >= kBands)
        return;
    if (!bypassed) {
        m_lamp[n].SetCheck(0);
        return;
    }
    m_lamp[n].SetCheck(1);
    m_editGain[n].SetWindowText("0.0");
    m_spinGain[n].SetPos(kGainZero);
    m_slider[n].SetPos(kGainZero);
}

void CInPutDlg::ShowAllBypass() {
    if (m_pCurMusic)
        m_btnBypassAll.SetCheck(m_pCurMusic->IsAllBandsBypassed() ? 1 : 0);
}

// At most one label is red; m_nMarkedLabel records it so the next call can restore it to black. A
// call with on FALSE or n out of range only clears.
void CInPutDlg::HighlightBandLabel(int n, BOOL on) {
    if (m_nMarkedLabel >= 0)
        m_label[m_nMarkedLabel].SetFontStyle("", 16, RGB(0, 0, 0), 1);
    m_nMarkedLabel = -1;
    if (!on || n < 0 || n >= kBands)
        return;
    m_label[n].SetFontStyle("", 16, RGB(255, 0, 0), 1);
    m_nMarkedLabel = n;
}

void CInPutDlg::SelectBand(int n) {
    HighlightBandLabel(n, TRUE);
    m_graph.RefreshCurve(n);
}

// Same one-at-a-time rule for edits; any row other than ROW_FREQ and ROW_Q selects the gain edit.
void CInPutDlg::SetActiveEdit(int n, int row, BOOL on) {
    if (m_pActiveEdit)
        m_pActiveEdit->SetHighlight(0);
    m_pActiveEdit = nullptr;
    if (!on || n < 0 || n >= kBands)
        return;
    m_pActiveEdit = row == ROW_FREQ ? &m_editFreq[n] : row == ROW_Q ? &m_editQ[n] : &m_editGain[n];
    m_pActiveEdit->SetHighlight(1);
}

// Example: the spin id kFreqSpin + 3 is outside the edit range, so the band is 3.
void CInPutDlg::OnFreqCommand(UINT id) {
    const int i = static_cast<int>(id);
    OnBandFreq(InRange(i, kFreqEdit, kBands) ? i - kFreqEdit : i - kFreqSpin);
}

void CInPutDlg::OnQCommand(UINT id) {
    const int i = static_cast<int>(id);
    OnBandQ(InRange(i, kQEdit, kBands) ? i - kQEdit : i - kQSpin);
}

void CInPutDlg::OnGainCommand(UINT id) {
    const int i = static_cast<int>(id);
    OnBandGain(InRange(i, kGainEdit, kBands) ? i - kGainEdit : i - kGainSpin);
}

void CInPutDlg::OnLampCommand(UINT id) {
    OnBandBypass(static_cast<int>(id) - kLamp);
}

void CInPutDlg::OnBandFreq(int n) {
    CFilter* f = Band(n);
    if (!f)
        return;
    // RefreshFromBuddy gives the value read from the edit; the filter is written only when it
    // differs.
    const int hz = m_spinFreq[n].RefreshFromBuddy();
    if (hz != f->GetFreq())
        f->SetFreqAtOnce(hz);
    m_graph.RefreshCurve(n);
    HighlightBandLabel(n, TRUE);
    SetActiveEdit(n, ROW_FREQ, TRUE);
}

void CInPutDlg::OnBandQ(int n) {
    CFilter* f = Band(n);
    if (!f)
        return;
    const int pos = m_spinQ[n].RefreshFromBuddy();
    if (pos != f->GetBandwidthPos())
        f->SetBandwidthPos(pos);
    m_graph.RefreshCurve(n);
    HighlightBandLabel(n, TRUE);
    SetActiveEdit(n, ROW_Q, TRUE);
}

void CInPutDlg::OnBandGain(int n) {
    CFilter* f = Band(n);
    if (!f)
        return;
    // The slider follows the edit. A changed gain can change the band's bypass state, so the lamp
    // and the all-bypass button are re-read from the filter.
    const int pos = m_spinGain[n].RefreshFromBuddy();
    m_slider[n].SetPos(pos);
    if (pos != f->GetGainPos()) {
        f->SetGainPos(pos);
        ShowBandBypass(f->IsBypassed(), n);
        ShowAllBypass();
    }
    m_graph.RefreshCurve(n);
    HighlightBandLabel(n, TRUE);
    SetActiveEdit(n, ROW_GAIN, TRUE);
}

void CInPutDlg::OnBandSlider(int n) {
    CFilter* f = Band(n);
    if (!f)
        return;
    // The counterpart of OnBandGain for slider moves; here the spin follows the slider.
    const int pos = m_slider[n].GetPos();
    if (pos != f->GetGainPos()) {
        m_spinGain[n].SetPos(pos);
        f->SetGainPos(pos);
        ShowBandBypass(f->IsBypassed(), n);
        ShowAllBypass();
    }
    m_graph.RefreshCurve(n);
    HighlightBandLabel(n, TRUE);
    SetActiveEdit(n, ROW_GAIN, TRUE);
}

// Slider ids outside the band range are ignored; the return is 1 either way.
LRESULT CInPutDlg::OnSliderMoving(WPARAM wParam, LPARAM) {
    const int id = static_cast<int>(wParam);
    if (InRange(id, kSlider, kBands))
        OnBandSlider(id - kSlider);
    return 1;
}

LRESULT CInPutDlg::OnSliderMoved(WPARAM wParam, LPARAM lParam) {
    const int id = static_cast<int>(wParam);
    if (!InRange(id, kSlider, kBands))
        return 1;
    // On release the value is applied as while moving, then focus returns to the gain edit that
    // OnBandSlider made active.
    OnSliderMoving(wParam, lParam);
    if (m_pActiveEdit)
        m_pActiveEdit->SetFocus();
    return 1;
}

void CInPutDlg::OnBandBypass(int n) {
    CFilter* f = Band(n);
    if (!f)
        return;
    // A lit lamp means the band was bypassed, so the click clears the bypass, and an unlit one
    // sets it.
    f->SetBypass(m_lamp[n].GetCheck() ? FALSE : TRUE);
    if (f->IsBypassed()) {
        ShowBandBypass(TRUE, n);
    } else {
        // The stored gain is shown again, replacing the 0.0 dB shown while bypassed.
        m_spinGain[n].SetPos(f->GetGainPos());
        m_slider[n].SetPos(f->GetGainPos());
        m_lamp[n].SetCheck(0);
    }
    ShowAllBypass();
    m_graph.RefreshCurve(n);
    HighlightBandLabel(n, TRUE);
    SetActiveEdit(n, ROW_GAIN, TRUE);
    if (m_pActiveEdit)
        m_pActiveEdit->SetFocus();
}

int CInPutDlg::AskYesNo(const char* en, const char* cn) const {
    // With no host, every question is answered IDNO, so the confirming handlers do nothing.
    if (!m_pHost)
        return IDNO;
    const bool chinese = g_bChinese.load() != 0;
    return m_pHost->AskPage(chinese ? cn : en, chinese ? g_strPromptCn : g_strPrompt, MB_YESNO,
                            chinese ? -2 : -3);
}

void CInPutDlg::OnBypassAll() {
    if (m_pHost)
        m_pHost->TakeUserEdits();
    if (!m_pCurMusic)
        return;
    HighlightBandLabel(-1, FALSE);
    SetActiveEdit(-1, ROW_GAIN, FALSE);
    m_graph.RefreshCurve(-1);
    // The state the click asks for is the opposite of the button's check.
    const BOOL wanted = m_btnBypassAll.GetCheck() ? FALSE : TRUE;
    BOOL all = FALSE;
    {
        // What the request would give, found and undone in one hold of the lock: the link never
        // sees a state the user has not confirmed.
        std::lock_guard lock(g_linkLock);
        m_pCurMusic->BypassAllBands(wanted);
        if (!wanted && m_pCurMusic->IsAllBandsBypassed()) {
            // Every band bypasses itself or sits at 0 dB: nothing to restore, nothing to ask.
            m_pCurMusic->BypassAllBands(TRUE);
            m_btnBypassAll.SetCheck(1);
            return;
        }
        // all is what the request gives; the filters are then set back to the opposite before
        // anyone is asked. Example: unchecked button, click: wanted TRUE, all TRUE, the bands are
        // set back, and the bypass question follows.
        all = m_pCurMusic->IsAllBandsBypassed();
        m_pCurMusic->BypassAllBands(!all);
        m_pCurMusic->IsAllBandsBypassed();
    }
    if ((all ? AskYesNo(g_strBypassEq, g_strBypassEqCn) : AskYesNo(g_strRestoreEq, g_strRestoreEqCn)) !=
        IDYES) {
        // On any answer but Yes the button returns to the state it had before the click.
        m_btnBypassAll.SetCheck(all ? 0 : 1);
        return;
    }
    m_pCurMusic->BypassAllBands(all);
    m_pCurMusic->IsAllBandsBypassed();
    for (int n = 0; n < kBands; ++n) {
        CFilter* f = Band(n);
        if (!f)
            continue;
        // On restore the stored gains go back into spin and slider; on bypass ShowBandBypass shows
        // 0 dB.
        if (!all) {
            m_spinGain[n].SetPos(f->GetGainPos());
            m_slider[n].SetPos(f->GetGainPos());
        }
        ShowBandBypass(f->IsBypassed(), n);
    }
    // The whole input channel goes to the host after a confirmed change.
    if (m_pHost)
        m_pHost->SendInputChannel(g_nCurInput.load());
    m_btnBypassAll.SetCheck(all ? 1 : 0);
    m_graph.RefreshCurve(-1);
}

void CInPutDlg::OnResetAll() {
    if (m_pHost)
        m_pHost->TakeUserEdits();
    // The host performs the reset only after a Yes.
    if (AskYesNo(g_strResetEq, g_strResetEqCn) != IDYES)
        return;
    if (m_pHost)
        m_pHost->ResetInputEq(g_nCurInput.load());
}

void CInPutDlg::OnEqModeSwitch() {
    if (m_pHost)
        m_pHost->TakeUserEdits();
    if (!m_pCurMusic)
        return;
    const BOOL wanted = m_btnEqMode.GetCheck() ? FALSE : TRUE;
    // Layout and filter mode change only after a Yes; the host then resets the input's EQ for the
    // new mode.
    if ((wanted ? AskYesNo(g_strPeqToGeq, g_strPeqToGeqCn) : AskYesNo(g_strGeqToPeq, g_strGeqToPeqCn)) !=
        IDYES)
        return;
    m_btnEqMode.SetCheck(wanted);
    SetGEQLayout(wanted);
    m_pCurMusic->SetGEQMode(wanted);
    if (m_pHost)
        m_pHost->ResetInputEq(g_nCurInput.load());
    m_graph.RefreshCurve(-1);
}

LRESULT CInPutDlg::OnCurveBandChanged(WPARAM wParam, LPARAM lParam) {
    // The graph reports changes for a channel; changes for any input but the current one are
    // ignored.
    if (static_cast<int>(lParam) != g_nCurInput.load())
        return 0;
    LoadBandFromGraph(static_cast<int>(wParam));
    return 0;
}

void CInPutDlg::LoadBandFromGraph(int n) {
    CFilter* f = Band(n);
    if (!f)
        return;
    m_spinFreq[n].SetPos(f->GetFreq());
    m_spinQ[n].SetPos(f->GetBandwidthPos());
    m_spinGain[n].SetPos(f->GetGainPos());
    m_slider[n].SetPos(f->GetGainPos());
    ShowBandBypass(f->IsBypassed(), n);
    ShowAllBypass();
    HighlightBandLabel(n, TRUE);
    SetActiveEdit(n, ROW_GAIN, TRUE);
    // Focus moves to the gain edit once per mouse release: the graph's flag is cleared here so
    // later updates in the same drag do not take focus.
    if (m_graph.m_bButtonUp) {
        m_graph.m_bButtonUp = 0;
        if (m_pActiveEdit)
            m_pActiveEdit->SetFocus();
    }
}

LRESULT CInPutDlg::OnCurveBandSelect(WPARAM wParam, LPARAM lParam) {
    const int n = static_cast<int>(wParam);
    if (static_cast<int>(lParam) != g_nCurInput.load() || n < 0 || n >= kBands)
        return 0;
    HighlightBandLabel(n, TRUE);
    SetActiveEdit(n, ROW_GAIN, TRUE);
    if (m_pActiveEdit)
        m_pActiveEdit->SetFocus();
    return 0;
}

// ---- Keyboard walk -------------------------------------------------------------------------------

int CInPutDlg::NextEditId(int id, BOOL geq) {
    const int last = kShown - 1;
    if (geq) {
        if (InRange(id, kGainEdit, last))
            return id + 1;
        return id == kGainEdit + last ? kGainEdit : 0;
    }
    for (int first : {kFreqEdit, kQEdit, kGainEdit})
        if (InRange(id, first, last))
            return id + 1;
    if (id == kFreqEdit + last)
        return kQEdit;
    if (id == kQEdit + last)
        return kGainEdit;
    return id == kGainEdit + last ? kFreqEdit : 0;
}

// The reverse walk: the first edit of a row goes to the last of the row before it, and the first
// frequency edit wraps to the last gain edit; in GEQ the first gain edit wraps to the last one.
int CInPutDlg::PrevEditId(int id, BOOL geq) {
    const int last = kShown - 1;
    if (geq) {
        if (id == kGainEdit)
            return kGainEdit + last;
        return InRange(id, kGainEdit + 1, last) ? id - 1 : 0;
    }
    if (id == kFreqEdit)
        return kGainEdit + last;
    if (id == kQEdit)
        return kFreqEdit + last;
    if (id == kGainEdit)
        return kQEdit + last;
    for (int first : {kFreqEdit, kQEdit, kGainEdit})
        if (InRange(id, first + 1, last))
            return id - 1;
    return 0;
}

// Enter moves down a column: frequency to Q, Q to gain, gain to the next column's frequency; the
// last gain edit wraps to the first frequency edit. Example: kQEdit + 4 gives kGainEdit + 4.
int CInPutDlg::EnterEditId(int id) {
    const int last = kShown - 1;
    if (InRange(id, kFreqEdit, kShown))
        return id - kFreqEdit + kQEdit;
    if (InRange(id, kQEdit, kShown))
        return id - kQEdit + kGainEdit;
    if (InRange(id, kGainEdit, last))
        return id - kGainEdit + kFreqEdit + 1;
    return id == kGainEdit + last ? kFreqEdit : 0;
}

CNumEdit* CInPutDlg::EditOfId(int id) {
    if (InRange(id, kFreqEdit, kBands))
        return &m_editFreq[id - kFreqEdit];
    if (InRange(id, kQEdit, kBands))
        return &m_editQ[id - kQEdit];
    if (InRange(id, kGainEdit, kBands))
        return &m_editGain[id - kGainEdit];
    return nullptr;
}

void CInPutDlg::FocusEdit(int id) {
    CNumEdit* edit = EditOfId(id);
    if (!edit)
        return;
    edit->SetFocus();
    // The column is the id's offset from kFreqEdit modulo 50, so each row's ids must start a
    // multiple of 50 past kFreqEdit; kFreqEdit + 53 selects band 3.
    SelectBand((id - kFreqEdit) % 50);
}

void CInPutDlg::FocusNextEdit(int id) {
    FocusEdit(NextEditId(id, m_bGeq));
}

void CInPutDlg::FocusPrevEdit(int id) {
    FocusEdit(PrevEditId(id, m_bGeq));
}

void CInPutDlg::FocusFirstEdit() {
    // Nothing happens while an edit already has focus.
    if (Focused().edit)
        return;
    // The id just before the first edit of the row that exists in this layout; OnNumEditNavigate
    // turns it into that first edit.
    PostMessage(WM_NUMEDIT_NAVIGATE, m_bGeq ? kGainEdit - 1 : kFreqEdit - 1, VK_RIGHT);
    SetActiveEdit(-1, ROW_GAIN, FALSE);
    SelectBand(0);
}

LRESULT CInPutDlg::OnNumEditNavigate(WPARAM wParam, LPARAM lParam) {
    const int id = static_cast<int>(wParam);
    // The ids just before a row stand for "the first edit" (FocusFirstEdit).
    if (lParam == VK_RIGHT && (id == kFreqEdit - 1 || id == kGainEdit - 1))
        FocusEdit(id + 1);
    else if (lParam == VK_LEFT)
        FocusPrevEdit(id);
    else if (lParam == VK_RIGHT)
        FocusNextEdit(id);
    // The pointer leaves the graph so that hovering does not compete with the keys.
    CRect graph;
    // If the cursor is over the graph it is moved to the graph's left edge.
    m_graph.GetWindowRect(&graph);
    CPoint cursor;
    if (GetCursorPos(&cursor) && graph.PtInRect(cursor)) {
        CRect client;
        m_graph.GetClientRect(&client);
        SetCursorPos(graph.left, client.Height());
    }
    return 0;
}

LRESULT CInPutDlg::OnNumEditEnter(WPARAM wParam, LPARAM) {
    const int id = static_cast<int>(wParam);
    // The typed text is committed before focus moves down the column.
    if (CNumEdit* edit = EditOfId(id))
        edit->CommitText();
    FocusEdit(EnterEditId(id));
    return 0;
}

// ---- Language ------------------------------------------------------------------------------------

void CInPutDlg::ApplyLanguage() {
    const bool cn = g_bChinese.load() != 0;
    if (cn) {
        m_btnResetAll.SetBitmaps(7004, 7003, 7003, 7004, 7003, 7003);
        m_btnResetAll.SetDisabledBitmaps(7012, 7013);
        m_btnBypassAll.SetBitmaps(7000, 7005, 7005, 7002, 7001, 7001);
        m_btnBypassAll.SetDisabledBitmaps(7010, 7011);
        m_btnEqMode.SetBitmaps(744, 747, 747, 746, 745, 745);
        m_btnEqMode.SetDisabledBitmaps(753, 755);
    } else {
        m_btnResetAll.SetBitmaps(359, 360, 360, 359, 360, 360);
        m_btnResetAll.SetDisabledBitmaps(7022, 7023);
        m_btnBypassAll.SetBitmaps(8820, 8821, 8821, 8822, 8823, 8823);
        m_btnBypassAll.SetDisabledBitmaps(7020, 7021);
        m_btnEqMode.SetBitmaps(740, 743, 743, 742, 741, 741);
        m_btnEqMode.SetDisabledBitmaps(749, 751);
    }
    for (UINT m = 0; m < 3; ++m) {
        // Three bitmaps per AUX button from a language base: English mode 1 gives 682, 683 and
        // 684.
        const UINT a = (cn ? 4420 : 679) + 3 * m;
        m_btnAux[m].SetBitmaps(a, a + 1, a + 2, a + 2, a + 2, a + 2);
    }
    for (UINT k = 0; k < 2; ++k) {
        // Same scheme for the two HiLevel buttons, with bases 3150 (English) and 3140 (Chinese).
        const UINT h = (cn ? 3140 : 3150) + 3 * k;
        m_btnHiLevel[k].SetBitmaps(h, h + 1, h + 2, h + 2, h + 2, h + 2);
    }
    SetInputButtonLooks();
    UpdateSourceButton();
    // The checked state selects the Chinese GEQ picture (see InitControls).
    m_btnGeqPic.SetCheck(cn ? 1 : 0);
    ShowSelectedInputPicture();
    if (m_inputBar.GetSafeHwnd())
        m_inputBar.RedrawButtons();
    // The whole page repaints so OnPaint draws the other language's background.
    Invalidate(FALSE);
}
