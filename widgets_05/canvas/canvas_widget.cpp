#include "widgets_05/canvas/canvas_widget.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <optional>

#include "widgets_05/canvas/canvas_accessible.h"
#include "widgets_05/canvas/line_raster.h"
#include "widgets_05/kit/dispatcher.h"

namespace {

// The changed area with a pixel of margin for outlines and glyph overhang.
QRect to_qrect(const pixel_rect& r) {
  return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).adjusted(-1, -1, 1, 1);
}

// `line` for each line but one that repeats the line just before it, which would ink the same
// pixels again in the same black. A large model's lines often repeat their neighbours: edges
// shorter than a pixel, a triangle's three sides on one dot.
// Inlined into the pool's walk, which would otherwise pay a call per line now that it walks
// runs of either width.
template <class Line> auto skipping_repeats(Line line) {
  return [ line, last = std::array<int, 4>{}, any = false ](int x1, int y1, int x2, int y2) mutable
      __attribute__((always_inline)) {
    const std::array<int, 4> ends{x1, y1, x2, y2};
    if (any && ends == last) return;
    any = true;
    last = ends;
    line(x1, y1, x2, y2);
  };
}

std::optional<mouse_button> model_button(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return mouse_button::left;
  if (button == Qt::RightButton) return mouse_button::right;
  return std::nullopt;
}

// Arrow keys and Home are bound by name, and the digits by their key (on the keypad too, with
// NumLock on) as "Digit0" to "Digit9" whatever Shift does; every other key only by the
// character it types.
std::string key_name(int key, Qt::KeyboardModifiers modifiers) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return "Digit" + std::to_string(key - Qt::Key_0);
  std::string name;
  switch (key) {
    case Qt::Key_Up:
      name = "Up";
      break;
    case Qt::Key_Down:
      name = "Down";
      break;
    case Qt::Key_Left:
      name = "Left";
      break;
    case Qt::Key_Right:
      name = "Right";
      break;
    case Qt::Key_Home:
      name = "Home";
      break;
    default:
      return name;
  }
  return modifiers & Qt::ShiftModifier ? "Shift-" + name : name;
}

// Whether the box spanned by a line's two endpoints meets the area. QRect::normalized() would
// not do: a rectangle from (x, y) to (x - 1, y) counts as empty, so such a line would vanish.
bool line_meets(int x1, int y1, int x2, int y2, const QRect& area) {
  return std::max(x1, x2) >= area.left() && std::min(x1, x2) <= area.right() &&
         std::max(y1, y2) >= area.top() && std::min(y1, y2) <= area.bottom();
}

QRect line_bounds(const canvas_model::item_view& item) {
  return QRect(QPoint(item.x1, item.y1), QPoint(item.x2, item.y2)).normalized();
}

}  // namespace

canvas_widget::canvas_widget(canvas_model& model, QWidget* parent)
    : QWidget(parent), model_(model), size_hint_(model.width() + 4, model.height() + 4) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent covers its whole area
  setFocusPolicy(Qt::NoFocus);  // only the canvas-wide left press gives focus, never a right press
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  describe_canvas_for_assistive_tools(this);
  model_.focus_hook = [this] { setFocus(); };
  // A synchronous repaint reaches the screen inside a long-running handler; update() would not.
  model_.flush_hook = [this](const pixel_rect& changed) {
    if (!changed.empty()) repaint(to_qrect(changed));
  };
  model_.text_extent = [this](const std::string& text) {
    const QFontMetrics metrics = fontMetrics();
    return std::pair{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
  };
  // Changes that no flush painted (a handler that failed half-way, say) show once the
  // event loop goes idle.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &canvas_widget::show_pending_changes);
}

canvas_widget::~canvas_widget() {
  model_.focus_hook = nullptr;
  model_.flush_hook = nullptr;
  model_.text_extent = nullptr;
}

void canvas_widget::show_pending_changes() {
  const pixel_rect changed = model_.take_dirty();
  if (!changed.empty()) update(to_qrect(changed));
}

void canvas_widget::paintEvent(QPaintEvent* event) {
  const QRect area = event->rect();
  const QRect reach = area.adjusted(-1, -1, 1, 1);
  QPainter painter(this);
  painter.fillRect(area, QColor("yellow"));
  const std::vector<ink_area> areas = ink_areas(painter, event->region());
  line_buffer_.clear();
  // A line not in a run: inked into every area, or kept for QPainter when it cannot be.
  const auto single_line = [&](int x1, int y1, int x2, int y2) {
    bool inked = !areas.empty();
    for (const ink_area& a : areas) inked = ink_line(a.raster, x1, y1, x2, y2) && inked;
    if (!inked && line_meets(x1, y1, x2, y2, reach)) line_buffer_.append(QLine(x1, y1, x2, y2));
  };
  // Without an image to ink (a vector picture), a run's lines go to the painter in batches,
  // so that millions of them are never all held at once.
  const auto batched_line = [&](int x1, int y1, int x2, int y2) {
    if (!line_meets(x1, y1, x2, y2, reach)) return;
    line_buffer_.append(QLine(x1, y1, x2, y2));
    if (line_buffer_.size() >= lines_per_batch) flush_lines(painter);
  };
  guarded([&] {  // a repaint can run inside a flush, so nothing may escape through Qt here
    // the runs inked in parts share one wake-up of the workers
    std::optional<worker_pool::session> held;
    if (model_.workers && !areas.empty()) held.emplace(*model_.workers);
    model_.for_each_shown(
        {reach.left(), reach.top(), reach.right(), reach.bottom()},
        [&](const canvas_model::shown_run& run) {
          if (areas.empty()) return run.walk(0, 1, batched_line);
          paint_run(run, areas);
        },
        single_line,
        [&](const canvas_model::item_view& item) {
          flush_lines(painter);  // keeps the stacking order between lines and other items
          paint_item(painter, item);
        });
    flush_lines(painter);
  });
  if (hasFocus()) paint_focus_border(painter);
}

// Inking is clipped to each rectangle of the region by itself, so it never reaches pixels
// outside the region, where items painted over the lines would not be painted again.
std::vector<canvas_widget::ink_area> canvas_widget::ink_areas(QPainter& painter,
                                                              const QRegion& region) const {
  std::vector<ink_area> areas;
  if (region.rectCount() > most_ink_areas) return areas;
  for (const QRect& r : region) {
    const std::optional<raster_target> raster = raster_target_of(painter, r);
    if (!raster) return {};
    const QRect reach = r.adjusted(-1, -1, 1, 1);
    areas.push_back({reach, {reach.left(), reach.top(), reach.right(), reach.bottom()}, *raster});
  }
  return areas;
}

void canvas_widget::paint_run(const canvas_model::shown_run& run,
                              const std::vector<ink_area>& areas) {
  worker_pool* const workers = model_.workers.get();
  const std::size_t threads = workers ? workers->threads() : 1;
  const std::size_t parts = threads == 1 || run.size() < lines_worth_sharing
                                ? 1
                                : std::min(threads * parts_per_thread, run.size() / lines_per_part);
  if (part_buffers_.size() < parts) part_buffers_.resize(parts);
  // Each part keeps the lines it cannot ink in a buffer of its own.
  const auto walk_part = [&](std::size_t part) {
    QVector<QLine>& kept = part_buffers_[part];
    kept.clear();
    for (const ink_area& a : areas) {
      run.walk(a.box, part, parts,
               skipping_repeats([&a, &kept ](int x1, int y1, int x2, int y2)
                                    __attribute__((always_inline)) {
                                      if (ink_line(a.raster, x1, y1, x2, y2)) return;
                                      if (line_meets(x1, y1, x2, y2, a.reach))
                                        kept.append(QLine(x1, y1, x2, y2));
                                    }));
    }
  };
  if (parts == 1)
    walk_part(0);
  else
    workers->run(parts, walk_part);
  for (std::size_t part = 0; part < parts; ++part) line_buffer_.append(part_buffers_[part]);
}

QRegion canvas_widget::border() const {
  return QRegion(rect()) - QRegion(rect().adjusted(2, 2, -2, -2));
}

void canvas_widget::paint_focus_border(QPainter& painter) {
  painter.setClipRegion(border());
  painter.fillRect(rect(), palette().color(QPalette::Highlight));
}

void canvas_widget::focusInEvent(QFocusEvent*) { show_focus_change(); }

void canvas_widget::focusOutEvent(QFocusEvent*) { show_focus_change(); }

void canvas_widget::show_focus_change() {
  if (hasFocus() == border_lit_) return;
  border_lit_ = hasFocus();
  update(border());
}

// Lines are all black, so the order among the lines of one run does not show.
void canvas_widget::flush_lines(QPainter& painter) {
  if (line_buffer_.isEmpty()) return;
  painter.setPen(Qt::black);
  painter.drawLines(line_buffer_);
  line_buffer_.clear();
}

void canvas_widget::paint_item(QPainter& painter, const canvas_model::item_view& item) {
  if (item.kind == item_kind::coloured_line) {
    painter.setPen(QColor(QString::fromStdString(*item.fill)));
    painter.drawLine(item.x1, item.y1, item.x2, item.y2);
    return;
  }
  // a text is black unless it was given a colour of its own
  const QColor ink = item.kind == item_kind::text && !item.fill->empty()
                         ? QColor(QString::fromStdString(*item.fill))
                         : QColor(Qt::black);
  painter.setPen(ink);
  if (item.kind == item_kind::rectangle) {
    const QRect outline = line_bounds(item);
    const QColor fill(QString::fromStdString(*item.fill));
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    // A 1-pixel outline of a w x h rectangle covers w + 1 pixels, so this spans x1..x2.
    painter.drawRect(outline.x(), outline.y(), outline.width() - 1, outline.height() - 1);
    return;
  }
  const QString text = QString::fromStdString(*item.text);
  const QFontMetrics metrics = fontMetrics();
  const int width = metrics.horizontalAdvance(text);
  const int left = item.anchor == text_anchor::top_right ? item.x1 - width : item.x1;
  painter.drawText(QRect(left, item.y1, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                   text);
}

void canvas_widget::resizeEvent(QResizeEvent* event) {
  if (resized) guarded([&] { resized(event->size().width(), event->size().height()); });
  show_pending_changes();
}

std::optional<QPoint> canvas_widget::pointer_position() const {
  const QPoint at = mapFromGlobal(QCursor::pos());
  if (!rect().contains(at)) return std::nullopt;
  return at;
}

void canvas_widget::mousePressEvent(QMouseEvent* event) {
  release_lost_buttons(*event);
  if (event->button() == Qt::MiddleButton) {
    const QPoint at = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (middle_pressed && !(event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
      held_ |= Qt::MiddleButton;
      last_at_ = at;
      guarded([&] { middle_pressed(at.x(), at.y(), shift); });
    }
    return show_pending_changes();
  }
  const auto button = model_button(event->button());
  if (!button) return event->ignore();
  const QPoint at = event->position().toPoint();
  held_ |= event->button();
  last_at_ = at;
  guarded([&] { model_.press(*button, at.x(), at.y()); });
  show_pending_changes();
}

void canvas_widget::mouseMoveEvent(QMouseEvent* event) {
  release_lost_buttons(*event);
  const Qt::MouseButtons held = event->buttons();
  if (!(held & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) return event->ignore();
  const QPoint at = event->position().toPoint();
  last_at_ = at;
  if (held & Qt::MiddleButton && middle_dragged) guarded([&] { middle_dragged(at.x(), at.y()); });
  if (held & (Qt::LeftButton | Qt::RightButton)) guarded([&] { model_.drag(at.x(), at.y()); });
  show_pending_changes();
}

void canvas_widget::mouseReleaseEvent(QMouseEvent* event) {
  release_lost_buttons(*event);
  if (event->button() == Qt::MiddleButton) {
    held_ &= ~Qt::MiddleButton;
    if (middle_released) guarded([&] { middle_released(); });
    return show_pending_changes();
  }
  const auto button = model_button(event->button());
  if (!button) return event->ignore();
  const QPoint at = event->position().toPoint();
  held_ &= ~event->button();
  last_at_ = at;
  guarded([&] { model_.release(*button, at.x(), at.y()); });
  show_pending_changes();
}

// A modal window takes the pointer: no release can come here until it has gone.
bool canvas_widget::event(QEvent* event) {
  if (event->type() == QEvent::WindowBlocked) release_lost(Qt::NoButton);
  return QWidget::event(event);
}

void canvas_widget::release_lost_buttons(const QMouseEvent& next) {
  // the buttons held just before `next`
  Qt::MouseButtons down = next.buttons();
  if (next.type() == QEvent::MouseButtonPress || next.type() == QEvent::MouseButtonDblClick)
    down &= ~next.button();
  else if (next.type() == QEvent::MouseButtonRelease)
    down |= next.button();
  release_lost(down);
}

void canvas_widget::release_lost(Qt::MouseButtons still_down) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    if (!(held_ & button) || (still_down & button)) continue;
    // seen by the window's event filters as any release, so the drag's undo step ends too
    QMouseEvent release(QEvent::MouseButtonRelease, last_at_, mapToGlobal(QPointF(last_at_)),
                        button, held_ & ~button, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(this, &release);
  }
}

void canvas_widget::keyPressEvent(QKeyEvent* event) {
  // Control, Alt or Meta with a bound key runs nothing, so Ctrl+R never reloads by accident.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return event->ignore();
  const std::string name = key_name(event->key(), event->modifiers());
  bool bound = true;
  guarded([&] { bound = model_.deliver_key(name, event->text().toStdString()); });
  show_pending_changes();
  if (!bound) event->ignore();
}

void canvas_widget::wheelEvent(QWheelEvent* event) {
  // the turn of the wheel itself, also where the platform inverts scrolling
  const int units = event->inverted() ? -event->angleDelta().y() : event->angleDelta().y();
  if (units == 0 || !wheeled) return event->ignore();
  const QPoint at = event->position().toPoint();
  guarded([&] { wheeled(at.x(), at.y(), units); });
  show_pending_changes();
}
