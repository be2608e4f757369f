/*
 * Keeps the output page's speaker map: which speaker code each output holds, the position icon and
 * delay field that code binds it to, and the map lock and left/right link state. Each output's
 * code lives in g_posState and g_speakerMap. SetCode writes both and redraws the output's icon and
 * strip. A change of position, a reset or a file read runs in one order: commit user edits,
 * release and hide the old position, store the new code, apply its crossover, rebuild the speaker
 * groups, queue the map through the host and refresh the page. Reset and file read hold g_linkLock
 * across that order.
 */
#include "pages/output/OutputMap.h"

#include "model/Filter.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerPos.h"
#include "model/TuningLock.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/OutputPageHost.h"
#include "res/OutputPageArt.h"

#include <mutex>

namespace {

namespace art = res::outpage;
using namespace outpage;

// Indexed by speaker code and read by IconOf only after a range check. An entry of 0 means the
// code has no icon.
constexpr int kIconOfCode[27] = {0,    4605, 4604, 4603, 4606, 4607, 4608, 4611, 4610,
                                 4609, 4612, 4613, 4614, 4616, 4615, 4619, 4618, 4617,
                                 4620, 4601, 4600, 4602, 4621, 4622, 4623, 4624, 4623};
// Icon control ids that CentreIcons moves as a pair.
constexpr int kCentreWoofer = 4600;
constexpr int kCentreTweeter = 4601;

// Output indices run from 0 to NUM_OUTPUTS - 1; everything outside is rejected.
bool ValidOutput(int n) {
    return n >= 0 && n < NUM_OUTPUTS;
}

// No range check here: every caller passes an output already in 0..NUM_OUTPUTS - 1.
int CodeOf(int n) {
    return g_posState[POS_STATE_OUTPUTS + n];
}

} // namespace

// A negative code, or one above SPEAKER_CODE_MAX, yields 0 just like code 0, so Icon returns null
// for it.
int COutputMap::IconOf(int code) {
    return code >= 0 && code <= SPEAKER_CODE_MAX ? kIconOfCode[code] : 0;
}

int COutputMap::DelayFieldOf(int code) {
    return CDelayLevelHelper::DelayFieldOf(code);
}

COutputMap::Xover COutputMap::AssignXover(int code) {
    // The position's own default crossover, the one the model gives it; codes 0 and 21 keep their
    // frequencies and slopes and take only the family.
    if (code == SPEAKER_CODE_NONE || code == 21) // none, C-Full
        return {0, -1, XOVER_BUTTERWORTH, 0, -1, XOVER_BUTTERWORTH};
    // Codes 1..SPEAKER_CODE_MAX other than 21 take the model's per-position default crossover
    // record.
    const XoverRecord x = CKTV_OutData::PositionDefaultXover(code);
    return {x.hpFreq.Get(), x.hpSlope, x.hpFamily, x.lpFreq.Get(), x.lpSlope, x.lpFamily};
}

// Fixed crossovers used by the map reset to defaults. Family 0 and slope -1 are ignored by
// ApplyXover, so those parts of the filter stay as they are; for most codes only the family is
// left alone.
COutputMap::Xover COutputMap::ResetXover(int code, int output) {
    constexpr int B = XOVER_BUTTERWORTH;
    constexpr int S = XOVER_BESSEL;
    switch (code) {
    case 1:
    case 7:
    case 13:
    case 16:
    case 19:
        return {3400, 1, 0, 20000, 1, 0};
    case 2:
    case 8:
        return {600, 1, 0, 1900, 1, 0};
    case 3:
    case 9:
    case 14:
    case 17:
    case 20:
        return {70, 1, 0, 320, 1, 0};
    case 4:
    case 10:
        return {600, 1, 0, 20000, 1, 0};
    case 5:
    case 11:
        return {70, 1, 0, 1900, 1, 0};
    case 6:
    case 12:
        return {70, 1, S, 20000, 1, S};
    case 15:
    case 18:
        return {80, 1, S, 20000, 1, S};
    case 22:
    case 23:
    case 24:
        // Codes 22..24 get a steeper high-pass slope index only on outputs 4 and 5. For example,
        // code 22 on output 4 gives {27, 3, B, 55, 1, B}, while on output 0 it gives {27, 1, B,
        // 55, 1, B}.
        return {27, output == 4 || output == 5 ? 3 : 1, B, 55, 1, B};
    // Frequency 0, slope -1 and family 0 make ApplyXover change nothing, so code 0 and code 21
    // keep their filters on reset.
    default:
        return {0, -1, 0, 0, -1, 0};
    }
}

// Device type 3 takes the fixed table. Every other device takes the initial position state, so the
// defaults depend on g_nDeviceType at the moment of the reset.
void COutputMap::DefaultCodes(int codes[8]) {
    static constexpr int kType3[8] = {6, 12, 15, 18, 22, 23, 0, 0};
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        codes[i] = g_nDeviceType.load() == 3 ? kType3[i] : g_posStateInit[POS_STATE_OUTPUTS + i];
}

// Each icon gets three unchecked and three checked looks. Its channel is set to -1, so
// OnPositionIcon ignores clicks on an icon that no output has claimed yet.
void COutputMap::Init() {
    for (int k = 0; k < kPositionIconCount; ++k) {
        const int control = kPositionIcon + k;
        CBtnPng& icon = m_page.m_btnIcon[k];
        icon.SetPngImages(art::PositionIconLook(control, 0), art::PositionIconLook(control, 1),
                          art::PositionIconLook(control, 2));
        icon.SetCheckedPngImages(art::PositionIconLook(control, 3), art::PositionIconLook(control, 4),
                                 art::PositionIconLook(control, 5));
        icon.SetChannel(-1);
    }
    // When the link bitmap fails to load, the link pictures stay without an image.
    if (m_bmpLink.LoadBitmap(art::kLinkIndicator))
        for (CStatic& pic : m_page.m_picLink)
            pic.SetBitmap(static_cast<HBITMAP>(m_bmpLink.GetSafeHandle()));
}

// Converts a code's control id into an index into m_btnIcon. Returns null when the code has no
// icon.
CBtnPng* COutputMap::Icon(int code) const {
    const int id = IconOf(code);
    return id ? &m_page.m_btnIcon[id - kPositionIcon] : nullptr;
}

// Centres the icon's square on (x, y). With a 32-pixel icon, a spot at (100, 50) puts the top-left
// at (84, 34).
void COutputMap::MoveIcon(int control, int x, int y) {
    const int h = art::kIconSize / 2;
    m_page.m_btnIcon[control - kPositionIcon].MoveWindow(x - h, y - h, art::kIconSize, art::kIconSize);
}

// The centre tweeter and woofer share the centre: side by side when both show, else alone.
void COutputMap::CentreIcons() {
    CBtnPng& woofer = m_page.m_btnIcon[kCentreWoofer - kPositionIcon];
    CBtnPng& tweeter = m_page.m_btnIcon[kCentreTweeter - kPositionIcon];
    // Visibility is read back from the window style, so this must run after any ShowWindow that
    // changes either icon. Every caller below does it in that order.
    const bool w = (woofer.GetStyle() & WS_VISIBLE) != 0;
    const bool t = (tweeter.GetStyle() & WS_VISIBLE) != 0;
    if (w && t) {
        MoveIcon(kCentreWoofer, art::kCentrePairLeft.x, art::kCentrePairLeft.y);
        MoveIcon(kCentreTweeter, art::kCentrePairRight.x, art::kCentrePairRight.y);
    } else {
        MoveIcon(kCentreWoofer, art::kCentreLone.x, art::kCentreLone.y);
        MoveIcon(kCentreTweeter, art::kCentreLone.x, art::kCentreLone.y);
    }
}

// Code 0 unbinds the output: it drops the icon pointer and sets delay field -1. Out-of-range codes
// or outputs are ignored and change nothing.
void COutputMap::PlacePositionIcon(int code, BOOL current, int output) {
    if (code < 0 || code > SPEAKER_CODE_MAX || !ValidOutput(output))
        return;
    if (code == 0) {
        m_icons[output] = nullptr;
        m_page.BindOutputDelay(output, -1);
        return;
    }
    CBtnPng* icon = Icon(code);
    icon->SetCheck(current ? 1 : 0);
    icon->SetChannel(output);
    // While the data are locked the icon is bound but kept hidden.
    icon->ShowWindow(g_bDataLocked.load() ? SW_HIDE : SW_SHOW);
    CentreIcons();
    // FL-Subwoofer has no delay field: no field is driven for it rather than a stale one.
    m_icons[output] = icon;
    m_page.BindOutputDelay(output, DelayFieldOf(code));
}

void COutputMap::HidePositionIcon(int code) {
    if (CBtnPng* icon = Icon(code)) {
        icon->ShowWindow(SW_HIDE);
        CentreIcons();
    }
}

void COutputMap::ShowPositionIcon(int code, BOOL show) {
    if (CBtnPng* icon = Icon(code)) {
        icon->ShowWindow(show ? SW_SHOW : SW_HIDE);
        CentreIcons();
    }
}

void COutputMap::CheckPositionIcon(int code, BOOL on) {
    if (CBtnPng* icon = Icon(code))
        icon->SetCheck(on ? 1 : 0);
}

void COutputMap::ClearPositionIcons() {
    for (int i = 0; i < NUM_OUTPUTS; ++i) {
        const int code = CodeOf(i);
        ReleaseSpeakerPos(code, i);
        HidePositionIcon(code);
    }
}

// Starts from every icon unchecked and hidden. It then places each output's code with only the
// current output checked, so an icon left over from a previous map is never shown.
void COutputMap::RefreshSpeakerMap() {
    for (CBtnPng& icon : m_page.m_btnIcon) {
        icon.SetCheck(0);
        icon.ShowWindow(SW_HIDE);
    }
    CentreIcons();
    const int cur = g_nCurOut.load();
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        PlacePositionIcon(CodeOf(i), i == cur, i);
    // Without a model the icons are placed but the delay spins keep their old positions.
    if (!m_page.m_pData)
        return;
    // Each bound spin takes its output's model delay. Outputs whose code has no delay field have
    // no spin and are skipped.
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (CKTV_OutData* out = m_page.m_pData->GetOut(i); out && m_page.m_delays.Binding(i).spin)
            m_page.m_delays.Binding(i).spin->SetPos(out->GetDelay());
}

// Invalid entries such as -1 are skipped, and so is an output whose binding has no field.
void COutputMap::SetGroupDelayReadOnly(const int outputs[8], BOOL readOnly) {
    for (int k = 0; k < NUM_OUTPUTS; ++k)
        if (CNumEdit* field = ValidOutput(outputs[k]) ? m_page.m_delays.Binding(outputs[k]).field : nullptr)
            field->SetReadOnly(readOnly);
}

// The code is stored as a BYTE in both g_posState and g_speakerMap. The icon's check follows
// whether this output is the current one.
void COutputMap::SetCode(int output, int code) {
    g_posState[POS_STATE_OUTPUTS + output] = static_cast<BYTE>(code);
    PlacePositionIcon(code, output == g_nCurOut.load(), output);
    SelectSpeakerPos(code, 0);
    if (COutRoute_Dlg* strip = m_page.GetStrip(output))
        strip->ShowPositionName();
    g_speakerMap[output] = static_cast<BYTE>(code);
}

// Only values that mean a change are written, and each write passes TRUE to the filter. The
// tweeter rule runs afterwards, even when nothing changed. Without a model, or for an output the
// model lacks, nothing happens.
void COutputMap::ApplyXover(int output, const Xover& x) {
    CKTV_OutData* out = m_page.m_pData ? m_page.m_pData->GetOut(output) : nullptr;
    if (!out)
        return;
    // The position's map write took the output's crossover along already: a value it carries is
    // no change, and a mark would send the same chunk again.
    auto apply = [](CFilter* f, int freq, int slope, int family) {
        if (!f)
            return;
        if (freq > 0 && freq != f->GetFreq())
            f->SetFreq(freq, TRUE);
        if (slope >= 0 && slope != f->GetSlope())
            f->SetSlope(slope, TRUE);
        if (family > 0 && family != f->GetFamily())
            f->SetFamily(family, TRUE);
    };
    apply(out->GetHPF(), x.hpFreq, x.hpSlope, x.hpFamily);
    apply(out->GetLPF(), x.lpFreq, x.lpSlope, x.lpFamily);
    out->ApplyTweeterRule(TRUE);
}

// User edits are committed before the guards, so typed values go out even when the change is then
// refused.
void COutputMap::OnOutputSetPosition(int output, int code) {
    if (m_page.m_pHost)
        m_page.m_pHost->TakeUserEdits();
    // A locked map keeps every position, whatever asks for the change; a position brings its
    // crossover, so locked data keep theirs too.
    if (!ValidOutput(output) || code < 0 || code > SPEAKER_CODE_MAX || g_bOutMapLocked.load() ||
        !TuningMayChange())
        return;
    // The master is held from here until every frame of the pick is queued, and it is given back
    // only at the end.
    COutputPageHost* host = m_page.m_pHost;
    if (host)
        host->HoldMasterForPick();
    // The old position is released and its icon hidden before the new code is stored. Otherwise an
    // icon shared between the old and new code could end up hidden.
    const int old = CodeOf(output);
    ReleaseSpeakerPos(old, output);
    HidePositionIcon(old);
    SetCode(output, code);
    if (host) {
        host->SendSpeakerMap(output, 0);
        host->SetOutputMixDefaults(output, code);
    }
    // The crossover is applied after SendSpeakerMap. Values the map write already carried compare
    // equal and are not marked again.
    ApplyXover(output, AssignXover(code));
    if (output == g_nCurOut.load())
        m_page.ReloadCrossover();
    g_spkGroups.Rebuild();
    m_page.m_graph.RefreshCurve(-1);
    // The output may have joined or left the subwoofers the panel speaks for.
    m_page.ShowOutputValues();
    if (host)
        host->ReturnMasterAfterPick(output);
}

// The current output's code is read before g_nCurOut changes, so its icon is unchecked first. The
// new output's icon is then checked, which leaves a shared icon checked.
void COutputMap::SelectFromIcon(int output) {
    if (!ValidOutput(output))
        return;
    const int cur = g_nCurOut.load();
    if (output != cur)
        m_page.LeaveCurrentOutput();
    CheckPositionIcon(CodeOf(cur), FALSE);
    g_nCurOut = output;
    CheckPositionIcon(CodeOf(output), TRUE);
    m_page.RefreshPage();
    m_page.m_graph.Invalidate(FALSE);
}

// An icon whose channel is still -1 belongs to no output and is ignored. A click on the current
// output's icon while it is already checked does nothing.
void COutputMap::OnPositionIcon(int control) {
    if (control < kPositionIcon || control >= kPositionIcon + kPositionIconCount)
        return;
    CBtnPng& icon = m_page.m_btnIcon[control - kPositionIcon];
    const int output = icon.GetChannel();
    if (!ValidOutput(output))
        return;
    if (icon.GetCheck() && output == g_nCurOut.load())
        return;
    m_nLastIconOutput = output;
    SelectFromIcon(output);
}

// Ids 10000 and 10001 select outputs 4 and 5 (0-based): for example, 10001 - 10000 + 4 = 5. Any
// other popup id only refreshes the page.
void COutputMap::OnSubPositionMenu(int id) {
    if (id == kSubPositionFirst || id == kSubPositionFirst + 1)
        SelectFromIcon(id - kSubPositionFirst + 4);
    else
        m_page.RefreshPage();
}

// Without a host the answer is IDNO for yes/no questions and IDOK otherwise, so no lock or unlock
// goes ahead. The language setting chooses the text, the caption and the code passed to AskPage.
int COutputMap::Ask(const char* en, const char* cn, UINT type) const {
    if (!m_page.m_pHost)
        return type == MB_YESNO ? IDNO : IDOK;
    const bool chinese = g_bChinese.load() != 0;
    return m_page.m_pHost->AskPage(chinese ? cn : en, chinese ? g_strPromptCn : g_strPrompt, type,
                                   chinese ? -2 : -3);
}

void COutputMap::SetMapLocked(BOOL locked) {
    g_bOutMapLocked = locked ? 1 : 0;
    m_page.m_btnMap[0].SetCheck(locked ? 1 : 0);
    ApplyMapLock();
}

// Unlocking only asks. Locking needs at least one mapped output, which is checked before the
// question and again after it.
void COutputMap::OnMapLock() {
    const BOOL locked = g_bOutMapLocked.load() != 0;
    int answer = IDNO;
    if (locked) {
        answer = Ask("Whether unlocked output map?", "是否解锁输出配置?", MB_YESNO);
    } else if (!IsAnyOutputMapped()) {
        Ask("All output map is empty, the output map could not be locked.",
            "所有输出配置为空，输出配置不能锁定。", MB_OK);
        return;
    } else {
        answer = Ask("Whether locking output map?", "是否锁定输出配置?", MB_YESNO);
    }
    if (answer == IDNO)
        return;
    if (!locked && !IsAnyOutputMapped()) {
        Ask("All output map is null!", "所有输出配置为空!", MB_OK);
        return;
    }
    SetMapLocked(!locked);
}

// Does nothing before the page window exists. While the map is locked the strips are disabled, so
// no position can be picked.
void COutputMap::ApplyMapLock() {
    if (!m_page.GetSafeHwnd())
        return;
    const BOOL locked = g_bOutMapLocked.load() != 0;
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (COutRoute_Dlg* strip = m_page.GetStrip(i))
            strip->EnableWindow(!locked);
    // Unlocking also drops every output link through the host.
    if (!locked) {
        if (m_page.m_pHost)
            m_page.m_pHost->ClearOutputLinks();
        return;
    }
    // Without its model the page cannot show another output yet.
    if (!m_page.m_pData || CodeOf(g_nCurOut.load()) != 0)
        return;
    // On lock, the page moves off an unmapped current output to the lowest-numbered mapped one.
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (CodeOf(i) != 0) {
            m_page.OnOutputSelect(i);
            return;
        }
}

// Repairs a lock that no longer fits the map. A lock over an empty map is released, and an
// unmapped current output gives way to the first mapped one.
void COutputMap::ValidateMapLock() {
    if (!g_bOutMapLocked.load())
        return;
    if (!IsAnyOutputMapped()) {
        SetMapLocked(FALSE);
        return;
    }
    if (CodeOf(g_nCurOut.load()) == 0)
        for (int i = 0; i < NUM_OUTPUTS; ++i)
            if (CodeOf(i) != 0) {
                m_page.OnOutputSelect(i);
                return;
            }
}

// AskMapReset answers 1 to empty the map and 2 to restore the defaults. With 1 every code becomes
// 0 and the crossovers are left alone; with 2 each output gets DefaultCodes and ResetXover.
void COutputMap::OnResetMap() {
    if (m_page.m_pHost)
        m_page.m_pHost->TakeUserEdits();
    if (!TuningMayChange())
        return;
    COutputPageHost* host = m_page.m_pHost;
    const int result = host ? host->AskMapReset() : 0;
    if (result != 1 && result != 2)
        return;
    {
        // One hold until the map is queued: the worker sends no crossover a position passes on
        // the way, and each output's chunk goes out once, ahead of the map, with its final values.
        std::lock_guard lock(g_linkLock);
        ClearPositionIcons();
        int codes[8] = {};
        if (result == 2)
            DefaultCodes(codes);
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            SetCode(i, codes[i]);
            if (CKTV_OutData* out = m_page.m_pData ? m_page.m_pData->GetOut(i) : nullptr)
                out->SetPosition(codes[i]);
            if (result == 2)
                ApplyXover(i, ResetXover(codes[i], i));
            if (host)
                host->SetOutputMixDefaults(i, codes[i]);
        }
        g_spkGroups.Rebuild();
        // Mode 1 queues all eight outputs' crossovers with the map, under the same hold.
        if (host)
            host->SendSpeakerMap(0, 1);
    }
    // Page refreshes run after the lock is released. A reset always leaves the map unlocked, and
    // RefreshSpeakerMap then redraws every icon from the new codes.
    m_page.ReloadCrossover();
    if (result == 2)
        m_page.RefreshPage();
    else
        m_page.ShowOutputValues(); // no subwoofer left
    if (g_bOutMapLocked.load())
        SetMapLocked(FALSE);
    RefreshSpeakerMap();
}

// Restores the initial codes locally only. Nothing is queued to the host, no crossover is reset
// and the lock is left unchanged.
void COutputMap::RestoreDefaultMap() {
    ClearPositionIcons();
    for (int i = 0; i < NUM_OUTPUTS; ++i) {
        const int code = g_posStateInit[POS_STATE_OUTPUTS + i];
        SetCode(i, code);
        if (CKTV_OutData* out = m_page.m_pData ? m_page.m_pData->GetOut(i) : nullptr)
            out->SetPosition(code);
    }
    m_page.ReloadCrossover();
    g_spkGroups.Rebuild();
    m_page.ShowOutputValues();
}

// The host fills g_speakerMap from the file. A FALSE return, or no host at all, leaves the map
// untouched.
void COutputMap::OnReadMapFile() {
    if (m_page.m_pHost)
        m_page.m_pHost->TakeUserEdits();
    if (!TuningMayChange())
        return;
    COutputPageHost* host = m_page.m_pHost;
    if (!host || !host->ReadOutputMapFile())
        return;
    {
        // One hold until the crossover blocks are queued: the worker never sends a position's default
        // crossover or a half-stepped frequency in between, so each output's chunk goes out once.
        std::lock_guard lock(g_linkLock);
        ClearPositionIcons();
        for (int i = 0; i < NUM_OUTPUTS; ++i) {
            // A code above SPEAKER_CODE_MAX read from the file becomes 0, so that output ends up
            // unmapped.
            const int code = g_speakerMap[i] <= SPEAKER_CODE_MAX ? g_speakerMap[i] : 0;
            SetCode(i, code);
            if (CKTV_OutData* out = m_page.m_pData ? m_page.m_pData->GetOut(i) : nullptr) {
                out->SetPosition(code);
                // Here the file's crossover table replaces the position default that AssignXover
                // would give.
                out->SetPositionXover(code, g_xoverTable[i]); // the file's crossover
            }
            // The current output's panel reloads as soon as its own crossover is in place. The
            // groups are rebuilt after each output.
            if (i == g_nCurOut.load())
                m_page.ReloadCrossover();
            g_spkGroups.Rebuild();
        }
        host->SendSpeakerMap(0, 1);
    }
    m_page.ShowOutputValues();
    if (g_bOutMapLocked.load())
        SetMapLocked(FALSE);
}

void COutputMap::OnSaveMapFile() {
    if (m_page.m_pHost)
        m_page.m_pHost->SaveOutputMapFile();
}

// When already linked, a second press only unlinks: it clears the flag, the button and the host's
// links.
void COutputMap::OnLRLink() {
    if (m_page.m_pHost)
        m_page.m_pHost->TakeUserEdits();
    COutputPageHost* host = m_page.m_pHost;
    if (g_bLRLinked.load()) {
        m_page.m_btnMap[1].SetCheck(0);
        g_bLRLinked = 0;
        if (host)
            host->ClearOutputLinks();
        return;
    }
    // The link copies one side's whole tuning onto the other: a locked tuning is never linked, so a
    // pair shown linked always holds the same tuning.
    if (!TuningMayChange())
        return;
    if (!FindLRPairs()) {
        Ask("No link L&R output !", "没有左右通道可以联调!", MB_OK);
        return;
    }
    const int direction = host ? host->AskLinkDirection() : -1;
    if (direction != 0 && direction != 1)
        return;
    // Linking locks the map first, so linked outputs cannot change position afterwards.
    if (!g_bOutMapLocked.load())
        SetMapLocked(TRUE);
    // The page reloads only when the host reports that a pair was copied. The link flag and the
    // marks are set in either case.
    if (BuildLRLinkPairs() && host && host->ApplyChannelLinks(direction))
        m_page.RefreshPage();
    g_bLRLinked = 1;
    m_page.m_btnMap[1].SetCheck(1);
    ShowLinkMarks();
    m_page.m_graph.RefreshCurve(-1);
}

// Rejects invalid outputs and pasting onto itself. The page refreshes even when there is no host
// to paste.
void COutputMap::OnOutputPaste(int from, int to) {
    if (!ValidOutput(from) || !ValidOutput(to) || from == to)
        return;
    if (m_page.m_pHost)
        m_page.m_pHost->PasteOutput(from, to);
    m_page.RefreshPage();
}

void COutputMap::ShowLinkMarks() {
    const int cur = g_nCurOut.load();
    if (!ValidOutput(cur))
        return;
    // An output counts as linked when it is the current one or shares its link group. partner
    // becomes true once any other output qualifies.
    const int group = g_nOutLinkGroup[cur].load();
    auto linked = [&](int i) { return i == cur || g_nOutLinkGroup[i].load() == group; };
    bool partner = false;
    for (int i = 0; i < NUM_OUTPUTS; ++i) {
        partner = partner || (i != cur && linked(i));
        if (COutRoute_Dlg* strip = m_page.GetStrip(i))
            strip->SetMarked(linked(i));
    }
    // Two subwoofer codes share one icon: it is down when either of its outputs is marked.
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (!linked(i))
            CheckPositionIcon(CodeOf(i), FALSE);
    // Checking happens in a second pass after all unchecks, so an icon shared with an unlinked
    // output ends up checked.
    for (int i = 0; i < NUM_OUTPUTS; ++i)
        if (linked(i))
            CheckPositionIcon(CodeOf(i), TRUE);
    ShowLinkIndicators(partner);
}

void COutputMap::ShowLinkIndicators(BOOL show) {
    for (CStatic& pic : m_page.m_picLink)
        pic.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// An invalid output gets an all-null binding.
COutputMap::Binding COutputMap::BindingOf(int output) const {
    if (!ValidOutput(output))
        return {};
    const DelayBinding& d = m_page.m_delays.Binding(output);
    return {d.field, d.spin, m_icons[output]};
}
