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
    QMessageBox box(QMessageBox::NoIcon, Application::title(), QString::fromUtf8(utf8Text),
                    QMessageBox::Ok, window);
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

void TForm1::Info1Click() {
    for (const char *text : InfoTexts) {
        showPlainMessage(this, text);
    }
}
