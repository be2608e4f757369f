/*
 * Runs the print setup as a modal loop and records the outcome in m_pd. Either a hook fills in a
 * printer or file, or a QPrintDialog edits the printer of a fresh CPrinterDC. Only an accepted run
 * keeps that DC, so GetPrinterDC and GetDeviceName answer only after DoModal has returned IDOK.
 */
#include "platform/ui/PrintDialog.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/InputState.h"
#include "platform/ui/ModalLoops.h"

#include <QPointer>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QPrinter>
#include <QWidget>

namespace {
PrintDialogHook& Hook() {
    static PrintDialogHook hook;
    return hook;
}
} // namespace

void SetPrintDialogHook(PrintDialogHook hook) {
    Hook() = std::move(hook);
}

// The first argument is ignored. Pages default to 1 through 0xFFFF, the widest range a WORD holds,
// with one copy.
CPrintDialog::CPrintDialog(BOOL, DWORD flags, CWnd* parent) : m_parent(parent) {
    m_pd.Flags = flags;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
    // The new DC is kept only on success; on cancel it is freed here, and any DC from an earlier
    // run stays in place.
    auto dc = std::make_unique<CPrinterDC>();
    const CInputState::ModalLoop pointerTaken;
    if (Hook()) {
        PrintTarget target;
        if (!Hook()(m_pd, target))
            return IDCANCEL;
        // PD_PRINTTOFILE in the caller's flags decides whether target.file or target.printer is
        // used.
        if (m_pd.Flags & PD_PRINTTOFILE)
            dc->SetOutputFile(CString(target.file));
        else
            dc->SetPrinterName(CString(target.printer));
    } else {
        QPrinter* printer = dc->Printer();
        CWnd* owner = CDialog::ModalOwnerFor(m_parent);
        // Owned here, and gone with its parent should that go first: never deleted twice.
        const QPointer<QPrintDialog> dialog = new QPrintDialog(printer, owner ? owner->Widget() : nullptr);
        const auto release = qScopeGuard([dialog] { delete dialog.data(); });
        // Printing to a file is always offered; page ranges and selection are offered unless the
        // matching PD_NO flag is set.
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile;
        if (!(m_pd.Flags & PD_NOPAGENUMS))
            options |= QAbstractPrintDialog::PrintPageRange;
        if (!(m_pd.Flags & PD_NOSELECTION))
            options |= QAbstractPrintDialog::PrintSelection;
        dialog->setOptions(options);
        dialog->setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
        if (m_pd.Flags & PD_PAGENUMS)
            dialog->setFromTo(m_pd.nFromPage, m_pd.nToPage);
        // False when the dialog is rejected or destroyed during its loop, so the dialog is not
        // touched after either case.
        if (!CModalLoops::RunToolkitDialog(dialog))
            return IDCANCEL;
        // These flags are rebuilt from the dialog: PD_PAGENUMS comes from a page range,
        // PD_PRINTTOFILE from PDF output, and PD_SELECTION is not set back.
        m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE);
        if (dialog->printRange() == QAbstractPrintDialog::PageRange) {
            m_pd.Flags |= PD_PAGENUMS;
            m_pd.nFromPage = static_cast<WORD>(dialog->fromPage());
            m_pd.nToPage = static_cast<WORD>(dialog->toPage());
        }
        if (printer->outputFormat() == QPrinter::PdfFormat)
            m_pd.Flags |= PD_PRINTTOFILE;
        m_pd.nCopies = static_cast<WORD>(printer->copyCount());
    }
    m_dc = std::move(dc);
    m_pd.hDC = m_dc->GetSafeHdc();
    return IDOK;
}

HDC CPrintDialog::GetPrinterDC() const {
    return m_dc ? m_dc->GetSafeHdc() : nullptr;
}

int CPrintDialog::GetFromPage() const {
    // Without a chosen range, the whole allowed range is reported.
    return PrintRange() ? m_pd.nFromPage : m_pd.nMinPage;
}

int CPrintDialog::GetToPage() const {
    return PrintRange() ? m_pd.nToPage : m_pd.nMaxPage;
}

CString CPrintDialog::GetDeviceName() const {
    return m_dc ? m_dc->GetPrinterName() : CString();
}
