#include "widgets_05/dispatcher.h"

#include "graphic_05/console.h"
#include "graphic_05/failure.h"

namespace {

void report(const std::string& text) {
  std::cout.flush();
  std::cerr << text << std::endl;
  tell_console_listener(console_stream::err, text);
}

}  // namespace

// Any exception's text, not only a failure's, is shown with its unprintable bytes escaped.
void report_failure(const std::exception& e) { report("Error: " + printable(e.what())); }

void report_unknown_failure() { report("Error: unknown failure"); }
