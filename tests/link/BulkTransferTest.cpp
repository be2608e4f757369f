// The bulk transfers as packet lists, the channel operations on a document, and the default mix.
#include "link/BulkTransfer.h"
#include "devsim/DeviceProtocol.h"
#include "link/RecordGate.h"
#include "model/DeviceStateSerials.h"
#include "model/Filter.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/RecordFrames.h"
#include "wire/LinkFrame.h"
#include "support/ResetLinkGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The view's part, as far as the batches see it: the queue is a list, the master hold queues the
// system data as the view does.
struct FakeHost : CBulkHost {
    // linkOpen is the answer to IsLinkOpen, and the tests close it to check that nothing gets
    // queued.
    BOOL linkOpen = TRUE;
    int batch = 0;
    BOOL chooseFile = TRUE;
    // failures counts ShowConnectFailure calls, and stores counts StoreDocumentToImage calls.
    int failures = 0;
    // -1 means the batch never called the matching setter.
    int range = -1;
    int progressMode = -1;
    int lockButton = -1;
    int stores = 0;
    std::vector<std::unique_ptr<CSendData>> packets;
    CKTV_Data doc;

    BOOL IsLinkOpen() override { return linkOpen; }
    // The batch count is returned by reference, so the batch can read it and advance it. A test
    // sets it to 13 to continue an earlier count.
    int& BatchCount() override { return batch; }
    // The link's gate as the batches see it: the write of what the program changed, and a read of
    // the source settings where one is asked for (the system data's reads are left out).
    CRecordGate gates[2];
    // Each gate starts from the bytes the globals hold when the host is built, which is after
    // SetUp has switched the master on. Changes then reports only the bytes that differ from this
    // baseline, together with the forced ones.
    FakeHost() {
        gates[0].Forget(RecordBytes(g_systemData));
        gates[1].Forget(RecordBytes(g_pcSourceSet));
    }
    std::uint64_t Gate(int cmd, unsigned forced, BOOL read, const CMasterHold::Mark& mark) {
        // Only system data has a gate of its own. Every other command is handled with the source
        // settings' bytes and gate 1.
        BYTE* copy = cmd == CMD_SYSTEM_DATA ? RecordBytes(g_systemData) : RecordBytes(g_pcSourceSet);
        const unsigned mask = gates[cmd == CMD_SYSTEM_DATA ? 0 : 1].Changes(copy, forced);
        // A read is built only when one is asked for and only for the source settings. A write is
        // built only if the gate found changed or forced bytes, and it carries them as its write
        // mask.
        auto check = read && cmd == CMD_SOURCE_SET ? BuildSystemReadFrame(cmd, 0) : nullptr;
        auto write = mask != 0 ? BuildSystemFrame(cmd, 0) : nullptr;
        if (write)
            write->SetWriteMask(mask);
        // The mark callback gets the write if there is one and the read otherwise, and it is not
        // called when neither frame was built.
        if (mark && (write || check))
            mark(write ? *write : *check);
        // The return value is the write's serial, or 0 when nothing was written. The read goes
        // into the list ahead of the write.
        const std::uint64_t serial = write ? write->GetSerial() : 0;
        if (check)
            packets.push_back(std::move(check));
        if (write)
            packets.push_back(std::move(write));
        return serial;
    }
    // The hold's switch-off and its return both pass through Gate as system-data writes, so they
    // show up in packets like any other frame.
    CMasterHold hold{[this](unsigned forced, BOOL read, const CMasterHold::Mark& mark) {
        return Gate(CMD_SYSTEM_DATA, forced, read, mark);
    }};
    CMasterHold& MasterHold() override { return hold; }
    // A plain queued write forces no bytes and takes no mark, so it goes out only if the gate
    // finds a change.
    void QueueRecordWrite(int cmd, BOOL read) override { Gate(cmd, 0, read, nullptr); }
    void ClaimRecordBytes(int cmd, unsigned mask) override {
        gates[cmd == CMD_SYSTEM_DATA ? 0 : 1].Claim(mask);
    }
    // The last two arguments are ignored. The check is a plain read of the input channel for that
    // preset.
    std::unique_ptr<CSendData> InputCheckFrame(int preset, int index, int, std::uint64_t) override {
        return BuildReadFrame(preset, GROUP_INPUT, index, FALSE, TRUE);
    }
    void AddPacket(std::unique_ptr<CSendData> p) override { packets.push_back(std::move(p)); }
    void ShowConnectFailure() override { ++failures; }
    BOOL ChooseAllPresetsFile() override { return chooseFile; }
    CMusic_InData* GetInput(int i) override { return doc.GetMusic(i); }
    CKTV_OutData* GetOutput(int i) override { return doc.GetOut(i); }
    void StoreDocumentToImage() override {
        ++stores;
        doc.StoreToImage();
    }
    void SetTransferRange(int max) override { range = max; }
    void ShowProgress(int mode) override { progressMode = mode; }
    void SetLockButton(BOOL locked) override { lockButton = locked; }
};

// One packet as the device sees it.
struct Pkt {
    int type, preset, group, index, bank, len, progress;
    bool sendEnd, readEnd;
};

std::vector<Pkt> Decode(const FakeHost& h) {
    std::vector<Pkt> out;
    for (const auto& p : h.packets) {
        const BYTE* f = p->GetData();
        // The header fields are read at their LinkFrame offsets, the length from PayloadLength and
        // the progress from the packet itself.
        Pkt k{f[LinkFrame::OFS_TYPE],
              f[LinkFrame::OFS_PRESET],
              f[LinkFrame::OFS_GROUP],
              f[LinkFrame::OFS_INDEX],
              f[LinkFrame::OFS_CHUNK],
              LinkFrame::PayloadLength(f),
              p->GetProgress(),
              false,
              false};
        // The marks as a closed link reports them: at the frame's end.
        p->NextHidReport();
        // The loop walks every HID report, so the end marks are read at the frame's end as a
        // closed link would report them.
        while (p->NextHidReport()) {
        }
        k.sendEnd = p->IsSendEnd(false) != 0;
        k.readEnd = p->IsReadEnd(false) != 0;
        // Rewind puts the packet back at its start. The same packets are decoded again later in a
        // test, for example after ReleaseLoadHold.
        p->Rewind();
        out.push_back(k);
    }
    return out;
}

bool IsSystem(const Pkt& p, int cmd) {
    // Only a write in the system group counts. A read of the same record does not.
    return p.group == GROUP_SYSTEM && p.index == cmd && p.type == FRAME_WRITE;
}

class BulkTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        r9test::ResetLinkGlobals();
        // The master is on before the host is built, so the hold's first switch-off is a change
        // the gate reports.
        g_systemData.masterOn = 1;
        host = std::make_unique<FakeHost>();
        host->doc.InitLinkTable();
        // The bulk transfer keeps a reference to the host, so TearDown destroys the bulk transfer
        // first.
        bulk = std::make_unique<CBulkTransfer>(*host);
    }
    void TearDown() override {
        bulk.reset();
        host.reset();
        // The entries in g_pOutData are nulled once the host and its document are gone, and the
        // link globals are then reset again.
        for (auto& p : g_pOutData)
            p = nullptr;
        r9test::ResetLinkGlobals();
    }
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<CBulkTransfer> bulk;
};

} // namespace

TEST_F(BulkTransferTest, SendAllPresetsWritesEveryPresetWithTheMasterOff) {
    bulk->SendAllPresets();
    auto v = Decode(*host);
    // There are 107 frames: the hold's master-off, the speaker map, 14 live channel records, 6
    // presets of one name and 14 channels each, and the master's return.
    ASSERT_EQ(v.size(), 2u + 14u + 6u * 15u + 1u);
    EXPECT_TRUE(IsSystem(v[0], CMD_SYSTEM_DATA));
    EXPECT_EQ(host->packets[0]->GetData()[LinkFrame::OFS_PAYLOAD + 6], 0) << "master off first";
    EXPECT_TRUE(IsSystem(v[1], CMD_SPEAKER_MAP));
    // The speaker map and the first live channel both carry progress 0. Only the channel and name
    // frames advance the count.
    EXPECT_EQ(v[1].progress, 0);
    int expect = 0;
    for (int k = 0; k < 14; ++k) {
        const Pkt& p = v[2 + k];
        EXPECT_EQ(p.group, k < 6 ? GROUP_INPUT : GROUP_OUTPUT);
        EXPECT_EQ(p.preset, 0);
        EXPECT_EQ(p.progress, expect++);
    }
    for (int pr = 1; pr <= 6; ++pr) {
        // Preset pr starts at 16 + (pr - 1) * 15. Preset 6 therefore spans 91 to 105, which leaves
        // 106 for the return.
        const size_t base = 16 + static_cast<size_t>(pr - 1) * 15;
        EXPECT_TRUE(IsSystem(v[base], CMD_PRESET_NAME));
        EXPECT_EQ(v[base].preset, pr);
        EXPECT_EQ(v[base].progress, expect++);
        for (int k = 1; k < 15; ++k) {
            EXPECT_EQ(v[base + k].preset, pr);
            EXPECT_EQ(v[base + k].progress, expect++);
            EXPECT_FALSE(v[base + k].sendEnd);
        }
    }
    // 14 live frames plus 6 * 15 preset frames give progress values 0 to 103. The return carries
    // 104, which is also the range.
    EXPECT_EQ(expect, 104);
    // The batch ends with the master's return: a cut before its answer leaves the master off.
    EXPECT_TRUE(IsSystem(v.back(), CMD_SYSTEM_DATA));
    EXPECT_TRUE(v.back().sendEnd);
    EXPECT_EQ(v.back().progress, 104);
    EXPECT_EQ(host->packets.back()->GetData()[LinkFrame::OFS_PAYLOAD + 6], 1) << "master back on";
    EXPECT_EQ(g_systemData.masterOn, 1);
    EXPECT_EQ(host->range, 104);
    // The busy flag stays set, because the batch waits for its end mark to be answered.
    EXPECT_EQ(g_bTransferBusy.load(), 1);
}

TEST_F(BulkTransferTest, SendPresetWithAndWithoutStore) {
    struct Case {
        BOOL store;
        // Storing drops the master hold and adds a second name and the preset number, so the 14th
        // channel then carries the send end.
        std::vector<int> head; // system records before the 14 channel records
        bool masterHeld;
    } cases[] = {
        {FALSE, {CMD_PRESET_NAME, CMD_SPEAKER_MAP}, true},
        {TRUE, {CMD_PRESET_NAME, CMD_SPEAKER_MAP, CMD_PRESET_NAME, CMD_PRESET_NUMBER}, false},
    };
    for (const Case& c : cases) {
        host->packets.clear();
        host->stores = 0;
        bulk->SendPreset(4, c.store, {});
        auto v = Decode(*host);
        size_t i = 0;
        // Without a store, the hold's switch-off comes first, and the return after the channels
        // carries the end.
        if (c.masterHeld) {
            EXPECT_TRUE(IsSystem(v[i++], CMD_SYSTEM_DATA));
        }
        for (size_t k = 0; k < c.head.size(); ++k, ++i) {
            EXPECT_TRUE(IsSystem(v[i], c.head[k])) << "store " << c.store << " at " << i;
            // The head records carry progress 0, 1, 2 and so on in their order.
            EXPECT_EQ(v[i].progress, static_cast<int>(k));
        }
        // The first name record, just after the hold's frame when there is one, is written for
        // preset 4.
        EXPECT_EQ(v[c.masterHeld ? 1 : 0].preset, 4) << "the preset's own name";
        for (int k = 0; k < 14; ++k, ++i) {
            EXPECT_EQ(v[i].group, k < 6 ? GROUP_INPUT : GROUP_OUTPUT);
            EXPECT_EQ(v[i].preset, 4) << "live data written as preset 4";
            EXPECT_EQ(v[i].sendEnd, k == 13 && !c.masterHeld);
        }
        if (c.masterHeld) {
            EXPECT_TRUE(IsSystem(v[i++], CMD_SYSTEM_DATA));
        }
        EXPECT_EQ(i, v.size());
        EXPECT_TRUE(v.back().sendEnd) << "the batch ends with its last frame";
        EXPECT_EQ(v.back().progress, host->range) << "the last frame carries the range maximum";
        EXPECT_EQ(host->stores, c.store ? 1 : 0);
        // Either way, preset 4 becomes the current preset number.
        EXPECT_EQ(g_curPresetNo[0], 4);
    }
}

// A sent file's bytes of the system records go out in the first write of each, whether or not
// they differ from what the program held before; the master's return carries its switch alone.
TEST_F(BulkTransferTest, ASentFilesSystemBytesGoInTheFirstWriteOfTheirRecordEvenUnchanged) {
    // Write masks hold one bit per record byte, so the switch is the bit at masterOn's byte
    // offset.
    constexpr unsigned kSwitch = 1u << offsetof(SystemDataRecord, masterOn);
    struct Case {
        const char* name;
        std::function<void(CBulkTransfer&)> send;
        // The two masks of a file are its system-data bytes and its source-setting bytes, in that
        // order.
        CBulkTransfer::FileBytes file;
    } cases[] = {
        {"a single preset file",
         [](CBulkTransfer& b) {
             b.SendPreset(0, FALSE, {CBulkTransfer::Job::PresetFile, 0}, CBulkTransfer::kWholeInput,
                          {0xFF, 0xFE});
         },
         {0xFF, 0xFE}},
        {"an all-presets archive",
         [](CBulkTransfer& b) {
             b.SendAllPresets(CBulkTransfer::kWholeInput, CBulkTransfer::kAllStored, {0x7F, 0xFF});
         },
         {0x7F, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EndRunning at the start and TakeRunning at the end bracket each case, so the second case
        // does not start inside the first one's batch.
        bulk->EndRunning();
        host->packets.clear();
        c.send(*bulk);
        std::vector<unsigned> system;
        std::vector<unsigned> source;
        for (const auto& p : host->packets) {
            const BYTE* f = p->GetData();
            // Only system-group writes are collected, one mask list per record, so reads and
            // channel frames don't count.
            if (f[LinkFrame::OFS_TYPE] != FRAME_WRITE || f[LinkFrame::OFS_GROUP] != GROUP_SYSTEM)
                continue;
            if (f[LinkFrame::OFS_INDEX] == CMD_SYSTEM_DATA)
                system.push_back(p->GetWriteMask());
            if (f[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET)
                source.push_back(p->GetWriteMask());
        }
        ASSERT_EQ(system.size(), 2u) << "not the hold's switch-off and the return";
        // The switch-off must carry the file's bytes plus the switch bit. The return must carry
        // the switch bit only.
        EXPECT_EQ(system[0], c.file.system | kSwitch)
            << "the hold's switch-off carries bytes " << system[0] << " of the system data, not the file's "
            << c.file.system << " with the switch";
        EXPECT_EQ(system[1], kSwitch) << "the return carries bytes " << system[1] << ", not the switch alone";
        // The source settings are written once, with exactly the file's bytes.
        ASSERT_EQ(source.size(), 1u) << "the file's source settings were not written at the start";
        EXPECT_EQ(source[0], c.file.source) << "the source settings' write carries bytes " << source[0]
                                            << ", not the file's " << c.file.source;
        bulk->TakeRunning();
    }
}

TEST_F(BulkTransferTest, ReadsOfDevicePresets) {
    bulk->ReadAllDevicePresets();
    auto v = Decode(*host);
    // 84 is 6 device presets times 14 channel reads.
    ASSERT_EQ(v.size(), 84u);
    for (size_t k = 0; k < v.size(); ++k) {
        EXPECT_EQ(v[k].type, FRAME_READ);
        EXPECT_EQ(v[k].bank, FRAME_BANK);
        // For example, k=20 gives preset 2 and position 6 in that preset's group of 14, which is
        // the first output.
        EXPECT_EQ(v[k].preset, 1 + static_cast<int>(k) / 14);
        EXPECT_EQ(v[k].group, k % 14 < 6 ? GROUP_INPUT : GROUP_OUTPUT);
        // Only the final read carries the read end.
        EXPECT_EQ(v[k].readEnd, k == 83);
    }

    // A preset of the device read into the live set.
    host->packets.clear();
    // Reading device preset 3 into the live set means the hold's switch-off, 14 reads in bank 0
    // without an end, and then a preset-name write for preset 0 that carries no send end.
    bulk->ReadDevicePreset(3);
    v = Decode(*host);
    ASSERT_EQ(v.size(), 1u + 14u + 1u);
    EXPECT_TRUE(IsSystem(v[0], CMD_SYSTEM_DATA));
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(v[1 + k].bank, 0);
        EXPECT_EQ(v[1 + k].preset, 3);
        EXPECT_FALSE(v[1 + k].readEnd);
    }
    EXPECT_TRUE(IsSystem(v[15], CMD_PRESET_NAME));
    EXPECT_EQ(v[15].preset, 0);
    EXPECT_FALSE(v[15].sendEnd);
    // The load ends with the master's return, queued once the view sent what the data brought.
    EXPECT_EQ(g_systemData.masterOn, 0);
    // The master stays off until ReleaseLoadHold queues the return as the 17th frame. The return
    // then carries the send end and the range as its progress.
    bulk->ReleaseLoadHold();
    v = Decode(*host);
    ASSERT_EQ(v.size(), 1u + 14u + 1u + 1u);
    EXPECT_EQ(g_systemData.masterOn, 1);
    EXPECT_TRUE(IsSystem(v[16], CMD_SYSTEM_DATA));
    EXPECT_TRUE(v[16].sendEnd);
    EXPECT_EQ(v[16].progress, host->range);
    EXPECT_EQ(g_curPresetNo[0], 3);
    EXPECT_EQ(host->progressMode, 1);

    // The live read continues the start-up count.
    host->packets.clear();
    // With the count at 13 and no hold frames, the live read's 14 frames carry progress 13 to 26
    // in FRAME_BANK, and the range becomes 26.
    host->batch = 13;
    bulk->ReadDevicePreset(0);
    v = Decode(*host);
    ASSERT_EQ(v.size(), 14u);
    EXPECT_EQ(v.front().progress, 13);
    EXPECT_EQ(v.back().progress, 26);
    EXPECT_TRUE(v.back().readEnd);
    EXPECT_EQ(v.back().bank, FRAME_BANK);
    EXPECT_EQ(host->range, 26);
    EXPECT_EQ(host->progressMode, 0);
}

// The defaults sent after a slot's read found records out of range join the load, in the view's
// order: the defaults' end mark answered first leaves the batch running and named, the master's
// return ends it. The load counts no end before that return is queued: an end answered while the
// load waits for its data (an earlier batch's) leaves it running.
TEST_F(BulkTransferTest, ABatchQueuedWhileAnotherRunsEndsWithTheLastEndMark) {
    // Loading a slot that is joined by its defaults waits for two end marks. The defaults' send
    // end is answered first, and then the master's return.
    bulk->ReadDevicePreset(3);
    bulk->SendPreset(0, TRUE, {CBulkTransfer::Job::LoadSlot, 3});
    bulk->ReleaseLoadHold();
    // Each EndAnswered call answers one mark. Only the second call ends the load and releases the
    // hold.
    EXPECT_FALSE(bulk->EndAnswered()) << "the defaults' end mark ended the load before its master's return";
    EXPECT_TRUE(bulk->IsRunning());
    EXPECT_TRUE(bulk->EndAnswered()) << "the master's return did not end the load";
    EXPECT_FALSE(bulk->IsRunning());
    EXPECT_EQ(host->hold.Depth(), 0) << "the load left the master held";

    bulk->ReadDevicePreset(3);
    // After only the read, the load still waits for its data and has no return queued, so an
    // answered end leaves it running.
    EXPECT_FALSE(bulk->EndAnswered()) << "an end answered while the slot's load waited for its data ended it";
    EXPECT_TRUE(bulk->IsRunning());
    bulk->ReleaseLoadHold();
    EXPECT_TRUE(bulk->EndAnswered()) << "the master's return did not end the load";

    // A lost link cuts the load while it waits for its data; nothing of it stays counted.
    bulk->ReadDevicePreset(3);
    // TakeRunning reports the cut job and preset and clears them. The next batch's single end then
    // ends that batch.
    const CBulkTransfer::Running running = bulk->TakeRunning();
    EXPECT_EQ(running.job, CBulkTransfer::Job::LoadSlot);
    EXPECT_EQ(running.preset, 3);
    bulk->SendPreset(0, TRUE, {});
    EXPECT_TRUE(bulk->EndAnswered()) << "a lost link's count stayed behind";
}

// Every batch reads the source settings once, at its end: the amplifier may have picked another input
// while no poll ran. What the program changed goes out at the batch's start, before any pick of
// the amplifier's during it.
TEST_F(BulkTransferTest, EveryBatchEndsWithOneReadOfTheSourceSettings) {
    struct Case {
        const char* name;
        std::function<void(CBulkTransfer&)> start;
        // ends is how many EndAnswered calls the batch needs. A slot load joined by its defaults
        // needs two.
        int ends; // end marks to answer
    } cases[] = {
        {"all presets", [](CBulkTransfer& b) { b.SendAllPresets(); }, 1},
        {"preset file",
         [](CBulkTransfer& b) {
             b.SendPreset(0, FALSE, {CBulkTransfer::Job::PresetFile, 0});
         },
         1},
        {"slot save",
         [](CBulkTransfer& b) {
             b.SendPreset(2, TRUE, {CBulkTransfer::Job::SaveSlot, 2});
         },
         1},
        {"slot load",
         [](CBulkTransfer& b) {
             b.ReadDevicePreset(3);
             b.ReleaseLoadHold();
         },
         1},
        {"slot load joined by its defaults",
         [](CBulkTransfer& b) {
             b.ReadDevicePreset(3);
             b.SendPreset(0, TRUE, {CBulkTransfer::Job::LoadSlot, 3});
             b.ReleaseLoadHold();
         },
         2},
        {"live read", [](CBulkTransfer& b) { b.ReadDevicePreset(0); }, 1},
        {"presets read", [](CBulkTransfer& b) { b.ReadAllDevicePresets(); }, 1},
    };
    auto sourceSetFrames = [this](std::vector<int>& types) {
        types.clear();
        for (const auto& p : host->packets) {
            const BYTE* f = p->GetData();
            if (f[LinkFrame::OFS_GROUP] == GROUP_SYSTEM && f[LinkFrame::OFS_INDEX] == CMD_SOURCE_SET)
                types.push_back(f[LinkFrame::OFS_TYPE]);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->packets.clear();
        // The serial taken before the batch starts stands for a poll that is still in flight.
        const std::uint64_t pollBefore = CSendData::LastSerial();
        c.start(*bulk);
        // No poll runs during the batch; one answered late must not replace what its end writes.
        EXPECT_FALSE(g_devStateSerials.Shows(0, pollBefore))
            << "a state report polled before the batch would replace the input it writes at its end";
        std::vector<int> types;
        sourceSetFrames(types);
        EXPECT_TRUE(types.empty()) << "the batch itself carries " << types.size() << " source-set frames";
        // Before any answer, the batch must carry one end-marked frame for each end it waits for.
        const auto queued0 = Decode(*host);
        EXPECT_EQ(std::count_if(queued0.begin(), queued0.end(),
                                [](const Pkt& p) { return p.sendEnd || p.readEnd; }),
                  c.ends)
            << "the batch does not queue an end mark for each end it waits for";
        // Every end except the last must leave the batch running.
        for (int k = 1; k < c.ends; ++k)
            ASSERT_FALSE(bulk->EndAnswered());
        // The packet count is taken before the final answer, so the check below can tell that the
        // source read was queued last and alone.
        const size_t queued = host->packets.size();
        ASSERT_TRUE(bulk->EndAnswered());
        sourceSetFrames(types);
        // The only source-set frame in the whole batch is one read, queued by its end. Nothing
        // changed the source settings, so no write appears.
        EXPECT_EQ(types, (std::vector<int>{FRAME_READ}))
            << "the batch's end does not read the source settings once, or writes what nothing changed";
        EXPECT_EQ(host->packets.size(), queued + 1) << "the end's read is not queued last";
        EXPECT_EQ(host->hold.Depth(), 0) << "the batch left the master held";
    }
    // Played on a device: a file's input reaches it with the master off, and an input the
    // amplifier picks during the batch is the later choice, which the batch's end keeps.
    const struct Road {
        const char* name;
        std::function<void(CBulkTransfer&)> start;
    } roads[] = {
        {"all presets", [](CBulkTransfer& b) { b.SendAllPresets(); }},
        {"preset file",
         [](CBulkTransfer& b) {
             b.SendPreset(0, FALSE, {CBulkTransfer::Job::PresetFile, 0});
         }},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        CDeviceProtocol device;
        device.State().systemData.masterOn = 1;
        // The device starts with the master on and with the program's source settings, so only the
        // file's change differs.
        device.State().sourceSet = g_pcSourceSet;
        host->packets.clear();
        size_t played = 0;
        bool unmuted = false;
        auto play = [&] {
            // Only packets not yet played are fed, so a second call sends just what the end added.
            for (; played < host->packets.size(); ++played) {
                const CSendData& p = *host->packets[played];
                const BYTE input = device.State().sourceSet.inputType;
                const auto result = device.Handle(p.GetData(), p.GetSize(), DevsimTransport::Tcp, false, 1);
                EXPECT_EQ(result.error, "");
                // unmuted records any frame that changed the device's input while its master was
                // on.
                unmuted |= device.State().sourceSet.inputType != input && device.State().systemData.masterOn;
            }
        };
        // The file's input is the next type, wrapping to 0 after the last. Setting it in the
        // globals gives the gate a real change to write at the batch's start.
        const int fileInput = (g_pcSourceSet.inputType + 1) % NUM_INPUT_TYPES;
        g_pcSourceSet.inputType = static_cast<BYTE>(fileInput);
        r.start(*bulk);
        play();
        EXPECT_EQ(int{device.State().sourceSet.inputType}, fileInput)
            << "the file's input never reached the device";
        EXPECT_FALSE(unmuted) << "the device switched to the file's input with its master on";
        const int pick = (fileInput + 1) % NUM_INPUT_TYPES;
        // The device picks yet another input during the batch, and the end's read must leave that
        // pick in place.
        device.State().sourceSet.inputType = static_cast<BYTE>(pick);
        ASSERT_TRUE(bulk->EndAnswered());
        play();
        EXPECT_EQ(int{device.State().sourceSet.inputType}, pick)
            << "the batch's end wrote the file's input over the amplifier's pick";
        EXPECT_EQ(device.State().systemData.masterOn, 1) << "the batch left the device's master off";
    }
    host->packets.clear();
    host->linkOpen = FALSE;
    // With the link closed, the end queues no frames. Its return value is not checked.
    bulk->EndAnswered();
    EXPECT_TRUE(host->packets.empty()) << "a batch's end queued frames without a link";
}

TEST_F(BulkTransferTest, NothingIsQueuedWithoutALink) {
    host->linkOpen = FALSE;
    bulk->SendAllPresets();
    bulk->SendPreset(0, FALSE, {CBulkTransfer::Job::PresetFile, 0});
    bulk->SendPreset(2, TRUE, {CBulkTransfer::Job::SaveSlot, 2});
    bulk->SendInputChannel(1);
    bulk->SendOutputChannel(1);
    EXPECT_FALSE(bulk->ReadAllDevicePresets());
    bulk->ReadDevicePreset(2);
    EXPECT_TRUE(host->packets.empty());
    // Only three of the seven calls report a failure. The other sends queue nothing and report
    // nothing.
    EXPECT_EQ(host->failures, 3) << "stored preset send, presets read, device preset read";

    host->linkOpen = TRUE;
    host->chooseFile = FALSE;
    // With the link open but no file chosen, the presets read is still refused and queues nothing.
    EXPECT_FALSE(bulk->ReadAllDevicePresets());
    EXPECT_TRUE(host->packets.empty());
}

TEST_F(BulkTransferTest, ChannelSendsBracketTheRecordWithTheLevelChunk) {
    bulk->SendOutputChannel(2);
    auto v = Decode(*host);
    // The output send brackets its 296-byte record with two 8-byte level chunks. The first chunk
    // switches the channel off, and the second restores the channel's own enabled value.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].group, GROUP_OUTPUT);
    EXPECT_EQ(v[0].len, 8);
    EXPECT_EQ(v[1].len, 296);
    EXPECT_EQ(v[2].len, 8);
    EXPECT_EQ(host->packets[0]->GetData()[LinkFrame::OFS_PAYLOAD], 0) << "switched off first";
    EXPECT_EQ(host->packets[2]->GetData()[LinkFrame::OFS_PAYLOAD], host->doc.GetOut(2)->GetEnabled());

    host->packets.clear();
    bulk->SendInputChannel(1);
    v = Decode(*host);
    // The input send adds the hold around the same bracket: master-off, chunk, the 288-byte input
    // record, chunk, return.
    ASSERT_EQ(v.size(), 5u);
    EXPECT_TRUE(IsSystem(v[0], CMD_SYSTEM_DATA));
    EXPECT_EQ(v[2].group, GROUP_INPUT);
    EXPECT_EQ(v[2].len, 288);
    EXPECT_TRUE(IsSystem(v[4], CMD_SYSTEM_DATA));
}

TEST_F(BulkTransferTest, EqResetsUseTheDefaultCentres) {
    CKTV_OutData* out7 = host->doc.GetOut(6);
    // Band 1 is moved off its default first, so the reset has something to undo.
    out7->GetBand(1)->SetFreq(900, TRUE);
    bulk->ResetOutputEq(6);
    const int oct[10] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(out7->GetBand(b)->GetFreq(), oct[b]);
        EXPECT_TRUE(out7->GetBand(b)->IsBypassed());
    }
    // The reset goes out as one frame, and the image's record holds the restored frequency.
    ASSERT_EQ(host->packets.size(), 1u);
    EXPECT_EQ(g_curImage.outputs[6].bands[1].freq.Get(), 65);

    // A linked pair is reset together, with the master held around it.
    host->packets.clear();
    // Outputs 0 and 1 share link group 9. Output 0 is current, so the reset covers both.
    g_nOutLinkGroup[0] = 9;
    g_nOutLinkGroup[1] = 9;
    g_nCurOut = 0;
    host->doc.GetOut(1)->GetBand(4)->SetFreq(70, TRUE);
    bulk->ResetLinkedOutputEq();
    EXPECT_EQ(host->doc.GetOut(1)->GetBand(4)->GetFreq(), 50);
    auto v = Decode(*host);
    // The pair's reset is four frames: the hold, output 0, output 1 and the return.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].index, 0);
    EXPECT_EQ(v[2].index, 1);

    host->packets.clear();
    bulk->ResetInputEq(2);
    CMusic_InData* in = host->doc.GetMusic(2);
    // These are spot checks of single input bands after their reset.
    EXPECT_EQ(in->GetBand(2)->GetFreq(), 53);
    EXPECT_EQ(in->GetBand(14)->GetFreq(), 20000);
    EXPECT_EQ(in->GetBand(15)->GetFreq(), 630);
    EXPECT_EQ(in->GetBand(30)->GetFreq(), 20000);
}

TEST_F(BulkTransferTest, PastingOntoATweeterRaisesItsCrossover) {
    CKTV_OutData* src = host->doc.GetOut(1);
    CKTV_OutData* dst = host->doc.GetOut(3);
    // Position code 7 makes the destination a tweeter, so the crossover rules apply after the
    // copy.
    dst->SetPositionCode(7);
    // The copy brings the source's crossover; the rules then apply to it.
    src->GetHPF()->SetFreq(80, TRUE);
    src->GetLPF()->SetFreq(500, TRUE);
    src->GetHPF()->SetSlope(8, TRUE);
    src->GetBand(0)->SetFreq(123, TRUE);
    bulk->PasteOutput(1, 3);
    // The EQ band is copied as it stands, while the high-pass and low-pass are moved to 1000 and
    // 20000 and the slope to 1.
    EXPECT_EQ(dst->GetBand(0)->GetFreq(), 123);
    EXPECT_EQ(dst->GetHPF()->GetFreq(), 1000);
    EXPECT_EQ(dst->GetLPF()->GetFreq(), 20000);
    EXPECT_EQ(dst->GetHPF()->GetSlope(), 1);
    auto v = Decode(*host);
    // The paste is sent as the same three-frame bracket, with the 296-byte record for output 3 in
    // the middle.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].index, 3);
    EXPECT_EQ(v[1].len, 296);

    // Not a tweeter: the source's crossover stays as it is.
    dst->SetPositionCode(6);
    bulk->PasteOutput(1, 3);
    EXPECT_EQ(dst->GetHPF()->GetFreq(), 80);
    EXPECT_EQ(dst->GetLPF()->GetFreq(), 500);
    EXPECT_EQ(dst->GetHPF()->GetSlope(), 8);
}

TEST(BulkMixDefaults, LevelsByCodeAndDeviceType) {
    struct Case {
        int code, type;
        std::vector<int> levels; // empty: refused
    } cases[] = {
        {0, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {20, 2, {50, 50, 0, 0, 50, 50, 50, 50, 50, 50, 0, 0, 50, 50}},
        {25, 2, {100, 0, 0, 0, 100, 0, 100, 0, 100, 0, 0, 0, 100, 0}},
        {24, 2, {100, 100, 0, 0, 100, 100, 100, 100, 100, 100, 0, 0, 100, 100}},
        {14, 4, {0, 0, 100, 0, 0, 0, 100, 0, 100, 0, 0, 0, 0, 0}},
        {14, 3, {0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0}},
        {17, 3, {0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0}},
        {26, 4, {0, 100, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0, 0, 0}},
        {27, 2, {}},
    };
    for (const Case& c : cases) {
        BYTE got[14] = {};
        // The 14 levels are checked only when the call accepts the code. Code 27 is refused.
        BOOL ok = CBulkTransfer::DefaultMixLevels(c.code, c.type, got);
        ASSERT_EQ(ok, c.levels.empty() ? FALSE : TRUE) << c.code;
        for (size_t i = 0; i < c.levels.size(); ++i)
            EXPECT_EQ(got[i], c.levels[i]) << "code " << c.code << " type " << c.type << " level " << i;
    }
}

TEST_F(BulkTransferTest, MixDefaultsReachTheRecordAndTheOutput) {
    OutputRecord before = g_curImage.outputs[5];
    bulk->SetOutputMixDefaults(5, 27);
    EXPECT_TRUE(before == g_curImage.outputs[5]) << "code 27 leaves the record alone";
    bulk->SetOutputMixDefaults(5, 20);
    const BYTE want[14] = {50, 50, 0, 0, 50, 50, 50, 50, 50, 50, 0, 0, 50, 50};
    // The first 8 of the 14 levels go to mix1 and the last 6 go to mix2. For example, mix2's index
    // 5 takes the level at 13, which is 50.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g_curImage.outputs[5].mix1[i], want[i]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g_curImage.outputs[5].mix2[i], want[8 + i]);
    EXPECT_EQ(host->doc.GetOut(5)->GetMix2In(5), 50);
}

namespace {
// What the link worker would find at each mark: the output's two rows as they stand then.
std::vector<std::vector<BYTE>> g_rowsAtMark;
// g_watched is the output whose rows TakeRowsAtMark copies at each change notification.
CKTV_OutData* g_watched = nullptr;
// Each snapshot is mix1's 8 bytes followed by mix2's first 6, laid out the same way as the 14
// default levels.
void TakeRowsAtMark() {
    BYTE m1[8], m2[8];
    g_watched->GetMix1(m1);
    g_watched->GetMix2(m2);
    std::vector<BYTE> rows(m1, m1 + 8);
    rows.insert(rows.end(), m2, m2 + 6);
    g_rowsAtMark.push_back(rows);
}
} // namespace

// The worker packs a marked row as the object holds it at that moment: a position's new mix must
// be whole at every mark, and a record that differs from the object still gets both rows sent.
TEST_F(BulkTransferTest, APositionsMixIsWholeAtEveryMarkAndReachesTheDevice) {
    // sub is code 24's row as given in the defaults table. Each case must end up holding it.
    const BYTE sub[14] = {100, 100, 0, 0, 100, 100, 100, 100, 100, 100, 0, 0, 100, 100};
    const BYTE front[14] = {100, 0, 0, 0, 100, 0, 100, 0, 100, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        const BYTE* object; // the rows the object holds before
        const BYTE* record; // and its record in the image
    } cases[] = {
        {"the object and the record hold another position's mix", front, front},
        {"the object holds the new mix, the record another", sub, front},
    };
    CKTV_OutData* out = host->doc.GetOut(3);
    ASSERT_NE(out, nullptr);
    g_bOnline = 1;
    g_watched = out;
    for (const Case& c : cases) {
        out->SetMix1(c.object);
        // mix2 is an 8-byte row, so the 6 mix levels are zero-padded to fill it.
        BYTE row2[8] = {};
        std::memcpy(row2, c.object + 8, 6);
        out->SetMix2(row2);
        // The image record is set on its own, so in the second case the record and the object
        // differ.
        std::memcpy(g_curImage.outputs[3].mix1, c.record, 8);
        std::memcpy(g_curImage.outputs[3].mix2, c.record + 8, 6);
        // Both change flags are cleared so the test can see that the defaults mark both rows, even
        // when the object already holds the new mix.
        out->SetMix1Changed(0);
        out->SetMix2Changed(0);
        g_rowsAtMark.clear();
        // The notifier runs at each mark. Every snapshot must already show the whole new mix and
        // never a row that is only half set.
        SetChangeNotifier(&TakeRowsAtMark);
        bulk->SetOutputMixDefaults(3, 24);
        SetChangeNotifier(nullptr);
        EXPECT_TRUE(out->GetMix1Changed() && out->GetMix2Changed()) << c.name << ": both rows are marked";
        ASSERT_FALSE(g_rowsAtMark.empty()) << c.name;
        for (const auto& rows : g_rowsAtMark)
            EXPECT_TRUE(std::equal(rows.begin(), rows.end(), sub)) << c.name << ": a half-set row was marked";
        // Both of the image's rows end up holding the new mix.
        EXPECT_EQ(std::memcmp(g_curImage.outputs[3].mix1, sub, 8), 0) << c.name;
        EXPECT_EQ(std::memcmp(g_curImage.outputs[3].mix2, sub + 8, 6), 0) << c.name;
    }
    g_watched = nullptr;
}
