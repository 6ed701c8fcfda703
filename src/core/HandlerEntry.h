// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where Qt enters the program's code: a signal's slot, a timer, an event
// callback. An error raised there ends the handler at the failing step and is
// caught at that entry, then handed to the error sink, which the window sets
// to its error box. No exception unwinds through Qt's own frames: Qt does not
// pass them on, and its widget libraries are built without the clean-up
// that unwinding would need.

#include "core/Checked.h"

#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Shows the text of an error that ended a handler.
using HandlerErrorSink = std::function<void(const QString &)>;

// Installs the sink and returns the one it replaces. Without a sink the text
// is logged, so that no error goes unseen.
HandlerErrorSink SetHandlerErrorSink(HandlerErrorSink sink);

// Hands text to the sink.
void ReportHandlerError(const QString &text);

// Runs a handler; an error it raises is reported once it has ended. False
// when it raised one.
template <typename Body> bool RunHandler(Body &&body) noexcept {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const HandlerError &e) {
        ReportHandlerError(e.text());
    } catch (const std::exception &e) {
        ReportHandlerError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// Runs a handler with a signal's arguments, or without them when it takes
// none.
template <typename Handler, typename... Args>
void RunHandlerWith(const Handler &handler, const Args &...args) {
    RunHandler([&] {
        if constexpr (std::is_invocable_v<const Handler &, const Args &...>) {
            handler(args...);
        } else {
            handler();
        }
    });
}

// What to connect instead of a handler: a slot that runs it with RunHandler.
// A handler that takes the signal's arguments gets them; one without
// arguments ignores them. The slot's declaration says which arguments it
// takes: Qt counts them by asking whether the slot can be called with
// fewer, and only a declaration can answer that without compiling a call
// that fails.
template <typename Handler> auto HandlerSlot(Handler handler) {
    return [handler = std::move(handler)]<typename... Args>(const Args &...args)
               -> void requires(std::is_invocable_v<const Handler &, const Args &...> ||
                                std::is_invocable_v<const Handler &>) {
        RunHandlerWith(handler, args...);
    };
}

template <typename Object, typename... Args>
auto HandlerSlot(Object *object, void (Object::*handler)(Args...)) {
    return [object, handler](Args... args) { RunHandler([&] { (object->*handler)(args...); }); };
}
