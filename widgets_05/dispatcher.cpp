#include "widgets_05/dispatcher.h"

void report_failure(const std::exception& e) {
  std::cout.flush();
  std::cerr << "Error: " << e.what() << std::endl;
}

void report_unknown_failure() {
  std::cout.flush();
  std::cerr << "Error: unknown failure" << std::endl;
}
