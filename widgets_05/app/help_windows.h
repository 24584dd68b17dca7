// The Help menu's windows: the list of canvas keys and pointer gestures, and About. Both open
// beside the work and do not block it; asking again raises the one already open.
#pragma once

#include <QString>

class QWidget;

// Every canvas key and drag, one per line, as the canvas area binds them.
QString keys_and_gestures_text();

void show_keys_and_gestures(QWidget* root);
void show_about(QWidget* root);
