// The main view's preset commands: popup menu 112 under button 8801 with the three machine-preset
// dialogs and the preset files on the PC (one preset, all presets), the name of the live preset on
// edit 1002 and button 2770, and the four hidden preset-slot buttons. Files are read whole and
// checked before anything changes; the checked records are committed under g_linkLock in one step,
// and no message is shown while the lock is held.
#pragma once

#include "link/BulkTransfer.h"
#include "model/Globals.h"
#include "platform/core/String.h"
#include "platform/core/WinTypes.h"
#include "presets/JsonPreset.h"
#include "presets/PresetFileText.h"
#include "presets/ProgramDlgHost.h"

#include <atomic>
#include <functional>

struct PresetFileText;
struct PresetReadResult;

// State flag: the slot table changed (the slot routines set it; nothing reads it).
inline std::atomic<int>& g_bSlotTableChanged = g_nStateFlags[39];

class CTRV410View;

// Dialog filters of the preset files (NUL-separated, as the file dialogs take them).
extern const char kSinglePresetSaveFilter[];
extern const char kSinglePresetOpenFilter[];
extern const char kAllPresetsSaveFilter[];
extern const char kAllPresetsOpenFilter[];
extern const char kOutputMapFilter[];

class CViewPresets : public CProgramDlgHost {
public:
    explicit CViewPresets(CTRV410View& view);
    ~CViewPresets() override = default;
    CViewPresets(const CViewPresets&) = delete;
    CViewPresets& operator=(const CViewPresets&) = delete;

    // ---- Menu 112 and its commands ----
    // Button 8801: the device items only while a link is open, the menu under the button.
    void OnPresetMenuButton();
    // Commands 720, 721, 722: the machine-preset dialog in mode 0, 1 or 2.
    void RunMachinePresetDialog(int mode);

    // ---- Files (kind 1 single preset, kind 2 all presets) ----
    BOOL SavePresetFile();
    BOOL ReadPresetFile();
    BOOL ReadAllPresetsFile();
    // Before the device read of save-all: the file to write (g_strAllPresetsPath).
    BOOL ChooseAllPresetsFile();
    // After the device read of save-all: the all-presets file from the stored presets, once they
    // passed the range check (CheckStoredPresetsRead).
    BOOL WriteAllPresetsFile();
    // The stored presets save-all read, through the one commit as a device read of the live
    // preset: a record out of range asks "File Data Error!"; Yes puts the faulty records back to
    // their defaults and sends every record the commit changed to the device, so the file, the
    // program and the device hold the same. FALSE after No (the program closes): no file.
    BOOL CheckStoredPresetsRead();
    // The flows after their dialog: a path and the file title (name without folder and extension).
    BOOL SavePresetPath(const CString& path, const CString& title);
    BOOL ReadPresetPath(const CString& path, const CString& title);
    BOOL ReadAllPresetsPath(const CString& path);
    // After a device read of the live preset (its lock undone), before the model takes it: the
    // read's records go through the files' one commit (CPresetCommit), the map keeping its own
    // clean-up; raised gets the live outputs the tweeter floor changed.
    enum class DeviceReadRange { InRange, Reset, Refused };
    DeviceReadRange CheckDeviceRead(unsigned* raised);
    // A file's read through the one commit. Nothing out of range goes further: when the read
    // holds such a field the "File Data Error!" question comes before anything changes; Yes puts
    // those records back to their defaults, any other answer closes the program and drops the
    // read. inHold runs in the commit's hold. FALSE when nothing was taken; refused shows error.
    BOOL TakeFile(const PresetReadResult& read, const PresetFileText& error,
                  const std::function<void()>& inHold);
    // The file dialog of a kind (1, 2 or 3, the output map), starting in its remembered folder with an empty
    // default extension; TRUE with the chosen path and title.
    BOOL AskFile(int kind, BOOL open, CString* path, CString* title);

    // The extension: the text after the last '.' of the file name, "" without one.
    static CString Extension(const CString& path);
    // Save paths that the program can read back: ".jtsh" / ".jtah" appended to any other name.
    static CString SinglePresetSavePath(const CString& path);
    static CString AllPresetsSavePath(const CString& path);

    // ---- The live preset's name ----
    // From a file title: at most 13 bytes, never a split character. Only its printable ASCII
    // bytes reach the device (empty: "Custom"); with 13 bytes and byte 11 ASCII the last byte is not shown.
    struct NameParts {
        CString shown;
        CString device;
    };
    static NameParts SplitPresetName(const CString& title);
    void SetPresetName(const CString& title);
    // After live data arrived: the live name ("自定义" for "Custom" of preset 0 in Chinese).
    void ShowPresetName();
    // WM_PRESET_NAME_CHANGED: the live name (the scheduler's "Custom", "自定义" in Chinese).
    void OnPresetNameChanged();
    // After an all-presets read.
    void ShowLoadedPresetName();
    // After a machine preset was saved.
    void ShowPresetNameBoth(int shown) override;
    // A save into machine preset n that the lost link cut: the open machine-preset dialog takes
    // back the name it gave the preset.
    void SlotSaveCut(int preset);
    CString m_strShown; // the text last put on edit 1002 and button 2770

    // ---- Preset slots (buttons 2066..2069, hidden; nothing calls the last three) ----
    void OnSlotButton(int slot);
    void SelectPresetSlot(int slot, BOOL select);
    // Slot 0..3 made current with its button down, the change mark from the link state, and the
    // whole table sent.
    void SelectSlotAndSend(int slot);
    // Value 0..7 of the current slot's row; TRUE (and the change mark set) when it changed.
    BOOL SetSlotValue(int index, int value);
    // The eight values of the current slot's row.
    void ReadSlotValues(int (&values)[8]) const;

    // ---- CProgramDlgHost ----
    void SendPreset(int preset, BOOL store) override;
    void ReadDevicePreset(int preset) override;
    void SendCommand(int cmd, int preset) override;
    void SendPresetCleared(int preset) override;
    int ShowPresetMessage(const CString& textEn, const CString& textCn, UINT type) override;

private:
    void ShowName(const CString& text, BOOL down);
    void ShowError(const PresetFileText& text);
    void ValidateMapLock();
    void RememberFolder(int kind, const CString& path);
    // The follow-up of an all-presets read; the caller holds g_linkLock.
    // What the file carried: the first inputBytes of each input, the stored presets of storedSet,
    // the system records' bytes of file.
    void FinishAllPresetsRead(BOOL json, int inputBytes, unsigned storedSet, CBulkTransfer::FileBytes file);

    CTRV410View& m_view;
    // The JSON module keeps the header of the last file read for the next save.
    CJsonPreset m_json;
};
