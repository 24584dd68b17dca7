// The one failure dispatcher: every handler that the toolkit calls runs through `guarded`, which
// reports a failure on standard error and returns, so no exception crosses a Qt frame.
#pragma once

#include <exception>
#include <iostream>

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
