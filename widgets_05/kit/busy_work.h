// A wait cursor over the program's windows while a load, a reload or an animation runs on the
// event thread. A note given to it shows on the status line before the work starts, and is
// marked done when the work succeeds, or replaced by what `outcome` then says; nothing of it
// is printed.
#pragma once

#include <functional>
#include <string>

class busy_work {
 public:
  explicit busy_work(const std::string& note = {}, std::function<std::string()> outcome = {});
  ~busy_work();
  busy_work(const busy_work&) = delete;
  busy_work& operator=(const busy_work&) = delete;

 private:
  int exceptions_;  // in flight at the start: more at the end means the work failed
  std::function<std::string()> outcome_;
};

// "Loading 'name'...", the note of a load.
std::string loading_note(const std::string& filename);
