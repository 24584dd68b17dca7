// Shared test helpers: readable printing of points and matrices, `expect_near`, which compares
// them component by component within an absolute tolerance and reports the caller's line, and
// a face list as plain vectors.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <source_location>
#include <sstream>
#include <string>

#include <cstdint>
#include <vector>

#include "graphic_05/geometry/clipping.h"
#include "graphic_05/geometry/transforms.h"
#include "graphic_05/mesh/cl_object_3D.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads stay at global scope
// beside the types they print; moved into test_support, they would no longer be found for failure
// messages.
inline void PrintTo(const point& p, std::ostream* os) {
  *os << '(' << p.x << ", " << p.y << ", " << p.z << ')';
}

inline void PrintTo(const hpoint& p, std::ostream* os) {
  *os << '(' << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ')';
}

// Each row starts with a line break, so a matrix stands below the "actual:" or "expected:" label
// instead of running on from it.
inline void PrintTo(const matrix& a, std::ostream* os) {
  for (const auto& row : a.m)
    *os << "\n  (" << row[0] << ", " << row[1] << ", " << row[2] << ", " << row[3] << ')';
}

inline void PrintTo(const clipped_segment& s, std::ostream* os) {
  *os << '[' << s.x1 << ", " << s.y1 << ", " << s.z1 << "] [" << s.x2 << ", " << s.y2 << ", "
      << s.z2 << ']';
}

namespace test_support {

template <class T> std::string show(const T& value) {
  std::ostringstream out;
  // Seventeen significant digits tell any two doubles apart. With the default six, 1 and
  // 1.000000000001 would both print as 1 and a failure would show two equal values.
  out.precision(17);
  PrintTo(value, &out);
  return out.str();
}

inline bool near(double a, double b, double tolerance) {
  // The equality test comes first because infinity minus infinity is NaN, and NaN <= tolerance is
  // false. For the same reason a NaN is near nothing, not even another NaN.
  return a == b || std::abs(a - b) <= tolerance;  // equal infinities count as near
}

// The arrays decide the result; `actual` and `expected` serve only the message. Both arrays must
// list the components in the same order, and since they share N, arrays of different lengths do
// not compile.
template <class T, std::size_t N>
void expect_all_near(const T& actual, const T& expected, const double (&a)[N], const double (&e)[N],
                     double tolerance, std::source_location where) {
  for (std::size_t i = 0; i < N; ++i) {
    if (near(a[i], e[i], tolerance)) continue;
    ADD_FAILURE_AT(where.file_name(), where.line())
        << "component " << i << " differs by more than " << tolerance
        << "\n  actual:   " << show(actual) << "\n  expected: " << show(expected);
    // The message already shows both values whole, so the first differing component ends the
    // comparison with a single failure.
    return;
  }
}

using faces_t = std::vector<std::vector<std::uint32_t>>;

// Every face's offset and the end's, whether the list keeps them or they are implicit.
inline std::vector<std::uint64_t> offsets_of(const face_list& faces) {
  std::vector<std::uint64_t> out;
  // The bound is inclusive: n faces give n + 1 offsets, the last being the end of the last face.
  for (std::size_t k = 0; k <= faces.size(); ++k) out.push_back(faces.offset(k));
  return out;
}

// Each face's indices as a vector of its own.
inline faces_t face_vectors(const face_list& faces) {
  faces_t out;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    // A face is the half-open range from its own offset to the next one's: offsets 3 and 7 take
    // indices 3 to 6, four in all.
    out.emplace_back(faces.index.begin() + static_cast<std::ptrdiff_t>(faces.offset(k)),
                     faces.index.begin() + static_cast<std::ptrdiff_t>(faces.offset(k + 1)));
  }
  return out;
}

}  // namespace test_support

// The default for `where` is evaluated at the call, so a helper that wraps this reports its own
// line unless it passes a location on. The tolerance is absolute: near 1e6 neighbouring doubles
// are about 1e-10 apart, so the default there demands equality.
inline void expect_near(const point& actual, const point& expected, double tolerance = 1e-12,
                        std::source_location where = std::source_location::current()) {
  const double a[] = {actual.x, actual.y, actual.z}, e[] = {expected.x, expected.y, expected.z};
  test_support::expect_all_near(actual, expected, a, e, tolerance, where);
}

// Components are compared as they stand, without dividing by w: (1, 2, 3, 1) and (2, 4, 6, 2)
// differ at component 0.
inline void expect_near(const hpoint& actual, const hpoint& expected, double tolerance = 1e-12,
                        std::source_location where = std::source_location::current()) {
  const double a[] = {actual.x, actual.y, actual.z, actual.w};
  const double e[] = {expected.x, expected.y, expected.z, expected.w};
  test_support::expect_all_near(actual, expected, a, e, tolerance, where);
}

// The direction counts: a segment with its two ends swapped is a different one here. Component 3
// in a failure is x2.
inline void expect_near(const clipped_segment& actual, const clipped_segment& expected,
                        double tolerance = 1e-12,
                        std::source_location where = std::source_location::current()) {
  const double a[] = {actual.x1, actual.y1, actual.z1, actual.x2, actual.y2, actual.z2};
  const double e[] = {expected.x1, expected.y1, expected.z1, expected.x2, expected.y2, expected.z2};
  test_support::expect_all_near(actual, expected, a, e, tolerance, where);
}

inline void expect_near(const matrix& actual, const matrix& expected, double tolerance = 1e-12,
                        std::source_location where = std::source_location::current()) {
  double a[16], e[16];
  // Rows are laid end to end, so component 6 in a failure is m[1][2].
  for (int i = 0; i < 16; ++i) a[i] = actual.m[i / 4][i % 4], e[i] = expected.m[i / 4][i % 4];
  test_support::expect_all_near(actual, expected, a, e, tolerance, where);
}
