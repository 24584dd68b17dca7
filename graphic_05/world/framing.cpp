#include "graphic_05/world/framing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "graphic_05/geometry/viewing.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/worker_pool.h"

namespace {

// A framed scene fills 1/1.05 of the binding side, so that its outline stays off the border.
constexpr double margin = 1.05;
// The nearest a perspective camera comes, and the least extent it frames, as a part of the
// scene's diagonal: a scene that is a line seen end on still gets a window with an extent.
constexpr double least_part = 0.05;

using object_list = std::vector<std::unique_ptr<cl_object_3D>>;

bool finite(const hpoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool finite(const point& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

point operator+(const point& a, const point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
point operator-(const point& a, const point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
point operator*(double k, const point& p) { return {k * p.x, k * p.y, k * p.z}; }

// std::min and std::max keep the first of equal values (0.0 before -0.0), so ranges of
// consecutive parts joined in order are the range of them all, bit for bit.
struct range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void add(double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  void add(const range& later) {
    low = std::min(low, later.low);
    high = std::max(high, later.high);
  }
  double size() const { return high - low; }
  double mid() const { return low / 2 + high / 2; }  // halves first: no overflow
};

// Ranges of several values taken together.
template <std::size_t n> struct ranges {
  std::array<range, n> of;
  void add(const ranges& later) {
    for (std::size_t k = 0; k < n; ++k) of[k].add(later.of[k]);
  }
};

// Vertices a part of a pass takes: enough that waking a worker pays.
constexpr std::size_t part_vertices = 65536;

// add(sum, vertex) over every finite vertex of the objects, in parts of consecutive vertices
// (on the workers, when there are any) whose sums are joined in order.
template <class Sum, class Add>
Sum sum_over_vertices(const object_list& objects, worker_pool* workers, Add add) {
  Sum total;
  for (const auto& object : objects) {
    const std::vector<hpoint>& v = object->vertices().columns;
    const std::size_t parts = (v.size() + part_vertices - 1) / part_vertices;
    std::vector<Sum> sums(parts);
    const auto part = [&](std::size_t p) {
      const std::size_t end = std::min(v.size(), (p + 1) * part_vertices);
      for (std::size_t j = p * part_vertices; j < end; ++j)
        if (finite(v[j])) add(sums[p], v[j]);
    };
    if (workers) {
      workers->run(parts, part);
    } else {
      for (std::size_t p = 0; p < parts; ++p) part(p);
    }
    for (const Sum& s : sums) total.add(s);
  }
  return total;
}

point turned(const matrix& r, const point& d) {
  const hpoint p = r * hpoint{d.x, d.y, d.z, 0};
  return {p.x, p.y, p.z};
}

// The shear that makes the direction of projection parallel to n, as the composites make it.
struct shear_factors {
  double u = 0, v = 0;
};

shear_factors shear_of(const camera_values& c) {
  if (c.prp.z == 0.0) return {};
  return {-(c.prp.x - (c.umin() + c.umax()) / 2) / c.prp.z,
          -(c.prp.y - (c.vmin() + c.vmax()) / 2) / c.prp.z};
}

// What a camera is fitted to: every finite vertex, or, when they all coincide, the corners of
// a small cube about that point.
class fit_points {
 public:
  fit_points(const object_list& objects, worker_pool* workers)
      : objects_(objects), workers_(workers) {
    const std::optional<extent_box> box = scene_extent(objects, workers);
    if (!box) throw failure("there is nothing to frame: the scene has no vertices");
    const point s = box->size();
    diagonal_ = std::hypot(s.x, s.y, s.z);
    if (!std::isfinite(diagonal_)) throw failure("the scene is too large to frame");
    if (diagonal_ > 0) return;
    const point p = box->low;
    // a unit cube, or one a millionth of the point's largest coordinate where that is more
    const double half =
        std::max(0.5, 5e-7 * std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}));
    for (int k = 0; k < 8; ++k)
      cube_.push_back({p.x + (k & 1 ? half : -half), p.y + (k & 2 ? half : -half),
                       p.z + (k & 4 ? half : -half)});
    diagonal_ = 2 * half * std::sqrt(3.0);
  }

  // add(sum, p) over every point, joined as sum_over_vertices joins them.
  template <class Sum, class Add> Sum sum(Add add) const {
    if (!cube_.empty()) {
      Sum total;
      for (const point& p : cube_) add(total, p);
      return total;
    }
    return sum_over_vertices<Sum>(objects_, workers_, [&](Sum& s, const hpoint& v) {
      add(s, point{v.x, v.y, v.z});
    });
  }
  double diagonal() const { return diagonal_; }

 private:
  const object_list& objects_;
  worker_pool* workers_;
  std::vector<point> cube_;
  double diagonal_ = 0;
};

failure cannot_frame(const camera_values& c, const std::string& why) {
  return failure("camera '" + c.camera_name + "' cannot be framed: " + why);
}

camera_values framed_parallel(const camera_values& c, const fit_points& points) {
  const matrix r = view_rotation(c);
  const shear_factors sh = shear_of(c);
  // the sheared view coordinates, in which the volume is a box
  const auto [a, b, n] = points
                             .sum<ranges<3>>([&](ranges<3>& s, const point& p) {
                               const point q = turned(r, p - c.vrp);
                               s.of[0].add(q.x + sh.u * q.z);
                               s.of[1].add(q.y + sh.v * q.z);
                               s.of[2].add(q.z);
                             })
                             .of;
  const double least = points.diagonal() * least_part;
  const double k = margin * std::max(std::max(a.size(), least) / std::abs(c.umax() - c.umin()),
                                     std::max(b.size(), least) / std::abs(c.vmax() - c.vmin()));
  // n shows nothing in parallel projection: the depth only has to hold the scene
  const double kn = std::max(k, margin * std::max(n.size(), least) / std::abs(c.nmax() - c.nmin()));
  camera_values v = c;
  v.w = {k * c.umin(), k * c.umax(), k * c.vmin(), k * c.vmax(), kn * c.nmin(), kn * c.nmax()};
  v.prp = k * c.prp;  // the shear, and so the direction of projection, stays
  // the middle of the scene goes to the middle of the window
  const double tn = n.mid() - kn * ((c.nmin() + c.nmax()) / 2);
  const point t{a.mid() - k * ((c.umin() + c.umax()) / 2) - sh.u * tn,
                b.mid() - k * ((c.vmin() + c.vmax()) / 2) - sh.v * tn, tn};
  v.vrp = c.vrp + turned(transpose(r), t);
  return v;
}

// In coordinates from the centre of projection, sheared so that the direction of projection
// is n and with w the depth along it, the volume is |x| <= alpha w, |y| <= beta w between two
// depths. The nearest centre from which every point lies inside is found per pair of sides.
camera_values framed_perspective(const camera_values& c, const fit_points& points) {
  const double pn = c.prp.z, dmax = c.nmax() - pn, dmin = c.nmin() - pn;
  if (pn == 0) throw cannot_frame(c, "its PRP lies in the view plane, so it has no field of view");
  if (dmax * dmin < 0) throw cannot_frame(c, "its n planes lie on both sides of its PRP");
  const bool back_is_max = std::abs(dmax) > std::abs(dmin);
  const double back = back_is_max ? dmax : dmin, front = back_is_max ? dmin : dmax;
  if (back == 0) throw cannot_frame(c, "both its n planes pass through its PRP");
  const double sigma = back > 0 ? 1 : -1;
  const double alpha = std::abs(c.umax() - c.umin()) / (2 * std::abs(pn)) / margin;
  const double beta = std::abs(c.vmax() - c.vmin()) / (2 * std::abs(pn)) / margin;
  const matrix r = view_rotation(c);
  const shear_factors sh = shear_of(c);
  // lx.low and rx.high bound the centre's x, and so on
  const auto [lx, rx, ly, ry, depth] = points
                                           .sum<ranges<5>>([&](ranges<5>& s, const point& p) {
                                             const point q = turned(r, p - c.vrp);
                                             const double z = q.z - pn, w = sigma * z;
                                             const double x = (q.x - c.prp.x) + sh.u * z,
                                                          y = (q.y - c.prp.y) + sh.v * z;
                                             s.of[0].add(x + alpha * w), s.of[1].add(x - alpha * w);
                                             s.of[2].add(y + beta * w), s.of[3].add(y - beta * w);
                                             s.of[4].add(w);
                                           })
                                           .of;
  // how far the centre moves along the depth, and across it
  const double dw = std::min({(lx.low - rx.high) / (2 * alpha), (ly.low - ry.high) / (2 * beta),
                              depth.low - points.diagonal() * least_part});
  const double dx = lx.low / 2 + rx.high / 2, dy = ly.low / 2 + ry.high / 2;
  const double nearest = depth.low - dw, farthest = depth.high - dw;
  // one factor for window, PRP and back plane keeps the field of view; the back plane then
  // lies just behind the scene, and the front plane comes nearer only when it has to
  const double k = margin * farthest / std::abs(back);
  double front_distance = k * std::abs(front);
  if (!(front_distance > 0 && front_distance <= nearest / margin))
    front_distance = nearest / margin;
  const double moved_n = sigma * dw;
  const point centre = c.prp + point{dx - sh.u * moved_n, dy - sh.v * moved_n, moved_n};
  camera_values v = c;
  v.prp = k * c.prp;
  v.vrp = c.vrp + turned(transpose(r), centre - v.prp);
  const double n_back = v.prp.z + k * back, n_front = v.prp.z + sigma * front_distance;
  v.w = {k * c.umin(),
         k * c.umax(),
         k * c.vmin(),
         k * c.vmax(),
         back_is_max ? n_front : n_back,
         back_is_max ? n_back : n_front};
  return v;
}

bool finite(const matrix& m) {
  for (const auto& row : m.m)
    for (const double x : row)
      if (!std::isfinite(x)) return false;
  return true;
}

// Whether the camera those values make draws: finite values, a composite, a positive zmin.
bool draws(const camera_values& v) {
  if (!finite(v.vrp) || !finite(v.prp)) return false;
  for (const double x : v.w)
    if (!std::isfinite(x)) return false;
  try {
    if (!v.projection_type.perspective()) return finite(composite_parallel(v));
    if ((v.nmax() - v.prp.z) * (v.nmin() - v.prp.z) < 0) return false;
    const auto [m, zmin] = composite_perspective(v);
    return finite(m) && zmin > 0 && zmin <= 1;
  } catch (const failure&) {
    return false;
  }
}

// Whether the framed camera, computing as it draws, takes every point into its view volume
// and so into its viewport: far from the origin, rounding can leave a camera that draws yet
// shows the scene off its centre or not at all.
// Whether every point of a part of the pass lies inside, joined over the parts.
struct all_inside {
  bool inside = true;
  void add(const all_inside& later) { inside = inside && later.inside; }
};

bool takes_in(const camera_values& v, const fit_points& points) {
  if (!draws(v)) return false;
  if (v.projection_type.perspective()) {
    const auto [m, zmin] = composite_perspective(v);
    return points
        .sum<all_inside>([m = m, zmin = zmin](all_inside& s, const point& p) {
          const hpoint q = m * hpoint{p.x, p.y, p.z, 1};
          s.inside =
              s.inside && q.z >= zmin && q.z <= 1 && std::abs(q.x) <= q.z && std::abs(q.y) <= q.z;
        })
        .inside;
  }
  const matrix m = composite_parallel(v);
  return points
      .sum<all_inside>([&m](all_inside& s, const point& p) {
        const hpoint q = m * hpoint{p.x, p.y, p.z, 1};
        s.inside = s.inside && q.x >= 0 && q.x <= 1 && q.y >= 0 && q.y <= 1 && q.z >= 0 && q.z <= 1;
      })
      .inside;
}

}  // namespace

std::optional<extent_box> scene_extent(const object_list& objects, worker_pool* workers) {
  const auto [x, y, z] =
      sum_over_vertices<ranges<3>>(objects, workers, [](ranges<3>& s, const hpoint& v) {
        s.of[0].add(v.x), s.of[1].add(v.y), s.of[2].add(v.z);
      }).of;
  if (!(x.low <= x.high)) return std::nullopt;
  return extent_box{{x.low, y.low, z.low}, {x.high, y.high, z.high}};
}

void frame_camera(cl_camera& camera, const object_list& objects, worker_pool* workers) {
  const fit_points points(objects, workers);
  if (camera.umax() == camera.umin() || camera.vmax() == camera.vmin() ||
      camera.nmax() == camera.nmin())
    throw cannot_frame(camera, "its window has no extent on some axis");
  const camera_values framed = camera.projection_type.perspective()
                                   ? framed_perspective(camera, points)
                                   : framed_parallel(camera, points);
  if (!takes_in(framed, points))
    throw cannot_frame(camera,
                       "the scene is too large or too far away for its picture to land in the "
                       "viewport");
  camera.set_values(framed);
}

cl_camera* camera_at_pixel(const std::vector<std::unique_ptr<cl_camera>>& cameras, int x, int y) {
  // later cameras' rectangles lie above earlier ones'
  for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
    const cl_camera& c = **it;
    if (!c.viewport) continue;
    if (x >= std::min(c.viewportLeft, c.viewportRight) &&
        x <= std::max(c.viewportLeft, c.viewportRight) &&
        y >= std::min(c.viewportTop, c.viewportBottom) &&
        y <= std::max(c.viewportTop, c.viewportBottom))
      return it->get();
  }
  return nullptr;
}

// With hidden lines hidden, a camera shows its pieces and none of its pool's lines.
bool any_line_in_view(const std::vector<std::unique_ptr<cl_camera>>& cameras) {
  for (const auto& camera : cameras)
    for (const line_range lines : {camera->line_handles, camera->hidden_pieces.lines})
      if (camera->canvas->any_line_in_state(lines, item_state::normal)) return true;
  return false;
}
