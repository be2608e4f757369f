/*
 * Checks the start values of the program-wide globals, with no reset before them. It also checks
 * that named state flags are aliases of elements of shared arrays and that the speaker map and
 * preset number are adjacent. A few small helpers are tested, along with the rule matching the
 * boot phone mode against the input type.
 */
#include "model/Globals.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Globals, InitialValues) {
    // long long holds every value checked here, including the 64-bit counter frequency.
    const struct {
        const char* name;
        long long value, want;
    } numbers[] = {
        {"g_nDelayUnit", g_nDelayUnit, 1},         {"g_nUsbVid", g_nUsbVid, 0x0483},
        {"g_nUsbPid", g_nUsbPid, 0x5750},          {"g_nUsbVersion", g_nUsbVersion, 0x0200},
        {"g_nNetPort", g_nNetPort, 8899},          {"g_nViewMode", g_nViewMode, 1},
        {"g_bShowAllCurves", g_bShowAllCurves, 1}, {"g_nDeviceType", g_nDeviceType, 2},
        {"g_nDeviceAddr", g_nDeviceAddr, 1},       {"g_llPerfFreq", g_llPerfFreq, 1000000000LL},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(n.value, n.want) << n.name;
    EXPECT_STREQ(g_strUnlockEntry, "318640");
    EXPECT_STREQ(g_strCustom, "Custom");
    EXPECT_EQ(g_clrEffectCurve, (ArgbColor{220, 255, 0, 0}));
    EXPECT_EQ(g_clrOutCurve[7].ToColorRef(), RGB(0, 0, 255));
    EXPECT_EQ(g_fontSpecArial16Heavy.weight, 1200);
}

TEST(Globals, NamedStateFlagsAreElements) {
    g_bDataLocked = 1;
    g_bSourceTypeMatch = 1;
    EXPECT_EQ(g_nStateFlags[30], 1);
    EXPECT_EQ(g_nStateFlags[38], 1);
    // Comparing addresses shows each named flag is the array element itself, not a copy kept in
    // step with it.
    EXPECT_EQ(&g_bDataUnlocked, &g_nStateFlags[31]);
    EXPECT_EQ(&g_bOldAllPresetsFile, &g_nStateFlags[33]);
    EXPECT_EQ(&g_bNetEnabled, &g_linkStatus[3]);
    // The speaker map and the preset number are 16 bytes in a row.
    EXPECT_EQ(reinterpret_cast<BYTE*>(&g_curPresetNo), reinterpret_cast<BYTE*>(&g_speakerMap) + 8);
    // The flags are set back to 0 so that later tests start with them clear.
    g_bDataLocked = 0;
    g_bSourceTypeMatch = 0;
}

TEST(Globals, SmallFunctions) {
    // Hex output is uppercase and padded to four digits: 0x483 gives "0483", while five digits
    // stay unpadded. Decimal output is not padded.
    EXPECT_STREQ(NumberToText(0x483, 16), "0483");
    EXPECT_STREQ(NumberToText(0xABCDE, 16), "ABCDE");
    EXPECT_STREQ(NumberToText(10, 10), "10");
    // 1500000000 counts at g_llPerfFreq's 1000000000 per second is 1.5 s, printed with six
    // decimals and a trailing space.
    EXPECT_STREQ(FormatElapsedSeconds(1500000000LL), "延时(秒)=1.500000 ");
    EXPECT_STREQ(GetSwTag(2), "DOZI-DE1.11");
    EXPECT_STREQ(GetSwTag(3), "VORI-RA1.04 (K4plus)");
    EXPECT_STREQ(GetSwTag(4), "VURI-DO1.01 (R27VQ)");
    EXPECT_STREQ(GetSwTag(0), "ZUZI-RU1.13 (K3)");
    g_serialFlags[5] = 7;
    // ResetSerialFlags zeroes the serial flags, here element 5.
    ResetSerialFlags();
    EXPECT_EQ(g_serialFlags[5], 0);
    g_bChinese = 1;
    // LangText returns its second argument while g_bChinese is set, and its first otherwise.
    EXPECT_STREQ(LangText(g_strPrompt, g_strPromptCn), "提示");
    g_bChinese = 0;
    EXPECT_STREQ(LangText(g_strPrompt, g_strPromptCn), "Prompting");
}

TEST(Globals, SourceTypeMatchRule) {
    // Rows: byte 4 of g_bootSource (0..5 and 255); columns: input type 0..5.
    const struct {
        int a;
        const char* row;
    } table[] = {
        {0, "101001"}, {1, "010100"}, {2, "101001"},   {3, "010100"},
        {4, "000010"}, {5, "101001"}, {255, "000000"},
    };
    for (const auto& r : table)
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ(ComputeSourceTypeMatch(r.a, b), r.row[b] - '0') << r.a << "/" << b;

    g_bootSource.phoneMode = 2;
    g_pcSourceSet.inputType = 5;
    // UpdateSourceTypeMatch reads the boot phone mode and the PC input type, stores the result in
    // g_bSourceTypeMatch, and returns it.
    EXPECT_EQ(UpdateSourceTypeMatch(), 1);
    EXPECT_EQ(g_bSourceTypeMatch, 1);
    // Phone mode 255 matches no input type.
    g_bootSource.phoneMode = 255;
    EXPECT_EQ(UpdateSourceTypeMatch(), 0);
    EXPECT_EQ(g_bSourceTypeMatch, 0);
}
