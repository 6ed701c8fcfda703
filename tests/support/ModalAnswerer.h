// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Answers the modal boxes a handler opens during a test: every box that
// appears is recorded (title and text) and closed the way the test asks.

#include <QObject>
#include <QStringList>
#include <QTimer>

class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    enum class Answer { Accept, Reject, Escape };

    explicit ModalAnswerer(Answer answer = Answer::Accept, QObject *parent = nullptr);

    QStringList texts() const { return m_texts; }
    QStringList titles() const { return m_titles; }
    int count() const { return int(m_texts.size()); }
    void clear();
    void setAnswer(Answer answer) { m_answer = answer; }

private:
    void poll();

    QTimer m_timer;
    Answer m_answer;
    QStringList m_texts;
    QStringList m_titles;
};
