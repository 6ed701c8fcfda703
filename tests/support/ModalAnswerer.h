// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Answers the modal boxes and dialogs a handler opens during a test: every
// one that appears is recorded and closed the way the test asks. File
// dialogs, once chooseFiles() has given their answers, each take the next.

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;
class QFileDialog;
class QMessageBox;

class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    enum class Answer { Accept, Reject, Escape };

    explicit ModalAnswerer(Answer answer = Answer::Accept, QObject *parent = nullptr);

    // In the order they came: a message box's text, another dialog's name.
    QStringList texts() const { return m_texts; }
    QStringList titles() const { return m_titles; }
    int count() const { return int(m_texts.size()); }
    // The same, message boxes only and other dialogs only.
    QStringList messages() const { return m_messages; }
    QStringList dialogs() const { return m_dialogs; }
    // The file each file dialog offered when it opened.
    QStringList startedAt() const { return m_startedAt; }
    void clear();
    void setAnswer(Answer answer) { m_answer = answer; }

    // From now on each file dialog takes the next of these paths, chosen and
    // accepted through the dialog's own check; an empty path, or none left,
    // cancels it.
    void chooseFiles(const QStringList &paths);
    // Called with each chosen path just before its dialog closes.
    void onFileChosen(std::function<void(const QString &)> chosen) {
        m_onFileChosen = std::move(chosen);
    }
    // Called with each message box before it is answered, to look at it as shown.
    void onMessageBox(std::function<void(QMessageBox *)> seen) { m_onMessageBox = std::move(seen); }

  private:
    void poll();
    void answer(QDialog *dialog);
    void choose(QFileDialog *dialog);

    QTimer m_timer;
    Answer m_answer;
    bool m_choosesFiles = false;
    QStringList m_paths;
    std::function<void(const QString &)> m_onFileChosen;
    std::function<void(QMessageBox *)> m_onMessageBox;
    QStringList m_texts;
    QStringList m_titles;
    QStringList m_messages;
    QStringList m_dialogs;
    QStringList m_startedAt;
};
