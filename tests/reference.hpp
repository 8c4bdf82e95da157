// Reference answers computed without the program's formulas: the exact
// discriminant in 128-bit integers and the roots in 256-bit MPFR arithmetic.
#pragma once

#include <string>

namespace quadratic_test {

// A GCC and Clang extension, wide enough for b*b - 4ac of 32-bit values.
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

struct Coefficients {
  int a;
  int b;
  int c;
};

Int128 exactDiscriminant(const Coefficients& k);

// b*b - 4ac correctly rounded to double (to nearest, ties to even).
double roundedDiscriminant(const Coefficients& k);

// Checks a program's whole standard output, prompt included, for a run that
// held `k`: texts, order of lines, the branch taken by the exact sign of
// b*b - 4ac, and every number equal to the true value rounded to six
// significant digits. Returns an empty string when it is right, otherwise
// what is wrong.
std::string checkTranscript(const Coefficients& k, const std::string& out);

}  // namespace quadratic_test
