// The assembly of the main window's contents: from top to bottom the file, rotate, scale,
// translate and fly bars, the canvas area and the status line; then it hands the canvas to the
// world, which reads the camera file and renders every camera once (a failure there propagates).
// The menu bar above the bars offers File, Edit (Undo, Redo), View and Help; other commands add
// their actions in `build_menus`. Commands run through one command runner (undo history, Stop).
#pragma once

#include <QPointer>
#include <memory>

#include "widgets_05/bars/cl_canvas_frame.h"
#include "widgets_05/bars/cl_loadfile_frame.h"
#include "widgets_05/commands/camera_commands.h"
#include "widgets_05/commands/feature_line_commands.h"
#include "widgets_05/kit/dialogs.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class cl_world;
class status_line;
class cl_rotate_frame;
class cl_scale_frame;
class cl_translate_frame;
class cl_fly_frame;
class command_runner;

class cl_widgets {
 public:
  cl_widgets(QWidget* ob_root_window, cl_world& ob_world, dialog_seam& dialogs);
  ~cl_widgets();
  cl_widgets(const cl_widgets&) = delete;
  cl_widgets& operator=(const cl_widgets&) = delete;

  QWidget* ob_root_window;
  cl_world& ob_world;
  // The bars are Qt objects that may also belong to the window; whoever goes first frees them.
  QPointer<cl_loadfile_frame> ob_loadfile_frame;
  QPointer<cl_rotate_frame> ob_rotate_frame;
  QPointer<cl_scale_frame> ob_scale_frame;
  QPointer<cl_translate_frame> ob_translate_frame;
  QPointer<cl_fly_frame> ob_fly_frame;
  std::unique_ptr<cl_canvas_frame> ob_canvas_frame;
  QPointer<status_line> ob_status_line;  // the last row, below the canvas
  QPointer<command_runner> ob_command_runner;
  QPointer<QMenuBar> menu_bar;
  QMenu* file_menu = nullptr;
  QMenu* edit_menu = nullptr;
  QMenu* view_menu = nullptr;
  QMenu* help_menu = nullptr;
  camera_commands camera_menu_commands;
  QAction* hide_hidden_lines = nullptr;  // View > Hide Hidden Lines, checkable
  QAction* full_screen = nullptr;        // View > Full Screen, checkable
  QAction* show_axes_action = nullptr;   // View > Show Axes, checkable
  feature_line_commands feature_line_menu;  // View > Feature Lines and Feature Angle...

 private:
  void build_menus(dialog_seam& dialogs);
  void build_edit_menu();
  void build_help_menu();
  void hold_while_commands_run();  // the controls that start commands
  void release();                  // frees the bars and detaches the world from the canvas
};
