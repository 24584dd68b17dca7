// Editing one value of a camera from text, as the camera editor's fields hold it: each field's
// text in the shortest form that reads back to the same numbers, and the reading of an edited
// text, refused with the camera unchanged when the camera could not use it.
#pragma once

#include <string>

#include "graphic_05/geometry/camera_values.h"

class cl_camera;

enum class camera_field { name, projection, vrp, vpn, vup, prp, window, viewport };

inline constexpr camera_field all_camera_fields[] = {
    camera_field::name, camera_field::projection, camera_field::vrp,    camera_field::vpn,
    camera_field::vup,  camera_field::prp,        camera_field::window, camera_field::viewport};

// "Name", "Projection", "VRP", "VPN", "VUP", "PRP", "Window", "Viewport".
const char* field_label(camera_field field);

// The field's value as text: "Front", "perspective", "[0.0, 0.5, 1.0]", "-2 2 -2 2 -2 2".
std::string field_text(const camera_values& values, camera_field field);

// The values with the field read from `text`: three numbers for a triple (brackets and commas
// optional), six for the window (umin umax vmin vmax nmin nmax), four for the viewport (xmin ymin
// xmax ymax, fractions of the canvas). Throws `failure` naming the field when the text is not
// such numbers or gives a camera without a picture: a zero VPN, a VUP parallel to it, a window
// without extent, a viewport outside the canvas or empty, a perspective PRP on or between
// the n planes.
camera_values edited_values(const camera_values& values, camera_field field,
                            const std::string& text);

// Gives the camera the edited values (refused text changes nothing) and its name on the canvas;
// a new window starts the wheel's memory afresh. The caller redraws.
void edit_camera(cl_camera& camera, camera_field field, const std::string& text);

class cl_world;

// Edits camera `index` and redraws it (every camera while the view volumes show). An edit whose
// drawing fails is refused as a value the camera cannot use: the camera gets its values back,
// is drawn so again, and the failure thrown names the field and the camera.
void edit_and_draw_camera(cl_world& world, std::size_t index, camera_field field,
                          const std::string& text);

// A copy of camera `index`, named "Camera N" (N its number, or the next one not taken), added
// after the others and drawn with the scene; the view volumes, when shown, include it. Returns
// the new camera's index. Reset Cameras keeps it as added.
std::size_t add_camera_copy(cl_world& world, std::size_t index);

// Takes camera `index` and everything it drew off the canvas; the view volumes, when shown,
// lose it. Throws `failure` when it is the only camera or there is no such camera.
void remove_camera(cl_world& world, std::size_t index);
