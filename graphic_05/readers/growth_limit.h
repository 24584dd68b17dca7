// How far the reader program's address space may grow: by the load's memory budget from what
// it held when it started, and within that, while the mesh library reads, by what the file can
// need (library_need.h). Past a limit an allocation fails, so the read fails with "out of
// memory" instead of waking the kernel's out-of-memory killer. Under AddressSanitizer, which
// reserves terabytes of address space for itself, nothing is limited.
#pragma once

#include <sys/resource.h>

#include <cstdint>

// From now on, for good: the address space may grow by at most `bytes`.
void limit_growth(std::uint64_t bytes);

// While it lives, the address space may grow by at most `bytes` from what it holds now, and
// never past the limit set for good; that limit alone holds again once it goes.
class narrowed_growth {
 public:
  explicit narrowed_growth(std::uint64_t bytes);
  ~narrowed_growth();
  narrowed_growth(const narrowed_growth&) = delete;
  narrowed_growth& operator=(const narrowed_growth&) = delete;

  bool narrower() const { return narrower_; }  // than the limit set for good

 private:
  rlimit before_{};
  bool narrower_ = false;
};
