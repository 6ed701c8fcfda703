// SPDX-License-Identifier: GPL-3.0-or-later

// The help and about message sequences.
#include "app/Application.h"
#include "app/Form1.h"

#include "help/HelpTexts.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// One plain box: the program's title as caption, no icon, a single OK button,
// centred on the main window, from whose menu it was asked for. Escape and
// the close box close it like OK, and the caller goes on with the next box.
void showPlainMessage(QWidget *window, const char *utf8Text) {
    // The design's texts are the source texts of the "HelpTexts" catalogue.
    QMessageBox box(QMessageBox::NoIcon, Application::title(),
                    QCoreApplication::translate("HelpTexts", utf8Text), QMessageBox::Ok, window);
    box.setObjectName(QStringLiteral("HelpMessage"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void TForm1::Inhalt1Click() {
    for (const char *text : ContentsTexts) {
        showPlainMessage(this, text);
    }
}

// The keys that tune (KeyboardTuning.h), one box.
void TForm1::Tasten1Click() {
    showPlainMessage(
        this, QT_TR_NOOP("Keys of the main window, whenever no text field has the keyboard:\n"
                         "Up, Right: +1 kHz\n"
                         "Down, Left: -1 kHz\n"
                         "Page Up, Page Down: plus or minus the band's step (\"+9\", \"-9\")\n"
                         "0 to 9: keypad digits; Backspace: takes back the last digit\n"
                         "Enter: keypad \"Go\"\n"
                         "Esc: stops a scan\n"
                         "Mouse wheel over the display or the slider: the band's step; with Ctrl: "
                         "1 kHz\n"
                         "Shift while dragging the slider: 1 kHz steps"));
}

void TForm1::Info1Click() {
    for (const char *text : InfoTexts) {
        showPlainMessage(this, text);
    }
}
