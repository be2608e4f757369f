/*
 * Checks, for the current output, whether each visible control showing its on switch, polarity,
 * level or delay agrees with both the program's data and the emulated device's record.
 * DeviceValues reads the device side, and the compare lambda records only the first disagreement
 * as a message. The output page is checked before the level page, so its findings win when both
 * show.
 */
#include "ShownOutputMismatch.h"

#include "model/Globals.h"
#include "model/KTV_OutData.h"
#include "pages/level/Level_Delay_Dlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "shell/TRV410View.h"
#include "wire/LinkFrame.h"

namespace r9test {

namespace {

struct OutputValues {
    int on = 0;
    int polarity = 0;
    int level = 0;
    int delay = 0;
};

// The record is copied, so XORing each byte with LOCK_MASK while data are locked leaves the device
// state untouched.
OutputValues DeviceValues(const DeviceState& device, int output, bool locked) {
    OutputRecord rec = device.live.outputs[output];
    if (locked) {
        auto* bytes = reinterpret_cast<BYTE*>(&rec);
        for (size_t i = 0; i < sizeof(rec); ++i)
            bytes[i] ^= LOCK_MASK;
    }
    return {rec.on, rec.polarity, rec.levelCode.Get(), rec.delay.Get()};
}

} // namespace

std::string ShownOutputMismatch(CTRV410View& view, const DeviceState& device) {
    const int cur = g_nCurOut.load();
    // With no current output in range (for example -1) or no data for it, nothing is compared and
    // the result is empty.
    const CKTV_OutData* out = cur >= 0 && cur < NUM_OUTPUTS ? g_pOutData[cur] : nullptr;
    if (!out)
        return {};
    const OutputValues dev = DeviceValues(device, cur, g_bDataLocked.load() != 0);
    const OutputValues mine{out->GetEnabled(), out->GetPolarity(), out->GetEffectiveLevel(), out->GetDelay()};
    std::string found;
    const auto compare = [&](const char* value, const char* control, CWnd& w, int shown, int held,
                             int played) {
        // Keeps the first mismatch found; controls without a window or not visible are skipped, so
        // a hidden page is never checked.
        if (!found.empty() || !w.GetSafeHwnd() || !w.IsWindowVisible())
            return;
        // All three values must match; shown 0, held 1, device 1 gives a message.
        if (shown == held && held == played)
            return;
        found = "output " + std::to_string(cur + 1) + "'s " + value + ": " + control + " shows " +
                std::to_string(shown) + ", the program holds " + std::to_string(held) + ", the device " +
                std::to_string(played);
    };
    auto* page = dynamic_cast<COutputDlg*>(view.PageWindow(PAGE_OUTPUT));
    if (page && page->GetSafeHwnd() && page->IsWindowVisible()) {
        if (COutRoute_Dlg* strip = page->GetStrip(cur)) {
            compare("on switch", "its strip's on button", strip->m_btnOn, strip->m_btnOn.GetCheck(), mine.on,
                    dev.on);
            compare("polarity", "its strip's polarity button", strip->m_btnPolarity,
                    strip->m_btnPolarity.GetCheck(), mine.polarity, dev.polarity);
            // The level and delay fields are read by their spin positions, not their text, while
            // visibility is taken from the field.
            compare("level", "its strip's level field", strip->m_editLevel, strip->m_spinLevel.GetPos(),
                    mine.level, dev.level);
            compare("delay", "its strip's delay field", strip->m_editDelay, strip->m_spinDelay.GetPos(),
                    mine.delay, dev.delay);
        }
        compare("polarity", "the output page's polarity button", page->PolarityButton(),
                page->PolarityButton().GetCheck(), mine.polarity, dev.polarity);
    }
    CLevel_Delay_Dlg* level = view.LevelPageWindow();
    if (level && level->IsWindowVisible()) {
        compare("on switch", "the level page's on button", level->OutputOn(cur),
                level->OutputOn(cur).GetCheck(), mine.on, dev.on);
        compare("polarity", "the level page's phase button", level->OutputPhase(cur),
                level->OutputPhase(cur).GetCheck(), mine.polarity, dev.polarity);
        compare("level", "the level page's level field", level->OutputEdit(cur),
                level->OutputSpin(cur).GetPos(), mine.level, dev.level);
        const DelayBinding& delay = level->Delays().Binding(cur);
        // An output may have no delay field or spin on the level page, and then its delay is not
        // checked.
        if (delay.field && delay.spin)
            compare("delay", "the level page's delay field", *delay.field, delay.spin->GetPos(), mine.delay,
                    dev.delay);
    }
    return found;
}

} // namespace r9test
