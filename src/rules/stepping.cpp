#include "rules/stepping.h"

#include <QStringList>
#include <limits>

namespace korvel::rules {

namespace {

constexpr int kMaxTries = 10;

int HexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// One or more digits of the base and nothing else; nullopt past the 32-bit range.
std::optional<std::int64_t> ParseDigits(QStringView digits, int base) {
  if (digits.isEmpty()) return std::nullopt;
  std::int64_t value = 0;
  for (QChar c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  return value;
}

// The number field: the longest of the one-, two- and three-character texts before the
// split point that parses, the last accepted one winning.
struct NumberField {
  int width = 0;
  std::int32_t number = 0;
};

NumberField FindNumberField(const QString& c3, const QString& c2, const QString& c1) {
  NumberField field;
  const QString candidates[] = {c1, c2 + c1, c3 + c2 + c1};
  for (int i = 0; i < 3; ++i) {
    if (const auto value = ParseIntegerText(candidates[i])) field = {i + 1, *value};
  }
  return field;
}

}  // namespace

std::optional<std::int32_t> ParseIntegerText(const QString& text) {
  QStringView rest(text);
  while (!rest.isEmpty() && rest.front() == u' ') rest = rest.mid(1);

  std::optional<std::int64_t> value;
  bool negative = false;
  if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X')) {
    value = ParseDigits(rest.mid(1), 16);
  } else if (rest.startsWith(u"0x") || rest.startsWith(u"0X")) {
    value = ParseDigits(rest.mid(2), 16);
  } else {
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
      negative = rest.front() == u'-';
      rest = rest.mid(1);
    }
    value = ParseDigits(rest, 10);
  }
  if (!value) return std::nullopt;
  const std::int64_t signedValue = negative ? -*value : *value;
  if (signedValue < std::numeric_limits<std::int32_t>::min() || signedValue > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(signedValue);
}

namespace {

// The path cut around a split point p (1-based position of a dot; 0 for none): head, the
// three characters before the dot, and the tail from the dot on. Joined, they give the path.
struct SplitPath {
  QString head, c3, c2, c1, tail;
};

SplitPath SplitAt(const QString& path, qsizetype p) {
  const auto charAt = [&](qsizetype position) { return position >= 1 ? path.mid(position - 1, 1) : QString(); };
  return {p > 4 ? path.left(p - 4) : QString(), charAt(p - 3), charAt(p - 2), charAt(p - 1),
          p > 0 ? path.mid(p - 1) : path};
}

}  // namespace

StepOutcome StepPicture(const QString& oldPath, int direction, const std::function<bool(const QString&)>& fileExists) {
  // The split point is the first dot of the whole path.
  SplitPath split = SplitAt(oldPath, oldPath.indexOf(u'.') + 1);
  NumberField field = FindNumberField(split.c3, split.c2, split.c1);
  // A dotted folder (/home/zhang.san, ~/.local) would hide every series below it: when its
  // dot gives no number field, the file name's own first dot is tried instead.
  const qsizetype nameStart = oldPath.lastIndexOf(u'/') + 1;
  const qsizetype firstDot = oldPath.indexOf(u'.');
  if (field.width == 0 && firstDot >= 0 && firstDot < nameStart) {
    const qsizetype nameDot = oldPath.indexOf(u'.', nameStart);
    if (nameDot >= 0) {
      split = SplitAt(oldPath, nameDot + 1);
      field = FindNumberField(split.c3, split.c2, split.c1);
    }
  }
  const auto& [head, c3, c2, c1, tail] = split;

  StepOutcome outcome;
  if (field.width == 0) {
    // Nothing to step: the probe would only re-test the old path, which changes nothing.
    outcome.candidate = oldPath;
    return outcome;
  }
  outcome.hasNumberField = true;

  const QString fieldPrefix = field.width == 1 ? c3 + c2 : field.width == 2 ? c3 : QString();
  // Through split, not the bindings: C++17 lambdas may not capture structured bindings.
  const auto candidateFor = [&](const QString& numberText) {
    return split.head + fieldPrefix + numberText + split.tail;
  };

  std::int32_t number = field.number;
  for (int tries = 0; tries < kMaxTries; ++tries) {
    number += direction;
    const QString decimal = QString::number(number);

    // Leading zeros are kept only where the zero-padded file exists; a number that
    // outgrows its field simply grows.
    QString numberText = decimal;
    QStringList padded;
    const QString oneZero = QStringLiteral("0") + decimal;
    if (field.width == 2 && number < 10) padded = {oneZero};
    if (field.width == 3 && number < 10) padded = {QStringLiteral("00") + decimal, oneZero};
    if (field.width == 3 && number >= 10 && number < 100) padded = {oneZero};
    for (const QString& text : padded) {
      if (fileExists(candidateFor(text))) {
        numberText = text;
        break;
      }
    }

    outcome.candidate = candidateFor(numberText);
    outcome.designation = numberText + tail;
    outcome.found = fileExists(outcome.candidate);
    if (outcome.found) break;
  }
  return outcome;
}

}  // namespace korvel::rules
