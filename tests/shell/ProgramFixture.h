// The whole program (application, main frame, view) started against the emulator, offline with
// no USB device; the WIFI module is found by its ping. The quit handler only counts.
#pragma once

#include "ViewLinkFixture.h"
#include "ShortViewTimings.h"
#include "model/Conversions.h"
#include "model/Globals.h"
#include "model/KTV_OutData.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "platform/core/Registry.h"
#include "shell/TRV410App.h"
#include "shell/TRV410Doc.h"
#include "shell/TRV410View.h"
#include "support/TimeScale.h"
#include "support/UiEvents.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <memory>
#include <string>

class ProgramLink : public DevsimLinkTest {
protected:
    void SetUp() override {
        DevsimLinkTest::SetUp();
        if (HasFatalFailure())
            return;
        // No stored settings yet: the program writes its first ones at start.
        RegDeleteKey(HKEY_CURRENT_USER, SettingsKey().c_str());
        g_strLanguage = "";
        // The device's current preset is 3, named "Rock"; no USB device is there yet.
        m_dev.ModifyState([](DeviceState& s) {
            s.presetNumber = 3;
            StringToField(s.live.system.name, 16, CString("Rock"));
        });
        m_backend->SetPresent(false);
        m_app = std::make_unique<CTRV410App>();
        m_app->SetLocaleId(LCID_ENGLISH_US);
        m_app->SetNetEnvironment("127.0.0.1:" + std::to_string(m_dev.GetTcpPort()));
        m_app->SetQuitHandler([this](int) { ++m_quits; });
        ASSERT_TRUE(m_app->InitInstance());
        m_view = m_app->GetView();
        // Short limits; the link's first step is still queued.
        r9test::ShortenViewTimings(*m_view);
    }
    void ReleaseProgram() override { m_app.reset(); }

    static std::string SettingsKey() { return std::string(g_strRegKey) + "\\" + g_strRegDspMcu; }
    // Online, and the progress display that held the view disabled during the read has gone (its
    // tick is a toolkit timer, so the toolkit's events run while the view waits for it).
    bool WaitOnline(int state) {
        return Pump([&] {
            if (!m_view->IsWindowEnabled())
                QApplication::processEvents();
            return g_bOnline.load() && !g_bTransferBusy.load() && m_view->m_bLinkOpen.load() &&
                   g_nLinkState.load() == state && m_view->IsWindowEnabled();
        });
    }
    long NextRequest(const std::function<bool(const DevsimRequest&)>& match, size_t from,
                     int timeoutMs = 5000) {
        return m_dev.WaitForRequest(match, r9test::Ms(timeoutMs), from);
    }

    // Online over WIFI with the output page in front, a delay typed into output 2's field without
    // Return while the worker waits for an idle poll's late answer; then close ends the program (or,
    // with ends false, the link). The device holds the typed delay, as the program does.
    void ExpectTheTypedDelayOutlivesTheClose(const std::function<void()>& close, bool ends = true) {
        m_reachable = true;
        ASSERT_TRUE(WaitOnline(LINK_NET));
        m_view->ShowSubPage(PAGE_OUTPUT, TRUE);
        QWidget* top = m_view->Widget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        ASSERT_TRUE(WaitLinkIdle());
        auto* output = dynamic_cast<COutputDlg*>(m_view->PageWindow(PAGE_OUTPUT));
        ASSERT_NE(output, nullptr);
        constexpr int kOut = 1;
        CNumEdit& field = output->GetStrip(kOut)->m_editDelay;
        ASSERT_TRUE(field.IsWindowVisible() && field.IsEditable());
        const int old = m_dev.GetState().live.outputs[kOut].delay.Get();
        QWidget* w = field.Widget();
        r9test::WindowHandClick(w, w->rect().center());
        r9test::Pump();
        ASSERT_EQ(CWnd::GetFocus(), &field);
        CString text;
        field.GetWindowText(text);
        r9test::WindowType(w, text.Find("3") == 0 ? "4" : "3");
        ASSERT_EQ(field.IsModified(), 1);
        const size_t from = m_dev.GetRequestCount();
        m_dev.InjectFault(
            {DevsimFaultKind::LateAnswer, FRAME_READ, GROUP_SYSTEM, CMD_DEVICE_STATE, 1, r9test::Ms(150)});
        ASSERT_GE(NextRequest([](const DevsimRequest& q) { return q.faulted; }, from, 3000), 0)
            << "no idle poll went out";
        close();
        if (ends) {
            // The system's closes come as the toolkit's events.
            ASSERT_TRUE(Pump(
                [&] {
                    QApplication::processEvents();
                    return m_quits > 0;
                },
                5000))
                << "the program did not end";
            ASSERT_EQ(m_quits, 1);
        } else {
            ASSERT_FALSE(m_view->m_bLinkOpen.load()) << "the link stayed open";
            ASSERT_EQ(m_quits, 0);
        }
        const int held = m_dev.GetState().live.outputs[kOut].delay.Get();
        EXPECT_NE(held, old) << "the typed delay never reached the device: it keeps " << old;
        EXPECT_EQ(held, m_app->GetDocument()->GetData().GetOut(kOut)->GetDelay())
            << "the device holds another delay than the program";
    }

    std::unique_ptr<CTRV410App> m_app;
    CTRV410View* m_view = nullptr;
    int m_quits = 0;
};
