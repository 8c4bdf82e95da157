// What only a run on this machine shows: the order of prompt and input on a
// live pipe, and a session on a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>

#include "dialogue_text.hpp"
#include "program.hpp"

namespace quadratic_test {
namespace {

TEST(Interactive, PromptArrivesBeforeAnyInputIsWritten) {
  Child child;
  EXPECT_EQ(child.awaitOutput(kPrompt.size()), kPrompt);
  const Outcome result = child.finish("1 2 1\n");
  EXPECT_EQ(result.out, kPrompt + oneRoot("1, 2, 1", "-1"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(Interactive, TerminalShowsTheTypedLineAndTheResults) {
  const Outcome result = runInTerminal(kPrompt, "1 -3 2\r");
  expectCleanExit(result);
  EXPECT_EQ(result.out,
            "Please enter 3 values (separated by spaces) and hit return: 1 -3 2\r\n"
            "The Descriminant for a,b,c = (1, -3, 2) = 1\r\n"
            "Root 1 of a,b,c = (1, -3, 2): x1 = 2\r\n"
            "Root 2 of a,b,c = (1, -3, 2): x2 = 1\r\n");
}

}  // namespace
}  // namespace quadratic_test
