// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/KeyboardTuning.h"

#include "app/Form1.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "core/HandlerEntry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

// One notch of a common mouse wheel, in eighths of a degree. Wheels and
// touch pads that report finer steps add up to a notch before a step.
constexpr int WheelNotch = 120;

using Handler = void (TForm1::*)();

Handler digitHandler(int digit) {
    static constexpr Handler Digits[] = {
        &TForm1::calc0Click, &TForm1::calc1Click, &TForm1::calc2Click, &TForm1::calc3Click,
        &TForm1::calc4Click, &TForm1::calc5Click, &TForm1::calc6Click, &TForm1::calc7Click,
        &TForm1::calc8Click, &TForm1::calc9Click};
    return Digits[digit];
}

Handler keyHandler(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return &TForm1::Button9Click;
    case Qt::Key_Down:
    case Qt::Key_Left:
        return &TForm1::Button12Click;
    case Qt::Key_PageUp:
        return &TForm1::Button13Click;
    case Qt::Key_PageDown:
        return &TForm1::Button14Click;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return &TForm1::calc_GOClick;
    case Qt::Key_Backspace:
        return &TForm1::calcBackspace;
    default:
        break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return digitHandler(key - Qt::Key_0);
    }
    return nullptr;
}

} // namespace

KeyboardTuning::KeyboardTuning(TForm1 &form) : QObject(&form), m_form(form) {
    qApp->installEventFilter(this);
}

bool KeyboardTuning::tunesFrom(const QWidget *focus) {
    if (focus == nullptr) {
        return true;
    }
    if (auto *combo = qobject_cast<const QComboBox *>(focus)) {
        return !combo->isEditable();
    }
    // The menu bar, reached with Alt or F10, moves through its menus with
    // the arrow keys.
    if (qobject_cast<const QMenuBar *>(focus)) {
        return false;
    }
    return !qobject_cast<const QLineEdit *>(focus) &&
           !qobject_cast<const QPlainTextEdit *>(focus) &&
           !qobject_cast<const QTextEdit *>(focus) &&
           !qobject_cast<const QAbstractSpinBox *>(focus);
}

bool KeyboardTuning::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Wheel) {
        return false;
    }
    auto *w = qobject_cast<QWidget *>(watched);
    if (w == nullptr || w->window() != &m_form) {
        return false;
    }
    if (type == QEvent::KeyPress) {
        // A key a text field passed on reaches its panel next: it is still
        // the field's key.
        return tunesFrom(QApplication::focusWidget()) && tunesFrom(w) &&
               key(*static_cast<QKeyEvent *>(event));
    }
    const QObject *over = w;
    const bool overTuning =
        over == m_form.LEDDisplay1 || over == m_form.LEDMeter1 || over == m_form.ScrollBar1;
    return overTuning && wheel(*static_cast<QWheelEvent *>(event));
}

bool KeyboardTuning::key(const QKeyEvent &event) {
    // Ctrl, Alt and Meta keep their menu and shortcut meanings; the keypad
    // and Shift (digits on some layouts) do not change a key's meaning here.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const Handler handler = keyHandler(event.key());
    if (handler == nullptr) {
        return false;
    }
    RunHandler([form = &m_form, handler] { (form->*handler)(); });
    return true;
}

bool KeyboardTuning::wheel(const QWheelEvent &event) {
    const QPoint turned = event.angleDelta();
    m_wheelRest += turned.y() != 0 ? turned.y() : turned.x();
    const bool fine = event.modifiers() & Qt::ControlModifier;
    while (m_wheelRest >= WheelNotch || m_wheelRest <= -WheelNotch) {
        const bool up = m_wheelRest > 0;
        m_wheelRest += up ? -WheelNotch : WheelNotch;
        const Handler handler = fine ? (up ? &TForm1::Button9Click : &TForm1::Button12Click)
                                     : (up ? &TForm1::Button13Click : &TForm1::Button14Click);
        if (!RunHandler([form = &m_form, handler] { (form->*handler)(); })) {
            m_wheelRest = 0; // a refused step ends the turn: no more boxes
            break;
        }
    }
    return true;
}
