// The program's arithmetic on its own, built from its source with its own
// options for any machine: reads triples "a b c" (a not 0) and writes each
// one's answer line, so that a machine that is slow to start a process (an
// emulator) checks thousands of triples in one run.
#include "program_source.hpp"

int main() {
  std::ios_base::sync_with_stdio(false);
  int a = 0;
  int b = 0;
  int c = 0;
  while (std::cin >> a >> b >> c) {
    std::cout << quadratic_test::answerLine(QuadraticEquation(a, b, c)) << '\n';
  }
  std::cout.flush();
  return 0;
}
