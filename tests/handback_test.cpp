// Standard input is shared with whoever reads it next: a file, a pipe, a
// named pipe or a socket must be left just past what reading consumed,
// however far ahead the program's buffering looked, however the input
// arrives, and whether or not the parent left the input non-blocking; and
// on every kind of input each run must take exactly its own equation.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "dialogue_text.hpp"
#include "input_model.hpp"
#include "program.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

// The kinds that hand back everything after the consumed bytes, and the
// streams among them.
const Stdin kEveryKind[] = {Stdin::File,   Stdin::DirectFile,    Stdin::Pipe,      Stdin::Fifo,
                            Stdin::Socket, Stdin::PeekingSocket, Stdin::PeekingTcp};
const Stdin kStreams[] = {Stdin::Pipe, Stdin::Fifo, Stdin::Socket, Stdin::PeekingSocket,
                          Stdin::PeekingTcp};

// Runs `setup` with `input` on standard input of the given kind.
Outcome runOn(Stdin kind, const std::string& input, Setup setup) {
  setup.in = kind;
  if (kind == Stdin::File || kind == Stdin::DirectFile) return runOnFile(input, std::move(setup));
  return Child(setup).finish(input);
}

// Why this machine cannot give the program standard input of that kind, or
// an empty string.
std::string cannotMake(Stdin kind) {
  if (kind == Stdin::DirectFile && !directIoWorks()) {
    return "the scratch directory's file system refuses direct I/O";
  }
  if ((kind == Stdin::PeekingSocket || kind == Stdin::PeekingTcp) && runsUnderQemu()) {
    return "qemu-user does not pass setsockopt(SO_PEEK_OFF) on to the kernel";
  }
  return "";
}

Setup script(const std::string& text) {
  Setup setup;
  setup.script = text;
  return setup;
}

// Written `piece` bytes at a time, 10 ms apart.
Setup slowly(Setup setup, std::size_t piece) {
  setup.piece = piece;
  setup.pause = Millis(10);
  return setup;
}

// Standard input's open file is non-blocking, and the input comes 200 ms late.
Setup lateAndNonBlocking(Setup setup) {
  setup.nonblocking = true;
  setup.delay = Millis(200);
  return setup;
}

// A marker, then text of `bytes` bytes in all, so that a wrong offset shows.
std::string tail(std::size_t bytes) {
  std::string text = "#next reader starts here\n";
  for (int line = 0; text.size() < bytes; ++line) {
    text += "line " + std::to_string(line) + " of what the next reader must get\n";
  }
  text.resize(bytes);
  return text;
}

struct Leftover {
  const char* name;
  std::string input;       // what the run reads from
  std::size_t consumed;    // where the next reader starts
  std::size_t tail_bytes;  // text after the input, in the same stream
};

void PrintTo(const Leftover& l, std::ostream* os) { *os << l.name; }

// What every run must show, whatever it was given.
void expectCleanExit(const Outcome& result) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

// Runs `{ quadratic; cat; }` and checks that `cat` got exactly what follows
// the consumed bytes, and that the dialogue is right for what was read. No
// common tool reads a file opened for direct I/O from an unaligned offset:
// there the file's offset shows what the next reader gets.
void expectNextReaderGetsTheRest(Stdin kind, const Leftover& l, Setup setup) {
  const std::string contents = l.input + tail(l.tail_bytes);
  // The hand-written offset and the independent model must agree.
  const Reading model = readInput(contents);
  EXPECT_EQ(model.consumed, l.consumed);

  const bool direct = kind == Stdin::DirectFile;
  setup.script = direct ? R"("$@")" : R"({ "$@"; cat; })";
  const Outcome result = runOn(kind, contents, setup);
  expectCleanExit(result);
  if (direct) {
    EXPECT_EQ(result.stdin_offset, static_cast<long long>(l.consumed));
  }
  const std::string rest = direct ? "" : contents.substr(l.consumed);
  const std::size_t dialogue = result.out.size() - std::min(rest.size(), result.out.size());
  EXPECT_EQ(result.out.substr(dialogue), rest) << "the next reader got the wrong bytes";
  EXPECT_EQ(checkTranscript(model.values, result.out.substr(0, dialogue)), "");
}

constexpr std::size_t kFewKiB = 3000;
constexpr std::size_t kPastOneBuffer = std::size_t{64} << 10;

const Leftover kLeftovers[] = {
    {"LineBreakAfterLastValueIsLeft", "1 -3 2\n", 6, kFewKiB},
    {"ValuePerLine", "1\n-3\n2\n", 6, kFewKiB},
    {"ZeroLeadingCoefficient", "0 1 2\n", 5, kFewKiB},
    {"LettersAreLeftWhole", "abc\n", 0, kFewKiB},
    {"LoneSignIsConsumed", "- 1 2\n", 1, kFewKiB},
    {"DecimalPointIsLeft", "1.5 2 3\n", 1, kFewKiB},
    {"OverflowConsumesEveryDigit", "2147483648 1 1\n", 10, kFewKiB},
    {"HugeUnderflowConsumesEveryDigit", "-99999999999999999999999 7 7\n", 24, kFewKiB},
    {"TrailingTextOnTheSameLineIsLeft", "1 -3 2 garbage 9 9\n", 6, kFewKiB},
    {"RestLongerThanOneBuffer", "1 -3 2\n", 6, kPastOneBuffer},
    {"ValuesBeyondTheFirstBuffer", std::string(10000, ' ') + "1 -3 2\n", 10006, kFewKiB},
    {"ValuesAcrossTwoBuffers", std::string(kPastOneBuffer - 3, ' ') + "123 -4 5\n",
     kPastOneBuffer + 5, kFewKiB},
    {"EndAfterOneValue", "5", 1, 0},
    {"EndAfterTwoValuesAndWhiteSpace", "3 4 \n\n", 6, 0},
    {"EmptyInput", "", 0, 0},
};

using KindAndLeftover = std::tuple<Stdin, Leftover>;
std::string caseName(const testing::TestParamInfo<KindAndLeftover>& info) {
  return nameOf(std::get<0>(info.param)) + std::get<1>(info.param).name;
}

class Leaves : public testing::TestWithParam<KindAndLeftover> {};

TEST_P(Leaves, NextReaderGetsEverythingAfterWhatWasRead) {
  if (const std::string why = cannotMake(std::get<0>(GetParam())); !why.empty())
    GTEST_SKIP() << why;
  expectNextReaderGetsTheRest(std::get<0>(GetParam()), std::get<1>(GetParam()), {});
}

INSTANTIATE_TEST_SUITE_P(HandBack, Leaves,
                         testing::Combine(testing::ValuesIn(kEveryKind),
                                          testing::ValuesIn(kLeftovers)),
                         caseName);

// A slow writer: a few bytes at a time, so that reading meets the end of
// what has arrived in every possible place, a value cut in two included.
const Leftover kSlowLeftovers[] = {
    {"LineBreakAfterLastValueIsLeft", "1 -3 2\n", 6, 40},
    {"ValuePerLine", "  12\n-7\n 3\n", 10, 40},
    {"TrailingTextOnTheSameLineIsLeft", "1 -3 2 garbage 9 9\n", 6, 40},
    {"LoneSignIsConsumed", "- 1 2\n", 1, 40},
    {"EndAfterOneValue", "5", 1, 0},
};

class LeavesWithASlowWriter : public testing::TestWithParam<KindAndLeftover> {};

TEST_P(LeavesWithASlowWriter, NextReaderGetsEverythingAfterWhatWasRead) {
  if (const std::string why = cannotMake(std::get<0>(GetParam())); !why.empty())
    GTEST_SKIP() << why;
  expectNextReaderGetsTheRest(std::get<0>(GetParam()), std::get<1>(GetParam()), slowly({}, 3));
}

INSTANTIATE_TEST_SUITE_P(HandBack, LeavesWithASlowWriter,
                         testing::Combine(testing::ValuesIn(kStreams),
                                          testing::ValuesIn(kSlowLeftovers)),
                         caseName);

const std::string kFourEquations = "1 -3 2\n1 2 1\n1 0 1\n2 0 -8\n";
const std::string kFourDialogues = kPrompt + twoRoots("1, -3, 2", "1", "2", "1") + kPrompt +
                                   oneRoot("1, 2, 1", "-1") + kPrompt + noRoots("1, 0, 1", "-4") +
                                   kPrompt + twoRoots("2, 0, -8", "64", "2", "-2");

class OneStream : public testing::TestWithParam<Stdin> {};

TEST_P(OneStream, ConsecutiveRunsSolveOneEquationEach) {
  if (const std::string why = cannotMake(GetParam()); !why.empty()) GTEST_SKIP() << why;
  const Outcome result =
      runOn(GetParam(), kFourEquations, script(R"(for i in 1 2 3 4; do "$@"; done)"));
  expectCleanExit(result);
  EXPECT_EQ(result.out, kFourDialogues);
}

std::string kindName(const testing::TestParamInfo<Stdin>& info) { return nameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(HandBack, OneStream, testing::ValuesIn(kEveryKind), kindName);

// The parent set O_NONBLOCK on the open file, which the program shares, and
// writes the input only later: the program must wait for it, and must leave
// the flag as it found it. The next reader is a second run, which waits as
// well: `cat` would take a moment before the writer closes as an error.
class NonBlocking : public testing::TestWithParam<Stdin> {};

TEST_P(NonBlocking, InputIsWaitedForAndLeftNonBlocking) {
  if (const std::string why = cannotMake(GetParam()); !why.empty()) GTEST_SKIP() << why;
  const Outcome result =
      runOn(GetParam(), "1 -3 2\n2 0 -8\n", lateAndNonBlocking(script(R"("$@"; "$@")")));
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + twoRoots("1, -3, 2", "1", "2", "1") + kPrompt +
                            twoRoots("2, 0, -8", "64", "2", "-2"));
  ASSERT_NE(result.stdin_flags, -1);
  EXPECT_NE(result.stdin_flags & O_NONBLOCK, 0) << "the program cleared O_NONBLOCK";
}

INSTANTIATE_TEST_SUITE_P(HandBack, NonBlocking, testing::ValuesIn(kEveryKind), kindName);

class OneSlowStream : public testing::TestWithParam<Stdin> {};

TEST_P(OneSlowStream, ConsecutiveRunsSolveOneEquationEach) {
  if (const std::string why = cannotMake(GetParam()); !why.empty()) GTEST_SKIP() << why;
  const Outcome result =
      runOn(GetParam(), kFourEquations, slowly(script(R"(for i in 1 2 3 4; do "$@"; done)"), 2));
  expectCleanExit(result);
  EXPECT_EQ(result.out, kFourDialogues);
}

INSTANTIATE_TEST_SUITE_P(HandBack, OneSlowStream, testing::ValuesIn(kStreams), kindName);

// Two equations, then text for the next reader, on every kind of standard
// input: each run takes its own equation, and the next reader what is left.
// A stream keeps the line break after the last value. A packet-mode pipe
// and a datagram socket get one line per packet, and the rest of the packet
// that held the last value goes with it, whoever reads it. A terminal gets
// the lines typed ahead, or typed late; the line break goes with the value.
struct Feed {
  const char* name;
  Stdin kind;
  Setup setup;
  std::string left;  // what the next reader gets
};

void PrintTo(const Feed& f, std::ostream* os) { *os << f.name; }

Setup byLine() {
  Setup setup;
  setup.by_line = true;
  return setup;
}

Setup nonCanonical(unsigned char vmin, Millis delay) {
  Setup setup;
  setup.vmin = vmin;
  setup.delay = delay;
  return setup;
}

// Short, so that the second equation ends within the last VMIN bytes typed.
const std::string kKept = "\n#\n";
const std::string kLineGone = "#\n";

const Feed kFeeds[] = {
    {"File", Stdin::File, {}, kKept},
    {"DirectIoFile", Stdin::DirectFile, {}, kKept},
    {"Pipe", Stdin::Pipe, {}, kKept},
    {"NamedPipe", Stdin::Fifo, {}, kKept},
    {"Socket", Stdin::Socket, {}, kKept},
    {"SocketWithPeekOffset", Stdin::PeekingSocket, {}, kKept},
    {"TcpWithPeekOffset", Stdin::PeekingTcp, {}, kKept},
    {"PacketPipeOneLinePerPacket", Stdin::PacketPipe, byLine(), kLineGone},
    {"DatagramSocketOneLinePerDatagram", Stdin::Datagram, byLine(), kLineGone},
    {"TerminalTypedAhead", Stdin::Terminal, {}, kLineGone},
    {"NonCanonicalTerminalTypedAhead", Stdin::Terminal, nonCanonical(1, Millis(0)), kLineGone},
    {"NonCanonicalTerminalVmin5TypedAhead", Stdin::Terminal, nonCanonical(5, Millis(0)), kLineGone},
    {"NonCanonicalTerminalVmin0TypedLate", Stdin::Terminal, nonCanonical(0, Millis(300)),
     kLineGone},
};

class EveryKind : public testing::TestWithParam<Feed> {};

TEST_P(EveryKind, EachRunTakesItsOwnEquationAndTheNextReaderTheRest) {
  const Feed& f = GetParam();
  if (const std::string why = cannotMake(f.kind); !why.empty()) GTEST_SKIP() << why;
  const std::string input = "1 -3 2\n2 0 -8\n#\n";
  // `head -c` reads only what it prints, and needs no end of input, which a
  // terminal in non-canonical mode cannot give.
  const bool direct = f.kind == Stdin::DirectFile;
  auto setup = f.setup;
  setup.script =
      std::string(R"("$@"; "$@")") + (direct ? "" : "; head -c " + std::to_string(f.left.size()));
  const Outcome result = runOn(f.kind, input, setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + twoRoots("1, -3, 2", "1", "2", "1") + kPrompt +
                            twoRoots("2, 0, -8", "64", "2", "-2") + (direct ? "" : f.left));
  if (direct) {
    EXPECT_EQ(result.stdin_offset, static_cast<long long>(input.size() - f.left.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(HandBack, EveryKind, testing::ValuesIn(kFeeds),
                         [](const testing::TestParamInfo<Feed>& info) { return info.param.name; });

// At a terminal a read gives one typed line: the rest of the line with the
// values must not be left for the shell to run, and a line typed ahead must.
TEST(HandBack, TerminalTakesTheTypedLineAndLeavesTheLineTypedAhead) {
  const Outcome result =
      runInTerminal(kPrompt, "1 -3 2 rm -rf\rnext line\r",
                    script(R"("$@"; IFS= read -r next; printf 'next: [%s]\n' "$next")"));
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.out,
            "Please enter 3 values (separated by spaces) and hit return: 1 -3 2 rm -rf\r\n"
            "next line\r\n"
            "The Descriminant for a,b,c = (1, -3, 2) = 1\r\n"
            "Root 1 of a,b,c = (1, -3, 2): x1 = 2\r\n"
            "Root 2 of a,b,c = (1, -3, 2): x2 = 1\r\n"
            "next: [next line]\r\n");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, 0);
}

TEST(HandBack, NonBlockingTerminalIsWaitedFor) {
  const Outcome result = runInTerminal(kPrompt, "1 2 1\r", lateAndNonBlocking({}));
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.out,
            "Please enter 3 values (separated by spaces) and hit return: 1 2 1\r\n"
            "The Descriminant for a,b,c = (1, 2, 1) = 0\r\n"
            "There is only ONE ROOT for a,b,c = (1, 2, 1): x = -1\r\n");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace quadratic_test
