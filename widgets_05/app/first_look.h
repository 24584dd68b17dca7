// What a window opened without a scene says first: how to load one. It is shown on the status
// line only, never printed, and the next message replaces it.
#pragma once

class QString;
class status_line;

QString how_to_load_note();
void show_how_to_load(status_line& line);
