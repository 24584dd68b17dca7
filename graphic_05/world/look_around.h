// Looking around the scene with one camera, as a person does with the mouse in other viewers:
// orbit (a turntable about the scene's centre), pan and zoom to the pointer. Each changes only
// the camera whose viewport holds the pointer, keeps its PRP and the shape of its window (they
// are in view coordinates), and leaves the camera as it was when it throws.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/geometry/pixel_map.h"

class cl_camera;
class cl_object_3D;
class cl_world;

using object_list = std::vector<std::unique_ptr<cl_object_3D>>;

// The centre of the box of the objects' finite vertices; `otherwise` when there is none.
point scene_centre(const object_list& objects, const point& otherwise);

// The world axis, with its sign, on which `vup` has its largest component (x before y before z
// on a tie); +y for a zero VUP.
point turntable_axis(const point& vup);

// `start` turned about `centre`: by `yaw` radians about the unit `axis` (right-handed), after a
// tilt of `tilt` radians about its own horizontal axis VUP x VPN. VRP, VPN and VUP turn
// together; the tilt stops 1 degree short of VPN becoming parallel to `axis`.
camera_values orbited(const camera_values& start, const point& centre, const point& axis,
                      double yaw, double tilt);

// `start` with its VRP moved in its view plane so that the plane point shown at real pixel
// (x0, y0) shows at (x1, y1); `start` itself when the camera shows no view plane.
camera_values panned(const camera_values& start, const viewport_pixels& vp, double x0, double y0,
                     double x1, double y1);

// The wheel turned by `units` 120ths of a notch (positive: away from the user) over canvas pixel
// (x, y): the window scales about its centre by 1.1 to the power -units / 120 (nearer and larger
// when positive), and the VRP moves in the view plane so that the plane point under the pointer
// stays put. The PRP and the n bounds stay, and so does the direction of projection. Turning
// back by as much with the pointer where it was gives the window and the VRP back bit for bit.
// Throws `failure`, with the camera unchanged, when the window would lose its extent or its
// finiteness.
void zoom_camera(cl_camera& camera, long long units, int x, int y);

// A redraw after one camera changed: that camera alone, or every camera while the view volumes
// show, since the others show its volume.
void redraw_camera(cl_world& world, cl_camera& camera);

// A middle-button drag: from a press over a viewport, the camera orbits about the scene's centre
// as it was at the press (a drag across the viewport's width, or up its height, is a half turn;
// the camera goes the way the pointer goes), or, with `pan`, pans. Over no viewport it does
// nothing. Each drag event redraws as redraw_camera does.
class look_around_drag {
 public:
  void press(cl_world& world, int x, int y, bool pan);
  void drag(int x, int y);
  void release() { camera_ = nullptr; }
  cl_camera* camera() const { return camera_; }
  bool panning() const { return pan_; }

 private:
  cl_world* world_ = nullptr;
  cl_camera* camera_ = nullptr;
  camera_values start_;
  viewport_pixels viewport_{};
  point centre_, axis_;
  int x_ = 0, y_ = 0;
  bool pan_ = false;
};
