// Reloading a scene, as the r and R keys do, must give back what the previous load took: after
// a warm-up, fifty reloads leave resident memory where it was.
#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "world_fixture.h"

namespace {

long resident_kb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the program holds from the heap, large blocks included.
long heap_in_use_kb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

TEST(ReloadMemory, FiftyReloadsKeepResidentMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's quarantine holds freed memory; LeakSanitizer checks instead";
#endif
  world_on_canvas w;
  const std::string scene = "../examples/patches_05.txt";
  // r and R alternate, so every reload rebuilds the line pools at another size.
  const auto reload = [&](int i) {
    w.world.resolution_increment = 16 + i % 2;
    w.world.load_file(scene);
  };
  testing::internal::CaptureStdout();  // the "Resolution =" lines
  const long heap_before = heap_in_use_kb();
  reload(1);
  const long one_load = heap_in_use_kb() - heap_before;
  for (int i = 0; i < 10; ++i) reload(i);
  const long warm = resident_kb(), warm_heap = heap_in_use_kb();
  for (int i = 0; i < 50; ++i) reload(i);
  const long after = resident_kb(), after_heap = heap_in_use_kb();
  testing::internal::GetCapturedStdout();

  ASSERT_GT(w.world.number_of_edges, 30000u);  // big enough that a leaked scene would show
  ASSERT_GT(one_load, 1024);
  // A scene leaked on every reload would add 50 times `one_load` to both.
  EXPECT_LT(after - warm, one_load) << "resident: warm " << warm << " kB, after " << after
                                    << " kB; one load holds " << one_load << " kB";
  EXPECT_LT(after_heap - warm_heap, 64)
      << "heap in use: warm " << warm_heap << " kB, after " << after_heap << " kB";
}

}  // namespace
