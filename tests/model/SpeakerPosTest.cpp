/*
 * Checks the speaker-position model: a table of 27 position codes, each blocked, taken or free,
 * plus eight output slots from POS_STATE_OUTPUTS that hold the code each output uses. Most tests
 * call SelectSpeakerPos and ReleaseSpeakerPos and compare the whole table, written by States() as
 * one digit per code, with an expected string. Others cover the groups rebuilt from the output
 * codes, left/right pairing, removal of repeated codes, the input option table and the position
 * names. The fixture resets the globals and zeroes every output code, and the sequence test
 * repeats that reset between sequences.
 */
#include "model/Globals.h"
#include "model/SpeakerPos.h"
#include "support/ResetGlobals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// States of codes 0..26 as digits: 1 blocked, 2 taken, 3 free.
std::string States() {
    // Adds each state to '0', so every state must be a single digit; the expected strings are one
    // character per code.
    std::string s;
    for (int c = 0; c < NUM_SPEAKER_CODES; ++c)
        s += static_cast<char>('0' + g_posState[c]);
    return s;
}

// Writes the listed codes in order to consecutive output slots from POS_STATE_OUTPUTS; slots past
// the end of a shorter list keep their old codes.
void SetCodes(std::initializer_list<int> codes) {
    int k = 0;
    for (int c : codes)
        g_posState[POS_STATE_OUTPUTS + k++] = static_cast<BYTE>(c);
}

class SpeakerPosTest : public ::testing::Test {
protected:
    // The output codes are zeroed after both resets, so no output holds a position when a test or
    // sequence starts.
    void SetUp() override {
        r9test::ResetModelGlobals();
        ResetSpeakerStates();
        SetCodes({0, 0, 0, 0, 0, 0, 0, 0});
    }
};

//                         0 1-6    7-12   13-18  19-21 22-26
const std::string kAllFree = "3"
                             "333333"
                             "333333"
                             "333333"
                             "333"
                             "33333";

} // namespace

TEST(SpeakerPosStartUp, StatesAndGroups) {
    // Without a fixture, the table is the one InitData leaves: codes 0, 6, 12, 15, 18, 22 and 23
    // are taken, codes 19 to 21, 25 and 26 are free, and the rest are blocked.
    InitData();
    EXPECT_EQ(States(), "2"
                        "111112"
                        "111112"
                        "112112"
                        "333"
                        "22133");
    // The saved initial table differs from the live one: each of its 27 bytes holds 3, the free
    // state.
    EXPECT_EQ(std::string(g_posStateInit, g_posStateInit + 27), std::string(27, '\3'));
    EXPECT_EQ(g_spkGroups.subwoofer.linkFlag, 0);
    EXPECT_EQ(g_spkGroups.subwoofer.members[6], 6);
    EXPECT_EQ(g_spkGroups.frontLeft.linkFlag, -1);
}

// Each step is (select or release, code, output); the states after each step are checked.
TEST_F(SpeakerPosTest, RuleSequences) {
    // after is the whole expected States() string once the step has run; kAllFree means every code
    // is free again.
    struct Step {
        bool select;
        int code;
        const char* after;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // A worked step: selecting code 1 gives "233131" and "333131", so code 1 becomes taken and
    // codes 4, 6, 10 and 12 become blocked. In "both full ranges", releasing 6 frees code 6 but
    // leaves 1 to 5 blocked while 12 is still taken. A sequence need not end all free
    // ("subwoofers" leaves 26 taken) because the next sequence resets first. Codes 27, 200 and -1
    // change nothing.
    const Sequence sequences[] = {
        {"front tweeter then midrange, released again",
         {{true, 1,
           "3"
           "233131"
           "333131"
           "333333"
           "333"
           "33333"},
          {true, 2,
           "3"
           "223111"
           "333111"
           "333333"
           "333"
           "33333"},
          {false, 2,
           "3"
           "233131"
           "333131"
           "333333"
           "333"
           "33333"},
          {false, 1, kAllFree.c_str()}}},
        {"front woofer then tweeter",
         {{true, 3,
           "3"
           "332311"
           "333311"
           "333333"
           "333"
           "33333"},
          {true, 1,
           "3"
           "232111"
           "333111"
           "333333"
           "333"
           "33333"}}},
        {"tweeter replaced by midrange-tweeter",
         {{true, 1,
           "3"
           "233131"
           "333131"
           "333333"
           "333"
           "33333"},
          {false, 1, kAllFree.c_str()},
          {true, 4,
           "3"
           "113211"
           "113311"
           "333333"
           "333"
           "33333"}}},
        {"both full ranges, then the left one released",
         {{true, 6,
           "3"
           "111112"
           "111113"
           "333333"
           "333"
           "33333"},
          {true, 12,
           "3"
           "111112"
           "111112"
           "333333"
           "333"
           "33333"},
          {false, 6,
           "3"
           "111113"
           "111112"
           "333333"
           "333"
           "33333"},
          {false, 12, kAllFree.c_str()}}},
        {"rear tweeters",
         {{true, 13,
           "3"
           "333333"
           "333333"
           "231331"
           "333"
           "33333"},
          {true, 16,
           "3"
           "333333"
           "333333"
           "231231"
           "333"
           "33333"},
          {false, 13,
           "3"
           "333333"
           "333333"
           "331231"
           "333"
           "33333"},
          {false, 16, kAllFree.c_str()}}},
        {"rear full ranges",
         {{true, 15,
           "3"
           "333333"
           "333333"
           "112113"
           "333"
           "33333"},
          {true, 18,
           "3"
           "333333"
           "333333"
           "112112"
           "333"
           "33333"},
          {false, 15,
           "3"
           "333333"
           "333333"
           "113112"
           "333"
           "33333"},
          {false, 18, kAllFree.c_str()}}},
        {"centre",
         {{true, 19,
           "3"
           "333333"
           "333333"
           "333333"
           "231"
           "33333"},
          {true, 20,
           "3"
           "333333"
           "333333"
           "333333"
           "221"
           "33333"},
          {false, 19,
           "3"
           "333333"
           "333333"
           "333333"
           "321"
           "33333"},
          {false, 20, kAllFree.c_str()},
          {true, 21,
           "3"
           "333333"
           "333333"
           "333333"
           "112"
           "33333"},
          {false, 21, kAllFree.c_str()}}},
        {"subwoofers",
         {{true, 22,
           "3"
           "333333"
           "333333"
           "333333"
           "333"
           "23133"},
          {true, 23,
           "3"
           "333333"
           "333333"
           "333333"
           "333"
           "22133"},
          {false, 22,
           "3"
           "333333"
           "333333"
           "333333"
           "333"
           "32133"},
          {false, 23, kAllFree.c_str()},
          {true, 24,
           "3"
           "333333"
           "333333"
           "333333"
           "333"
           "11233"},
          {false, 24, kAllFree.c_str()},
          {true, 25,
           "3"
           "333333"
           "333333"
           "333333"
           "333"
           "33323"},
          {true, 26,
           "3"
           "333333"
           "333333"
           "333333"
           "333"
           "33322"},
          {false, 25,
           "3"
           "333333"
           "333333"
           "333333"
           "333"
           "33332"}}},
        {"codes above 26 change nothing",
         {{true, 27, kAllFree.c_str()}, {false, 200, kAllFree.c_str()}, {true, -1, kAllFree.c_str()}}},
    };
    // SetUp is called here so each sequence starts from the same reset state; for the first
    // sequence it repeats the reset the framework already did.
    for (const Sequence& seq : sequences) {
        SetUp();
        int n = 0;
        for (const Step& s : seq.steps) {
            // The second argument is the output index; every step uses output 0.
            if (s.select)
                SelectSpeakerPos(s.code, 0);
            else
                ReleaseSpeakerPos(s.code, 0);
            EXPECT_EQ(States(), s.after) << seq.name << ", step " << n;
            ++n;
        }
    }
}

TEST_F(SpeakerPosTest, NoPositionCode) {
    // Selecting code 0, the no-position code, for output 3 marks it taken.
    SelectSpeakerPos(0, 3);
    EXPECT_EQ(g_posState[0], POS_TAKEN);
    // Other outputs still have no position: "none" stays taken.
    ReleaseSpeakerPos(0, 3);
    EXPECT_EQ(g_posState[0], POS_TAKEN);
    // Now output 0 is the only output with code 0, so releasing it frees the code: code 0 is freed
    // only when no other output slot still holds it.
    SetCodes({0, 1, 2, 3, 7, 8, 9, 22});
    ReleaseSpeakerPos(0, 0);
    EXPECT_EQ(g_posState[0], POS_FREE);
    // An output index outside 0..7 is ignored.
    g_posState[0] = POS_TAKEN;
    ReleaseSpeakerPos(0, 8);
    ReleaseSpeakerPos(0, -1);
    EXPECT_EQ(g_posState[0], POS_TAKEN);
}

TEST_F(SpeakerPosTest, RemoveDuplicates) {
    // Code 1 repeats at outputs 0, 1 and 7. The call returns 1 and zeroes the later two, keeping
    // the first, and output 2's code 7 is left as it is. A second pass finds no repeat and returns
    // 0.
    SetCodes({1, 1, 7, 0, 0, 0, 0, 1});
    EXPECT_EQ(RemoveRefusedPositions(), 1);
    EXPECT_EQ(std::string(g_posState + 28, g_posState + 36), std::string("\1\0\7\0\0\0\0\0", 8));
    EXPECT_EQ(RemoveRefusedPositions(), 0);
    // Returns 1 while any output code is nonzero and 0 once all of them are 0.
    EXPECT_EQ(IsAnyOutputMapped(), 1);
    SetCodes({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(IsAnyOutputMapped(), 0);

    // The arguments are output indexes, compared through their codes: outputs 0 and 1 hold 1 and
    // 5, and outputs 3 and 4 hold 13 and 14.
    SetCodes({1, 5, 6, 13, 14, 22, 23, 0});
    EXPECT_EQ(IsSameSpeakerGroup(0, 1), 1);
    EXPECT_EQ(IsSameSpeakerGroup(0, 2), 0); // full range is in no group
    EXPECT_EQ(IsSameSpeakerGroup(3, 4), 1);
    EXPECT_EQ(IsSameSpeakerGroup(5, 6), 0); // subwoofers are not compared
    EXPECT_EQ(IsSameSpeakerGroup(0, 8), 0);
}

TEST_F(SpeakerPosTest, GroupRebuild) {
    struct Case {
        std::vector<int> codes;
        int flLink, flKind, fl0, fl1, fl2;
    };
    // Each case gives the output codes and the expected front-left link flag, kind and first three
    // codes (-1 for an empty one). Codes 1 and 3 give kind 2, 2 and 1 give kind 1, 2 and 3 give
    // kind 3, and 1, 2 and 3 give kind 4. Adding 4, or pairing 1 with 6, makes flag and kind -1.
    const Case cases[] = {
        {{1, 3, 0, 0, 0, 0, 0, 0}, 0, 2, 1, 3, -1},  {{2, 1, 0, 0, 0, 0, 0, 0}, 0, 1, 2, 1, -1},
        {{2, 3, 0, 0, 0, 0, 0, 0}, 0, 3, 2, 3, -1},  {{1, 2, 3, 0, 0, 0, 0, 0}, 0, 4, 1, 2, 3},
        {{1, 2, 3, 4, 0, 0, 0, 0}, -1, -1, 1, 2, 3}, {{1, 6, 0, 0, 0, 0, 0, 0}, -1, -1, 1, -1, -1},
    };
    for (const Case& c : cases) {
        // All eight slots are written in each case, so no code from an earlier case survives.
        for (int k = 0; k < 8; ++k)
            g_posState[POS_STATE_OUTPUTS + k] = static_cast<BYTE>(c.codes[k]);
        g_spkGroups.Rebuild();
        const FrontSpeakerGroup& fl = g_spkGroups.frontLeft;
        EXPECT_EQ(fl.linkFlag, c.flLink) << c.codes[0] << c.codes[1];
        EXPECT_EQ(fl.kind, c.flKind) << c.codes[0] << c.codes[1];
        EXPECT_EQ(fl.codes[0], c.fl0);
        EXPECT_EQ(fl.codes[1], c.fl1);
        EXPECT_EQ(fl.codes[2], c.fl2);
    }

    SetCodes({1, 3, 7, 9, 19, 20, 13, 23});
    bool hidden = false;
    // This map must make Rebuild call the callback at least once; the test checks only that it was
    // called.
    g_spkGroups.Rebuild([&] { hidden = true; });
    EXPECT_TRUE(hidden);
    const FrontSpeakerGroup& fl = g_spkGroups.frontLeft;
    const FrontSpeakerGroup& fr = g_spkGroups.frontRight;
    // members is indexed by output and holds the output's own index or -1. Outputs 0 and 1 (codes
    // 1 and 3) are front left, and outputs 2 and 3 (codes 7 and 9) are front right.
    EXPECT_EQ(std::vector<int>(fl.members, fl.members + 8), (std::vector<int>{0, 1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(std::vector<int>(fr.members, fr.members + 8), (std::vector<int>{-1, -1, 2, 3, -1, -1, -1, -1}));
    EXPECT_EQ(fr.kind, 2);
    EXPECT_EQ(fr.linkFlag, 0);
    EXPECT_EQ(g_spkGroups.centre.linkFlag, 0);
    EXPECT_EQ(g_spkGroups.rearLeft.linkFlag, -1);
    // Output 6 holds code 13, so rear left lists it; the subwoofer flag is -1 here, though it was
    // 0 after InitData.
    EXPECT_EQ(g_spkGroups.rearLeft.members[6], 6);
    EXPECT_EQ(g_spkGroups.subwoofer.linkFlag, -1);
}

TEST_F(SpeakerPosTest, LeftRightPairs) {
    auto pairs = [](const LRPair* p) {
        std::vector<std::pair<int, int>> v;
        for (int n = 0; n < 4; ++n)
            if (p[n].used)
                v.emplace_back(p[n].first, p[n].second);
        return v;
    };
    using V = std::vector<std::pair<int, int>>;

    SetCodes({7, 1, 0, 0, 0, 0, 0, 0});
    // Codes 7 and 1 on outputs 0 and 1 give one candidate in output order. The link pair puts
    // output 1, which holds code 1, first.
    EXPECT_EQ(FindLRPairs(), 1);
    EXPECT_EQ(pairs(g_lrPairCand), (V{{0, 1}}));
    EXPECT_EQ(BuildLRLinkPairs(), 1);
    EXPECT_EQ(pairs(g_lrPairs), (V{{1, 0}}));

    // Front subwoofers pair only for the link, left first as well.
    SetCodes({26, 25, 23, 0, 22, 0, 0, 0});
    // Only outputs 2 and 4 (codes 23 and 22) form a candidate; the link pairs also join outputs 1
    // and 0, which hold 25 and 26, and list that pair first.
    EXPECT_EQ(FindLRPairs(), 1);
    EXPECT_EQ(pairs(g_lrPairCand), (V{{2, 4}}));
    EXPECT_EQ(BuildLRLinkPairs(), 1);
    EXPECT_EQ(pairs(g_lrPairs), (V{{1, 0}, {4, 2}}));

    // Duplicates from a file chain outputs; a fifth pair is dropped.
    SetCodes({1, 7, 1, 7, 1, 7, 1, 7});
    // With alternating codes, each pair of neighbouring outputs becomes a candidate. There are
    // only four slots, so the pair of outputs 4 and 5 and any later pairs are lost.
    EXPECT_EQ(FindLRPairs(), 1);
    EXPECT_EQ(pairs(g_lrPairCand), (V{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    BuildLRLinkPairs();
    // Each link pair starts with the output that holds code 1, so the order flips from one pair to
    // the next.
    EXPECT_EQ(pairs(g_lrPairs), (V{{0, 1}, {2, 1}, {2, 3}, {4, 3}}));

    SetCodes({1, 2, 3, 6, 19, 21, 24, 0});
    // No code here has a partner, so both calls return 0 and the link pairs from the previous map
    // are gone.
    EXPECT_EQ(FindLRPairs(), 0);
    EXPECT_EQ(BuildLRLinkPairs(), 0);
    EXPECT_TRUE(pairs(g_lrPairs).empty());
}

TEST(SpeakerTables, InputOptionsAndCopyBuffer) {
    InputOptionTable t{};
    // Init sets choice to 6, clears entry 0 of activeRow and sets entries 1 to 6.
    t.Init();
    EXPECT_EQ(t.choice, 6);
    EXPECT_EQ(std::vector<int>(t.activeRow, t.activeRow + 7), (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
    // GetRow(group, row) returns seven flags for a row that exists, and nullptr for a row or group
    // outside the table.
    ASSERT_NE(t.GetRow(2, 3), nullptr);
    EXPECT_EQ(std::vector<int>(t.GetRow(2, 3), t.GetRow(2, 3) + 7), (std::vector<int>{1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(t.GetRow(1, 5), nullptr);
    EXPECT_EQ(t.GetRow(2, 4), nullptr);
    EXPECT_EQ(t.GetRow(3, 0), nullptr);

    t.choice = 2; // Phone, offered by group 0 row 1
    // SelectRow keeps the choice when the row offers it and falls back to 6 when it doesn't; a
    // missing row leaves only entry 6 set.
    t.SelectRow(0, 1);
    EXPECT_EQ(t.choice, 2);
    t.SelectRow(0, 2); // Phone not offered there
    EXPECT_EQ(t.choice, 6);
    t.choice = 1;
    t.SelectRow(1, 5); // missing row: only OFF
    EXPECT_EQ(std::vector<int>(t.activeRow, t.activeRow + 7), (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(t.choice, 6);

    OutCopyBuffer b{3, {0, 0, 0, 1, 0, 0, 0, 0}};
    b.Reset();
    EXPECT_EQ(b.source, -1);
    for (int f : b.flags)
        EXPECT_EQ(f, 0);
}

TEST(SpeakerNames, BothLanguages) {
    // The second argument picks the Chinese name table; code 27 is past the end of the table and
    // gives nullptr.
    EXPECT_STREQ(GetSpeakerPosName(0, false), "NULL");
    EXPECT_STREQ(GetSpeakerPosName(4, false), "FL-M && T");
    EXPECT_STREQ(GetSpeakerPosName(26, false), "FR-Subwoofer");
    EXPECT_STREQ(GetSpeakerPosName(24, true), "超低频");
    EXPECT_EQ(GetSpeakerPosName(27, false), nullptr);
}
