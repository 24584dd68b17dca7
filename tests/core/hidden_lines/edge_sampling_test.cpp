// Edge sampling: the short cut for edges of a pixel or two whose ends pass gives exactly the
// pieces that sampling every pixel gives, in every direction, whether the middle is covered or
// not, inside the buffer and across its sides.
#include "graphic_05/hidden_lines/edge_sampling.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace hidden_depth;

std::vector<line_piece> pieces_of(const piece_list& list) {
  std::vector<line_piece> out;
  list.for_each([&](const line_piece& p) {
    out.push_back(p);
    return true;
  });
  return out;
}

bool same(const std::vector<line_piece>& a, const std::vector<line_piece>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1 || a[i].x2 != b[i].x2 || a[i].y2 != b[i].y2)
      return false;
  return true;
}

TEST(EdgeSampling, ShortEdgesWithPassingEndsGetWhatFullSamplingGives) {
  const pixel_rect area{0, 0, 23, 23};
  depth_store store;
  const depth_buffer buffer(store, area);
  buffer.clear();
  std::mt19937 random(5);
  std::uniform_real_distribution<double> place(-4, 28), key(0, 1), inside(0, 0.999);
  // Thin slivers and small faces, so that many short edges have passing ends and a covered middle.
  for (int f = 0; f < 60; ++f) {
    const double x = place(random), y = place(random);
    std::uniform_real_distribution<double> near(-2.5, 2.5);
    buffer.fill({x, y, key(random)}, {x + near(random), y + near(random), key(random)},
                {x + near(random), y + near(random), key(random)});
  }
  std::uniform_int_distribution<int> start(-3, 26), step(-2, 2);
  int split = 0, whole = 0;
  for (int i = 0; i < 20000; ++i) {
    visible_segment s{};
    s.x1 = start(random), s.y1 = start(random);
    s.x2 = s.x1 + step(random), s.y2 = s.y1 + step(random);
    s.a = {s.x1 + inside(random), s.y1 + inside(random), key(random)};
    s.b = {s.x2 + inside(random), s.y2 + inside(random), key(random)};
    s.seen_a = passes(buffer, s.x1, s.y1, s.a.x, s.a.y, s.a.key);
    s.seen_b = passes(buffer, s.x2, s.y2, s.b.x, s.b.y, s.b.key);
    s.ends_pass = s.seen_a == 1 && s.seen_b == 1;
    piece_list quick, full;
    add_pieces(buffer, area, s, quick);
    visible_segment unknown = s;
    unknown.seen_a = unknown.seen_b = -1;
    unknown.ends_pass = false;
    sample_pieces(buffer, area, unknown, full);
    ASSERT_TRUE(same(pieces_of(quick), pieces_of(full)))
        << "(" << s.x1 << ", " << s.y1 << ") to (" << s.x2 << ", " << s.y2 << ")";
    if (s.ends_pass) ++(full.size() == 1 ? whole : split);
  }
  // The fixture reaches both outcomes of the short cut.
  EXPECT_GT(split, 50);
  EXPECT_GT(whole, 1000);
}

}  // namespace
