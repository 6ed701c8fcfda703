// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The digits typed on the keypad so far, in the order typed. One
// program-wide object; every "Go" empties it, whether it tunes or stops
// with an error, and Backspace takes back the last digit.

#include <QString>

class TKeypadEntry {
  public:
    // Appends one digit, 0 to 9; anything else is ignored.
    void append(int digit);
    // Takes back the last digit, if any.
    void removeLast() { m_text.chop(1); }
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }

  private:
    QString m_text;
};

extern TKeypadEntry KeypadEntry;
