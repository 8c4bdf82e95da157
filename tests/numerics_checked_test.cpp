// The program's arithmetic as the build under test does it, checked in one
// run however slowly that build's processes start: the checker, built from
// the program's source with the program's own options, answers every triple
// of the numerics suite and more. Each answer must be the host's own bit for
// bit, printed digits included, and every discriminant b*b - 4ac correctly
// rounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numerics_cases.hpp"
#include "program.hpp"
#include "program_source.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

// Every family of the numerics suite, and uniform triples and triples of
// random magnitudes, so that every size of b^2 beside 4ac occurs.
std::vector<Coefficients> everyTriple() {
  std::vector<Coefficients> all;
  for (const auto& family :
       {fibonacciFamily(), nearDoubleRoots(), cancellingRoots(), zeroRootsBesideARoundedSquare(),
        rootsNextToASixDigitMidpoint(), seededRandomTriples()}) {
    all.insert(all.end(), family.begin(), family.end());
  }
  std::mt19937_64 gen(29);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  std::uniform_int_distribution<std::int64_t> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int> shift(0, 31);
  for (int i = 0; i < 10000; ++i) {
    all.push_back(
        {static_cast<int>(any(gen)), static_cast<int>(any(gen)), static_cast<int>(any(gen))});
    all.push_back({static_cast<int>(any(gen) >> shift(gen)),
                   static_cast<int>(any(gen) >> shift(gen)),
                   static_cast<int>(any(gen) >> shift(gen))});
  }
  // a = 0 is the dialogue's case, not the arithmetic's.
  all.erase(std::remove_if(all.begin(), all.end(), [](const Coefficients& k) { return k.a == 0; }),
            all.end());
  return all;
}

TEST(Numerics, CheckerBuiltAsTheProgramAgreesWithTheHostBitForBit) {
  const std::vector<Coefficients> triples = everyTriple();
  std::string input;
  for (const Coefficients& k : triples) {
    input += std::to_string(k.a) + " " + std::to_string(k.b) + " " + std::to_string(k.c) + "\n";
  }
  quadratic_test::Setup setup;
  setup.program = checkerCommand();
  setup.timeout = Millis(40000);
  setup.kept_bytes = std::size_t{16} << 20;  // ten times its 1.5 MB
  const Outcome result = run(input, setup);
  expectCleanExit(result);
  std::istringstream lines(result.out);
  std::size_t wrong = 0;
  std::size_t count = 0;
  for (std::string line; count < triples.size() && std::getline(lines, line); ++count) {
    const Coefficients& k = triples[count];
    const QuadraticEquation q(k.a, k.b, k.c);
    const std::string want = answerLine(q);
    const bool rounded = bitsOf(q.getDiscriminant()) == bitsOf(roundedDiscriminant(k));
    if ((line != want || !rounded) && ++wrong <= 5) {
      ADD_FAILURE() << k.a << " " << k.b << " " << k.c << ": the build under test gives '" << line
                    << "', the host '" << want << "'"
                    << (rounded ? "" : ", and b*b - 4ac is not correctly rounded");
    }
  }
  EXPECT_EQ(count, triples.size()) << "answers for only " << count << " triples";
  EXPECT_EQ(wrong, 0U) << "wrong in " << wrong << " of " << triples.size() << " triples";
}

}  // namespace
}  // namespace quadratic_test
