// The Help menu's windows: Keys and Gestures, a window with headings that scrolls, naming every
// canvas key and gesture, every menu command with its keys and the command line; and About.
// Both open beside the work and do not block it; asking again raises the one already open, and
// Escape closes it.
#pragma once

#include <QString>
#include <vector>

class QWidget;

// One line of the list: what a person does ("f / b", "File > Open... (Ctrl+O)") and what it
// does. A new key, gesture or command is one more entry in its section.
struct help_entry {
  QString what;
  QString does;
};

struct help_section {
  QString heading;
  QString intro;  // a paragraph before the entries, or empty
  std::vector<help_entry> entries;
  bool preformatted = false;  // the intro keeps its lines and blanks, as the usage text's
};

// The sections in the order the window shows them; the command line's section is the usage
// text itself, so it names every option the usage does.
std::vector<help_section> keys_and_gestures();
QString command_line_usage();  // the usage text, naming the program viewer_05
// The window's text: a heading per section, an entry per paragraph, the usage preformatted.
QString keys_and_gestures_html();

void show_keys_and_gestures(QWidget* root);
