#include "input_model.hpp"

#include <cstdint>

namespace quadratic_test {
namespace {

bool isSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr std::int64_t kPastEveryBound = std::int64_t{1} << 32;

}  // namespace

Coefficients valuesAfterReading(std::string_view input) {
  Coefficients k{2, 3, -4};
  std::size_t i = 0;
  for (int* slot : {&k.a, &k.b, &k.c}) {
    while (i < input.size() && isSpace(input[i])) ++i;
    if (i == input.size()) return k;  // ended before a value began
    const bool negative = input[i] == '-';
    if (input[i] == '+' || input[i] == '-') ++i;
    if (i == input.size() || !isDigit(input[i])) {
      *slot = 0;
      return k;
    }
    std::int64_t magnitude = 0;  // saturates: a digit string may be any length
    for (; i < input.size() && isDigit(input[i]); ++i) {
      magnitude = magnitude * 10 + (input[i] - '0');
      if (magnitude > kPastEveryBound) magnitude = kPastEveryBound;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN) {
      *slot = value > 0 ? INT32_MAX : INT32_MIN;
      return k;
    }
    *slot = static_cast<int>(value);
  }
  return k;
}

}  // namespace quadratic_test
