#include "graphic_05/readers/growth_limit.h"

#include <unistd.h>

#include <cstdio>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_asan = true;
#else
constexpr bool under_asan = false;
#endif

// The address space held now; 0 when it cannot be known, and then nothing is limited.
rlim_t held_now() {
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages <= 0 || under_asan) return 0;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGE_SIZE));
}

rlim_t grown_by(rlim_t now, std::uint64_t bytes) {
  return bytes >= RLIM_INFINITY - now ? RLIM_INFINITY : now + static_cast<rlim_t>(bytes);
}

}  // namespace

void limit_growth(std::uint64_t bytes) {
  const rlim_t now = held_now();
  if (now == 0) return;
  const rlimit growth{grown_by(now, bytes), grown_by(now, bytes)};
  ::setrlimit(RLIMIT_AS, &growth);
}

// Only the soft limit moves: a process may lower it and raise it again up to the hard one.
narrowed_growth::narrowed_growth(std::uint64_t bytes) {
  const rlim_t now = held_now();
  if (now == 0 || ::getrlimit(RLIMIT_AS, &before_) != 0) return;
  const rlim_t cap = grown_by(now, bytes);
  if (cap >= before_.rlim_cur) return;
  const rlimit narrowed{cap, before_.rlim_max};
  narrower_ = ::setrlimit(RLIMIT_AS, &narrowed) == 0;
}

narrowed_growth::~narrowed_growth() {
  if (narrower_) ::setrlimit(RLIMIT_AS, &before_);
}
