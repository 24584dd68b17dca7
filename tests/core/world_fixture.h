// A world on a toolkit-free canvas, built from camera and scene texts written to a temp folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/world/cl_world.h"

class temp_folder {
 public:
  temp_folder() {
    path_ = std::filesystem::temp_directory_path() /
            ("viewer_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::create_directories(path_);
  }
  ~temp_folder() { std::filesystem::remove_all(path_); }
  std::string write(const std::string& name, const std::string& text) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

// Every line of the canvas with its place and state, bottom to top.
inline std::vector<std::array<int, 5>> lines_of(const canvas_model& canvas) {
  std::vector<std::array<int, 5>> lines;
  canvas.for_each_item([&](const canvas_model::item_view& item) {
    if (item.kind == item_kind::line)
      lines.push_back({item.x1, item.y1, item.x2, item.y2, static_cast<int>(item.state)});
  });
  return lines;
}

// Two cameras side by side unless a test gives its own camera file.
inline const char* two_cameras =
    "c\ni front\nt parallel\nw -2 2 -2 2 -2 2\ns 0 0 0.5 0.5\n"
    "c\ni persp\nt perspective\np 0 0 4\nw -2 2 -2 2 -2 2\ns 0.5 0 1 0.5\n";

struct world_on_canvas {
  temp_folder folder;
  canvas_model canvas;
  cl_world world;

  // With `threads`, the world shares its work among that many threads; else the machine's.
  explicit world_on_canvas(const std::string& cameras = two_cameras, std::size_t threads = 0) {
    if (threads > 0) world.workers = std::make_shared<worker_pool>(threads);
    world.camera_file_path = folder.write("cameras_05.txt", cameras);
    world.add_canvas(&canvas);
  }
  std::string scene(const std::string& name, const std::string& text) {
    return folder.write(name, text);
  }
};

inline const char* one_triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
