/*
 * Runs one job at a time on a helper thread that the first start creates and the destructor joins;
 * mutex_ guards job_, busy_ and quit_, and a wait must separate two starts, or the later job
 * replaces or loses the earlier one's turn.
 */
#include "graphic_05/edge_walk.h"

#include <pthread.h>

#include <utility>

edge_walk_workspace::~edge_walk_workspace() {
  if (!helper_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  helper_.join();
}

void edge_walk_workspace::start(std::function<void()> job) {
  if (!helper_.joinable()) {
    helper_ = std::thread([this] { serve(); });
    pthread_setname_np(helper_.native_handle(), "edge walk");  // as tools list it
  }
  {
    const std::lock_guard lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
  }
  changed_.notify_all();
}

void edge_walk_workspace::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

// The job must not throw: it reports what went wrong through what it captured.
void edge_walk_workspace::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || quit_; });
    if (quit_) return;
    // Moved out and run unlocked, so wait and the destructor can take the mutex meanwhile.
    std::function<void()> job = std::move(job_);
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}
