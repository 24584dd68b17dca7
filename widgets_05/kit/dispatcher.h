// The one failure dispatcher: every handler that the toolkit calls runs through `guarded`, which
// reports a failure on standard error and returns, so no exception crosses a Qt frame.
#pragma once

#include <QObject>
#include <exception>

void report_failure(const std::exception& e);
void report_unknown_failure();

template <class F> void guarded(F&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    report_failure(e);
  } catch (...) {
    report_unknown_failure();
  }
}

// Connects `signal` to `method` of `receiver` through `guarded`. The method takes none or a prefix
// of the signal's arguments, and the connection ends with the receiver.
template <class Sender, class Signal, class Receiver, class R, class... Args>
QMetaObject::Connection connect_guarded(Sender* sender, Signal signal, Receiver* receiver,
                                        R (Receiver::*method)(Args...)) {
  return QObject::connect(sender, signal, receiver, [receiver, method](Args... args) {
    guarded([&] { (receiver->*method)(args...); });
  });
}
