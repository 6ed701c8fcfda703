// SPDX-License-Identifier: GPL-3.0-or-later

// The help and about message sequences.
#include "app/Application.h"
#include "app/Form1.h"

#include "help/HelpTexts.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// One plain box: the program's title as caption, no icon, a single OK button.
// Without a parent the box is centred on the screen. Escape and the close box
// close it like OK, and the caller goes on with the next box.
void showPlainMessage(const char *utf8Text) {
    QMessageBox box(QMessageBox::NoIcon, Application::title(), QString::fromUtf8(utf8Text),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("HelpMessage"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void TForm1::Inhalt1Click() {
    for (const char *text : ContentsTexts) {
        showPlainMessage(text);
    }
}

void TForm1::Info1Click() {
    for (const char *text : InfoTexts) {
        showPlainMessage(text);
    }
}
