#include "graphic_05/hidden_lines/hidden_depth.h"

namespace hidden_depth {

namespace {

// One bounding plane of the volume: >= 0 on its inner side.
double margin(const hidden_line_view& v, const hpoint& p, int plane) {
  if (v.perspective) {
    switch (plane) {
      case 0:
        return p.z - p.x;
      case 1:
        return p.z + p.x;
      case 2:
        return p.z - p.y;
      case 3:
        return p.z + p.y;
      case 4:
        return 1 - p.z;
      default:
        return p.z - v.zmin;
    }
  }
  switch (plane) {
    case 0:
      return 1 - p.x;
    case 1:
      return p.x;
    case 2:
      return 1 - p.y;
    case 3:
      return p.y;
    case 4:
      return 1 - p.z;
    default:
      return p.z;
  }
}

}  // namespace

polygon clip_to_volume(const hidden_line_view& v, const polygon& in) {
  polygon from = in, to;
  for (int plane = 0; plane < 6 && from.n > 0; ++plane) {
    to.n = 0;
    for (int i = 0; i < from.n; ++i) {
      const hpoint& a = from.p[i];
      const hpoint& b = from.p[(i + 1) % from.n];
      const double ma = margin(v, a, plane), mb = margin(v, b, plane);
      if (ma >= 0) to.p[to.n++] = a;
      if ((ma >= 0) != (mb >= 0)) {
        const double t = ma / (ma - mb);
        to.p[to.n++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), 1};
      }
    }
    from = to;
  }
  return from;
}

}  // namespace hidden_depth
