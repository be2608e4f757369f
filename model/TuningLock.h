// The data lock's rule, asked by every road that would change the installer's tuning.
#pragma once

#include "model/Globals.h"

// The installer's tuning (bands, GEQ modes, bypass, crossovers, positions, a linked pair's copy)
// may change only while the data are not locked.
inline bool TuningMayChange() {
    return g_bDataLocked.load() == 0;
}
