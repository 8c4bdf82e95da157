// One triple's answer as the program works it out and prints it: the
// discriminant and both roots in the output's own notation, then their bits
// in hex. Included after the program's source, by the checker that other
// machines run and by the host's test that compares with it.
#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace quadratic_test {

inline std::uint64_t bitsOf(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline std::string answerLine(const QuadraticEquation& q) {
  const double values[] = {q.getDiscriminant(), q.getRoot1(), q.getRoot2()};
  std::ostringstream line;
  line << values[0] << ' ' << values[1] << ' ' << values[2] << std::hex;
  for (const double v : values) line << ' ' << bitsOf(v);
  return line.str();
}

}  // namespace quadratic_test
