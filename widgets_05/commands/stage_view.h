// One overview stage of a camera's pipeline, painted (stage_overview.h): its heading and what
// its factor is above; then the view volume's 12 edges in blue, the axes of the stage's space in
// green with their names, and the scene's edges in black. The clipped stage shows what clipping
// cut away in grey, what it kept in black and a red cross where it cut an edge. Between two
// factor stages, as Play moves through them, every point lies that far along the straight line
// from its place in the one to its place in the other.
#pragma once

#include <QWidget>
#include <cstddef>

#include "graphic_05/geometry/transforms.h"

class stage_ink;
class stage_overview;
class stage_set;

class stage_view : public QWidget {
 public:
  explicit stage_view(QWidget* parent = nullptr);

  // Stage `index` of `set`, seen through `overview`; both outlive what the view shows.
  void show_stage(const stage_set* set, const stage_overview* overview, std::size_t index);
  // The way from stage `index` - 1 to factor stage `index` of `set`, `t` of it gone (0 to 1).
  void show_between(const stage_set* set, const stage_overview* overview, std::size_t index,
                    double t);
  void clear();

  QSize sizeHint() const override { return {560, 520}; }
  QSize minimumSizeHint() const override { return {240, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int caption_height(QPainter& painter) const;
  void paint_caption(QPainter& painter);
  void paint_drawing(QPainter& painter, stage_ink& ink, int caption);

  const stage_set* set_ = nullptr;
  const stage_overview* overview_ = nullptr;
  std::size_t index_ = 0;
  matrix shown_;  // world to what the view shows: the stage's composite, or a blend of two
  bool between_ = false;
  double t_ = 1;
};
