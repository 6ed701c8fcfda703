// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/HandlerEntry.h"

#include <QtGlobal>

namespace {
HandlerErrorSink &sink() {
    static HandlerErrorSink instance;
    return instance;
}
} // namespace

HandlerErrorSink SetHandlerErrorSink(HandlerErrorSink next) {
    return std::exchange(sink(), std::move(next));
}

void ReportHandlerError(const QString &text) {
    // A copy: the sink may be replaced while it shows the text.
    if (const HandlerErrorSink current = sink()) {
        current(text);
        return;
    }
    qCritical("%s", qPrintable(text));
}
