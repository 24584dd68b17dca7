// The view presets of one camera: a direction of view from the front, the right, the top, an iso
// view or the opposite side, each framed on the scene as Frame Scene frames it; and the switch
// between parallel and perspective projection. Each leaves the camera as it was when it throws.
#pragma once

#include "graphic_05/world/look_around.h"

enum class view_preset {
  front,     // VPN +z, VUP +y
  right,     // VPN +x, VUP +y
  top,       // VPN +y, VUP -z
  iso,       // VPN (1, 1, 1), VUP +y
  opposite,  // VPN negated, VUP kept
};

// Gives the camera the preset's VPN and VUP, keeps its projection, then frames it on the
// objects as framing.h's frame_camera does; with no vertex only the direction changes. Throws
// `failure` when the camera cannot be framed so.
void show_preset_view(cl_camera& camera, const object_list& objects, view_preset preset);

// A parallel camera becomes a perspective one and back ("perspective" and "parallel" are its
// new type words). The VRP first moves along the central line of projection until the view
// plane holds the scene's centre (the camera's VRP without vertices), so that the picture does
// not change and the centre keeps its apparent size in either projection; a perspective
// camera's window follows, so that it frames what it framed. A new centre of projection lies on
// that line on the side of the parallel PRP, far enough for about 37 degrees across the larger
// side of the window and in front of the scene, with the front plane moved between the two when
// it lay behind it. As a perspective camera with its PRP on the +n side shows its picture turned
// by a half turn, a switch into or out of one turns the view frame by a half turn about the VPN
// too (VUP and the u and v of PRP and window negated), so the picture keeps its way up. Throws
// `failure` when the result could not draw.
void switch_projection(cl_camera& camera, const object_list& objects);
