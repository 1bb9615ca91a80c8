#pragma once
// Stepping through a numbered picture series (A01.wmf -> A02.wmf ...).
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvel::rules {

// Integer parse of a short text: leading blanks, optional sign and decimal digits, or
// "$", "x", "X", "0x", "0X" and hex digits; nothing may follow; 32-bit signed range.
std::optional<std::int32_t> ParseIntegerText(const QString& text);

struct StepOutcome {
  bool hasNumberField = false;  // false: nothing to step, nothing changes
  QString candidate;            // the last candidate built (found or not); load this
  bool found = false;           // whether the last file test found it
  QString designation;          // number text + tail, shown after the title prefix
};

// Probes up to ten numbers in direction (+1 or -1) from oldPath, asking fileExists
// for each candidate name; never lists a folder.
StepOutcome StepPicture(const QString& oldPath, int direction, const std::function<bool(const QString&)>& fileExists);

}  // namespace korvel::rules
