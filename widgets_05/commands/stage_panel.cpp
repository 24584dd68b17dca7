/*
 * Shows a stage on one of two stacked pages: a stage_view that lives as long as the panel, or a
 * canvas_widget made anew each time the mapped stage is laid out. The panel owns that canvas but
 * only borrows the stage set and the overview, so its owner must call clear() before they go.
 */
#include "widgets_05/commands/stage_panel.h"

#include <QResizeEvent>
#include <QStackedLayout>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/world/stage_set.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/commands/stage_pictures.h"
#include "widgets_05/commands/stage_view.h"

stage_panel::stage_panel(QWidget* parent) : QWidget(parent) {
  pages_ = new QStackedLayout(this);
  pages_->setContentsMargins(0, 0, 0, 0);
  view_ = new stage_view(this);
  pages_->addWidget(view_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Members are destroyed before the QWidget base deletes its children, so without this canvas_
// would go while mapped_ still refers to it.
stage_panel::~stage_panel() { drop_mapped(); }

void stage_panel::drop_mapped() {
  delete mapped_;  // before the canvas it paints
  mapped_ = nullptr;
  canvas_.reset();
}

void stage_panel::show_stage(const stage_set* set, const stage_overview* overview,
                             std::size_t index) {
  set_ = set;
  overview_ = overview;
  index_ = index;
  if (set->stages().stages()[index].kind == stage_kind::mapped) return show_mapped();
  drop_mapped();
  view_->show_stage(set, overview, index);
  pages_->setCurrentWidget(view_);
}

void stage_panel::show_between(const stage_set* set, const stage_overview* overview,
                               std::size_t index, double t) {
  set_ = set;
  overview_ = overview;
  index_ = index;
  drop_mapped();
  view_->show_between(set, overview, index, t);
  pages_->setCurrentWidget(view_);
}

// With set_ null, a new layout still queued by resizeEvent() does nothing.
void stage_panel::clear() {
  set_ = nullptr;
  overview_ = nullptr;
  drop_mapped();
  view_->clear();
  pages_->setCurrentWidget(view_);
}

void stage_panel::show_mapped() {
  drop_mapped();
  view_->clear();  // it holds nothing of stages that may go while it is not shown
  canvas_ = mapped_stage_canvas(*set_, index_, size());
  mapped_ = new canvas_widget(*canvas_, this);
  pages_->addWidget(mapped_);
  pages_->setCurrentWidget(mapped_);
}

QWidget* stage_panel::painter_widget() const {
  return mapped_ ? static_cast<QWidget*>(mapped_) : view_;
}

QSize stage_panel::picture_size() const {
  return canvas_ ? QSize(canvas_->width(), canvas_->height()) : view_->size();
}

// Laid out again once the event is over: a resize can come while the canvas widget that would
// be replaced is being painted.
void stage_panel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Tested when the call runs, as another stage may be shown by then. After several resizes
        // the first call lays out at the latest size and the others find nothing to do.
        if (mapped_ && set_ && QSize(canvas_->width(), canvas_->height()) != size()) show_mapped();
      },
      Qt::QueuedConnection);
}
