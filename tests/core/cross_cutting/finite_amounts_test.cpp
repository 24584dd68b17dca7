#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "failure_message.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "world_fixture.h"

namespace {

using test_support::failure_message;

testing::AssertionResult contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "'" << text << "' does not hold '" << part << "'";
}

// One camera and one object whose first vertex is watched.
struct watched_world : world_on_canvas {
  explicit watched_world(const char* scene_text = "v 1 0 0\nf 1\n") : world_on_canvas("c\ni A\n") {
    world.load_file(scene("v.txt", scene_text));
  }
  hpoint vertex() const { return world.objects[0]->vertices().columns[0]; }
};

// Every amount field with every kind of non-finite text: the command fails naming the field,
// prints nothing, redraws nothing and leaves the object and the camera as they were.
TEST(FiniteAmounts, NonFiniteAmountsAreRefusedBeforeAnyChange) {
  using command = std::function<void(cl_world&, const std::string&)>;
  const struct {
    const char* field;
    command run;
  } fields[] = {
      {"Degree", [](cl_world& w, const std::string& v) { w.rotate_around_axis(v, 5, "z"); }},
      {"Degree",
       [](cl_world& w, const std::string& v) {
         w.rotate_around_line(v, 5, {0, 0, 0}, {0, 0, 1});
       }},
      {"A x",
       [](cl_world& w, const std::string& v) {
         w.rotate_around_line(90, 5, {v, 0, 0}, {0, 0, 1});
       }},
      {"B z",
       [](cl_world& w, const std::string& v) {
         w.rotate_around_line(90, 5, {0, 0, 0}, {0, 0, v});
       }},
      {"Scale x", [](cl_world& w, const std::string& v) { w.scale(v, 1, 1, 4); }},
      {"Scale z", [](cl_world& w, const std::string& v) { w.scale(2, 2, v, 4); }},
      {"Translation x", [](cl_world& w, const std::string& v) { w.translate(v, 0, 0, 4); }},
      {"Translation y", [](cl_world& w, const std::string& v) { w.translate(0, v, 0, 4); }},
      {"Current VRP x",
       [](cl_world& w, const std::string& v) { w.fly(0, read_real(v), 0, 0, 1, 1, 1, 10); }},
      {"VRP 2 z",
       [](cl_world& w, const std::string& v) { w.fly(0, 0, 0, 0, 1, 1, read_real(v), 10); }},
  };
  for (const auto& f : fields) {
    // a negative factor is the logarithm's domain error, as before
    const bool is_factor = std::string(f.field).starts_with("Scale");
    for (const char* text : {"nan", "inf", "1e400", "-inf", "-1e400", " NaN "}) {
      if (is_factor && text[0] == '-') continue;
      SCOPED_TRACE(std::string(f.field) + " = " + text);
      watched_world w;
      const std::uint64_t flushes = w.canvas.flush_count();
      testing::internal::CaptureStdout();
      const std::string report = failure_message([&] { f.run(w.world, text); });
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      EXPECT_TRUE(contains(report, std::string(f.field) + " must be a finite number"));
      EXPECT_EQ(w.vertex(), (hpoint{1, 0, 0, 1}));
      EXPECT_EQ(w.world.cameras[0]->vrp, (point{0, 0, 0}));
      EXPECT_EQ(w.canvas.flush_count(), flushes);
    }
  }
}

// The failures that came first before keep coming first: a step count of 0 and a factor that
// is not positive.
TEST(FiniteAmounts, EarlierFailuresKeepTheirPlace) {
  watched_world w;
  const char* zero_steps = "division by zero: the step count is 0";
  EXPECT_EQ(failure_message([&] { w.world.rotate_around_axis("nan", 0, "z"); }), zero_steps);
  EXPECT_EQ(failure_message([&] { w.world.translate("inf", 0, 0, 0); }), zero_steps);
  EXPECT_EQ(failure_message([&] { w.world.scale("nan", 1, 1, 0); }), zero_steps);
  EXPECT_EQ(failure_message([&] { w.world.fly(0, std::nan(""), 0, 0, 1, 1, 1, 0); }), zero_steps);
  EXPECT_TRUE(contains(failure_message([&] { w.world.scale("-inf", 1, 1, 4); }),
                       "math domain error: scale factor -inf is not positive"));
  EXPECT_TRUE(contains(failure_message([&] { w.world.scale("nan", 0, 1, 4); }),
                       "math domain error: scale factor 0.0 is not positive"));
  EXPECT_EQ(w.vertex(), (hpoint{1, 0, 0, 1}));
}

// A step whose product would overflow is refused whole; the steps before it stay, drawn.
TEST(FiniteAmounts, AStepThatWouldOverflowIsRefusedAndEarlierStepsStay) {
  {
    watched_world w("v 1.5e308 0 0\nf 1\n");
    const std::uint64_t flushes = w.canvas.flush_count();
    EXPECT_TRUE(contains(failure_message([&] { w.world.translate("1e308", 0, 0, 4); }),
                         "Translation: this step would take a vertex beyond the range"));
    EXPECT_EQ(w.vertex(), (hpoint{1.5e308 + 0.25e308, 0, 0, 1}));  // the first of four steps
    EXPECT_EQ(w.canvas.flush_count() - flushes, 1u);
  }
  {
    watched_world w;
    w.world.scale("1e200", 1, 1, 1);
    const hpoint scaled = w.vertex();
    ASSERT_GT(scaled.x, 1e199);
    const std::uint64_t flushes = w.canvas.flush_count();
    EXPECT_TRUE(
        contains(failure_message([&] { w.world.scale("1e200", 1, 1, 1); }), "Scale: this step"));
    EXPECT_EQ(w.vertex(), scaled);
    EXPECT_EQ(w.canvas.flush_count(), flushes);
  }
  {
    // a finite angle whose radians overflow makes a matrix of NaNs
    watched_world w;
    EXPECT_TRUE(contains(failure_message([&] { w.world.rotate_around_axis(1e308, 1, "z"); }),
                         "Rotation: this step"));
    EXPECT_EQ(w.vertex(), (hpoint{1, 0, 0, 1}));
  }
}

// A vertex that was not finite already (a file may hold one that no face uses) does not hold
// every later transform back.
TEST(FiniteAmounts, VerticesThatWereNotFiniteDoNotBlockSteps) {
  watched_world w("v 1 0 0\nv inf 0 0\nf 1\n");
  w.world.rotate_around_axis(90, 1, "z");
  EXPECT_NEAR(w.vertex().x, 0, 1e-12);
  EXPECT_NEAR(w.vertex().y, 1, 1e-12);
}

TEST(FiniteAmounts, CameraPositionsThatWouldNotBeFiniteAreRefused) {
  watched_world w;
  const std::uint64_t flushes = w.canvas.flush_count();
  // the two points are finite but too far apart for their difference to be
  EXPECT_TRUE(contains(failure_message([&] { w.world.fly(0, -1e308, 0, 0, 1e308, 0, 0, 1); }),
                       "VRP 2: the camera's next VRP would be beyond the range"));
  EXPECT_EQ(w.world.cameras[0]->vrp, (point{0, 0, 0}));
  EXPECT_EQ(w.canvas.flush_count(), flushes);

  w.world.cameras[0]->vpn = {std::numeric_limits<double>::infinity(), 0, 0};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(contains(failure_message([&] { w.world.move_camera_forward(0); }), "Forward: "));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(w.world.cameras[0]->vrp, (point{0, 0, 0}));
  EXPECT_EQ(w.canvas.flush_count(), flushes);
}

}  // namespace
