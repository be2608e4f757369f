// CPlacementRule: which speaker codes may stand together in an output map. One rule for the strips'
// position popups and every road that commits a map (map file, preset files): what a popup offers
// beside the map as it stands is exactly what a file may bring.
//
// Code 0 (no speaker) goes with anything, on any number of outputs; any other code stands once.
// Front codes 1..12 (T, M, W, MT, MW, F on each side) share one way of splitting the band over both
// sides: T goes with M, W and MW; M with T and W; W with T, M and MT; MT with W; MW with T; F with F.
// Rear 13..18 (T, W, F on each side) and the centre 19..21 alike: T and W together, F alone. The
// subwoofer 24 does not go with 22 or 23; 25 and 26 go with anything.
#pragma once

#include "platform/core/WinTypes.h"

class CPlacementRule {
public:
    // Whether codes a and b may be on two different outputs at once.
    static bool Together(int a, int b);
    // Whether the eight codes may stand together: each in 0..26 and every pair Together.
    static bool Allows(const BYTE* codes);
    // Whether a map whose codes are all in range may still not stand together: what a file read
    // refuses (a code out of range is the range check's, which puts the default map back).
    static bool Refuses(const BYTE* codes);
    // Whether output out may take code beside the other seven codes (a code above 26 on another
    // output blocks nothing). Code 0 is always offered.
    static bool Offers(const BYTE* codes, int out, int code);
    // Output by output, a code that cannot stand beside the codes kept before it becomes 0, as if
    // the outputs had been picked in order and a position no popup offers had been left empty.
    // Codes out of range stay (the range check's) and block nothing. True when any changed.
    static bool Clean(BYTE* codes);
};
