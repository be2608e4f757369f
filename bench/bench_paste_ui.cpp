// A paste of 100 000 characters (WM_PASTE, as Ctrl+V and Shift+Insert do): into a field without a
// limit, where every character goes in, and into a band's Q field of the output page, cut at its
// limit or with every character refused by its filter.
#include "controls/AppObjects.h"
#include "model/Globals.h"
#include "model/KTV_Data.h"
#include "pages/output/OutputDlg.h"
#include "platform/ui/Edit.h"
#include "platform/ui/WinUser.h"
#include "support/UiApplication.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPasteChars = 100000;

QString Repeated(const QString& unit) {
    QString s;
    while (s.size() < kPasteChars)
        s += unit;
    return s.left(kPasteChars);
}

// Pastes the clipboard into the focused field, its whole text selected first; the paste alone is
// timed. False when the field did not end with the expected number of bytes.
bool TimePaste(benchmark::State& state, CEdit& field, const QString& clip, int expectedBytes) {
    QGuiApplication::clipboard()->setText(clip);
    for (auto _ : state) {
        field.SetWindowText("");
        field.SetFocus();
        field.SetSel(0, -1);
        const auto start = Clock::now();
        field.SendMessage(WM_PASTE);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return field.GetWindowTextLength() == expectedBytes;
}

void BM_PasteIntoFieldWithoutLimit(benchmark::State& state) {
    CWnd owner;
    owner.CreateEx(0, "", "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 100), nullptr, 0);
    CEdit field;
    field.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 300, 40), &owner, 100);
    field.LimitText(0);
    r9test::UiApplication::ProcessEvents();
    if (!TimePaste(state, field, Repeated(QStringLiteral("0123456789 abcdefghij.")), kPasteChars))
        state.SkipWithError("the field does not hold the whole paste");
    field.DestroyWindow();
    owner.DestroyWindow();
}
BENCHMARK(BM_PasteIntoFieldWithoutLimit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

// The output page on a fresh document; the paste goes into output 1's first Q field.
struct BandField {
    BandField() {
        InitData();
        CreateProgramFonts();
        g_nViewMode = 1;
        owner.CreateEx(0, "", "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 656), nullptr, 0);
        page = std::make_unique<COutputDlg>(&owner);
        page->CreatePage(&owner, nullptr);
        page->AttachChannelData(&doc);
        page->MoveWindow(0, 0, 1280, 656);
        page->ShowWindow(SW_SHOW);
        page->RefreshAll();
        r9test::UiApplication::ProcessEvents();
    }
    ~BandField() {
        page->DestroyWindow();
        page.reset();
        owner.DestroyWindow();
        DeleteProgramObjects();
    }
    CEdit& Q() { return page->Rows().Q(0); }
    CKTV_Data doc;
    CWnd owner;
    std::unique_ptr<COutputDlg> page;
};

void BM_PasteIntoBandField(benchmark::State& state) {
    BandField b;
    if (!TimePaste(state, b.Q(), Repeated(QStringLiteral("1.25")), static_cast<int>(b.Q().GetLimitText())))
        state.SkipWithError("the paste was not cut at the field's limit");
}
BENCHMARK(BM_PasteIntoBandField)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

void BM_PasteRefusedIntoBandField(benchmark::State& state) {
    BandField b;
    if (!TimePaste(state, b.Q(), Repeated(QString::fromUtf8("带宽")), 0))
        state.SkipWithError("the field took a character its filter refuses");
}
BENCHMARK(BM_PasteRefusedIntoBandField)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    // The application comes before any window: the page loads its cursors and art when made.
    r9test::UiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
