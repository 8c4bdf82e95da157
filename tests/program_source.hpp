// The program's one source file, compiled into a test or a tool with the
// program's own options, its entry point renamed out of the way; and one
// triple's answer as the program works it out and prints it.
#pragma once

#define main quadratic_main
#include "main.cpp"  // NOLINT(bugprone-suspicious-include): the program is one file
#undef main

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

// The discriminant and both roots in the output's own notation, then their
// bits in hex: what the checker that other machines run prints, and what the
// host compares with it.
inline std::string answerLine(const QuadraticEquation& q) {
  const double values[] = {q.getDiscriminant(), q.getRoot1(), q.getRoot2()};
  std::ostringstream line;
  line << values[0] << ' ' << values[1] << ' ' << values[2] << std::hex;
  for (const double v : values) line << ' ' << bitsOf(v);
  return line.str();
}

}  // namespace quadratic_test
