#include "graphic_05/geometry/viewpoint.h"

namespace {

point xyz(const hpoint& p) { return {p.x, p.y, p.z}; }
hpoint direction(const point& p) { return {p.x, p.y, p.z, 0}; }

}  // namespace

viewpoint viewpoint_of(const camera_values& camera) {
  const matrix ax = align_x_matrix(camera.vpn);
  const matrix ay = align_y_matrix(xyz(ax * hpoint{camera.vpn.x, camera.vpn.y, camera.vpn.z, 1}));
  const matrix az =
      align_z_matrix(xyz(ay * (ax * hpoint{camera.vup.x, camera.vup.y, camera.vup.z, 1})));
  // a rotation: its transpose takes view directions back to the world's
  const matrix view_to_world = transpose(az * (ay * ax));
  const point& p = camera.prp;
  const point prp = xyz(view_to_world * direction(p));
  const point& vrp = camera.vrp;
  // With pn = 0 there is no shear and the camera projects along n; the viewer is then taken on
  // the side of -n, as the hidden lines take it.
  const double cu = (camera.umin() + camera.umax()) / 2, cv = (camera.vmin() + camera.vmax()) / 2;
  const point projection = p.z != 0 ? point{cu - p.x, cv - p.y, -p.z} : point{0, 0, 1};
  const point along = xyz(view_to_world * direction(projection));
  return {camera.projection_type.perspective(),
          {vrp.x + prp.x, vrp.y + prp.y, vrp.z + prp.z},
          {-along.x, -along.y, -along.z}};
}
