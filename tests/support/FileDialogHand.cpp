/*
 * Types a file name into the toolkit's file dialog from a 10 ms timer that keeps running in
 * whatever event loop is active. Each tick, Step moves through four stages: find a modal
 * QFileDialog whose name field has the focus; post Ctrl+A and one key per character; once the
 * field shows the name, post a tracked Return; then keep posting Return until the dialog stops
 * being the active modal widget, which makes the stage Done and stops the timer. Where reports the
 * stage reached, for failure messages.
 */
#include "support/FileDialogHand.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QWindow>

#include <utility>

namespace r9test {

namespace {

// Enough for a completion list closed by a Return, then the Return that takes the name.
constexpr int kMostReturns = 4;

// A key event that says when the toolkit has done with it.
class TrackedKey : public QKeyEvent {
public:
    TrackedKey(Type type, int key, Qt::KeyboardModifiers mods, const QString& text,
               std::shared_ptr<bool> taken)
        : QKeyEvent(type, key, mods, text), m_taken(std::move(taken)) {}
    // Qt deletes a posted event after delivering it, so this flag turns true once the toolkit has
    // finished with the key. The shared_ptr keeps the flag alive whichever of the hand and the
    // event is destroyed first.
    ~TrackedKey() override { *m_taken = true; }

private:
    std::shared_ptr<bool> m_taken;
};

} // namespace

FileDialogHand::FileDialogHand(QString name) : m_name(std::move(name)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
    m_timer.start(10);
}

QFileDialog* FileDialogHand::OpenDialog() {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

QLineEdit* FileDialogHand::NameField(QFileDialog* dialog) {
    // The field is found by its object name, so a dialog without such a child yields nullptr, and
    // the hand waits.
    return dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
}

void FileDialogHand::PostKey(int key, Qt::KeyboardModifiers mods, const QString& text, bool tracked) {
    // m_dialog is a QPointer, so it reads null once the dialog is deleted, and keys are then
    // dropped.
    QWindow* window = m_dialog ? m_dialog->windowHandle() : nullptr;
    if (!window)
        return;
    if (tracked) {
        // Each tracked key gets a new flag, so an earlier Return being deleted cannot mark this
        // one as taken.
        m_returnTaken = std::make_shared<bool>(false);
        QCoreApplication::postEvent(window, new TrackedKey(QEvent::KeyPress, key, mods, text, m_returnTaken));
    } else {
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    }
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

void FileDialogHand::Step() {
    switch (m_stage) {
    case Stage::WaitingForField: {
        QFileDialog* dialog = OpenDialog();
        QLineEdit* field = NameField(dialog);
        if (!dialog || !dialog->isVisible() || !field || !field->isVisible() ||
            dialog->focusWidget() != field)
            return;
        m_dialog = dialog;
        // Selecting the text first makes the typed characters replace the default name instead of
        // adding to it.
        PostKey(Qt::Key_A, Qt::ControlModifier, {});
        for (const QChar c : m_name)
            PostKey(c.unicode() < 128 ? QKeySequence(QString(c))[0].key() : Qt::Key_unknown, Qt::NoModifier,
                    QString(c));
        m_stage = Stage::Typing;
        return;
    }
    case Stage::Typing: {
        QLineEdit* field = NameField(m_dialog);
        // The posted keys are delivered later, so this stage polls until they have all reached the
        // field.
        if (!field || field->text() != m_name)
            return;
        PostKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        ++m_returns;
        m_stage = Stage::Returning;
        return;
    }
    case Stage::Returning: {
        // The dialog has closed, or a modal window of its own (such as an overwrite question) is
        // now above it.
        if (!m_dialog || QApplication::activeModalWidget() != m_dialog) {
            m_stage = Stage::Done;
            m_timer.stop();
            return;
        }
        QLineEdit* field = NameField(m_dialog);
        // m_returnTaken is always set before this stage begins. If the first Return only closed a
        // completion list, the name is still in the field, so a second Return is posted. At most 4
        // Returns are sent in all.
        if (*m_returnTaken && field && field->text() == m_name && m_returns < kMostReturns) {
            PostKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            ++m_returns;
        }
        return;
    }
    case Stage::Done:
        return;
    }
}

std::string FileDialogHand::Where() const {
    QLineEdit* field = NameField(m_dialog);
    const std::string shown =
        field ? "\"" + field->text().toStdString() + "\"" : std::string("no name field");
    switch (m_stage) {
    case Stage::WaitingForField:
        return OpenDialog() ? "the file dialog is up but its name field never had the focus"
                            : "no file dialog came up";
    case Stage::Typing:
        return "typed \"" + m_name.toStdString() + "\" but the name field shows " + shown;
    case Stage::Returning:
        return std::to_string(m_returns) + " Return(s) left the file dialog up with " + shown +
               " in its name field";
    case Stage::Done:
        break;
    }
    return "the name went in";
}

} // namespace r9test
