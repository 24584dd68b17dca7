// Where a camera sees the world from, in world coordinates: a perspective camera from its centre
// of projection, the PRP; a parallel one from far along the direction of projection (from the
// PRP to the window's centre, as the shear of the composites takes it), looking along it.
#pragma once

#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/geometry/transforms.h"

struct viewpoint {
  bool perspective = false;
  point eye;     // perspective: the PRP in world coordinates
  point toward;  // parallel: against the direction of projection, towards the viewer
};

// The view axes are those of the composites' rotation Az * Ay * Ax, built as they build it.
viewpoint viewpoint_of(const camera_values& camera);
