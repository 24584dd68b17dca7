// Merging bit-identical corners: the numbers are those of first appearance whatever the seed,
// and corners made to collide in one merger's table cost another merger no more than random
// ones, counted in the probes its table makes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphic_05/mesh/mesh_builder.h"

namespace {

struct key {
  float x, y, z;
};

constexpr std::size_t corners = 2000;

std::vector<key> random_keys(std::mt19937& random, std::size_t count) {
  std::uniform_real_distribution<float> coordinate(-1000, 1000);
  std::vector<key> keys(count);
  for (key& k : keys) k = {coordinate(random), coordinate(random), coordinate(random)};
  return keys;
}

// Corners whose slots in `target`'s table, once it is sized for them, all lie in its first
// eighth: each new one probes past all those before it.
std::vector<key> clustered_keys(const vertex_merger<float>& target, std::mt19937& random) {
  const std::uint64_t slots = std::bit_ceil(corners + corners / 2);
  std::vector<key> keys;
  while (keys.size() < corners)
    for (const key& k : random_keys(random, 1))
      if ((target.corner_at(k.x, k.y, k.z).hash & (slots - 1)) < slots / 8) keys.push_back(k);
  return keys;
}

struct merged {
  std::vector<std::uint32_t> numbers;
  std::uint64_t probes = 0;
};

merged merge(const std::vector<key>& keys, std::uint64_t seed, int passes = 1) {
  const std::string name = "keys";
  mesh_builder mesh(name, std::size_t{1} << 30);
  vertex_merger<float> merger(mesh, seed);
  merger.expect(keys.size());
  merged result;
  for (int pass = 0; pass < passes; ++pass)
    for (const key& k : keys) result.numbers.push_back(merger.number_of(k.x, k.y, k.z));
  result.probes = merger.probes();
  return result;
}

TEST(VertexMerger, CornersMadeToCollideInOneTableCostAnotherNoMoreThanRandomOnes) {
  std::mt19937 random(5);
  const std::string name = "keys";
  mesh_builder mesh(name, std::size_t{1} << 30);
  const vertex_merger<float> attacked(mesh, 1);
  const std::vector<key> crafted = clustered_keys(attacked, random);
  const std::vector<key> plain = random_keys(random, corners);

  const std::uint64_t known = merge(crafted, 1).probes;  // against the hash they were made for
  const std::uint64_t other = merge(crafted, 2).probes;
  const std::uint64_t baseline = merge(plain, 2).probes;
  EXPECT_GT(known, 50 * baseline) << "the crafted corners do not collide where they were made to";
  EXPECT_LE(other, 2 * baseline) << "crafted " << other << " probes, random " << baseline;
  // each run draws its own seed, so no file is crafted against the next run's table
  mesh_builder another(name, std::size_t{1} << 30);
  const vertex_merger<float> first(mesh), second(another);
  EXPECT_NE(first.corner_at(1, 2, 3).hash, second.corner_at(1, 2, 3).hash);
}

// Every corner seen again gets its first number; the seed changes no number.
TEST(VertexMerger, NumbersAreThoseOfFirstAppearanceWhateverTheSeed) {
  std::mt19937 random(7);
  std::vector<key> keys = random_keys(random, 500);
  keys.push_back(keys[3]);
  keys.push_back({-0.0f, 0, 0});
  keys.push_back({0.0f, 0, 0});  // a different bit pattern is a different vertex
  const merged one = merge(keys, 11, 2), two = merge(keys, 12, 2);
  EXPECT_EQ(one.numbers, two.numbers);
  ASSERT_EQ(one.numbers.size(), 2 * keys.size());
  EXPECT_EQ(one.numbers[500], 3u);
  EXPECT_EQ(one.numbers[501], 500u);
  EXPECT_EQ(one.numbers[502], 501u);
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(one.numbers[keys.size() + i], one.numbers[i]);
}

}  // namespace
