// Scene and camera files as editors and other programs write them: a UTF-8 byte-order mark,
// UTF-16 and UTF-32, NUL bytes, other encodings where nothing is read, OBJ's comments and
// continuation lines, and paths that are pipes. Each either loads as its text says or is refused
// with a report that names the file, leaving the previous scene in place; none waits long.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/readers/scene_file.h"
#include "graphic_05/support/failure.h"
#include "isolated_run.h"
#include "world_fixture.h"

namespace {

using isolated::outcome;
using isolated::run_isolated;

const std::string triangle_vertices = "v 2 3 4\nv 5 6 7\nv 8 9 10\n";
const std::vector<hpoint> triangle_columns{{2, 3, 4, 1}, {5, 6, 7, 1}, {8, 9, 10, 1}};
const std::vector<hpoint> previous_columns{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};

// ASCII text in a wide encoding, low byte first unless `big_endian`.
std::string widened(const std::string& text, int width, bool big_endian, bool mark) {
  std::string out;
  const auto put = [&](unsigned code) {
    for (int i = 0; i < width; ++i) {
      const int shift = 8 * (big_endian ? width - 1 - i : i);
      out += static_cast<char>((code >> shift) & 0xFF);
    }
  };
  if (mark) put(0xFEFF);
  for (const char c : text) put(static_cast<unsigned char>(c));
  return out;
}

struct scene_after_load {
  std::string failure;  // no_failure when it loaded
  std::vector<hpoint> columns;
  std::vector<std::uint32_t> indices;
};

// Loads one_triangle, then `bytes` written to `name`, as Load does.
scene_after_load load_after_triangle(const std::string& name, const std::string& bytes) {
  world_on_canvas w;
  w.world.load_file(w.scene("previous.txt", one_triangle));
  scene_after_load after;
  after.failure = test_support::failure_message([&] { w.world.load_file(w.scene(name, bytes)); });
  after.columns = w.world.objects.front()->vertices().columns;
  after.indices = w.world.objects.front()->faces.index;
  return after;
}

struct encoding_case {
  const char* name;
  const char* file;
  std::string bytes;
  std::string refusal;  // a part of the report; empty when the file loads as the triangle
};

TEST(EditorText, SceneFilesInEveryEncodingLoadOrAreRefusedByName) {
  const std::string triangle = triangle_vertices + "f 1 2 3\n";
  const std::string not_text =
      "' is not a text file (it holds NUL bytes; UTF-16 and UTF-32 "
      "are not read)";
  const std::string latin1_obj =
      "mtllib Terraind\xe6k.mtl\no Terr\xe6n\ng gr\xf8n\n"
      "usemtl Terraind\xe6k\n# \xe6\xf8\xe5\n" +
      triangle_vertices + "s 1\xb0\nf 1 2 3\n";
  const encoding_case cases[] = {
      {"a UTF-8 mark before the first vertex", "s.txt", "\xEF\xBB\xBF" + triangle, ""},
      {"a UTF-8 mark before an OBJ", "s.obj", "\xEF\xBB\xBF" + triangle, ""},
      {"a UTF-8 mark and CRLF line ends", "s.txt",
       "\xEF\xBB\xBFv 2 3 4\r\nv 5 6 7\r\nv 8 9 10\r\nf 1 2 3\r\n", ""},
      {"Latin-1 in mtllib, o, g, usemtl, s and comments", "s.obj", latin1_obj, ""},
      {"Latin-1 in a scene file's ignored lines and fields", "s.txt",
       "# caf\xe9\nv 2 3 4 \xe9t\xe9\nv 5 6 7\nv 8 9 10\nf 1 2 3\n\xe9 1 2\n", ""},
      {"UTF-16 LE with its mark", "s.txt", widened(triangle, 2, false, true), not_text},
      {"UTF-16 LE without a mark", "s.txt", widened(triangle, 2, false, false), not_text},
      {"UTF-16 BE with its mark", "s.obj", widened(triangle, 2, true, true), not_text},
      {"UTF-32 LE with its mark", "s.txt", widened(triangle, 4, false, true), not_text},
      {"UTF-16 mark before bytes without a NUL", "s.txt", "\xFF\xFE" + triangle,
       "' is not a text file (it starts with a UTF-16 byte-order mark"},
      {"a NUL byte in a comment", "s.txt", triangle + std::string("# a\0b\n", 6), not_text},
      {"Latin-1 in a read field", "s.txt", triangle_vertices + "v 1 2 3\xe6\n",
       "s.txt:4: 'v' coordinate '3\\xe6' is not a number"},
      {"a control byte in a read field", "s.obj", "f 1 \x1b[2J\n",
       "s.obj:1: 'f' index '\\x1b[2J' is not a whole number"},
  };
  for (const encoding_case& c : cases) {
    SCOPED_TRACE(c.name);
    const scene_after_load after = load_after_triangle(c.file, c.bytes);
    if (c.refusal.empty()) {
      EXPECT_EQ(after.failure, test_support::no_failure);
      EXPECT_EQ(after.columns, triangle_columns);  // the first vertex is not lost to a mark
      EXPECT_EQ(after.indices, (std::vector<std::uint32_t>{0, 1, 2}));
      continue;
    }
    EXPECT_NE(after.failure.find(c.refusal), std::string::npos) << after.failure;
    EXPECT_NE(after.failure.find(c.file), std::string::npos) << after.failure;
    EXPECT_EQ(after.columns, previous_columns);
  }
}

TEST(EditorText, CameraFilesInEveryEncodingLoadOrAreRefusedByName) {
  const std::string two = "c\ni first\nc\ni second\n";
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> cameras;
    std::string refusal;  // a part of the report, when it is refused
  } cases[] = {
      {"a UTF-8 mark before the first c", "\xEF\xBB\xBF" + two, {"first", "second"}, ""},
      {"a UTF-8 mark before the first name", "\xEF\xBB\xBFi named\nc\n", {"named"}, ""},
      {"Latin-1 in comments and unread fields",
       "# caf\xe9\n" + two + "r 1 2 3 \xe9\n",
       {"first", "second"},
       ""},
      {"a UTF-8 name", "c\ni caf\xc3\xa9\n", {"caf\xc3\xa9"}, ""},
      {"UTF-16 LE with its mark", widened(two, 2, false, true), {}, "is not a text file"},
      {"UTF-16 BE without a mark", widened(two, 2, true, false), {}, "is not a text file"},
      {"a NUL byte", std::string("c\ni a\0\n", 7), {}, "is not a text file"},
      {"a Latin-1 name",
       "c\ni caf\xe9\n",
       {},
       "cameras_05.txt:2: the name 'caf\\xe9' is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    canvas_model canvas;
    cl_world world;
    world.camera_file_path = folder.write("cameras_05.txt", c.bytes);
    const std::string report = test_support::failure_message([&] { world.add_canvas(&canvas); });
    if (c.refusal.empty()) {
      EXPECT_EQ(report, test_support::no_failure);
      EXPECT_EQ(world.get_camera_list(), c.cameras);
    } else {
      EXPECT_NE(report.find(c.refusal), std::string::npos) << report;
      EXPECT_NE(report.find("cameras_05.txt"), std::string::npos) << report;
    }
  }
}

// A gigabyte of NUL bytes (a sparse file, so it costs no disk) is refused from its first block:
// the memory the load takes shows that it never read the rest.
TEST(EditorText, AGigabyteOfNulBytesIsRefusedAtItsFirstBlock) {
  constexpr long small_kb = 64 * 1024;
  temp_folder folder;
  const std::string path = folder.path("zeros.txt");
  const int descriptor = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::ftruncate(descriptor, off_t{1} << 30), 0);
  ::close(descriptor);
  const auto as_scene = run_isolated([&] {
    world_on_canvas w;
    outcome o;
    try {
      w.world.load_file(path);
    } catch (const failure& e) {
      o.threw = true;
      o.message = e.what();
    }
    return o;
  });
  const auto as_cameras = run_isolated([&] {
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
    return o;
  });
  for (const auto& o : {as_scene, as_cameras}) {
    if (!o) continue;
    EXPECT_TRUE(o->threw);
    EXPECT_NE(o->message.find("'" + path + "' is not a text file"), std::string::npos)
        << o->message;
    EXPECT_LT(o->growth_kb, small_kb);
  }
}

struct obj_case {
  const char* name;
  std::string text;
  std::string obj;  // the report for a .obj file; empty when it loads the triangle's face
  std::string txt;  // the same for a .txt file, which keeps the scene format's rules
};

std::string parse_failure(const std::string& text, const std::string& filename,
                          std::vector<std::uint32_t>& indices) {
  resolution_fields fields;
  return test_support::failure_message(
      [&] { indices = parse_scene(text, filename, fields, std::size_t{1} << 24).faces.index; });
}

TEST(EditorText, ObjCommentsAndContinuationsOnlyInObjFiles) {
  const std::string& v = triangle_vertices;
  const obj_case cases[] = {
      {"a comment after a face", v + "f 1 2 3 # a comment\n", "",
       "m.txt:4: 'f' index '#' is not a whole number"},
      {"a comment glued to a field", v + "f 1 2 3#x\n", "",
       "m.txt:4: 'f' index '3#x' is not a whole number"},
      {"a face joined over three lines", v + "f 1 \\\n2 \\\n 3\n", "",
       "m.txt:4: 'f' index '\\' is not a whole number"},
      {"blanks after the '\\'", v + "f 1 2 \\  \t\r\n3\n", "",
       "m.txt:4: 'f' index '\\' is not a whole number"},
      {"a '\\' glued to a field", v + "f 1 2\\\n3\n", "",
       "m.txt:4: 'f' index '2\\' is not a whole number"},
      {"a comment ending in '\\' joins nothing", "# C:\\models\\\n" + v + "f 1 2 3\n", "", ""},
      {"a comment inside a joined record", v + "f 1 \\ # first\n2 3 # last \\\n", "",
       "m.txt:4: 'f' index '\\' is not a whole number"},
      {"a '\\' on the last line", v + "f 1 2 3 \\", "",
       "m.txt:4: 'f' index '\\' is not a whole number"},
      {"a failure in a joined record names its first line", v + "f 1 \\\nx\n",
       "m.obj:4: 'f' index 'x' is not a whole number",
       "m.txt:4: 'f' index '\\' is not a whole number"},
      {"lines after a joined record keep their numbers", "v 2 3 \\\n4\nf 1 9\n",
       "m.obj:3: 'f' index '9' names no vertex; the scene has 1 vertex",
       "m.txt:1: 'v' coordinate '\\' is not a number"},
  };
  for (const obj_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"m.obj", "M.OBJ", "m.txt"}) {
      SCOPED_TRACE(name);
      const bool obj = name[2] != 't';
      std::string expected = obj ? c.obj : c.txt;
      if (name[0] == 'M' && !expected.empty()) expected.replace(0, 5, "M.OBJ");
      std::vector<std::uint32_t> indices;
      EXPECT_EQ(parse_failure(c.text, name, indices),
                expected.empty() ? test_support::no_failure : expected);
      if (expected.empty()) {
        EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2}));
      }
    }
  }
}

// A pipe as the scene or camera file: read when its writer has written and gone, refused when
// nothing writes to it or its writer stays silent. A case that waited forever would end at the
// alarm, which fails the test through the child's death; the refusals come within a second.
enum class pipe_kind { fifo_without_writer, written_and_closed, silent_writer };

// The path of a pipe of that kind, made in the case's own process.
std::string make_pipe(pipe_kind kind, const temp_folder& folder, const std::string& text) {
  if (kind == pipe_kind::fifo_without_writer) {
    const std::string path = folder.path("fifo.txt");
    if (::mkfifo(path.c_str(), 0600) != 0) return "";
    return path;
  }
  int ends[2];
  if (::pipe(ends) != 0) return "";
  if (::write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
  if (kind == pipe_kind::written_and_closed) ::close(ends[1]);  // else the writer stays silent
  return "/dev/fd/" + std::to_string(ends[0]);
}

TEST(EditorText, PipesAreReadOrRefusedWithoutWaitingLong) {
  const struct {
    const char* name;
    pipe_kind kind;
    std::string refusal;  // empty when it loads
  } cases[] = {
      {"a FIFO without a writer", pipe_kind::fifo_without_writer,
       "' is a pipe that nothing writes to"},
      {"a pipe written and closed", pipe_kind::written_and_closed, ""},
      {"a pipe whose writer stays silent", pipe_kind::silent_writer,
       "' is a pipe whose writer sent nothing for a second"},
  };
  constexpr unsigned never_reached_seconds = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto scene = run_isolated([&] {
      ::alarm(never_reached_seconds);
      world_on_canvas w;
      outcome o;
      try {
        w.world.load_file(make_pipe(c.kind, w.folder, triangle_vertices + "f 1 2 3\n"));
      } catch (const failure& e) {
        o.threw = true;
        o.message = e.what();
      }
      o.vertices = w.world.number_of_vertices;
      return o;
    });
    const auto cameras = run_isolated([&] {
      ::alarm(never_reached_seconds);
      temp_folder folder;
      canvas_model canvas;
      cl_world world;
      world.camera_file_path = make_pipe(c.kind, folder, "c\ni piped\n");
      outcome o;
      try {
        world.add_canvas(&canvas);
      } catch (const failure& e) {
        o.threw = true;
        o.message = e.what();
      }
      o.cameras = world.cameras.size();
      return o;
    });
    if (scene) {
      EXPECT_EQ(scene->threw, !c.refusal.empty()) << scene->message;
      EXPECT_NE(scene->message.find(c.refusal), std::string::npos) << scene->message;
      EXPECT_EQ(scene->vertices, c.refusal.empty() ? 3u : 0u);
    }
    if (cameras) {
      EXPECT_EQ(cameras->threw, !c.refusal.empty()) << cameras->message;
      EXPECT_NE(cameras->message.find(c.refusal), std::string::npos) << cameras->message;
      EXPECT_EQ(cameras->cameras, c.refusal.empty() ? 1u : 0u);
    }
  }
}

}  // namespace
