/*
 * Hands one job at a time to a second thread through job_, guarded by a mutex, with one condition
 * variable waking both sides. run_beside sets the pointer, runs its own job, then waits for serve
 * to set it back to null. Exceptions are held as pointers until both jobs have ended.
 */
#include "graphic_05/support/helper_thread.h"

#include <pthread.h>

namespace {

// What `job` threw, or null.
std::exception_ptr failure_of(const std::function<void()>& job) {
  try {
    job();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace

helper_thread::~helper_thread() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void helper_thread::run_beside(const std::function<void()>& there,
                               const std::function<void()>& here) {
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { serve(); });
    pthread_setname_np(thread_.native_handle(), name_.substr(0, 15).c_str());  // as tools show it
  }
  {
    const std::lock_guard lock(mutex_);
    job_ = &there;
    failed_ = nullptr;
  }
  changed_.notify_all();
  const std::exception_ptr failed_here = failure_of(here);
  std::unique_lock lock(mutex_);
  // This wait comes before either rethrow because job_ points at the caller's `there`, which must
  // stay alive until serve has finished with it.
  changed_.wait(lock, [this] { return job_ == nullptr; });
  if (failed_here) std::rethrow_exception(failed_here);
  if (failed_) std::rethrow_exception(failed_);
}

void helper_thread::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return job_ != nullptr || quit_; });
    if (quit_) return;
    const std::function<void()>& job = *job_;
    lock.unlock();
    const std::exception_ptr failed = failure_of(job);
    lock.lock();
    failed_ = failed;
    job_ = nullptr;
    changed_.notify_all();
  }
}
