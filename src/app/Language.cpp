// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Language.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

UiLanguage current = UiLanguage::German;

QTranslator &english() {
    static QTranslator translator;
    return translator;
}

} // namespace

std::optional<UiLanguage> ParseUiLanguage(const QString &code) {
    if (code == QLatin1String("de")) {
        return UiLanguage::German;
    }
    if (code == QLatin1String("en")) {
        return UiLanguage::English;
    }
    return std::nullopt;
}

bool SetUiLanguage(UiLanguage language) {
    if (language == current) {
        return true;
    }
    if (language == UiLanguage::English) {
        if (english().isEmpty() && !english().load(QStringLiteral(":/i18n/plltuner_en.qm"))) {
            return false;
        }
        QCoreApplication::installTranslator(&english());
    } else {
        QCoreApplication::removeTranslator(&english());
    }
    current = language;
    // Qt posts the change to each window; the texts change now, not at some
    // later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return true;
}

UiLanguage CurrentUiLanguage() {
    return current;
}
