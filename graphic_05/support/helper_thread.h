// A second thread kept for a program's lifetime, so that a long step can use both cores: run
// one job there and another here, and go on when both are done.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class helper_thread {
 public:
  explicit helper_thread(std::string name) : name_(std::move(name)) {}
  helper_thread(const helper_thread&) = delete;
  helper_thread& operator=(const helper_thread&) = delete;
  ~helper_thread();

  // Runs `there` on the helper thread (started on first use) while `here` runs on the calling
  // thread; returns when both have returned. The first failure, here's before there's, is
  // thrown again once both are done. One call at a time.
  void run_beside(const std::function<void()>& there, const std::function<void()>& here);

 private:
  void serve();

  std::string name_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* job_ = nullptr;  // the job waiting or running; null when idle
  std::exception_ptr failed_;
  bool quit_ = false;
};

// job(part) for parts 0 and 1 of a piece of work: part 1 on `helper` beside part 0 here, or both
// here in order when there is no helper.
template <class Job> void in_two_parts(helper_thread* helper, Job&& job) {
  if (helper) return helper->run_beside([&] { job(1); }, [&] { job(0); });
  job(0);
  job(1);
}
