#include "reference.hpp"

#include <mpfr.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dialogue_text.hpp"

namespace quadratic_test {
namespace {

constexpr mpfr_prec_t kBits = 256;

// Owns one MPFR number.
class Real {
 public:
  Real() { mpfr_init2(v_, kBits); }
  ~Real() { mpfr_clear(v_); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

std::string toDecimal(Int128 v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  UInt128 u = static_cast<UInt128>(v);
  if (negative) u = -u;
  std::string digits;
  for (; u != 0; u /= 10) digits.insert(digits.begin(), static_cast<char>('0' + int(u % 10)));
  return negative ? "-" + digits : digits;
}

// The six-significant-digit decimal next to x in direction `rnd`.
void neighbour(mpfr_ptr out, mpfr_srcptr x, mpfr_rnd_t rnd) {
  mpfr_exp_t exp = 0;
  char* digits = mpfr_get_str(nullptr, &exp, 10, 6, x, rnd);
  const std::string text = std::string(digits) + "e" + std::to_string(exp - 6);
  mpfr_free_str(digits);
  mpfr_set_str(out, text.c_str(), 10, MPFR_RNDN);
}

// True when |p - q| is negligible beside |x|.
bool same(mpfr_srcptr p, mpfr_srcptr q, mpfr_srcptr x) {
  Real diff;
  mpfr_sub(diff.get(), p, q, MPFR_RNDN);
  mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
  Real slack;
  mpfr_abs(slack.get(), x, MPFR_RNDN);
  mpfr_mul_2si(slack.get(), slack.get(), -200, MPFR_RNDN);
  return mpfr_lessequal_p(diff.get(), slack.get()) != 0;
}

// A double is at best the nearest one to the true value, and the program's
// roots are a few units in the last place from that. Within so much of the
// midpoint between the six-digit neighbours, either may be printed.
constexpr long kUlpsNearMidpoint = 4;

bool nearMidpoint(mpfr_srcptr x, mpfr_srcptr low, mpfr_srcptr high) {
  Real mid;
  mpfr_add(mid.get(), low, high, MPFR_RNDN);
  mpfr_div_2ui(mid.get(), mid.get(), 1, MPFR_RNDN);
  Real gap;
  mpfr_sub(gap.get(), x, mid.get(), MPFR_RNDN);
  mpfr_abs(gap.get(), gap.get(), MPFR_RNDN);
  // A double's unit in the last place at x: 2^(e - 53) for x = f * 2^e, 1/2 <= |f| < 1.
  Real tolerance;
  mpfr_set_si_2exp(tolerance.get(), kUlpsNearMidpoint, mpfr_get_exp(x) - 53, MPFR_RNDN);
  return mpfr_lessequal_p(gap.get(), tolerance.get()) != 0;
}

// Whether `printed` is the default-notation text of x rounded to six
// significant digits. Near the midpoint between two neighbours either one is
// right. A zero root's sign follows the leading coefficient.
std::string checkNumber(const std::string& printed, mpfr_srcptr x, int zero_sign) {
  if (mpfr_zero_p(x)) {
    const char* want = zero_sign < 0 ? "-0" : "0";
    return printed == want ? "" : "printed " + printed + ", the value is " + want;
  }
  Real p;
  if (printed.empty() || mpfr_set_str(p.get(), printed.c_str(), 10, MPFR_RNDN) != 0) {
    return "not a number: '" + printed + "'";
  }
  char canonical[64];
  mpfr_snprintf(canonical, sizeof canonical, "%.6Rg", p.get());
  if (printed != canonical) return "printed " + printed + ", the default notation is " + canonical;

  Real low;
  Real high;
  neighbour(low.get(), x, MPFR_RNDZ);
  neighbour(high.get(), x, MPFR_RNDA);
  const bool is_low = same(p.get(), low.get(), x);
  if (!is_low && !same(p.get(), high.get(), x)) {
    return "printed " + printed + ", not a six-digit neighbour of the true value";
  }
  if (nearMidpoint(x, low.get(), high.get())) return "";
  Real mine;
  Real other;
  mpfr_sub(mine.get(), p.get(), x, MPFR_RNDN);
  mpfr_abs(mine.get(), mine.get(), MPFR_RNDN);
  mpfr_sub(other.get(), is_low ? high.get() : low.get(), x, MPFR_RNDN);
  mpfr_abs(other.get(), other.get(), MPFR_RNDN);
  if (mpfr_greater_p(mine.get(), other.get()) != 0) {
    char truth[80];
    mpfr_snprintf(truth, sizeof truth, "%.15Rg", x);
    return "printed " + printed + ", but the true value " + truth + " rounds the other way";
  }
  return "";
}

// Consumes `prefix` + number + "\n" from the front of `rest`, checking the number.
std::string expectLine(std::string& rest, const std::string& prefix, mpfr_srcptr x, int zero_sign) {
  if (rest.compare(0, prefix.size(), prefix) != 0) {
    return "expected a line starting '" + prefix + "', got '" + rest.substr(0, 120) + "'";
  }
  const std::size_t end = rest.find('\n', prefix.size());
  if (end == std::string::npos) return "unterminated line '" + rest + "'";
  const std::string number = rest.substr(prefix.size(), end - prefix.size());
  rest.erase(0, end + 1);
  const std::string why = checkNumber(number, x, zero_sign);
  return why.empty() ? "" : prefix + why;
}

std::string expectText(std::string& rest, const std::string& text) {
  if (rest.compare(0, text.size(), text) != 0) {
    return "expected '" + text + "', got '" + rest.substr(0, 120) + "'";
  }
  rest.erase(0, text.size());
  return "";
}

}  // namespace

Int128 exactDiscriminant(const Coefficients& k) {
  return static_cast<Int128>(k.b) * k.b - 4 * static_cast<Int128>(k.a) * k.c;
}

double roundedDiscriminant(const Coefficients& k) {
  Real d;
  mpfr_set_str(d.get(), toDecimal(exactDiscriminant(k)).c_str(), 10, MPFR_RNDN);  // exact
  return mpfr_get_d(d.get(), MPFR_RNDN);
}

std::string checkTranscript(const Coefficients& k, const std::string& out) {
  std::string rest = out;
  const std::string abc =
      std::to_string(k.a) + ", " + std::to_string(k.b) + ", " + std::to_string(k.c);
  std::string why = expectText(rest, kPrompt);
  if (!why.empty()) return why;

  if (k.a == 0) {
    why = expectText(rest, zeroA(abc));
    return !why.empty() ? why : rest.empty() ? "" : "unexpected output '" + rest + "'";
  }

  const Int128 exact = exactDiscriminant(k);
  Real d;
  mpfr_set_str(d.get(), toDecimal(exact).c_str(), 10, MPFR_RNDN);
  if (!(why = expectLine(rest, discriminantIs(abc), d.get(), 1)).empty()) return why;

  const int zero_sign = k.a < 0 ? -1 : 1;
  Real s;
  Real x1;
  Real x2;
  Real two_a;
  mpfr_set_si(two_a.get(), 2L * k.a, MPFR_RNDN);
  if (exact >= 0) mpfr_sqrt(s.get(), d.get(), MPFR_RNDN);
  // x1 = (-b + sqrt(D)) / 2a, x2 = (-b - sqrt(D)) / 2a
  mpfr_sub_si(x1.get(), s.get(), k.b, MPFR_RNDN);
  mpfr_div(x1.get(), x1.get(), two_a.get(), MPFR_RNDN);
  mpfr_neg(x2.get(), s.get(), MPFR_RNDN);
  mpfr_sub_si(x2.get(), x2.get(), k.b, MPFR_RNDN);
  mpfr_div(x2.get(), x2.get(), two_a.get(), MPFR_RNDN);

  if (exact == 0) {
    why = expectLine(rest, oneRootIs(abc), x1.get(), zero_sign);
  } else if (exact > 0) {
    why = expectLine(rest, root1Is(abc), x1.get(), zero_sign);
    if (why.empty()) why = expectLine(rest, root2Is(abc), x2.get(), zero_sign);
  } else {
    why = expectText(rest, noRootsLine(abc));
  }
  return !why.empty() ? why : rest.empty() ? "" : "unexpected output '" + rest + "'";
}

}  // namespace quadratic_test
