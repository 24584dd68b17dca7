// The projected and mapped stage: the camera's own viewport picture, made by its picture
// pipeline (camera_pipeline.h) from what the clipped stage kept, in the drawing mode its world
// was in: every kept part mapped to pixels, or while hidden lines are hidden the pieces no face
// covers, found as the camera finds them. On a canvas, it is drawn with the camera's rectangle
// and name exactly as the camera draws them, so it is the camera's viewport pixel for pixel.
#pragma once

#include <string>
#include <vector>

#include "graphic_05/hidden_lines/hidden_line_view.h"

class canvas_model;
class pipeline_stages;
struct clipped_scene;

struct mapped_picture {
  std::vector<line_piece> lines;  // in the pixels of the camera's canvas
  std::string note;               // why it stops short of the whole scene, or ""
};

// From the stages' clipped scene; empty when the camera draws nothing.
mapped_picture map_scene(const pipeline_stages& stages, const clipped_scene& clipped);

// `picture` on `canvas`, moved by (dx, dy) pixels, below a `title` at the top left.
void draw_mapped_stage(canvas_model& canvas, const pipeline_stages& stages,
                       const mapped_picture& picture, int dx, int dy, const std::string& title);
