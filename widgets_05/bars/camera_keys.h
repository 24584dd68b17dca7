// What the digit keys on the canvas do to the camera under the pointer: 1 front, 3 right, 7 top
// and 0 iso views and 9 the opposite side (each framed on the scene), 5 parallel and
// perspective projection switched, 2 the camera alone framed. Each names itself in the undo
// history, while it runs and, on the status line, once it is done.
#pragma once

#include <functional>
#include <string>

class cl_camera;
class cl_world;

struct camera_key {
  std::function<std::string(const std::string& camera)> what;  // "Top View of Front"
  std::string doing;                                           // "Turning"
  std::function<std::string(const cl_camera&)> said;           // "Front shows the top view"
  std::function<void(cl_world&, cl_camera&)> run;              // the change, without a redraw
};

// Whether the digit has a camera key: 0, 1, 2, 3, 5, 7 and 9 do.
bool camera_key_applies(int digit);
camera_key camera_key_of(int digit);
