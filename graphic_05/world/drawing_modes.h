// The world's drawing modes, switched on and off: the view volumes (view_volume_layer.h), the
// axes (axes_layer.h), hidden lines (hidden_lines.h) and feature lines (feature_lines.h). None is
// saved; switching to the state the world is already in changes nothing.
#pragma once

#include <optional>
#include <string_view>

class cl_world;
class view_volume_layer;

// Creates and draws the volumes' lines, or deletes them, then flushes the canvas.
void show_view_volumes(cl_world& world, bool on);
// Creates and draws every viewport's triad of axes, or deletes them, then flushes the canvas.
void show_axes(cl_world& world, bool on);
// Redraws every camera in the new mode. Switched off, a camera's pieces go as it draws plainly
// again; one that cannot draw keeps its last picture until it can.
void show_hidden_lines(cl_world& world, bool on);
// Redraws every camera in the new mode. Switched on, the adjacency is made first; when that
// fails (it needs memory), the mode stays off and nothing is redrawn.
void show_feature_lines(cl_world& world, bool on);
// The feature angle, in degrees from 0 to 180 (anything else fails, naming it); the cameras
// redraw when the mode is on.
void set_feature_angle(cl_world& world, double degrees);
// The feature angle as a person writes it (a decimal real, blanks around it allowed), when it
// is a number of degrees from 0 to 180.
std::optional<double> feature_angle_of(std::string_view text);
// The world's view volume layer while the volumes are shown, else null.
const view_volume_layer* view_volumes_of(const cl_world& world);
