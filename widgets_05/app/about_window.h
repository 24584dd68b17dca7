// Help > About: the program's name and version, what it does, its licence and the libraries it
// runs on with their versions, and About Qt. It opens beside the work and does not block it;
// asking again raises the one already open, and Escape or Close closes it.
#pragma once

#include <QString>

class QWidget;

QString about_html();
void show_about(QWidget* root);
