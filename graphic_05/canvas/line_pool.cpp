/*
 * Keeps lines in runs and answers where a line is, what state it is in and which one lies under a
 * point. A handle leads through by_first_, ordered by first handle, to the run holding it, and its
 * offset from that first handle indexes the run's arrays. A line in state by_vertex has its ends
 * in the run's vertex pixels, so keep_ends copies them out before those pixels are replaced or
 * dropped here. Opening, moving, deleting or changing the state of lines forgets their chunks'
 * boxes, which line_at relies on to pass over lines.
 */
#include "graphic_05/canvas/line_pool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "graphic_05/support/failure.h"

namespace {

// Two pixels beyond [low, high] is farther than 1.5 from anything inside it: a press rules out
// most lines, and whole chunks of them, with these compares alone.
bool beyond_reach(std::int64_t p, int low, int high) {
  // With low 10 and high 20, 8 and 22 are beyond reach while 9 and 21 still get the exact test.
  // The 64-bit 2 keeps the sums from overflowing near the ends of int.
  return p <= low - std::int64_t{2} || p >= high + std::int64_t{2};
}

}  // namespace

bool near_segment(int x, int y, int x1, int y1, int x2, int y2) {
  if (beyond_reach(x, std::min(x1, x2), std::max(x1, x2)) ||
      beyond_reach(y, std::min(y1, y2), std::max(y1, y2)))
    return false;
  // Converted to double before subtracting, since the difference of two ints may not fit in an
  // int.
  const double px = x, py = y, dx = double(x2) - x1, dy = double(y2) - y1;
  const double length2 = dx * dx + dy * dy;
  // t is the place of the nearest point along the line, 0 at the first end and 1 at the second. A
  // line of no length takes t = 0, which avoids dividing by zero and measures the distance to its
  // one point.
  double t = length2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy)) <= 1.5;
}

// One allocation each for the ends (narrow until one does not fit) and the states: the ends
// come zeroed from calloc, which for a large pool means fresh pages that cost nothing until a
// line is drawn.
line_pool::run_id line_pool::make(std::size_t count, item_state state, std::uint16_t binding,
                                  const std::function<item_handle()>& take_handles) {
  // The run is built apart from the pool, so a failed allocation or a throw from take_handles
  // leaves runs_ and by_first_ as they were.
  run r;
  r.count = r.live = static_cast<std::uint32_t>(count);
  r.binding = binding;
  r.narrow.reset(static_cast<narrow_ends*>(std::calloc(count, sizeof(narrow_ends))));
  r.states.reset(static_cast<line_state*>(std::malloc(count * sizeof(line_state))));
  if (!r.narrow || !r.states) throw std::bad_alloc();
  std::fill_n(r.states.get(), count, of(state));
  r.chunks.resize((count + chunk_size - 1) / chunk_size);
  r.first = take_handles();
  run_id id;
  if (free_runs_.empty()) {
    id = static_cast<run_id>(runs_.size());
    runs_.push_back(std::move(r));
  } else {
    // A forgotten run's slot is used again, so a run_id means something only until its run is
    // forgotten.
    id = free_runs_.back();
    free_runs_.pop_back();
    runs_[id] = std::move(r);
  }
  by_first_[runs_[id].first] = id;
  return id;
}

// The handles are read before the slot is reset, because the reset clears them as it frees the
// run's arrays. The slot stays in runs_, so the other runs keep their ids.
line_range line_pool::forget(run_id id) {
  const line_range lines = lines_of(id);
  by_first_.erase(lines.first);
  runs_[id] = run{};
  free_runs_.push_back(id);
  return lines;
}

std::optional<line_pool::line_ref> line_pool::find(item_handle line) const {
  // The run before the first one that starts after `line` is the only one that can hold it. For a
  // run of 5 lines from handle 10, handle 12 gives k = 2, while 17 gives 7 and is refused.
  auto it = by_first_.upper_bound(line);
  if (it == by_first_.begin()) return std::nullopt;
  --it;
  const run& r = runs_[it->second];
  const std::uint32_t k = line - r.first;
  if (k >= r.count || r.states[k] == gone) return std::nullopt;
  return line_ref{it->second, k};
}

std::optional<line_pool::run_id> line_pool::whole_run(line_range lines) const {
  const auto it = by_first_.find(lines.first);
  if (lines.empty() || it == by_first_.end() || runs_[it->second].count != lines.count)
    return std::nullopt;
  return it->second;
}

const line_pool::run* line_pool::run_holding(item_handle first, std::size_t count) const {
  auto it = by_first_.upper_bound(first);
  if (it == by_first_.begin()) return nullptr;
  --it;
  const run& r = runs_[it->second];
  // Summed in 64 bits so that a large count cannot wrap round and pass. In a run of 5 lines from
  // handle 10, 3 lines from 12 reach 5 and fit; 4 reach 6 and do not.
  if (std::uint64_t{first} - r.first + count > r.count) return nullptr;
  return &r;
}

line_pool::writable_lines line_pool::open(item_handle first, std::size_t count) {
  const run* const r = run_holding(first, count);
  if (!r) throw failure("no canvas item " + std::to_string(first));
  run& lines = runs_[static_cast<std::size_t>(r - runs_.data())];
  const std::size_t offset = first - lines.first;
  // The painter forgets the lines' chunks once here rather than one line at a time.
  for (std::size_t c = offset / chunk_size; c * chunk_size < offset + count; ++c)
    lines.chunks.forget(c);
  const vertex_pixel16* const pixels = lines.by_vertex ? lines.by_vertex->pixels.data() : nullptr;
  const bool all_live = lines.live == lines.count;
  if (lines.wide)
    return {nullptr, lines.wide.get() + offset, lines.states.get() + offset, nullptr, all_live};
  return {lines.narrow.get() + offset, nullptr, lines.states.get() + offset, pixels, all_live};
}

line_pool::run& line_pool::run_of(item_handle first) {
  const run* const found = run_holding(first, 1);
  if (!found) throw failure("no canvas item " + std::to_string(first));
  return runs_[static_cast<std::size_t>(found - runs_.data())];
}

void line_pool::run::keep_ends(std::size_t from, std::size_t to) {
  if (!by_vertex) return;
  // The spans may describe fewer edges than the run has lines; the lines after the last edge have
  // no vertices to take ends from.
  const std::size_t edges_end = std::min(to, by_vertex->lines());
  if (from >= edges_end) return;
  for_each_edge(by_vertex->spans, from, edges_end,
                [&](std::size_t k, std::uint32_t a, std::uint32_t b) {
                  if (states[k] != line_state::by_vertex) return;
                  const vertex_pixel16 p = by_vertex->pixels[a], q = by_vertex->pixels[b];
                  narrow[k] = {p.x, p.y, q.x, q.y};
                  states[k] = line_state::normal;
                });
}

void line_pool::draw_by_vertex(item_handle first, const std::vector<edge_span>& spans,
                               const std::vector<std::shared_ptr<const void>>& keep,
                               std::size_t vertex_count) {
  run& r = run_of(first);
  if (r.wide) return;
  if (r.by_vertex && r.by_vertex->spans == spans && r.by_vertex->pixels.size() == vertex_count)
    return;
  r.keep_ends(0, r.count);  // drawn by other edges: no line may point into them
  if (!r.by_vertex) r.by_vertex = std::make_unique<vertex_ends>();
  r.by_vertex->spans = spans;
  r.by_vertex->keep = keep;
  // Every pixel is reset to its default here, so the lines drawn by the old pixels must have been
  // given their ends by now.
  r.by_vertex->pixels.assign(vertex_count, vertex_pixel16{});
}

void line_pool::stop_drawing_by_vertex(item_handle first) {
  run& r = run_of(first);
  // Must come before the reset, which frees the pixels these ends are read from.
  r.keep_ends(0, r.count);
  r.by_vertex.reset();
}

void line_pool::keep_ends(item_handle first, std::size_t count) {
  run& r = run_of(first);
  const std::size_t from = first - r.first;
  if (from + count > r.count) throw failure("no canvas item " + std::to_string(first + count - 1));
  r.keep_ends(from, from + count);
}

std::span<vertex_pixel16> line_pool::vertex_pixels(item_handle first) {
  run& r = run_of(first);
  if (!r.by_vertex) return {};
  return r.by_vertex->pixels;
}

void line_pool::widen(item_handle first) {
  run& r = run_of(first);
  if (r.wide) return;
  // Lines drawn by vertex get their ends in the narrow array first, so that the loop below copies
  // their real places.
  stop_drawing_by_vertex(first);
  r.wide.reset(static_cast<line_ends*>(std::malloc(std::size_t{r.count} * sizeof(line_ends))));
  // A throw here leaves `wide` null and `narrow` in place, so the run still works as a narrow one.
  if (!r.wide) throw std::bad_alloc();
  for (std::uint32_t k = 0; k < r.count; ++k) {
    const narrow_ends& e = r.narrow[k];
    r.wide[k] = {e.x1, e.y1, e.x2, e.y2};
  }
  r.narrow.reset();
}

std::optional<bool> line_pool::any_in_state(line_range lines, item_state state) const {
  const run* const r = run_holding(lines.first, lines.count);
  if (!r) return std::nullopt;
  const line_state* first = r->states.get() + (lines.first - r->first);
  return std::find_if(first, first + lines.count, [&](line_state s) {
           return s != gone && (r->concealed ? item_state::hidden : as_item_state(s)) == state;
         }) != first + lines.count;
}

pixel_rect line_pool::area(line_ref l) const {
  const run& r = runs_[l.run];
  // Hidden and deleted lines are the two states from hidden_state up; for them the default
  // rectangle, which is empty, is returned.
  if (r.concealed || r.states[l.k] >= hidden_state) return {};
  const line_ends e = r.ends_of(l.k);
  return {std::min(e.x1, e.x2), std::min(e.y1, e.y2), std::max(e.x1, e.x2), std::max(e.y1, e.y2)};
}

pixel_rect line_pool::area(run_id id) const {
  const run& r = runs_[id];
  pixel_rect box;
  if (r.concealed) return box;
  r.each_line(0, r.count, [&](std::size_t k, const line_ends& e) {
    if (r.states[k] < hidden_state)
      box.unite(
          {std::min(e.x1, e.x2), std::min(e.y1, e.y2), std::max(e.x1, e.x2), std::max(e.y1, e.y2)});
  });
  return box;
}

void line_pool::move(line_ref l, const line_ends& ends) {
  run& r = runs_[l.run];
  r.chunks.forget(l.k / chunk_size);
  // One end out of range widens the whole run: an x of 40000 does, 32767 does not. This comes
  // before the choice of array below, since it changes which one is in use.
  if (!r.wide && !fits_narrow(ends.x1, ends.y1, ends.x2, ends.y2)) widen(handle(l));
  // Left in state by_vertex, the line would go on being read from the vertex pixels and the ends
  // stored below would be ignored.
  if (r.states[l.k] == line_state::by_vertex) r.states[l.k] = line_state::normal;
  if (r.wide) {
    r.wide[l.k] = ends;
  } else {
    r.narrow[l.k] = {static_cast<std::int16_t>(ends.x1), static_cast<std::int16_t>(ends.y1),
                     static_cast<std::int16_t>(ends.x2), static_cast<std::int16_t>(ends.y2)};
  }
}

bool line_pool::set_state(line_ref l, item_state state) {
  run& r = runs_[l.run];
  line_state& byte = r.states[l.k];
  // A line drawn by vertex reads as normal, so setting it to normal changes nothing and it stays
  // drawn by vertex.
  if (as_item_state(byte) == state) return false;
  r.chunks.forget(l.k / chunk_size);
  // Goes before the new state is stored, because keep_ends copies only lines still marked
  // by_vertex.
  r.keep_ends(l.k, l.k + 1);
  byte = of(state);
  return true;
}

// The line must not be deleted already, as a line_ref fresh from find ensures: each call lowers
// the live count by one. The handle's slot in the run remains, so the other lines keep their
// offsets.
bool line_pool::erase(line_ref l) {
  run& r = runs_[l.run];
  r.chunks.forget(l.k / chunk_size);
  r.states[l.k] = gone;
  return --r.live == 0;
}

std::uint16_t line_pool::binding(line_ref l) const {
  const run& r = runs_[l.run];
  const auto own = r.own_bindings.find(l.k);
  return own == r.own_bindings.end() ? r.binding : own->second;
}

void line_pool::bind(line_ref l, std::uint16_t binding) {
  run& r = runs_[l.run];
  // Only lines that differ from their run have an entry, so going back to the run's binding
  // removes it.
  if (binding == r.binding)
    r.own_bindings.erase(l.k);
  else
    r.own_bindings[l.k] = binding;
}

// Chunk by chunk from the top, passing over a chunk whose box (as the last paint left it) lies
// more than two pixels away; within a chunk the last line hit is the topmost.
std::optional<item_handle> line_pool::line_at(const stretch& s, int x, int y) const {
  const run& r = runs_[s.run];
  if (r.concealed) return std::nullopt;
  const std::span<const chunk> boxes = r.chunks.part(0, 1).first;
  const auto topmost_in = [&](std::size_t from, std::size_t to) -> std::optional<item_handle> {
    std::optional<item_handle> hit;
    r.each_line(from, to, [&](std::size_t k, const line_ends& e) {
      // Disabled, hidden and deleted lines are not hit. A later hit replaces an earlier one, which
      // leaves the topmost.
      if (r.states[k] <= line_state::normal && near_segment(x, y, e.x1, e.y1, e.x2, e.y2))
        hit = r.first + static_cast<item_handle>(k);
    });
    return hit;
  };
  for (std::size_t c = (s.to + chunk_size - 1) / chunk_size; c-- > s.from / chunk_size;) {
    // A box is trusted only when known and the run is stacked in one piece; otherwise the chunk's
    // lines are tested one by one.
    if (!r.split && c < boxes.size() && boxes[c].known) {
      const pixel_rect& box = boxes[c].lines;
      if (box.empty() || beyond_reach(x, box.left, box.right) ||
          beyond_reach(y, box.top, box.bottom))
        continue;
    }
    const std::size_t from = std::max<std::size_t>(s.from, c * chunk_size);
    const std::size_t to = std::min<std::size_t>(s.to, (c + 1) * chunk_size);
    if (const auto hit = topmost_in(from, to)) return hit;
  }
  return std::nullopt;
}

// A line costs its ends (8 bytes narrow, 16 wide) and its state byte; the rest is per run.
std::size_t line_pool::bytes() const {
  constexpr std::size_t map_node = 48;  // a std::map node holding a small pair, with its header
  // Counts capacity, so the slots of forgotten runs are included, though their lines no longer
  // are.
  std::size_t bytes = runs_.capacity() * sizeof(run) + by_first_.size() * map_node;
  for (const run& r : runs_)
    bytes += std::size_t{r.count} *
                 ((r.wide ? sizeof(line_ends) : sizeof(narrow_ends)) + sizeof(line_state)) +
             r.chunks.capacity() * sizeof(chunk) +
             (r.by_vertex ? r.by_vertex->pixels.capacity() * sizeof(vertex_pixel16) : 0) +
             r.own_bindings.size() * map_node;
  return bytes;
}
