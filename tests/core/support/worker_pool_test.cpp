// The worker pool: every part runs once, parts really run at once on the pool's threads, the
// failure of the lowest failing part reaches the caller, a call inside a part runs in order on
// its own thread, and the workers use no processor time between calls; the same inside a
// session, which another thread's calls meanwhile do not share.
#include "graphic_05/support/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "failure_message.h"

namespace {

using test_support::failure_message;

TEST(WorkerPool, EveryPartRunsOnceForEveryThreadCount) {
  for (const std::size_t threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    worker_pool pool(threads);
    for (const std::size_t parts : {0, 1, 2, 7, 1000}) {
      std::vector<int> runs(parts, 0);
      pool.run(parts, [&](std::size_t i) { ++runs[i]; });
      EXPECT_EQ(runs, std::vector<int>(parts, 1)) << parts << " parts";
    }
    EXPECT_EQ(pool.workers_started(), threads - 1);
  }
}

// Each part waits until every part has started, which only threads running at once can do.
TEST(WorkerPool, PartsRunAtOnceOnThePoolsThreads) {
  constexpr std::size_t threads = 4;
  worker_pool pool(threads);
  std::mutex mutex;
  std::condition_variable all_there;
  std::size_t started = 0;
  std::set<std::thread::id> ran_on;
  bool met = true;
  pool.run(threads, [&](std::size_t) {
    std::unique_lock lock(mutex);
    ran_on.insert(std::this_thread::get_id());
    if (++started == threads) all_there.notify_all();
    // a bound on the wait, so that a pool that runs parts one by one fails instead of hanging
    met = all_there.wait_for(lock, std::chrono::seconds(60), [&] { return started == threads; }) &&
          met;
  });
  EXPECT_TRUE(met);
  EXPECT_EQ(ran_on.size(), threads);
  EXPECT_TRUE(ran_on.contains(std::this_thread::get_id()));
}

TEST(WorkerPool, TheLowestFailingPartsFailureReachesTheCallerOnceAllHaveRun) {
  worker_pool pool(3);
  for (int round = 0; round < 20; ++round) {
    std::vector<int> runs(50, 0);
    EXPECT_EQ(failure_message<std::runtime_error>([&] {
                pool.run(50, [&](std::size_t i) {
                  ++runs[i];
                  if (i == 17 || i == 31 || i == 45) throw std::runtime_error(std::to_string(i));
                });
              }),
              "17");
    EXPECT_EQ(runs, std::vector<int>(50, 1));
  }
  int ran = 0;  // and the pool still serves
  pool.run(2, [&](std::size_t) { ++ran; });
  EXPECT_EQ(ran, 2);
}

TEST(WorkerPool, ACallInsideAPartRunsItsPartsInOrderOnItsOwnThread) {
  worker_pool pool(4);
  std::mutex mutex;
  std::vector<std::vector<std::size_t>> orders(4);
  pool.run(4, [&](std::size_t outer) {
    const std::thread::id here = std::this_thread::get_id();
    std::vector<std::size_t> order;
    pool.run(5, [&](std::size_t inner) {
      EXPECT_EQ(std::this_thread::get_id(), here);
      order.push_back(inner);
    });
    const std::lock_guard lock(mutex);
    orders[outer] = order;
  });
  for (const auto& order : orders) EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

std::chrono::nanoseconds own_cpu_time() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// While this thread spends 100 ms of processor time of its own after a call, workers that spun
// or polled would spend some too; sleeping ones spend none.
// The same after a session of calls, whose workers spin between its calls.
TEST(WorkerPool, WorkersUseNoProcessorTimeBetweenCalls) {
  for (const bool in_session : {false, true}) {
    SCOPED_TRACE(in_session ? "after a session" : "after a call");
    worker_pool pool(8);
    std::vector<double> sums(64, 0);
    {
      std::optional<worker_pool::session> held;
      if (in_session) held.emplace(pool);
      for (int call = 0; call < 3; ++call)
        pool.run(64, [&](std::size_t i) {
          for (int k = 1; k < 200000; ++k) sums[i] += 1.0 / (k + static_cast<double>(i));
        });
    }
    ASSERT_EQ(pool.workers_started(), 7u);
    const std::chrono::nanoseconds workers_before = pool.workers_cpu_time();
    const std::chrono::nanoseconds mine = own_cpu_time();
    volatile double burn = 0;
    while (own_cpu_time() - mine < std::chrono::milliseconds(100)) burn = burn + 1;
    EXPECT_LT(pool.workers_cpu_time() - workers_before, std::chrono::milliseconds(1));
  }
}

// A session's calls, nested sessions' too, run every part once, with failures as without one.
TEST(WorkerPool, EveryPartOfASessionsCallsRunsOnce) {
  for (const std::size_t threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    worker_pool pool(threads);
    const worker_pool::session outer(pool);
    for (const std::size_t parts : {0, 1, 2, 7, 1000}) {
      const worker_pool::session inner(pool);
      std::vector<int> runs(parts, 0);
      pool.run(parts, [&](std::size_t i) { ++runs[i]; });
      EXPECT_EQ(runs, std::vector<int>(parts, 1)) << parts << " parts";
    }
    EXPECT_EQ(failure_message<std::runtime_error>([&] {
                pool.run(30, [&](std::size_t i) {
                  if (i == 9 || i == 20) throw std::runtime_error(std::to_string(i));
                });
              }),
              "9");
  }
}

// Each part waits until every part of its call has started, in three calls of one session.
TEST(WorkerPool, ASessionsCallsRunTheirPartsAtOnce) {
  constexpr std::size_t threads = 4;
  worker_pool pool(threads);
  const worker_pool::session held(pool);
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    std::mutex mutex;
    std::condition_variable all_there;
    std::size_t started = 0;
    bool met = true;
    pool.run(threads, [&](std::size_t) {
      std::unique_lock lock(mutex);
      if (++started == threads) all_there.notify_all();
      met = all_there.wait_for(lock, std::chrono::seconds(60), [&] {
        return started == threads;
      }) && met;
    });
    EXPECT_TRUE(met);
  }
}

// While one thread holds the pool, another's call and a session inside a part run in order on
// their own threads.
TEST(WorkerPool, CallsBesideASessionRunInOrderOnTheirOwnThreads) {
  worker_pool pool(4);
  const worker_pool::session held(pool);
  std::vector<std::size_t> order;
  std::thread other([&] {
    const worker_pool::session refused(pool);
    const std::thread::id here = std::this_thread::get_id();
    pool.run(5, [&](std::size_t i) {
      EXPECT_EQ(std::this_thread::get_id(), here);
      order.push_back(i);
    });
  });
  other.join();
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  pool.run(4, [&](std::size_t) {
    const worker_pool::session inside(pool);
    const std::thread::id here = std::this_thread::get_id();
    pool.run(3, [&](std::size_t) { EXPECT_EQ(std::this_thread::get_id(), here); });
  });
}

TEST(WorkerPool, ThreadCountsOutsideOneToSixtyFourAreRefused) {
  EXPECT_THROW(worker_pool(0), std::invalid_argument);
  EXPECT_THROW(worker_pool(65), std::invalid_argument);
  EXPECT_NO_THROW(worker_pool(64));
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const std::size_t allowed = static_cast<std::size_t>(CPU_COUNT(&set));
  EXPECT_EQ(worker_pool::machine_threads(), std::min<std::size_t>(allowed, 16));
}

}  // namespace
