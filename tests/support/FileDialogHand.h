// A user's hand on the toolkit's file dialog: once the dialog is up with its name field focused, it
// selects the field's text (Ctrl+A), types the name and presses Return, the keys posted to the
// dialog's window as the window system delivers them. The toolkit writes no name into a focused
// name field, so a test that names a file any other way may leave the dialog its default name.
// The hand runs on its own timer in whatever loop runs (the dialog's), so what the Return opens (an
// overwrite question) runs in that loop, never under a call of the test. It presses Return again
// while the dialog stays up with the name in its field: the first Return only closes the field's
// completion list when that list came up.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

class QFileDialog;
class QLineEdit;

namespace r9test {

class FileDialogHand : public QObject {
public:
    // Starts watching for the next file dialog; name is typed as given (a full path, or a name in
    // the dialog's folder).
    explicit FileDialogHand(QString name);

    // The toolkit's file dialog that runs now, or nullptr.
    static QFileDialog* OpenDialog();
    // A file dialog's name field.
    static QLineEdit* NameField(QFileDialog* dialog);

    // The name went in, a Return was taken with nothing over the field, and the dialog is no
    // longer the innermost modal window (it closed, or a question of its own covers it).
    bool Done() const { return m_stage == Stage::Done; }
    // Where the hand stands, for a failure message.
    std::string Where() const;

private:
    enum class Stage { WaitingForField, Typing, Returning, Done };

    void Step();
    void PostKey(int key, Qt::KeyboardModifiers mods, const QString& text, bool tracked = false);

    const QString m_name;
    QTimer m_timer;
    Stage m_stage = Stage::WaitingForField;
    QPointer<QFileDialog> m_dialog;
    // Set when the last Return posted has been handled (its event is gone).
    std::shared_ptr<bool> m_returnTaken;
    int m_returns = 0;
};

} // namespace r9test
