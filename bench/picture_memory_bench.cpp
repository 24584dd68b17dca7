// Peak memory of writing a vector picture of 2,000,000 lines: one camera sees a triangle grid of
// that many edges on a 4000 x 4000 canvas, and the canvas is written as SVG or PDF through the
// viewer's own picture code (the saver, the streamed SVG engine, the PDF writer). Each picture
// is made in a fresh child process, whose peak resident set (VmHWM) is reported; the baselines
// are the same child that only builds the canvas, and the toolkit's SVG generator, which the
// streamed engine replaced, writing the same canvas.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QSvgGenerator>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_scenes.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/pictures/picture_export.h"

extern char** environ;

namespace {

constexpr std::uint64_t edges = 2'000'000;
constexpr int side = 4000;
constexpr const char* child_flag = "--picture-child";

long own_peak_rss() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024L;
  return 0;
}

// The toolkit's own SVG generator, as pictures were written before.
void write_with_generator(QWidget& widget, const QString& out) {
  QSvgGenerator svg;
  svg.setFileName(out);
  svg.setSize({side, side});
  svg.setViewBox(QRect(0, 0, side, side));
  QPainter painter(&svg);
  widget.render(&painter, QPoint(), QRegion(0, 0, side, side));
}

// A child: the canvas of the grid, then the picture; writes "<peak bytes> <file bytes>" to
// descriptor 3.
int child_main(int argc, char** argv, const std::string& how, const std::string& out) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  canvas_model canvas(side, side);
  cl_world world;
  world.canvases.push_back(&canvas);
  canvas.world = &world;
  add_bench_camera(world, canvas, "A", false);
  load_grid(world, make_grid(edges, placement::inside));  // its messages go to /dev/null
  canvas_widget widget(canvas);
  widget.resize(side + 4, side + 4);
  const QString path = QString::fromStdString(out);
  if (how == "svg" || how == "pdf")
    write_picture(widget, {side, side}, path);
  else if (how == "generator")
    write_with_generator(widget, path);
  else if (how != "canvas")
    return 1;
  std::error_code error;
  const auto size = how == "canvas" ? 0 : std::filesystem::file_size(out, error);
  std::filesystem::remove(out, error);
  const std::string report = std::to_string(own_peak_rss()) + " " + std::to_string(size);
  return ::write(3, report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 1;
}

struct child_figures {
  long peak = 0, file = 0;
};

child_figures run_child(const std::string& how) {
  const std::string out =
      (std::filesystem::temp_directory_path() /
       ("picture_bench_" + std::to_string(::getpid()) + "." + (how == "pdf" ? "pdf" : "svg")))
          .string();
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  ::posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 3);
  char* const args[] = {const_cast<char*>("picture_memory_bench"), const_cast<char*>(child_flag),
                        const_cast<char*>(how.c_str()), const_cast<char*>(out.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  std::string reported;
  char buffer[64];
  for (ssize_t n; spawned == 0 && (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    reported.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || reported.empty())
    return {};
  child_figures figures;
  figures.peak = std::stol(reported);
  figures.file = std::stol(reported.substr(reported.find(' ') + 1));
  return figures;
}

void picture_peak(benchmark::State& state, const std::string& how) {
  child_figures figures;
  for (auto _ : state) figures = run_child(how);
  if (figures.peak == 0) return state.SkipWithError("the child process failed");
  state.counters["peak_rss_MB"] = static_cast<double>(figures.peak) / 1e6;
  state.counters["file_MB"] = static_cast<double>(figures.file) / 1e6;
  state.counters["lines"] = static_cast<double>(edges);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], child_flag) == 0)
    return child_main(argc, argv, argv[2], argv[3]);
  const std::pair<const char*, const char*> runs[] = {
      {"picture_peak_rss/svg/2000000", "svg"},
      {"picture_peak_rss/pdf/2000000", "pdf"},
      {"baseline/picture_peak_rss/canvas_only/2000000", "canvas"},
      {"baseline/picture_peak_rss/svg_generator/2000000", "generator"},
  };
  for (const auto& [name, how] : runs) {
    benchmark::RegisterBenchmark(
        name, [how = std::string(how)](benchmark::State& state) { picture_peak(state, how); })
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
