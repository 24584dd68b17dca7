// Worlds of four cameras of every kind on a canvas, with the scenes and picture readings that
// the framing and looking-around tests share.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "world_fixture.h"

// A parallel camera, an oblique parallel one (PRP off the window's centre line), a
// perspective one looking from in front of its window, and an oblique perspective one looking
// from behind it, each in a quarter of the canvas.
inline const char* four_cameras =
    "c\ni parallel\nt parallel\np 0 0 5\nw -1.5 1.5 -1 1 -3 3\ns 0 0 0.5 0.5\n"
    "c\ni oblique\nt parallel\nn 1 0.5 0.3\nu 0 1 0\np 1.2 -0.8 2\nw -1 2 -1 1 -1 1\n"
    "s 0.5 0 1 0.5\n"
    "c\ni perspective\nt perspective\nn 1 0.8 1.2\nu 0 -1 0\np 0 0 6\nw -1.4 1.4 -1.4 1.4 -2 2\n"
    "s 0 0.5 0.5 1\n"
    "c\ni oblique perspective\nt perspective\nn -0.3 0.2 1\np 0.7 0.4 -4\nw -1 1 -0.5 1.5 1 3\n"
    "s 0.5 0.5 1 1\n";

// An axis-aligned box with its six faces, as a scene file.
inline std::string box_scene(point centre, point size) {
  std::ostringstream text;
  text.precision(17);
  for (int k = 0; k < 8; ++k)
    text << "v " << centre.x + (k & 1 ? 0.5 : -0.5) * size.x << ' '
         << centre.y + (k & 2 ? 0.5 : -0.5) * size.y << ' '
         << centre.z + (k & 4 ? 0.5 : -0.5) * size.z << '\n';
  text << "f 1 2 4 3\nf 5 6 8 7\nf 1 2 6 5\nf 3 4 8 7\nf 1 3 7 5\nf 2 4 8 6\n";
  return text.str();
}

// Every item of the canvas as it is drawn, bottom to top: kind, state and, unless it is
// hidden, its coordinates.
using drawn_item = std::tuple<int, int, int, int, int, int>;
inline std::vector<drawn_item> picture(const canvas_model& canvas) {
  std::vector<drawn_item> items;
  canvas.for_each_item([&](const canvas_model::item_view& v) {
    if (v.state == item_state::hidden)
      items.emplace_back(int(v.kind), int(v.state), 0, 0, 0, 0);
    else
      items.emplace_back(int(v.kind), int(v.state), v.x1, v.y1, v.x2, v.y2);
  });
  return items;
}

struct framed_world : world_on_canvas {
  explicit framed_world(const std::string& cameras = four_cameras) : world_on_canvas(cameras) {
    world.take_pictures();  // the first size report
  }
  void load(const std::string& text) {
    testing::internal::CaptureStdout();
    world.load_file(scene("scene.txt", text));
    testing::internal::GetCapturedStdout();
  }
};
