// The line pool's walks over its runs: the templates line_pool.h declares, apart so that its
// header stays a page of what it offers. Included at its end; include line_pool.h instead.
#pragma once

namespace line_pool_detail {

// The box of narrow lines, each four 16-bit lanes (x1, y1, x2, y2) of one vector register,
// bounded by two vector compares a line.
struct lane_box {
  using lanes = std::int16_t __attribute__((vector_size(8)));
  lanes low = {INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX}, high = -low - 1;
  bool any = false;
  [[gnu::always_inline]] void add(lanes e) {
    low = e < low ? e : low;
    high = e > high ? e : high;
    any = true;
  }
  pixel_rect rect() const {
    if (!any) return {};
    return {std::min(low[0], low[2]), std::min(low[1], low[3]), std::max(high[0], high[2]),
            std::max(high[1], high[3])};
  }
};

// Whether a walk over `area` passes over the chunk: its box is known and lies elsewhere.
inline bool passes_over(bool known, const pixel_rect& box, const pixel_rect& area) {
  return known && (box.empty() || box.right < area.left || box.left > area.right ||
                   box.bottom < area.top || box.top > area.bottom);
}

}  // namespace line_pool_detail

template <class F> void line_pool::for_each_line(const stretch& s, F&& f) const {
  const run& r = runs_[s.run];
  r.each_line(s.from, s.to, [&](std::size_t k, const line_ends& e) {
    if (r.states[k] != gone)
      f(r.first + static_cast<item_handle>(k),
        r.concealed ? item_state::hidden : as_item_state(r.states[k]), e);
  });
}

template <class F> void line_pool::run::each_line(std::size_t from, std::size_t to, F&& f) const {
  const std::size_t edges_end = by_vertex ? std::min(to, by_vertex->lines()) : from;
  if (from < edges_end) {
    for_each_edge(by_vertex->spans, from, edges_end,
                  [&](std::size_t k, std::uint32_t a, std::uint32_t b) {
                    if (states[k] != line_state::by_vertex) return f(k, ends_of(k));
                    const vertex_pixel16 p = by_vertex->pixels[a], q = by_vertex->pixels[b];
                    f(k, line_ends{p.x, p.y, q.x, q.y});
                  });
  }
  for (std::size_t k = std::max(from, edges_end); k < to; ++k) f(k, ends_of(k));
}

// Hidden and deleted lines both have a state byte of hidden_state or more.
template <class Line>
void line_pool::walk(const stretch& s, const pixel_rect& area, Line& line, std::size_t part,
                     std::size_t parts) const {
  const run& r = runs_[s.run];
  if (r.concealed) return;
  if (r.by_vertex) return walk_by_vertex(r, s, area, line, part, parts);
  r.with_ends([&](const auto* ends) { walk(r, ends, s, area, line, part, parts); });
}

template <class Ends, class Line>
void line_pool::walk(const run& r, const Ends* const ends, const stretch& s, const pixel_rect& area,
                     const Line& each_line, std::size_t part, std::size_t parts) const {
  // A copy of its own, whose state (a painter's last line, say) the loop can then keep in
  // registers: nothing the loop writes through a pointer can reach it.
  Line line = each_line;
  const line_state* const states = r.states.get();
  const std::size_t begin = s.from, end = s.to;
  if (r.split) {
    const std::size_t from = begin + (end - begin) * part / parts;
    const std::size_t to = begin + (end - begin) * (part + 1) / parts;
    for (std::size_t k = from; k < to; ++k)
      if (states[k] < hidden_state) line(ends[k].x1, ends[k].y1, ends[k].x2, ends[k].y2);
    return;
  }
  const auto [mine, first_chunk] = r.chunks.part(part, parts);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    chunk& known = mine[i];
    if (line_pool_detail::passes_over(known.known, known.lines, area)) continue;
    const std::size_t first = (first_chunk + i) * chunk_size;
    const std::size_t stop = std::min(end, first + chunk_size);
    if (known.known) {  // nothing changed since the box was taken
      for (std::size_t k = first; k < stop; ++k)
        if (states[k] < hidden_state) line(ends[k].x1, ends[k].y1, ends[k].x2, ends[k].y2);
      continue;
    }
    if constexpr (std::is_same_v<Ends, narrow_ends>) {
      line_pool_detail::lane_box box;
      for (std::size_t k = first; k < stop; ++k) {
        if (states[k] >= hidden_state) continue;
        box.add(std::bit_cast<line_pool_detail::lane_box::lanes>(ends[k]));
        line(ends[k].x1, ends[k].y1, ends[k].x2, ends[k].y2);
      }
      known = {box.rect(), true};
    } else {
      int low_x = INT_MAX, low_y = INT_MAX, high_x = INT_MIN, high_y = INT_MIN;
      for (std::size_t k = first; k < stop; ++k) {
        if (states[k] >= hidden_state) continue;
        const int x1 = ends[k].x1, y1 = ends[k].y1, x2 = ends[k].x2, y2 = ends[k].y2;
        low_x = std::min(low_x, std::min(x1, x2)), high_x = std::max(high_x, std::max(x1, x2));
        low_y = std::min(low_y, std::min(y1, y2)), high_y = std::max(high_y, std::max(y1, y2));
        line(x1, y1, x2, y2);
      }
      known = {{low_x, low_y, high_x, high_y}, true};
    }
  }
}

// As walk over narrow ends, each line read from its own ends or its vertices' pixels. An end
// travels as one 32-bit word (x in the low half, y in the high), and the chunk's box as four
// 16-bit lanes of one vector register.
template <class Line>
void line_pool::walk_by_vertex(const run& r, const stretch& s, const pixel_rect& area,
                               const Line& each_line, std::size_t part, std::size_t parts) const {
  Line line = each_line;  // as in walk
  const line_state* const states = r.states.get();
  const narrow_ends* const ends = r.narrow.get();
  const vertex_pixel16* const pixels = r.by_vertex->pixels.data();
  const std::vector<edge_span>& spans = r.by_vertex->spans;
  const std::size_t edges_end = r.by_vertex->lines();
  const auto word = [](const void* end) __attribute__((always_inline)) {
    std::uint32_t w;
    std::memcpy(&w, end, sizeof w);
    return w;
  };
  // f(first end, second end) for each drawn line of [from, to), in order.
  const auto each_drawn = [&](std::size_t from, std::size_t to, auto&& f)
      __attribute__((always_inline)) {
    const std::size_t split = std::max(from, std::min(to, edges_end));
    for_each_edge(
        spans, from,
        split, [&](std::size_t k, std::uint32_t a, std::uint32_t b) __attribute__((always_inline)) {
          const line_state state = states[k];
          if (state >= hidden_state) return;
          if (state == line_state::by_vertex)
            f(word(&pixels[a]), word(&pixels[b]));
          else
            f(word(&ends[k].x1), word(&ends[k].x2));
        });
    for (std::size_t k = split; k < to; ++k)
      if (states[k] < hidden_state) f(word(&ends[k].x1), word(&ends[k].x2));
  };
  const auto draw = [&](std::uint32_t p, std::uint32_t q) __attribute__((always_inline)) {
    line(std::int16_t(p), std::int16_t(p >> 16), std::int16_t(q), std::int16_t(q >> 16));
  };
  const std::size_t begin = s.from, end = s.to;
  if (r.split) {
    each_drawn(begin + (end - begin) * part / parts, begin + (end - begin) * (part + 1) / parts,
               draw);
    return;
  }
  const auto [mine, first_chunk] = r.chunks.part(part, parts);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    chunk& known = mine[i];
    if (line_pool_detail::passes_over(known.known, known.lines, area)) continue;
    const std::size_t first = (first_chunk + i) * chunk_size;
    const std::size_t stop = std::min(end, first + chunk_size);
    // The box is taken again even when known: one loop is cheaper than two copies of it.
    line_pool_detail::lane_box box;
    each_drawn(
        first, stop, [&](std::uint32_t p, std::uint32_t q) __attribute__((always_inline)) {
          box.add(std::bit_cast<line_pool_detail::lane_box::lanes>(std::uint64_t{p} |
                                                                   std::uint64_t{q} << 32));
          draw(p, q);
        });
    known = {box.rect(), true};
  }
}
