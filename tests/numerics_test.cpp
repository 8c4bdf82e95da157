// The printed numbers against exact and high-precision reference values, on
// the inputs where double arithmetic goes wrong most easily.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "program.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

std::string show(const Coefficients& k) {
  return std::to_string(k.a) + " " + std::to_string(k.b) + " " + std::to_string(k.c);
}

void expectTrueToSixDigits(const std::vector<Coefficients>& cases) {
  for (const Coefficients& k : cases) {
    const Outcome result = run(show(k) + "\n");
    ASSERT_FALSE(result.timed_out) << show(k);
    EXPECT_EQ(checkTranscript(k, result.out), "") << "input " << show(k);
    EXPECT_EQ(result.err, "") << show(k);
    EXPECT_EQ(result.status, 0) << show(k);
  }
}

constexpr std::int64_t kMax = 2147483647;

// F(n) x^2 - 2 F(n-1) x + F(n-2): b^2 - 4ac = 4 (-1)^n, hidden under
// products near 2^62 when n is large.
TEST(Numerics, FibonacciFamilyGetsTheSignOfTinyDiscriminants) {
  std::vector<Coefficients> cases;
  std::int64_t f[47] = {0, 1};
  for (int n = 2; n < 47; ++n) f[n] = f[n - 1] + f[n - 2];
  for (int n = 2; n < 47 && 2 * f[n - 1] <= kMax; ++n) {
    const auto a = static_cast<int>(f[n]);
    const auto b = static_cast<int>(2 * f[n - 1]);
    const auto c = static_cast<int>(f[n - 2]);
    cases.push_back({a, -b, c});
    cases.push_back({-a, b, -c});
  }
  EXPECT_EQ(cases.size(), 88U);  // n = 2 .. 45
  expectTrueToSixDigits(cases);
}

TEST(Numerics, NearDoubleRootsAreCountedExactly) {
  std::vector<Coefficients> cases;
  for (int k = 999999950; k <= 1000000050; k += 5) {
    cases.push_back({k, 2 * k + 1, k + 1});    // D = 1
    cases.push_back({k, 2 * k, k});            // D = 0
    cases.push_back({k, 2 * k - 1, k});        // D = 1 - 4k < 0
    cases.push_back({-k, 2 * k + 1, -k - 1});  // D = 1, a < 0
  }
  cases.push_back({1073741823, 2147483646, 1073741823});   // D = 0 at the top of the range
  cases.push_back({1073741824, -2147483647, 1073741823});  // D = 1
  expectTrueToSixDigits(cases);
}

TEST(Numerics, CancellationDoesNotDestroyTheSmallRoot) {
  expectTrueToSixDigits({
      {1, 1000000000, 1},
      {1, -1000000000, 1},
      {-3, -2147483647, 7},
      {-3, 2147483647, 7},
      {1, 2147483647, 1},
      {1, -2147483648, -1},
      {2147483647, -2147483648, 1},
      {7, 65536, -1},
      {-1, 123456789, 1},
      {1000, 999999999, -1},
  });
}

TEST(Numerics, SeededRandomTriplesAreRight) {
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
    const std::int64_t c = b * b / (4 * a) + nudge(gen);
    if (c > kMax) continue;
    cases.push_back({static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  expectTrueToSixDigits(cases);
}

}  // namespace
}  // namespace quadratic_test
