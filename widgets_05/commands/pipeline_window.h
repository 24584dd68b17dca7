// View > Pipeline Stages...: one non-modal window, "Pipeline", beside the main window, that lays
// the pipeline of the camera chosen in it open stage by stage (pipeline_stages.h): the list of
// stages, the selected one shown large (stage_panel.h), its factor and the composite so far as
// 4x4 grids (matrix_grid.h), Previous and Next (Page Up, Page Down), Play, which moves every
// point from stage to stage in 30 frames a stage and runs as the stoppable commands run
// (command_run.h), and Save Picture (Ctrl+S here). The stages follow once a command, drag, edit
// or undo that changed the camera or the object has ended, a resize of the canvas, and a
// change of drawing mode (drawing_modes_changed). Escape ends Play, or else closes the window.
#pragma once

#include <QWidget>
#include <cstddef>
#include <memory>

class QComboBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class cl_world;
class matrix_grid;
class stage_overview;
class stage_panel;
class stage_set;
struct dialog_seam;

class pipeline_window : public QWidget {
  Q_OBJECT

 public:
  // A window belonging to `main_window`, deleted on close.
  pipeline_window(QWidget* main_window, cl_world& world, dialog_seam& dialogs);
  ~pipeline_window() override;

  // The window of that main window, opened beside it or raised when it is open already.
  static pipeline_window* open(QWidget* main_window, cl_world& world, dialog_seam& dialogs);
  // To be called once a drawing mode (hidden lines, and any mode that changes what a camera
  // draws) has changed: the open window shows its stages in the new mode.
  static void drawing_modes_changed(QWidget* main_window);

  // The stages made again when the chosen camera, its viewport, the scene or the drawing mode
  // changed since they were made; the selected stage stays.
  void refresh();
  void choose(int camera);
  void select(int stage);
  void previous();
  void next();
  // From the selected stage (from the first when the last is selected) to the last.
  void play();
  // Asks for a file name; writes the selected stage there (PNG, SVG or PDF) as it is shown.
  void save_picture();

  int chosen() const { return chosen_; }
  int selected() const { return selected_; }
  bool playing() const { return playing_; }
  const stage_set* stages() const { return set_.get(); }

  QComboBox* chooser;
  QListWidget* stage_list;
  stage_panel* panel;
  QLabel* details;  // the stage's factor and notes, as text to select
  matrix_grid* factor_grid;
  matrix_grid* composite_grid;
  QPushButton* previous_button;
  QPushButton* next_button;
  QPushButton* play_button;
  QPushButton* stop_button;
  QPushButton* save_button;

  static constexpr int frames_per_stage = 30;
  static constexpr int frames_per_second = 30;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  QWidget* build_side();
  QWidget* build_buttons();
  void list_cameras();
  void make_stages();
  void show_words(int stage);
  bool busy() const;

  cl_world& world_;
  dialog_seam& dialogs_;
  std::unique_ptr<stage_set> set_;
  std::unique_ptr<stage_overview> overview_;
  int chosen_ = 0;
  int selected_ = 0;
  bool playing_ = false;
  bool close_after_play_ = false;
  bool refresh_after_play_ = false;
};
