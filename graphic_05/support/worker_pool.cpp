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
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

// Started on the first call that has parts to share; a system that refuses a thread leaves the
// pool with fewer, which changes the speed of a call and nothing else.
void worker_pool::start_workers() {
  tried_to_start_ = true;
  workers_.reserve(threads_ - 1);
  for (std::size_t k = 1; k < threads_; ++k) {
    try {
      workers_.emplace_back([this, seen = generation_] { serve(seen); });
    } catch (const std::system_error&) {
      return;
    }
    const std::string name = "worker " + std::to_string(k);  // as tools show it
    pthread_setname_np(workers_.back().native_handle(), name.c_str());
  }
}

void worker_pool::run_parts(std::size_t parts, part_call part) {
  if (parts == 0) return;
  job j(part, parts);
  const bool shared = parts > 1 && threads_ > 1 && !busy_.exchange(true);
  if (shared) {
    if (!tried_to_start_) start_workers();
    {
      const std::lock_guard lock(mutex_);
      current_ = &j;
      ++generation_;
    }
    if (parts - 1 >= workers_.size()) {
      wake_.notify_all();
    } else {
      for (std::size_t k = 0; k + 1 < parts; ++k) wake_.notify_one();
    }
  }
  take_parts(j);
  if (shared) {
    std::unique_lock lock(mutex_);
    // every part is taken by now, so once no worker is inside the call, every part is done
    idle_.wait(lock, [this] { return active_ == 0; });
    current_ = nullptr;
    lock.unlock();
    busy_.store(false);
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

void worker_pool::serve(std::size_t seen) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
    if (quit_) return;
    seen = generation_;
    job* const j = current_;
    if (!j) continue;  // woken after that call was over
    ++active_;
    lock.unlock();
    take_parts(*j);
    lock.lock();
    if (--active_ == 0) idle_.notify_one();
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
