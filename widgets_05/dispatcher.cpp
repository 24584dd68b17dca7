#include "widgets_05/dispatcher.h"

#include "graphic_05/console.h"

namespace {

void report(const std::string& text) {
  std::cout.flush();
  std::cerr << text << std::endl;
  tell_console_listener(console_stream::err, text);
}

}  // namespace

void report_failure(const std::exception& e) { report(std::string("Error: ") + e.what()); }

void report_unknown_failure() { report("Error: unknown failure"); }
