// The input rules, modelled on their own, without any stream library: the
// values a run holds after reading a given standard input, and how much of
// it the reading consumed.
#pragma once

#include <cstddef>
#include <string_view>

#include "reference.hpp"

namespace quadratic_test {

struct Reading {
  Coefficients values;
  // Where a file on standard input is left: just past the last character
  // consumed. The character that ends a value is looked at, not consumed.
  std::size_t consumed;
};

// Starting from 2, 3, -4, reads a, b and c: white space is skipped, a value
// is an optional sign and decimal digits ending at the first other character,
// no digits give 0 and stop, out of range gives the nearest bound and stops,
// and input that ends before a value begins leaves it and the rest unchanged.
Reading readInput(std::string_view input);

}  // namespace quadratic_test
