// A camera's picture as its viewport shows it now, with the world's drawing modes as its last
// rendering applied them: the lines of its pool that are drawn (all of them plainly, the
// feature lines with View > Feature Lines) or, while hidden lines are hidden, its visible
// pieces. For views that show a camera's own picture elsewhere, such as the last stage of the
// viewing pipeline; call take_picture() first for a picture of the camera's values now.
#pragma once

#include <vector>

#include "graphic_05/hidden_lines/hidden_line_view.h"
#include "graphic_05/render/cl_camera.h"

// Canvas pixels, in stacking order.
std::vector<line_piece> camera_picture(const cl_camera& camera);
