/*
 * Runs the output page: it shows the current output's EQ bands, crossovers, band shapes and
 * response graph, plus the source or subwoofer level group, polarity, eight output strips and the
 * speaker map, and writes user edits into the CKTV_OutData model. An edit to the current output is
 * also written to every other output of its link group through ForLinked. RefreshPage wraps
 * RefreshPageNow, which takes m_pCurOut from g_nCurOut and reloads each control, strips included.
 * The page is the strips' COutStripOwner and forwards map commands to m_map. Device traffic,
 * questions and page switches go through the COutputPageHost given to CreatePage.
 */
#include "pages/output/OutputDlg.h"

#include "controls/AppObjects.h"
#include "link/MasterHold.h"
#include "model/Filter.h"
#include "model/Globals.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/RecordRanges.h"
#include "model/TuningLock.h"
#include "model/TweeterRule.h"
#include "pages/output/OutStripLayout.h"
#include "pages/output/OutputFocusRing.h"
#include "pages/output/OutputPageHost.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DropDownWnd.h"
#include "platform/ui/PaintDC.h"
#include "res/OutputPageArt.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <mutex>

using namespace outpage;

namespace {

constexpr int kFirstSubCode = 22; // codes above 21 are subwoofers
constexpr int kGainZero = 200;
// The shelf slope lists in m_shelf order: list 0 serves band index 0, list 1 band index 9 and list
// 2 band index 7, the same pairs ApplyShelfSlope is called with.
constexpr int kShelfLists[3] = {kFirstShelfList, kLastShelfList, kBand8ShelfList};
// Shape button ids in m_btnShape order: first band shelf, first band peak, last band peak, last
// band high shelf. DoDataExchange binds by this order and ShapeButton searches it.
constexpr int kShapeIds[4] = {kFirstLowShelf, kFirstPeak, kLastPeak, kLastHighShelf};
// Background bitmaps in m_bmpBack order. OnPaint draws the entry whose id equals BackgroundId's
// choice.
constexpr UINT kBackIds[6] = {287, 286, 758, 759, 784, 785};

// Out-of-range outputs give code 0, which is below kFirstSubCode, so they never count as
// subwoofers and get CTweeterRule::LowestHp of code 0.
int CodeOf(int output) {
    return output >= 0 && output < NUM_OUTPUTS ? g_posState[POS_STATE_OUTPUTS + output] : 0;
}

// The stored level byte of an input type that has one on this page (not input 4), else null.
BYTE* SourceLevelByte(int type) {
    // Callers read null as no level to show or change: ShowSourceLevel keeps its last value and
    // ApplySourceLevel puts the controls back.
    if (type == 4)
        return nullptr;
    return g_pcSourceSet.SourceLevel(type);
}

} // namespace

// Each gain, frequency and Q range runs from that kind's edit id up to the last band's spin id, so
// one handler takes every field and arrow; OnBandCommand lets CBandRows::FieldOfId find band and
// kind and drops ids it cannot place.
BEGIN_MESSAGE_MAP(COutputDlg, CPageFrame)
ON_MESSAGE(WM_OUTPUT_SELECT, &COutputDlg::OnOutputSelectMessage)
ON_COMMAND(kMasterOn, &COutputDlg::OnMasterOnOff)
ON_MESSAGE(WM_COMBO_SELECT, &COutputDlg::OnComboSelect)
ON_CONTROL(1, kHpfFamily, &COutputDlg::OnHpfFamily)
ON_CONTROL(1, kHpfSlope, &COutputDlg::OnHpfSlope)
ON_CONTROL(1, kLpfFamily, &COutputDlg::OnLpfFamily)
ON_CONTROL(1, kLpfSlope, &COutputDlg::OnLpfSlope)
ON_CONTROL(1, kFirstShelfList, &COutputDlg::OnFirstShelfSlope)
ON_CONTROL(1, kLastShelfList, &COutputDlg::OnLastShelfSlope)
ON_CONTROL(1, kBand8ShelfList, &COutputDlg::OnBand8ShelfSlope)
ON_COMMAND(kHpfFreq, &COutputDlg::OnHpfFreq)
ON_COMMAND(kHpfSpin, &COutputDlg::OnHpfFreq)
ON_COMMAND(kLpfFreq, &COutputDlg::OnLpfFreq)
ON_COMMAND(kLpfSpin, &COutputDlg::OnLpfFreq)
ON_COMMAND_RANGE(kGainEdit, kGainSpin + kBandCount - 1, &COutputDlg::OnBandCommand)
ON_COMMAND_RANGE(kFreqEdit, kFreqSpin + kBandCount - 1, &COutputDlg::OnBandCommand)
ON_COMMAND_RANGE(kQEdit, kQSpin + kBandCount - 1, &COutputDlg::OnBandCommand)
ON_COMMAND_RANGE(kBypass, kBypass + kBandCount - 1, &COutputDlg::OnBypassCommand)
ON_COMMAND(kAllBypass, &COutputDlg::OnAllBypass)
ON_COMMAND(kPeqGeq, &COutputDlg::OnPeqGeq)
ON_COMMAND(kResetEq, &COutputDlg::OnResetAllEq)
ON_COMMAND(kSourceEdit, &COutputDlg::OnSourceLevelField)
ON_COMMAND(kSourceSpin, &COutputDlg::OnSourceLevelField)
ON_MESSAGE(WM_CURVE_BAND_CHANGED, &COutputDlg::OnCurveBandChanged)
ON_MESSAGE(WM_CURVE_KILLFOCUS, &COutputDlg::OnCurveKillFocus)
ON_MESSAGE(WM_CURVE_BAND_SELECT, &COutputDlg::OnCurveBandSelect)
ON_MESSAGE(WM_SLIDER_MOVING, &COutputDlg::OnSliderMoving)
ON_MESSAGE(WM_SLIDER_MOVED, &COutputDlg::OnSliderMoved)
ON_MESSAGE(WM_CONTROL_MOUSEMOVE, &COutputDlg::OnControlMouseMove)
ON_MESSAGE(WM_NUMEDIT_NAVIGATE, &COutputDlg::OnNumEditNavigate)
ON_MESSAGE(WM_NUMEDIT_ENTER, &COutputDlg::OnNumEditEnter)
ON_MESSAGE(WM_OUTPUT_SET_POSITION, &COutputDlg::OnSetPositionMessage)
ON_MESSAGE(WM_OUTPUT_PASTE, &COutputDlg::OnPasteMessage)
ON_COMMAND_RANGE(kPositionIcon, kPositionIcon + kPositionIconCount - 1, &COutputDlg::OnMapCommand)
ON_COMMAND_RANGE(kMapLock, kMapSave, &COutputDlg::OnMapCommand)
ON_COMMAND_RANGE(COutputMap::kSubPositionFirst, COutputMap::kSubPositionLast,
                 &COutputDlg::OnSubPositionCommand)
ON_COMMAND_RANGE(kDelayUnitMs, kDelayUnitInch, &COutputDlg::OnDelayUnitCommand)
ON_COMMAND(kSubMode, &COutputDlg::OnSubLevelMode)
ON_COMMAND(kSubEdit, &COutputDlg::OnSubLevelEdit)
ON_COMMAND(kSubSpin, &COutputDlg::OnSubLevelSpin)
ON_COMMAND(kPolarity, &COutputDlg::OnPolarity)
ON_COMMAND(kLevelPage, &COutputDlg::OnShowLevelPage)
ON_COMMAND_RANGE(kDelayField, kDelayField + kDelayFieldCount - 1, &COutputDlg::OnDelayCommand)
ON_COMMAND_RANGE(kDelaySpin, kDelaySpin + kDelayFieldCount - 1, &COutputDlg::OnDelayCommand)
ON_COMMAND_RANGE(kGroupLink, kGroupLink + kGroupLinkCount - 1, &COutputDlg::OnGroupLink)
ON_MESSAGE(WM_SPIN_STEP, &COutputDlg::OnSpinStep)
ON_MESSAGE(WM_SPIN_CLAMPED, &COutputDlg::OnSpinClamped)
ON_MESSAGE(WM_OUTPUT_TOGGLE_MUTE, &COutputDlg::OnToggleMuteMessage)
ON_COMMAND(kFirstPeak, &COutputDlg::OnFirstBandPeak)
ON_COMMAND(kFirstLowShelf, &COutputDlg::OnFirstBandShelf)
ON_COMMAND(kLastPeak, &COutputDlg::OnLastBandPeak)
ON_COMMAND(kLastHighShelf, &COutputDlg::OnLastBandShelf)
END_MESSAGE_MAP()

COutputDlg::COutputDlg(CWnd* parent) : CPageFrame(IDD, parent) {}

// m_bInstalled is set only at the end of a successful CreatePage, so a page whose window was never
// made leaves the services alone.
COutputDlg::~COutputDlg() {
    // Only while it is still the installed one (a test may have put a stand-in over it).
    if (m_bInstalled && &OutputPageServices() == this)
        SetOutputPageServices(nullptr);
}

// The host is kept before the window exists, since OnInitDialog runs inside CreatePageWindow. The
// page registers itself as output page services only once its window was made.
BOOL COutputDlg::CreatePage(CWnd* parent, COutputPageHost* host) {
    m_pHost = host;
    if (!CreatePageWindow(parent))
        return FALSE;
    SetOutputPageServices(this);
    m_bInstalled = TRUE;
    return TRUE;
}

// Sets up the graph for output 0 in output mode but refreshes nothing. Strips made before this
// call get the data on the next RefreshStrips, which hands every strip m_pData again.
void COutputDlg::AttachChannelData(CKTV_Data* data) {
    m_pData = data;
    m_graph.SetOwnerWnd(this);
    m_graph.LoadLinkBitmap(CZNStatic::kLinkBitmap);
    m_graph.AttachChannelData(data, CZNStatic::MODE_OUTPUT);
    m_graph.SetOutputChannel(0);
    m_graph.SetMode(CZNStatic::MODE_OUTPUT);
}

// Four combinations, four ids: Chinese and locked gives 784, Chinese unlocked 287, otherwise
// locked 785 and unlocked 286.
UINT COutputDlg::BackgroundId(BOOL chinese, BOOL locked) {
    if (chinese)
        return locked ? 784 : 287;
    return locked ? 785 : 286;
}

// Outputs 6 and 7 (the seventh and eighth) have kTenBandCount bands; every other output has
// kBandCount.
int COutputDlg::BandCountOf(int output) {
    return output >= 6 ? kTenBandCount : kBandCount;
}

// Arrays are bound by id offset: m_btnMap[k] is kMapLock + k (lock, link, reset, read, save, the
// same order OnMapCommand uses), and m_btnDelayUnit[k] is the unit DELAY_UNIT_MS + k.
void COutputDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    m_rows.Bind(dx);
    m_xover.Bind(dx);
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, kShapeIds[i], m_btnShape[i]);
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, kShelfLists[i], m_shelf[i]);
    DDX_Control(dx, kAllBypass, m_btnAllBypass);
    DDX_Control(dx, kPeqGeq, m_btnPeqGeq);
    DDX_Control(dx, kResetEq, m_btnReset);
    DDX_Control(dx, kGeqPicture, m_btnGeqPic);
    DDX_Control(dx, kGraph, m_graph);
    DDX_Control(dx, kSourceFader, m_sliderSource);
    DDX_Control(dx, kSourceEdit, m_editSource);
    DDX_Control(dx, kSourceSpin, m_spinSource);
    DDX_Control(dx, kMasterOn, m_btnMaster);
    DDX_Control(dx, kSubFader, m_sliderSub);
    DDX_Control(dx, kSubMode, m_btnSubMode);
    DDX_Control(dx, kSubEdit, m_editSub);
    DDX_Control(dx, kSubSpin, m_spinSub);
    DDX_Control(dx, kPolarity, m_btnPolarity);
    DDX_Control(dx, kPolarityNormal, m_picPolarity[0]);
    DDX_Control(dx, kPolarityInverted, m_picPolarity[1]);
    DDX_Control(dx, kGroupPicture, m_picGroup);
    DDX_Control(dx, kInputType, m_btnInputType);
    DDX_Control(dx, kLevelPage, m_btnLevelPage);
    for (int k = 0; k < kDelayFieldCount; ++k) {
        DDX_Control(dx, kDelayField + k, m_editDelay[k]);
        DDX_Control(dx, kDelaySpin + k, m_spinDelay[k]);
    }
    for (int k = 0; k < kGroupLinkCount; ++k)
        DDX_Control(dx, kGroupLink + k, m_btnGroupLink[k]);
    for (int k = 0; k < kPositionIconCount; ++k)
        DDX_Control(dx, kPositionIcon + k, m_btnIcon[k]);
    for (int k = 0; k < 5; ++k)
        DDX_Control(dx, kMapLock + k, m_btnMap[k]);
    for (int k = 0; k < 3; ++k) {
        DDX_Control(dx, kDelayUnitMs + k, m_btnDelayUnit[k]);
        DDX_Control(dx, kLinkPicture + k, m_picLink[k]);
    }
}

// All six backgrounds are loaded before anything paints, so OnPaint only has to pick one. The band
// selection and crossover highlight start cleared.
BOOL COutputDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 6; ++i)
        m_bmpBack[i].LoadBitmap(kBackIds[i]);
    m_rows.HighlightLabel(-1, FALSE);
    SetActiveField(nullptr);
    InitControls();
    // The car picture shows the positions the strips list from the start, also before a device
    // was read.
    m_map.RefreshSpeakerMap();
    // A map lock already held when the page opens is shown on the lock button and applied to the
    // controls at once.
    if (g_bOutMapLocked.load()) {
        m_btnMap[0].SetCheck(1);
        ApplyMapLock();
    }
    return TRUE;
}

// The order matters: the band rows are made before the shelf lists that borrow their narrow font,
// the strips before SetDelayUnit and ApplyLanguage, which both reach into every strip.
void COutputDlg::InitControls() {
    CFont* pageFont = &g_fontArial12;
    CFont* stripFont = &g_fontArial14;
    // Source level of the active input type.
    m_spinSource.SetBuddy(&m_editSource);
    // The field, its spin and the fader share one position; the model byte is that position + 20
    // (see ApplySourceLevel), so a byte of 35 shows as position 15.
    m_editSource.SetStep(1.0);
    m_editSource.SetOffset(40.0);
    m_editSource.SetType(NUMTYPE_LEVEL_DB, CString());
    m_spinSource.SetRange32(range::kSourceLevelPos.lo, range::kSourceLevelPos.hi);
    m_editSource.SetLimitText(6);
    m_editSource.SetFont(stripFont);
    m_editSource.SetBuddySlider(&m_sliderSource);
    m_btnMaster.EnableMoveNotify(TRUE);
    m_sliderSource.SetChannelBitmaps(357, 357);
    m_sliderSource.SetThumbBitmaps(358, 282);
    m_sliderSource.SetRange(0, 46);
    m_sliderSource.EnableMoveNotify(TRUE);
    m_sliderSource.SetBuddyEdit(&m_editSource);
    // Crossovers, shapes and shelf lists.
    m_xover.Init(this, stripFont);
    m_btnShape[0].SetBitmaps(2830, 2831, 2832, 2833, 2833, 2833);
    m_btnShape[1].SetBitmaps(2834, 2835, 2836, 2837, 2837, 2837);
    m_btnShape[2].SetBitmaps(2834, 2835, 2836, 2837, 2837, 2837);
    m_btnShape[3].SetBitmaps(2830, 2831, 2832, 2838, 2838, 2838);
    // The band rows, then the shelf lists in their Q places: a list is a Q field wide and writes
    // in the rows' narrowed face, the only one "12dB" fits there in.
    m_rows.Init(pageFont);
    // Each list reports a pick as WM_COMBO_SELECT with its own code; OnComboSelect routes these
    // codes to the slope handlers.
    constexpr UINT shelfNotify[3] = {kFirstShelfNotify, kLastShelfNotify, kBand8ShelfNotify};
    for (int i = 0; i < 3; ++i) {
        m_shelf[i].SetBitmaps(2827, 2828);
        m_shelf[i].SetTextLayout({2, 10, DT_CENTER});
        m_shelf[i].SetFonts(&m_rows.NarrowFont(), &m_rows.NarrowFont());
        m_shelf[i].CreateDropList(this, shelfNotify[i]);
        // Item 0 is 6dB and item 1 is 12dB, so a filter slope of 0 or 1 is its list index
        // directly; any larger slope shows no selection.
        m_shelf[i].AddString("6dB");
        m_shelf[i].AddString("12dB");
    }
    // The GEQ picture.
    m_btnGeqPic.SetDisabledBitmaps(796, 797);
    // Polarity pictures beside the polarity button.
    if (m_bmpPolarity[0].LoadBitmap(res::outpage::kPolarityNormal))
        m_picPolarity[0].SetBitmap(static_cast<HBITMAP>(m_bmpPolarity[0].GetSafeHandle()));
    if (m_bmpPolarity[1].LoadBitmap(res::outpage::kPolarityInverted))
        m_picPolarity[1].SetBitmap(static_cast<HBITMAP>(m_bmpPolarity[1].GetSafeHandle()));
    // Curve toggles beside the graph.
    m_toggles.SetOutputDlg(this);
    // The toggle strip comes first, then the eight output strips, then the map, whose Init may use
    // the strips.
    m_toggles.CreateStrip(this);
    CreateStrips();
    m_map.Init();
    // Delay fields of the positions (hidden here; the level page edits the delays).
    for (int k = 0; k < kDelayFieldCount; ++k) {
        CNumEdit& field = m_editDelay[k];
        field.SetFont(pageFont);
        field.CreateSpinButton(kDelaySpinButton + k);
        field.SpinButton().SetBitmaps(800, 801, 802, 803);
        field.BindSpinButton(kDelaySpin + k, &m_spinDelay[k]);
        m_spinDelay[k].SetBuddy(&field);
        // The stored unit chooses the field type: cm, inch, and milliseconds for any other value.
        const int unit = g_nDelayUnit.load();
        field.SetType(unit == DELAY_UNIT_CM
                          ? NUMTYPE_DELAY_CM
                          : (unit == DELAY_UNIT_INCH ? NUMTYPE_DELAY_INCH : NUMTYPE_DELAY_MS),
                      CString());
        m_spinDelay[k].SetRange32(range::kDelay.lo, range::kDelay.hi);
        m_spinDelay[k].SetStepMode(2);
        field.SetLimitText(10);
        m_spinDelay[k].SetPos(0);
    }
    // Subwoofer level: edit, fader and spin hidden until the mode button shows them (the spin lies
    // where the source level's does).
    m_spinSub.SetBuddy(&m_editSub);
    m_editSub.SetStep(0.1);
    m_editSub.SetOffset(60.0);
    m_editSub.SetType(NUMTYPE_LEVEL_DBU, CString());
    m_spinSub.SetRange32(0, 600);
    m_editSub.SetLimitText(6);
    m_editSub.SetFont(stripFont);
    m_sliderSub.SetChannelBitmaps(539, 539);
    m_sliderSub.SetThumbBitmaps(538, 282);
    m_sliderSub.SetDisabledThumb(4410);
    m_sliderSub.SetRange(0, 600);
    m_sliderSub.EnableMoveNotify(TRUE);
    m_sliderSub.SetBuddyEdit(&m_editSub);
    m_editSub.SetBuddySlider(&m_sliderSub);
    // The page opens showing the source level group; OnSubLevelMode swaps the two groups.
    ShowLevelGroup(FALSE);
    // Delay unit: the stored one, once at start-up (the language's art comes with ApplyLanguage).
    SetDelayUnit(g_nDelayUnit.load());
    ApplyLanguage();
}

// ---- Painting and keys ---------------------------------------------------------------------------

BOOL COutputDlg::OnEraseBkgnd(CDC*) {
    // Returning TRUE leaves the background unerased; OnPaint covers the whole client area either
    // with a bitmap or with a solid fill.
    return TRUE;
}

// The page picture follows language and data lock each time it paints.
void COutputDlg::OnPaint() {
    CPaintDC dc(this);
    const UINT id = BackgroundId(g_bChinese.load(), g_bDataLocked.load());
    for (int i = 0; i < 6; ++i)
        if (kBackIds[i] == id && m_bmpBack[i].GetSafeHandle()) {
            DrawBitmap(&dc, &m_bmpBack[i], 0, 0);
            return;
        }
    // Without the chosen bitmap (not loaded) the page gets a plain dark fill instead of stale
    // pixels.
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(24, 26, 31));
}

// Keys are turned into posted page messages, so their handlers run after the key has reached the
// focused control. Returning FALSE for these keys skips CDialog::PreTranslateMessage, so the
// dialog's own Tab and Enter handling never runs for them.
BOOL COutputDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const Focus focused = Focused();
        const bool edit = focused.edit;
        const bool button = focused.button;
        const WPARAM id = focused.id;
        switch (msg->wParam) {
        case VK_RETURN:
            if (edit)
                PostMessage(WM_NUMEDIT_ENTER, id, 0);
            return FALSE;
        // Tab counts as Right: the navigate message carries only VK_LEFT or VK_RIGHT, with the
        // focused control's id in wParam.
        case VK_TAB:
        case VK_RIGHT:
        case VK_LEFT:
            if (edit || button)
                PostMessage(WM_NUMEDIT_NAVIGATE, id, msg->wParam == VK_LEFT ? VK_LEFT : VK_RIGHT);
            return FALSE;
        // Escape only moves the focus to the page, which takes it off any field being edited.
        case VK_ESCAPE:
            SetFocus();
            return FALSE;
        default:
            break;
        }
    } else if (msg->message == WM_LBUTTONDOWN && CWnd::FromHandle(msg->hwnd) != GetFocus()) {
        // A press takes the focus off the field being edited (which commits it); a press into
        // that field itself keeps it, so the click places the caret in its text.
        SetFocus();
    }
    // The subwoofer arrows step from what the outputs hold, not from a look kept since.
    if (msg->message == WM_LBUTTONDOWN && msg->hwnd == m_spinSub.GetSafeHwnd() && !m_editSub.IsModified())
        ShowOutputValues();
    return CDialog::PreTranslateMessage(msg);
}

// ---- Refresh -------------------------------------------------------------------------------------

CFilter* COutputDlg::Band(int n) const {
    // Null while no current output is set; every band handler checks this before touching a
    // filter.
    return m_pCurOut ? m_pCurOut->GetBand(n) : nullptr;
}

// Calls fn on each output other than the current one that shares its link group and has data in
// g_pOutData; the current output itself is never passed. An out-of-range g_nCurOut does nothing.
template <class Fn> void COutputDlg::ForLinked(Fn fn) const {
    const int cur = g_nCurOut.load();
    if (cur < 0 || cur >= NUM_OUTPUTS)
        return;
    const int group = g_nOutLinkGroup[cur].load();
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        if (j != cur && g_nOutLinkGroup[j].load() == group && g_pOutData[j])
            fn(*g_pOutData[j]);
}

// A linked tweeter keeps its own floor: the group shares the frequency above it.
void COutputDlg::CopyHpToLinked(int hz, bool typed) const {
    // Example: with hz 80, a linked output whose LowestHp is 1000 gets 1000, one whose floor is 40
    // gets 80. An output already at its value is not written again.
    ForLinked([&](CKTV_OutData& o) {
        const int want = std::max(hz, CTweeterRule::LowestHp(CodeOf(o.GetIndex())));
        if (CFilter* g = o.GetHPF(); g && g->GetFreq() != want) {
            // A typed value goes through SetFreqAtOnce, a value from the graph through
            // SetFreq(want, TRUE), matching how the current output's own change was written.
            if (typed)
                g->SetFreqAtOnce(want);
            else
                g->SetFreq(want, TRUE);
        }
    });
}

// The layout is built from the current output: its band count, GEQ mode, the data lock, and
// whether band 0 is a low shelf (type 1) or band 9 a high shelf (type 2).
void COutputDlg::ApplyRowLayout(BOOL locked) {
    CBandRows::Layout layout;
    const int cur = g_nCurOut.load();
    layout.bands = BandCountOf(cur);
    layout.geq = m_pCurOut && m_pCurOut->GetGEQMode();
    layout.locked = locked != 0;
    if (CFilter* f = Band(0))
        layout.firstShelf = f->GetType() == 1;
    if (CFilter* f = Band(9))
        layout.tenthShelf = f->GetType() == 2;
    m_rows.ApplyLayout(layout);
    // The GEQ picture shows only in GEQ mode while the data are unlocked.
    m_btnGeqPic.ShowWindow(layout.geq && !layout.locked ? SW_SHOW : SW_HIDE);
}

// Band types: 0 peak, 1 low shelf (first band), 2 high shelf (last band). The band 8 list is
// hidden here on every refresh; only SetBandShape shows it.
void COutputDlg::ShowBandShapes() {
    const bool locked = g_bDataLocked.load() != 0;
    m_shelf[2].ShowWindow(SW_HIDE);
    const bool geq = m_pCurOut && m_pCurOut->GetGEQMode();
    // A list shows only while its band has the list's shelf type, as the rows lay the Q field out:
    // a list left from another output's band would lie over the Q field shown now.
    if (CFilter* f = Band(0)) {
        if (f->GetType() != 1)
            m_shelf[0].ShowWindow(SW_HIDE);
        if (f->GetType() == 0) {
            m_btnShape[0].SetCheck(0);
            m_btnShape[1].SetCheck(1);
        } else if (f->GetType() == 1) {
            m_btnShape[0].SetCheck(1);
            m_btnShape[1].SetCheck(0);
            // Slope 0 or 1 selects that list item; a larger slope leaves the list with no
            // selection.
            m_shelf[0].SetCurSel(f->GetSlope() <= 1 ? f->GetSlope() : -1);
            m_shelf[0].ShowWindow(locked || geq ? SW_HIDE : SW_SHOW);
        }
    }
    if (CFilter* f = Band(9)) {
        if (f->GetType() != 2)
            m_shelf[1].ShowWindow(SW_HIDE);
        if (f->GetType() == 0) {
            m_btnShape[3].SetCheck(0);
            m_btnShape[2].SetCheck(1);
        } else if (f->GetType() == 2) {
            m_btnShape[3].SetCheck(1);
            m_btnShape[2].SetCheck(0);
            m_shelf[1].SetCurSel(f->GetSlope() <= 1 ? f->GetSlope() : -1);
            // The last band's list also needs a row count above 9, so it shows only on the
            // ten-band outputs.
            const bool shown = !locked && !geq && BandCountOf(g_nCurOut.load()) > 9;
            m_shelf[1].ShowWindow(shown ? SW_SHOW : SW_HIDE);
        }
    }
    // On ten-band outputs the rows are spread out, so the list moves to band 9's Q place in the
    // current layout; otherwise it takes the standard place.
    if (BandCountOf(g_nCurOut.load()) == kTenBandCount) {
        // The 10-band rows moved; band 10's slope list takes its Q field's place there.
        CRect rc = CBandRows::PlaceOf(9, RowPart::Q, m_rows.CurrentLayout());
        m_shelf[1].MoveWindow(&rc);
    } else {
        CRect rc = BandPlace(9, RowPart::Q);
        m_shelf[1].MoveWindow(&rc);
    }
}

// The HPF slope list is refilled before the HPF is shown, and the pass band colours follow the HPF
// before the LPF side is filled and shown.
void COutputDlg::ShowCrossovers() {
    if (!m_pCurOut)
        return;
    ReloadHpfSlopeList();
    if (CFilter* hpf = m_pCurOut->GetHPF())
        m_xover.ShowFilter(CXoverBlock::HPF, *hpf);
    ColourPassBand();
    m_xover.FillSlopeList(CXoverBlock::LPF);
    if (CFilter* lpf = m_pCurOut->GetLPF())
        m_xover.ShowFilter(CXoverBlock::LPF, *lpf);
}

// With no current output the polarity shows as normal.
void COutputDlg::ShowPolarity() {
    const int inverted = m_pCurOut ? m_pCurOut->GetPolarity() : 0;
    m_btnPolarity.SetCheck(inverted);
    m_picPolarity[1].ShowWindow(inverted ? SW_SHOW : SW_HIDE);
    m_picPolarity[0].ShowWindow(inverted ? SW_HIDE : SW_SHOW);
}

// m_nRedrawHold counts nested calls; only the outermost call turns redraw off and back on.
// Example: RefreshPage inside RefreshPage sees a hold of 1, so only the outer one repaints.
void COutputDlg::RefreshPage() {
    // Rows, faders and buttons paint themselves as they are set, each over the page's background;
    // held back, the page paints once after the refresh.
    const bool outer = m_nRedrawHold++ == 0 && GetSafeHwnd();
    if (outer)
        SetRedraw(FALSE);
    RefreshPageNow();
    if (outer) {
        SetRedraw(TRUE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    --m_nRedrawHold;
}

// Reloads every part of the page from the current output; does nothing before data and window
// exist or when the current output has no data.
void COutputDlg::RefreshPageNow() {
    if (!m_pData || !GetSafeHwnd())
        return;
    const int cur = g_nCurOut.load();
    m_pCurOut = m_pData->GetOut(cur);
    if (!m_pCurOut)
        return;
    // Mix row 1 of every output from the live image: one short hold, so no row is torn. A row
    // still waiting to go out is newer than the image, which gets it when it is sent.
    {
        std::lock_guard lock(g_linkLock);
        // Outputs whose mix row 1 is marked changed keep their own value instead of the image's.
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            if (CKTV_OutData* out = m_pData->GetOut(i); out && !out->GetMix1Changed())
                out->SetMix1(g_curImage.outputs[i].mix1);
    }
    m_map.ShowLinkMarks();
    m_btnAllBypass.SetCheck(m_pCurOut->IsAllBandsBypassed() ? 1 : 0);
    m_btnPeqGeq.SetCheck(m_pCurOut->GetGEQMode() ? 1 : 0);
    // All kBandCount rows are filled here; LoadBands fills only the current output's count.
    for (int n = 0; n < kBandCount; ++n)
        if (CFilter* f = Band(n))
            m_rows.ShowBand(n, *f);
    ApplyRowLayout(g_bDataLocked.load());
    ShowBandShapes();
    ShowCrossovers();
    m_rows.HighlightLabel(-1, FALSE);
    SetActiveField(nullptr);
    m_graph.SetOutputChannel(cur);
    m_graph.RefreshCurve(-1);
    ShowInputTypePicture();
    SetDelayUnit(g_nDelayUnit.load());
    // Strips and the values that depend on them (polarity, subwoofer level, master button) come
    // last, after the rows and graph are up to date.
    RefreshStrips();
    ShowOutputValues();
}

// A lighter reload than RefreshPageNow: bands, layout and pass band colours only, without
// crossovers, strips, mix rows or the graph's channel.
void COutputDlg::LoadBands() {
    if (!m_pData || !GetSafeHwnd())
        return;
    m_pCurOut = m_pData->GetOut(g_nCurOut.load());
    if (!m_pCurOut)
        return;
    m_btnAllBypass.SetCheck(m_pCurOut->IsAllBandsBypassed() ? 1 : 0);
    m_btnPeqGeq.SetCheck(m_pCurOut->GetGEQMode() ? 1 : 0);
    const int count = BandCountOf(g_nCurOut.load());
    for (int n = 0; n < count; ++n)
        if (CFilter* f = Band(n))
            m_rows.ShowBand(n, *f);
    ApplyRowLayout(g_bDataLocked.load());
    ColourPassBand();
    m_rows.HighlightLabel(-1, FALSE);
    SetActiveField(nullptr);
    m_graph.RefreshCurve(-1);
}

// RefreshPage plus the parts it leaves alone: the speaker map, the L&R link and map lock buttons,
// and the source level.
void COutputDlg::RefreshAll() {
    RefreshPage();
    m_map.RefreshSpeakerMap();
    m_btnMap[1].SetCheck(g_bLRLinked.load() ? 1 : 0);
    m_btnMap[0].SetCheck(g_bOutMapLocked.load() ? 1 : 0);
    ShowSourceLevel();
}

// Out-of-range outputs and the output already shown are ignored.
void COutputDlg::OnOutputSelect(int output) {
    if (output < 0 || output >= NUM_OUTPUTS || output == g_nCurOut.load())
        return;
    LeaveCurrentOutput();
    g_nCurOut = output;
    RefreshPage();
    Invalidate(FALSE);
}

// Any open drop list closes and each pick still queued is handled now, while m_pCurOut is still
// the output it was made for; left queued, the pick would land on the newly selected output.
void COutputDlg::LeaveCurrentOutput() {
    CDropDownWnd::CloseOpen();
    MSG pick;
    while (m_hWnd && ::PeekMessage(&pick, m_hWnd, WM_COMBO_SELECT, WM_COMBO_SELECT, PM_REMOVE))
        OnComboSelect(pick.wParam, pick.lParam);
}

LRESULT COutputDlg::OnOutputSelectMessage(WPARAM wParam, LPARAM) {
    OnOutputSelect(static_cast<int>(wParam));
    return 0;
}

// Nothing happens before the window exists. Locked, the tuning controls, graph, shelf lists and
// map reset/read buttons are hidden.
void COutputDlg::SetLockedLayout(BOOL locked) {
    if (!GetSafeHwnd())
        return;
    const int cmd = locked ? SW_HIDE : SW_SHOW;
    m_toggles.ShowWindow(cmd);
    m_xover.ShowAll(!locked);
    ApplyRowLayout(locked);
    // With no label highlighted, every band label is reset to the plain style when the page
    // unlocks.
    if (!locked && m_rows.HighlightedLabel() < 0)
        for (int n = 0; n < kBandCount; ++n)
            m_rows.Label(n).SetFontStyle("", 16, RGB(0, 0, 0), 0);
    m_btnGeqPic.ShowWindow(SW_HIDE);
    // Unlocked, only the positions that stand alone are shown before the map refresh.
    static constexpr int kAloneCodes[] = {6, 12, 15, 18, 22, 23};
    // Maps a position code to its icon id; code 0 has none (-1). Example: code 6 maps to 4608, so
    // the icon at kPositionIcon + k == 4608 shows while unlocked.
    static constexpr int kIconOfCode[27] = {-1,   4605, 4604, 4603, 4606, 4607, 4608, 4611, 4610,
                                            4609, 4612, 4613, 4614, 4616, 4615, 4619, 4618, 4617,
                                            4620, 4601, 4600, 4602, 4621, 4622, 4623, 4624, 4623};
    // Locked, every icon is hidden; unlocked, only icons of the codes in kAloneCodes show until
    // the map's refresh.
    for (int k = 0; k < kPositionIconCount; ++k) {
        bool shown = false;
        if (!locked)
            for (int code : kAloneCodes)
                shown = shown || kIconOfCode[code] == kPositionIcon + k;
        m_btnIcon[k].ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    m_btnAllBypass.ShowWindow(cmd);
    m_btnReset.ShowWindow(cmd);
    m_btnPeqGeq.ShowWindow(cmd);
    // The map's reset and file read rewrite crossovers: the installer's, hidden like the rest above
    // (they have no disabled look).
    m_btnMap[2].ShowWindow(cmd);
    m_btnMap[3].ShowWindow(cmd);
    // The L&R link copies a whole tuning: greyed like the strips' Paste, still showing a pair
    // linked before the lock.
    m_btnMap[1].EnableWindow(!locked);
    m_xover.Slope(CXoverBlock::HPF).ShowWindow(cmd);
    m_graph.ShowWindow(cmd);
    if (locked) {
        for (CComBoxBtn& list : m_shelf)
            list.ShowWindow(SW_HIDE);
    } else {
        ShowBandShapes();
    }
    Invalidate(FALSE);
}

// Reloads all language-dependent art and lists, including the strips' shared position popup
// g_menuSpkPos, then gives every strip the language's skin.
void COutputDlg::ApplyLanguage() {
    const bool cn = g_bChinese.load() != 0;
    const UINT master = cn ? res::outpage::kMasterOnZh : 526;
    m_btnMaster.SetBitmaps(master, master + 1, master + 2, master + 3, master + 4, master + 5);
    const unsigned unitArt[3] = {cn ? res::outpage::kDelayUnitMsZh : res::outpage::kDelayUnitMs,
                                 cn ? res::outpage::kDelayUnitCmZh : res::outpage::kDelayUnitCm,
                                 cn ? res::outpage::kDelayUnitInchZh : res::outpage::kDelayUnitInch};
    // The delay unit buttons have three looks: normal, first + 1, and first + 2 for every
    // remaining state.
    for (int k = 0; k < 3; ++k)
        m_btnDelayUnit[k].SetBitmaps(unitArt[k], unitArt[k] + 1, unitArt[k] + 2, unitArt[k] + 2,
                                     unitArt[k] + 2, unitArt[k] + 2);
    m_xover.FillFamilyLists();
    for (int s = 0; s < 2; ++s)
        m_xover.FillSlopeList(s);
    // The strips' position popup in the language.
    g_menuSpkPos.DestroyMenu();
    g_menuSpkPos.LoadMenu(cn ? g_nMenuSpkPosCn : g_nMenuSpkPosEn);
    if (cn) {
        m_btnAllBypass.SetBitmaps(7002, 7001, 7001, 7000, 7005, 7005);
        m_btnReset.SetBitmaps(7004, 7003, 7003, 7004, 7003, 7003);
        m_btnPeqGeq.SetBitmaps(746, 745, 745, 744, 747, 747);
        m_btnSubMode.SetBitmaps(786, 787, 799, 799, 798, 786);
        m_btnPolarity.SetBitmaps(4360, 4361, 4362, 4363, 4364, 4365);
    } else {
        m_btnAllBypass.SetBitmaps(8822, 8823, 8823, 8820, 8821, 8821);
        m_btnReset.SetBitmaps(359, 360, 360, 359, 360, 360);
        m_btnPeqGeq.SetBitmaps(742, 741, 741, 740, 742, 743);
        m_btnSubMode.SetBitmaps(809, 808, 811, 811, 810, 809);
        m_btnPolarity.SetBitmaps(4350, 4351, 4352, 4353, 4354, 4355);
    }
    // Map commands and the level-page button: the language's set.
    namespace art = res::outpage;
    const auto six = [](CBitButton& b, UINT first) {
        b.SetBitmaps(first, first + 1, first + 2, first + 3, first + 4, first + 5);
    };
    const auto three = [](CBitButton& b, UINT first) {
        b.SetBitmaps(first, first + 1, first + 2, first + 2, first + 2, first + 2);
    };
    // Chinese art is found from the English id and the button's look count by art::Chinese.
    const auto lang = [cn](UINT en, int looks) { return cn ? art::Chinese(en, looks) : en; };
    six(m_btnMap[0], lang(art::kMapLockEn, art::kSixLooks));
    six(m_btnMap[1], lang(art::kMapLinkEn, art::kSixLooks));
    // The link button's disabled pair sits two further on in Chinese.
    m_btnMap[1].SetDisabledBitmaps(art::kMapLinkDisabled + (cn ? 2 : 0),
                                   art::kMapLinkDisabled + (cn ? 3 : 1));
    three(m_btnMap[2], lang(art::kMapResetEn, art::kThreeLooks));
    three(m_btnMap[3], lang(art::kMapReadEn, art::kThreeLooks));
    three(m_btnMap[4], lang(art::kMapSaveEn, art::kThreeLooks));
    three(m_btnLevelPage, lang(art::kLevelPageEn, art::kThreeLooks));
    m_btnGeqPic.SetCheck(cn ? 1 : 0);
    ShowInputTypePicture();
    m_editSource.ApplyLanguage();
    const UINT skin = cn ? striplayout::kSkinCn : striplayout::kSkinEn;
    for (auto& strip : m_strips)
        if (strip) {
            strip->SetSkin(skin);
            strip->ApplyLanguage();
        }
    Invalidate(FALSE);
}

// The input number is clamped to 0..5, so some picture is always shown.
void COutputDlg::ShowInputTypePicture() {
    SetInputTypePicture(std::clamp(g_nCurInput.load(), 0, 5));
}

// The picture id is the language's base plus the input number; Chinese input 2, for example, uses
// 461.
void COutputDlg::SetInputTypePicture(int n) {
    // Six input types have a picture each; any other number would show no art at all.
    if (n < 0 || n > 5)
        return;
    const UINT id = (g_bChinese.load() ? 459 : 452) + static_cast<UINT>(n);
    m_btnInputType.SetDisabledBitmaps(id, id);
}

// ---- Source level and master ---------------------------------------------------------------------

void COutputDlg::ShowSourceLevel() {
    // Input types without a level byte keep the last shown level. The level is held at 20 or more,
    // so the position (level - 20) is never negative; a byte of 35 shows position 15.
    if (!GetSafeHwnd())
        return;
    const int input = g_pcSourceSet.inputType;
    if (const BYTE* level = SourceLevelByte(input))
        m_nSourceLevel = *level;
    m_nSourceLevel = std::max(m_nSourceLevel, 20);
    // Text being typed stays through an answer or a report; another input's level replaces it, so
    // a number typed for one input never goes out for another. A level out of range has its own
    // question where it is read (the device read, the state report) and its own reset; the spin's
    // clamp question would reset the outputs instead.
    const BOOL otherInput = input != m_nSourceLevelInput;
    m_nSourceLevelInput = input;
    // When ShowLearned reports TRUE, the fader moves to the same position as the field.
    if (m_spinSource.ShowLearned(range::kSourceLevelPos.Clamp(m_nSourceLevel - 20), otherInput))
        m_sliderSource.SetPos(m_nSourceLevel - 20);
    // The group's label names the input whose level it shows.
    ShowInputTypePicture();
    // In subwoofer mode the master button speaks for the subwoofer outputs, so the source level
    // leaves it alone.
    if (!m_btnSubMode.GetCheck())
        m_btnMaster.SetCheck(CMasterHold::ShownOn());
}

// The host's input type timer starts on every call, before anything else is checked.
void COutputDlg::ApplySourceLevel() {
    if (m_pHost)
        m_pHost->StartInputTypeTimer();
    // The fader is the source of truth: position 15 gives level 35.
    const int level = m_sliderSource.GetPos() + 20;
    BYTE* stored = SourceLevelByte(g_pcSourceSet.inputType);
    if (!stored) {
        // An input without a level byte (out of range, held only until its question) takes no
        // change: nothing goes out, so the field and the fader show back the level they showed.
        m_spinSource.SetPos(m_nSourceLevel - 20);
        m_sliderSource.SetPos(m_nSourceLevel - 20);
        return;
    }
    // An unchanged level sends nothing.
    if (level == *stored)
        return;
    *stored = static_cast<BYTE>(level);
    m_nSourceLevel = level;
    // A level switches the master on: the user's choice, also while a hold keeps it off.
    if (!g_systemData.masterOn) {
        m_btnMaster.SetCheck(1);
        if (m_pHost)
            m_pHost->SwitchMaster(1);
    }
    m_spinSource.SetPos(level - 20);
    // The stored byte is changed first, then the host sends the source set command.
    if (m_pHost)
        m_pHost->SendCommand(CMD_SOURCE_SET, 0);
}

// The spin reads the typed text, the fader takes that position, and ApplySourceLevel reads it back
// from the fader.
void COutputDlg::OnSourceLevelField() {
    // The field and its spin move the fader, which applies the level as a move of its own.
    m_sliderSource.SetPos(m_spinSource.RefreshFromBuddy());
    ApplySourceLevel();
}

void COutputDlg::OnMasterOnOff() {
    // The switch the button stands for, not its look: a press always inverts what is held.
    const BOOL sub = m_btnSubMode.GetCheck();
    // Sub mode: state is 0 when any subwoofer output is on, so one on subwoofer switches all of
    // them off; otherwise the held master state is inverted.
    const int state = (sub ? CDelayLevelHelper::AnySubOn() : CMasterHold::ShownOn() != 0) ? 0 : 1;
    if (sub) {
        // Only outputs on a subwoofer position with data change; their strips reload so their on
        // buttons follow.
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            if (CodeOf(i) >= kFirstSubCode && g_pOutData[i]) {
                g_pOutData[i]->SetEnabled(state);
                if (m_strips[i])
                    m_strips[i]->Refresh();
            }
        ShowOutputValues();
        return;
    }
    if (m_pHost) {
        m_pHost->StartInputTypeTimer();
        m_pHost->SwitchMaster(state);
    }
    m_btnMaster.SetCheck(state);
}

// A strip whose Create fails leaves its slot null, which every strip access here checks. Strip i
// sits at kStripLeft + i * (width + kStripGap); with width 60 and gap 4, strip 2 starts 128 pixels
// right of kStripLeft.
void COutputDlg::CreateStrips() {
    const UINT skin = g_bChinese.load() ? striplayout::kSkinCn : striplayout::kSkinEn;
    for (int i = 0; i < NUM_OUTPUTS; ++i) {
        auto strip = std::make_unique<COutRoute_Dlg>(this, this);
        strip->SetDocument(m_pData);
        strip->SetOutput(i);
        strip->SetSkin(skin);
        if (!strip->Create())
            continue;
        const int w = strip->GetSkinWidth();
        strip->MoveWindow(kStripLeft + i * (w + kStripGap), kStripTop, w, strip->GetSkinHeight());
        strip->ShowWindow(SW_SHOW);
        m_strips[i] = std::move(strip);
    }
}

// The document is passed again on each refresh, so strips follow a later AttachChannelData.
void COutputDlg::RefreshStrips() {
    for (auto& strip : m_strips)
        if (strip) {
            strip->SetDocument(m_pData);
            strip->Refresh();
            strip->ShowPositionName();
        }
}

// Null for outputs outside 0..NUM_OUTPUTS-1 and for strips whose creation failed.
COutRoute_Dlg* COutputDlg::GetStrip(int output) {
    return output >= 0 && output < NUM_OUTPUTS ? m_strips[output].get() : nullptr;
}

// Calls the member function on every other strip of output's link group; the strip of output
// itself is not refreshed. Out-of-range outputs do nothing.
void COutputDlg::RefreshLinkedStrips(int output, void (COutRoute_Dlg::*refresh)()) {
    if (output < 0 || output >= NUM_OUTPUTS)
        return;
    const int group = g_nOutLinkGroup[output].load();
    for (int j = 0; j < NUM_OUTPUTS; ++j)
        if (j != output && g_nOutLinkGroup[j].load() == group && m_strips[j])
            (m_strips[j].get()->*refresh)();
}

void COutputDlg::RefreshLinkedLevels(int output) {
    RefreshLinkedStrips(output, &COutRoute_Dlg::RefreshLevel);
}

// Only fader and spin are set; the model's levels are not touched here.
void COutputDlg::ShowSubLevel(int code) {
    m_sliderSub.SetPos(code);
    m_spinSub.SetPos(code);
}

void COutputDlg::OnSubLevelChanged(int) {
    // Nothing to do at once: the strip's WM_STRIP_SUB_SYNC brings the page's subwoofer level up
    // to date after the change.
}

// The strip compares its field with the output and writes only a change.
void COutputDlg::ApplyOutputDelay(int output) {
    if (COutRoute_Dlg* strip = GetStrip(output))
        strip->TakeDelay();
}

// Only one level group is visible at a time, so the focus goes to the one the mode button shows.
void COutputDlg::FocusShownLevelEdit() {
    if (m_btnSubMode.GetCheck())
        m_editSub.SetFocus();
    else
        m_editSource.SetFocus();
}

void COutputDlg::FocusHighPassEdit() {
    m_xover.Freq(CXoverBlock::HPF).SetFocus();
}

void COutputDlg::TakeUserEdits() {
    if (m_pHost)
        m_pHost->TakeUserEdits();
}

// Without a host no box appears and the answer is IDNO.
int COutputDlg::StripMessageBox(const CString& text, UINT type, int code) {
    return m_pHost ? m_pHost->AskPage(text, g_strProduct, type, code) : IDNO;
}

int COutputDlg::GetLowestSubLevel() {
    return CDelayLevelHelper::LowestSubLevel();
}

// Outside sub mode it follows the master hold's shown state.
void COutputDlg::RefreshOnButton() {
    // While the subwoofer level is shown the button speaks for the subwoofer outputs.
    const BOOL on = m_btnSubMode.GetCheck() ? CDelayLevelHelper::AnySubOn() : CMasterHold::ShownOn() != 0;
    m_btnMaster.SetCheck(on ? 1 : 0);
}

void COutputDlg::OnStripOutputChanged(int) {
    ShowOutputValues();
}

// Does nothing before the window exists. Polarity, subwoofer level and master button are reloaded
// together.
void COutputDlg::ShowOutputValues() {
    if (!GetSafeHwnd())
        return;
    ShowPolarity();
    // Which outputs are subwoofers changes with their positions as well as their levels: the
    // subwoofer level follows here, so an arrow never steps from a level no output has.
    const int lowest = GetLowestSubLevel();
    // With no output on a subwoofer position the level shows 600, the top of its range.
    ShowSubLevel(lowest < 0 ? 600 : lowest);
    RefreshOnButton();
}

// The fader's path: every output with data on a subwoofer position takes the level and is switched
// on if it was off, then its strip reloads.
void COutputDlg::ApplySubLevel(int level) {
    m_spinSub.SetPos(level);
    for (int i = 0; i < NUM_OUTPUTS; ++i) {
        CKTV_OutData* out = g_pOutData[i];
        if (CodeOf(i) < kFirstSubCode || !out)
            continue;
        out->SetLevel(level);
        if (!out->GetEnabled())
            out->SetEnabled(1);
        if (m_strips[i])
            m_strips[i]->Refresh();
    }
    ShowOutputValues();
}

// ---- Faders ----------------------------------------------------------------------------------------

LRESULT COutputDlg::OnSliderMoving(WPARAM wParam, LPARAM) {
    const int id = static_cast<int>(wParam);
    if (id >= kFader && id < kFader + kBandCount)
        OnGainSlider(id - kFader);
    else if (id == kSourceFader)
        ApplySourceLevel();
    else if (id == kSubFader)
        ApplySubLevel(m_sliderSub.GetPos());
    return 1;
}

// The end of a drag applies the value once more like a move, then hands the focus to the matching
// field.
LRESULT COutputDlg::OnSliderMoved(WPARAM wParam, LPARAM lParam) {
    OnSliderMoving(wParam, lParam);
    const int id = static_cast<int>(wParam);
    if (id == kSourceFader)
        m_editSource.SetFocus();
    else if (id >= kFader && id < kFader + kBandCount && m_rows.ActiveEdit())
        m_rows.ActiveEdit()->SetFocus();
    return 1;
}

// ---- Band editing ----------------------------------------------------------------------------------

void COutputDlg::OnBandCommand(UINT id) {
    // Any kind other than frequency and Q is taken as gain.
    int n = 0;
    int kind = 0;
    if (!CBandRows::FieldOfId(id, n, kind))
        return;
    switch (kind) {
    case CBandRows::KIND_FREQ:
        OnBandFreq(n);
        break;
    case CBandRows::KIND_Q:
        OnBandQ(n);
        break;
    default:
        OnBandGain(n);
        break;
    }
}

void COutputDlg::OnBypassCommand(UINT id) {
    OnBandBypass(static_cast<int>(id) - kBypass);
}

// Redraws the band's curve, highlights its label and marks its field of this kind as active.
void COutputDlg::MarkBand(int n, int kind) {
    m_graph.RefreshCurve(n);
    HighlightBandLabel(n, TRUE);
    SetActiveEdit(n, kind, TRUE);
}

// Only a changed frequency is written to this output and its link group; the band is marked either
// way.
void COutputDlg::OnBandFreq(int n) {
    CFilter* f = Band(n);
    if (!f || n >= kBandCount)
        return;
    // RefreshFromBuddy reads the typed text through the spin, which keeps it in the spin's range.
    const int hz = m_rows.FreqSpin(n).RefreshFromBuddy();
    if (hz != f->GetFreq()) {
        f->SetFreqAtOnce(hz);
        ForLinked([&](CKTV_OutData& o) {
            if (CFilter* g = o.GetBand(n))
                g->SetFreqAtOnce(hz);
        });
    }
    MarkBand(n, CBandRows::KIND_FREQ);
}

// Q is handled as a bandwidth position, written and copied only when it changed.
void COutputDlg::OnBandQ(int n) {
    CFilter* f = Band(n);
    if (!f || n >= kBandCount)
        return;
    const int pos = m_rows.QSpin(n).RefreshFromBuddy();
    if (pos != f->GetBandwidthPos()) {
        f->SetBandwidthPos(pos);
        ForLinked([&](CKTV_OutData& o) {
            if (CFilter* g = o.GetBand(n))
                g->SetBandwidthPos(pos);
        });
    }
    MarkBand(n, CBandRows::KIND_Q);
}

// The field's value moves the fader too, so both show the same position before the gain is
// applied.
void COutputDlg::OnBandGain(int n) {
    if (!Band(n) || n >= kBandCount)
        return;
    const int pos = m_rows.GainSpin(n).RefreshFromBuddy();
    m_rows.Fader(n).SetPos(pos);
    ApplyBandGain(n, pos);
}

// The fader's value moves the spin, the mirror of OnBandGain.
void COutputDlg::OnGainSlider(int n) {
    if (!Band(n) || n >= kBandCount)
        return;
    const int pos = m_rows.Fader(n).GetPos();
    m_rows.GainSpin(n).SetPos(pos);
    ApplyBandGain(n, pos);
}

// Callers have checked that Band(n) exists. A gain change can change the band's bypass, so the
// bypass look and the all-bypass button follow it.
void COutputDlg::ApplyBandGain(int n, int pos) {
    CFilter* f = Band(n);
    if (pos != f->GetGainPos()) {
        f->SetGainPos(pos);
        ShowBandBypass(f->IsBypassed(), n);
        ForLinked([&](CKTV_OutData& o) {
            if (CFilter* g = o.GetBand(n))
                g->SetGainPos(pos);
        });
        ShowAllBypass();
    }
    MarkBand(n, CBandRows::KIND_GAIN);
}

void COutputDlg::OnBandBypass(int n) {
    CFilter* f = Band(n);
    if (!f || n < 0 || n >= kBandCount)
        return;
    // The request is the inverse of the checkbox's state.
    const BOOL requested = m_rows.Bypass(n).GetCheck() ? FALSE : TRUE;
    f->SetBypass(requested);
    // What the model reports after the set, not the request, decides what the row shows and what
    // the link group gets.
    const BOOL bypassed = f->IsBypassed();
    if (bypassed) {
        ShowBandBypass(TRUE, n);
    } else {
        m_rows.ShowGain(n, f->GetGainPos());
        m_rows.Bypass(n).SetCheck(0);
    }
    ForLinked([&](CKTV_OutData& o) {
        if (CFilter* g = o.GetBand(n))
            g->SetBypass(bypassed);
    });
    ShowAllBypass();
    MarkBand(n, CBandRows::KIND_GAIN);
    if (CNumEdit* active = m_rows.ActiveEdit())
        active->SetFocus();
}

void COutputDlg::ShowBandBypass(BOOL bypassed, int n) {
    m_rows.ShowBypass(bypassed, n);
}

void COutputDlg::ShowAllBypass() {
    if (m_pCurOut)
        m_btnAllBypass.SetCheck(m_pCurOut->IsAllBandsBypassed() ? 1 : 0);
}

void COutputDlg::HighlightBandLabel(int n, BOOL on) {
    m_rows.HighlightLabel(n, on);
}

void COutputDlg::SelectBand(int n) {
    HighlightBandLabel(n, TRUE);
    m_graph.RefreshCurve(n);
}

// The active row edit and the crossover highlight exclude each other: setting a row edit clears
// the crossover field first.
void COutputDlg::SetActiveEdit(int n, int kind, BOOL on) {
    if (m_pActiveXover) {
        m_pActiveXover->SetHighlight(0);
        m_pActiveXover = nullptr;
    }
    m_rows.SetActiveEdit(n, kind, on);
}

// Clears any active row edit, then highlights the given crossover field; null leaves nothing
// highlighted.
void COutputDlg::SetActiveField(CNumEdit* edit) {
    SetActiveEdit(-1, 0, FALSE);
    m_pActiveXover = edit;
    if (edit)
        edit->SetHighlight(1);
}

void COutputDlg::ClearBandSelection() {
    HighlightBandLabel(-1, FALSE);
    SetActiveField(nullptr);
    m_graph.RefreshCurve(-1);
}

LRESULT COutputDlg::OnCurveBandChanged(WPARAM wParam, LPARAM) {
    ApplyCurveBandChange(static_cast<int>(wParam));
    return 0;
}

// The graph reports a band index below kBandCount, or the HPF or LPF index; any other index
// returns before the focus step.
void COutputDlg::ApplyCurveBandChange(int band) {
    if (!m_pCurOut)
        return;
    if (band >= 0 && band < kBandCount) {
        CFilter* f = Band(band);
        if (!f)
            return;
        // The model already holds the dragged values; the rows are brought up to them before the
        // link group is compared.
        m_rows.FreqSpin(band).SetPos(f->GetFreq());
        m_rows.QSpin(band).SetPos(f->GetBandwidthPos());
        m_rows.ShowGain(band, f->GetGainPos());
        ShowBandBypass(f->IsBypassed(), band);
        const int hz = f->GetFreq();
        const int bw = f->GetBandwidthPos();
        const int gain = f->GetGainPos();
        // A report that comes after the L&R link's copy finds the linked band equal already: it
        // sends nothing of its own a moment after the link's change.
        ForLinked([&](CKTV_OutData& o) {
            if (CFilter* g = o.GetBand(band);
                g && (g->GetFreq() != hz || g->GetBandwidthPos() != bw || g->GetGainPos() != gain)) {
                g->SetFreq(hz, TRUE);
                g->SetBandwidthPos(bw);
                g->SetGainPos(gain);
            }
        });
        m_graph.RefreshCurve(-1);
        ShowAllBypass();
        HighlightBandLabel(band, TRUE);
        SetActiveEdit(band, CBandRows::KIND_GAIN, TRUE);
    } else if (band == m_pCurOut->GetHPFIndex() || band == m_pCurOut->GetLPFIndex()) {
        // The side is picked by comparing the index with the output's HPF index; any other index
        // reaching here is the LPF.
        const int side = band == m_pCurOut->GetHPFIndex() ? CXoverBlock::HPF : CXoverBlock::LPF;
        CFilter* f = side == CXoverBlock::HPF ? m_pCurOut->GetHPF() : m_pCurOut->GetLPF();
        if (!f)
            return;
        HighlightBandLabel(-1, FALSE);
        const int hz = f->GetFreq();
        m_xover.ShowFreq(side, hz);
        if (side == CXoverBlock::HPF)
            CopyHpToLinked(hz, false);
        else
            ForLinked([&](CKTV_OutData& o) {
                if (CFilter* g = o.GetLPF(); g && g->GetFreq() != hz)
                    g->SetFreq(hz, TRUE);
            });
        ColourPassBand();
        m_graph.RefreshCurve(band);
        SetActiveField(&m_xover.Freq(side));
    } else {
        return;
    }
    // The graph sets m_bButtonUp at the end of a drag; only then the focus moves to the active
    // field, and the flag is cleared.
    if (m_graph.m_bButtonUp) {
        m_graph.m_bButtonUp = 0;
        CNumEdit* active = m_pActiveXover ? m_pActiveXover : m_rows.ActiveEdit();
        if (active)
            active->SetFocus();
    }
}

// Indexes below kBandCount select a band; kBandCount means the HPF field and kBandCount + 1 the
// LPF field; others are ignored.
LRESULT COutputDlg::OnCurveBandSelect(WPARAM wParam, LPARAM) {
    const int band = static_cast<int>(wParam);
    if (band >= 0 && band < kBandCount) {
        HighlightBandLabel(band, TRUE);
        SetActiveEdit(band, CBandRows::KIND_GAIN, TRUE);
        if (CNumEdit* active = m_rows.ActiveEdit())
            active->SetFocus();
    } else if (band == kBandCount || band == kBandCount + 1) {
        HighlightBandLabel(-1, FALSE);
        m_xover.Freq(band == kBandCount ? CXoverBlock::HPF : CXoverBlock::LPF).SetFocus();
    }
    return 0;
}

// ---- EQ modes and bulk commands ------------------------------------------------------------------

int COutputDlg::AskYesNo(const char* en, const char* cn) const {
    if (!m_pHost)
        return IDNO;
    const bool chinese = g_bChinese.load() != 0;
    return m_pHost->AskPage(chinese ? cn : en, chinese ? g_strPromptCn : g_strPrompt, MB_YESNO,
                            chinese ? -2 : -3);
}

// Edits being typed are taken first, so they reach the model before the bands are flattened.
void COutputDlg::OnPeqGeq() {
    TakeUserEdits();
    // The switch flattens the bands: a locked tuning keeps its mode and bands.
    if (!m_pCurOut || !TuningMayChange())
        return;
    // The request is the inverse of the button; the button and the model change only after a Yes.
    const int requested = m_btnPeqGeq.GetCheck() ? 0 : 1;
    const int answer =
        requested ? AskYesNo(g_strPeqToGeq, g_strPeqToGeqCn) : AskYesNo(g_strGeqToPeq, g_strGeqToPeqCn);
    if (answer != IDYES)
        return;
    m_btnPeqGeq.SetCheck(requested);
    m_pCurOut->SetGEQMode(requested);
    // The rows follow the shown output's mode.
    ApplyRowLayout(g_bDataLocked.load());
    ShowBandShapes();
    ColourPassBand();
    // The host resets the bands; the page's rows and graph then follow.
    if (m_pHost)
        m_pHost->ResetLinkedOutputEq();
    m_graph.RefreshCurve(-1);
}

void COutputDlg::OnAllBypass() {
    ToggleAllBypass();
}

// Works as a dry run: the request is applied inside the lock, the resulting state is read into
// flag, and the output is put back before any question.
void COutputDlg::ToggleAllBypass() {
    TakeUserEdits();
    if (!m_pCurOut || !TuningMayChange())
        return;
    ClearBandSelection();
    const BOOL requested = m_btnAllBypass.GetCheck() ? FALSE : TRUE;
    BOOL flag = FALSE;
    {
        // What the request would give, found and undone in one hold of the lock: the link
        // never sees a state the user has not confirmed.
        std::lock_guard lock(g_linkLock);
        m_pCurOut->BypassAllBands(requested);
        // A restore that leaves every band bypassed is forced back to all bypassed and shown so,
        // without a question.
        if (!requested && m_pCurOut->IsAllBandsBypassed()) {
            // Every filter bypasses itself: the output stays all bypassed, nothing to ask.
            m_pCurOut->BypassAllBands(TRUE);
            m_btnAllBypass.SetCheck(1);
            return;
        }
        flag = m_pCurOut->IsAllBandsBypassed();
        m_pCurOut->BypassAllBands(!flag);
        m_pCurOut->IsAllBandsBypassed();
    }
    const int answer =
        flag ? AskYesNo(g_strBypassEq, g_strBypassEqCn) : AskYesNo(g_strRestoreEq, g_strRestoreEqCn);
    // On No the button shows the state the output kept, the opposite of flag.
    if (answer != IDYES) {
        m_btnAllBypass.SetCheck(flag ? 0 : 1);
        return;
    }
    m_pCurOut->BypassAllBands(flag);
    m_pCurOut->IsAllBandsBypassed();
    const int count = BandCountOf(g_nCurOut.load());
    for (int n = 0; n < count; ++n) {
        CFilter* f = Band(n);
        if (!f)
            continue;
        // Bands that come back get their gain shown again; every band's bypass look follows the
        // model.
        if (!flag)
            m_rows.ShowGain(n, f->GetGainPos());
        ShowBandBypass(f->IsBypassed(), n);
    }
    // The link group takes the same state; every output of it is queued whole.
    ForLinked([&](CKTV_OutData& o) {
        o.BypassAllBands(flag);
        o.IsAllBandsBypassed();
    });
    // Every output of the group, the current one included, is sent whole.
    const int cur = g_nCurOut.load();
    const int group = g_nOutLinkGroup[cur].load();
    if (m_pHost)
        for (int o = 0; o < NUM_OUTPUTS; ++o)
            if (g_nOutLinkGroup[o].load() == group)
                m_pHost->SendOutputChannel(o);
    m_btnAllBypass.SetCheck(flag ? 1 : 0);
    m_graph.RefreshCurve(-1);
}

// The question comes after the lock check, so a locked tuning is never asked about.
void COutputDlg::OnResetAllEq() {
    TakeUserEdits();
    if (!TuningMayChange())
        return;
    if (AskYesNo(g_strResetEq, g_strResetEqCn) != IDYES)
        return;
    if (m_pHost)
        m_pHost->ResetLinkedOutputEq();
    m_graph.RefreshCurve(-1);
}

// Both the link map and the L&R link are cleared before any output is reset, so no reset is copied
// through a link.
void COutputDlg::ResetAllOutputEq(BOOL linked) {
    // No output stays joined to another while every output's bands go back to flat.
    m_btnMap[1].SetCheck(0);
    g_bLRLinked = 0;
    if (m_pHost)
        m_pHost->ClearOutputLinks();
    // The graph's plot rectangle is stored in the data before the reset commands go out.
    if (m_pData)
        m_pData->SetOutCurveRect(m_graph.GetPlotRect());
    if (m_pHost) {
        m_pHost->SendCommand(CMD_SYSTEM_DATA, 0);
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            m_pHost->ResetOutputEq(i);
        if (linked)
            m_pHost->ResetLinkedOutputEq();
    }
    // The rows show the flat bands in the current output's layout: ten spread over the width on
    // outputs 7 and 8, none while the data are locked.
    RefreshPage();
}

// Only in GEQ mode with both crossovers present can a band be outside; otherwise each row is
// marked inside. Example: a band centre of 63 with the HPF at 100 is outside.
void COutputDlg::ColourPassBand() {
    if (!m_pCurOut)
        return;
    const int cur = g_nCurOut.load();
    const int count = BandCountOf(cur);
    const bool geq = m_pCurOut->GetGEQMode() != 0;
    const CFilter* hpf = m_pCurOut->GetHPF();
    const CFilter* lpf = m_pCurOut->GetLPF();
    // The band's own centre: the ISO third-octave table, the octave table on the 10-band rows.
    const int* centres = count == kTenBandCount ? g_octFreq10 : g_isoFreq31;
    for (int n = 0; n < count; ++n) {
        bool outside = false;
        if (geq && hpf && lpf)
            outside = centres[n] < hpf->GetFreq() || centres[n] > lpf->GetFreq();
        m_rows.SetOutsidePassBand(n, outside);
    }
}

// Each shelf list handler passes its list index and band index.
void COutputDlg::OnFirstShelfSlope() {
    ApplyShelfSlope(0, 0);
}

void COutputDlg::OnLastShelfSlope() {
    ApplyShelfSlope(1, 9);
}

void COutputDlg::OnBand8ShelfSlope() {
    ApplyShelfSlope(2, 7);
}

// ---- Band shapes ---------------------------------------------------------------------------------

CBitButton& COutputDlg::ShapeButton(int control) {
    for (int i = 0; i < 4; ++i)
        if (kShapeIds[i] == control)
            return m_btnShape[i];
    return m_btnShape[0];
}

// Outputs 4 and 5 shape band index 7 (whose list is m_shelf[2]); every other output shapes band 9.
int COutputDlg::LastShapeBand(int output) {
    return output == 4 || output == 5 ? 7 : 9;
}

void COutputDlg::OnFirstBandPeak() {
    m_nShapeType = 0;
    SetBandShape(0);
}

void COutputDlg::OnFirstBandShelf() {
    m_nShapeType = 1;
    SetBandShape(0);
}

void COutputDlg::OnLastBandPeak() {
    m_nShapeType = 0;
    SetBandShape(LastShapeBand(g_nCurOut.load()));
}

void COutputDlg::OnLastBandShelf() {
    m_nShapeType = 2;
    SetBandShape(LastShapeBand(g_nCurOut.load()));
}

// Nothing happens without the band or when it already has the requested type.
void COutputDlg::SetBandShape(int b) {
    CFilter* f = Band(b);
    if (!f || f->GetType() == m_nShapeType)
        return;
    const bool first = b == 0;
    f->SetEqType(m_nShapeType);
    const bool peak = m_nShapeType == 0;
    // The first band uses list 0, band 7 list 2, any other band list 1.
    CComBoxBtn& list = first ? m_shelf[0] : m_shelf[b == 7 ? 2 : 1];
    ShapeButton(first ? kFirstLowShelf : kLastHighShelf).SetCheck(peak ? 0 : 1);
    ShapeButton(first ? kFirstPeak : kLastPeak).SetCheck(peak ? 1 : 0);
    if (peak) {
        list.ShowWindow(SW_HIDE);
        m_rows.QSpin(b).SetPos(f->GetBandwidthPos());
        m_rows.ShowQ(b, true);
    } else {
        list.SetCurSel(f->GetSlope() <= 1 ? f->GetSlope() : -1);
        list.ShowWindow(SW_SHOW);
        // Only the first band's list takes the focus when it appears.
        if (first)
            list.SetFocus();
        m_rows.ShowQ(b, false);
        // The shelf keeps to its side of 2000 Hz.
        m_rows.FreqSpin(b).SetPos(f->GetFreq());
    }
    // The link group gets the same type before the graph redraws.
    LinkBandShape(b);
    m_graph.RefreshCurve(b);
    HighlightBandLabel(b, TRUE);
    SetActiveField(nullptr);
}

void COutputDlg::LinkBandShape(int b) {
    ForLinked([&](CKTV_OutData& o) {
        if (CFilter* g = o.GetBand(b))
            g->SetEqType(m_nShapeType);
    });
}

// No selection (-1) or an unchanged slope writes nothing, but the band is still highlighted and
// redrawn.
void COutputDlg::ApplyShelfSlope(int list, int band) {
    CFilter* f = Band(band);
    if (!f)
        return;
    const int slope = m_shelf[list].GetCurSel();
    if (slope >= 0 && slope != f->GetSlopeByte()) {
        f->SetSlope(slope, TRUE);
        ForLinked([&](CKTV_OutData& o) {
            if (CFilter* g = o.GetBand(band))
                g->SetSlope(slope, TRUE);
        });
    }
    m_graph.RefreshCurve(band);
    HighlightBandLabel(band, TRUE);
    SetActiveField(nullptr);
}

// Crossover picks clear the band label highlight after their handler; shelf picks return first, so
// the label their handler highlighted stays.
LRESULT COutputDlg::OnComboSelect(WPARAM wParam, LPARAM) {
    switch (static_cast<int>(wParam)) {
    case kHpfFamilyNotify:
        OnHpfFamily();
        break;
    case kHpfSlopeNotify:
        OnHpfSlope();
        break;
    case kLpfFamilyNotify:
        OnLpfFamily();
        break;
    case kLpfSlopeNotify:
        OnLpfSlope();
        break;
    case kFirstShelfNotify:
        OnFirstShelfSlope();
        return 0;
    case kLastShelfNotify:
        OnLastShelfSlope();
        return 0;
    case kBand8ShelfNotify:
        OnBand8ShelfSlope();
        return 0;
    default:
        return 0;
    }
    HighlightBandLabel(-1, FALSE);
    return 0;
}

// ---- Crossovers ----------------------------------------------------------------------------------

void COutputDlg::EnableFamilyList(int slope, int list) {
    // Any list id other than kLpfFamily is taken as the HPF side.
    m_xover.EnableFamilyList(slope, list == kLpfFamily ? CXoverBlock::LPF : CXoverBlock::HPF);
}

// Any list id other than kLpfSlope is taken as the HPF side.
void COutputDlg::FillSlopeList(int list) {
    m_xover.FillSlopeList(list == kLpfSlope ? CXoverBlock::LPF : CXoverBlock::HPF);
}

void COutputDlg::OnHpfFamily() {
    ApplyXoverFamily(CXoverBlock::HPF);
}

void COutputDlg::OnLpfFamily() {
    ApplyXoverFamily(CXoverBlock::LPF);
}

void COutputDlg::OnHpfSlope() {
    ApplyXoverSlope(CXoverBlock::HPF);
}

void COutputDlg::OnLpfSlope() {
    ApplyXoverSlope(CXoverBlock::LPF);
}

namespace {

// Any side other than the LPF gives the HPF.
CFilter* XoverFilter(CKTV_OutData& out, int side) {
    return side == CXoverBlock::LPF ? out.GetLPF() : out.GetHPF();
}

} // namespace

// A changed family is written to this output and its link group; the graph redraws that crossover
// in any case.
void COutputDlg::ApplyXoverFamily(int side) {
    CFilter* f = m_pCurOut ? XoverFilter(*m_pCurOut, side) : nullptr;
    if (!f)
        return;
    const int family = m_xover.Family(side).GetCurSel();
    if (family >= 0 && family != f->GetFamily()) {
        f->SetFamily(family, TRUE);
        ForLinked([&](CKTV_OutData& o) {
            if (CFilter* g = XoverFilter(o, side))
                g->SetFamily(family, TRUE);
        });
    }
    m_graph.RefreshCurve(side == CXoverBlock::LPF ? m_pCurOut->GetLPFIndex() : m_pCurOut->GetHPFIndex());
}

// After a slope change the family list is enabled for the new slope and shows the filter's family
// again, then the links get the slope.
void COutputDlg::ApplyXoverSlope(int side) {
    CFilter* f = m_pCurOut ? XoverFilter(*m_pCurOut, side) : nullptr;
    if (!f)
        return;
    const int slope = m_xover.Slope(side).GetCurSel();
    if (slope >= 0 && slope != f->GetSlope()) {
        f->SetSlope(slope, TRUE);
        m_xover.EnableFamilyList(slope, side);
        m_xover.Family(side).SetCurSel(f->GetFamily());
        ForLinked([&](CKTV_OutData& o) {
            if (CFilter* g = XoverFilter(o, side))
                g->SetSlope(slope, TRUE);
        });
    }
    m_graph.RefreshCurve(side == CXoverBlock::LPF ? m_pCurOut->GetLPFIndex() : m_pCurOut->GetHPFIndex());
}

// Both crossovers must exist, since the HPF is held at or below the LPF.
void COutputDlg::OnHpfFreq() {
    CFilter* hpf = m_pCurOut ? m_pCurOut->GetHPF() : nullptr;
    CFilter* lpf = m_pCurOut ? m_pCurOut->GetLPF() : nullptr;
    if (!hpf || !lpf)
        return;
    CNumSpin& spin = m_xover.Spin(CXoverBlock::HPF);
    int hz = spin.RefreshFromBuddy();
    // The tweeter floor holds even when the value did not change.
    if (const int lowest = CTweeterRule::LowestHp(CodeOf(g_nCurOut.load())); hz < lowest) {
        hz = lowest;
        spin.SetPos(hz);
    }
    if (hz != hpf->GetFreq()) {
        if (lpf->GetFrequency() < hz) {
            hz = lpf->GetFrequency();
            spin.SetPos(hz);
        }
        hpf->SetFreqAtOnce(hz);
        ColourPassBand();
        CopyHpToLinked(hz, true);
    }
    m_graph.RefreshCurve(m_pCurOut->GetHPFIndex());
    HighlightBandLabel(-1, FALSE);
}

// The LPF is held at or above the HPF: typed 50 with the HPF at 100 becomes 100 and the spin shows
// it.
void COutputDlg::OnLpfFreq() {
    CFilter* hpf = m_pCurOut ? m_pCurOut->GetHPF() : nullptr;
    CFilter* lpf = m_pCurOut ? m_pCurOut->GetLPF() : nullptr;
    if (!hpf || !lpf)
        return;
    CNumSpin& spin = m_xover.Spin(CXoverBlock::LPF);
    int hz = spin.RefreshFromBuddy();
    if (hz != lpf->GetFreq()) {
        if (hz < hpf->GetFrequency()) {
            hz = hpf->GetFrequency();
            spin.SetPos(hz);
        }
        lpf->SetFreqAtOnce(hz);
        ColourPassBand();
        ForLinked([&](CKTV_OutData& o) {
            if (CFilter* g = o.GetLPF())
                g->SetFreqAtOnce(hz);
        });
    }
    m_graph.RefreshCurve(m_pCurOut->GetLPFIndex());
    HighlightBandLabel(-1, FALSE);
}

// ---- Speaker map: forwarded to COutputMap ----

void COutputDlg::ReloadCrossover() {
    ShowCrossovers();
    m_graph.RefreshCurve(-1);
}

// wParam is the output and lParam the position code, as the strip posted them.
LRESULT COutputDlg::OnSetPositionMessage(WPARAM wParam, LPARAM lParam) {
    m_map.OnOutputSetPosition(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

void COutputDlg::OnSubPositionCommand(UINT id) {
    m_map.OnSubPositionMenu(static_cast<int>(id));
}

// wParam is the source output and lParam the destination.
LRESULT COutputDlg::OnPasteMessage(WPARAM wParam, LPARAM lParam) {
    m_map.OnOutputPaste(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

// Ids outside the five map buttons are position icons.
void COutputDlg::OnMapCommand(UINT id) {
    switch (static_cast<int>(id)) {
    case kMapLock:
        m_map.OnMapLock();
        break;
    case kMapLink:
        m_map.OnLRLink();
        break;
    case kMapReset:
        m_map.OnResetMap();
        break;
    case kMapRead:
        m_map.OnReadMapFile();
        break;
    case kMapSave:
        m_map.OnSaveMapFile();
        break;
    default:
        m_map.OnPositionIcon(static_cast<int>(id));
        break;
    }
}
// ---- Level group, delay fields and keys -----------------------------------------------------------

void COutputDlg::OnSubLevelMode() {
    const BOOL subShown = m_btnSubMode.GetCheck();
    ShowLevelGroup(!subShown);
    m_btnSubMode.SetCheck(subShown ? 0 : 1);
    ShowOutputValues();
}

// Sub TRUE shows the subwoofer level group and hides the source level group; FALSE the opposite.
void COutputDlg::ShowLevelGroup(BOOL sub) {
    // The two levels share one place: only the shown one's fader, field and arrows take clicks.
    const int subCmd = sub ? SW_SHOW : SW_HIDE;
    const int sourceCmd = sub ? SW_HIDE : SW_SHOW;
    m_sliderSub.ShowWindow(subCmd);
    m_editSub.ShowWindow(subCmd);
    m_spinSub.ShowWindow(subCmd);
    m_sliderSource.ShowWindow(sourceCmd);
    m_editSource.ShowWindow(sourceCmd);
    m_spinSource.ShowWindow(sourceCmd);
}

// The typed value moves spin and fader, then every output with data on a subwoofer code takes it
// and its strip reloads only its level.
void COutputDlg::OnSubLevelEdit() {
    // Unlike the fader, the field leaves muted subwoofer outputs muted.
    const int level = m_spinSub.RefreshFromBuddy();
    m_spinSub.SetPos(level);
    m_sliderSub.SetPos(level);
    for (int i = 0; i < NUM_OUTPUTS; ++i) {
        CKTV_OutData* out = g_pOutData[i];
        if (!CDelayLevelHelper::IsSubCode(CodeOf(i)) || !out)
            continue;
        out->SetLevel(level);
        if (m_strips[i])
            m_strips[i]->RefreshLevel();
    }
}

void COutputDlg::OnSubLevelSpin() {
    OnSubLevelEdit();
}

// Polarity is refreshed on the page and on the current output's strip only.
void COutputDlg::OnPolarity() {
    // The output's polarity inverted, whatever the button showed.
    if (m_pCurOut)
        m_pCurOut->SetPolarity(m_pCurOut->GetPolarity() ? 0 : 1);
    ShowOutputValues();
    if (COutRoute_Dlg* strip = GetStrip(g_nCurOut.load()))
        strip->RefreshPolarity();
}

void COutputDlg::OnShowLevelPage() {
    if (m_pHost)
        m_pHost->PostViewMessage(WM_SHOW_LEVEL_PAGE);
}

// Each output with data is marked dirty.
void COutputDlg::MarkAllOutputsDirty() {
    if (!m_pData)
        return;
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (CKTV_OutData* out = m_pData->GetOut(i))
            out->SetDirty(TRUE);
}

LRESULT COutputDlg::OnToggleMuteMessage(WPARAM wParam, LPARAM) {
    OnOutputToggleMute(static_cast<int>(wParam));
    return 0;
}

// Invalid outputs or missing data do nothing. The new state is kept in m_bOn, which
// CopyOnFlagToLinked reuses, so that call belongs after this one.
void COutputDlg::OnOutputToggleMute(int output) {
    CKTV_OutData* out = output >= 0 && output < NUM_OUTPUTS && m_pData ? m_pData->GetOut(output) : nullptr;
    if (!out)
        return;
    m_bOn = out->GetEnabled() ? 0 : 1;
    out->SetEnabled(m_bOn);
    if (COutRoute_Dlg* strip = GetStrip(output))
        strip->ShowOn(m_bOn);
    ShowOutputValues();
}

void COutputDlg::RefreshLinkedPolarity(int output) {
    RefreshLinkedStrips(output, &COutRoute_Dlg::RefreshPolarity);
}

// Every other output of the group with data takes m_bOn, the state the last toggle left, and its
// strip shows it.
void COutputDlg::CopyOnFlagToLinked(int output) {
    if (output < 0 || output >= NUM_OUTPUTS)
        return;
    const int group = g_nOutLinkGroup[output].load();
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        if (j == output || g_nOutLinkGroup[j].load() != group || !g_pOutData[j])
            continue;
        g_pOutData[j]->SetEnabled(m_bOn);
        if (m_strips[j])
            m_strips[j]->ShowOn(m_bOn);
    }
    ShowOutputValues();
}

// Direction 0 copies each used pair's first strip look to the second, any other direction the
// reverse. Only the on buttons change, not the model; pairs with an invalid output are skipped.
void COutputDlg::CopyPairOnButtons(int direction) {
    for (const LRPair& p : g_lrPairs) {
        if (!p.used || p.first < 0 || p.first >= NUM_OUTPUTS || p.second < 0 || p.second >= NUM_OUTPUTS)
            continue;
        const int from = direction == 0 ? p.first : p.second;
        const int to = direction == 0 ? p.second : p.first;
        if (m_strips[from] && m_strips[to])
            m_strips[to]->ShowOn(m_strips[from]->ShownOn());
    }
}

// An index outside the fields unbinds the output's delay; otherwise the spin carries the output as
// its channel.
void COutputDlg::BindOutputDelay(int output, int k) {
    if (k < 0 || k >= kDelayFieldCount) {
        m_delays.Unbind(output);
        return;
    }
    m_spinDelay[k].SetChannel(output);
    m_delays.Bind(output, &m_editDelay[k], &m_spinDelay[k]);
}

// Ids from kDelaySpin up are spins and below are fields; the offset from the matching base gives
// field index k.
void COutputDlg::OnDelayCommand(UINT id) {
    const int k = static_cast<int>(id) - (static_cast<int>(id) >= kDelaySpin ? kDelaySpin : kDelayField);
    OnPositionDelay(k);
}

// The channel bound to the field gives the output whose strip takes the delay.
void COutputDlg::OnPositionDelay(int k) {
    if (k < 0 || k >= kDelayFieldCount)
        return;
    m_nLastDelayOutput = m_spinDelay[k].GetChannel();
    ApplyOutputDelay(m_nLastDelayOutput);
}

// The button's offset from kDelayUnitMs gives the unit; SetDelayUnit drops anything out of range.
void COutputDlg::OnDelayUnitCommand(UINT id) {
    SetDelayUnit(static_cast<int>(id) - kDelayUnitMs + DELAY_UNIT_MS);
}

void COutputDlg::SetDelayUnit(int unit) {
    if (unit < DELAY_UNIT_MS || unit > DELAY_UNIT_INCH)
        return;
    // The unit is shared with the level page, which may have changed it since: every button
    // shows the unit, not only the one this page chose last.
    g_nDelayUnit = unit;
    for (int u = DELAY_UNIT_MS; u <= DELAY_UNIT_INCH; ++u)
        m_btnDelayUnit[u - DELAY_UNIT_MS].SetCheck(u == unit ? 1 : 0);
    // The delay types follow the units' order: the unit's offset from DELAY_UNIT_MS added to
    // NUMTYPE_DELAY_MS.
    const int type = NUMTYPE_DELAY_MS + unit - DELAY_UNIT_MS;
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (COutRoute_Dlg* strip = GetStrip(i))
            strip->SetDelayType(type);
    for (CNumEdit& field : m_editDelay)
        field.SetType(type, CString());
}

// Groups without a flag or with a toggle outside the group link buttons are skipped. A flag of -1
// hides the toggle, 1 checks it and makes the group's delays read-only, any other value shows it
// unchecked.
void COutputDlg::LayoutLinkToggles() {
    for (int group = 0; group < CDelayLevelHelper::kGroupCount; ++group) {
        const int* flag = CDelayLevelHelper::LinkFlag(group);
        const UINT toggle = CDelayLevelHelper::ToggleOf(group);
        if (!flag || toggle < static_cast<UINT>(kGroupLink) ||
            toggle >= static_cast<UINT>(kGroupLink + kGroupLinkCount))
            continue;
        CBtnPng& button = m_btnGroupLink[toggle - kGroupLink];
        if (*flag == -1) {
            button.ShowWindow(SW_HIDE);
            continue;
        }
        button.ShowWindow(SW_SHOW);
        button.SetCheck(*flag == 1 ? 1 : 0);
        if (*flag == 1)
            m_delays.SetGroupDelayReadOnly(group, TRUE);
    }
}

void COutputDlg::ReloadHpfSlopeList() {
    m_xover.FillSlopeList(CXoverBlock::HPF);
}

// A negative flag from ToggleGroupLink changes nothing on the button.
void COutputDlg::OnGroupLink(UINT id) {
    const int group = CDelayLevelHelper::GroupOfToggle(id);
    const int flag = m_delays.ToggleGroupLink(group);
    if (flag < 0)
        return;
    const UINT toggle = CDelayLevelHelper::ToggleOf(group);
    if (toggle >= static_cast<UINT>(kGroupLink) && toggle < static_cast<UINT>(kGroupLink + kGroupLinkCount))
        m_btnGroupLink[toggle - kGroupLink].SetCheck(flag);
}

// The spin's channel becomes the last delay output, and lParam carries the step to the linked
// delays.
LRESULT COutputDlg::OnSpinStep(WPARAM wParam, LPARAM lParam) {
    // The spin has already stepped its own field; the linked members of its group follow.
    auto* spin = dynamic_cast<CNumSpin*>(GetDlgItem(static_cast<int>(wParam)));
    if (!spin)
        return 0;
    m_nLastDelayOutput = spin->GetChannel();
    m_delays.StepLinkedDelays(m_nLastDelayOutput, static_cast<int>(lParam));
    return 0;
}

LRESULT COutputDlg::OnSpinClamped(WPARAM wParam, LPARAM) {
    // A clamp arrives from inside a refresh. The view's question may reset the outputs (which
    // refreshes this page again) or close the program, so it is asked once, after the refresh
    // returned: the first clamp queues a mark to ourselves, the mark queues the question.
    if (wParam == 0) {
        // Further clamps before the mark arrives are dropped, so one question covers them all.
        if (!m_bRangeErrorPending) {
            m_bRangeErrorPending = TRUE;
            PostMessage(WM_SPIN_CLAMPED, 1, 0);
        }
        return 0;
    }
    m_bRangeErrorPending = FALSE;
    if (m_pHost)
        m_pHost->PostViewMessage(WM_DATA_RANGE_ERROR);
    return 0;
}

// Returns 0 when a later enabled, visible strip took the focus in its level field, 1 when none
// did; k of -1 starts at strip 0.
int COutputDlg::FocusNextStrip(int k) {
    for (int i = k + 1; i < NUM_OUTPUTS; ++i)
        if (m_strips[i] && m_strips[i]->IsWindowEnabled() && m_strips[i]->IsWindowVisible()) {
            m_strips[i]->m_editLevel.SetFocus();
            return 0;
        }
    return 1;
}

// A k beyond the strips starts at the last one; returns 1 when no earlier strip could take the
// focus.
int COutputDlg::FocusPrevStrip(int k) {
    for (int i = std::min(k, NUM_OUTPUTS) - 1; i >= 0; --i)
        if (m_strips[i] && m_strips[i]->IsWindowEnabled() && m_strips[i]->IsWindowVisible()) {
            m_strips[i]->m_editLevel.SetFocus();
            return 0;
        }
    return 1;
}

namespace {

// The visibility test keeps a reference to the page, so the state lives only as long as the call
// that uses it.
COutputFocusRing::State RingState(COutputDlg& page, BOOL subShown) {
    COutputFocusRing::State st;
    st.bandCount = COutputDlg::BandCountOf(g_nCurOut.load());
    st.subShown = subShown != 0;
    st.visible = [&page](int id) {
        CWnd* w = page.GetDlgItem(id);
        return w && w->IsWindowVisible();
    };
    return st;
}

} // namespace

// Only FIELD can clear the band selection and select a band; the strip moves ignore outputs
// without a strip.
void COutputDlg::MoveFocus(const FocusMove& move) {
    switch (move.kind) {
    case FocusMove::FIELD:
        if (move.clearSelection)
            ClearBandSelection();
        if (CWnd* w = GetDlgItem(move.id))
            w->SetFocus();
        if (move.select >= 0)
            SelectBand(move.select);
        break;
    case FocusMove::STRIP_LEVEL:
    case FocusMove::STRIP_DELAY:
        if (COutRoute_Dlg* strip = GetStrip(move.strip)) {
            if (move.kind == FocusMove::STRIP_LEVEL)
                strip->m_editLevel.SetFocus();
            else
                strip->m_editDelay.SetFocus();
        }
        break;
    // The strip is found by matching the focused window with each strip's level edit; none found
    // gives -1, so the walk starts at strip 0. With no strip after it the focus goes to the shown
    // level field.
    case FocusMove::NEXT_STRIP: {
        int from = -1;
        CWnd* focus = GetFocus();
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            if (m_strips[i] && focus == &m_strips[i]->m_editLevel)
                from = i;
        if (FocusNextStrip(from) != 0)
            FocusShownLevelEdit();
        break;
    }
    // The LPF family list takes the focus and opens at once.
    case FocusMove::LPF_LIST:
        m_xover.Family(CXoverBlock::LPF).SetFocus();
        m_xover.Family(CXoverBlock::LPF).ShowDropList();
        break;
    case FocusMove::NONE:
        break;
    }
}

// wParam is the id of the control the key came from.
LRESULT COutputDlg::OnNumEditNavigate(WPARAM wParam, LPARAM lParam) {
    // Every key a numeric edit handles arrives here; only the arrows (and Tab as Right) move.
    const UINT key = static_cast<UINT>(lParam);
    if (key != VK_LEFT && key != VK_RIGHT)
        return 0;
    const FocusMove move =
        COutputFocusRing::Navigate(RingState(*this, m_btnSubMode.GetCheck()), static_cast<int>(wParam), key);
    MoveFocus(move);
    // The pointer is put off the graph, so no band stays hovered under it.
    CPoint pt;
    CRect graph;
    m_graph.GetWindowRect(&graph);
    if (GetCursorPos(&pt) && graph.PtInRect(pt)) {
        CRect client;
        m_graph.GetClientRect(&client);
        // The pointer is moved to the graph's left edge at the height of its client area.
        SetCursorPos(graph.left, client.Height());
    }
    return 0;
}

// The text is committed before the ring moves on, so the next field sees the model with the typed
// value.
LRESULT COutputDlg::OnNumEditEnter(WPARAM wParam, LPARAM) {
    // The typed value is taken first, then the focus walks on.
    if (auto* edit = dynamic_cast<CNumEdit*>(GetDlgItem(static_cast<int>(wParam))))
        edit->CommitText();
    MoveFocus(COutputFocusRing::Enter(RingState(*this, m_btnSubMode.GetCheck()), static_cast<int>(wParam)));
    return 0;
}

// A numeric edit that already has the focus keeps it. Otherwise the first visible delay field
// takes it, else band 0's frequency field, with band 0 selected.
void COutputDlg::SetDefaultFocus() {
    if (dynamic_cast<CNumEdit*>(GetFocus()))
        return;
    for (int k = 0; k < kDelayFieldCount; ++k)
        if (m_editDelay[k].IsWindowVisible()) {
            m_editDelay[k].SetFocus();
            return;
        }
    m_rows.Field(0, CBandRows::KIND_FREQ).SetFocus();
    SelectBand(0);
}
