// Standard input is shared with whoever reads it next. Where the kind of
// input lets the program read ahead, the next reader must get exactly what
// follows the consumed bytes, however far ahead the program looked, however
// the input arrives, and whether or not the parent left it non-blocking;
// where a read gives a whole line or message, the rest of it goes with the
// run; read a byte at a time, at most the character that ended the last
// value does. On every kind of input each run takes exactly its own
// equation.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dialogue_text.hpp"
#include "input_model.hpp"
#include "program.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

Setup from(Stdin kind) {
  Setup setup;
  setup.in = kind;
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

// The program may have no more than `count` open descriptors.
Setup withOpenFilesLimit(Setup setup, unsigned count) {
  setup.open_files_limit = count;
  return setup;
}

Setup startingAt(Setup setup, std::uint64_t offset) {
  setup.file_offset = offset;
  return setup;
}

bool onDirectIo(Stdin kind) {
  return kind == Stdin::DirectFile || kind == Stdin::DirectBlockDevice;
}

// Whether the program reads this input a byte at a time, so that the
// character that ended the last value goes with the run: a pty master, a
// non-canonical terminal, a pipe without tee (the other POSIX build, or no
// descriptor to spare for the copy), and a socket whose peek offset the
// program cannot set (qemu-user does not pass SO_PEEK_OFF on).
bool takesTheStoppingCharacter(const Setup& setup) {
  switch (setup.in) {
    case Stdin::PtyMaster:
      return true;
    case Stdin::Terminal:
      return setup.vmin.has_value();
    case Stdin::Pipe:
    case Stdin::Fifo:
      return otherPosixBuild() || setup.open_files_limit.has_value();
    case Stdin::PeekingSocket:
    case Stdin::PeekingTcp:
      return runsUnderQemu();
    default:
      return false;
  }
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

// How the input reaches the program.
struct Way {
  const char* name;
  // cppcheck-suppress unusedStructMember ; called through GetParam()
  Setup (*setup)(Setup);
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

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

// A slow writer: a few bytes at a time, so that reading meets the end of
// what has arrived in every possible place, a value cut in two included.
const Leftover kSlowLeftovers[] = {
    {"LineBreakAfterLastValueIsLeft", "1 -3 2\n", 6, 40},
    {"ValuePerLine", "  12\n-7\n 3\n", 10, 40},
    {"TrailingTextOnTheSameLineIsLeft", "1 -3 2 garbage 9 9\n", 6, 40},
    {"LoneSignIsConsumed", "- 1 2\n", 1, 40},
    {"EndAfterOneValue", "5", 1, 0},
};

// Input that comes late to a non-blocking reader, and ends early.
const Leftover kLateLeftovers[] = {
    {"EndAfterOneValue", "1\n", 2, 0},
    {"LineBreakAfterLastValueIsLeft", "1 -3 2\n", 6, 40},
};

// A block device ends only at a sector boundary: the rows whose input goes
// on after what the run reads.
std::vector<Leftover> leftoversWithATail() {
  std::vector<Leftover> rows;
  std::copy_if(std::begin(kLeftovers), std::end(kLeftovers), std::back_inserter(rows),
               [](const Leftover& l) { return l.tail_bytes != 0; });
  return rows;
}

// The kinds that hand back everything after the consumed bytes, the streams
// among them, the files, and the block devices.
const Stdin kEveryKind[] = {Stdin::File,   Stdin::DirectFile,    Stdin::Pipe,       Stdin::Fifo,
                            Stdin::Socket, Stdin::PeekingSocket, Stdin::PeekingTcp, Stdin::Mptcp};
const Stdin kStreams[] = {Stdin::Pipe,          Stdin::Fifo,       Stdin::Socket,
                          Stdin::PeekingSocket, Stdin::PeekingTcp, Stdin::Mptcp};
const Stdin kFiles[] = {Stdin::File, Stdin::DirectFile};
const Stdin kBlockDevices[] = {Stdin::BlockDevice, Stdin::DirectBlockDevice};

Setup atOnce(Setup setup) { return setup; }
Setup threeBytesAtATime(Setup setup) { return slowly(std::move(setup), 3); }
// The parent left standard input at an unaligned offset past the first 4 KiB.
Setup fromOffset4100(Setup setup) { return startingAt(std::move(setup), 4100); }

const Way kAtOnce[] = {{"AtOnce", atOnce}};
const Way kSlowly[] = {{"ThreeBytesAtATime", threeBytesAtATime}};
const Way kLate[] = {{"LateAndNonBlocking", lateAndNonBlocking}};
const Way kUnaligned[] = {{"FromOffset4100", fromOffset4100}};

using Case = std::tuple<Stdin, Leftover, Way>;

class Leaves : public testing::TestWithParam<Case> {};

// Runs `{ quadratic; head -c N; }` and checks that the next reader got
// exactly what follows the consumed bytes, and that the dialogue is right
// for what was read. No common tool reads a file opened for direct I/O
// from an unaligned offset: there the file's offset shows what the next
// reader gets.
TEST_P(Leaves, NextReaderGetsEverythingAfterWhatWasRead) {
  const Stdin kind = std::get<0>(GetParam());
  const Leftover& l = std::get<1>(GetParam());
  const auto setup = std::get<2>(GetParam()).setup(from(kind));
  if (const std::string why = cannotRun(setup); !why.empty()) GTEST_SKIP() << why;
  const std::string contents = l.input + tail(l.tail_bytes);
  // The hand-written offset and the independent model must agree.
  const Reading model = readInput(contents);
  EXPECT_EQ(model.consumed, l.consumed);
  const std::size_t left_at =
      takesTheStoppingCharacter(setup) ? std::min(l.consumed + 1, contents.size()) : l.consumed;
  const std::string rest = contents.substr(left_at);

  auto with_next_reader = setup;
  with_next_reader.script =
      onDirectIo(kind) ? R"("$@")" : R"({ "$@"; head -c )" + std::to_string(rest.size()) + "; }";
  const Outcome result = runOn(contents, with_next_reader);
  expectCleanExit(result);
  if (onDirectIo(kind)) {
    EXPECT_EQ(result.stdin_offset, static_cast<long long>(setup.file_offset + left_at));
  }
  const std::string handed = onDirectIo(kind) ? "" : rest;
  const std::size_t dialogue = result.out.size() - std::min(handed.size(), result.out.size());
  EXPECT_EQ(result.out.substr(dialogue), handed) << "the next reader got the wrong bytes";
  EXPECT_EQ(checkTranscript(model.values, result.out.substr(0, dialogue)), "");
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
  return nameOf(std::get<0>(info.param)) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(HandBack, Leaves,
                         testing::Combine(testing::ValuesIn(kEveryKind),
                                          testing::ValuesIn(kLeftovers),
                                          testing::ValuesIn(kAtOnce)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HandBackOnABlockDevice, Leaves,
                         testing::Combine(testing::ValuesIn(kBlockDevices),
                                          testing::ValuesIn(leftoversWithATail()),
                                          testing::ValuesIn(kAtOnce)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HandBackSlowly, Leaves,
                         testing::Combine(testing::ValuesIn(kStreams),
                                          testing::ValuesIn(kSlowLeftovers),
                                          testing::ValuesIn(kSlowly)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HandBackLate, Leaves,
                         testing::Combine(testing::ValuesIn(kStreams),
                                          testing::ValuesIn(kLateLeftovers),
                                          testing::ValuesIn(kLate)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HandBackFromAnUnalignedOffset, Leaves,
                         testing::Combine(testing::ValuesIn(kFiles), testing::ValuesIn(kLeftovers),
                                          testing::ValuesIn(kUnaligned)),
                         caseName);

// Several runs on one stream, each solving the next equation, then a next
// reader. What it gets: everything after the last value, or without the
// rest of the line or message that held it.
enum class Rest { AfterLastValue, AfterItsLine };
enum class Layout { LinePerEquation, LinePerValue };

struct Runs {
  const char* name;
  Setup setup;
  int runs;  // 2 or 4
  Rest rest = Rest::AfterLastValue;
  Layout layout = Layout::LinePerEquation;
};

void PrintTo(const Runs& r, std::ostream* os) { *os << r.name; }

struct Equation {
  const char* line;
  std::string dialogue;
};

const Equation kEquations[] = {
    {"1 -3 2", twoRoots("1, -3, 2", "1", "2", "1")},
    {"2 0 -8", twoRoots("2, 0, -8", "64", "2", "-2")},
    {"1 2 1", oneRoot("1, 2, 1", "-1")},
    {"1 0 1", noRoots("1, 0, 1", "-4")},
};

// Short, so that the last equation ends within the last VMIN bytes typed.
const std::string kNext = "#\n";

Setup byLine(Setup setup) {
  setup.by_line = true;
  return setup;
}

Setup nonCanonical(unsigned char vmin, Millis delay) {
  Setup setup = from(Stdin::Terminal);
  setup.vmin = vmin;
  setup.delay = delay;
  return setup;
}

constexpr std::uint64_t k3GiB = std::uint64_t{3} << 30;

Setup ofSize(Setup setup, std::uint64_t size) {
  setup.file_size = size;
  return setup;
}

const Runs kRuns[] = {
    // Read ahead, the rest handed back.
    {"File", from(Stdin::File), 4},
    {"DirectIoFile", from(Stdin::DirectFile), 4},
    {"Pipe", from(Stdin::Pipe), 4},
    {"NamedPipe", from(Stdin::Fifo), 4},
    {"Socket", from(Stdin::Socket), 4},
    {"SocketWithPeekOffset", from(Stdin::PeekingSocket), 4},
    {"TcpWithPeekOffset", from(Stdin::PeekingTcp), 4},
    {"MptcpSocket", from(Stdin::Mptcp), 4},
    {"BlockDevice", from(Stdin::BlockDevice), 2},
    {"DirectIoBlockDevice", from(Stdin::DirectBlockDevice), 2},
    {"DirectIoFileFromAnUnalignedOffsetPast4KiB", startingAt(from(Stdin::DirectFile), 4100), 2},
    {"FileAt3GiB", startingAt(from(Stdin::File), k3GiB), 2},
    {"DirectIoFileAt3GiB", startingAt(from(Stdin::DirectFile), k3GiB), 2},
    {"DirectIoFileOf3GiBAtOffset0", ofSize(from(Stdin::DirectFile), k3GiB + 4096), 2},
    // Written two bytes at a time.
    {"PipeWrittenSlowly", slowly(from(Stdin::Pipe), 2), 4},
    {"NamedPipeWrittenSlowly", slowly(from(Stdin::Fifo), 2), 4},
    {"SocketWrittenSlowly", slowly(from(Stdin::Socket), 2), 4},
    {"SocketWithPeekOffsetWrittenSlowly", slowly(from(Stdin::PeekingSocket), 2), 4},
    {"TcpWithPeekOffsetWrittenSlowly", slowly(from(Stdin::PeekingTcp), 2), 4},
    // Left non-blocking by the parent, the input 200 ms late: waited for,
    // and the flag left as it was.
    {"NonBlockingFile", lateAndNonBlocking(from(Stdin::File)), 2},
    {"NonBlockingDirectIoFile", lateAndNonBlocking(from(Stdin::DirectFile)), 2},
    {"NonBlockingPipe", lateAndNonBlocking(from(Stdin::Pipe)), 2},
    {"NonBlockingNamedPipe", lateAndNonBlocking(from(Stdin::Fifo)), 2},
    {"NonBlockingSocket", lateAndNonBlocking(from(Stdin::Socket)), 2},
    {"NonBlockingSocketWithPeekOffset", lateAndNonBlocking(from(Stdin::PeekingSocket)), 2},
    {"NonBlockingTcpWithPeekOffset", lateAndNonBlocking(from(Stdin::PeekingTcp)), 2},
    // poll cannot wait with no descriptors allowed at all; the wait must not
    // fail there.
    {"NonBlockingPipeWithNoDescriptorsAllowed",
     withOpenFilesLimit(lateAndNonBlocking(from(Stdin::Pipe)), 0), 2},
    {"NonBlockingSocketWithNoDescriptorsAllowed",
     withOpenFilesLimit(lateAndNonBlocking(from(Stdin::Socket)), 0), 2},
    {"NonCanonicalTerminalVmin0TypedLateWithNoDescriptorsAllowed",
     withOpenFilesLimit(nonCanonical(0, Millis(300)), 0), 2},
    // No descriptor to spare for tee's copy: a byte at a time.
    {"PipeWithNoDescriptorToSpare", withOpenFilesLimit(from(Stdin::Pipe), 3), 2},
    // A read gives a whole packet or datagram.
    {"PacketPipeOneLinePerPacket", byLine(from(Stdin::PacketPipe)), 2, Rest::AfterItsLine},
    {"PacketPipeOneValuePerPacket", byLine(from(Stdin::PacketPipe)), 2, Rest::AfterItsLine,
     Layout::LinePerValue},
    {"DatagramSocketOneLinePerDatagram", byLine(from(Stdin::Datagram)), 2, Rest::AfterItsLine},
    // A terminal gives a typed line per read; in non-canonical mode, and on
    // a pty master, whatever was typed, so a byte at a time.
    {"TerminalTypedAhead", from(Stdin::Terminal), 4, Rest::AfterItsLine},
    {"NonCanonicalTerminalTypedAhead", nonCanonical(1, Millis(0)), 2},
    {"NonCanonicalTerminalVmin5TypedAhead", nonCanonical(5, Millis(0)), 2},
    {"NonCanonicalTerminalVmin0TypedLate", nonCanonical(0, Millis(300)), 2},
    {"PtyMasterWithTheSlaveCanonical", from(Stdin::PtyMaster), 4},
};

// The input for `r`'s runs, then the marker for the next reader.
std::string inputFor(const Runs& r) {
  std::string input;
  for (int i = 0; i < r.runs; ++i) {
    std::string line = kEquations[i].line;
    if (r.layout == Layout::LinePerValue) std::replace(line.begin(), line.end(), ' ', '\n');
    input += line + "\n";
  }
  return input + kNext;
}

std::string dialoguesFor(const Runs& r) {
  std::string dialogues;
  for (int i = 0; i < r.runs; ++i) dialogues += kPrompt + kEquations[i].dialogue;
  return dialogues;
}

class RunsOnOneStream : public testing::TestWithParam<Runs> {};

TEST_P(RunsOnOneStream, EachRunTakesItsOwnEquationAndTheNextReaderTheRest) {
  const Runs& r = GetParam();
  if (const std::string why = cannotRun(r.setup); !why.empty()) GTEST_SKIP() << why;
  const std::string input = inputFor(r);
  const bool line_goes = r.rest == Rest::AfterItsLine || takesTheStoppingCharacter(r.setup);
  const std::string left = (line_goes ? "" : "\n") + kNext;

  // `head -c` reads only what it prints, and needs no end of input, which a
  // terminal in non-canonical mode cannot give.
  const bool direct = onDirectIo(r.setup.in);
  auto setup = r.setup;
  for (int i = 0; i < r.runs; ++i) setup.script += R"("$@"; )";
  setup.script += direct ? ":" : "head -c " + std::to_string(left.size());
  const Outcome result = runOn(input, setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, dialoguesFor(r) + (direct ? "" : left));
  if (direct) {
    EXPECT_EQ(result.stdin_offset,
              static_cast<long long>(setup.file_offset + input.size() - left.size()));
  }
  if (setup.nonblocking) {
    EXPECT_TRUE(result.stdin_flags != -1 && (result.stdin_flags & O_NONBLOCK) != 0)
        << "the program cleared O_NONBLOCK";
  }
}

INSTANTIATE_TEST_SUITE_P(HandBack, RunsOnOneStream, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<Runs>& info) { return info.param.name; });

// A file cut short between two runs, behind where the first one stopped:
// the second finds the end, and leaves the offset where it was.
class CutShort : public testing::TestWithParam<Stdin> {};

TEST_P(CutShort, SecondRunFindsTheEndAndLeavesTheOffset) {
  auto setup = from(GetParam());
  if (const std::string why = cannotRun(setup); !why.empty()) GTEST_SKIP() << why;
  setup.script = R"("$@"; truncate -s 3 /dev/stdin; "$@")";
  const Outcome result = runOn("1 -3 2\n2 0 -8\n", setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + kEquations[0].dialogue + kPrompt +
                            twoRoots("2, 3, -4", "41", "0.850781", "-2.35078"));
  EXPECT_EQ(result.stdin_offset, 6);
}

INSTANTIATE_TEST_SUITE_P(HandBack, CutShort, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<Stdin>& info) {
                           return nameOf(info.param);
                         });

// Where the parent enabled a socket's peek offset, the run leaves it where
// its reads alone would have: moved back by the 6 bytes consumed, but not
// below 0; and where none was enabled, none is.
struct PeekOffsetCase {
  const char* name;
  Setup setup;
  int after;
};

void PrintTo(const PeekOffsetCase& c, std::ostream* os) { *os << c.name; }

Setup peekingFrom(Stdin kind, int offset) {
  Setup setup = from(kind);
  setup.peek_offset = offset;
  return setup;
}

const PeekOffsetCase kPeekOffsets[] = {
    {"NoneEnabled", from(Stdin::Socket), -1},
    {"EnabledAt0", peekingFrom(Stdin::PeekingSocket, 0), 0},
    {"EnabledAt10", peekingFrom(Stdin::PeekingSocket, 10), 4},
    {"TcpEnabledAt10", peekingFrom(Stdin::PeekingTcp, 10), 4},
};

class PeekOffsetAfterTheRun : public testing::TestWithParam<PeekOffsetCase> {};

TEST_P(PeekOffsetAfterTheRun, IsWhereTheReadsAloneWouldHaveLeftIt) {
  const PeekOffsetCase& c = GetParam();
  if (const std::string why = cannotRun(c.setup); !why.empty()) GTEST_SKIP() << why;
  if (runsUnderQemu() && c.setup.in != Stdin::Socket) {
    GTEST_SKIP() << "qemu-user does not pass setsockopt(SO_PEEK_OFF) on to the kernel";
  }
  const Outcome result = runOn("1 -3 2\n#rest\n", c.setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + kEquations[0].dialogue);
  EXPECT_EQ(result.stdin_peek_offset, c.after);
}

INSTANTIATE_TEST_SUITE_P(HandBack, PeekOffsetAfterTheRun, testing::ValuesIn(kPeekOffsets),
                         [](const testing::TestParamInfo<PeekOffsetCase>& info) {
                           return info.param.name;
                         });

// At a terminal a read gives one typed line: the rest of the line with the
// values must not be left for the shell to run, and a line typed ahead must.
TEST(HandBack, TerminalTakesTheTypedLineAndLeavesTheLineTypedAhead) {
  quadratic_test::Setup setup;
  setup.script = R"("$@"; IFS= read -r next; printf 'next: [%s]\n' "$next")";
  const Outcome result = runInTerminal(kPrompt, "1 -3 2 rm -rf\rnext line\r", setup);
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
