#include "graphic_05/mesh/edge_mates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <string>

#include "graphic_05/support/face_edges.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/helper_thread.h"

namespace {

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
// While the edges are sorted, an edge's code holds its higher end and this bit when it runs
// from the higher end to the lower.
constexpr std::uint32_t downward = 1u << 31;
constexpr std::uint64_t most_vertices = (std::uint64_t{1} << 31) - 4;

std::uint64_t bits_of(double v) { return std::bit_cast<std::uint64_t>(v); }

bool same_position(const hpoint& p, const hpoint& q) {
  return bits_of(p.x) == bits_of(q.x) && bits_of(p.y) == bits_of(q.y) &&
         bits_of(p.z) == bits_of(q.z);
}

std::uint64_t position_hash(const hpoint& p) {
  std::uint64_t h = bits_of(p.x) * 0x9e3779b97f4a7c15ull;
  h = (h ^ (h >> 32) ^ bits_of(p.y)) * 0xc2b2ae3d27d4eb4full;
  h = (h ^ (h >> 29) ^ bits_of(p.z)) * 0x165667b19e3779f9ull;
  return h ^ (h >> 32);
}

// Whether the corners [s, e) of a face reach three distinct positions.
bool is_polygon(const std::vector<std::uint32_t>& same, const std::uint32_t* index, std::uint64_t s,
                std::uint64_t e) {
  if (e - s < 3) return false;
  const std::uint32_t p = same[index[s]];
  std::uint64_t k = s + 1;
  while (k < e && same[index[k]] == p) ++k;
  if (k == e) return false;
  const std::uint32_t q = same[index[k]];
  for (++k; k < e; ++k)
    if (same[index[k]] != p && same[index[k]] != q) return true;
  return false;
}

// The face of any edge: one bit per edge that starts a face (an empty face starts none) and the
// faces started before each word of bits.
class face_of_edge {
 public:
  explicit face_of_edge(const face_list& faces)
      : bits_(faces.index.size() / 64 + 1, 0), before_(bits_.size(), 0) {
    const std::vector<std::uint64_t>& offsets = faces.stored_offsets();  // none: no empty face
    const bool any_empty = std::adjacent_find(offsets.begin(), offsets.end()) != offsets.end();
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (faces.offset(f) == faces.offset(f + 1)) continue;
      bits_[faces.offset(f) >> 6] |= std::uint64_t{1} << (faces.offset(f) & 63);
      if (any_empty) holders_.push_back(static_cast<std::uint32_t>(f));
    }
    for (std::size_t w = 1; w < bits_.size(); ++w)
      before_[w] = before_[w - 1] + static_cast<std::uint32_t>(std::popcount(bits_[w - 1]));
  }
  std::uint32_t operator()(std::uint64_t k) const {
    const std::uint64_t upto = bits_[k >> 6] & (~std::uint64_t{0} >> (63 - (k & 63)));
    const std::uint32_t started = before_[k >> 6] + static_cast<std::uint32_t>(std::popcount(upto));
    return holders_.empty() ? started - 1 : holders_[started - 1];
  }

 private:
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint32_t> before_;
  std::vector<std::uint32_t> holders_;  // the faces that start edges, when some face is empty
};

// Each edge of a polygon with length: its higher end and direction in `mate`, counted at its
// lower end in `at`; every other edge's final code in `mate`.
void note_ends(const face_list& faces, const std::vector<std::uint32_t>& same,
               std::vector<std::uint32_t>& mate, std::vector<std::uint32_t>& at) {
  const std::uint32_t* index = faces.index.data();
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const std::uint64_t s = faces.offset(f), e = faces.offset(f + 1);
    if (!is_polygon(same, index, s, e)) {
      std::fill(mate.begin() + static_cast<std::ptrdiff_t>(s),
                mate.begin() + static_cast<std::ptrdiff_t>(e), edge_mate::always);
      continue;
    }
    for (std::uint64_t k = s; k < e; ++k) {
      const std::uint32_t a = same[index[k]], b = same[index[k + 1 < e ? k + 1 : s]];
      if (a == b) {
        mate[k] = edge_mate::never;
        continue;
      }
      mate[k] = std::max(a, b) | (a > b ? downward : 0);
      ++at[std::min(a, b) + 1];
    }
  }
}

bool sorting(std::uint32_t code) { return code != edge_mate::always && code != edge_mate::never; }

// Where the group of each vertex's edges starts among all the groups, and the first vertex after
// `from` whose group starts at `line` or later.
std::size_t vertex_at_line(const std::vector<std::uint32_t>& at, std::size_t from, std::size_t to,
                           std::uint64_t line) {
  return static_cast<std::size_t>(std::lower_bound(at.begin() + static_cast<std::ptrdiff_t>(from),
                                                   at.begin() + static_cast<std::ptrdiff_t>(to),
                                                   line) -
                                  at.begin());
}

// The sorting edges whose lower end is one of the vertices [from, to), grouped by it, each
// group in edge order, into `edges` from where the group of `from` starts (`base`). `at` holds
// where each vertex's group starts, and for these vertices ends up holding where it ends.
void fill_groups(const face_list& faces, const std::vector<std::uint32_t>& same,
                 const std::vector<std::uint32_t>& mate, std::vector<std::uint32_t>& at,
                 std::uint32_t from, std::uint32_t to, std::uint32_t base, std::uint32_t* edges) {
  for_each_face_edge(faces.index.data(), faces.offset_data(), faces.size(), faces.offset(0),
                     faces.end_offset(), [&](std::uint64_t k, std::uint32_t a, std::uint32_t b) {
                       const std::uint32_t low = std::min(same[a], same[b]);
                       if (low >= from && low < to && sorting(mate[k]))
                         edges[at[low]++ - base] = static_cast<std::uint32_t>(k);
                       return true;
                     });
}

// The lines [g, g + n) of one edge, in edge order: the first speaks for the edge.
void settle(const std::uint32_t* g, std::size_t n, const face_of_edge& face_of,
            std::vector<std::uint32_t>& mate) {
  const std::uint32_t first = face_of(g[0]);
  std::size_t i = 1;
  while (i < n && face_of(g[i]) == first) ++i;
  std::uint32_t code = edge_mate::always;  // one face only: a boundary
  if (i < n) {
    const std::uint32_t second = face_of(g[i]);
    std::size_t j = i + 1;
    while (j < n && face_of(g[j]) == second) ++j;
    const bool same_way = ((mate[g[0]] ^ mate[g[i]]) & downward) == 0;
    code = j < n ? edge_mate::many : second | (same_way ? edge_mate::same_way : 0);
  }
  for (std::size_t m = 1; m < n; ++m) mate[g[m]] = edge_mate::never;
  mate[g[0]] = code;
}

// The groups of the vertices [from, to), filled: each sorted by the edges' higher ends, and
// each run of one higher end settled.
void settle_groups(const face_of_edge& face_of, const std::vector<std::uint32_t>& at,
                   std::uint32_t from, std::uint32_t to, std::uint32_t base, std::uint32_t* edges,
                   std::vector<std::uint32_t>& mate) {
  const auto higher = [&](std::uint32_t k) { return mate[k] & ~downward; };
  for (std::uint32_t v = from; v < to; ++v) {
    std::uint32_t* const begin = edges + ((v == 0 ? 0 : at[v - 1]) - base);
    std::uint32_t* const end = edges + (at[v] - base);
    std::sort(begin, end, [&](std::uint32_t p, std::uint32_t q) {
      return higher(p) != higher(q) ? higher(p) < higher(q) : p < q;
    });
    for (std::uint32_t *i = begin, *j = begin; i < end; i = j) {
      while (j < end && higher(*j) == higher(*i)) ++j;
      settle(i, static_cast<std::size_t>(j - i), face_of, mate);
    }
  }
}

// The groups in as many parts as keep the whole within 8 bytes an edge (for a mesh whose
// vertices are fewer than a sixth of its edges, as a closed triangle mesh's are), at least an
// eighth of the edges a part; each part's groups filled and settled on two threads.
void settle_in_parts(const face_list& faces, const std::vector<std::uint32_t>& same,
                     std::vector<std::uint32_t>& at, std::vector<std::uint32_t>& mate,
                     helper_thread* helper) {
  for (std::size_t v = 1; v < at.size(); ++v) at[v] += at[v - 1];  // where each group starts
  const std::uint64_t edges = faces.index.size(), vertices = same.size();
  const std::uint64_t room = 4 * edges - std::min(4 * edges, 8 * vertices + edges / 4);
  const std::uint64_t part_lines = std::max<std::uint64_t>({room / 4, edges / 8, 1});
  const face_of_edge face_of(faces);
  std::vector<std::uint32_t> groups;
  for (std::size_t from = 0; from < vertices;) {
    const std::size_t to =
        std::max(from + 1, vertex_at_line(at, from, vertices, at[from] + part_lines));
    const std::uint32_t base = at[from];
    groups.resize(at[to] - base);
    const std::size_t middle = vertex_at_line(at, from, to, base + (at[to] - base) / 2);
    const std::array<std::uint32_t, 3> split{static_cast<std::uint32_t>(from),
                                             static_cast<std::uint32_t>(middle),
                                             static_cast<std::uint32_t>(to)};
    in_two_parts(helper, [&](std::size_t half) {
      fill_groups(faces, same, mate, at, split[half], split[half + 1], base, groups.data());
    });
    in_two_parts(helper, [&](std::size_t half) {
      settle_groups(face_of, at, split[half], split[half + 1], base, groups.data(), mate);
    });
    from = to;
  }
}

void require_fits(const face_list& faces, const vertex_matrix& vertices) {
  const auto refuse = [](const std::string& what) {
    throw failure("feature lines cannot be drawn for more than " + what);
  };
  if (faces.index.size() > none) refuse(std::to_string(none) + " edges");
  if (faces.size() > edge_mate::most_faces)
    refuse(std::to_string(edge_mate::most_faces) + " faces");
  if (vertices.size() > most_vertices) refuse(std::to_string(most_vertices) + " vertices");
}

}  // namespace

std::vector<std::uint32_t> same_position_vertices(const vertex_matrix& vertices,
                                                  helper_thread* helper) {
  const std::vector<hpoint>& p = vertices.columns;
  std::vector<std::uint32_t> same(p.size());
  // Two tables, one for the positions whose hash has its top bit clear and one for the others,
  // each filled in vertex order by a thread of its own.
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, p.size()));
  std::array<std::vector<std::uint32_t>, 2> tables;
  in_two_parts(helper, [&](std::size_t half) {
    std::vector<std::uint32_t>& table = tables[half];
    table.assign(size, none);
    const std::size_t mask = size - 1;
    for (std::size_t j = 0; j < p.size(); ++j) {
      const std::uint64_t h = position_hash(p[j]);
      if ((h >> 63) != half) continue;
      std::size_t i = h & mask;
      while (table[i] != none && !same_position(p[table[i]], p[j])) i = (i + 1) & mask;
      if (table[i] == none) table[i] = static_cast<std::uint32_t>(j);
      same[j] = table[i];
    }
  });
  return same;
}

std::vector<std::uint32_t> edge_mates(const face_list& faces, const vertex_matrix& vertices,
                                      helper_thread* helper) {
  require_fits(faces, vertices);
  const std::vector<std::uint32_t> same = same_position_vertices(vertices, helper);
  std::vector<std::uint32_t> mate(faces.index.size());
  std::vector<std::uint32_t> at(vertices.size() + 1, 0);
  note_ends(faces, same, mate, at);
  settle_in_parts(faces, same, at, mate, helper);
  return mate;
}
