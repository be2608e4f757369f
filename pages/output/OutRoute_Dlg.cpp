/*
 * A strip window for one output: on, polarity, a level edit with its spin and fader, a delay edit
 * with its spin, a select button and a position button with a popup. It reads and writes the
 * output's CKTV_OutData through m_pDoc and reports each change to its COutStripOwner. Selection,
 * position changes and pastes are posted to the parent page, which carries them out. SetSkin
 * before Create sizes the window to the skin bitmap, and the model is read only once both the
 * window and the output exist. It shares g_posState, g_outCopy, g_nCurOut and g_bChinese with the
 * other strips.
 */
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PlacementRule.h"
#include "model/SpeakerPos.h"
#include "model/TuningLock.h"

#include "pages/output/OutRoute_Dlg.h"

#include "controls/AppObjects.h"
#include "pages/output/OutStripLayout.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinUser.h"

#include <cstring>

namespace {

constexpr COLORREF kStripFill = RGB(24, 27, 32); // shown only while the skin is missing
constexpr int kFirstSubCode = 22;                // codes above 21 are subwoofers

// Output 0 gives "CH1", so labels count from one.
CString OutLabel(int output) {
    CString s;
    s.Format("CH%d", output + 1);
    return s;
}

// A font that was never created leaves the controls on their template font.
bool HasFont(CFont& font) {
    return font.GetSafeHandle() != nullptr;
}

} // namespace

// Private messages carry fader drags, Ctrl+C and Ctrl+V, the deferred subwoofer sync and
// edit-to-edit navigation; clicks and menu picks go through OnCommand.
BEGIN_MESSAGE_MAP(COutRoute_Dlg, CDialog)
ON_MESSAGE(WM_SLIDER_MOVING, &COutRoute_Dlg::OnSliderMoving)
ON_MESSAGE(WM_SLIDER_MOVED, &COutRoute_Dlg::OnSliderMoved)
ON_MESSAGE(WM_STRIP_COPY, &COutRoute_Dlg::OnStripCopy)
ON_MESSAGE(WM_OUTPUT_PASTE, &COutRoute_Dlg::OnPaste)
ON_MESSAGE(WM_STRIP_SUB_SYNC, &COutRoute_Dlg::OnSubSync)
ON_MESSAGE(WM_NUMEDIT_NAVIGATE, &COutRoute_Dlg::OnNumEditNavigate)
ON_MESSAGE(WM_NUMEDIT_ENTER, &COutRoute_Dlg::OnNumEditEnter)
END_MESSAGE_MAP()

COutRoute_Dlg::COutRoute_Dlg(CWnd* parent, COutStripOwner* owner)
    : CDialog(IDD_OUT_ROUTE, parent), m_pPage(parent), m_pOwner(owner) {
    RegisterOutStripLayout();
}

COutRoute_Dlg::~COutRoute_Dlg() {
    DestroyWindow();
}

// The window keeps its template size when no skin bitmap has loaded.
BOOL COutRoute_Dlg::Create() {
    if (!CDialog::Create(IDD_OUT_ROUTE, m_pPage))
        return FALSE;
    if (m_nSkinWidth > 0 && m_nSkinHeight > 0)
        SetWindowPos(nullptr, 0, 0, m_nSkinWidth, m_nSkinHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// The size is reset first, so a failed load leaves 0 x 0, and OnPaint then uses the solid fill. An
// already created window is repainted but not resized.
void COutRoute_Dlg::SetSkin(UINT bitmapId) {
    m_nSkin = bitmapId;
    m_bmpSkin.DeleteObject();
    m_nSkinWidth = m_nSkinHeight = 0;
    if (m_bmpSkin.LoadBitmap(bitmapId)) {
        BITMAP bm{};
        m_bmpSkin.GetBitmap(&bm);
        m_nSkinWidth = bm.bmWidth;
        m_nSkinHeight = bm.bmHeight;
    }
    if (m_hWnd)
        Invalidate(FALSE);
}

// Binds the member controls to the template's child windows; OnInitDialog's setup of these
// controls depends on this running first through CDialog::OnInitDialog.
void COutRoute_Dlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SELECT, m_btnSelect);
    DDX_Control(dx, IDC_POSITION, m_btnPosition);
    DDX_Control(dx, IDC_ON, m_btnOn);
    DDX_Control(dx, IDC_POLARITY, m_btnPolarity);
    DDX_Control(dx, IDC_LEVEL, m_editLevel);
    DDX_Control(dx, IDC_LEVEL_SPIN, m_spinLevel);
    DDX_Control(dx, IDC_LEVEL_FADER, m_fader);
    DDX_Control(dx, IDC_DELAY, m_editDelay);
    DDX_Control(dx, IDC_DELAY_SPIN, m_spinDelay);
}

BOOL COutRoute_Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    using namespace striplayout;
    m_bHover = FALSE;
    m_bHoverWhenMarked = FALSE;

    // Each output has three select bitmaps and one disabled bitmap. Output 2 uses kSelect + 6..8
    // and kSelectDisabled + 2, and an out-of-range output falls back to output 0's set.
    const UINT select =
        kSelect + 3 * static_cast<UINT>(m_nOutput >= 0 && m_nOutput < NUM_OUTPUTS ? m_nOutput : 0);
    m_btnSelect.SetBitmaps(select, select + 1, select + 2, select + 2, select + 2, select + 2);
    const UINT selectOff = kSelectDisabled + static_cast<UINT>(select - kSelect) / 3;
    m_btnSelect.SetDisabledBitmaps(selectOff, selectOff);

    // The position button has four state bitmaps plus one disabled bitmap, with the last state
    // reused for the remaining slots.
    m_btnPosition.SetBitmaps(kPosition, kPosition + 1, kPosition + 2, kPosition + 3, kPosition + 3,
                             kPosition + 3);
    m_btnPosition.SetDisabledBitmaps(kPosition + 4, kPosition + 4);
    m_btnPosition.SetTextColors(kPositionText, kPositionTextHot, kPositionTextHot, kPositionText,
                                kPositionTextHot, kPositionTextHot);
    m_btnPosition.SetDisabledTextColor(kPositionTextDisabled);
    // The position names are long ("RL-Subwoofer"): the smaller font keeps them clear of the
    // button's drop mark.
    if (HasFont(g_fontArial12)) {
        m_btnPosition.SetFonts(&g_fontArial12, &g_fontArial12, &g_fontArial12, &g_fontArial12, &g_fontArial12,
                               &g_fontArial12);
        m_btnPosition.SetDisabledFont(&g_fontArial12);
    }
    if (HasFont(g_fontArial14)) {
        m_editLevel.SetFont(&g_fontArial14);
        m_editDelay.SetFont(&g_fontArial14);
    }

    // Level: edit, spin and fader show one code 0..600 (dB = code / 10 - 60).
    m_spinLevel.SetBuddy(&m_editLevel);
    m_editLevel.SetType(NUMTYPE_LEVEL_DBU, "");
    m_editLevel.SetStep(0.1);
    m_editLevel.SetOffset(60.0);
    m_editLevel.SetLimitText(6);
    m_spinLevel.SetRange32(0, kMaxLevel);
    m_editLevel.SetBuddySlider(&m_fader);
    m_fader.SetVertical(TRUE);
    m_fader.SetChannelBitmaps(kFaderChannel);
    m_fader.SetThumbBitmaps(kFaderThumb, kFaderThumbActive);
    m_fader.SetDisabledThumb(kFaderThumbDisabled);
    m_fader.SetRange(0, kMaxLevel);
    m_fader.SetMargins(kFaderMarginLeft, kFaderMarginTop, kFaderMarginRight, kFaderMarginBottom);
    m_fader.EnableMoveNotify(TRUE);
    m_fader.SetBuddyEdit(&m_editLevel);

    m_menuCopy.LoadMenu(kCopyMenu);

    // The delay spin starts at 0 until Refresh reads the model's delay.
    m_spinDelay.SetBuddy(&m_editDelay);
    m_editDelay.SetType(NUMTYPE_DELAY_MS, "");
    m_editDelay.SetLimitText(6);
    m_spinDelay.SetRange32(0, kMaxDelay);
    m_spinDelay.SetPos(0);

    // Runs after all control setup because it sets the on and polarity bitmaps and the position
    // text.
    ApplyLanguage();
    if (Out())
        Refresh();
    return TRUE;
}

// Null without a document or with an out-of-range output; every handler that touches the model
// returns early on null.
CKTV_OutData* COutRoute_Dlg::Out() const {
    return m_pDoc && m_nOutput >= 0 && m_nOutput < NUM_OUTPUTS ? m_pDoc->GetOut(m_nOutput) : nullptr;
}

// 0 means no position. Subwoofer checks compare this code against kFirstSubCode.
int COutRoute_Dlg::PositionCode() const {
    return m_nOutput >= 0 && m_nOutput < NUM_OUTPUTS ? g_posState[POS_STATE_OUTPUTS + m_nOutput] : 0;
}

// ---- Refresh from the model ------------------------------------------------------------------

void COutRoute_Dlg::Refresh() {
    // Also caches the delay in m_nDelay, which TakeDelay updates later.
    CKTV_OutData* out = Out();
    if (!out || !m_hWnd)
        return;
    ShowOn(out->GetEnabled());
    RefreshPolarity();
    RefreshLevel();
    m_nDelay = out->GetDelay();
    m_spinDelay.SetPos(m_nDelay);
}

void COutRoute_Dlg::RefreshPolarity() {
    CKTV_OutData* out = Out();
    if (!out || !m_hWnd)
        return;
    m_nPolarity = out->GetPolarity();
    m_btnPolarity.SetCheck(m_nPolarity ? 1 : 0);
}

void COutRoute_Dlg::RefreshLevel() {
    CKTV_OutData* out = Out();
    if (!out || !m_hWnd)
        return;
    // Uses the effective level; the fader then copies what the spin holds, so both show the same
    // position.
    m_nLevel = out->GetEffectiveLevel();
    m_spinLevel.SetPos(m_nLevel);
    m_fader.SetPos(m_spinLevel.GetPos());
}

void COutRoute_Dlg::ShowOn(int on) {
    // Any nonzero value shows as on.
    m_nOn = on ? 1 : 0;
    m_btnOn.SetCheck(m_nOn);
}

void COutRoute_Dlg::ShowPositionName() {
    if (!m_hWnd)
        return;
    // A code with no name leaves the button blank.
    const char* name = GetSpeakerPosName(PositionCode(), g_bChinese.load() != 0);
    m_btnPosition.SetWindowText(name ? name : "");
}

// The flag is stored even before the window exists; the check mark is set only when there is a
// window.
void COutRoute_Dlg::SetMarked(BOOL on) {
    m_bMarked = on ? TRUE : FALSE;
    if (m_hWnd)
        m_btnSelect.SetCheck(m_bMarked ? 1 : 0);
}

void COutRoute_Dlg::ApplyLanguage() {
    if (!m_hWnd)
        return;
    // Each language set holds six state bitmaps followed by two disabled bitmaps.
    const UINT on = g_bChinese.load() ? striplayout::kOnCn : striplayout::kOn;
    m_btnOn.SetBitmaps(on, on + 1, on + 2, on + 3, on + 4, on + 5);
    m_btnOn.SetDisabledBitmaps(on + 6, on + 7);
    const UINT pol = g_bChinese.load() ? striplayout::kPolarityCn : striplayout::kPolarityEn;
    m_btnPolarity.SetBitmaps(pol, pol + 1, pol + 2, pol + 3, pol + 4, pol + 5);
    m_btnPolarity.SetDisabledBitmaps(pol + 6, pol + 7);
    m_editLevel.ApplyLanguage();
    ShowPositionName();
    Invalidate(FALSE);
}

// The edit and the spin take the same unit type, so a spin step and the typed text agree.
void COutRoute_Dlg::SetDelayType(int numType) {
    if (!m_hWnd)
        return;
    m_editDelay.SetType(numType, "");
    m_spinDelay.SetStepMode(numType);
}

// The spin reads the typed text from its buddy edit. m_nDelay follows it either way, and TRUE
// means the model changed.
BOOL COutRoute_Dlg::TakeDelay() {
    CKTV_OutData* out = Out();
    if (!out || !m_hWnd)
        return FALSE;
    const int value = m_spinDelay.RefreshFromBuddy();
    m_nDelay = value;
    if (value == out->GetDelay())
        return FALSE;
    out->SetDelay(value);
    return TRUE;
}

// ---- Output map lock -------------------------------------------------------------------------

// A strip without a position is wholly enabled or disabled. A mapped strip keeps its on, polarity,
// level and select controls whatever the lock says, and only its position button follows it; the
// strip window itself is enabled again in case it was disabled whole before the output got its
// position.
BOOL COutRoute_Dlg::EnableWindow(BOOL enable) {
    if (!m_hWnd)
        return FALSE;
    // Returned as CWnd::EnableWindow reports: nonzero when the strip was disabled before the call.
    const BOOL wasDisabled = !IsWindowEnabled();
    auto enableControls = [this](BOOL on) {
        m_btnOn.EnableWindow(on);
        m_btnPolarity.EnableWindow(on);
        m_editLevel.EnableEdit(on ? 1 : 0);
        m_editLevel.EnableWindow(on);
        m_spinLevel.EnableWindow(on);
        m_fader.EnableSlider(on);
        m_btnSelect.EnableWindow(on);
    };
    // No position: the position button and every control follow the lock. The delay edit and spin
    // are left as they are on both paths.
    if (PositionCode() == 0) {
        m_btnPosition.EnableWindow(enable);
        enableControls(enable);
        Invalidate(FALSE);
        CDialog::EnableWindow(enable);
        return wasDisabled;
    }
    enableControls(TRUE);
    m_btnPosition.EnableWindow(enable);
    CDialog::EnableWindow(TRUE);
    Invalidate(FALSE);
    return wasDisabled;
}

// ---- Buttons and fields ----------------------------------------------------------------------

BOOL COutRoute_Dlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Notifications with a nonzero high word, such as edit change codes, go to the base class;
    // only clicks and menu picks are dispatched here.
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != 0)
        return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_ON:
        OnOnButton();
        return TRUE;
    case IDC_POLARITY:
        OnPolarityButton();
        return TRUE;
    case IDC_LEVEL:
    case IDC_LEVEL_SPIN:
        OnLevelCommand();
        return TRUE;
    case IDC_DELAY:
    case IDC_DELAY_SPIN:
        OnDelayCommand();
        return TRUE;
    case IDC_SELECT:
        OnSelectButton();
        return TRUE;
    case IDC_POSITION:
        OnPositionButton();
        return TRUE;
    case IDM_COPY:
        OnCopy();
        return TRUE;
    case IDM_PASTE:
        // lParam 1 marks a paste picked from the menu, which also selects this strip; Ctrl+V posts
        // 0.
        OnPaste(0, 1);
        return TRUE;
    default:
        break;
    }
    // Ids not handled above may be picks from the speaker position popup.
    if (const int code = CodeFromCommand(id); code >= 0) {
        OnPositionCommand(code);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void COutRoute_Dlg::OnOnButton() {
    CKTV_OutData* out = Out();
    if (!out)
        return;
    out->SetEnabled(out->GetEnabled() ? 0 : 1);
    ShowOn(out->GetEnabled());
    // A subwoofer strip changes the page's shared on button, so the owner refreshes it before
    // hearing of the change.
    if (PositionCode() >= kFirstSubCode && m_pOwner)
        m_pOwner->RefreshOnButton();
    if (m_pOwner)
        m_pOwner->OnStripOutputChanged(m_nOutput);
}

void COutRoute_Dlg::OnPolarityButton() {
    CKTV_OutData* out = Out();
    if (!out)
        return;
    out->SetPolarity(out->GetPolarity() ? 0 : 1);
    m_nPolarity = out->GetPolarity();
    m_btnPolarity.SetCheck(m_nPolarity ? 1 : 0);
    if (m_pOwner)
        m_pOwner->OnStripOutputChanged(m_nOutput);
}

void COutRoute_Dlg::OnLevelCommand() {
    ApplyLevel(m_spinLevel.RefreshFromBuddy(), false);
}

// A value equal to the effective level does nothing. Otherwise the output is switched on if it was
// off, and only the control the value did not come from is moved, so the fader and spin do not
// echo each other.
void COutRoute_Dlg::ApplyLevel(int level, bool fromFader) {
    CKTV_OutData* out = Out();
    if (!out || level == out->GetEffectiveLevel())
        return;
    out->SetLevel(level);
    if (!out->GetEnabled()) {
        out->SetEnabled(1);
        ShowOn(1);
    }
    m_nLevel = level;
    if (fromFader)
        m_spinLevel.SetPos(level);
    else
        m_fader.SetPos(level);
    if (m_pOwner) {
        // Linked outputs are refreshed before the general change notice goes out.
        m_pOwner->RefreshLinkedLevels(m_nOutput);
        m_pOwner->OnStripOutputChanged(m_nOutput);
    }
    if (PositionCode() >= kFirstSubCode) {
        if (m_pOwner)
            m_pOwner->OnSubLevelChanged(level);
        // The sync is posted, so it runs after this message and any other queued changes, and
        // reads the subwoofer levels as they then stand.
        PostMessage(WM_STRIP_SUB_SYNC, 0, 0);
    }
}

// wParam carries the control id; only the level fader is handled, for both moving and moved.
LRESULT COutRoute_Dlg::OnSliderMoving(WPARAM wParam, LPARAM) {
    if (static_cast<int>(wParam) == IDC_LEVEL_FADER)
        ApplyLevel(m_fader.GetPos(), true);
    return 1;
}

LRESULT COutRoute_Dlg::OnSliderMoved(WPARAM wParam, LPARAM) {
    if (static_cast<int>(wParam) == IDC_LEVEL_FADER) {
        ApplyLevel(m_fader.GetPos(), true);
        // After a drag ends, focus returns to the level edit so keys act on the same value.
        m_editLevel.SetFocus();
    }
    return 1;
}

LRESULT COutRoute_Dlg::OnSubSync(WPARAM, LPARAM) {
    if (!m_pOwner)
        return 0;
    // No subwoofer output left (the message may arrive after the position changed): the page's
    // subwoofer level shows its top, as the mode button and the map reset do.
    int lowest = m_pOwner->GetLowestSubLevel();
    // Example: the last subwoofer output was moved to another position, so the lowest is -1 and
    // the page shows kMaxLevel.
    if (lowest < 0)
        lowest = kMaxLevel;
    m_pOwner->ShowSubLevel(lowest);
    m_pOwner->RefreshOnButton();
    return 0;
}

// The owner reads and applies the delay for this output.
void COutRoute_Dlg::OnDelayCommand() {
    if (m_pOwner)
        m_pOwner->ApplyOutputDelay(m_nOutput);
}

void COutRoute_Dlg::OnSelectButton() {
    // Clicking the strip that is already marked and current does nothing; otherwise the page
    // carries out the selection.
    if (m_bMarked && m_nOutput == g_nCurOut.load())
        return;
    if (m_pPage)
        m_pPage->PostMessage(WM_OUTPUT_SELECT, static_cast<WPARAM>(m_nOutput), 0);
}

// ---- Speaker position popup ------------------------------------------------------------------

int COutRoute_Dlg::CodeFromCommand(UINT id) {
    // Command 4107 gives code 7; codes 25 and 26 use their own two ids.
    if (id >= 4100 && id <= 4124)
        return static_cast<int>(id) - 4100;
    if (id == 32772)
        return 25;
    if (id == 32773)
        return 26;
    return -1;
}

// Inverse of CodeFromCommand; callers pass only codes 0..26.
UINT COutRoute_Dlg::CommandFromCode(int code) {
    if (code == 25)
        return 32772;
    if (code == 26)
        return 32773;
    return 4100 + static_cast<UINT>(code);
}

// What the popup offers comes from the map as it stands, through the placement rule: a code
// another output holds is taken, one the rule refuses beside the other outputs is blocked. Opening
// a popup changes nothing.
void COutRoute_Dlg::BuildPositionStates() {
    if (m_nOutput < 0 || m_nOutput >= NUM_OUTPUTS)
        return;
    const BYTE* codes = g_posState + POS_STATE_OUTPUTS;
    // The whole map is copied, including the outputs' codes, which UpdatePositionMenu reads back
    // as this output's own code.
    std::memcpy(m_posState, g_posState, sizeof m_posState);
    // No position is always free, however many outputs have none.
    m_posState[SPEAKER_CODE_NONE] = POS_FREE;
    for (int code = 1; code <= SPEAKER_CODE_MAX; ++code) {
        bool held = false;
        for (int k = 0; k < NUM_OUTPUTS; ++k)
            held = held || (k != m_nOutput && codes[k] == code);
        m_posState[code] = held                                             ? POS_TAKEN
                           : CPlacementRule::Offers(codes, m_nOutput, code) ? POS_FREE
                                                                            : POS_BLOCKED;
    }
}

// Reads the snapshot from BuildPositionStates, so that call must come first.
void COutRoute_Dlg::UpdatePositionMenu(CMenu& menu) const {
    const int own = m_nOutput >= 0 && m_nOutput < NUM_OUTPUTS ? m_posState[POS_STATE_OUTPUTS + m_nOutput] : 0;
    menu.EnableMenuItem(CommandFromCode(0), MF_BYCOMMAND | MF_ENABLED);
    // A pick brings the position's crossover: while the tuning is locked every item is greyed.
    const bool locked = !TuningMayChange();
    if (locked)
        menu.EnableMenuItem(CommandFromCode(0), MF_BYCOMMAND | MF_GRAYED);
    for (int code = 1; code <= 26; ++code) {
        const UINT id = CommandFromCode(code);
        // Locked: other codes keep their taken check marks so the map can still be read, but none
        // can be picked.
        if (locked && code != own) {
            menu.CheckMenuItem(id,
                               MF_BYCOMMAND | (m_posState[code] == POS_TAKEN ? MF_CHECKED : MF_UNCHECKED));
            menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
            continue;
        }
        // The own code stays checked, and picking it does nothing because OnPositionCommand
        // ignores the current code.
        if (code == own) {
            menu.CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
            menu.EnableMenuItem(id, MF_BYCOMMAND | (locked ? MF_GRAYED : MF_ENABLED));
            continue;
        }
        switch (m_posState[code]) {
        case POS_TAKEN:
            menu.CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
            menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
            break;
        case POS_BLOCKED:
            menu.CheckMenuItem(id, MF_BYCOMMAND | MF_UNCHECKED);
            menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
            break;
        case POS_FREE:
            menu.CheckMenuItem(id, MF_BYCOMMAND | MF_UNCHECKED);
            menu.EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
            break;
        default:
            break;
        }
    }
}

void COutRoute_Dlg::OnPositionButton() {
    CRect rc;
    m_btnPosition.GetWindowRect(&rc);
    BuildPositionStates();
    CMenu* popup = g_menuSpkPos.GetSubMenu(0);
    if (!popup)
        return;
    UpdatePositionMenu(*popup);
    // Flag 26 is set while the popup tracks and cleared when TrackPopupMenu returns.
    g_nStateFlags[26] = 1;
    // The popup opens two pixels below the position button.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom + 2, this);
    g_nStateFlags[26] = 0;
}

void COutRoute_Dlg::OnPositionCommand(int code) {
    // Out-of-range codes and the current code are dropped; the page applies the change when the
    // posted message arrives.
    if (code < 0 || code > 26 || code == PositionCode())
        return;
    if (m_pPage)
        m_pPage->PostMessage(WM_OUTPUT_SET_POSITION, static_cast<WPARAM>(m_nOutput),
                             static_cast<LPARAM>(code));
}

// ---- Copy and paste --------------------------------------------------------------------------

void COutRoute_Dlg::OnCopy() {
    // Pending typed values reach the model first, so the copy takes what the user sees.
    if (m_pOwner)
        m_pOwner->TakeUserEdits();
    if (m_nOutput < 0 || m_nOutput >= NUM_OUTPUTS)
        return;
    // Only one source is flagged at a time: the previous source's flag is cleared before the new
    // one is set.
    if (g_outCopy.source >= 0 && g_outCopy.source < NUM_OUTPUTS)
        g_outCopy.flags[g_outCopy.source] = 0;
    g_outCopy.flags[m_nOutput] = 1;
    g_outCopy.source = m_nOutput;
}

LRESULT COutRoute_Dlg::OnStripCopy(WPARAM, LPARAM) {
    OnCopy();
    return 0;
}

// Example: source 0 into output 3 gives "Whether copy CH1 data to CH4".
CString COutRoute_Dlg::PasteQuestion(int source) const {
    CString text;
    if (g_bChinese.load())
        text = CString("是否拷贝") + OutLabel(source) + "的数据到" + OutLabel(m_nOutput);
    else
        text = CString("Whether copy ") + OutLabel(source) + " data to " + OutLabel(m_nOutput);
    return text;
}

LRESULT COutRoute_Dlg::OnPaste(WPARAM, LPARAM lParam) {
    if (m_pOwner)
        m_pOwner->TakeUserEdits();
    // A paste would overwrite the locked tuning: nothing to paste, as with an empty copy.
    if (!TuningMayChange())
        return 0;
    // An output in a linked group refuses pastes and shows a message starting with its position
    // name.
    if (IsOutInLinkGroup(m_nOutput)) {
        CString text;
        m_btnPosition.GetWindowText(text);
        if (g_bChinese.load())
            text += "已经联调,禁止通道拷贝";
        if (m_pOwner)
            m_pOwner->StripMessageBox(text, MB_OK, 0);
        return 0;
    }
    const int source = g_outCopy.source;
    // Nothing happens with no source, a copy from this same output, or no owner to ask the
    // question.
    if (source < 0 || source >= NUM_OUTPUTS || source == m_nOutput || !m_pOwner)
        return 0;
    const int caption = g_bChinese.load() ? -2 : -3;
    if (m_pOwner->StripMessageBox(PasteQuestion(source), MB_YESNO, caption) != IDYES)
        return 0;
    if (!m_pPage)
        return 0;
    // The page does the copy; selecting also goes through the page, and is skipped when this strip
    // is already marked and current.
    m_pPage->PostMessage(WM_OUTPUT_PASTE, static_cast<WPARAM>(source), static_cast<LPARAM>(m_nOutput));
    if (lParam == 1 && !(m_bMarked && m_nOutput == g_nCurOut.load()))
        m_pPage->PostMessage(WM_OUTPUT_SELECT, static_cast<WPARAM>(m_nOutput), 0);
    return 0;
}

void COutRoute_Dlg::OnRButtonDown(UINT flags, CPoint point) {
    if (CMenu* popup = m_menuCopy.GetSubMenu(0)) {
        popup->ModifyMenu(IDM_COPY, MF_BYCOMMAND | MF_STRING, IDM_COPY, LangText("Copy", "复制"));
        popup->ModifyMenu(IDM_PASTE, MF_BYCOMMAND | MF_STRING, IDM_PASTE, LangText("Paste", "粘贴"));
        // The paste item, at position 1, is greyed when nothing was copied or the tuning is
        // locked; copy always stays enabled.
        const bool none = g_outCopy.source < 0 || !TuningMayChange();
        popup->EnableMenuItem(1, MF_BYPOSITION | (none ? MF_GRAYED : MF_ENABLED));
        CPoint at = point;
        ClientToScreen(&at);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
    }
    CDialog::OnRButtonDown(flags, point);
}

// ---- Keyboard --------------------------------------------------------------------------------

BOOL COutRoute_Dlg::PreTranslateMessage(MSG* msg) {
    if (!msg || !m_hWnd)
        return FALSE;
    CWnd* target = CWnd::FromHandle(msg->hwnd);
    // Only messages for this strip or its children are handled here.
    if (!target || (target != this && !IsChild(target)))
        return CDialog::PreTranslateMessage(msg);
    if (msg->message == WM_LBUTTONDOWN) {
        // A press into the field being edited keeps its focus, so the click places the caret.
        if (target != CWnd::GetFocus())
            SetFocus();
        // FALSE lets the click reach its target.
        return FALSE;
    }
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    CWnd* focus = CWnd::GetFocus();
    // Only the level and delay edits take part in navigation.
    CNumEdit* edit =
        (focus == &m_editLevel || focus == &m_editDelay) ? static_cast<CNumEdit*>(focus) : nullptr;
    const WPARAM id = edit ? static_cast<WPARAM>(edit->GetDlgCtrlID()) : 0;
    switch (msg->wParam) {
    case VK_RETURN:
        if (edit) {
            // The key still reaches the edit because FALSE is returned; the posted enter then
            // moves focus right after that key is handled.
            PostMessage(WM_NUMEDIT_ENTER, id, 0);
            return FALSE;
        }
        SetFocus();
        return FALSE;
    case VK_TAB:
        // Tab is consumed and sent to the page, which moves along as for the right arrow.
        if (edit && m_pPage) {
            m_pPage->PostMessage(WM_NUMEDIT_NAVIGATE, id, VK_RIGHT);
            return TRUE;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (edit) {
            // Arrows are posted to this strip and still reach the edit.
            PostMessage(WM_NUMEDIT_NAVIGATE, id, static_cast<LPARAM>(msg->wParam));
            return FALSE;
        }
        break;
    case VK_ESCAPE:
        SetFocus();
        return FALSE;
    default:
        break;
    }
    // 0x43 and 0x56 are the virtual-key codes of C and V; both are consumed. The posted paste
    // carries lParam 0, so it does not also select.
    if (GetKeyState(VK_CONTROL) < 0) {
        if (msg->wParam == 0x43) {
            PostMessage(WM_STRIP_COPY, 0, 0);
            return TRUE;
        }
        if (msg->wParam == 0x56) {
            PostMessage(WM_OUTPUT_PASTE, 0, 0);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT COutRoute_Dlg::OnNumEditNavigate(WPARAM wParam, LPARAM lParam) {
    if (lParam == VK_LEFT)
        FocusLeft(static_cast<int>(wParam));
    else if (lParam == VK_RIGHT)
        FocusRight(static_cast<int>(wParam));
    return 0;
}

LRESULT COutRoute_Dlg::OnNumEditEnter(WPARAM wParam, LPARAM) {
    FocusRight(static_cast<int>(wParam));
    return 0;
}

// Level edits run from the last strip down to strip 0 and then to the owner's shown level edit.
// Delay edits run down to strip 0, then wrap to the last strip's level edit.
void COutRoute_Dlg::FocusLeft(int id) {
    if (!m_pOwner)
        return;
    COutRoute_Dlg* prev = m_nOutput > 0 ? m_pOwner->GetStrip(m_nOutput - 1) : nullptr;
    if (id == IDC_LEVEL) {
        if (m_nOutput > 0) {
            if (prev)
                prev->m_editLevel.SetFocus();
        } else {
            m_pOwner->FocusShownLevelEdit();
        }
    } else if (id == IDC_DELAY) {
        COutRoute_Dlg* to = m_nOutput > 0 ? prev : m_pOwner->GetStrip(NUM_OUTPUTS - 1);
        if (to)
            (m_nOutput > 0 ? to->m_editDelay : to->m_editLevel).SetFocus();
    }
}

// Mirror of FocusLeft: level edits run up to the last strip and then to strip 0's delay edit;
// delay edits run up to the last strip and then to the owner's high-pass edit.
void COutRoute_Dlg::FocusRight(int id) {
    if (!m_pOwner)
        return;
    const bool last = m_nOutput >= NUM_OUTPUTS - 1;
    COutRoute_Dlg* next = last ? nullptr : m_pOwner->GetStrip(m_nOutput + 1);
    if (id == IDC_LEVEL) {
        if (!last) {
            if (next)
                next->m_editLevel.SetFocus();
        } else if (COutRoute_Dlg* first = m_pOwner->GetStrip(0)) {
            first->m_editDelay.SetFocus();
        }
    } else if (id == IDC_DELAY) {
        if (!last) {
            if (next)
                next->m_editDelay.SetFocus();
        } else {
            m_pOwner->FocusHighPassEdit();
        }
    }
}

// ---- Painting and the hover look -------------------------------------------------------------

BOOL COutRoute_Dlg::OnEraseBkgnd(CDC*) {
    // Skipping the erase avoids flicker; OnPaint always covers the client area with either the
    // skin or the solid fill.
    return TRUE;
}

void COutRoute_Dlg::OnPaint() {
    CPaintDC dc(this);
    if (m_bmpSkin.GetSafeHandle()) {
        // The bitmap is drawn at its own size, which Create gave the window.
        DrawBitmap(&dc, &m_bmpSkin, 0, 0);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kStripFill);
}

// Timer 5 is never started; the hover look stays available to a caller that starts it.
void COutRoute_Dlg::OnTimer(UINT_PTR id) {
    if (id != kHoverTimer) {
        CDialog::OnTimer(id);
        return;
    }
    CPoint pt;
    GetCursorPos(&pt);
    // Read on every tick because the window rect is in screen coordinates and the window may have
    // moved.
    GetWindowRect(&m_rcScreen);
    if (m_rcScreen.PtInRect(pt)) {
        // A marked strip takes the hover look only with m_bHoverWhenMarked; an unmarked strip must
        // be enabled.
        if (!m_bHover && ((!m_bMarked && IsWindowEnabled()) || (m_bMarked && m_bHoverWhenMarked))) {
            m_bHover = TRUE;
            m_btnOn.SetHot(TRUE);
            Invalidate(FALSE);
        }
    } else if (m_bHover) {
        m_bHover = FALSE;
        m_btnOn.SetHot(FALSE);
        Invalidate(FALSE);
    }
}
