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

// An interactive bash at the terminal, where the program is "$P", and whose
// prompt the input waits for. Its output depends on nothing of the caller's
// environment, and it writes no history into the caller's home. With job
// control, it is a session of its own, with the terminal as its own.
Setup underAnInteractiveBash(bool job_control, bool line_editing = true) {
  Setup setup = atATerminal();
  setup.input_after = "ready$ ";
  setup.script = std::string(R"(exec env P="$1" PS1='ready$ ' TERM=dumb INPUTRC=/dev/null )") +
                 "HISTFILE=/dev/null " + (job_control ? "setsid --ctty --wait " : "") +
                 "bash --norc --noprofile " + (line_editing ? "" : "--noediting ") + "-i 2>&1";
  return setup;
}

// bash reads its command line with the terminal non-canonical, so what is
// typed after it waits in the terminal's queue, and once bash makes the
// terminal canonical to run the command, the queue is one line. Each run
// takes its own equation from it, and the shell the line after them. (The
// shell's own output, its echo of the lines it reads included, is left out
// of the check.)
TEST(Interactive, RunsUnderALineEditingShellTakeOnlyTheirOwnTypedAheadLines) {
  const Outcome result =
      run("\"$P\"; \"$P\"\r1 -3 2\r2 0 -8\recho next\rexit\r", underAnInteractiveBash(false));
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

// A job started in the background starts while bash has the terminal
// non-canonical, and reads it once `fg` has made it canonical: the rest of
// the line that held its values goes with it, and the shell runs the line
// after it, not the text after the values.
TEST(Interactive, JobBroughtBackWithFgTakesTheRestOfItsValuesLine) {
  Child child(underAnInteractiveBash(true), "(sleep 0.3; exec \"$P\") &\r");
  const bool started = child.awaitOutput(kPrompt);
  if (started) child.send("fg\r1 -3 2 echo typed after the values\recho next\rexit\r");
  const Outcome result = child.finish();
  ASSERT_TRUE(started) << "the job never prompted: " << testing::PrintToString(result.out);
  expectCleanExit(result);
  const std::string& out = result.out;
  EXPECT_NE(out.find(asATerminalShowsIt(twoRoots("1, -3, 2", "1", "2", "1"))), std::string::npos)
      << testing::PrintToString(out);
  EXPECT_NE(out.find("\r\nnext\r\n"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(out.find("\r\ntyped after the values\r\n"), std::string::npos)
      << "the shell ran what was typed after the values: " << testing::PrintToString(out);
}

// A job started in the background at a canonical terminal (a shell without
// line editing) finds there what the shell reads next, `fg` here: none of
// it was typed ahead for the job, so a NUL typed once it runs is a value
// with no digits, and the rest of its line goes with the job.
TEST(Interactive, BackgroundJobTakesNothingOfTheShellsQueueForTypedAhead) {
  Child child(underAnInteractiveBash(true, false), "\"$P\" & sleep 0.3\rfg\r");
  const bool started = child.awaitOutput(kPrompt);
  if (started) child.send(std::string("\0", 1) + "1 -3 2\recho next\rexit\r");
  const Outcome result = child.finish();
  ASSERT_TRUE(started) << "the job never prompted: " << testing::PrintToString(result.out);
  expectCleanExit(result);
  const std::string& out = result.out;
  EXPECT_NE(out.find(asATerminalShowsIt(zeroA("0, 3, -4"))), std::string::npos)
      << testing::PrintToString(out);
  EXPECT_NE(out.find("ready$ next\r\n"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(out.find("not found"), std::string::npos)
      << "the shell ran what was typed after the NUL: " << testing::PrintToString(out);
}

}  // namespace
}  // namespace quadratic_test
