// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tuning from the keyboard and the mouse wheel. Keys pressed anywhere in the
// main window, unless a text field has the keyboard, and the wheel turned
// over the display or the VCO slider run the handlers of the step buttons
// and the keypad, so that they tune exactly as a click does:
//   Up, Right          "+1"            Down, Left        "-1"
//   Page Up            "+9"            Page Down         "-9"
//   0 to 9             keypad digits   Enter, Return     keypad "Go"
//   Backspace          removes the last digit typed
//   wheel              "+9" / "-9"     Ctrl + wheel      "+1" / "-1"
// Esc, which stops a scan, is the "Scan" menu's shortcut (Scanner.h).

#include <QObject>

class QKeyEvent;
class QWheelEvent;
class QWidget;
class TForm1;

class KeyboardTuning final : public QObject {
  public:
    // Watches every event of the application for the form's keys and wheel.
    explicit KeyboardTuning(TForm1 &form);

    // Whether keys typed into w tune: false for text fields, which take the
    // keys as text, and for the menu bar, which moves with them.
    static bool tunesFrom(const QWidget *focus);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool key(const QKeyEvent &event);
    bool wheel(const QWheelEvent &event);

    TForm1 &m_form;
    int m_wheelRest = 0; // eighths of a degree turned toward the next step
};
