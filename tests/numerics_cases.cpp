/*
 * Each function builds its own list by formula, by hand or from a generator it creates and seeds
 * itself, so no call affects another. Values that can exceed 32 bits are computed in wider
 * integers and narrowed once known to fit. The seeded random triples can have a = 0.
 */
#include "numerics_cases.hpp"

#include <cstdint>
#include <random>
#include <utility>

namespace quadratic_test {
namespace {

constexpr std::int64_t kMax = 2147483647;

}  // namespace

std::vector<Coefficients> fibonacciFamily() {
  std::vector<Coefficients> cases;
  std::int64_t f[47] = {0, 1};
  for (int n = 2; n < 47; ++n) f[n] = f[n - 1] + f[n - 2];
  // Stops after n = 45, since 2 * f[45] is past the 32-bit limit. The sign of D alternates: n = 4
  // gives 3, -4, 1 with D = 4, and n = 5 gives 5, -6, 2 with D = -4.
  for (int n = 2; n < 47 && 2 * f[n - 1] <= kMax; ++n) {
    const auto a = static_cast<int>(f[n]);
    const auto b = static_cast<int>(2 * f[n - 1]);
    const auto c = static_cast<int>(f[n - 2]);
    cases.push_back({a, -b, c});
    cases.push_back({-a, b, -c});
  }
  return cases;
}

std::vector<Coefficients> nearDoubleRoots() {
  std::vector<Coefficients> cases;
  for (int k = 999999950; k <= 1000000050; k += 5) {
    cases.push_back({k, 2 * k + 1, k + 1});    // D = 1
    cases.push_back({k, 2 * k, k});            // D = 0
    cases.push_back({k, 2 * k - 1, k});        // D = 1 - 4k < 0
    cases.push_back({-k, 2 * k + 1, -k - 1});  // D = 1, a < 0
  }
  cases.push_back({1073741823, 2147483646, 1073741823});   // D = 0 at the top of the range
  cases.push_back({1073741824, -2147483647, 1073741823});  // D = 1
  return cases;
}

// For 1, 1000000000, 1, D is 10^18 - 4, which rounds to 10^18 as a double, so -b + sqrt(D) gives 0
// although that root is about -10^-9.
std::vector<Coefficients> cancellingRoots() {
  return {
      {1, 1000000000, 1}, {1, -1000000000, 1},   {-3, -2147483647, 7},         {-3, 2147483647, 7},
      {1, 2147483647, 1}, {1, -2147483648, -1},  {2147483647, -2147483648, 1}, {7, 65536, -1},
      {-1, 123456789, 1}, {1000, 999999999, -1},
  };
}

std::vector<Coefficients> zeroRootsBesideARoundedSquare() {
  std::mt19937_64 gen(7106);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  std::uniform_int_distribution<std::int64_t> any(-kMax - 1, kMax);
  std::uniform_int_distribution<std::int64_t> large(std::int64_t{1} << 27, kMax);
  std::vector<Coefficients> cases;
  while (cases.size() < 200) {
    const auto a = static_cast<int>(any(gen));
    const auto b = static_cast<int>(large(gen) * (cases.size() % 2 == 0 ? 1 : -1));
    if (a != 0) cases.push_back({a, b, 0});
  }
  return cases;
}

std::vector<Coefficients> rootsNextToASixDigitMidpoint() {
  std::mt19937_64 gen(4356865);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  std::uniform_int_distribution<std::int64_t> digits(100000, 999999);
  std::vector<Coefficients> cases = {{2084711229, 0, -395725569}};
  for (int scale = 3; scale <= 11; ++scale) {  // roots from about 1e-4 to 1e4
    for (int i = 0; i < 6; ++i) {
      const Int128 mid = digits(gen) * 10 + 5;  // the midpoint is mid / 10^scale
      Int128 num = mid * mid;
      Int128 den = 1;
      for (int j = 0; j < 2 * scale; ++j) den *= 10;
      Int128 p[2] = {0, 1};  // convergents p/q
      Int128 q[2] = {1, 0};
      while (den != 0) {
        // Each round takes the whole part, then goes on with the reciprocal of the remainder:
        // 649/200 gives term 3 and 3/1, then 200/49 gives term 4 and (4*3 + 1)/(4*1 + 0) = 13/4.
        const Int128 term = num / den;
        const Int128 next_p = term * p[1] + p[0];
        const Int128 next_q = term * q[1] + q[0];
        // Tested before the shift, so p[1]/q[1] stays the last pair that fits. The first round
        // passes with q = 1, so a is never 0.
        if (next_p > kMax || next_q > kMax) break;
        p[0] = p[1];
        p[1] = next_p;
        q[0] = q[1];
        q[1] = next_q;
        num -= term * den;
        std::swap(num, den);
      }
      const auto a = static_cast<int>(q[1]);
      const auto c = static_cast<int>(p[1]);
      cases.push_back({a, 0, -c});
      cases.push_back({-a, 0, c});
    }
  }
  return cases;
}

std::vector<Coefficients> seededRandomTriples() {
  // A fixed seed, so that a failure can be reproduced.
  std::mt19937_64 gen(20261220);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  std::uniform_int_distribution<std::int64_t> any(-kMax - 1, kMax);
  std::uniform_int_distribution<int> small(-100, 100);
  std::vector<Coefficients> cases;
  cases.reserve(3000);
  for (int i = 0; i < 1200; ++i) {
    cases.push_back(
        {static_cast<int>(any(gen)), static_cast<int>(any(gen)), static_cast<int>(any(gen))});
  }
  for (int i = 0; i < 800; ++i) cases.push_back({small(gen), small(gen), small(gen)});
  // b^2 close to 4ac: c chosen next to b^2 / 4a, so D is small beside b^2.
  std::uniform_int_distribution<std::int64_t> mid(1, 46340);
  std::uniform_int_distribution<int> nudge(-3, 3);
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t a = mid(gen);
    const std::int64_t b = 2 * a * mid(gen) % kMax * (i % 2 == 0 ? 1 : -1);
    // With a = 3 and b = 30, 900 / 12 is 75; a nudge of 1 makes c 76 and D = 900 - 912 = -12.
    const std::int64_t c = b * b / (4 * a) + nudge(gen);
    // c cannot fall below -3, so only the upper limit needs a test; each skip leaves the list one
    // shorter.
    if (c > kMax) continue;
    cases.push_back({static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  return cases;
}

}  // namespace quadratic_test
