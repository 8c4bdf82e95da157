// The input rules, modelled on their own, without any stream library: the
// values a run holds after reading a given standard input.
#pragma once

#include <string_view>

#include "reference.hpp"

namespace quadratic_test {

// Starting from 2, 3, -4, reads a, b and c: white space is skipped, a value
// is an optional sign and decimal digits ending at the first other character,
// no digits give 0 and stop, out of range gives the nearest bound and stops,
// and input that ends before a value begins leaves it and the rest unchanged.
Coefficients valuesAfterReading(std::string_view input);

}  // namespace quadratic_test
