/*
 * Keeps the hint's wording in one function, so show_how_to_load and other callers share it.
 */
#include "widgets_05/app/first_look.h"

#include <QString>

#include "widgets_05/kit/status_line.h"

QString how_to_load_note() {
  return "Open a model with File > Open..., drop one here, or press Load";
}

void show_how_to_load(status_line& line) {
  line.show_line(console_stream::out, how_to_load_note());
}
