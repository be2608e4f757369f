// CToolkitFileDialog: the toolkit's file dialog as the program shows it. Always the toolkit's own
// dialog, never the desktop's, so it speaks the program's language rather than the desktop's; its
// sizes and dates follow the language (the toolkit would word them in the system's locale), and
// it opens wide enough that the side bar and the size, type and date columns are read whole, also
// when the toolkit brings back the widths a dialog in the other language left.
#pragma once

#include <QFileDialog>

class CToolkitFileDialog : public QFileDialog {
public:
    CToolkitFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Size, type and date columns as wide as their longest texts in the current language (the
    // listed files' types included); never narrower than they are.
    void FitColumns();
    // The side bar as wide as its longest entry.
    void FitSideBar();
    // The dialog wide enough for every column of the detail view beside the side bar.
    void FitWidth();
    // The listing changed: fit again once its changes are in.
    void ScheduleFit();

    bool m_fitPending = false;
};
