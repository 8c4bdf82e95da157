// What only a run on this machine shows: the order of prompt and input on a
// live pipe, and sessions at a terminal, under a line-editing shell too.
#include <gtest/gtest.h>

#include <string>

#include "dialogue_text.hpp"
#include "program.hpp"

namespace quadratic_test {
namespace {

// The input is written only once the prompt has arrived, so a run that held
// the prompt back until it had read would time out.
TEST(Interactive, PromptArrivesBeforeAnyInputIsWritten) {
  quadratic_test::Setup setup;
  setup.input_after = kPrompt;
  const Outcome result = run("1 2 1\n", setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + oneRoot("1, 2, 1", "-1"));
}

TEST(Interactive, TerminalShowsTheTypedLineAndTheResults) {
  const Outcome result = run("1 -3 2\r", atATerminal());
  expectCleanExit(result);
  EXPECT_EQ(result.out,
            "Please enter 3 values (separated by spaces) and hit return: 1 -3 2\r\n"
            "The Descriminant for a,b,c = (1, -3, 2) = 1\r\n"
            "Root 1 of a,b,c = (1, -3, 2): x1 = 2\r\n"
            "Root 2 of a,b,c = (1, -3, 2): x2 = 1\r\n");
}

// bash reads its command line with the terminal non-canonical, so what is
// typed after it waits in the terminal's queue, and once bash makes the
// terminal canonical to run the command, the queue is one line. Each run
// takes its own equation from it, and the shell the line after them. (The
// shell's own output, its echo of the lines it reads included, is left out
// of the check.)
TEST(Interactive, RunsUnderALineEditingShellTakeOnlyTheirOwnTypedAheadLines) {
  quadratic_test::Setup setup = atATerminal();
  setup.input_after = "ready$ ";
  setup.script =
      R"(exec env P="$1" PS1='ready$ ' TERM=dumb INPUTRC=/dev/null bash --norc --noprofile -i 2>&1)";
  const Outcome result = run("\"$P\"; \"$P\"\r1 -3 2\r2 0 -8\recho next\rexit\r", setup);
  expectCleanExit(result);
  const std::string in_order[] = {
      asATerminalShowsIt(kPrompt + twoRoots("1, -3, 2", "1", "2", "1") + kPrompt +
                         twoRoots("2, 0, -8", "64", "2", "-2")),
      "\r\nnext\r\n"};
  std::size_t at = 0;
  for (const std::string& part : in_order) {
    at = result.out.find(part, at);
    ASSERT_NE(at, std::string::npos) << "no " << testing::PrintToString(part) << " in order in "
                                     << testing::PrintToString(result.out);
  }
}

}  // namespace
}  // namespace quadratic_test
