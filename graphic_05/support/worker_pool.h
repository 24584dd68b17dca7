// Threads kept for a program's lifetime, so that one command can use every processor the
// program may run on: a job is cut into numbered parts, which the calling thread and the
// workers take one by one, and the call returns once every part is done. Between calls the
// workers sleep on a condition variable; nothing runs, and nothing is left running, outside
// a call.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

class worker_pool {
 public:
  // Every thread a call may use, the caller's included: from 1 up to most_threads.
  explicit worker_pool(std::size_t threads = machine_threads());
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;
  ~worker_pool();

  static constexpr std::size_t most_threads = 64;
  // The processors this process may run on (its CPU affinity), at most 16.
  static std::size_t machine_threads();

  std::size_t threads() const { return threads_; }

  // Calls part(i) once for every i from 0 up to `parts`, on this thread and the workers at
  // once, and returns when every call has returned. Every part runs even when others fail;
  // then the failure of the lowest-numbered failing part is thrown again, the one that doing
  // the parts in order would have met first. A call made from inside a part, or while
  // another call runs, does its parts on its own thread, in order.
  template <class Part> void run(std::size_t parts, Part&& part) {
    using body = std::remove_reference_t<Part>;  // const, or not
    void* const at = const_cast<void*>(static_cast<const void*>(std::addressof(part)));
    run_parts(parts, {at, [](void* p, std::size_t i) { (*static_cast<body*>(p))(i); }});
  }

  // The processor time the workers have used so far, not counting the callers'.
  std::chrono::nanoseconds workers_cpu_time() const;
  std::size_t workers_started() const { return workers_.size(); }

 private:
  struct part_call {  // a part body by reference, so that a call allocates nothing
    void* body;
    void (*call)(void*, std::size_t);
    void operator()(std::size_t i) const { call(body, i); }
  };
  struct job {  // one call's parts while they run
    job(part_call part, std::size_t parts) : part(part), parts(parts) {}
    part_call part;
    std::size_t parts;
    std::atomic<std::size_t> next{0};
    std::mutex failure_mutex;
    std::size_t failed_part = ~std::size_t{0};
    std::exception_ptr failure;
  };

  void run_parts(std::size_t parts, part_call part);
  void start_workers();
  void serve(std::size_t seen);
  static void take_parts(job& j);

  const std::size_t threads_;
  std::vector<std::thread> workers_;
  bool tried_to_start_ = false;
  std::atomic<bool> busy_{false};  // a call is running
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::size_t generation_ = 0;  // counts the calls handed to the workers
  job* current_ = nullptr;      // the call the workers may join; null once it is over
  std::size_t active_ = 0;      // workers inside the current call
  bool quit_ = false;
};
