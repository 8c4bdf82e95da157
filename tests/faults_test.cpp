// Whatever arrives on standard input, the run ends with status 0, writes
// nothing to standard error, and loses nothing of the dialogue. (What becomes
// of standard output is output_test.cpp's.)
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogue_text.hpp"
#include "program.hpp"

namespace quadratic_test {
namespace {

constexpr std::size_t k64MiB = std::size_t{64} << 20;

struct Fault {
  const char* name;
  Setup setup;
  std::string (*input)();
  bool endless;
  std::string after_prompt;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

std::string nothing() { return ""; }
std::string plain() { return "1 -3 2\n"; }
std::string ones() { return "1\n"; }
std::string spacesFirst() { return std::string(k64MiB, ' ') + "1 -3 2\n"; }
std::string hugeFirstValue() { return std::string(k64MiB, '7') + " 1 1\n"; }

Setup vmin0Terminal() {
  Setup setup = from(Stdin::Terminal);
  setup.vmin = 0;
  return setup;
}
Setup withArgs(std::vector<std::string> args) {
  Setup setup;
  setup.args = std::move(args);
  return setup;
}

const std::string kInitial = twoRoots("2, 3, -4", "41", "0.850781", "-2.35078");
const std::string kPlain = twoRoots("1, -3, 2", "1", "2", "1");

class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, RunCompletesWithNothingLost) {
  const Fault& f = GetParam();
  const Outcome result = f.setup.in == Stdin::FileOpenedForItsPathOnly
                             ? runOnFile(f.input(), f.setup)
                             : Child(f.setup).finish(f.input(), f.endless, Millis(60000));
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + f.after_prompt);
}

const Fault kFaults[] = {
    {"SixtyFourMiBOfWhiteSpaceFirst", {}, spacesFirst, false, kPlain},
    {"SixtyFourMiBDigitStringAsFirstValue",
     {},
     hugeFirstValue,
     false,
     twoRoots("2147483647, 3, -4", "3.43597e+10", "4.31577e-05", "-4.31591e-05")},
    {"StdinClosed", from(Stdin::Closed), nothing, false, kInitial},
    {"StdinIsADirectory", from(Stdin::Directory), nothing, false, kInitial},
    // As under cron or nohup: the first empty read is the end.
    {"StdinIsDevNull", from(Stdin::DevNull), nothing, false, kInitial},
    // A file that can neither be read nor say where it is (O_PATH).
    {"StdinIsAFileOpenedForItsPathOnly", from(Stdin::FileOpenedForItsPathOnly), plain, false,
     kInitial},
    {"NonCanonicalTerminalVmin0HungUpBeforeTyping", vmin0Terminal(), nothing, false, kInitial},
    {"EndlessProducerStopsAfterThreeValues", {}, ones, true, noRoots("1, 1, 1", "-3")},
    {"HelpArgumentIgnored", withArgs({"--help"}), plain, false, kPlain},
    {"VersionArgumentIgnored", withArgs({"-v"}), plain, false, kPlain},
    {"NumbersAsArgumentsIgnored", withArgs({"5", "6", "7"}), plain, false, kPlain},
};

INSTANTIATE_TEST_SUITE_P(Hostile, Faults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

}  // namespace
}  // namespace quadratic_test
