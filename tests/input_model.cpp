/*
 * Reads three integers through one cursor, which is the returned `consumed` itself, so every early
 * return reports exactly how far the reading got. A stop leaves the later values at their
 * defaults.
 */
#include "input_model.hpp"

#include <algorithm>
#include <cstdint>

namespace quadratic_test {
namespace {

bool isSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Reads the digits at `i`, saturating: a digit string may be any length.
std::int64_t magnitudeAt(std::string_view input, std::size_t& i) {
  constexpr std::int64_t kPastEveryBound = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; i < input.size() && isDigit(input[i]); ++i) {
    // Capping at each step keeps the next product far inside 64 bits, and once at the cap the
    // result stays there while the remaining digits are still consumed.
    magnitude = std::min(magnitude * 10 + (input[i] - '0'), kPastEveryBound);
  }
  return magnitude;
}

}  // namespace

Reading readInput(std::string_view input) {
  Reading r{{2, 3, -4}, 0};
  std::size_t& i = r.consumed;
  for (int* slot : {&r.values.a, &r.values.b, &r.values.c}) {
    while (i < input.size() && isSpace(input[i])) ++i;
    if (i == input.size()) return r;  // ended before a value began
    const bool negative = input[i] == '-';
    if (input[i] == '+' || input[i] == '-') ++i;
    // A lone sign is already consumed here: "-x" gives 0 with one character consumed.
    if (i == input.size() || !isDigit(input[i])) {
      *slot = 0;
      return r;
    }
    const std::int64_t magnitude = magnitudeAt(input, i);
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN) {
      *slot = value > 0 ? INT32_MAX : INT32_MIN;
      return r;
    }
    *slot = static_cast<int>(value);
  }
  return r;
}

}  // namespace quadratic_test
