// Which answer names the record a read asked for: only the header bytes the device echoes count.
#include "wire/FrameBuilder.h"
#include "wire/LinkFrame.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a read's header with the header bytes of an answer, and says whether the answer
// belongs to that read.
TEST(LinkFrameTest, AnAnswerNamesTheReadsRecordOnlyByTheBytesTheDeviceEchoes) {
    struct Row {
        const char* what;
        FrameHeader read;
        // In the true rows, the read's third to sixth header values line up with these four bytes.
        int preset, group, index, chunk; // the answer's header bytes
        bool answers;
    } rows[] = {
        {"the system data with another byte 9 and preset byte",
         {FRAME_READ, 1, 0, GROUP_SYSTEM, CMD_SYSTEM_DATA, 0, 0},
         3,
         GROUP_SYSTEM,
         CMD_SYSTEM_DATA,
         FRAME_BANK,
         true},
        {"the source settings with another byte 9",
         {FRAME_READ, 1, 0, GROUP_SYSTEM, CMD_SOURCE_SET, 0, 0},
         0,
         GROUP_SYSTEM,
         CMD_SOURCE_SET,
         5,
         true},
        {"another system record",
         {FRAME_READ, 1, 0, GROUP_SYSTEM, CMD_SYSTEM_DATA, 0, 0},
         0,
         GROUP_SYSTEM,
         CMD_SOURCE_SET,
         0,
         false},
        {"the system record's number in another group",
         {FRAME_READ, 1, 0, GROUP_SYSTEM, CMD_SYSTEM_DATA, 0, 0},
         0,
         GROUP_INPUT,
         CMD_SYSTEM_DATA,
         0,
         false},
        {"a stored preset's name with another byte 9",
         {FRAME_READ, 1, 4, GROUP_SYSTEM, CMD_PRESET_NAME, 0, 0},
         4,
         GROUP_SYSTEM,
         CMD_PRESET_NAME,
         FRAME_BANK,
         true},
        {"another preset's name",
         {FRAME_READ, 1, 4, GROUP_SYSTEM, CMD_PRESET_NAME, 0, 0},
         0,
         GROUP_SYSTEM,
         CMD_PRESET_NAME,
         0,
         false},
        {"a stored input as asked",
         {FRAME_READ, 1, 2, GROUP_INPUT, 3, FRAME_BANK, 0},
         2,
         GROUP_INPUT,
         3,
         FRAME_BANK,
         true},
        {"a stored input read into the live set",
         {FRAME_READ, 1, 2, GROUP_INPUT, 3, FRAME_BANK, 0},
         2,
         GROUP_INPUT,
         3,
         0,
         false},
        {"another preset's input",
         {FRAME_READ, 1, 2, GROUP_INPUT, 3, FRAME_BANK, 0},
         0,
         GROUP_INPUT,
         3,
         FRAME_BANK,
         false},
        {"another input",
         {FRAME_READ, 1, 2, GROUP_INPUT, 3, FRAME_BANK, 0},
         2,
         GROUP_INPUT,
         4,
         FRAME_BANK,
         false},
    };
    // The rows expect system records to match whatever their chunk byte holds, and system data to
    // match whatever its preset byte holds. Preset names must match on the preset byte. Input
    // records must match on preset, index and chunk.
    for (const Row& r : rows) {
        const auto read = BuildFrame(r.read, nullptr, LinkFrame::CHUNK_SIZE);
        // A frame that cannot be built stops the whole test, because every later check would
        // depend on it.
        ASSERT_NE(read, nullptr);
        // The message adds the row's description and, depending on the expected result, whether a
        // real answer was rejected or a wrong one was accepted.
        EXPECT_EQ(LinkFrame::AnswersRead(read->GetData(), r.preset, r.group, r.index, r.chunk), r.answers)
            << r.what
            << (r.answers ? ": the device's own answer is taken for another record's"
                          : ": another record's answer is taken for the one asked for");
    }
}

} // namespace
