/*
 * Paints one stage of a pipeline, or a blend of two neighbours, as line drawing under a caption.
 * The show methods only store pointers, the index and the matrix shown_, then ask for a repaint;
 * paintEvent later reads them all, so the set and overview must still exist then. Each paint
 * measures the caption first, because the overview's map is fitted to the room left below it.
 * Lines go through stage_ink and text through the QPainter.
 */
#include "widgets_05/commands/stage_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <array>

#include "graphic_05/world/stage_overview.h"
#include "graphic_05/world/stage_set.h"
#include "widgets_05/commands/stage_ink.h"
#include "widgets_05/commands/stage_words.h"

namespace {

const QColor volume_colour("#0050ff"), axis_colour("#008000"), cut_colour("#a0a0a0"),
    mark_colour("#e00000");
constexpr int text_margin = 6;

// (1 - t) a + t b, entry by entry: every point of a blend lies on the straight line between
// its places under a and under b.
matrix blend(const matrix& a, const matrix& b, double t) {
  // With t = 0.25, entries 1 and 3 give 0.75 * 1 + 0.25 * 3 = 1.5; t = 0 gives a and t = 1 gives
  // b.
  matrix out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = (1 - t) * a.m[i][j] + t * b.m[i][j];
  return out;
}

// The fourth coordinate 1 makes p a position, so translations in the map act on it.
panel_pixel pixel_of(const panel_map& map, const point& p) {
  return to_panel_pixel(map({p.x, p.y, p.z, 1}));
}

// A line with an end that is not drawn is left out whole; it is not shortened here.
void segment(stage_ink& ink, const panel_pixel& a, const panel_pixel& b) {
  if (a.drawn() && b.drawn()) ink.line(a.x, a.y, b.x, b.y);
}

// The 12 edges between the front face's corners (0 to 3) and the back face's (4 to 7).
void paint_volume(stage_ink& ink, const panel_map& map, const std::array<point, 8>& corners) {
  std::array<panel_pixel, 8> at;
  for (int k = 0; k < 8; ++k) at[k] = pixel_of(map, corners[k]);
  ink.set_colour(volume_colour);
  // Each turn adds a front edge, a back edge and the edge joining them. The % 4 closes both faces:
  // k = 3 joins 3 to 0 and 7 to 4.
  for (int k = 0; k < 4; ++k) {
    segment(ink, at[k], at[(k + 1) % 4]);
    segment(ink, at[k + 4], at[(k + 1) % 4 + 4]);
    segment(ink, at[k], at[k + 4]);
  }
}

void paint_axes(QPainter& painter, stage_ink& ink, const panel_map& map, double length,
                const std::array<std::string, 3>& names) {
  const panel_pixel origin = pixel_of(map, {0, 0, 0});
  const point ends[3] = {{length, 0, 0}, {0, length, 0}, {0, 0, length}};
  ink.set_colour(axis_colour);
  std::array<panel_pixel, 3> at;
  // The assignment inside the call also keeps each end's pixel for placing the names below.
  for (int k = 0; k < 3; ++k) segment(ink, origin, at[k] = pixel_of(map, ends[k]));
  // The ink is flushed before the painter is used directly for the names.
  ink.flush();
  painter.setPen(axis_colour);
  const QFontMetrics metrics = painter.fontMetrics();
  for (int k = 0; k < 3; ++k) {
    if (!at[k].drawn() || !origin.drawn()) continue;
    // the name just beyond the axis's end, along it
    const double dx = at[k].x - origin.x, dy = at[k].y - origin.y;
    // At least 1, so an axis seen end-on, whose end falls on the origin's pixel, causes no
    // division by zero; its name is then centred there. For dx = 30 and dy = 40 the norm is 50 and
    // the name's centre moves by (5, 7), cut from 5.4 and 7.2.
    const double norm = std::max(1.0, std::hypot(dx, dy));
    const QString name = QString::fromStdString(names[k]);
    const QPoint centre(at[k].x + static_cast<int>(9 * dx / norm),
                        at[k].y + static_cast<int>(9 * dy / norm));
    const QRect box(centre.x() - metrics.horizontalAdvance(name) / 2 - 1,
                    centre.y() - metrics.height() / 2, metrics.horizontalAdvance(name) + 2,
                    metrics.height());
    painter.drawText(box, Qt::AlignCenter, name);
  }
}

void paint_scene(stage_ink& ink, const pipeline_stages& stages, const panel_map& map,
                 const matrix& m) {
  // The vertices are projected once, before the edges are walked; a and b below are indices into
  // this list.
  const std::vector<panel_pixel> at = vertex_pixels(stages, map, m);
  ink.set_colour(Qt::black);
  for_each_edge(stages.objects(), [&](std::size_t a, std::size_t b, const hpoint&, const hpoint&) {
    segment(ink, at[a], at[b]);
  });
}

// Cut parts first, then what was kept above them, then the crosses where edges were cut.
void paint_clipped(stage_ink& ink, const clipped_scene& clipped, const panel_map& map) {
  // Only the panel map is applied: the clipped coordinates are taken as already in the stage's
  // space, unlike the world points that paint_scene gets.
  const auto draw = [&](const clipped_segment& s) {
    segment(ink, pixel_of(map, {s.x1, s.y1, s.z1}), pixel_of(map, {s.x2, s.y2, s.z2}));
  };
  ink.set_colour(cut_colour);
  for (const clipped_segment& s : clipped.cut) draw(s);
  ink.set_colour(Qt::black);
  for (const clipped_segment& s : clipped.kept) draw(s);
  ink.set_colour(mark_colour);
  for (const point& p : clipped.cut_points) {
    const panel_pixel c = pixel_of(map, p);
    if (!c.drawn()) continue;
    ink.line(c.x - 2, c.y - 2, c.x + 2, c.y + 2);
    ink.line(c.x - 2, c.y + 2, c.x + 2, c.y - 2);
  }
}

}  // namespace

stage_view::stage_view(QWidget* parent) : QWidget(parent), shown_(identity_matrix()) {
  // Qt does not clear the background for such a widget, so paintEvent must fill the whole exposed
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void stage_view::show_stage(const stage_set* set, const stage_overview* overview,
                            std::size_t index) {
  set_ = set;
  overview_ = overview;
  index_ = index;
  // Resets what an earlier show_between left, or the caption would still give a percentage.
  between_ = false;
  t_ = 1;
  // Read at once, so index must name an existing stage of the set.
  shown_ = set->stages().stages()[index].composite;
  update();
}

void stage_view::show_between(const stage_set* set, const stage_overview* overview,
                              std::size_t index, double t) {
  set_ = set;
  overview_ = overview;
  const auto& stages = set->stages().stages();
  index_ = index;
  // At t = 1 the view counts as having arrived, and the caption and axis names are those of stage
  // index alone.
  between_ = t < 1;
  t_ = t;
  // Needs index >= 1, since the stage before it is read.
  shown_ = blend(stages[index - 1].composite, stages[index].composite, t);
  update();
}

void stage_view::clear() {
  // With null pointers paintEvent leaves a white widget and does not look at index_ or shown_,
  // which keep their old values. Call this before the set or overview goes away.
  set_ = nullptr;
  overview_ = nullptr;
  update();
}

// Measures the caption without the percentage that paint_caption may add, so the drawing keeps its
// place while t changes. Needs a set. The rectangle is tall enough not to limit the text, and its
// width stays at least 1 in a very narrow widget. Trimming drops the line break left when a stage
// has no details, which would otherwise count as a line.
int stage_view::caption_height(QPainter& painter) const {
  const QString text =
      stage_heading(set_->stages(), index_) + "\n" + stage_details(set_->stages(), index_);
  const QRect room(text_margin, text_margin / 2, std::max(1, width() - 2 * text_margin), 10000);
  return painter.boundingRect(room, Qt::TextWordWrap, text.trimmed()).height() + text_margin;
}

void stage_view::paint_caption(QPainter& painter) {
  QString heading = stage_heading(set_->stages(), index_);
  // The percentage is cut, not rounded: t = 0.375 shows 37%.
  if (between_) heading += QString(" (%1% of the way)").arg(static_cast<int>(t_ * 100));
  const QString text = heading + "\n" + stage_details(set_->stages(), index_);
  painter.setPen(Qt::black);
  painter.drawText(
      QRect(text_margin, text_margin / 2, std::max(1, width() - 2 * text_margin), height()),
      Qt::TextWordWrap, text.trimmed());
}

void stage_view::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  // Tested after the fill, so a view with nothing to show is still painted white; everything below
  // relies on both pointers.
  if (!set_ || !overview_) return;
  const int caption = caption_height(painter);
  paint_caption(painter);
  // inked straight into the image only where this paint may change it
  stage_ink ink(painter, event->rect(), event->region().rectCount() == 1);
  paint_drawing(painter, ink, caption);
}

void stage_view::paint_drawing(QPainter& painter, stage_ink& ink, int caption) {
  const pipeline_stages& stages = set_->stages();
  const pipeline_stage& stage = stages.stages()[index_];
  const panel_map map = overview_->fitted(width(), height(), caption);
  // The volume's corners are in world coordinates, so shown_ must act before the map. A pipeline
  // may have no volume to draw.
  if (stages.volume()) paint_volume(ink, map.after(shown_), *stages.volume());
  // the names switch half-way between two spaces
  const pipeline_stage& named = between_ && t_ < 0.5 ? stages.stages()[index_ - 1] : stage;
  // The axes take the map without shown_: they belong to the space being shown and stay put while
  // the scene moves between two stages. At t = 0.4 they bear the names of stage index_ - 1, from
  // 0.5 on those of index_.
  paint_axes(painter, ink, map, overview_->axis_length(), named.axes);
  if (stage.kind == stage_kind::clipped)
    paint_clipped(ink, set_->clipped(), map);
  else
    paint_scene(ink, stages, map, shown_);
}
