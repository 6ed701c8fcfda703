// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/InstrumentAccessible.h"

#include "app/widgets/AnalogClock.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/Lamp.h"
#include "app/widgets/ScrewPanel.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLocale>

namespace {

// A widget whose value is a text: the display's frequency, the clock's time,
// the lamp's state.
class TextInstrument : public QAccessibleWidget {
  public:
    TextInstrument(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        // Only the value is answered here; names and descriptions come from the base class.
        if (t == QAccessible::Value) {
            if (auto *display = qobject_cast<LEDDisplay *>(widget())) {
                // Rounds value() rather than reading the drawn digits, so the zero padding is left
                // out: 7040.4 reads as 7040.
                return QString::number(qRound64(display->value()));
            }
            if (auto *clock = qobject_cast<AnalogClock *>(widget())) {
                return QLocale().toString(clock->shownTime(), QLocale::ShortFormat);
            }
            if (auto *lamp = qobject_cast<Lamp *>(widget())) {
                return lamp->isLit() ? QCoreApplication::translate("Form1", "lit")
                                     : QCoreApplication::translate("Form1", "dark");
            }
        }
        return QAccessibleWidget::text(t);
    }
};

// The bar meter: a progress bar whose value is its position.
class MeterInstrument : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit MeterInstrument(LEDMeter *meter)
        : QAccessibleWidget(meter, QAccessible::ProgressBar) {}

    // Assistive technology reaches the value methods through this cast; without it the meter would
    // have the role of a progress bar but offer no current value or range.
    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) {
            // The cast to the second base adjusts the pointer before it becomes void, after which
            // the caller could no longer correct it.
            return static_cast<QAccessibleValueInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return QString::number(meter()->position());
        }
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return meter()->position(); }
    void setCurrentValue(const QVariant &) override {} // shows the tuning, is not set
    QVariant maximumValue() const override { return meter()->maximum(); }
    QVariant minimumValue() const override { return meter()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

  private:
    // The cast holds because the constructor accepts nothing but an LEDMeter.
    LEDMeter *meter() const { return static_cast<LEDMeter *>(widget()); }
};

// Qt asks with the object's own class name first and then with those of its base classes, so
// subclasses of these widgets are matched as well. Returning null leaves the object to other
// factories or to a more general class. Qt's accessibility cache takes ownership of the interface
// returned.
QAccessibleInterface *instrumentInterface(const QString &className, QObject *object) {
    auto *w = qobject_cast<QWidget *>(object);
    if (w == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String("LEDDisplay")) {
        return new TextInstrument(w, QAccessible::StaticText);
    }
    if (className == QLatin1String("LEDMeter")) {
        // The name comes from the object's own chain of meta-objects, so a match already proves
        // the type.
        return new MeterInstrument(static_cast<LEDMeter *>(w));
    }
    if (className == QLatin1String("AnalogClock")) {
        // Read as text that tells the time: AT-SPI knows no clock role.
        return new TextInstrument(w, QAccessible::StaticText);
    }
    if (className == QLatin1String("Lamp")) {
        return new TextInstrument(w, QAccessible::Indicator);
    }
    if (className == QLatin1String("ScrewPanel")) {
        // The panel has no value to tell, so the stock interface with a role is enough.
        return new QAccessibleWidget(w, QAccessible::Pane);
    }
    return nullptr;
}

} // namespace

void InstallInstrumentAccessibility() {
    // A function-local static is initialised on the first call only, even when threads race, so
    // the factory is registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(instrumentInterface);
        return true;
    }();
    (void)installed;
}
