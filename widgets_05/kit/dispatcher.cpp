#include "widgets_05/kit/dispatcher.h"

#include <iostream>
#include <new>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

namespace {

void report(const std::string& text) {
  std::cout.flush();
  std::cerr << text << std::endl;
  tell_console_listener(console_stream::err, text);
}

}  // namespace

// The world turns a failed allocation into a failure of its command; one that slips past it is
// still said in words, not by the name of its type. Any other exception's text is shown with
// its unprintable bytes escaped.
void report_failure(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return report("Error: not enough memory for that");
  report("Error: " + printable(e.what()));
}

void report_unknown_failure() { report("Error: unknown failure"); }
