#include "resource_limits.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace korvel::render {
namespace {

bool Limit(int resource, rlim_t soft, rlim_t hard) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) return false;
  // A limit can only be lowered: one set already by the caller below ours stays.
  if (limit.rlim_max != RLIM_INFINITY) hard = std::min(hard, limit.rlim_max);
  limit.rlim_cur = std::min(soft, hard);
  limit.rlim_max = hard;
  return setrlimit(resource, &limit) == 0;
}

}  // namespace

bool LimitTime(int seconds) {
  if (seconds <= 0) return false;
  // SIGXCPU at the soft limit ends the process; the hard limit a second later kills it should
  // the signal be caught.
  const bool cpu = Limit(RLIMIT_CPU, rlim_t(seconds), rlim_t(seconds) + 1);
  const bool core = Limit(RLIMIT_CORE, 0, 0);
  alarm(unsigned(seconds) * 2);
  return cpu && core;
}

bool LimitMemory(int mebibytes) {
  if (mebibytes <= 0) return false;
  // The data limit, not the address space: the C library reserves address space for its
  // allocators that it never touches, and libraries and fonts are mapped read-only, none of
  // which says anything of what a file costs.
  const rlim_t bytes = rlim_t(mebibytes) << 20;
  return Limit(RLIMIT_DATA, bytes, bytes);
}

}  // namespace korvel::render
