// The dialogue's fixed texts, for building expected output in tests.
#pragma once

#include <string>

namespace quadratic_test {

inline const std::string kPrompt = "Please enter 3 values (separated by spaces) and hit return: ";
inline const std::string kWarning =
    "Constructor: Warning - coefficient a is zero! Cannot resolve roots.\n";

// What comes before the number on each line, for the values the run holds
// ("1, -3, 2").
inline std::string discriminantIs(const std::string& abc) {
  return "The Descriminant for a,b,c = (" + abc + ") = ";
}
inline std::string oneRootIs(const std::string& abc) {
  return "There is only ONE ROOT for a,b,c = (" + abc + "): x = ";
}
inline std::string root1Is(const std::string& abc) {
  return "Root 1 of a,b,c = (" + abc + "): x1 = ";
}
inline std::string root2Is(const std::string& abc) {
  return "Root 2 of a,b,c = (" + abc + "): x2 = ";
}
inline std::string noRootsLine(const std::string& abc) {
  return "The quadratic equation with a,b,c = (" + abc + ") has no real roots\n";
}

// Expected output after the prompt.
inline std::string discriminant(const std::string& abc, const std::string& d) {
  return discriminantIs(abc) + d + "\n";
}
inline std::string oneRoot(const std::string& abc, const std::string& x) {
  return discriminant(abc, "0") + oneRootIs(abc) + x + "\n";
}
inline std::string twoRoots(const std::string& abc, const std::string& d, const std::string& x1,
                            const std::string& x2) {
  return discriminant(abc, d) + root1Is(abc) + x1 + "\n" + root2Is(abc) + x2 + "\n";
}
inline std::string noRoots(const std::string& abc, const std::string& d) {
  return discriminant(abc, d) + noRootsLine(abc);
}
inline std::string zeroA(const std::string& abc) { return kWarning + noRoots(abc, "-1"); }

// Output as a terminal shows it: each line break a carriage return and a
// line feed.
inline std::string asATerminalShowsIt(const std::string& text) {
  std::string shown;
  for (const char ch : text) shown += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return shown;
}

}  // namespace quadratic_test
