/*
 * Compares names and projections with == and numbers by their bytes, so a NaN equals an identical
 * NaN.
 */
#include "graphic_05/geometry/camera_values.h"

#include <cstring>

namespace {

// T must have no padding, whose bytes would be compared too.
template <class T> bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool operator==(const camera_values& a, const camera_values& b) {
  return a.camera_name == b.camera_name && a.projection_type == b.projection_type &&
         same_bits(a.vrp, b.vrp) && same_bits(a.vpn, b.vpn) && same_bits(a.vup, b.vup) &&
         same_bits(a.prp, b.prp) && same_bits(a.w, b.w) && same_bits(a.s, b.s);
}
