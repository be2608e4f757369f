/*
 * Shows the toolkit's own file dialog with its size and date cells worded in the default locale,
 * and keeps the size, type and date columns, the side bar and the dialog itself wide enough to
 * read them whole. A proxy model rewrites the display text of the file model. FitColumns measures
 * sample texts in the current locale and only ever widens the header's sections. Changes to the
 * listing call ScheduleFit, which folds a burst of changes into one deferred fit guarded by
 * m_fitPending. Each time the dialog shows, the side bar and then the dialog width are fitted.
 */
#include "platform/ui/ToolkitFileDialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {
// The columns of the toolkit's file model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
// Room for a cell's margins and the header's sort arrow.
constexpr int kPadding = 28;

// The file model's sizes and dates in the default locale (the language's), in place of the
// system's.
class LanguageFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only display text is rewritten, and only when the source really is a QFileSystemModel; every
    // other role, column or source goes through unchanged. QLocale() is the default locale, so the
    // text follows whatever QLocale::setDefault last set.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // Directories keep the source's own text in the size column.
        if (index.column() == kSizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kDateColumn) {
            const QDateTime modified = files->lastModified(source);
            // A file without a valid modification time shows an empty cell rather than a formatted
            // invalid date.
            return modified.isValid() ? QLocale().toString(modified, QLocale::ShortFormat) : QString();
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The detail view is found by its object name; when no child has that name this returns null and
// every fitting step returns early.
QTreeView* DetailView(QFileDialog* dialog) {
    return dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
}

// The widest cell of a column among the listed rows (the tree's own measure is protected).
int WidestCell(const QAbstractItemView* view, int column) {
    return view->sizeHintForColumn(column);
}
} // namespace

CToolkitFileDialog::CToolkitFileDialog(QWidget* parent, const QString& caption, const QString& start,
                                       const QString& filter)
    : QFileDialog(parent, caption, start, filter) {
    // The proxy model and the named child views used below exist only in the toolkit's own dialog,
    // so this option is set before anything else touches them.
    setOption(QFileDialog::DontUseNativeDialog);
    setProxyModel(new LanguageFileModel(this));
    // A first fit from the header titles and sample texts, before any file is listed.
    FitColumns();
    // The types of the listed files arrive from the toolkit's worker thread after the dialog shows.
    if (QTreeView* view = DetailView(this)) {
        // The view's model is the proxy set above; a burst of inserted rows or changed cells
        // schedules a single fit rather than one for each signal.
        connect(view->model(), &QAbstractItemModel::rowsInserted, this, [this] { ScheduleFit(); });
        connect(view->model(), &QAbstractItemModel::dataChanged, this, [this] { ScheduleFit(); });
    }
}

// Folds any number of calls into one fit on the next turn of the event loop. The flag is cleared
// before fitting, so changes made during the fit schedule another one. FitWidth runs here only
// while the dialog is visible, because showEvent fits the width when it first appears.
void CToolkitFileDialog::ScheduleFit() {
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        FitColumns();
        if (isVisible())
            FitWidth();
    });
}

void CToolkitFileDialog::FitColumns() {
    QTreeView* view = DetailView(this);
    if (!view)
        return;
    const QLocale locale;
    const QFontMetrics metrics(view->font());
    const auto widest = [&](int column, const QStringList& samples) {
        int w = metrics.horizontalAdvance(view->model()->headerData(column, Qt::Horizontal).toString());
        for (const QString& s : samples)
            w = std::max(w, metrics.horizontalAdvance(s));
        return w + kPadding;
    };
    // The widest number of each unit, and a date with two-digit fields everywhere.
    QStringList sizes;
    // unit runs through 1, 1024, 1024², 1024³ and 1024⁴ (five passes); 1024 * unit - 1 is the
    // largest count just below the next power, such as 1023 or 1048575, which tends to give the
    // longest text in each unit.
    for (qint64 unit = 1; unit <= (qint64(1) << 40); unit <<= 10)
        sizes << locale.formattedDataSize(1024 * unit - 1);
    const QDateTime late(QDate(2026, 12, 28), QTime(23, 58, 58));
    const int size = widest(kSizeColumn, sizes);
    const int date = widest(kDateColumn, {locale.toString(late, QLocale::ShortFormat)});
    // The type column also measures the rows already listed, because the file types come from the
    // listing and can be longer than the translated word for a folder.
    const int type = std::max(
        widest(kTypeColumn,
               {QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms")}),
        WidestCell(view, kTypeColumn));
    QHeaderView* header = view->header();
    // Sections only grow: a width the user dragged wider, or one restored wider than needed, is
    // left as it is.
    for (const auto& [column, width] :
         {std::pair{kSizeColumn, size}, {kTypeColumn, type}, {kDateColumn, date}})
        if (header->sectionSize(column) < width)
            header->resizeSection(column, width);
}

void CToolkitFileDialog::FitSideBar() {
    auto* bar = findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    // The side bar must be the splitter's first pane, with a second pane to give up the room.
    if (!bar || !splitter || splitter->count() < 2 || splitter->widget(0) != bar)
        return;
    // The widest entry plus whatever the list spends outside its viewport (frame and any scroll
    // bar).
    const int needed = WidestCell(bar, 0) + (bar->width() - bar->viewport()->width());
    QList<int> sizes = splitter->sizes();
    if (sizes[0] >= needed)
        return;
    // The room is taken from the second pane, clamped at zero; for example sizes {100, 500} with
    // needed 140 become {140, 460}.
    sizes[1] = std::max(0, sizes[1] - (needed - sizes[0]));
    sizes[0] = needed;
    splitter->setSizes(sizes);
}

void CToolkitFileDialog::showEvent(QShowEvent* event) {
    // The base class runs first so the widgets are laid out at their real sizes before they are
    // measured.
    QFileDialog::showEvent(event);
    FitSideBar();
    FitWidth();
}

void CToolkitFileDialog::FitWidth() {
    QTreeView* view = DetailView(this);
    if (!view)
        return;
    const QHeaderView* header = view->header();
    // The view needs the header's full length, its frame on both sides and room for a vertical
    // scroll bar, which is counted whether or not one shows. For example a header of 600, a frame
    // of 1 and a bar of 15 need 617; a view 580 wide makes the dialog grow by 37. The dialog never
    // shrinks here.
    const int needed =
        header->length() + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    const int missing = needed - view->width();
    if (missing > 0)
        resize(width() + missing, height());
}
