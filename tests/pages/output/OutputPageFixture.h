// The output page on a real document, in a window of the tab area's size, with a host that
// records what the page asks of the view and answers its questions from a script.
#pragma once

#include "controls/AppObjects.h"
#include "controls/ControlFixture.h"
#include "model/Filter.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/OutputPageHost.h"
#include "support/RenderToPng.h"
#include "support/ResetGlobals.h"

#include <memory>
#include <string>
#include <vector>

namespace pagetest {

// Stands in for the view. Each call is counted or stored in a field, the speaker map calls go into
// mapLog as strings in call order, and questions are answered from answer, resetAnswer and
// linkAnswer, which a test sets beforehand.
class RecordingHost : public COutputPageHost {
public:
    void SendCommand(int cmd, int preset) override { commands.push_back({cmd, preset}); }
    void WriteSystemData() override { ++systemWrites; }
    // As the view does offline: the program's copy takes the switch, and it is written.
    void SwitchMaster(int on) override {
        g_systemData.masterOn = static_cast<BYTE>(on);
        ++masterSwitches;
        ++systemWrites;
    }
    void StartInputTypeTimer() override { ++inputTypeTimers; }
    // onReset, if set, runs inside the call, so a test can act at the moment the reset happens.
    void ResetLinkedOutputEq() override {
        ++eqResets;
        if (onReset)
            onReset();
    }
    void SendOutputChannel(int output) override { sentOutputs.push_back(output); }
    void TakeUserEdits() override { ++userEditsTaken; }
    void ResetOutputEq(int output) override { Log("ResetOutputEq(" + std::to_string(output) + ")"); }
    // Stores the text, caption and code of each question. onQuestion then runs before the scripted
    // answer is returned, which lets a test change state while the page waits. With nothing set
    // the answer is IDNO.
    int AskPage(LPCTSTR text, LPCTSTR caption, UINT, int code) override {
        questions.push_back(text);
        captions.push_back(caption);
        codes.push_back(code);
        if (onQuestion)
            onQuestion();
        return answer;
    }

    // The speaker map's calls, in order, as "Name(args)".
    void HoldMasterForPick() override { Log("HoldMasterForPick()"); }
    void ReturnMasterAfterPick(int output) override {
        Log("ReturnMasterAfterPick(" + std::to_string(output) + ")");
    }
    void SendSpeakerMap(int output, int mode) override {
        Log("SendSpeakerMap(" + std::to_string(output) + "," + std::to_string(mode) + ")");
    }
    void SetOutputMixDefaults(int output, int code) override {
        Log("Mix(" + std::to_string(output) + "," + std::to_string(code) + ")");
    }
    // Puts each output back into a group of its own: the pointer difference makes entry i hold i.
    void ClearOutputLinks() override {
        Log("ClearOutputLinks()");
        for (auto& g : g_nOutLinkGroup)
            g = static_cast<int>(&g - g_nOutLinkGroup);
    }
    // Joins the second output of each used left/right pair into the first one's group. The
    // direction is only logged, and the call always reports success.
    BOOL ApplyChannelLinks(int direction) override {
        Log("ApplyChannelLinks(" + std::to_string(direction) + ")");
        for (const LRPair& pair : g_lrPairs)
            if (pair.used)
                g_nOutLinkGroup[pair.second] = pair.first;
        return TRUE;
    }
    void PasteOutput(int from, int to) override {
        Log("PasteOutput(" + std::to_string(from) + "," + std::to_string(to) + ")");
    }
    int AskMapReset() override {
        Log("AskMapReset()");
        return resetAnswer;
    }
    int AskLinkDirection() override {
        Log("AskLinkDirection()");
        return linkAnswer;
    }
    void Log(const std::string& s) { mapLog.push_back(s); }
    std::vector<std::string> mapLog;
    // Neither default is a Yes: a test sets 1 or 2 for a reset and 1 for a link when it wants one.
    int resetAnswer = 0;
    int linkAnswer = -1;
    void PostViewMessage(UINT message) override { viewPosts.push_back(message); }

    std::vector<std::pair<int, int>> commands;
    std::vector<UINT> viewPosts;
    int systemWrites = 0;
    int masterSwitches = 0;
    int inputTypeTimers = 0;
    int eqResets = 0;
    int userEditsTaken = 0;
    std::vector<int> sentOutputs;
    std::vector<std::string> questions;
    std::vector<std::string> captions;
    std::vector<int> codes;
    int answer = IDNO;
    std::function<void()> onQuestion;
    std::function<void()> onReset;
};

// Builds the page in a 1280 by 656 black parent. The page is created with the host before the
// document is attached, then sized, shown and refreshed. Pump handles everything queued during
// setup before the test body runs.
class OutputPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        r9test::ResetModelGlobals();
        CreateProgramFonts();
        g_nViewMode = 1;
        g_bOutMapLocked = 0;
        doc = std::make_unique<CKTV_Data>();
        parent = std::make_unique<ctltest::RecordingParent>(RGB(0, 0, 0), 1280, 656);
        page = std::make_unique<COutputDlg>(parent.get());
        ASSERT_TRUE(page->CreatePage(parent.get(), &host));
        page->AttachChannelData(doc.get());
        page->MoveWindow(0, 0, 1280, 656);
        page->ShowWindow(SW_SHOW);
        page->RefreshAll();
        ctltest::Pump();
    }
    // The page goes first, before the parent window it lives in and the document it was given.
    // Resetting the globals again keeps one test's state out of the next.
    void TearDown() override {
        page.reset();
        parent.reset();
        doc.reset();
        DeleteProgramObjects();
        r9test::ResetModelGlobals();
    }

    CKTV_OutData* Out(int n) const { return doc->GetOut(n); }
    CFilter* Band(int n, int i) const { return Out(n)->GetBand(i); }
    // The control id goes in the low word and the notification code in the high word, as a
    // control's click arrives.
    void Command(int id, int code = 0) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0); }
    // Types text into a field of the page and presses Enter as the page's key filter reports it.
    void TypeAndEnter(int id, const char* text) {
        auto* edit = dynamic_cast<CNumEdit*>(page->GetDlgItem(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->SetWindowText(text);
        edit->SetModified(1);
        page->SendMessage(WM_NUMEDIT_ENTER, static_cast<WPARAM>(id), 0);
    }
    static bool Shown(CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; }
    // Converts the window's screen rectangle to page client coordinates, the same space as the
    // art's positions.
    CRect PlaceOf(CWnd& w) const {
        CRect rc;
        w.GetWindowRect(&rc);
        page->ScreenToClient(&rc);
        return rc;
    }
    CString Text(CWnd& w) const {
        CString t;
        w.GetWindowText(t);
        return t;
    }
    // Invalidates without erasing and pumps so the paint runs before the page is written to a PNG.
    void Render(const char* name) {
        page->Invalidate(FALSE);
        ctltest::Pump();
        r9test::RenderToPng(page->Widget(), name);
    }

    std::unique_ptr<CKTV_Data> doc;
    std::unique_ptr<ctltest::RecordingParent> parent;
    std::unique_ptr<COutputDlg> page;
    // The host is declared last, so it is destroyed before the other members; TearDown has already
    // released the page that holds it.
    RecordingHost host;
};

} // namespace pagetest
