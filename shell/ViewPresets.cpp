/*
 * Carries out the main view's preset work: the preset menu, file choice and remembered folders,
 * reading and writing single-preset and all-presets files, and the preset name, the four-slot
 * table and the machine-preset dialog's host calls. A file is parsed against a snapshot of the
 * globals and changes nothing by itself. CPresetCommit::Take then commits it, asking about range
 * faults through the view's data lock and running the given in-hold step that updates the
 * document, pages and device. The name and the slot table live in globals guarded by g_linkLock,
 * and the name changes raise g_bPresetNameDirty. The all-presets save needs ChooseAllPresetsFile
 * to set g_strAllPresetsPath before WriteAllPresetsFile writes to it.
 */
#include "shell/ViewPresets.h"

#include "controls/FileDialogST.h"
#include "model/Conversions.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "link/OutputPageServices.h"
#include "model/LinkDocument.h"
#include "pages/input/InPutDlg.h"
#include "pages/output/OutputDlg.h"
#include "platform/ui/WinUser.h"
#include "presets/PresetArchive.h"
#include "presets/PresetCommit.h"
#include "presets/PresetFileIo.h"
#include "presets/PresetFileText.h"
#include "presets/PresetRangeCheck.h"
#include "presets/PresetRecords.h"
#include "presets/ProgramDlg.h"
#include "shell/DataLock.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/TRV410View.h"
#include "shell/ViewMenus.h"
#include "shell/ViewPresetServices.h"
#include "wire/LinkFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

// Each filter is a description and a pattern separated by NULs, and the literal's own closing NUL
// gives the double NUL that ends the list. Open filters accept three extensions, while save
// filters offer only the one that is written.
const char kSinglePresetSaveFilter[] = "Data File (*.jtsh)\0*.jtsh\0";
const char kSinglePresetOpenFilter[] = "Data File (*.jssh,*.vtas,*.jtsh)\0*.jssh;*.vtas;*.jtsh\0";
const char kAllPresetsSaveFilter[] = "Data File (*.jtah)\0*.jtah\0";
const char kAllPresetsOpenFilter[] = "Data File (*.jsah,*.vtaa,*.jtah)\0*.jsah;*.vtaa;*.jtah\0";
const char kOutputMapFilter[] = "Data File (*.vtac)\0*.vtac\0";

namespace {

// kNameField is the byte size of the device's name field; kNameBudget is how many title bytes
// SplitPresetName considers.
constexpr int kNameField = 16;
constexpr int kNameBudget = 13;
// Menu 112: the positions that need a device.
constexpr UINT kDevicePositions[] = {0, 1, 2, 7, 8};

// A UTF-8 continuation byte has the form 10xxxxxx.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Null when the link document is of another type.
CKTV_Data* Document() {
    return dynamic_cast<CKTV_Data*>(&LinkDocument());
}

// The device name is read under g_linkLock, and surrounding blanks are dropped.
CString LiveName() {
    std::lock_guard lock(g_linkLock);
    return FieldToString(g_curImage.system.name, kNameField).Trim();
}

} // namespace

// The lookup reads g_pProgramDlg when it is called, so it yields null once RunMachinePresetDialog
// has cleared it.
CViewPresets::CViewPresets(CTRV410View& view) : m_view(view) {
    // Transfers started from the machine-preset dialog disable it while they run.
    CDisplayDlg::SetMachinePresetDialogLookup([] { return static_cast<CWnd*>(g_pProgramDlg); });
}

// ---- Menu ----

void CViewPresets::OnPresetMenuButton() {
    m_view.TakeUserEdits();
    CMenu* popup = m_view.m_menuPresets.GetSubMenu(0);
    if (!popup)
        return;
    // The positions listed in kDevicePositions follow the link: enabled while it is open, disabled
    // otherwise.
    const UINT state = m_view.m_bLinkOpen.load() ? MF_ENABLED : MF_DISABLED;
    for (const UINT position : kDevicePositions)
        popup->EnableMenuItem(position, MF_BYPOSITION | state);
    // The files' items need no device; what a running transfer refuses the view greys.
    for (const UINT id : {ID_LOAD_PC_PRESET, ID_SAVE_PC_PRESET})
        popup->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
    m_view.TrackMenuUnder(m_view.m_menuPresets, m_view.m_btnPresets);
}

void CViewPresets::RunMachinePresetDialog(int mode) {
    CProgramDlg dlg(mode, *this, &m_view);
    dlg.DoModal();
    // Cleared after the modal loop so the lookup and SlotSaveCut see no dialog.
    g_pProgramDlg = nullptr;
}

// ---- File names ----

CString CViewPresets::Extension(const CString& path) {
    return CPresetFileIo::Extension(path);
}

CString CViewPresets::SinglePresetSavePath(const CString& path) {
    const CString ext = Extension(path);
    // For example, "show.jssh" is kept, "show" becomes "show.jtsh", and "show.vtas" becomes
    // "show.vtas.jtsh".
    return ext == "jssh" || ext == "jtsh" ? path : path + ".jtsh";
}

CString CViewPresets::AllPresetsSavePath(const CString& path) {
    const CString ext = Extension(path);
    // For example, "all.jsah" is kept, while "all.vtaa" becomes "all.vtaa.jtah".
    return ext == "jsah" || ext == "jtah" ? path : path + ".jtah";
}

BOOL CViewPresets::AskFile(int kind, BOOL open, CString* path, CString* title) {
    m_view.LoadFileFolder(kind);
    const std::string folder = m_view.m_settings.Folder(kind).GetString();
    // The map kind gets the map filter and the all-presets kind gets its open or save pair; any
    // other kind falls to the single-preset filters.
    const char* filter = kind == FOLDER_MAP ? kOutputMapFilter
                         : kind == FOLDER_ALL_PRESETS
                             ? (open ? kAllPresetsOpenFilter : kAllPresetsSaveFilter)
                             : (open ? kSinglePresetOpenFilter : kSinglePresetSaveFilter);
    // Opening requires an existing file, and saving asks before overwriting one.
    const DWORD flags = OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    CFileDialogST dlg(open, "", nullptr, flags, filter, &m_view);
    // The dialog points into folder, which lives until this method returns; an empty folder leaves
    // the dialog to choose its own start.
    dlg.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // On cancel, path and title are left untouched.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    *path = dlg.GetPathName();
    if (title)
        *title = dlg.GetFileTitle();
    return TRUE;
}

void CViewPresets::RememberFolder(int kind, const CString& path) {
    const std::string p = path.GetString();
    // Only '/' is searched, so "C:/a/b.jtsh" keeps "C:/a", and a path without '/' stores an empty
    // folder.
    const size_t slash = p.rfind('/');
    m_view.m_settings.Folder(kind) = slash == std::string::npos ? "" : p.substr(0, slash).c_str();
    m_view.SaveFileFolder(kind);
}

void CViewPresets::ShowError(const PresetFileText& text) {
    ShowPresetMessage(text.en, text.cn, MB_OK);
}

void CViewPresets::ValidateMapLock() {
    if (auto* output = dynamic_cast<COutputDlg*>(m_view.m_pOutputPage.get()))
        output->ValidateMapLock();
}

BOOL CViewPresets::TakeFile(const PresetReadResult& read, const PresetFileText& error,
                            const std::function<void()>& inHold) {
    PresetTakeWay way;
    way.askRange = [this] { return m_view.DataLock().AskDataRangeError() != FALSE; };
    // The in-hold step ignores the value Take hands it.
    way.inHold = [&](unsigned) { inHold(); };
    const PresetTake took = CPresetCommit::Take(read, way);
    if (took == PresetTake::Refused)
        ShowError(error);
    // Refused shows the error text; any other outcome that is not Taken returns FALSE without a
    // message.
    return took == PresetTake::Taken;
}

// Treats the freshly read device globals as if they were a file, so the same range check and reset
// path apply. It returns Refused when Take does not take the read, InRange when no fault was
// found, and Reset otherwise. Speaker-map faults also reapply the output map.
CViewPresets::DeviceReadRange CViewPresets::CheckDeviceRead(unsigned* raised) {
    PresetReadResult read;
    read.ok = true;
    read.records = PresetRecords::FromGlobals();
    // The device sends the inputs and outputs of the live preset; the system records came with
    // the connect. No mic record is read.
    read.parts =
        PRESET_PART_LIVE | PRESET_PART_SOURCE_SET | PRESET_PART_SYSTEM_DATA | PRESET_PART_SPEAKER_MAP;
    read.micSet = false;
    PresetTakeWay way;
    way.askRange = [this] { return m_view.DataLock().AskDataRangeError() != FALSE; };
    way.judgePlacement = false;
    way.fromGlobals = true;
    way.inHold = [&](unsigned r) { *raised = r; };
    PresetRangeFaults faults;
    *raised = 0;
    if (CPresetCommit::Take(read, way, &faults) != PresetTake::Taken)
        return DeviceReadRange::Refused;
    if (!faults.Any())
        return DeviceReadRange::InRange;
    if (faults.speakerMap)
        m_view.ReapplyOutputMap(FALSE);
    return DeviceReadRange::Reset;
}

// ---- Single preset ----

BOOL CViewPresets::SavePresetFile() {
    CString path;
    CString title;
    if (!AskFile(FOLDER_PRESET, FALSE, &path, &title))
        return FALSE;
    return SavePresetPath(path, title);
}

BOOL CViewPresets::ReadPresetFile() {
    CString path;
    CString title;
    if (!AskFile(FOLDER_PRESET, TRUE, &path, &title))
        return FALSE;
    RememberFolder(FOLDER_PRESET, path);
    return ReadPresetPath(path, title);
}

BOOL CViewPresets::SavePresetPath(const CString& path, const CString& title) {
    const PresetRecords records = PresetRecords::TakeForSave(Document());
    if (!m_json.WriteSingleFile(SinglePresetSavePath(path), records)) {
        ShowError(kTextSavePresetError);
        return FALSE;
    }
    // A saved file names the live preset by its title.
    SetPresetName(title);
    m_view.SetLockButton(g_bDataLocked.load() == 1);
    g_bLiveDataSent = 0;
    return TRUE;
}

BOOL CViewPresets::ReadPresetPath(const CString& path, const CString& title) {
    const CString ext = Extension(path);
    const bool json = ext == "jssh" || ext == "jtsh";
    // Only jssh and jtsh are read as JSON and vtas through the archive; any other extension stops
    // here before anything is read.
    if (!json && ext != "vtas") {
        // A typed name of another kind is refused as loudly as an unreadable file.
        ShowError(kTextReadPresetError);
        return FALSE;
    }
    // The file is read and checked outside the lock; nothing changes before the commit.
    const PresetRecords base = PresetRecords::FromGlobals();
    const PresetReadResult result =
        json ? m_json.ReadSingleFile(path, base) : CPresetArchive::ReadPresetFile(path, base);
    // The steps run in this order: first the globals are fixed up, then the document reloads from
    // the committed image, then the output links and map, the name, the send and the map lock.
    const BOOL taken = TakeFile(result, kTextReadPresetError, [&] {
        // A single preset keeps the input type that was in use.
        if (json)
            g_pcSourceSet.inputType = base.sourceSet.inputType;
        // The file's name stays: earlier edits no longer turn it into "Custom".
        g_bLiveDataSent = 0;
        LinkDocument().LoadFromImage(-1);
        m_view.ClearOutputLinks();
        if (json)
            m_view.ReapplyOutputMap(FALSE);
        SetPresetName(title);
        // The file's system records go out as the file has them; a JSON file's input type is
        // not the file's here.
        const unsigned typeByte = 1u << offsetof(SourceSetRecord, inputType);
        m_view.SendPreset(0, FALSE, {CBulkTransfer::Job::PresetFile, 0}, result.inputBytes,
                          {result.systemBytes, json ? result.sourceBytes & ~typeByte : result.sourceBytes});
        ValidateMapLock();
        g_outCopy.Reset();
        // Taken after the input type was restored above, so a JSON read keeps the current input.
        g_nCurInput = g_pcSourceSet.inputType;
    });
    if (!taken)
        return FALSE;
    // Posted only after a successful commit.
    m_view.PostMessage(WM_PRESET_FILE_LOADED, 0, 0);
    return TRUE;
}

// ---- All presets ----

BOOL CViewPresets::ChooseAllPresetsFile() {
    CString path;
    if (!AskFile(FOLDER_ALL_PRESETS, FALSE, &path, nullptr))
        return FALSE;
    RememberFolder(FOLDER_ALL_PRESETS, path);
    // Remembered with its extension so that WriteAllPresetsFile can write there later.
    g_strAllPresetsPath = AllPresetsSavePath(path);
    return TRUE;
}

BOOL CViewPresets::ReadAllPresetsFile() {
    CString path;
    if (!AskFile(FOLDER_ALL_PRESETS, TRUE, &path, nullptr))
        return FALSE;
    RememberFolder(FOLDER_ALL_PRESETS, path);
    return ReadAllPresetsPath(path);
}

BOOL CViewPresets::CheckStoredPresetsRead() {
    PresetReadResult read;
    read.ok = true;
    read.records = PresetRecords::FromGlobals();
    read.parts = PRESET_PART_STORED;
    read.micSet = false;
    // With no faults in the stored presets, nothing is asked, reset or sent.
    if (!CPresetRangeCheck::Find(read).Any())
        return TRUE;
    const PresetRecords before = read.records;
    CBulkTransfer::StoredRecords changed{};
    PresetTakeWay way;
    way.askRange = [this] { return m_view.DataLock().AskDataRangeError() != FALSE; };
    way.judgePlacement = false;
    way.fromGlobals = true;
    // Yes resets the faulty records; the rest go into the file as the device holds them, as they
    // do when nothing is out of range.
    way.onlyReset = true;
    // Compares every stored preset with the snapshot taken before the commit and marks each record
    // that changed. For example, a change to output 3 of stored preset 2 sets bit 8 in
    // changed.outputs[2].
    way.inHold = [&](unsigned) {
        for (int k = 0; k < NUM_STORED_PRESETS; ++k) {
            const PresetImage& now = g_storedPresets[k];
            for (int i = 0; i < NUM_INPUTS; ++i)
                if (!(now.inputs[i] == before.stored[k].inputs[i]))
                    changed.inputs[k] |= 1u << i;
            for (int j = 0; j < NUM_OUTPUTS; ++j)
                if (!(now.outputs[j] == before.stored[k].outputs[j]))
                    changed.outputs[k] |= 1u << j;
        }
    };
    // Declining or refusing leaves the device untouched and stops the all-presets save.
    if (CPresetCommit::Take(read, way) != PresetTake::Taken)
        return FALSE;
    // Only the records the reset changed go back to the device.
    m_view.Bulk().SendStoredRecords(changed);
    return TRUE;
}

BOOL CViewPresets::WriteAllPresetsFile() {
    if (!CheckStoredPresetsRead())
        return FALSE;
    const PresetRecords records = PresetRecords::TakeForSave(Document());
    // The path comes from ChooseAllPresetsFile; the range check and the write run against the same
    // globals.
    if (!m_json.WriteCompleteFile(g_strAllPresetsPath, records)) {
        ShowError(kTextSaveAllPresetsError);
        return FALSE;
    }
    return TRUE;
}

BOOL CViewPresets::ReadAllPresetsPath(const CString& path) {
    const CString ext = Extension(path);
    const bool json = ext == "jsah" || ext == "jtah";
    if (!json && ext != "vtaa") {
        ShowError(kTextReadAllPresetsError);
        return FALSE;
    }
    const PresetRecords base = PresetRecords::FromGlobals();
    const PresetReadResult result =
        json ? m_json.ReadCompleteFile(path, base) : CPresetArchive::ReadAllPresetsFile(path, base);
    // A locked file's code becomes the password in the commit, before anything is sent.
    return TakeFile(result, kTextReadAllPresetsError, [&] {
        g_bLiveDataSent = 0;
        // The current input follows the file's source settings.
        g_nCurInput = g_pcSourceSet.inputType;
        // An archive file reloads the document here, while a JSON file reloads it in
        // FinishAllPresetsRead after the input type is set.
        if (!json) {
            LinkDocument().LoadFromImage(-1);
            if (auto* input = dynamic_cast<CInPutDlg*>(m_view.m_pInputPage.get()))
                input->RefreshInputButtons();
        }
        // A file without stored presets passes an empty set, so the device keeps its own stored
        // presets.
        FinishAllPresetsRead(json, result.inputBytes,
                             result.parts & PRESET_PART_STORED ? result.storedSet : 0u,
                             {result.systemBytes, result.sourceBytes});
    });
}

void CViewPresets::FinishAllPresetsRead(BOOL json, int inputBytes, unsigned storedSet,
                                        CBulkTransfer::FileBytes file) {
    const int type = g_pcSourceSet.inputType;
    // The input type is set before a JSON file's document reload, which reads the image with that
    // type in place.
    m_view.SetInputType(type, FALSE);
    if (json)
        LinkDocument().LoadFromImage(-1);
    m_view.ClearOutputLinks();
    m_view.ReapplyOutputMap(FALSE);
    // The file's live name goes with the send, ahead of its master's return.
    ShowLoadedPresetName();
    // The input bytes and stored presets the file does not carry stay as the device holds them.
    m_view.SendAllPresets(inputBytes, storedSet, file);
    ValidateMapLock();
    g_outCopy.Reset();
    const BOOL locked = g_bDataLocked.load() == 1;
    // The lock layout and button follow the lock state the commit left.
    OutputPageServices().SetLockedLayout(locked);
    m_view.SetLockButton(locked);
    LinkDocument().SetOutCurveRect();
    m_view.RefreshPages();
    m_view.Invalidate();
    // An old file's unlocked reading must not outlive it: later device reads unscramble again.
    g_bOldAllPresetsFile = 0;
}

// ---- Names ----

CViewPresets::NameParts CViewPresets::SplitPresetName(const CString& title) {
    const std::string s = title.GetString();
    // For example, a 15-letter ASCII title gives n = 13, device "ABCDEFGHIJKLM" and, because byte
    // 11 is ASCII, a shown part of 12 letters.
    size_t n = std::min<size_t>(s.size(), kNameBudget);
    // Never keep part of a character.
    if (n < s.size())
        while (n > 0 && IsContinuation(static_cast<unsigned char>(s[n])))
            --n;
    // The device gives back only printable ASCII: the rest never reaches it.
    std::string device;
    // Only the printable ASCII bytes within n go into the device part, so any non-ASCII character
    // is dropped from it.
    for (size_t i = 0; i < n; ++i)
        if (const auto c = static_cast<unsigned char>(s[i]); c >= 32 && c < 0x80)
            device += s[i];
    size_t shown = n;
    if (n == kNameBudget && static_cast<unsigned char>(s[11]) < 0x80)
        shown = n - 1;
    NameParts parts;
    parts.shown = s.substr(0, shown).c_str();
    // A title with no printable ASCII, such as an all-Chinese one, sends the custom name while the
    // label keeps the title.
    parts.device = device.empty() ? CString(g_strCustom) : CString(device.c_str());
    return parts;
}

void CViewPresets::ShowName(const CString& text, BOOL down) {
    // Recorded even when neither control has a window yet.
    m_strShown = text;
    if (m_view.m_editStatus.GetSafeHwnd())
        m_view.m_editStatus.SetWindowText(text);
    if (m_view.m_btnPresetName.GetSafeHwnd()) {
        m_view.m_btnPresetName.SetWindowText(text);
        m_view.m_btnPresetName.SetCheck(down ? 1 : 0);
        m_view.m_btnPresetName.Invalidate();
    }
}

void CViewPresets::SetPresetName(const CString& title) {
    const NameParts parts = SplitPresetName(title);
    // The button is shown down only when there is text to show.
    ShowName(parts.shown, !parts.shown.IsEmpty());
    std::lock_guard lock(g_linkLock);
    // The whole field is zeroed first, so a shorter name leaves no bytes of the old one.
    std::memset(g_curImage.system.name, 0, kNameField);
    StringToField(g_curImage.system.name, kNameField, parts.device);
    g_strEmpty = parts.shown;
    g_bPresetNameDirty = 1;
}

void CViewPresets::ShowPresetName() {
    const CString name = LiveName();
    // An empty device name leaves a blank label with the button up.
    if (name.IsEmpty()) {
        ShowName(name, FALSE);
        return;
    }
    int current = 0;
    {
        std::lock_guard lock(g_linkLock);
        current = g_curPresetNo[0];
    }
    // The Chinese custom label is used only while preset number 0 is current; otherwise the name
    // is only cut to its shown part.
    ShowName(CViewPresetServices::DisplayName(name, g_bChinese.load() && current == 0), TRUE);
}

void CViewPresets::OnPresetNameChanged() {
    // The notice follows the scheduler's "Custom"; a notice that arrives after a preset file was
    // loaded must not cover the file's name, so the live name is shown. The scheduler sent the
    // name with the notice: no mark.
    ShowName(CViewPresetServices::DisplayName(LiveName(), g_bChinese.load()), TRUE);
}

void CViewPresets::ShowLoadedPresetName() {
    const CString name = LiveName();
    ShowName(CViewPresetServices::DisplayName(name, g_bChinese.load()), !name.IsEmpty());
    // Raises the name mark that ShowPresetNameBoth instead sets to the caller's value.
    g_bPresetNameDirty = 1;
}

void CViewPresets::ShowPresetNameBoth(int shown) {
    const CString name = LiveName();
    // Shows the raw live name without DisplayName's custom label or cut.
    ShowName(name, !name.IsEmpty());
    g_bPresetNameDirty = shown;
}

void CViewPresets::SlotSaveCut(int preset) {
    if (g_pProgramDlg && g_pProgramDlg->GetSafeHwnd())
        g_pProgramDlg->SaveCut(preset);
}

// ---- Slots ----

void CViewPresets::OnSlotButton(int slot) {
    // Out-of-range slots and a click on the current slot send nothing.
    if (slot < 0 || slot > 3)
        return;
    {
        std::lock_guard lock(g_linkLock);
        if (g_slotTable.curSlot == slot)
            return;
    }
    SelectPresetSlot(slot, TRUE);
    m_view.SendCommand(CMD_SLOT_TABLE, 0);
}

void CViewPresets::SelectPresetSlot(int slot, BOOL select) {
    std::lock_guard lock(g_linkLock);
    const int current = g_slotTable.curSlot;
    // With select FALSE, the current slot's button is only unchecked and curSlot stays as it was.
    if (select && slot == current)
        return;
    // Only the old button is unchecked here; SelectSlotAndSend checks the new one.
    if (current >= 0 && current < 4 && m_view.m_btnSlot[current].GetSafeHwnd())
        m_view.m_btnSlot[current].SetCheck(0);
    if (select && slot >= 0 && slot < 4)
        g_slotTable.curSlot = static_cast<BYTE>(slot);
}

void CViewPresets::SelectSlotAndSend(int slot) {
    if (slot < 0 || slot > 3)
        return;
    SelectPresetSlot(slot, TRUE);
    if (m_view.m_btnSlot[slot].GetSafeHwnd())
        m_view.m_btnSlot[slot].SetCheck(1);
    // The changed mark is raised only while the link is open.
    g_bSlotTableChanged = m_view.m_bLinkOpen.load() ? 1 : 0;
    m_view.SendCommand(CMD_SLOT_TABLE, 0);
}

BOOL CViewPresets::SetSlotValue(int index, int value) {
    if (index < 0 || index >= 8)
        return FALSE;
    std::lock_guard lock(g_linkLock);
    const int slot = g_slotTable.curSlot;
    if (slot < 0 || slot > 3)
        return FALSE;
    S16LE& field = g_slotTable.slots[slot][index];
    // The value is cut to 16 bits, so 70000 is stored as 4464.
    const auto v = static_cast<int16_t>(value);
    // Returns TRUE only when the stored value actually changed, and only then marks the table as
    // changed.
    if (field.Get() == v)
        return FALSE;
    field.Set(v);
    g_bSlotTableChanged = 1;
    return TRUE;
}

void CViewPresets::ReadSlotValues(int (&values)[8]) const {
    std::lock_guard lock(g_linkLock);
    const int slot = g_slotTable.curSlot;
    for (int i = 0; i < 8; ++i)
        values[i] = slot >= 0 && slot <= 3 ? g_slotTable.slots[slot][i].Get() : 0;
}

// ---- CProgramDlgHost ----

void CViewPresets::SendPreset(int preset, BOOL store) {
    // The machine-preset dialog's Save As.
    m_view.SendPreset(preset, store, {CBulkTransfer::Job::SaveSlot, preset});
}

void CViewPresets::ReadDevicePreset(int preset) {
    m_view.ReadDevicePreset(preset);
}

void CViewPresets::SendCommand(int cmd, int preset) {
    m_view.SendCommand(cmd, preset);
}

void CViewPresets::SendPresetCleared(int preset) {
    m_view.SendPresetCleared(preset);
}

int CViewPresets::ShowPresetMessage(const CString& textEn, const CString& textCn, UINT type) {
    const BOOL chinese = g_bChinese.load();
    // The UI language picks both the text and the last argument passed to ShowMessageBox.
    return ShowMessageBox(chinese ? textCn : textEn, type, chinese ? -2 : -3);
}
