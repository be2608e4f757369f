/*
 * A progress dialog shown top-most while data are sent, or while factory defaults load, and
 * meanwhile it disables the window the transfer belongs to. ShowProgress places, titles and shows
 * it and starts a timer. Each tick blinks the label while g_bTransferBusy is set; once it clears,
 * the tick writes the end text and calls HideProgress. ReleaseTarget re-enables a window chosen
 * from m_nTarget and m_bFactory, so both must still hold their show-time values when it runs.
 * SetFactoryMode must come before ShowProgress, because HideProgress clears factory mode.
 */
#include "shell/DisplayDlg.h"

#include "model/Globals.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinUser.h"
#include "shell/ShellDialogLayouts.h"

#include <utility>

namespace {

inline constexpr const char kTransferCn[] = "数据转换中,请勿中断";
inline constexpr const char kTransfer[] = "Data transmission";
inline constexpr const char kCaptionCn[] = "数据传输";
inline constexpr const char kFactory[] = "Load factory defaults";
inline constexpr const char kFactoryCn[] = "正在恢复出厂设置";
inline constexpr const char kFactoryCaption[] = "Advanced";
inline constexpr const char kFactoryCaptionCn[] = "高级";
inline constexpr const char kEnd[] = "End of data transmission";
inline constexpr const char kEndCn[] = "数据传输结束";
inline constexpr const char kFactoryDone[] = "Load factory default success";
inline constexpr const char kFactoryDoneCn[] = "恢复出厂设置成功";

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDialogGrey = RGB(229, 229, 229);
constexpr COLORREF kLabelGrey = RGB(230, 230, 230);
constexpr int kLabelHeight = 18;
constexpr UINT kLabelStyle = 0x21;

// One lookup shared by every instance, held in a function-local static so it exists before any
// dialog does; while it is empty, no preset dialog is found.
CDisplayDlg::MachinePresetDialogLookup& Lookup() {
    static CDisplayDlg::MachinePresetDialogLookup lookup;
    return lookup;
}

} // namespace

CDisplayDlg::CDisplayDlg(CWnd* parent) : CDialog(IDD_DISPLAY, parent) {
    RegisterShellDialogLayouts();
}

CDisplayDlg::~CDisplayDlg() {
    DestroyDisplay();
}

void CDisplayDlg::SetMachinePresetDialogLookup(MachinePresetDialogLookup lookup) {
    Lookup() = std::move(lookup);
}

// Yields a window only when the lookup is set and its window exists, so callers can enable or
// disable it without further checks.
CWnd* CDisplayDlg::MachinePresetDialog() {
    CWnd* dlg = Lookup() ? Lookup()() : nullptr;
    return dlg && dlg->GetSafeHwnd() ? dlg : nullptr;
}

BOOL CDisplayDlg::CreateHidden() {
    return Create(IDD_DISPLAY, m_pParentWnd);
}

void CDisplayDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LABEL, m_label);
    DDX_Control(dx, IDC_BAR, m_bar);
}

BOOL CDisplayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kDialogGrey);
    m_label.SetFontStyle("", kLabelHeight, kNavy, kLabelStyle);
    m_label.SetBkColor(kLabelGrey);
    m_strTextCn = kTransferCn;
    m_strTextEn = kTransfer;
    m_nTarget = 0;
    m_bFactory = FALSE;
    return TRUE;
}

// Only turning the mode on with a window present resets the bar to 0..FACTORY_RANGE and the
// counter; turning it off leaves the bar as it stands.
void CDisplayDlg::SetFactoryMode(BOOL on) {
    m_bFactory = on;
    if (!on || !m_hWnd)
        return;
    m_bar.SetRange(0, FACTORY_RANGE);
    m_bar.SetPos(0);
    m_nCounter = 0;
}

void CDisplayDlg::ShowProgress(int target) {
    if (!m_hWnd)
        return;
    // A transfer that follows another while the display shows (the defaults sent after a connect's
    // read) gives back what the first one held: its hide knows only its own target.
    if (IsWindowVisible())
        ReleaseTarget();
    m_nTarget = target;
    CRect rc;
    GetWindowRect(&rc);
    MoveWindow(DISPLAY_SCREEN_X, DISPLAY_SCREEN_Y, rc.Width(), rc.Height());
    if (m_bFactory) {
        m_label.SetText(LangText(kFactory, kFactoryCn));
        SetWindowText(LangText(kFactoryCaption, kFactoryCaptionCn));
    } else {
        m_label.SetText(g_bChinese.load() ? m_strTextCn : m_strTextEn);
        SetWindowText(LangText(kTransfer, kCaptionCn));
    }
    // Target 0 disables the parent; any other target disables the machine-preset dialog, but in
    // factory mode a nonzero target disables nothing.
    if (target == 0) {
        if (m_pParentWnd && m_pParentWnd->GetSafeHwnd())
            m_pParentWnd->EnableWindow(FALSE);
    } else if (!m_bFactory) {
        if (CWnd* dlg = MachinePresetDialog())
            dlg->EnableWindow(FALSE);
    }
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Minimised by the user once, it must not come back minimised (taking its owner along).
    ShowWindow(SW_SHOWNORMAL);
    SetTimer(TIMER_DISPLAY, DISPLAY_TICK_MS);
}

void CDisplayDlg::HideProgress() {
    if (!m_hWnd)
        return;
    KillTimer(TIMER_DISPLAY);
    // Runs before m_nTarget and m_bFactory are cleared, since it reads both to pick the window to
    // re-enable.
    ReleaseTarget();
    m_nTarget = 0;
    m_bFactory = FALSE;
    ShowWindow(SW_HIDE);
}

void CDisplayDlg::ReleaseTarget() {
    if (m_nTarget == 0) {
        if (m_pParentWnd && m_pParentWnd->GetSafeHwnd())
            m_pParentWnd->EnableWindow(TRUE);
    } else if (!m_bFactory) {
        if (CWnd* dlg = MachinePresetDialog())
            dlg->EnableWindow(TRUE);
    }
}

void CDisplayDlg::OnTimer(UINT_PTR id) {
    if (id != TIMER_DISPLAY) {
        CDialog::OnTimer(id);
        return;
    }
    const int max = m_bar.GetRangeMax();
    if (g_bTransferBusy.load()) {
        m_nBlink = m_nBlink ? 0 : 1;
        m_label.SetTextColor(m_nBlink ? kNavy : kRed);
        // While busy, the factory bar creeps one step per tick but stops at max - 2, so it never
        // looks full early: with max 100 it halts at 98.
        if (m_bFactory) {
            m_nCounter = m_bar.GetPos();
            if (m_nCounter < max - 2)
                ++m_nCounter;
            m_bar.SetPos(m_nCounter);
        }
        return;
    }
    // After busy clears, the first tick jumps the bar to max, then the counter climbs one per
    // tick; with max 100 it hides on the tick after the counter reaches 111, about a dozen ticks
    // later.
    if (m_bFactory) {
        if (m_nCounter > max + 10) {
            m_label.SetText(LangText(kFactoryDone, kFactoryDoneCn));
            HideProgress();
        } else if (m_nCounter < max) {
            m_nCounter = max;
            m_bar.SetPos(max);
        } else {
            ++m_nCounter;
        }
        return;
    }
    m_label.SetText(LangText(kEnd, kEndCn));
    HideProgress();
}

BOOL CDisplayDlg::PreTranslateMessage(MSG* msg) {
    // Enter and Escape only bring the focus here; they must never end the display.
    if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        CWnd* focus = CWnd::FromHandle(msg->hwnd);
        if (focus == this || IsChild(focus)) {
            SetFocus();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

// Only the dialog background takes the grey brush made in OnInitDialog; each control keeps the
// base class's colours.
HBRUSH CDisplayDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CDisplayDlg::DestroyDisplay() {
    // Returns at once without a window, so the destructor may call it after an earlier destroy or
    // when CreateHidden never ran.
    if (!m_hWnd)
        return;
    KillTimer(TIMER_DISPLAY);
    DestroyWindow();
}
