// The discriminant's last bits, which six printed digits cannot show: the
// class itself against b*b - 4ac worked out exactly and rounded once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ios>
#include <random>
#include <utility>
#include <vector>

#include "program_source.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

constexpr std::int64_t kMax = 2147483647;
constexpr std::int64_t kMin = -kMax - 1;
constexpr Int128 kTwo53 = Int128{1} << 53;

// Checks every triple (a must not be 0), bit for bit, signed zeros
// included; reports how many are wrong, and the first few.
void expectCorrectlyRounded(const std::vector<Coefficients>& cases) {
  std::size_t wrong = 0;
  for (const Coefficients& k : cases) {
    const double got = QuadraticEquation(k.a, k.b, k.c).getDiscriminant();
    const double want = roundedDiscriminant(k);
    if (bitsOf(got) != bitsOf(want) && ++wrong <= 5) {
      ADD_FAILURE() << k.a << " " << k.b << " " << k.c << ": got " << std::hexfloat << got
                    << ", but b*b - 4ac rounded is " << want;
    }
  }
  EXPECT_EQ(wrong, 0U) << "wrong in " << wrong << " of " << cases.size() << " triples";
}

// F(n) x^2 - 2 F(n-1) x + F(n-2), whose b^2 - 4ac is 4 (-1)^n under products
// near 2^62, and F(n) x^2 + F(n+1) x + F(n-1), with every sign.
TEST(Discriminant, KahansFibonacciFamily) {
  std::int64_t f[48] = {0, 1};
  for (int n = 2; n < 48; ++n) f[n] = f[n - 1] + f[n - 2];
  std::vector<Coefficients> cases;
  for (int n = 2; n < 47; ++n) {
    const std::int64_t rows[2][3] = {{f[n], -2 * f[n - 1], f[n - 2]}, {f[n], f[n + 1], f[n - 1]}};
    for (const auto& row : rows) {
      if (row[0] > kMax || row[1] > kMax || row[1] < kMin || row[2] > kMax) continue;
      const auto a = static_cast<int>(row[0]);
      const auto b = static_cast<int>(row[1]);
      const auto c = static_cast<int>(row[2]);
      cases.insert(cases.end(), {{a, b, c}, {-a, -b, -c}, {a, -b, c}, {-a, b, -c}});
    }
  }
  EXPECT_GT(cases.size(), 300U);
  expectCorrectlyRounded(cases);
}

// Uniform 32-bit triples, and triples whose coefficients have random
// magnitudes, so that every size of b^2 beside 4ac occurs.
TEST(Discriminant, RandomTriples) {
  std::mt19937_64 gen(17);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  std::uniform_int_distribution<std::int64_t> any(kMin, kMax);
  std::uniform_int_distribution<int> bits(0, 31);
  const auto mixed = [&] {
    const std::int64_t v = any(gen) >> bits(gen);
    return static_cast<int>(v);
  };
  std::vector<Coefficients> cases;
  for (int i = 0; i < 200000; ++i) {
    cases.push_back(
        {static_cast<int>(any(gen)), static_cast<int>(any(gen)), static_cast<int>(any(gen))});
    cases.push_back({mixed(), mixed(), mixed()});
  }
  cases.erase(
      std::remove_if(cases.begin(), cases.end(), [](const Coefficients& k) { return k.a == 0; }),
      cases.end());
  expectCorrectlyRounded(cases);
}

bool isPrime(std::int64_t n) {
  if (n % 2 == 0) return n == 2;
  for (std::int64_t f = 3; f * f <= n; f += 2) {
    if (n % f == 0) return false;
  }
  return n > 1;
}

// base^exp mod m, for m < 2^31.
std::int64_t powMod(Int128 base, std::int64_t exp, std::int64_t m) {
  Int128 result = 1;
  base %= m;
  if (base < 0) base += m;
  for (; exp > 0; exp /= 2, base = base * base % m) {
    if (exp % 2 == 1) result = result * base % m;
  }
  return static_cast<std::int64_t>(result);
}

// Up to `count` triples with b^2 - 4ac exactly `d` (0 or 1 mod 4), with large
// a and c, so that b*b and 4ac are far above d and rounded: for a prime
// a = p = 3 mod 4 between 2^29 and 2^31 in which d is a square, b = +-sqrt(d) mod p with
// the parity of d, and c = (b^2 - d) / 4p.
std::vector<Coefficients> withDiscriminant(Int128 d, std::mt19937_64& gen, std::size_t count) {
  std::uniform_int_distribution<std::int64_t> large(std::int64_t{1} << 27, kMax / 4 - 1);
  std::vector<Coefficients> cases;
  for (int tries = 0; cases.size() < count && tries < 2000; ++tries) {
    const std::int64_t p = 4 * large(gen) + 3;
    if (!isPrime(p)) continue;
    const std::int64_t r = powMod(d, (p + 1) / 4, p);
    if (Int128{r} * r % p != ((d % p) + p) % p) continue;  // d is no square mod p
    for (const std::int64_t root : {r, p - r}) {
      for (std::int64_t b = kMin + (root - kMin) % p; b <= kMax; b += p) {  // b = root mod p
        const Int128 rest = Int128{b} * b - d;
        const Int128 four_p = Int128{4} * p;
        if ((b - static_cast<std::int64_t>(d % 2)) % 2 != 0 || rest % four_p != 0) continue;
        const Int128 c = rest / four_p;
        if (c <= kMin || c > kMax) continue;
        const auto ia = static_cast<int>(p);
        const auto ib = static_cast<int>(b);
        const auto ic = static_cast<int>(c);
        cases.insert(cases.end(), {{ia, ib, ic}, {-ia, ib, -ic}});
      }
    }
  }
  return cases;
}

// b^2 - 4ac = d for every d of the right residue within `reach` of `centre`.
std::vector<Coefficients> discriminantsAround(Int128 centre, int reach, std::mt19937_64& gen) {
  std::vector<Coefficients> cases;
  for (Int128 d = centre - reach; d <= centre + reach; ++d) {
    const auto residue = static_cast<int>(((d % 4) + 4) % 4);
    if (residue > 1) continue;
    const std::vector<Coefficients> some = withDiscriminant(d, gen, 12);
    cases.insert(cases.end(), some.begin(), some.end());
  }
  return cases;
}

// Where doubles stop holding every whole number: a b^2 - 4ac below 2^53 in
// size must come out exact, although b*b - w may lie above it.
TEST(Discriminant, ExactJustInsideTwoToThe53) {
  std::mt19937_64 gen(53);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  std::vector<Coefficients> cases = {{1068220919, 1258721683, 368690841}};  // 2^53 - 19
  for (const Int128 edge : {kTwo53 - 65, 65 - kTwo53}) {
    const std::vector<Coefficients> inside = discriminantsAround(edge, 64, gen);
    cases.insert(cases.end(), inside.begin(), inside.end());
  }
  for (const Coefficients& k : cases) {
    const Int128 d = exactDiscriminant(k);
    ASSERT_TRUE(d < kTwo53 && d > -kTwo53) << k.a << " " << k.b << " " << k.c;
  }
  EXPECT_GT(cases.size(), 1500U);
  expectCorrectlyRounded(cases);
}

// Beside every power of two from 2^53 to 2^64, where the spacing of doubles
// doubles and halfway cases must round to even, on both sides of zero.
TEST(Discriminant, BesideEveryPowerOfTwoFromTwoToThe53) {
  std::mt19937_64 gen(66);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  std::vector<Coefficients> cases;
  for (int e = 53; e <= 64; ++e) {
    for (const Int128 power : {Int128{1} << e, -(Int128{1} << e)}) {
      const std::vector<Coefficients> beside = discriminantsAround(power, 8, gen);
      cases.insert(cases.end(), beside.begin(), beside.end());
    }
  }
  EXPECT_GT(cases.size(), 2500U);
  expectCorrectlyRounded(cases);
}

}  // namespace
}  // namespace quadratic_test
