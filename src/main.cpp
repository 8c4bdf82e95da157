// quadratic: asks for three integer coefficients and solves a*x^2 + b*x + c = 0.
#include <cfloat>
#include <cmath>
#include <iostream>

// The printed digits are right only when every double operation is rounded
// once, to double, as IEEE 754 says. Builds that cannot promise that must
// not compile, rather than print wrong roots.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) || \
    defined(__NO_SIGNED_ZEROS__) || defined(__RECIPROCAL_MATH__) || defined(__ASSOCIATIVE_MATH__)
#error "quadratic needs IEEE 754 double arithmetic: -ffast-math, -Ofast and their parts (-ffinite-math-only, -fno-signed-zeros, -freciprocal-math) change the printed roots; build without them"
#endif
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "quadratic needs each double operation rounded to double (FLT_EVAL_METHOD 0), but this target keeps wider intermediates, as the x87 unit does; on 32-bit x86 build with -msse2 -mfpmath=sse, as the project's CMake build does"
#endif

// Everything that depends on the platform, in one place.
#if defined(__unix__) || defined(__APPLE__)
#include <csignal>

namespace platform {

// Output errors are ignored and the exit status is always 0, so a reader
// that goes away must make writes fail, not end the process.
inline void ignoreBrokenPipe() { (void)std::signal(SIGPIPE, SIG_IGN); }

// std::cin reads ahead in blocks. When standard input is a file, put its
// offset back just past the last character that reading consumed, as C stdio
// does at exit, so that the next reader of the file gets the rest. On a
// pipe or a terminal tellg() fails and nothing is done. (Where text mode
// translates line breaks, stream positions are not byte offsets: there the
// C library does not hand input back either.)
inline void handBackUnreadInput() {
  std::cin.clear();
  const std::streampos consumed = std::cin.tellg();
  if (consumed != std::streampos(-1)) {
    std::cin.seekg(consumed);
  }
}

}  // namespace platform
#else
namespace platform {
inline void ignoreBrokenPipe() {}
inline void handBackUnreadInput() {}
}  // namespace platform
#endif

class QuadraticEquation {
 public:
  QuadraticEquation(double _a, double _b, double _c) : a(_a), b(_b), c(_c) {
    if (a == 0.0) {
      std::cout << "Constructor: Warning - coefficient a is zero! Cannot resolve roots."
                << std::endl;
    }
  }

  // b*b - 4*a*c, or -1 when a is zero. The rounding error of (4*a)*c is
  // recovered exactly with an fma and added back, so that for 32-bit
  // coefficients the result is exact whenever |b*b - 4*a*c| < 2^53: it is zero
  // only for a true double root and its sign is always right.
  double getDiscriminant() const {
    if (a == 0.0) {
      return -1.0;
    }
    const double a4 = 4.0 * a;
    const double w = a4 * c;
    const double e = std::fma(-a4, c, w);
    const double f = std::fma(b, b, -w);
    return f + e;
  }

  // The root taken with +sqrt(D). When b > 0 the textbook form subtracts
  // nearly equal numbers, so the equivalent 2c / (-b - sqrt(D)) is used.
  double getRoot1() const {
    const double d = getDiscriminant();
    if (d < 0.0) {
      return 0.0;
    }
    const double s = std::sqrt(d);
    if (d > 0.0 && c != 0.0 && b > 0.0) {
      return (2.0 * c) / (-b - s);
    }
    return (s - b) / (2.0 * a);
  }

  // The root taken with -sqrt(D); the mirror image of getRoot1 for b < 0.
  double getRoot2() const {
    const double d = getDiscriminant();
    if (d < 0.0) {
      return 0.0;
    }
    const double s = std::sqrt(d);
    if (d > 0.0 && c != 0.0 && b < 0.0) {
      return (2.0 * c) / (s - b);
    }
    return (-b - s) / (2.0 * a);
  }

 private:
  double a, b, c;
};

int main() {
  platform::ignoreBrokenPipe();

  // Own buffers instead of a round trip through C stdio for every character.
  // std::cin stays tied to std::cout, and every line still ends in a flush;
  // what was read ahead is handed back before the run ends.
  std::ios_base::sync_with_stdio(false);

  int a = 2;
  int b = 3;
  int c = -4;

  std::cout << "Please enter 3 values (separated by spaces) and hit return: " << std::flush;
  std::cin >> a >> b >> c;

  const QuadraticEquation q(a, b, c);
  const double d = q.getDiscriminant();
  std::cout << "The Descriminant for a,b,c = (" << a << ", " << b << ", " << c << ") = " << d
            << std::endl;

  if (d == 0.0) {
    std::cout << "There is only ONE ROOT for a,b,c = (" << a << ", " << b << ", " << c
              << "): x = " << q.getRoot1() << std::endl;
  } else if (d > 0.0) {
    std::cout << "Root 1 of a,b,c = (" << a << ", " << b << ", " << c << "): x1 = " << q.getRoot1()
              << std::endl;
    std::cout << "Root 2 of a,b,c = (" << a << ", " << b << ", " << c << "): x2 = " << q.getRoot2()
              << std::endl;
  } else {
    std::cout << "The quadratic equation with a,b,c = (" << a << ", " << b << ", " << c
              << ") has no real roots" << std::endl;
  }
  platform::handBackUnreadInput();
  return 0;
}
