#include "graphic_05/mesh/edge_mates.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>

#include "graphic_05/support/face_edges.h"
#include "graphic_05/support/failure.h"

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
    const bool any_empty =
        std::adjacent_find(faces.offset.begin(), faces.offset.end()) != faces.offset.end();
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (faces.offset[f] == faces.offset[f + 1]) continue;
      bits_[faces.offset[f] >> 6] |= std::uint64_t{1} << (faces.offset[f] & 63);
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
    const std::uint64_t s = faces.offset[f], e = faces.offset[f + 1];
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

// The sorting edges grouped by their lower end, each group in edge order; `at` ends up holding
// where each group ends.
std::vector<std::uint32_t> group_by_lower_end(const face_list& faces,
                                              const std::vector<std::uint32_t>& same,
                                              const std::vector<std::uint32_t>& mate,
                                              std::vector<std::uint32_t>& at) {
  for (std::size_t v = 1; v < at.size(); ++v) at[v] += at[v - 1];
  std::vector<std::uint32_t> edges(at.back());
  for_each_face_edge(faces.index.data(), faces.offset.data(), faces.size(), faces.offset.front(),
                     faces.offset.back(), [&](std::uint64_t k, std::uint32_t a, std::uint32_t b) {
                       if (sorting(mate[k]))
                         edges[at[std::min(same[a], same[b])]++] = static_cast<std::uint32_t>(k);
                       return true;
                     });
  return edges;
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

void settle_groups(const face_list& faces, std::vector<std::uint32_t>& edges,
                   const std::vector<std::uint32_t>& at, std::vector<std::uint32_t>& mate) {
  const face_of_edge face_of(faces);
  const auto higher = [&](std::uint32_t k) { return mate[k] & ~downward; };
  std::uint32_t begin = 0;
  for (const std::uint32_t end : at) {
    std::uint32_t* g = edges.data() + begin;
    std::sort(g, edges.data() + end, [&](std::uint32_t p, std::uint32_t q) {
      return higher(p) != higher(q) ? higher(p) < higher(q) : p < q;
    });
    for (std::uint32_t i = begin, j = begin; i < end; i = j) {
      while (j < end && higher(edges[j]) == higher(edges[i])) ++j;
      settle(edges.data() + i, j - i, face_of, mate);
    }
    begin = end;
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

std::vector<std::uint32_t> same_position_vertices(const vertex_matrix& vertices) {
  const std::vector<hpoint>& p = vertices.columns;
  std::vector<std::uint32_t> same(p.size());
  std::vector<std::uint32_t> table(std::bit_ceil(std::max<std::size_t>(16, 2 * p.size())), none);
  const std::size_t mask = table.size() - 1;
  for (std::size_t j = 0; j < p.size(); ++j) {
    std::size_t i = position_hash(p[j]) & mask;
    while (table[i] != none && !same_position(p[table[i]], p[j])) i = (i + 1) & mask;
    if (table[i] == none) table[i] = static_cast<std::uint32_t>(j);
    same[j] = table[i];
  }
  return same;
}

std::vector<std::uint32_t> edge_mates(const face_list& faces, const vertex_matrix& vertices) {
  require_fits(faces, vertices);
  std::vector<std::uint32_t> mate(faces.index.size());
  std::vector<std::uint32_t> at(vertices.size() + 1, 0);
  std::vector<std::uint32_t> edges;
  {
    const std::vector<std::uint32_t> same = same_position_vertices(vertices);
    note_ends(faces, same, mate, at);
    edges = group_by_lower_end(faces, same, mate, at);
  }
  at.pop_back();  // the groups end where the last vertex's does
  settle_groups(faces, edges, at, mate);
  return mate;
}
