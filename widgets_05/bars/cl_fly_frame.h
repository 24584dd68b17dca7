// The fly bar and its dialog. Each press of "Fly Camera..." opens a further dialog in which the
// user picks a camera and flies its VRP from a start point to a destination in equal steps.
// Every dialog keeps its own camera choice and controls, so an older dialog that is still open
// goes on acting on what it shows; the bar keeps the newest one in `top`.
// Steps keeps the name the viewer's interface gives it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "widgets_05/commands/camera_list_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class cl_world;
class list_spin_box;

class cl_fly_dialog : public camera_list_window {
  Q_OBJECT
 public:
  // A top-level window titled "Select Camera", owned by `main_window` and deleted on close.
  cl_fly_dialog(QWidget* main_window, cl_world& world);

  void combo_selected(const QString& name);  // the first camera of that name; shows its VRP
  // The selector lists the world's cameras again, after one was added, removed or renamed.
  void cameras_changed() override;
  // The chosen camera is followed to its new place; when it was the one removed, the first
  // camera is chosen and the current-VRP entry shows its VRP.
  void camera_removed(std::size_t index) override;
  void Steps();
  void fly();  // throws `failure` on unreadable input or without a camera, before any move

  std::string camera_var() const;  // the text the selector shows
  std::string fly_1() const;       // the current-VRP entry's text
  std::string fly_2() const;       // the destination entry's text
  std::string var_steps() const;

  cl_world& world;
  std::optional<int> camera_number_to_fly;

  QComboBox* camera_selector;
  QLineEdit* fly_1_box;
  QLineEdit* fly_2_box;
  list_spin_box* spinbox_steps;
  QPushButton* fly_button;
};

// Where a fly dialog of `size` opens so that it hides none of the bars: right of the main
// window's frame, else left of it, else below it, else over the canvas just below the bars
// (`bars_bottom`), kept on the screen as far as it fits.
QPoint fly_dialog_position(const QRect& screen, const QRect& main_frame, int bars_bottom,
                           const QSize& size);

class cl_fly_frame : public QObject {
  Q_OBJECT
 public:
  // Adds its row to master's column, centred; the bar belongs to master.
  cl_fly_frame(QWidget* master, cl_world& world);

  void fly_window();  // opens a further, non-modal dialog at its natural size, beside the bars

  cl_world& world;
  QWidget* master;
  QWidget* frame;
  QPushButton* button;
  QPointer<cl_fly_dialog> top;  // the newest dialog; null once it has been closed
};
