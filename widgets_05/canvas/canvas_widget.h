// The canvas on screen: paints a canvas_model (yellow background, items in stacking order) and
// forwards pointer, key and size events to it. Items, hit-testing and the grab live in the model.
// Its border shows whether it has the keyboard focus. A large run of lines is inked on the
// model's worker threads.
#pragma once

#include <QLine>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "widgets_05/canvas/line_raster.h"

class canvas_widget : public QWidget {
 public:
  // Wires the model's focus, flush and text-extent hooks to this widget.
  canvas_widget(canvas_model& model, QWidget* parent = nullptr);
  ~canvas_widget() override;

  // Called with the widget's new outer size at every size report, through the dispatcher.
  std::function<void(int width, int height)> resized;
  // Called through the dispatcher with the pointer's canvas position and the wheel's turn in
  // 120ths of a notch, away from the user positive; a fine-grained wheel's small turns come one
  // by one, for the receiver to sum.
  std::function<void(int x, int y, int units)> wheeled;
  // The middle button, which no item receives: a press with the pointer's canvas position and
  // whether Shift was held, each move while it is held, and its release; all through the
  // dispatcher. A middle press while the left or right button is held is ignored.
  std::function<void(int x, int y, bool shift)> middle_pressed;
  std::function<void(int x, int y)> middle_dragged;
  std::function<void()> middle_released;

  // Where the pointer is, in canvas pixels; empty when it is off the canvas.
  std::optional<QPoint> pointer_position() const;

  // The size asked of the window: the nominal size at creation plus a 2-pixel border each side.
  // It stays fixed, so setting the nominal size never sets off another size report.
  QSize sizeHint() const override { return size_hint_; }
  QSize minimumSizeHint() const override { return {20, 20}; }

  // Schedules a repaint of whatever changed outside a flush (e.g. a highlight fill).
  void show_pending_changes();

  // A button held here whose release went elsewhere (a dialog or a menu took the pointer) gets
  // its release now, where the pointer last was, so that the gesture ends as a release ends it:
  // at a modal window's opening, or before `next`, a mouse event of this widget that shows the
  // button up. The widget's event filters call it first, to see those releases in order.
  void release_lost_buttons(const QMouseEvent& next);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // A rectangle of the region being painted whose lines are inked straight into the image.
  struct ink_area {
    QRect reach;     // the rectangle and a pixel around it: the lines that may show there
    pixel_rect box;  // the same, for the model's walks
    raster_target raster;
  };
  // One area per rectangle of the region, when the painter's image takes direct inking and
  // the region has few pieces; none when every line goes to QPainter.
  std::vector<ink_area> ink_areas(QPainter& painter, const QRegion& region) const;
  // A run's lines inked into every area, in parts on the worker threads for a large run.
  void paint_run(const canvas_model::shown_run& run, const std::vector<ink_area>& areas);
  void paint_item(QPainter& painter, const canvas_model::item_view& item);
  void flush_lines(QPainter& painter);
  // The 2-pixel border, beyond the nominal size, in the focus colour while the canvas has the
  // keys; without them nothing is drawn there but the canvas itself.
  void paint_focus_border(QPainter& painter);
  QRegion border() const;
  // A focus change repaints the border, and only when its colour changes: a menu that takes
  // the keys for a moment leaves the canvas the focus widget.
  void show_focus_change();

  void release_lost(Qt::MouseButtons still_down);

  canvas_model& model_;
  Qt::MouseButtons held_;  // pressed here and not yet released
  QPoint last_at_;
  QSize size_hint_;
  QVector<QLine> line_buffer_;  // lines for QPainter, reused from paint to paint
  static constexpr int most_ink_areas = 8;
  // A run of this many lines or more is inked in parts of at least lines_per_part lines, several
  // to a worker thread so that parts with little to ink even out.
  static constexpr std::size_t lines_worth_sharing = 1 << 16;
  static constexpr std::size_t lines_per_part = 1 << 14;
  static constexpr std::size_t parts_per_thread = 4;
  static constexpr qsizetype lines_per_batch = 1 << 16;  // for a painter without an image
  std::vector<QVector<QLine>> part_buffers_;             // each part's lines for QPainter
  bool border_lit_ = false;  // the focus colour last asked of the border
};
