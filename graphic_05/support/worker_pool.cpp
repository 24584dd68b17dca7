#include "graphic_05/support/worker_pool.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

constexpr std::size_t most_machine_threads = 16;
// How long a worker of a held pool spins for the holder's next call before it sleeps: longer
// than the holder's steps between the calls of one rendering, far shorter than a frame.
constexpr std::chrono::microseconds spin_time{100};
// How often a holder checks that the workers left its call before it sleeps on it.
constexpr int spins_before_sleep = 20000;

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

std::size_t worker_pool::machine_threads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::clamp<std::size_t>(CPU_COUNT(&set), 1, most_machine_threads);
}

worker_pool::worker_pool(std::size_t threads) : threads_(threads) {
  if (threads < 1 || threads > most_threads)
    throw std::invalid_argument("a pool of " + std::to_string(threads) + " threads");
}

worker_pool::~worker_pool() {
  quit_.store(true);
  signal_.fetch_add(1);
  signal_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

// Started on the first call that has parts to share; a system that refuses a thread leaves the
// pool with fewer, which changes the speed of a call and nothing else.
void worker_pool::start_workers() {
  tried_to_start_ = true;
  workers_.reserve(threads_ - 1);
  for (std::size_t k = 1; k < threads_; ++k) {
    try {
      workers_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      return;
    }
    const std::string name = "worker " + std::to_string(k);  // as tools show it
    pthread_setname_np(workers_.back().native_handle(), name.c_str());
  }
}

bool worker_pool::held_here() const {
  return held_.load() && holder_.load() == std::this_thread::get_id();
}

// The workers are started and woken by the holder's first call, so that holding the pool for
// work that turns out too small to share costs nothing.
bool worker_pool::hold() {
  if (held_.exchange(true)) return false;
  holder_.store(std::this_thread::get_id());
  return true;
}

void worker_pool::release() {
  holder_.store(std::thread::id{});
  held_.store(false);  // spinning workers see it and go to sleep
}

worker_pool::session::session(worker_pool& pool) : held_(nullptr) {
  if (pool.threads_ == 1) return;
  if (pool.held_here()) {
    if (pool.in_call_) return;
  } else if (!pool.hold()) {
    return;
  }
  ++pool.sessions_;
  held_ = &pool;
}

worker_pool::session::~session() {
  if (held_ && --held_->sessions_ == 0) held_->release();
}

void worker_pool::run_parts(std::size_t parts, part_call part) {
  if (parts == 0) return;
  job j(part, parts);
  bool shared = false, held_for_this_call = false;
  if (parts > 1 && threads_ > 1) {
    if (held_here())
      shared = !in_call_;  // a call inside a part runs on its own thread
    else
      shared = held_for_this_call = hold();
  }
  if (shared) {
    if (!tried_to_start_) start_workers();
    in_call_ = true;
    current_.store(&j);
    signal_.fetch_add(1);
    signal_.notify_all();  // a system call only when a worker sleeps
  }
  take_parts(j);
  if (shared) {
    // Every part is taken by now; a worker that had not joined finds no call, so once none is
    // inside its parts, every part is done and `j` may go.
    current_.store(nullptr);
    for (int spins = 0; active_.load() != 0;) {
      if (++spins < spins_before_sleep) {
        cpu_relax();
      } else {
        const std::uint32_t inside = active_.load();
        if (inside != 0) active_.wait(inside);
      }
    }
    in_call_ = false;
    if (held_for_this_call) release();
  }
  if (j.failure) std::rethrow_exception(j.failure);
}

void worker_pool::take_parts(job& j) {
  for (;;) {
    const std::size_t i = j.next.fetch_add(1, std::memory_order_relaxed);
    if (i >= j.parts) return;
    try {
      j.part(i);
    } catch (...) {
      const std::lock_guard lock(j.failure_mutex);
      if (i < j.failed_part) {
        j.failed_part = i;
        j.failure = std::current_exception();
      }
    }
  }
}

// Sequentially consistent: either the holder, closing a call, sees this worker inside it and
// waits, or this worker sees the call closed.
void worker_pool::join_call() {
  active_.fetch_add(1);
  if (job* const j = current_.load()) take_parts(*j);
  if (active_.fetch_sub(1) == 1) active_.notify_one();
}

// While the pool is held the next call comes within moments, so a worker spins for it, for a
// bounded time; otherwise, or after that, it sleeps until the signal moves.
void worker_pool::wait_while_held(std::uint32_t seen) const {
  const auto until = std::chrono::steady_clock::now() + spin_time;
  while (held_.load(std::memory_order_relaxed) && signal_.load(std::memory_order_relaxed) == seen) {
    for (int k = 0; k < 64; ++k) cpu_relax();
    if (std::chrono::steady_clock::now() > until) return;
  }
}

void worker_pool::serve() {
  for (;;) {
    const std::uint32_t seen = signal_.load();
    if (quit_.load()) return;
    join_call();
    wait_while_held(seen);
    signal_.wait(seen);  // returns at once when the signal moved meanwhile
  }
}

std::chrono::nanoseconds worker_pool::workers_cpu_time() const {
  std::chrono::nanoseconds total{0};
  for (const std::thread& worker : workers_) {
    clockid_t clock;
    timespec used{};
    if (pthread_getcpuclockid(const_cast<std::thread&>(worker).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &used) != 0)
      continue;
    total += std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
  }
  return total;
}
