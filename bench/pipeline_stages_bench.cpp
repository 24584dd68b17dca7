// The Pipeline window's figures, in wall-clock time as a person waits for them: opening it on a
// camera of a 1,000,000-edge scene (the stages made, the overview fitted, the first stage
// painted), changing to a factor stage, to the clipped stage and to the mapped stage for the
// first time (each with the stages made afresh, so that the edge walk it needs is counted; the
// mapped stage also with hidden lines hidden), and one frame of Play at 100,000 edges, which
// must fit in a thirtieth of a second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

#include "bench/bench_scenes.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/stage_overview.h"
#include "graphic_05/world/stage_set.h"
#include "widgets_05/commands/pipeline_window.h"
#include "widgets_05/commands/stage_panel.h"
#include "widgets_05/kit/dialogs.h"

namespace {

const QSize panel_size(560, 520);

// A world with one perspective camera on a grid of about `edges` edges, half of it outside
// the view volume so that clipping cuts and rejects edges.
struct stage_scene {
  bench_world w;
  explicit stage_scene(std::uint64_t edges) {
    add_bench_camera(w.world, w.canvas, "Perspective", true);
    load_grid(w.world, make_grid(edges, placement::half_outside));
  }
  const cl_camera& camera() const { return *w.world.cameras.front(); }
};

std::unique_ptr<stage_scene> held_large, held_small;
stage_scene& large() {
  if (!held_large) held_large = std::make_unique<stage_scene>(1'000'000);
  return *held_large;
}
stage_scene& small() {
  if (!held_small) held_small = std::make_unique<stage_scene>(100'000);
  return *held_small;
}

// What a repaint of the panel runs, into an image.
void paint(stage_panel& panel, QImage& image) {
  panel.painter_widget()->render(&image, QPoint(), QRegion(QRect(QPoint(), panel_size)), {});
  benchmark::DoNotOptimize(image.constBits());
}

// A figure means something only when the scene was drawn: many black pixels.
bool drew_the_scene(const QImage& image) {
  std::size_t black = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) black += image.pixel(x, y) == 0xff000000u;
  return black > 1000;
}

void open_window(benchmark::State& state) {
  stage_scene& s = large();
  QWidget main_window;
  dialog_seam dialogs;
  QImage image(panel_size, QImage::Format_RGB32);
  for (auto _ : state) {
    pipeline_window window(&main_window, s.w.world, dialogs);
    window.panel->resize(panel_size);
    paint(*window.panel, image);
  }
  if (!drew_the_scene(image)) state.SkipWithError("the first stage shows no scene");
  state.counters["edges"] = double(s.w.world.number_of_edges);
}

// A stage of kind `kind` selected and painted; `fresh` makes the stages again first, as the
// first visit after a command does.
void change_stage(benchmark::State& state, stage_kind kind, bool fresh) {
  stage_scene& s = large();
  stage_panel panel;
  panel.resize(panel_size);
  QImage image(panel_size, QImage::Format_RGB32);
  auto set = std::make_unique<stage_set>(s.camera(), s.w.world);
  auto overview = std::make_unique<stage_overview>(set->stages());
  std::size_t index = 0;
  for (auto _ : state) {
    if (fresh) {
      panel.clear();
      set = std::make_unique<stage_set>(s.camera(), s.w.world);
      overview = std::make_unique<stage_overview>(set->stages());
    }
    // the factor stages in turn, or the one stage of that kind
    const auto& stages = set->stages().stages();
    do index = (index + 1) % stages.size();
    while (stages[index].kind != kind);
    panel.show_stage(set.get(), overview.get(), index);
    paint(panel, image);
  }
  if (!drew_the_scene(image)) state.SkipWithError("the stage shows no scene");
  state.counters["edges"] = double(s.w.world.number_of_edges);
}

// The mapped stage while hidden lines are hidden: a hidden-line finder of its own runs.
void first_hidden_lines_stage(benchmark::State& state) {
  show_hidden_lines(large().w.world, true);
  change_stage(state, stage_kind::mapped, true);
  show_hidden_lines(large().w.world, false);
}

void play_frame(benchmark::State& state) {
  stage_scene& s = small();
  stage_panel panel;
  panel.resize(panel_size);
  QImage image(panel_size, QImage::Format_RGB32);
  const stage_set set(s.camera(), s.w.world);
  const stage_overview overview(set.stages());
  panel.show_stage(&set, &overview, 5);
  int frame = 0;
  for (auto _ : state) {
    frame = frame % 29 + 1;
    panel.show_between(&set, &overview, 5, frame / 30.0);  // Az to T2: every vertex moves
    paint(panel, image);
  }
  if (!drew_the_scene(image)) state.SkipWithError("the frame shows no scene");
  state.counters["edges"] = double(s.w.world.number_of_edges);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto add = [](const std::string& name, auto run) {
    benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  add("pipeline/open/1000000", open_window);
  add("pipeline/factor_stage/1000000",
      [](benchmark::State& s) { change_stage(s, stage_kind::factor, false); });
  add("pipeline/first_clipped_stage/1000000",
      [](benchmark::State& s) { change_stage(s, stage_kind::clipped, true); });
  add("pipeline/first_mapped_stage/1000000",
      [](benchmark::State& s) { change_stage(s, stage_kind::mapped, true); });
  add("pipeline/first_mapped_stage_hidden_lines/1000000", first_hidden_lines_stage);
  add("pipeline/play_frame/100000", play_frame);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held_large.reset();
  held_small.reset();
  benchmark::Shutdown();
}
