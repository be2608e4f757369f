// The preset menu's file commands online: the file dialog answers m_answer, every message box is
// kept in m_boxes (Yes to a question), and Idle waits until the queue and the link are through.
#pragma once

#include "OutputPageLinkFixture.h"

#include "platform/ui/CommDlg.h"
#include "shell/ViewPresetServices.h"

#include <memory>
#include <string>
#include <vector>

class PresetMenuLinkFixture : public OnlineOutputPageTest {
protected:
    void SetUp() override {
        OnlineOutputPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_services = std::make_unique<CViewPresetServices>(*m_view);
        m_services->Install();
        SetFileDialogHook([this](bool, const OPENFILENAME&, std::vector<std::string>& chosen) {
            chosen.push_back(m_answer);
            return TRUE;
        });
        SetMessageBoxAnswer([this](const CString& text, UINT type, int) {
            m_boxes.emplace_back(text.GetString());
            return type == MB_YESNO ? IDYES : IDOK;
        });
    }
    void TearDown() override {
        SetFileDialogHook(nullptr);
        m_services.reset();
        OnlineOutputPageTest::TearDown();
    }
    void Command(UINT id) { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }
    bool Idle() {
        return Pump([&] { return !g_bTransferBusy.load() && m_view->m_command.Queue().GetQueueCount() == 0; },
                    20000) &&
               WaitLinkIdle();
    }

    std::unique_ptr<CViewPresetServices> m_services;
    std::string m_answer;
    std::vector<std::string> m_boxes;
};
