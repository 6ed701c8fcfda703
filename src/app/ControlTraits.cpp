// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/ControlTraits.h"

#include "app/Form1.h"
#include "app/widgets/BoxOnlyCheckBox.h"
#include "app/widgets/ColorButton.h"
#include "app/widgets/DesignFont.h"
#include "app/widgets/InstrumentPaint.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/LiteralHints.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/ScrewPanel.h"
#include "app/widgets/WrapButton.h"
#include "core/HandlerEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>

namespace form1 {

namespace {

constexpr int CheckBoxHeight =
    17; // a check box or radio button whose height the layout leaves open

// A row that gives a property its control does not have is a mistake in the
// table: stop at once, in every build, naming the control.
[[noreturn]] void wrongRow(const QWidget *w, const char *property) {
    qFatal("Form1Controls.h: %s has no %s", qPrintable(w->objectName()), property);
}

template <typename T> T *as(QWidget *w, const char *property) {
    auto *control = qobject_cast<T *>(w);
    if (!control) {
        wrongRow(w, property);
    }
    return control;
}

void setCaption(QWidget *w, const QString &text) {
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    }
}

QString captionOf(const QWidget *w) {
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        return b->text();
    }
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        return l->text();
    }
    return {};
}

// Width that a control's caption may take before the font is shrunk.
int captionWidth(QWidget *w) {
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = w->rect();
    if (qobject_cast<QRadioButton *>(w)) {
        return w->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, w).width();
    }
    if (qobject_cast<QCheckBox *>(w)) {
        return w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w).width();
    }
    if (qobject_cast<QPushButton *>(w)) {
        return w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w).width();
    }
    return w->width();
}

void setTextColour(QWidget *w, const QColor &c) {
    // Edit fields paint what is typed in the Text role; their foreground
    // role (WindowText) colours only their frame's parts, such as the
    // listing's scroll bar arrows.
    const bool edit = qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QLineEdit *>(w);
    QPalette pal = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, w->foregroundRole(), c);
        if (edit) {
            pal.setColor(group, QPalette::Text, c);
        }
    }
    w->setPalette(pal);
}

void setBackground(QWidget *w, const QColor &c) {
    QPalette pal = w->palette();
    pal.setColor(w->backgroundRole(), c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setFace(QWidget *w, const QColor &c) {
    if (auto *panel = qobject_cast<ScrewPanel *>(w)) {
        panel->setColor(c);
    } else if (auto *oval = qobject_cast<OvalButton *>(w)) {
        oval->setColor(c);
    } else if (auto *button = qobject_cast<ColorButton *>(w)) {
        button->setColor(c);
    } else {
        wrongRow(w, "face");
    }
}

// A click in the trough moves the bar by one step toward the click, as its
// arrows do. Qt would page by the page step, which stays 0: it is also the
// thumb's length, and 0 keeps the thumb at its smallest.
void stepOnTroughClick(QScrollBar *bar) {
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
        if (action == QAbstractSlider::SliderPageStepAdd) {
            bar->setSliderPosition(bar->value() + bar->singleStep());
        } else if (action == QAbstractSlider::SliderPageStepSub) {
            bar->setSliderPosition(bar->value() - bar->singleStep());
        }
    });
}

void setRange(QWidget *w, const Range &range, int start) {
    if (auto *bar = qobject_cast<QScrollBar *>(w)) {
        bar->setRange(range.min, range.max);
        bar->setValue(start);
        bar->setPageStep(0);
        bar->setSingleStep(1);
        stepOnTroughClick(bar);
    } else if (auto *meter = qobject_cast<LEDMeter *>(w)) {
        meter->setRange(range.min, range.max);
        meter->setPosition(start);
    } else {
        wrongRow(w, "range");
    }
}

} // namespace

QColor systemButtonShadow() {
    const QColor dark = QApplication::palette().color(QPalette::Active, QPalette::Dark);
    return dark.isValid() ? dark : instrument::ButtonShadow;
}

namespace {

// The size a row gives, with 0 taken as the natural size for the caption in
// the control's font now.
QSize rowSize(QWidget *w, int width, int height) {
    if (width == 0 || height == 0) {
        w->adjustSize();
        const bool box = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
        if (width == 0) {
            width = w->width();
        }
        if (height == 0) {
            height = box ? CheckBoxHeight : w->height();
        }
    }
    return {width, height};
}

} // namespace

namespace {

// The text a control showed last from the table, in the language then; a
// change of language replaces only a text that still stands.
constexpr const char *ShownCaption = "form1ShownCaption";
constexpr const char *ShownHint = "form1ShownHint";

bool isEdit(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// A caption in the language chosen. An edit field's text is data (a file
// name, a number), never translated.
QString captionText(const QWidget *w, const char *caption) {
    return isEdit(w) ? QString::fromUtf8(caption) : QCoreApplication::translate("Form1", caption);
}

} // namespace

void placeControl(QWidget *w, int x, int y, int width, int height, const char *caption) {
    if (caption) {
        const QString text = captionText(w, caption);
        setCaption(w, text);
        w->setProperty(ShownCaption, text);
    }
    w->setGeometry(QRect(QPoint(x, y), rowSize(w, width, height)));
}

void sizeToCaption(QWidget *w, int width, int height) {
    if (width == 0 || height == 0) {
        w->resize(rowSize(w, width, height));
    }
}

void styleControl(QWidget *w, const ControlTraits &t) {
    if (t.font.family) {
        w->setFont(instrument::designFont(t.font.family, t.font.pixelSize, t.font.style != Regular,
                                          t.font.style == BoldItalic));
    }
    if (t.font.colour.isValid()) {
        setTextColour(w, t.font.colour);
    }
    if (t.background.isValid()) {
        setBackground(w, t.background);
    }
    if (t.face.isValid()) {
        setFace(w, t.face);
    }
    if (t.picture) {
        as<QLabel>(w, "picture")->setPixmap(t.picture(w->size()));
    }
    if (t.checked) {
        as<QAbstractButton>(w, "check mark")->setChecked(true);
    }
    if (t.disabled) {
        w->setEnabled(false);
    }
    if (t.hidden) {
        w->hide();
    }
    if (t.range.min != t.range.max) {
        setRange(w, t.range, t.start);
    }
    if (t.hint) {
        const QString hint = QCoreApplication::translate("Form1", t.hint);
        w->setToolTip(hint);
        w->setProperty(ShownHint, hint);
    }
}

void translateControl(QWidget *w, int width, int height, const char *caption,
                      const ControlTraits &t) {
    if (caption && !isEdit(w) && captionOf(w) == w->property(ShownCaption).toString()) {
        const QString text = captionText(w, caption);
        if (text != captionOf(w)) {
            setCaption(w, text);
            w->setProperty(ShownCaption, text);
            // A caption shrunk to fit grows back before it is fitted again.
            if (t.font.family) {
                w->setFont(instrument::designFont(t.font.family, t.font.pixelSize,
                                                  t.font.style != Regular,
                                                  t.font.style == BoldItalic));
            } else {
                w->setFont(QFont());
            }
            sizeToCaption(w, width, height);
            fitCaption(w);
        }
    }
    if (t.hint && w->toolTip() == w->property(ShownHint).toString()) {
        const QString hint = QCoreApplication::translate("Form1", t.hint);
        w->setToolTip(hint);
        w->setProperty(ShownHint, hint);
    }
    nameControl(w, t);
}

void nameControl(QWidget *w, const ControlTraits &t) {
    if (t.name) {
        w->setAccessibleName(QCoreApplication::translate("Form1", t.name));
    }
    if (t.key) {
        w->setProperty(LiteralHints::KeyProperty, QCoreApplication::translate("Form1", t.key));
    }
}

void connectControl(TForm1 *form, QWidget *w, const ControlTraits &t) {
    if (t.click) {
        QObject::connect(as<QAbstractButton>(w, "click"), &QAbstractButton::clicked, form,
                         HandlerSlot(form, t.click));
    }
    if (t.change) {
        if (auto *bar = qobject_cast<QScrollBar *>(w)) {
            QObject::connect(bar, &QScrollBar::valueChanged, form, HandlerSlot(form, t.change));
        } else if (auto *display = qobject_cast<LEDDisplay *>(w)) {
            QObject::connect(display, &LEDDisplay::changed, form, HandlerSlot(form, t.change));
        } else {
            wrongRow(w, "change");
        }
    }
}

void fitCaption(QWidget *w) {
    const QString text = captionOf(w);
    if (text.isEmpty() || dynamic_cast<WrapButton *>(w) || dynamic_cast<BoxOnlyCheckBox *>(w) ||
        (qobject_cast<QLabel *>(w) && static_cast<QLabel *>(w)->wordWrap())) {
        return;
    }
    const int room = captionWidth(w);
    if (QFontMetrics(w->font()).horizontalAdvance(text) > room) {
        w->setFont(instrument::fittedFont(w->font(), text, room));
    }
}

} // namespace form1
