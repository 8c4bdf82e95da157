// Whatever arrives on standard input, the run ends with status 0, writes
// nothing to standard error, and loses nothing of the dialogue. (What becomes
// of standard output is output_test.cpp's.)
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dialogue_text.hpp"
#include "kinds_run_by_faults.hpp"
#include "program.hpp"

namespace quadratic_test {
namespace {

constexpr std::size_t k64MiB = std::size_t{64} << 20;

struct Fault {
  const char* name;
  Setup setup;
  std::string (*input)();
  std::string after_prompt;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

std::string nothing() { return ""; }
std::string plain() { return "1 -3 2\n"; }
std::string ones() { return "1\n"; }
std::string spacesFirst() { return std::string(k64MiB, ' ') + "1 -3 2\n"; }
std::string hugeFirstValue() { return std::string(k64MiB, '7') + " 1 1\n"; }
// A packet each, where the input keeps them apart (Setup::by_line).
std::string threePackets() { return "1 -3 2 junk\n2 0 -8\n#\n"; }
// Another equation 4096 bytes after the start of the first.
std::string anotherABlockOn() { return "1 -3 2\n" + std::string(4088, ' ') + "\n9 8 7\n"; }

// 64 MiB take a while through a pipe, under the sanitizers most.
Setup bigInput() {
  Setup setup;
  setup.timeout = Millis(40000);
  return setup;
}
Setup endless() {
  Setup setup;
  setup.endless = true;
  return setup;
}
Setup withArgs(std::vector<std::string> args) {
  Setup setup;
  setup.args = std::move(args);
  return setup;
}
Setup byLine(Setup setup) {
  setup.by_line = true;
  return setup;
}
// A read that fails is the end, and no wait follows it: select on a
// terminal open for writing only, which stays open, would wait for ever.
Setup openForWritingOnly() {
  Setup setup = nonCanonical(1);
  setup.in = Stdin::TerminalOpenForWritingOnly;
  setup.keep_input_open = true;
  return setup;
}

// At a terminal, a Ctrl-D at the start of a line ends the input.
std::string ctrlDBeforeTheThirdValue() {
  return "1 2\n\x04"
         "3\n";
}
std::string twoCtrlDsAfterText() { return "1 -3 2 junk\x04\x04"; }
std::string ctrlDBeforeTheValues() {
  return "\x04"
         "1 -3 2\n";
}

// Two runs at a terminal that stays open, so that only a Ctrl-D can end the
// second one's input.
Setup twoRunsAtAnOpenTerminal(Setup setup) {
  setup.script = R"("$@"; "$@")";
  setup.keep_input_open = true;
  return setup;
}

const std::string kInitial = twoRoots("2, 3, -4", "41", "0.850781", "-2.35078");
const std::string kPlain = twoRoots("1, -3, 2", "1", "2", "1");
const std::string kThirdValueUnread = twoRoots("1, 2, -4", "20", "1.23607", "-3.23607");
// The first byte of each of threePackets(): "12", then '#' fails b.
const std::string kFirstBytes = twoRoots("12, 0, -4", "192", "0.57735", "-0.57735");

class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, RunCompletesWithNothingLost) {
  const Fault& f = GetParam();
  if (const std::string why = cannotRun(f.setup); !why.empty()) GTEST_SKIP() << why;
  const Outcome result = run(f.input(), f.setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + f.after_prompt);
}

const Fault kFaults[] = {
    {"SixtyFourMiBOfWhiteSpaceFirst", bigInput(), spacesFirst, kPlain},
    {"SixtyFourMiBDigitStringAsFirstValue", bigInput(), hugeFirstValue,
     twoRoots("2147483647, 3, -4", "3.43597e+10", "4.31577e-05", "-4.31591e-05")},
    {"StdinClosed", from(Stdin::Closed), nothing, kInitial},
    // As under cron or nohup: the first empty read is the end.
    {"StdinIsDevNull", from(Stdin::DevNull), nothing, kInitial},
    // A file that can neither be read nor say where it is (O_PATH).
    {"StdinIsAFileOpenedForItsPathOnly", from(Stdin::FileOpenedForItsPathOnly), plain, kInitial},
    // Its input ends at once, as cat sees it, whether peeked or read a byte
    // at a time (no descriptor to spare).
    {"NamedPipeThatNeverHadAWriter", from(Stdin::NamedPipeThatNeverHadAWriter), nothing, kInitial},
    {"NamedPipeThatNeverHadAWriterReadAByteAtATime",
     withOpenFilesLimit(from(Stdin::NamedPipeThatNeverHadAWriter), 3), nothing, kInitial},
    {"NonCanonicalTerminalOpenForWritingOnly", openForWritingOnly(), nothing, kInitial},
    {"NonCanonicalTerminalVmin0HungUpBeforeTyping", nonCanonical(0), nothing, kInitial},
    // Non-canonical, a terminal gives a Ctrl-D as a byte, which no value has.
    {"NonCanonicalTerminalTakesACtrlDForACharacter", nonCanonical(1), ctrlDBeforeTheValues,
     zeroA("0, 3, -4")},
    // A Ctrl-D at the start of a line ends the input, also where the
    // terminal was non-canonical when the run started: one is enough.
    {"CtrlDAtTheStartOfALine", from(Stdin::Terminal), ctrlDBeforeTheThirdValue, kThirdValueUnread},
    {"CtrlDAtTheStartOfALineOnceTheTerminalIsCanonical", madeCanonicalOnceStarted(),
     ctrlDBeforeTheThirdValue, kThirdValueUnread},
    // Calls that a sandbox refuses. A terminal whose mode cannot be read is
    // no terminal: its first empty read is the end. An O_DIRECT file whose
    // offset cannot be read or moved cannot be read, and gives nothing from
    // elsewhere in it. A pipe that another reader drained between the peek
    // and the read (a read that gives nothing) is not waited on for ever.
    {"TerminalWhoseModeCannotBeRead", refusing("tcgetattr", from(Stdin::Terminal)),
     ctrlDBeforeTheThirdValue, kThirdValueUnread},
    {"DirectIoFileAtAnUnalignedOffsetThatCannotSeek",
     refusing("lseek", startingAt(from(Stdin::DirectIoFile), 4100)), plain, kInitial},
    {"PipeDrainedBetweenThePeekAndTheRead", refusing("read-returns-0", from(Stdin::Pipe)), plain,
     kPlain},
    // With select refused, a VMIN 0 terminal's wait ends when it hangs up;
    // but FIONREAD counts no Ctrl-D, so a second one after text behind the
    // values is left for the next run, which solves the starting values.
    {"NonCanonicalTerminalVmin0HungUpWhileTheRunWaitsWhoseSelectIsRefused",
     refusing("select", nonCanonical(0, Millis(300))), nothing, kInitial},
    {"TerminalWhoseSelectIsRefusedLeavesASecondCtrlDAfterTextToTheNextRun",
     twoRunsAtAnOpenTerminal(refusing("select", from(Stdin::Terminal))), twoCtrlDsAfterText,
     kPlain + kPrompt + kInitial},
    // With FIONREAD refused too, the wait is one sleep of 10 ms, and the
    // input typed after it comes too late.
    {"NonCanonicalTerminalVmin0TypedLateWhoseSelectAndFionreadAreRefused",
     refusing("select,fionread", nonCanonical(0, Millis(300))), plain, kInitial},
    // A select that finds nothing ready in a wait without a limit, or does
    // not know the call, with FIONREAD refused: the same one sleep.
    {"NonCanonicalTerminalVmin0TypedLateWhoseSelectFindsNothingReadyAndFionreadIsRefused",
     refusing("select-returns-0,fionread", nonCanonical(0, Millis(300))), plain, kInitial},
    {"NonCanonicalTerminalVmin0TypedLateWhoseSelectIsUnknownAndFionreadIsRefused",
     refusing("select-enosys,fionread", nonCanonical(0, Millis(300))), plain, kInitial},
    // Hung up, its read gives nothing and its mode cannot be read: the end.
    {"NonCanonicalTerminalVmin0HungUpBeforeTypingWhoseSelectFindsNothingReady",
     refusing("select-returns-0", nonCanonical(0)), nothing, kInitial},
    // A terminal whose mode cannot be read is a character device, whose
    // first empty read is the end: there is no wait at all.
    {"NonCanonicalTerminalVmin0TypedLateWhoseModeCannotBeRead",
     refusing("tcgetattr", nonCanonical(0, Millis(300))), plain, kInitial},
    // A peek that gives nothing is the end, as where the writer has gone.
    {"PipeWhosePeekGivesNothing", refusing("tee-returns-0", from(Stdin::Pipe)), plain, kInitial},
    {"SocketWhosePeekGivesNothing", refusing("recv-returns-0", from(Stdin::Socket)), plain,
     kInitial},
    // The aligned block before the offset cannot be sought to: nothing is
    // read, not the block at the offset either.
    {"DirectIoFileAt4096WhoseSeekFromTheStartIsRefused",
     refusing("lseek-set", startingAt(from(Stdin::DirectIoFile), 4096)), anotherABlockOn, kInitial},
    // A packet-mode pipe read a byte at a time gives the first byte of each
    // packet: where tee is refused, or no descriptor is spare for the copy;
    // a named pipe whose writer set O_DIRECT too.
    {"PacketPipeWhoseTeeIsRefused", refusing("tee", byLine(from(Stdin::PacketPipe))), threePackets,
     kFirstBytes},
    {"PacketPipeWithNoDescriptorToSpare", withOpenFilesLimit(byLine(from(Stdin::PacketPipe)), 3),
     threePackets, kFirstBytes},
    {"PacketNamedPipeWhoseTeeIsRefused", refusing("tee", byLine(from(Stdin::PacketNamedPipe))),
     threePackets, kFirstBytes},
    {"EndlessProducerStopsAfterThreeValues", endless(), ones, noRoots("1, 1, 1", "-3")},
    {"HelpArgumentIgnored", withArgs({"--help"}), plain, kPlain},
    {"VersionArgumentIgnored", withArgs({"-v"}), plain, kPlain},
    {"NumbersAsArgumentsIgnored", withArgs({"5", "6", "7"}), plain, kPlain},
};

INSTANTIATE_TEST_SUITE_P(Hostile, Faults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

// A program that runs away is killed at its run's deadline however busy it
// keeps the harness, which keeps little of what it wrote, so that what the
// suites' checks print of it stays small too. (Not the program under test:
// these check the harness.)
struct Runaway {
  const char* name;
  Setup setup;
  bool floods;  // writes without end, so that some output is cut short
};

void PrintTo(const Runaway& r, std::ostream* os) { *os << r.name; }

Setup endlessIntoAWidePipe() {
  Setup setup = endless();
  setup.pipe_capacity = 1 << 20;  // the most a user may ask for, by default
  return setup;
}

Setup runaway(Setup setup, std::vector<std::string> program) {
  setup.program = std::move(program);
  setup.timeout = Millis(250);
  return setup;
}

// Whether what was kept of standard output, standard error or the write
// calls ends with the mark that the rest was dropped.
bool somethingDropped(const Outcome& result) {
  const std::string mark = kDropped;
  const auto marked = [&mark](const std::string& kept) {
    return kept.size() >= mark.size() && kept.substr(kept.size() - mark.size()) == mark;
  };
  return marked(result.out) || marked(result.err) ||
         (!result.writes.empty() && result.writes.back() == mark);
}

// The failures that a suite's checks of a run report, and how many bytes
// their messages take.
std::size_t printedByFailingChecks(const Outcome& result, int& failures) {
  testing::TestPartResultArray reported;
  {
    const testing::ScopedFakeTestPartResultReporter intercept(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
    expectCleanExit(result);
    EXPECT_EQ(result.out, kPrompt + kPlain);
    EXPECT_EQ(result.writes, std::vector<std::string>{});
  }
  failures = reported.size();
  std::size_t bytes = 0;
  for (int i = 0; i < reported.size(); ++i) {
    bytes += std::strlen(reported.GetTestPartResult(i).message());
  }
  return bytes;
}

class Runaways : public testing::TestWithParam<Runaway> {};

TEST_P(Runaways, FailAtTheirDeadlineKeepingAndPrintingLittle) {
  const Runaway& r = GetParam();
  const Outcome result = run("1 -3 2\n", r.setup);
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.signal, SIGKILL);
  const std::size_t most = kKeptBytes + sizeof kDropped;
  EXPECT_LE(result.out.size(), most);
  EXPECT_LE(result.err.size(), most);
  EXPECT_LE(result.writes.size(), kKeptWrites + 1);
  EXPECT_EQ(somethingDropped(result), r.floods);
  // A log of a megabyte at most, and a diff that takes little memory.
  int failures = 0;
  EXPECT_LT(printedByFailingChecks(result, failures), std::size_t{1} << 20);
  EXPECT_GT(failures, 0);
}

const Runaway kRunaways[] = {
    {"PromptWithoutEnd", runaway({}, {"yes", kPrompt}), true},
    // More write calls than are kept, each of one byte.
    {"WriteCallsWithoutEnd",
     runaway(into(Stdout::Packets), {"/bin/sh", "-c", "while :; do printf x; done"}), true},
    // Reading all that an endless producer gives, through a pipe so wide
    // that it always has room: poll never waits.
    {"ReaderOfAnEndlessProducer",
     runaway(endlessIntoAWidePipe(), {"/bin/sh", "-c", "exec cat >/dev/null"}), false},
};

INSTANTIATE_TEST_SUITE_P(Harness, Runaways, testing::ValuesIn(kRunaways),
                         [](const testing::TestParamInfo<Runaway>& info) {
                           return info.param.name;
                         });

// HandBack.EveryKindOfStandardInputIsRun takes the kinds listed in
// kinds_run_by_faults.hpp for run here: a row of kFaults must run each.
TEST(Faults, RunEveryKindTheyAreSaidToRun) {
  for (const Stdin kind : kKindsRunByFaults) {
    const bool found = std::any_of(std::begin(kFaults), std::end(kFaults),
                                   [kind](const Fault& f) { return f.setup.in == kind; });
    EXPECT_TRUE(found) << nameOf(kind) << " is in kKindsRunByFaults "
                       << "(tests/kinds_run_by_faults.hpp), but no row of kFaults runs it: add one "
                       << "to kFaults in tests/faults_test.cpp, or take the kind out of that list "
                       << "and add a row that runs it to a table of tests/handback_test.cpp";
  }
}

}  // namespace
}  // namespace quadratic_test
