// How assistive tools see the canvas: a widget of the canvas role named "Canvas", described as
// where the cameras draw. The keys still reach it only after a left press on it.
#pragma once

class QWidget;

// Names the canvas widget and, once for the program, gives the toolkit the canvas role for it.
void describe_canvas_for_assistive_tools(QWidget* canvas);
