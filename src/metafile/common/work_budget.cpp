/*
 * Keeps one load budget per thread, which the outermost scope creates and clears.
 */
#include "metafile/common/work_budget.h"

#include <limits>
#include <optional>

namespace korvel::metafile {

namespace {
thread_local std::optional<WorkBudget> fileWork;
// Infinity less a finite charge is still infinity, so such charges never spend it.
thread_local WorkBudget unscopedWork(std::numeric_limits<double>::infinity());
}  // namespace

FileWorkScope::FileWorkScope() : outermost_(!fileWork) {
  if (outermost_) fileWork.emplace(kMaxLoadWork);
}

FileWorkScope::~FileWorkScope() {
  if (!outermost_) return;
  fileWork.reset();
}

WorkBudget& FileWork() { return fileWork ? *fileWork : unscopedWork; }

}  // namespace korvel::metafile
