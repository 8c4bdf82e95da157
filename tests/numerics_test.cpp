// The printed numbers against exact and high-precision reference values, on
// the inputs where double arithmetic goes wrong most easily.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numerics_cases.hpp"
#include "program.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

std::string show(const Coefficients& k) {
  return std::to_string(k.a) + " " + std::to_string(k.b) + " " + std::to_string(k.c);
}

void expectTrueToSixDigits(const std::vector<Coefficients>& cases) {
  for (const Coefficients& k : cases) {
    SCOPED_TRACE("input " + show(k));
    const Outcome result = run(show(k) + "\n");
    // One deadline, not one per triple, for a program that hangs.
    ASSERT_FALSE(result.timed_out) << "the rest not run";
    expectCleanExit(result);
    EXPECT_EQ(checkTranscript(k, result.out), "");
  }
}

TEST(Numerics, FibonacciFamilyGetsTheSignOfTinyDiscriminants) {
  const std::vector<Coefficients> cases = fibonacciFamily();
  EXPECT_EQ(cases.size(), 88U);
  expectTrueToSixDigits(cases);
}

TEST(Numerics, NearDoubleRootsAreCountedExactly) { expectTrueToSixDigits(nearDoubleRoots()); }

TEST(Numerics, CancellationDoesNotDestroyTheSmallRoot) { expectTrueToSixDigits(cancellingRoots()); }

TEST(Numerics, ExactZeroRootsBesideARoundedSquare) {
  expectTrueToSixDigits(zeroRootsBesideARoundedSquare());
}

// A correctly computed double may print as either neighbour of a midpoint.
TEST(Numerics, RootsNextToASixDigitMidpoint) {
  expectTrueToSixDigits(rootsNextToASixDigitMidpoint());
}

// The checker is the judge of every numerics test and of the fuzzing replay:
// it takes either neighbour only beside a midpoint, and is strict elsewhere.
struct OtherRounding {
  std::string printed;  // the program's x1
  std::string other;    // the other six-digit neighbour of the true root
  Coefficients k;
  bool either_is_right;  // true when the root is within a few ulp of their midpoint
};

TEST(ReferenceChecker, TakesTheOtherNeighbourOnlyBesideAMidpoint) {
  const OtherRounding cases[] = {
      {"0.435686", "0.435687", {2084711229, 0, -395725569}, true},        // 9e-19 from it
      {"1.23456", "1.23457", {200000, -446913, 246913}, true},            // exactly on it
      {"1.23457", "1.23456", {300000000, -70369500, -370369501}, false},  // 1.5e-9 above it
      {"1.41421", "1.41422", {1, 0, -2}, false},
  };
  for (const OtherRounding& c : cases) {
    const Outcome result = run(show(c.k) + "\n");
    EXPECT_EQ(checkTranscript(c.k, result.out), "") << show(c.k);
    const std::string line = "x1 = " + c.printed + "\n";
    std::string forged = result.out;
    const std::size_t at = forged.find(line);
    ASSERT_NE(at, std::string::npos) << result.out;
    forged.replace(at, line.size(), "x1 = " + c.other + "\n");
    EXPECT_EQ(checkTranscript(c.k, forged).empty(), c.either_is_right) << show(c.k);
  }
}

// In shards, so that they run in parallel.
constexpr int kShards = 8;
class SeededRandomTriples : public testing::TestWithParam<int> {};

TEST_P(SeededRandomTriples, AreRight) {
  static const std::vector<Coefficients> all = seededRandomTriples();
  std::vector<Coefficients> shard;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += kShards) {
    shard.push_back(all[i]);
  }
  expectTrueToSixDigits(shard);
}

INSTANTIATE_TEST_SUITE_P(Numerics, SeededRandomTriples, testing::Range(0, kShards));

}  // namespace
}  // namespace quadratic_test
