/*
 * Assembles the bars, canvas, status line and menus on a root window and takes them apart again.
 * The constructor makes the parts first, then the menus whose handlers call into them, then
 * registers controls with the command runner, and gives the canvas to the world last. The drawing
 * modes live in the world; the menu toggles read and switch them there. release undoes the
 * assembly, both for the destructor and for a constructor whose last step fails.
 */
#include "widgets_05/app/cl_widgets.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "widgets_05/app/about_window.h"
#include "widgets_05/app/full_screen.h"
#include "widgets_05/app/help_windows.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/bars/cl_scale_frame.h"
#include "widgets_05/bars/cl_translate_frame.h"
#include "widgets_05/commands/camera_editor.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/pipeline_window.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/menu_actions.h"
#include "widgets_05/kit/status_line.h"
#include "widgets_05/pictures/picture_export.h"

namespace {

// Every bar adds itself as the next row of the window's column.
void ensure_column(QWidget* window) {
  // A widget holds one layout only, so an existing one is kept and the rows are added to it.
  if (!window->layout()) new QVBoxLayout(window);
}

}  // namespace

cl_widgets::cl_widgets(QWidget* ob_root_window, cl_world& ob_world, dialog_seam& dialogs)
    : ob_root_window(ob_root_window), ob_world(ob_world) {
  ensure_column(ob_root_window);
  // The order of these lines is the order of the rows from top to bottom, since each bar appends
  // itself.
  ob_loadfile_frame = new cl_loadfile_frame(ob_root_window, ob_world, dialogs);
  ob_rotate_frame = new cl_rotate_frame(ob_root_window, ob_world);
  ob_scale_frame = new cl_scale_frame(ob_root_window, ob_world);
  ob_translate_frame = new cl_translate_frame(ob_root_window, ob_world);
  ob_fly_frame = new cl_fly_frame(ob_root_window, ob_world);
  ob_canvas_frame = std::make_unique<cl_canvas_frame>(ob_root_window);
  ob_status_line = new status_line(ob_root_window);
  ob_root_window->layout()->addWidget(ob_status_line);
  // Has to exist before build_menus, which registers actions with it and hands it Undo and Redo.
  ob_command_runner = new command_runner(ob_root_window, ob_world, ob_status_line);
  build_menus(dialogs);
  // Comes after build_menus, because it registers actions that are created there.
  hold_while_commands_run();
  // When a constructor throws, the object's destructor does not run. The parts made so far would
  // stay on the root window, with menu handlers pointing to an object that no longer exists, so
  // they are released here before the exception goes on.
  try {
    ob_world.add_canvas(&ob_canvas_frame->canvas);
  } catch (...) {
    release();
    throw;
  }
}

cl_widgets::~cl_widgets() { release(); }

void cl_widgets::build_menus(dialog_seam& dialogs) {
  menu_bar = new QMenuBar(ob_root_window);
  ob_root_window->layout()->setMenuBar(menu_bar);
  file_menu = menu_bar->addMenu("&File");
  // Kept in a variable because add_camera_commands uses the same place further down, after Quit
  // has been added; its File commands still go above the separator.
  const menu_place opening_and_saving = place_above_separator(file_menu);
  ob_command_runner->add_control(add_menu_action(
      opening_and_saving, {"&Open...",
                           [this] { ob_loadfile_frame->open_callback(); },
                           {QKeySequence::Open},
                           "Pick a model or scene file and load it; r and R then reload it"}));
  add_save_picture_action(opening_and_saving, ob_canvas_frame->canvas, ob_canvas_frame->widget,
                          dialogs);
  add_menu_action({file_menu}, {"&Quit",
                                [this] { ob_root_window->close(); },
                                {QKeySequence(Qt::CTRL | Qt::Key_Q)},
                                "Close the viewer, once you confirm"});
  build_edit_menu();
  view_menu = menu_bar->addMenu("&View");
  const menu_place view_commands = place_above_separator(view_menu);
  ob_command_runner->add_control(add_menu_action(
      view_commands,
      {"&Frame Scene",
       [this] { ob_canvas_frame->frame_scene_callback(); },
       {},
       "Move and scale every camera to show the whole scene as large as its viewport allows "
       "(Home on the canvas)"}));
  ob_command_runner->add_control(add_menu_action(
      view_commands, {"&Reset Cameras",
                      [this] { ob_canvas_frame->reset_cameras_callback(); },
                      {},
                      "Bring back every camera as the camera file gave it at start-up"}));
  // Unlike Frame Scene and Reset Cameras above, this command and Pipeline Stages are not
  // registered with the command runner.
  add_menu_action(view_commands,
                  {"&Edit Cameras...",
                   [this] { camera_editor::open(ob_root_window, ob_world); },
                   {},
                   "Open the Cameras window: every value of a camera, applied as you edit it"});
  add_menu_action(view_commands,
                  {"&Pipeline Stages...",
                   [this, &dialogs] { pipeline_window::open(ob_root_window, ob_world, dialogs); },
                   {},
                   "Open the Pipeline window: a camera's viewing pipeline stage by stage, each "
                   "factor with its matrix"});
  build_help_menu();
  // The returned actions are kept because hold_while_commands_run needs the view volume toggle
  // later.
  camera_menu_commands =
      add_camera_commands(opening_and_saving, {view_menu}, ob_root_window, ob_world, dialogs);
  // The second function tells whether the mode is on by asking the world, so the state is not
  // stored a second time here.
  hide_hidden_lines = add_menu_toggle(
      {view_menu}, {"&Hide Hidden Lines", [this](bool on) { show_hidden_lines(ob_world, on); },
                    [this] { return static_cast<bool>(ob_world.hidden_lines); },
                    "Draw only the parts of edges that no face covers, in every viewport and "
                    "picture"});
  // after the toggle's own handler, which switches the mode
  QObject::connect(hide_hidden_lines, &QAction::triggered, ob_root_window,
                   [this] { pipeline_window::drawing_modes_changed(ob_root_window); });
  feature_line_menu = add_feature_line_commands({view_menu}, ob_root_window, ob_world, dialogs);
  // These connections are made after add_feature_line_commands has returned; Qt calls handlers in
  // the order they were connected, so the pipeline window hears of the change once the mode has
  // been switched. The triggered signal comes from a user's choice or a call of trigger, not from
  // setChecked.
  for (QAction* mode : {feature_line_menu.show, feature_line_menu.angle})
    QObject::connect(mode, &QAction::triggered, ob_root_window,
                     [this] { pipeline_window::drawing_modes_changed(ob_root_window); });
  show_axes_action = add_menu_toggle(
      {view_menu}, {"Show &Axes", [this](bool on) { show_axes(ob_world, on); },
                    [this] { return static_cast<bool>(ob_world.axes); },
                    "Draw the world's x, y and z axes, as each camera sees them, in the "
                    "bottom-left corner of every viewport and picture"});
  view_menu->addSeparator();
  full_screen = add_full_screen_toggle({view_menu}, ob_root_window);
}

void cl_widgets::build_edit_menu() {
  edit_menu = menu_bar->addMenu("&Edit");
  QAction* undo = add_menu_action(
      {edit_menu}, {"&Undo",
                    [this] { ob_command_runner->undo(); },
                    {QKeySequence::Undo},
                    "Take back the last command that changed the object or a camera"});
  QAction* redo = add_menu_action({edit_menu}, {"&Redo",
                                                [this] { ob_command_runner->redo(); },
                                                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                 QKeySequence(Qt::CTRL | Qt::Key_Y)},
                                                "Do again the command last taken back"});
  // Undo and Redo go to the runner through this call and not through add_control, so
  // hold_while_commands_run leaves them out.
  ob_command_runner->set_history_actions(undo, redo);
}

void cl_widgets::build_help_menu() {
  help_menu = menu_bar->addMenu("&Help");
  add_menu_action({help_menu},
                  {"&Keys and Gestures",
                   [this] { show_keys_and_gestures(ob_root_window); },
                   {QKeySequence::HelpContents},
                   "List every key and gesture of the canvas, the menus' keys and the command "
                   "line"});
  add_menu_action({help_menu}, {"&About",
                                [this] { show_about(ob_root_window); },
                                {},
                                "The viewer's version, licence and libraries"});
}

// Registers the bars and those actions that are kept in members. Open, Frame Scene and Reset
// Cameras are registered where they are made, as no member holds them. A new toggle that must rest
// during a command has to be added here or there.
void cl_widgets::hold_while_commands_run() {
  for (QWidget* bar : {ob_loadfile_frame->frame, ob_rotate_frame->frame, ob_scale_frame->frame,
                       ob_translate_frame->frame, ob_fly_frame->frame})
    ob_command_runner->add_control(bar);
  ob_command_runner->add_control(camera_menu_commands.show_view_volumes);
  ob_command_runner->add_control(hide_hidden_lines);
  ob_command_runner->add_control(full_screen);
  ob_command_runner->add_control(show_axes_action);
  ob_command_runner->add_control(feature_line_menu.show);
  ob_command_runner->add_control(feature_line_menu.angle);
  ob_command_runner->watch_canvas(ob_canvas_frame->widget);
}

void cl_widgets::release() {
  // The cameras draw on the canvas that goes with this assembly.
  ob_world.del_cameras();
  // Takes the address out of the world's list before the canvas is destroyed with its frame, which
  // a unique_ptr owns and which outlives this call. If add_canvas failed before listing the
  // canvas, nothing matches and nothing is removed.
  std::erase(ob_world.canvases, &ob_canvas_frame->canvas);
  // delete does nothing on a null pointer, so a part whose pointer is already empty is skipped.
  delete ob_loadfile_frame.data();
  delete ob_rotate_frame.data();
  delete ob_scale_frame.data();
  delete ob_translate_frame.data();
  delete ob_fly_frame.data();
  // The menus go before the command runner, because the Undo and Redo handlers call it.
  delete menu_bar.data();
  // The runner was given the status line when it was built, so it is deleted first.
  delete ob_command_runner.data();
  delete ob_status_line.data();
}
