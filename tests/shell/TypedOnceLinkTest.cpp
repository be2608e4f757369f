// A number typed into a field of the real main view goes to the emulator as one write of that field,
// carrying the typed value: no write of a value between the old one and the typed one before it,
// and no second write after it. One row per kind of field, each typed as a user does (a click, Ctrl+A,
// the text, Return; or a double click, the text, Return); the writes are read back from the
// emulator's request log frame by frame.
#include "OutputPageLinkFixture.h"

#include "devsim/DeviceProtocol.h"
#include "model/Conversions.h"
#include "pages/input/InPutDlg.h"
#include "pages/level/Level_Delay_Dlg.h"
#include "pages/output/BandRows.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/XoverBlock.h"
#include "support/UiEvents.h"
#include "wire/LinkFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Where a field lives on the device: the record (group, index), the chunk its writes carry (-1: the
// whole record or a system record) and how to read it from the device's state.
struct DeviceField {
    int group;
    int index;
    int chunk;
    std::function<int(const DeviceState&)> read;
};

enum class Reach { ClickSelectAll, DoubleClick };

class TypedOnceLink : public OnlineOutputPageTest {
protected:
    static std::string Text(CWnd& w) {
        CString t;
        w.GetWindowText(t);
        return std::string(t.GetString());
    }
    static bool Carries(const DevsimRequest& r, const DeviceField& f) {
        const auto& b = r.frame;
        return b.size() > LinkFrame::OFS_CHUNK && b[LinkFrame::OFS_TYPE] == FRAME_WRITE &&
               b[LinkFrame::OFS_GROUP] == f.group && b[LinkFrame::OFS_INDEX] == f.index &&
               (f.chunk < 0 || b[LinkFrame::OFS_CHUNK] == f.chunk);
    }
    // The field's value after each write of its record logged at `from` or later: every request is
    // played again on a device that held `before`.
    std::vector<int> WrittenValues(const DeviceState& before, size_t from, const DeviceField& f) {
        CDeviceProtocol replay;
        replay.State() = before;
        std::vector<int> values;
        for (const DevsimRequest& r : RequestsFrom(from)) {
            if (r.frame.size() <= LinkFrame::OFS_CHUNK || r.frame[LinkFrame::OFS_TYPE] != FRAME_WRITE)
                continue;
            replay.Handle(r.frame.data(), static_cast<int>(r.frame.size()), r.transport, r.firmwareBlock,
                          r.connection);
            if (Carries(r, f))
                values.push_back(f.read(replay.State()));
        }
        return values;
    }
    static std::string List(const std::vector<int>& v) {
        std::ostringstream s;
        for (size_t i = 0; i < v.size(); ++i)
            s << (i ? ", " : "") << v[i];
        return v.empty() ? "none" : s.str();
    }
    // A key pressed with Ctrl held, as the window system delivers it.
    static void WindowCtrlKey(QWidget* w, int key) {
        QWindow* window = w->window()->windowHandle();
        QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QApplication::sendEvent(window, &ctrlDown);
        r9test::WindowKey(w, key, Qt::ControlModifier);
        QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(window, &ctrlUp);
    }
    static void WindowDoubleClick(QWidget* w, QPoint at) {
        r9test::WindowMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        r9test::WindowMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        r9test::WindowMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        r9test::WindowMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Reaches the field by hand and types over its whole text, then Return.
    void TypeByHand(CNumEdit& field, Reach reach, const char* typed) {
        QWidget* w = field.Widget();
        ASSERT_TRUE(w->isVisible()) << "the field is not shown";
        ASSERT_TRUE(field.IsEditable() && !(field.GetStyle() & ES_READONLY)) << "the field takes no typing";
        if (reach == Reach::ClickSelectAll) {
            r9test::WindowHandClick(w, w->rect().center());
            r9test::Pump();
            ASSERT_EQ(CWnd::GetFocus(), &field) << "the click did not give the field the focus";
            WindowCtrlKey(w, Qt::Key_A);
        } else {
            WindowDoubleClick(w, w->rect().center());
            r9test::Pump();
            ASSERT_EQ(CWnd::GetFocus(), &field) << "the double click did not give the field the focus";
            field.SetSel(0, -1); // the double click selects a word; the hand drags over the rest
        }
        r9test::Pump();
        r9test::WindowType(w, typed);
        ASSERT_EQ(Text(field), typed);
        r9test::WindowKey(w, Qt::Key_Return, Qt::NoModifier, "\r");
        r9test::Pump();
    }
    // One case: the field typed into, then the device's log holds exactly one write of the field,
    // with the wanted value.
    void ExpectOneWrite(const char* name, CNumEdit& field, Reach reach, const char* typed,
                        const DeviceField& f, int wanted) {
        SCOPED_TRACE(testing::Message() << name << ", typed '" << typed << "'");
        ASSERT_TRUE(WaitLinkIdle());
        const DeviceState before = m_dev.GetState();
        ASSERT_NE(f.read(before), wanted) << "the device holds the typed value already";
        const size_t from = m_dev.GetRequestCount();
        ASSERT_NO_FATAL_FAILURE(TypeByHand(field, reach, typed));
        ASSERT_TRUE(Pump([&] { return f.read(m_dev.GetState()) == wanted; }))
            << "the device never got " << wanted << ": it holds " << f.read(m_dev.GetState());
        ASSERT_TRUE(WaitLinkIdle());
        const std::vector<int> writes = WrittenValues(before, from, f);
        EXPECT_EQ(writes, std::vector<int>{wanted})
            << name << ": typed '" << typed << "' over " << f.read(before) << ", the device got the writes "
            << List(writes) << " instead of one write of " << wanted;
    }

    CLevel_Delay_Dlg* LevelPage() { return dynamic_cast<CLevel_Delay_Dlg*>(m_view->PageWindow(PAGE_LEVEL)); }
    CInPutDlg* InputPage() { return dynamic_cast<CInPutDlg*>(m_view->PageWindow(PAGE_INPUT)); }
};

DeviceField OutputChunk(int output, int chunk, std::function<int(const OutputRecord&)> read) {
    return {GROUP_OUTPUT, output, chunk,
            [output, read](const DeviceState& s) { return read(s.live.outputs[output]); }};
}

// The fields of the output page, output 1 shown as the program starts: the crossover's frequencies
// (their first typed value in a session went out after a write of the old value doubled or halved),
// an EQ band's frequency, gain and Q, the strip's level and delay, the source level.
TEST_F(TypedOnceLink, EachFieldOfTheOutputPageSendsOneWriteOfTheTypedValue) {
    ShowPageInFront(PAGE_OUTPUT);
    ASSERT_EQ(g_nCurOut.load(), 0);
    constexpr int kBand = 2;
    CBandRows& rows = m_page->Rows();
    COutRoute_Dlg* strip = m_page->GetStrip(0);
    ASSERT_NE(strip, nullptr);
    const int input = m_dev.GetState().sourceSet.inputType;
    const DeviceField hp =
        OutputChunk(0, CHUNK_OUT_XOVER, [](const OutputRecord& o) { return o.xover.hpFreq.Get(); });
    const DeviceField lp =
        OutputChunk(0, CHUNK_OUT_XOVER, [](const OutputRecord& o) { return o.xover.lpFreq.Get(); });
    const DeviceField freq =
        OutputChunk(0, kBand, [](const OutputRecord& o) { return o.bands[kBand].freq.Get(); });
    const DeviceField gain =
        OutputChunk(0, kBand, [](const OutputRecord& o) { return o.bands[kBand].gainCode.Get(); });
    const DeviceField q =
        OutputChunk(0, kBand, [](const OutputRecord& o) { return o.bands[kBand].bwCode.Get(); });
    const DeviceField level = OutputChunk(
        0, CHUNK_OUT_LEVEL, [](const OutputRecord& o) { return static_cast<int>(o.levelCode.Get()); });
    const DeviceField delay =
        OutputChunk(0, CHUNK_OUT_LEVEL, [](const OutputRecord& o) { return o.delay.Get(); });
    const DeviceField source{GROUP_SYSTEM, CMD_SOURCE_SET, -1, [input](const DeviceState& s) {
                                 return static_cast<int>(s.sourceSet.sourceLevel[input]);
                             }};
    const struct {
        const char* name;
        CNumEdit& field;
        Reach reach;
        const char* typed;
        const DeviceField& device;
        int wanted;
    } cases[] = {
        {"high-pass frequency", m_page->Xover().Freq(CXoverBlock::HPF), Reach::ClickSelectAll, "150", hp,
         150},
        {"high-pass frequency, double click", m_page->Xover().Freq(CXoverBlock::HPF), Reach::DoubleClick,
         "455", hp, 455},
        {"high-pass frequency downwards", m_page->Xover().Freq(CXoverBlock::HPF), Reach::ClickSelectAll, "30",
         hp, 30},
        {"low-pass frequency", m_page->Xover().Freq(CXoverBlock::LPF), Reach::ClickSelectAll, "3000", lp,
         3000},
        {"EQ band frequency", rows.Freq(kBand), Reach::ClickSelectAll, "150", freq, 150},
        {"EQ band frequency, double click", rows.Freq(kBand), Reach::DoubleClick, "8000", freq, 8000},
        {"EQ band gain", rows.Gain(kBand), Reach::ClickSelectAll, "3.5", gain, GAIN_CODE_0DB + 35},
        {"EQ band Q", rows.Q(kBand), Reach::ClickSelectAll, "2", q, QToBandwidthIndex(2.0)},
        {"output level", strip->m_editLevel, Reach::ClickSelectAll, "-12.5", level, LEVEL_CODE_0DB - 125},
        {"output delay", strip->m_editDelay, Reach::ClickSelectAll, "1", delay, 48},
        // The source level shows dB above its offset of 40.
        {"source level", m_page->SourceEdit(), Reach::ClickSelectAll, "-10", source,
         30 + range::kSourceLevelOffset},
    };
    for (const auto& c : cases)
        ExpectOneWrite(c.name, c.field, c.reach, c.typed, c.device, c.wanted);
}

// The level page's master volume, input level, output level and time-alignment delay, and an input's
// EQ band on the input page (its frequency and Q shown in the parametric mode).
TEST_F(TypedOnceLink, EachFieldOfTheLevelAndInputPagesSendsOneWriteOfTheTypedValue) {
    CLevel_Delay_Dlg* level = ShowLevelPage();
    ASSERT_NE(level, nullptr);
    // A time-alignment field shown for typing, and its output.
    auto typedDelay = [](CNumEdit* fields, CNumSpin* spins, int count, int& output) -> CNumEdit* {
        for (int k = 0; k < count; ++k)
            if (fields[k].IsWindowVisible() && fields[k].IsEditable() &&
                !(fields[k].GetStyle() & ES_READONLY) && spins[k].GetChannel() >= 0) {
                output = spins[k].GetChannel();
                return &fields[k];
            }
        return nullptr;
    };
    int levelDelayOut = -1;
    CNumEdit* levelDelay =
        typedDelay(&level->DelayField(0), &level->DelaySpin(0), levelpage::kDelayFieldCount, levelDelayOut);
    ASSERT_NE(levelDelay, nullptr) << "no time-alignment field to type into on the level page";
    const DeviceField master{GROUP_SYSTEM, CMD_SYSTEM_DATA, -1, [](const DeviceState& s) {
                                 return static_cast<int>(s.systemData.masterVolume.Get());
                             }};
    const DeviceField input{GROUP_INPUT, 0, -1, [](const DeviceState& s) {
                                return static_cast<int>(s.live.inputs[0].levelCode.Get());
                            }};
    const DeviceField output = OutputChunk(
        2, CHUNK_OUT_LEVEL, [](const OutputRecord& o) { return static_cast<int>(o.levelCode.Get()); });
    const DeviceField delay =
        OutputChunk(levelDelayOut, CHUNK_OUT_LEVEL, [](const OutputRecord& o) { return o.delay.Get(); });
    ExpectOneWrite("level page's master volume", level->MasterEdit(), Reach::ClickSelectAll, "-30", master,
                   30);
    ExpectOneWrite("level page's input level", level->InputEdit(0), Reach::ClickSelectAll, "-10", input,
                   LEVEL_CODE_0DB - 100);
    ExpectOneWrite("level page's output level", level->OutputEdit(2), Reach::DoubleClick, "-20", output,
                   LEVEL_CODE_0DB - 200);
    ExpectOneWrite("level page's delay", *levelDelay, Reach::ClickSelectAll, "1", delay, 48);

    ShowPageInFront(PAGE_INPUT);
    CInPutDlg* page = InputPage();
    ASSERT_NE(page, nullptr);
    // The hand picks an input first.
    r9test::WindowClick(page->InputButton(3).Widget());
    r9test::Pump();
    ASSERT_TRUE(Pump([&] { return page->CurrentInput() != nullptr; })) << "no input was picked";
    ASSERT_TRUE(WaitLinkIdle());
    if (page->EqModeButton().GetCheck()) {
        SetMessageBoxAnswer([](const CString&, UINT, int) { return IDYES; });
        Click(page->EqModeButton());
        ASSERT_FALSE(page->EqModeButton().GetCheck()) << "the input stayed in the graphic mode";
    }
    constexpr int kBand = 1;
    const int in = page->CurrentInput()->GetIndex();
    const CFilter* band = page->CurrentInput()->GetEQ().GetAt(kBand);
    ASSERT_NE(band, nullptr);
    auto inputBand = [in](std::function<int(const EQBandRecord&)> read) {
        return [in, read](const DeviceState& s) { return read(s.live.inputs[in].bands[kBand]); };
    };
    const DeviceField freq{GROUP_INPUT, in, band->GetBandId(),
                           inputBand([](const EQBandRecord& b) { return b.freq.Get(); })};
    const DeviceField gain{GROUP_INPUT, in, band->GetBandId(),
                           inputBand([](const EQBandRecord& b) { return b.gainCode.Get(); })};
    const DeviceField q{GROUP_INPUT, in, band->GetBandId(),
                        inputBand([](const EQBandRecord& b) { return b.bwCode.Get(); })};
    ExpectOneWrite("input EQ band frequency", page->FreqEdit(kBand), Reach::ClickSelectAll, "5000", freq,
                   5000);
    ExpectOneWrite("input EQ band frequency, double click", page->FreqEdit(kBand), Reach::DoubleClick, "40",
                   freq, 40);
    ExpectOneWrite("input EQ band gain", page->GainEdit(kBand), Reach::ClickSelectAll, "-4.5", gain,
                   GAIN_CODE_0DB - 45);
    ExpectOneWrite("input EQ band Q", page->QEdit(kBand), Reach::ClickSelectAll, "1.5", q,
                   QToBandwidthIndex(1.5));
}

// A number out of range typed, then a double click into the field, then Return: the press read the
// text typed so far, dropped it and left it shown; Return then stored the range's end unseen and the
// next press into the field sent it (455 Hz went down in halves to 20 Hz while "3" stood in the field).
// Now the presses take nothing and Return commits what the field then shows, once.
TEST_F(TypedOnceLink, ADoubleClickIntoTheFieldBeingTypedCommitsNothing) {
    ShowPageInFront(PAGE_OUTPUT);
    CNumEdit& field = m_page->Xover().Freq(CXoverBlock::HPF);
    QWidget* w = field.Widget();
    const DeviceField hp =
        OutputChunk(0, CHUNK_OUT_XOVER, [](const OutputRecord& o) { return o.xover.hpFreq.Get(); });
    ExpectOneWrite("high-pass frequency", field, Reach::ClickSelectAll, "455", hp, 455);
    const DeviceState before = m_dev.GetState();
    const size_t from = m_dev.GetRequestCount();
    r9test::WindowHandClick(w, w->rect().center());
    r9test::Pump();
    WindowCtrlKey(w, Qt::Key_A);
    r9test::WindowType(w, "3");
    WindowDoubleClick(w, w->rect().center());
    r9test::Pump();
    ASSERT_TRUE(WaitLinkIdle());
    EXPECT_EQ(WrittenValues(before, from, hp), std::vector<int>{})
        << "the double click into the field being typed sent the high-pass";
    EXPECT_EQ(Text(field), "3");
    r9test::WindowKey(w, Qt::Key_Return, Qt::NoModifier, "\r");
    r9test::Pump();
    ASSERT_TRUE(Pump([&] { return hp.read(m_dev.GetState()) == 20; }))
        << "Return did not send the lowest high-pass: the device holds " << hp.read(m_dev.GetState());
    EXPECT_EQ(Text(field), "20Hz");
    // The hand comes back to the field: nothing more goes out.
    r9test::WindowHandClick(w, w->rect().center());
    r9test::Pump();
    WindowDoubleClick(w, w->rect().center());
    r9test::Pump();
    ASSERT_TRUE(WaitLinkIdle());
    const std::vector<int> writes = WrittenValues(before, from, hp);
    EXPECT_EQ(writes, std::vector<int>{20})
        << "typed '3' over 455 with a double click between, the device got " << List(writes)
        << " instead of one write of 20";
    EXPECT_EQ(Text(field), "20Hz");
}

} // namespace
