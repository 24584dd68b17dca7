// Bringing the scene into view: the scene's extent, a camera moved and scaled so that every
// vertex lies inside its view volume with the scene as large as its viewport allows, and the
// camera whose viewport holds a pixel.
// A camera keeps its VPN, VUP, projection type, viewport and the shape of its volume (the
// window's proportions, the direction of projection, a perspective camera's field of view).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "graphic_05/geometry/transforms.h"

class cl_camera;
class cl_object_3D;
class worker_pool;

struct extent_box {
  point low, high;  // low <= high on every axis
  point size() const { return {high.x - low.x, high.y - low.y, high.z - low.z}; }
};

// The axis-aligned box of every finite vertex of the objects; empty when there is none. The
// passes over the vertices here and in frame_camera share their parts among the `workers`, when
// there are any, with the very result one thread gives.
std::optional<extent_box> scene_extent(const std::vector<std::unique_ptr<cl_object_3D>>& objects,
                                       worker_pool* workers = nullptr);

// Moves the camera's VRP and scales its window and PRP about the VRP by one factor, so that
// every finite vertex lies inside its view volume, centred, and the scene fills the viewport
// but for a small margin along the binding side. Only when the scene is deeper than the scaled
// volume do its front and back planes move apart (parallel) or its front plane come nearer
// (perspective). A scene of one point frames a small cube around it. Throws `failure`, with the
// camera unchanged, when the objects have no finite vertex or the camera's volume has no shape
// to keep (a zero window extent; a perspective PRP in the view plane or between the planes).
void frame_camera(cl_camera& camera, const std::vector<std::unique_ptr<cl_object_3D>>& objects,
                  worker_pool* workers = nullptr);

// The topmost camera whose viewport rectangle holds the canvas pixel (x, y), as a press
// would find it; null over no viewport.
cl_camera* camera_at_pixel(const std::vector<std::unique_ptr<cl_camera>>& cameras, int x, int y);

// Whether any camera shows at least one line of the scene.
bool any_line_in_view(const std::vector<std::unique_ptr<cl_camera>>& cameras);
