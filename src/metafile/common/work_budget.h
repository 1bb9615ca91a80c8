#pragma once
// Work a picture may make the machine do, counted where the work is done. The counts of
// limits.h (records, points, figures) bound what a file holds; this bounds what it costs,
// which a few small records can make huge: a metafile image drawn a million times, a glyph as
// high as the picture, a clip path converted again on every record.
#include "metafile/common/limits.h"

namespace korvel::metafile {

// Units of work left, in the units of the bound it starts from. A charge that would pass the
// bound is refused and spends the budget: from then on every charge is refused, so a picture
// that reaches the bound stops there with what it has drawn.
class WorkBudget {
 public:
  explicit WorkBudget(double units) : bound_(units), left_(units) {}
  bool Charge(double units) {
    if (!(units <= left_)) {  // also refuses a charge that is not a number
      left_ = -1;
      return false;
    }
    left_ -= units;
    return true;
  }
  bool Spent() const { return left_ < 0; }
  double Used() const { return Spent() ? bound_ : bound_ - left_; }
  double Bound() const { return bound_; }

 private:
  double bound_;
  double left_;
};

// The load work of the file being played on this thread: a metafile nested in an image, and
// every playback pass of one file, charge the same budget. The first scope opened on a thread
// makes the budget; scopes opened inside it share it.
class FileWorkScope {
 public:
  FileWorkScope();
  ~FileWorkScope();
  FileWorkScope(const FileWorkScope&) = delete;
  FileWorkScope& operator=(const FileWorkScope&) = delete;

 private:
  bool outermost_;
};

// The budget of the innermost scope; outside any scope (a device context used on its own, as in
// tests) a budget without bound.
WorkBudget& FileWork();

}  // namespace korvel::metafile
