// Threads kept for a program's lifetime, so that one command can use every processor the
// program may run on: a job is cut into numbered parts, which the calling thread and the
// workers take one by one, and the call returns once every part is done. Between calls the
// workers sleep; nothing runs, and nothing is left running, outside a call. A session holds
// the woken workers for the calls one thread makes while it lasts (the phases of one
// rendering), so that each call after the first costs no wake-up.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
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

  // From its making to its end, the calls this thread makes share workers woken once: between
  // them the workers wait for the next by spinning for a moment, then asleep, and once it ends
  // they sleep. A session made while another thread's call or session holds the pool, or
  // inside a part, changes nothing. Sessions on one thread may nest; the outermost counts.
  class session {
   public:
    explicit session(worker_pool& pool);
    session(const session&) = delete;
    session& operator=(const session&) = delete;
    ~session();

   private:
    worker_pool* held_;  // null when the pool was not free to hold
  };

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
  bool hold();     // takes the pool for this thread; false when another holds it
  void release();  // gives it back: spinning workers go to sleep
  bool held_here() const;
  void start_workers();
  void serve();
  void wait_while_held(std::uint32_t seen) const;
  void join_call();
  static void take_parts(job& j);

  const std::size_t threads_;
  std::vector<std::thread> workers_;
  bool tried_to_start_ = false;
  // Taken by exchange, with the holder's id beside it: whether the pool is this thread's.
  std::atomic<bool> held_{false};
  std::atomic<std::thread::id> holder_{};
  std::size_t sessions_ = 0;  // the holder's sessions open
  bool in_call_ = false;      // the holder is inside a call
  // Bumped by every change a sleeping worker waits for: a new call, the pool's end.
  std::atomic<std::uint32_t> signal_{0};
  std::atomic<job*> current_{nullptr};    // the call the workers may join
  std::atomic<std::uint32_t> active_{0};  // workers inside a call's parts
  std::atomic<bool> quit_{false};
};
