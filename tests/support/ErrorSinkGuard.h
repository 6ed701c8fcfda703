// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Test stand-ins for the error box. Each puts back the sink it replaced on
// every way out of its scope, an early return of a failed QCOMPARE included,
// so that no sink outlives what it writes to.

#include "core/HandlerEntry.h"

#include <QStringList>

class ErrorSinkGuard {
  public:
    explicit ErrorSinkGuard(HandlerErrorSink sink)
        : m_previous(SetHandlerErrorSink(std::move(sink))) {}
    ~ErrorSinkGuard() { SetHandlerErrorSink(std::move(m_previous)); }
    ErrorSinkGuard(const ErrorSinkGuard &) = delete;
    ErrorSinkGuard &operator=(const ErrorSinkGuard &) = delete;

  private:
    HandlerErrorSink m_previous;
};

// Records the texts the error box would have shown; it holds them itself.
class ErrorRecorder {
  public:
    ErrorRecorder() : m_guard([this](const QString &text) { m_texts << text; }) {}

    QStringList texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

  private:
    QStringList m_texts;
    ErrorSinkGuard m_guard; // declared last: it goes first
};
