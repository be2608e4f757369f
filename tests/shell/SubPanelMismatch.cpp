/*
 * Compares the output page's SUB panel with a device state and returns the first disagreement as
 * text, or an empty string when they agree or the page is hidden or not in SUB mode. It gathers
 * the outputs whose speaker map byte is a sub code. While data is locked, each record's bytes are
 * XORed with LOCK_MASK before reading. It then checks the LEVEL field against the lowest sub level
 * and the ON button against whether any sub output is on.
 */
#include "SubPanelMismatch.h"

#include "model/Globals.h"
#include "pages/output/DelayLevelHelper.h"
#include "pages/output/OutputDlg.h"
#include "shell/TRV410View.h"
#include "wire/LinkFrame.h"

#include <cstdio>

namespace r9test {

namespace {

std::string Db(int code) {
    char s[32];
    // A code 15 above LEVEL_CODE_0DB prints as "1.5 dB".
    std::snprintf(s, sizeof s, "%.1f dB", (code - LEVEL_CODE_0DB) / 10.0);
    return s;
}

} // namespace

std::string SubPanelMismatch(CTRV410View& view, const DeviceState& device) {
    auto* page = dynamic_cast<COutputDlg*>(view.PageWindow(PAGE_OUTPUT));
    if (!page || !page->GetSafeHwnd() || !page->IsWindowVisible() || !page->SubModeButton().GetCheck())
        return {};
    const bool locked = g_bDataLocked.load() != 0;
    int lowest = -1;
    bool anyOn = false;
    std::string subs;
    for (int j = 0; j < NUM_OUTPUTS; ++j) {
        if (!CDelayLevelHelper::IsSubCode(device.speakerMap.bytes[j]))
            continue;
        OutputRecord rec = device.live.outputs[j];
        if (locked)
            for (size_t b = 0; b < sizeof(rec); ++b)
                reinterpret_cast<BYTE*>(&rec)[b] ^= LOCK_MASK;
        const int level = rec.levelCode.Get();
        lowest = lowest < 0 ? level : std::min(lowest, level);
        anyOn = anyOn || rec.on != 0;
        subs += (subs.empty() ? "" : ", ") + std::to_string(j + 1);
    }
    // No output maps to a sub, so there is nothing to compare.
    if (lowest < 0)
        return {};
    const std::string head = "with SUB down the output page's ";
    // A field the user has modified is skipped, so an edit in progress is not reported as a
    // mismatch.
    if (!page->SubEdit().IsModified() && page->SubSpin().GetPos() != lowest)
        return head + "LEVEL field shows " + Db(page->SubSpin().GetPos()) +
               ", the lowest level of the sub outputs (" + subs + ") is " + Db(lowest) + " on the device";
    const bool shownOn = page->MasterButton().GetCheck() != 0;
    if (shownOn != anyOn)
        return head + "ON button shows " + (shownOn ? "on" : "off") + ", the sub outputs (" + subs +
               ") are " + (anyOn ? "not all off" : "all off") + " on the device";
    return {};
}

} // namespace r9test
