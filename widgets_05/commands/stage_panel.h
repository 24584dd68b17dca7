// The Pipeline window's large view of the selected stage: an overview stage in a stage_view, or
// the projected and mapped stage on a canvas of the panel's size, painted as the main canvas
// paints the camera (stage_pictures.h). It lays the mapped stage out again after a resize.
#pragma once

#include <QWidget>
#include <cstddef>
#include <memory>

class QStackedLayout;
class canvas_model;
class canvas_widget;
class stage_overview;
class stage_set;
class stage_view;

class stage_panel : public QWidget {
 public:
  explicit stage_panel(QWidget* parent = nullptr);
  ~stage_panel() override;

  // Stage `index` of `set`, seen through `overview`; both outlive what the panel shows.
  void show_stage(const stage_set* set, const stage_overview* overview, std::size_t index);
  // The way from stage `index` - 1 to factor stage `index` of `set`, `t` of it gone.
  void show_between(const stage_set* set, const stage_overview* overview, std::size_t index,
                    double t);
  void clear();

  stage_view* overview_view() const { return view_; }
  canvas_widget* mapped_view() const { return mapped_; }  // null unless that stage is shown
  // What paints the shown stage, and the size of its picture.
  QWidget* painter_widget() const;
  QSize picture_size() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void show_mapped();
  void drop_mapped();

  QStackedLayout* pages_;
  stage_view* view_;
  std::unique_ptr<canvas_model> canvas_;
  canvas_widget* mapped_ = nullptr;
  const stage_set* set_ = nullptr;
  const stage_overview* overview_ = nullptr;
  std::size_t index_ = 0;
};
