// Both clippers fed any doubles, NaN, infinities and points behind the centre of projection
// included: every call must return. With moderate finite input the cube's result lies in the cube
// (NaN fails this check too).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "graphic_05/geometry/clipping.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Values on and near the planes of both volumes, where the clip loop is most delicate.
constexpr double special[] = {
    0,    -0.0, 1,         -1,        0.5,
    -0.5, 2,    -2,        1e-300,    -1e-300,
    inf,  -inf, nan,       1e308,     -1e308,
    0.25, 0.75, 1.0000001, 0.9999999, std::numeric_limits<double>::denorm_min(),
    3,    -3};

double next_value(FuzzedDataProvider& in) {
  const std::uint8_t selector = in.ConsumeIntegral<std::uint8_t>();
  if (selector < std::size(special)) return special[selector];
  if (selector < 128) return in.ConsumeFloatingPointInRange(-4.0, 4.0);
  double raw = 0;
  const auto bytes = in.ConsumeBytes<std::uint8_t>(sizeof raw);
  if (!bytes.empty()) std::memcpy(&raw, bytes.data(), bytes.size());
  return raw;
}

bool moderate(const hpoint& p) {
  return std::fabs(p.x) < 1e12 && std::fabs(p.y) < 1e12 && std::fabs(p.z) < 1e12;
}

// Interpolation may leave a coordinate a rounding error beyond its plane, never further.
bool in_unit_interval(double c) { return c >= -1e-9 && c <= 1 + 1e-9; }

void check_in_cube(const clipped_segment& s) {
  for (const double c : {s.x1, s.y1, s.z1, s.x2, s.y2, s.z2}) {
    if (!in_unit_interval(c)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  hpoint p1{next_value(in), next_value(in), next_value(in), 1};
  hpoint p2{next_value(in), next_value(in), next_value(in), 1};
  const double zmin = next_value(in);

  const auto cube = clip_parallel(p1, p2);
  if (cube && moderate(p1) && moderate(p2)) check_in_cube(*cube);
  clip_perspective(p1, p2, zmin);
  clip_perspective(p2, p1, zmin);  // the loop treats the endpoints differently
  return 0;
}
