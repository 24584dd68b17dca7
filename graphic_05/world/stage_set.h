// A camera's pipeline stages with what its clipped and mapped stages show, each made when it is
// first asked for, since each costs a walk over every edge.
#pragma once

#include <memory>

#include "graphic_05/world/clipped_stage.h"
#include "graphic_05/world/mapped_stage.h"
#include "graphic_05/world/pipeline_stages.h"

class stage_set {
 public:
  stage_set(const cl_camera& camera, const drawn_scene& scene) : stages_(camera, scene) {}

  const pipeline_stages& stages() const { return stages_; }
  const clipped_scene& clipped() const {
    if (!clipped_) clipped_ = std::make_unique<clipped_scene>(clip_scene(stages_));
    return *clipped_;
  }
  const mapped_picture& mapped() const {
    if (!mapped_) mapped_ = std::make_unique<mapped_picture>(map_scene(stages_, clipped()));
    return *mapped_;
  }

 private:
  pipeline_stages stages_;
  mutable std::unique_ptr<clipped_scene> clipped_;
  mutable std::unique_ptr<mapped_picture> mapped_;
};
