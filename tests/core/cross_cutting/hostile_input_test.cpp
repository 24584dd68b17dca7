// Hostile scene and camera files. Each either loads as it should or fails with a one-line report
// that names the file (and the line, where there is one), leaving the previous scene in place.
// Every case runs isolated in a child process (isolated_run.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphic_05/geometry/clipping.h"
#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/failure.h"
#include "isolated_run.h"
#include "world_fixture.h"

namespace {

using isolated::growth_cap_kb;
using isolated::outcome;
using isolated::run_isolated;

// The scene in place before each case, with coordinates that no case makes.
const char* const previous_scene = "v 7 0 0\nv 0 7 0\nv 0 0 7\nv 7 7 7\nf 1 2 3 4\nf 4\n";

bool holds_previous_scene(const cl_world& world) {
  if (world.objects.size() != 1) return false;
  const cl_object_3D& o = *world.objects.front();
  const std::vector<hpoint> vertices{{7, 0, 0, 1}, {0, 7, 0, 1}, {0, 0, 7, 1}, {7, 7, 7, 1}};
  const std::vector<std::uint32_t> indices{0, 1, 2, 3, 3};
  return o.vertices().columns == vertices && o.faces.index == indices && o.faces.size() == 2;
}

// Loads the previous scene, then the file at `path` (by default `text` written to scene.txt),
// through the world as Load and r/R do.
outcome load_after_previous(const std::string& text, int resolution_increment = 0,
                            const std::string& path = "") {
  world_on_canvas w;
  w.world.load_file(w.scene("previous.txt", previous_scene));
  w.world.resolution_increment = resolution_increment;
  outcome o;
  try {
    w.world.load_file(path.empty() ? w.scene("scene.txt", text) : path);
  } catch (const failure& e) {
    o.threw = true;
    o.message = e.what();
  }
  o.vertices = w.world.number_of_vertices;
  o.faces = w.world.number_of_faces;
  o.edges = w.world.number_of_edges;
  o.cameras = w.world.cameras.size();
  o.same_object = holds_previous_scene(w.world);
  o.flag = w.world.new_objects_are_loaded_flag;
  return o;
}

// Reads the camera file at `path` as start-up does.
outcome load_cameras_from(const std::string& path) {
  canvas_model canvas;
  cl_world world;
  world.camera_file_path = path;
  outcome o;
  try {
    world.add_canvas(&canvas);
  } catch (const failure& e) {
    o.threw = true;
    o.message = e.what();
  }
  o.cameras = world.cameras.size();
  return o;
}

outcome load_cameras(const std::string& text) {
  temp_folder folder;
  return load_cameras_from(folder.write("cameras_05.txt", text));
}

// A literal with its NUL bytes kept.
template <std::size_t n> std::string with_nuls(const char (&text)[n]) { return {text, n - 1}; }

std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Sixteen b records of a flat net.
std::string flat_patch() {
  std::string text;
  for (int n = 0; n < 16; ++n)
    text += "b " + std::to_string(n % 4) + " " + std::to_string(n / 4) + " 0\n";
  return text;
}

// Bytes straight from a seeded generator, whose output the standard fixes.
std::string random_bytes(std::uint32_t seed, std::size_t count) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Record letters, numbers good and bad, and white space from a seeded generator.
std::string random_records(std::uint32_t seed, std::size_t count) {
  static const char* const pieces[] = {
      "v",   "f",    "n",   "e", "b", "1", "-1", "0",  "2",  "16",   "1e400",
      "nan", "-inf", "0.5", "x", " ", " ", "\t", "\n", "\n", "\r\n", "99999999999999999999",
      "4"};
  std::mt19937 generator(seed);
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += pieces[generator() % std::size(pieces)];
    text += ' ';
  }
  return text;
}

constexpr std::size_t ten_mb = std::size_t{10} << 20;
const std::string three_vertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

bool is_one_line(const std::string& message) {
  return !message.empty() && message.find_first_of("\r\n") == std::string::npos;
}

// The previous scene's counts.
constexpr std::uint64_t previous_vertices = 4, previous_faces = 2, previous_edges = 5;

// A failed load: a one-line report at `where` (a file, or "file:line:"), the previous scene kept.
void expect_refused(const outcome& o, const std::string& where) {
  EXPECT_TRUE(o.threw) << "loaded instead";
  EXPECT_TRUE(is_one_line(o.message)) << o.message;
  EXPECT_NE(o.message.find(where), std::string::npos) << o.message;
  EXPECT_TRUE(o.same_object);
  EXPECT_EQ(o.vertices, previous_vertices);
  EXPECT_EQ(o.faces, previous_faces);
  EXPECT_EQ(o.edges, previous_edges);
  EXPECT_FALSE(o.flag);
}

void expect_loaded(const outcome& o, std::uint64_t vertices, std::uint64_t faces,
                   std::uint64_t edges) {
  EXPECT_FALSE(o.threw) << o.message;
  EXPECT_FALSE(o.same_object);
  EXPECT_EQ(o.vertices, vertices);
  EXPECT_EQ(o.faces, faces);
  EXPECT_EQ(o.edges, edges);
  EXPECT_FALSE(o.flag);
}

// How a case must end.
struct ending {
  enum kind_t {
    loads,
    refused,          // a report that names the file, which has no line to name
    refused_at_line,  // a report that names the file and `line`
    drawing_fails,    // the file reads, and the first drawing fails with no line to name
  } kind;
  int line = 0;
};

constexpr ending loads{ending::loads};
constexpr ending refused{ending::refused};
constexpr ending drawing_fails{ending::drawing_fails};
constexpr ending at_line(int line) { return {ending::refused_at_line, line}; }

struct scene_case {
  const char* name;
  std::function<std::string()> text;
  ending end;
  std::uint64_t vertices = 0, faces = 0, edges = 0;  // when it loads
  long long resolution_increment = 0;
};

TEST(HostileSceneFile, LoadsOrFailsAtItsLineKeepingThePreviousScene) {
  const std::string big_whole = "99999999999999999999";  // beyond 64 bits
  const scene_case cases[] = {
      {"resolution 100000", [] { return "n 100000\n" + flat_patch(); }, at_line(17)},
      {"resolution 2147483647", [] { return "n 2147483647\n" + flat_patch(); }, at_line(17)},
      {"resolution 2147483647 without patches",
       [] { return "n 2147483647\n" + three_vertices + "f 1 2 3\n"; }, loads, 3, 1, 3},
      {"resolution 2147483647 after an R press", [] { return std::string("n 2147483647\n"); },
       loads, 0, 0, 0, 1},
      {"resolution beyond int", [] { return std::string("n 2147483648\n"); }, loads},
      {"resolution 3000000000 and a patch", [] { return "n 3000000000\n" + flat_patch(); },
       at_line(17)},
      {"the highest 64-bit resolution and a patch",
       [] { return "n 9223372036854775807\n" + flat_patch(); }, at_line(17)},
      {"resolution beyond 64 bits", [&] { return "n " + big_whole + "\n"; }, at_line(1)},
      {"negative resolution beyond 64 bits", [&] { return "n -" + big_whole + "\n"; }, at_line(1)},
      {"face kind beyond 64 bits", [&] { return "e " + big_whole + "\n" + three_vertices; }, loads,
       3},
      {"face index beyond 64 bits", [&] { return three_vertices + "f 1 2 " + big_whole + "\n"; },
       at_line(4)},
      {"face index 0", [] { return three_vertices + "f 0 1 2\n"; }, at_line(4)},
      {"face index -4 after three vertices", [] { return three_vertices + "f 1 -4 2\n"; },
       at_line(4)},
      {"face index -0", [] { return three_vertices + "f 1 -0 2\n"; }, at_line(4)},
      {"face index -2^63", [] { return three_vertices + "f -9223372036854775808\n"; }, at_line(4)},
      {"face index vertex count + 1", [] { return three_vertices + "f 1 2 4\n"; }, at_line(4)},
      {"face index 10^12", [] { return three_vertices + "f 1 2 1000000000000\n"; }, at_line(4)},
      {"face index named by a later vertex", [] { return "v 0 0 0\nf 1 2 3\nv 1 0 0\nv 0 1 0\n"; },
       loads, 3, 1, 3},
      {"a first bad index on a later line than a larger one",
       [] { return three_vertices + "f 1 2 3\nf 9\nf 5\n"; }, at_line(5)},
      {"20 b records and no n record", [] { return repeat("b 0 0 0\n", 20); }, at_line(16)},
      {"empty file", [] { return std::string(); }, loads, 0, 0, 0},
      {"only line breaks", [] { return std::string("\r\r\n\n\r"); }, loads, 0, 0, 0},
      {"a NUL inside a number: not a text file", [] { return with_nuls("v 0 0 0\0\n"); }, refused},
      {"random bytes", [] { return random_bytes(20240601, 65536); }, refused},
      // Only the fields a record reads must be text; ignored lines and fields may hold any bytes.
      {"not UTF-8 where ignored: Latin-1", [] { return three_vertices + "# caf\xe9\n"; }, loads, 3},
      {"not UTF-8 where ignored: a field after those read",
       [] { return std::string("v 0 0 0 \x80\n"); }, loads, 1},
      {"not UTF-8 where ignored: overlong slash", [] { return std::string("# \xc0\xaf\n"); },
       loads},
      {"not UTF-8 where ignored: surrogate", [] { return std::string("# \xed\xa0\x80\n"); }, loads},
      {"not UTF-8 where ignored: beyond U+10FFFF",
       [] { return std::string("# \xf4\x90\x80\x80\n"); }, loads},
      {"not UTF-8 where ignored: cut short at the end", [] { return std::string("# \xe2\x82"); },
       loads},
      {"not UTF-8 in a read field", [] { return std::string("v 0 0 \xe9\n"); }, at_line(1)},
      {"a 10 MB comment line",
       [] { return "# " + std::string(ten_mb, 'x') + "\n" + three_vertices + "f 1 2 3\n"; }, loads,
       3, 1, 3},
      {"a 10 MB real", [] { return "v 0." + std::string(ten_mb, '0') + "1 0 0\nf 1\n"; }, loads, 1,
       1, 1},
      {"a 10 MB whole number",
       [] { return three_vertices + "f 1" + std::string(ten_mb, '0') + "\n"; }, at_line(4)},
      // Zero-padded, so that the line pools of a million edges stay a modest size.
      {"a 10 MB face",
       [] { return three_vertices + "f" + repeat(" 000000002", ten_mb / 10) + "\n"; }, loads, 3, 1,
       ten_mb / 10},
      {"a 10 MB face field of slashes",
       [] { return three_vertices + "f 1" + std::string(ten_mb, '/') + "\n"; }, at_line(4)},
      {"a 10 MB line of blanks", [] { return std::string(ten_mb, ' ') + "\nv 1 2 3\n"; }, loads, 1,
       0, 0},
  };
  for (const scene_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text();
    const auto o = run_isolated([&] { return load_after_previous(text, c.resolution_increment); });
    if (!o) continue;
    EXPECT_LE(o->growth_kb, growth_cap_kb);
    switch (c.end.kind) {
      case ending::loads:
        expect_loaded(*o, c.vertices, c.faces, c.edges);
        break;
      case ending::refused:
        expect_refused(*o, "scene.txt");
        break;
      case ending::refused_at_line:
        expect_refused(*o, "scene.txt:" + std::to_string(c.end.line) + ": ");
        break;
      case ending::drawing_fails:
        ADD_FAILURE() << "not a scene file ending";
        break;
    }
  }
}

// A device never ends, and reading one as a scene or camera file would fill the memory.
TEST(HostileSceneFile, DevicesAreRefusedBeforeReading) {
  for (const char* device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
    SCOPED_TRACE(device);
    const auto o = run_isolated([&] { return load_after_previous("", 0, device); });
    if (o) expect_refused(*o, device);
    const auto c = run_isolated([&] { return load_cameras_from(device); });
    if (!c) continue;
    EXPECT_TRUE(c->threw);
    EXPECT_TRUE(is_one_line(c->message)) << c->message;
    EXPECT_NE(c->message.find(device), std::string::npos) << c->message;
  }
}

// Infinite and not-a-number coordinates read as such; the load puts them in place, or, when a
// camera cannot map one to a pixel, its drawing fails and the previous scene is back.
TEST(HostileSceneFile, SpecialRealsLoadOrFailKeepingThePreviousScene) {
  for (const char* real : {"1e400", "-1e400", "inf", "-infinity", "nan", "NaN", "1e-400"}) {
    SCOPED_TRACE(real);
    const std::string text =
        std::string("v ") + real + " 0 0\nv 1 0 0\nv 0 1 " + real + "\nf 1 2 3\n";
    const auto o = run_isolated([&] { return load_after_previous(text); });
    if (!o) continue;
    if (o->threw) {
      expect_refused(*o, "scene.txt");
    } else {
      expect_loaded(*o, 3, 1, 3);
    }
  }
}

// Seeded streams of records, numbers and junk: whatever they make, the load ends either with a
// scene or with a report at a line, never with a crash or a half-changed world.
TEST(HostileSceneFile, RandomRecordsLoadOrFailCleanly) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string text = random_records(seed, 400);
    const auto o = run_isolated([&] { return load_after_previous(text); });
    if (!o) continue;
    EXPECT_LE(o->growth_kb, growth_cap_kb);
    if (!o->threw) {
      EXPECT_FALSE(o->same_object);
      EXPECT_FALSE(o->flag);
      continue;
    }
    expect_refused(*o, "scene.txt");  // a failure in reading or in drawing changes nothing
  }
}

struct camera_case {
  const char* name;
  std::function<std::string()> text;
  ending end;
  std::size_t cameras = 0;
};

TEST(HostileCameraFile, LoadsOrFailsAtItsLine) {
  const std::string wide_name(100, 'N');
  const camera_case cases[] = {
      {"empty file", [] { return std::string(); }, loads, 0},
      {"random bytes", [] { return random_bytes(7, 65536); }, refused},
      {"a name that is not UTF-8", [] { return std::string("c\ni caf\xe9\n"); }, at_line(2)},
      {"a type that is not UTF-8", [] { return std::string("c\ni a\nt p\xe9rspective\n"); },
       at_line(3)},
      {"not UTF-8 where ignored", [] { return std::string("# caf\xe9\nc\ni a\nr 0 0 0 \xe9\n"); },
       loads, 1},
      {"a 10 MB comment line", [] { return "# " + std::string(ten_mb, 'x') + "\nc\ni a\n"; }, loads,
       1},
      {"a 10 MB name", [] { return "c\ni " + std::string(ten_mb, 'n') + "\n"; }, loads, 1},
      {"a real of 10 MB", [] { return "c\ni a\nr 0." + std::string(ten_mb, '0') + "1 0 0\n"; },
       loads, 1},
      {"reals of 1e400, inf and nan",
       [] { return std::string("c\ni a\nr 1e400 -inf nan\nn nan 1 1\nu inf 0 0\np 0 0 nan\n"); },
       loads, 1},
      {"whole numbers beyond 64 bits",
       [] { return std::string("c\ni a\nr 99999999999999999999 0 0\n"); }, loads, 1},
      {"a record short of numbers", [] { return std::string("c\ni a\nw 1 2 3\n"); }, at_line(3)},
      {"a NUL inside a number: not a text file", [] { return with_nuls("c\ni a\nr 0\0 0 0\n"); },
       refused},
      {"viewport fractions of 1e400", [] { return std::string("c\ni a\ns 0 0 1e400 1\n"); },
       drawing_fails},
      {"a viewport fraction of nan", [] { return std::string("c\ni a\ns nan 0 1 1\n"); },
       drawing_fails},
      {"a viewport corner beyond the int range",
       [] { return std::string("c\ni a\ns -0.1 0.2 1.3333333333333333e54 0.9\n"); }, drawing_fails},
      // A named text at the right end of the int range would overflow its own extent.
      {"a viewport corner at the int limit",
       [&] { return "c\ni " + wide_name + "\ns 3376546.6147798742 0 3376546.6147798742 0.5\n"; },
       drawing_fails},
      {"far off the canvas but drawable",
       [] { return std::string("c\ni a\ns 1000 -1000 1001 -999\n"); }, loads, 1},
      {"no name for the first camera", [] { return std::string("c\nr 1 2 3\nc\n"); }, at_line(3)},
  };
  for (const camera_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text();
    const auto o = run_isolated([&] { return load_cameras(text); });
    if (!o) continue;
    EXPECT_LE(o->growth_kb, growth_cap_kb);
    if (c.end.kind == ending::loads) {
      EXPECT_FALSE(o->threw) << o->message;
      EXPECT_EQ(o->cameras, c.cameras);
      continue;
    }
    EXPECT_TRUE(o->threw) << "loaded instead";
    EXPECT_TRUE(is_one_line(o->message)) << o->message;
    std::string where = "cameras_05.txt";
    if (c.end.kind == ending::refused_at_line) where += ":" + std::to_string(c.end.line) + ": ";
    if (c.end.kind != ending::drawing_fails) {
      EXPECT_NE(o->message.find(where), std::string::npos) << o->message;
    }
  }
}

// A finite clipped point lies in the frustum up to rounding; a vanishing denominator may let a
// not-a-number through, which the pixel maps then refuse.
void expect_in_frustum(const clipped_segment& s, double zmin) {
  for (const auto [x, y, z] : {std::array{s.x1, s.y1, s.z1}, std::array{s.x2, s.y2, s.z2}}) {
    if (!std::isfinite(x + y + z)) continue;
    EXPECT_LE(std::fabs(x), z + 1e-9);
    EXPECT_LE(std::fabs(y), z + 1e-9);
    EXPECT_GE(z, zmin - 1e-9);
    EXPECT_LE(z, 1 + 1e-9);
  }
}

// Segments that once made a clip loop run on or leave the volume: each call returns, and a
// parallel result lies in the unit cube up to rounding.
TEST(HostileClipping, EveryCallReturns) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct clip_case {
    const char* name;
    hpoint p1, p2;
    double zmin;
  };
  const clip_case cases[] = {
      // Subnormal coordinates made the cube's loop alternate between its left and bottom planes.
      {"subnormal ping-pong in the cube",
       {0.024999999965989506, 2.3636461164966699e-317, 9.2009845225015344e-320, 1},
       {-2.3674422245019709e-185, 0, -3.999999999995651, 1},
       0.5},
      {"both endpoints behind the centre of projection",
       {0.3, -0.2, -2, 1},
       {-0.4, 0.1, -0.6, 1},
       0.2},
      {"one endpoint behind, one in front", {0.5, 0, -1, 1}, {0, 0, 0.75, 1}, 0.5},
      {"infinite coordinates", {inf, -inf, inf, 1}, {0.5, 0.5, 0.5, 1}, 0.5},
      {"not-a-number coordinates", {nan, 0.5, 0.5, 1}, {0.5, nan, 0.5, 1}, 0.5},
      {"huge coordinates", {1e308, -1e308, 1e308, 1}, {-1e308, 1e308, -1e308, 1}, 0.5},
      {"zmin of nan", {0, 0, 0.25, 1}, {0, 0, 0.75, 1}, nan},
      {"zmin of 0", {0, 0, -0.25, 1}, {0.1, 0, 0.75, 1}, 0},
  };
  for (const clip_case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cube = clip_parallel(c.p1, c.p2);
    if (cube && std::isfinite(c.p1.x + c.p1.y + c.p1.z + c.p2.x + c.p2.y + c.p2.z) &&
        std::fabs(c.p1.x) < 1e12) {
      for (const double v : {cube->x1, cube->y1, cube->z1, cube->x2, cube->y2, cube->z2}) {
        EXPECT_GE(v, -1e-9);
        EXPECT_LE(v, 1 + 1e-9);
      }
    }
    for (const auto& frustum :
         {clip_perspective(c.p1, c.p2, c.zmin), clip_perspective(c.p2, c.p1, c.zmin)}) {
      if (frustum && std::isfinite(c.zmin)) expect_in_frustum(*frustum, c.zmin);
    }
  }
}

}  // namespace
