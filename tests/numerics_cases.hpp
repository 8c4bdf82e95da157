// The triples on which double arithmetic goes wrong most easily, for the
// black-box numerics suite and for the bit-for-bit check of other machines'
// builds.
#pragma once

#include <vector>

#include "reference.hpp"

namespace quadratic_test {

// F(n) x^2 - 2 F(n-1) x + F(n-2): b^2 - 4ac = 4 (-1)^n, hidden under
// products near 2^62 when n is large; 88 triples, n = 2 .. 45.
std::vector<Coefficients> fibonacciFamily();
// D = 0, 1 and 1 - 4k beside a, c near 10^9, and at the top of the range.
std::vector<Coefficients> nearDoubleRoots();
// A small root beside a large one, where -b + sqrt(D) cancels.
std::vector<Coefficients> cancellingRoots();
// a x^2 + b x = 0 with b*b above 2^53, so that it is rounded: one root is
// exactly 0 only if sqrt(b*b) comes out as |b|. Wider intermediates (x87) and
// a C library fma that rounds twice both break that.
std::vector<Coefficients> zeroRootsBesideARoundedSquare();
// a x^2 + c = 0 whose root sqrt(-c/a) lies within about 1e-18 of a midpoint
// between six-digit decimals: -c/a is the closest fraction to the midpoint's
// square with 32-bit terms (the last continued-fraction convergent that fits).
std::vector<Coefficients> rootsNextToASixDigitMidpoint();
// Uniform 32-bit triples, small ones, and ones with b^2 close to 4ac, from a
// fixed seed.
std::vector<Coefficients> seededRandomTriples();

}  // namespace quadratic_test
