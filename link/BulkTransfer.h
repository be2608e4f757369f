// Whole presets and whole channels between the program and the device in batches: each batch is a
// run of packets with running progress indices, an end mark on its last packet and the progress
// display; most are bracketed by switching the master off and on. Also the output copy, the EQ
// resets and the default mixer levels of a speaker position. UI thread; the batches are queued
// under g_linkLock (taken here as well, it is recursive).
#pragma once

#include "link/BulkHost.h"
#include "model/DataDefine.h"
#include "platform/core/String.h"
#include "platform/core/WinTypes.h"

class CBulkTransfer {
public:
    explicit CBulkTransfer(CBulkHost& host) : m_host(host) {}

    // The batches a lost link can cut, as its failure message names them.
    enum class Job { None, SaveSlot, LoadSlot, PresetFile, AllPresets, ReadAllPresets };
    struct Running {
        Job job = Job::None;
        int preset = 0; // the machine preset of SaveSlot and LoadSlot
    };
    // A new link begins: nothing runs.
    void EndRunning() {
        m_running = {};
        m_bBatch = FALSE;
        m_nEnds = 0;
        m_bLoadHeld = FALSE;
    }
    // An end mark was answered; TRUE when it was the batch's last (a batch queued while another
    // ran joined it), and nothing runs then. The batch's end queues the one closing write of the
    // source settings, with a read of the device's right before it.
    BOOL EndAnswered();
    // The batch a lost link cut (Job::None when none ran); nothing runs afterwards.
    Running TakeRunning();
    // A batch is queued and its last frame not answered yet.
    BOOL IsRunning() const { return m_bBatch; }
    // What a cut batch did not complete and may have left on the device, in the UI language; empty
    // for Job::None.
    static CString CutText(const Running& running, BOOL chinese);

    // inputBytes: how much of each input record the sent data set, from its start (a JSON preset
    // file carries 112 bytes). The rest stays as the device holds it: the live inputs go out as the
    // chunks that carry those bytes, and a stored preset's input is read right before its write,
    // whose answer gives the write the device's bytes from there on.
    static constexpr int kWholeInput = static_cast<int>(sizeof(InputRecord));
    // storedSet: the stored presets the data carry (bit k: preset k + 1); the others are not written.
    static constexpr unsigned kAllStored = (1u << NUM_STORED_PRESETS) - 1;
    // file: the bytes of the system data and of the source settings the sent file carries (bit i:
    // byte i). Its writes of them (the hold's switch-off, the source settings at the start) carry
    // those bytes as the file has them, also where they equal what the program held before (the
    // amplifier may have changed them since: the state report carries no volume); their reads
    // fill only the bytes the file lacks.
    struct FileBytes { // {} carries none
        unsigned system;
        unsigned source;
    };
    void SendAllPresets(int inputBytes = kWholeInput, unsigned storedSet = kAllStored, FileBytes file = {});
    // The caller names the job a lost link would report cut (Job::None: a plain failure): the
    // defaults that replace a slot's records out of range belong to the slot's load. Only a send
    // of the live preset (0, no store) takes part of the inputs.
    void SendPreset(int preset, BOOL store, Running job, int inputBytes = kWholeInput, FileBytes file = {});
    // Records of the stored presets written whole as the program holds them (bit i of inputs[k]:
    // input i of preset k + 1; outputs likewise): the defaults that replaced a read's records out
    // of range. No master hold, since a stored preset does not play; a cut names a send of presets.
    struct StoredRecords {
        unsigned inputs[NUM_STORED_PRESETS];
        unsigned outputs[NUM_STORED_PRESETS];
    };
    void SendStoredRecords(const StoredRecords& records);
    void SendInputChannel(int input);
    void SendOutputChannel(int output);
    BOOL ReadAllDevicePresets();
    void ReadDevicePreset(int preset);
    // Progress dialog bar range 0..batch count, position 0.
    void SetTransferRange();

    void CopyOutput(int from, int to);
    void PasteOutput(int from, int to);
    void ResetLinkedOutputEq();
    void DoResetLinkedOutputEq();
    void ResetOutputEq(int output);
    void ResetInputEq(int input);
    void SetOutputMixDefaults(int output, int code);
    // Output n's object (null when there is none).
    CKTV_OutData* Output(int output) { return m_host.GetOutput(output); }
    // A machine preset's load gives the master back, after the frames its data brought (a raised
    // tweeter's crossover, the defaults of records out of range) were queued; the load ends there.
    void ReleaseLoadHold();

    // The 14 default mix levels of a speaker-position code for a device type; FALSE for a code
    // above 26 (the record is then left alone).
    static BOOL DefaultMixLevels(int code, int deviceType, BYTE levels[14]);

private:
    // A batch begins: what a lost link would cut.
    void Begin(Job job, int preset);
    // Appends with the next progress index and the batch mark.
    void AddBatch(std::unique_ptr<CSendData> packet);
    // The batch's very last packet, whose answer ends it: the current index, not advanced past it.
    void AddBatchLast(std::unique_ptr<CSendData> packet, BOOL readEnd);
    // The marks of the batch's last packet.
    void MarkLast(CSendData& packet, BOOL readEnd);
    // Ends the batch's master hold; the batch ends with the return.
    void ReturnMasterAtEnd();
    // The file's bytes go into the record's next write: the hold's, and the source settings' at
    // the start.
    void ClaimFileBytes(const FileBytes& file);
    // A send's source settings, as far as the program changed them or the file carries them,
    // behind the hold's switch-off and before the batch's frames.
    void WriteSourceSetAtStart();
    // The source-settings read every batch ends with, and the write of what changed since.
    void WriteSourceSetAtEnd();
    void Add(std::unique_ptr<CSendData> packet);
    // Resets the output's bands to its default frequencies; with a link stores and queues it.
    void ResetOutputBands(int output);
    void QueueOutputRecord(int output);
    void QueueInputRecord(int input);
    // The live input's chunks that hold its first inputBytes bytes; the whole record when that is
    // all of it.
    void AddLiveInput(int input, int inputBytes);
    // Stored preset's input with its first inputBytes bytes from the program, the rest from the
    // device (a read first).
    void AddStoredInput(int preset, int input, int inputBytes);

    CBulkHost& m_host;
    Running m_running;
    BOOL m_bBatch = FALSE;
    int m_nEnds = 0;          // end marks queued and not answered yet
    BOOL m_bLoadHeld = FALSE; // a machine preset's load waits for ReleaseLoadHold
};
