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
#include "kinds_run_by_faults.hpp"
#include "program.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

// Written `piece` bytes at a time, 10 ms apart.
Setup slowly(Setup setup, std::size_t piece) {
  setup.piece = piece;
  setup.pause = Millis(10);
  return setup;
}

bool byteAtATime(Stdin kind) { return readsAs(kind).how == Reads::ByteAtATime; }

// What runs printed, and what the next reader of their standard input got.
struct Handed {
  Outcome result;
  std::string printed;
  std::string next;
};

// Runs the program `runs` times on `input`, one run after the other, then a
// next reader that takes `want` bytes: `head -c`, which reads only what it
// prints and needs no end of input, which a non-canonical terminal cannot
// give. No common tool reads a file opened for direct I/O from an unaligned
// offset, so there the offset that the runs left says what the next reader
// gets.
Handed runsThenANextReader(const std::string& input, Setup setup, int runs, std::size_t want) {
  const bool direct = setup.in == Stdin::DirectIoFile || setup.in == Stdin::DirectIoBlockDevice;
  for (int i = 0; i < runs; ++i) setup.script += R"("$@"; )";
  setup.script += direct ? ":" : "head -c " + std::to_string(want);
  Handed handed{run(input, setup), "", ""};
  const std::string& out = handed.result.out;
  if (direct) {
    const long long at = handed.result.stdin_offset - static_cast<long long>(setup.file_offset);
    const bool inside = at >= 0 && static_cast<std::size_t>(at) <= input.size();
    handed.next = inside ? input.substr(static_cast<std::size_t>(at))
                         : "[offset " + std::to_string(handed.result.stdin_offset) + "]";
    handed.printed = out;
  } else {
    const std::size_t printed = out.size() - std::min(want, out.size());
    handed.printed = out.substr(0, printed);
    handed.next = out.substr(printed);
  }
  return handed;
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

// Input that trickles in: a few bytes at a time, so that reading meets the
// end of what has arrived in every possible place, a value cut in two
// included; or late to a non-blocking reader, and ending early.
const Leftover kTrickleLeftovers[] = {
    {"LineBreakAfterLastValueIsLeft", "1 -3 2\n", 6, 40},
    {"ValuePerLine", "  12\n-7\n 3\n", 10, 40},
    {"TrailingTextOnTheSameLineIsLeft", "1 -3 2 garbage 9 9\n", 6, 40},
    {"LoneSignIsConsumed", "- 1 2\n", 1, 40},
    {"EndAfterOneValue", "5", 1, 0},
    {"EndAfterOneValueAndALineBreak", "1\n", 2, 0},
};

// A block device ends only at a sector boundary: the rows whose input goes
// on after what the run reads.
std::vector<Leftover> leftoversWithATail() {
  std::vector<Leftover> rows;
  std::copy_if(std::begin(kLeftovers), std::end(kLeftovers), std::back_inserter(rows),
               [](const Leftover& l) { return l.tail_bytes != 0; });
  return rows;
}

// The kinds that hand back everything after the consumed bytes: the files
// and the streams; the streams alone, for input that trickles in; and
// below, the files alone, and the block devices, which end only at a
// sector boundary.
const Stdin kEveryKind[] = {
    Stdin::File,       Stdin::DirectIoFile,         Stdin::Pipe, Stdin::NamedPipe,
    Stdin::Socket,     Stdin::SocketWithPeekOffset, Stdin::Tcp,  Stdin::TcpWithPeekOffset,
    Stdin::MptcpSocket};
const Stdin kStreams[] = {
    Stdin::Pipe, Stdin::NamedPipe,         Stdin::Socket,     Stdin::SocketWithPeekOffset,
    Stdin::Tcp,  Stdin::TcpWithPeekOffset, Stdin::MptcpSocket};
const Stdin kFiles[] = {Stdin::File, Stdin::DirectIoFile};
const Stdin kBlockDevices[] = {Stdin::BlockDevice, Stdin::DirectIoBlockDevice};

Setup atOnce(Setup setup) { return setup; }
Setup threeBytesAtATime(Setup setup) { return slowly(std::move(setup), 3); }
// The parent left standard input at an unaligned offset past the first 4 KiB.
Setup fromOffset4100(Setup setup) { return startingAt(std::move(setup), 4100); }

const Way kAtOnce[] = {{"AtOnce", atOnce}};
const Way kTrickling[] = {{"ThreeBytesAtATime", threeBytesAtATime},
                          {"LateAndNonBlocking", lateAndNonBlocking}};
const Way kUnaligned[] = {{"FromOffset4100", fromOffset4100}};

using Case = std::tuple<Stdin, Leftover, Way>;

class Leaves : public testing::TestWithParam<Case> {};

// One run, then a next reader that must get exactly what follows the
// consumed bytes, and the dialogue is right for what was read.
TEST_P(Leaves, NextReaderGetsEverythingAfterWhatWasRead) {
  const Stdin kind = std::get<0>(GetParam());
  const Leftover& l = std::get<1>(GetParam());
  const auto setup = std::get<2>(GetParam()).setup(from(kind));
  if (const std::string why = cannotRun(setup); !why.empty()) GTEST_SKIP() << why;
  const std::string contents = l.input + tail(l.tail_bytes);
  const std::size_t left_at =
      byteAtATime(kind) ? std::min(l.consumed + 1, contents.size()) : l.consumed;
  const Handed handed = runsThenANextReader(contents, setup, 1, contents.size() - left_at);
  expectCleanExit(handed.result);
  EXPECT_EQ(handed.next, contents.substr(left_at)) << "the next reader got the wrong bytes";
  EXPECT_EQ(checkTranscript(readInput(contents).values, handed.printed), "");
}

// The hand-written offsets and the independent model of the input rules
// agree, so that each row's offset is checked once here.
TEST(HandBack, LeftoverTablesAgreeWithTheInputModel) {
  const auto expectAgree = [](const auto& table) {
    for (const Leftover& l : table) {
      EXPECT_EQ(readInput(l.input + tail(l.tail_bytes)).consumed, l.consumed) << l.name;
    }
  };
  expectAgree(kLeftovers);
  expectAgree(kTrickleLeftovers);
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
  return nameOf(std::get<0>(info.param)) + std::get<1>(info.param).name +
         std::get<2>(info.param).name;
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
INSTANTIATE_TEST_SUITE_P(HandBackTrickling, Leaves,
                         testing::Combine(testing::ValuesIn(kStreams),
                                          testing::ValuesIn(kTrickleLeftovers),
                                          testing::ValuesIn(kTrickling)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HandBackFromAnUnalignedOffset, Leaves,
                         testing::Combine(testing::ValuesIn(kFiles), testing::ValuesIn(kLeftovers),
                                          testing::ValuesIn(kUnaligned)),
                         caseName);

// Several runs on one stream, each solving the next equation, then a next
// reader. What it gets: everything after the last value, everything after
// the character that ended it (read a byte at a time), or what follows the
// line or message that held it.
enum class Rest { AfterLastValue, AfterStoppingCharacter, AfterItsLine };

// An equation's line is its values, with a value per line where
// `value_per_line` is set, then `after`, then `line_end`; `lead` comes before
// the first one.
struct Runs {
  const char* name;
  Setup setup;
  int runs;  // 2 or 4
  Rest rest = Rest::AfterLastValue;
  std::string after{};
  std::string line_end = "\n";
  std::string lead{};
  bool value_per_line = false;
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
// What a run whose input ends before its first value solves.
const std::string kInitial = twoRoots("2, 3, -4", "41", "0.850781", "-2.35078");

Setup byLine(Setup setup) {
  setup.by_line = true;
  return setup;
}

constexpr std::uint64_t k3GiB = std::uint64_t{3} << 30;

Setup ofSize(Setup setup, std::uint64_t size) {
  setup.file_size = size;
  return setup;
}

Setup withLowWaterMark(Setup setup, int mark) {
  setup.receive_low_water = mark;
  return setup;
}

// The peer keeps the socket open, its receive low-water mark asks for more
// bytes than the input holds, and the input comes once the run waits for it:
// a read is woken only when the mark's count of bytes is there.
Setup withRaisedLowWaterMark(Setup setup) {
  setup = withLowWaterMark(std::move(setup), 64);
  setup.keep_input_open = true;
  setup.delay = Millis(200);
  return setup;
}

// Typed before the run starts, while a line-editing shell has the terminal.
Setup typedAhead(Setup setup) {
  setup.typed_ahead = Setup::TypedAhead::WhileEditing;
  return setup;
}

// Non-blocking, VMIN 5, and typed six bytes at a time: the last piece holds
// fewer than VMIN bytes, which is too few for select on such a terminal.
Setup fewerBytesThanVmin() {
  Setup setup = nonCanonical(5);
  setup.nonblocking = true;
  setup.piece = 6;
  setup.pause = Millis(200);
  return setup;
}

// A canonical terminal that also ends a line at `veol` and `veol2`.
Setup withLineEnds(char veol, char veol2) {
  Setup setup = from(Stdin::Terminal);
  setup.veol = veol;
  setup.veol2 = veol2;
  return setup;
}

// A canonical terminal in EXTPROC mode, with VMIN 2, each line typed 200 ms
// after the one before: the queue holds no more than the line being read.
Setup inExtprocModeALineAtATime() {
  Setup setup = from(Stdin::Terminal);
  setup.extproc = true;
  setup.by_line = true;
  setup.piece = 4096;
  setup.pause = Millis(200);
  return setup;
}

// Typed 14 bytes at a time, 300 ms apart, behind a blank: each run's line,
// such as " 1 -3 2 junk" and two Ctrl-Ds, once the run before is done, and
// the break after it with the next.
Setup aRunAtATime(Setup setup) {
  setup.piece = 14;
  setup.pause = Millis(300);
  return setup;
}

Setup ofCapacity(Setup setup, int bytes) {
  setup.pipe_capacity = bytes;
  return setup;
}

// Non-blocking, and the input comes a second late: long enough that a run
// that spins, rather than waits, shows in its CPU time.
constexpr Millis kSecond{1000};
Setup aSecondLate(Setup setup) {
  setup.nonblocking = true;
  setup.delay = kSecond;
  return setup;
}

const std::string kTextAfter = " rm -rf x";
// Packets of 4000 bytes, eight of them, then 1000 bytes of the ninth: a
// peek of 32 KiB, half a default pipe, ends 768 bytes into the ninth.
const std::string kEightPacketsAndThen1000Bytes = [] {
  std::string lead;
  for (int i = 0; i < 8; ++i) lead += std::string(3999, ' ') + "\n";
  return lead;
}() + std::string(1000, ' ');

// The rows that are not the product below: block devices, offsets, limits,
// refusals, packets, datagrams, terminals.
const Runs kRuns[] = {
    {"BlockDevice", from(Stdin::BlockDevice), 2},
    {"DirectIoBlockDevice", from(Stdin::DirectIoBlockDevice), 2},
    {"DirectIoFileFromAnUnalignedOffsetPast4KiB", startingAt(from(Stdin::DirectIoFile), 4100), 2},
    {"FileAt3GiB", startingAt(from(Stdin::File), k3GiB), 2},
    {"DirectIoFileAt3GiB", startingAt(from(Stdin::DirectIoFile), k3GiB), 2},
    {"DirectIoFileOf3GiBAtOffset0", ofSize(from(Stdin::DirectIoFile), k3GiB + 4096), 2},
    // poll cannot wait with no descriptors allowed at all; the wait must not
    // fail there.
    {"NonBlockingPipeWithNoDescriptorsAllowed",
     withOpenFilesLimit(lateAndNonBlocking(from(Stdin::Pipe)), 0), 2, Rest::AfterStoppingCharacter},
    {"NonBlockingSocketWithNoDescriptorsAllowed",
     withOpenFilesLimit(lateAndNonBlocking(from(Stdin::Socket)), 0), 2},
    {"NonCanonicalTerminalVmin0TypedLateWithNoDescriptorsAllowed",
     withOpenFilesLimit(nonCanonical(0, Millis(300)), 0), 2, Rest::AfterStoppingCharacter},
    // What reading ahead needs cannot be had, so a byte at a time: no
    // descriptor to spare for tee's copy, a socket type that a security
    // policy will not tell, a peek or a peek offset that a sandbox refuses.
    // Files need no call but read.
    {"PipeWithNoDescriptorToSpare", withOpenFilesLimit(from(Stdin::Pipe), 3), 2,
     Rest::AfterStoppingCharacter},
    {"SocketWhoseTypeCannotBeRead", refusing("socket-type", from(Stdin::Socket)), 2,
     Rest::AfterStoppingCharacter},
    {"PipeWhoseTeeIsRefused", refusing("tee", from(Stdin::Pipe)), 2, Rest::AfterStoppingCharacter},
    // A socket whose type and recv a sandbox refuses (every getsockopt, as
    // systemd's @network-io does), read with read(2).
    {"SocketWhoseGetsockoptAndRecvAreRefused", refusing("getsockopt,recv", from(Stdin::Socket)), 2,
     Rest::AfterStoppingCharacter},
    {"TcpWithARaisedLowWaterMarkWhoseRecvIsRefused",
     refusing("recv", withRaisedLowWaterMark(from(Stdin::Tcp))), 2, Rest::AfterStoppingCharacter},
    {"FileWhosePreadIsRefused", refusing("pread", from(Stdin::File)), 2},
    {"DirectIoFileFromAnUnalignedOffsetWhosePreadIsRefused",
     refusing("pread", startingAt(from(Stdin::DirectIoFile), 4100)), 2},
    // A sandbox that refuses select, or does not know it (ENOSYS): the rest
    // of a terminal's line is still there to take, and late input is waited
    // for, not spun on.
    {"TerminalWithTextAfterTheValuesWhoseSelectIsRefused",
     refusing("select", from(Stdin::Terminal)), 2, Rest::AfterItsLine, kTextAfter},
    {"TerminalWithTextAfterTheValuesWhoseSelectIsUnknown",
     refusing("select-enosys", from(Stdin::Terminal)), 2, Rest::AfterItsLine, kTextAfter},
    {"PipeASecondLateWhoseSelectIsRefused", refusing("select", aSecondLate(from(Stdin::Pipe))), 2},
    {"PipeASecondLateWhoseSelectFindsNothingReady",
     refusing("select-returns-0", aSecondLate(from(Stdin::Pipe))), 2},
    // A select that finds nothing ready in a wait without a limit has
    // refused to wait, and is not called again at once.
    {"NonCanonicalTerminalVmin0TypedASecondLateWhoseSelectFindsNothingReady",
     refusing("select-returns-0", nonCanonical(0, kSecond)), 2, Rest::AfterStoppingCharacter},
    // Where select says not ready, the count of queued bytes has the last
    // word; where both are refused, the rest of the line cannot be told
    // from a line not yet typed, and is left.
    {"TerminalWithTextAfterTheValuesWhoseSelectFindsNothingReady",
     refusing("select-returns-0", from(Stdin::Terminal)), 2, Rest::AfterItsLine, kTextAfter},
    {"TerminalWithBlanksAfterTheValuesWhoseSelectAndFionreadAreRefused",
     refusing("select,fionread", from(Stdin::Terminal)), 2, Rest::AfterStoppingCharacter, "  "},
    // A terminal whose mode cannot be read is read as a character device.
    {"TerminalWhoseModeCannotBeReadWithBlanksAfterTheValues",
     refusing("tcgetattr", from(Stdin::Terminal)), 2, Rest::AfterStoppingCharacter, "  "},
    // A pipe whose copy cannot be read, or reads as empty, is read a byte at
    // a time.
    {"PipeWhoseCopyCannotBeRead", refusing("copy-read", from(Stdin::Pipe)), 2,
     Rest::AfterStoppingCharacter},
    {"PipeWhoseCopyReadsAsEmpty", refusing("copy-read-returns-0", from(Stdin::Pipe)), 2,
     Rest::AfterStoppingCharacter},
    // A peek would wait for the low-water mark; read with a mark of 1, and
    // the parent's put back. A mark that the run did not lower stays too.
    // Where it cannot be read or lowered, or the socket's type is unknown,
    // a byte per read that does not wait for the mark.
    {"TcpWithARaisedLowWaterMark", withRaisedLowWaterMark(from(Stdin::Tcp)), 2},
    {"TcpWithARaisedLowWaterMarkThatCannotBeRead",
     refusing("get-low-water-mark", withRaisedLowWaterMark(from(Stdin::Tcp))), 2,
     Rest::AfterStoppingCharacter},
    {"TcpWithARaisedLowWaterMarkThatCannotBeLowered",
     refusing("set-low-water-mark", withRaisedLowWaterMark(from(Stdin::Tcp))), 2,
     Rest::AfterStoppingCharacter},
    {"TcpWithARaisedLowWaterMarkWhoseTypeCannotBeRead",
     refusing("socket-type", withRaisedLowWaterMark(from(Stdin::Tcp))), 2,
     Rest::AfterStoppingCharacter},
    {"TcpWhoseMarkOf1CannotBeSetAndNeedsNoSetting",
     refusing("set-low-water-mark", from(Stdin::Tcp)), 2},
    {"DatagramSocketWithARaisedLowWaterMark",
     withLowWaterMark(byLine(from(Stdin::DatagramSocket)), 64), 2, Rest::AfterItsLine},
    // A read gives a whole packet or datagram, text after the values and
    // all. A peek of a packet-mode pipe cuts no packet that is read: its
    // first packet is whole, and a last one that it cut is peeked again.
    {"PacketPipeOneLinePerPacket", byLine(from(Stdin::PacketPipe)), 2, Rest::AfterItsLine},
    {"PacketPipeOneValuePerPacket", byLine(from(Stdin::PacketPipe)), 2, Rest::AfterItsLine, "",
     "\n", "", true},
    {"PacketPipeWithTextAfterTheValues", byLine(from(Stdin::PacketPipe)), 2, Rest::AfterItsLine,
     kTextAfter},
    {"PacketPipeOfOnePageWithAPacketPastHalfOfIt",
     ofCapacity(byLine(from(Stdin::PacketPipe)), 4096), 2, Rest::AfterItsLine, "", "\n",
     std::string(2100, ' ')},
    {"PacketPipeWhosePeekEndsInsideThePacketWithTheValues", byLine(from(Stdin::PacketPipe)), 2,
     Rest::AfterItsLine, "", "\n", kEightPacketsAndThen1000Bytes},
    {"DatagramSocketOneLinePerDatagram", byLine(from(Stdin::DatagramSocket)), 2,
     Rest::AfterItsLine},
    {"DatagramSocketWithTextAfterTheValues", byLine(from(Stdin::DatagramSocket)), 2,
     Rest::AfterItsLine, kTextAfter},
    {"SeqpacketSocketWithTextAfterTheValues", byLine(from(Stdin::SeqpacketSocket)), 2,
     Rest::AfterItsLine, kTextAfter},
    // A canonical terminal's line goes with the run that read its last
    // value, and not a byte more: typed line by line, or typed ahead under
    // a line-editing shell, which hands the whole queue over as one line,
    // with '\r' where ICRNL was off. Whatever stopped the last value, the
    // line ends only at its break: the terminal's own VEOL or VEOL2 too.
    // Whether the terminal is canonical is what it is when the run reads,
    // not when it started. (A NUL after the values is TerminalLine's.)
    {"TerminalTypedAhead", from(Stdin::Terminal), 4, Rest::AfterItsLine},
    {"TerminalWithTextAfterTheValues", from(Stdin::Terminal), 2, Rest::AfterItsLine, kTextAfter},
    {"TerminalWithATabAfterTheValues", from(Stdin::Terminal), 2, Rest::AfterItsLine,
     "\t" + kTextAfter},
    {"TerminalWithAFormFeedAfterTheValues", from(Stdin::Terminal), 2, Rest::AfterItsLine,
     "\f" + kTextAfter},
    {"TerminalWithATwoByteLetterAfterTheValues", from(Stdin::Terminal), 2, Rest::AfterItsLine,
     "\xC3\xA9" + kTextAfter},
    {"TerminalWithItsOwnLineEnd", withLineEnds(';', 0), 2, Rest::AfterItsLine, " 9" + kTextAfter,
     ";"},
    {"TerminalWithItsOwnSecondLineEnd", withLineEnds(0, '|'), 2, Rest::AfterItsLine, " 9", "|"},
    {"TerminalMadeCanonicalOnceTheRunHasStarted", madeCanonicalOnceStarted(), 2, Rest::AfterItsLine,
     " 9 9"},
    {"TerminalTypedAheadUnderALineEditor", typedAhead(from(Stdin::Terminal)), 4, Rest::AfterItsLine,
     kTextAfter, "\r"},
    {"TerminalTypedAheadUnderALineEditorWithLineFeeds", typedAhead(from(Stdin::Terminal)), 2,
     Rest::AfterItsLine},
    // In EXTPROC mode select waits for VMIN bytes, so the break that ends
    // the line, alone in the queue, is not ready for it.
    {"TerminalInExtprocModeWithTextAfterTheValuesTypedALineAtATime", inExtprocModeALineAtATime(), 2,
     Rest::AfterItsLine, kTextAfter},
    // A line ended by Ctrl-D has no break, and a second one ends the run's
    // input (a byte read passes over the first): the line goes with the
    // run, and the next reader gets all that follows.
    {"TerminalLineEndedByTwoCtrlDs", from(Stdin::Terminal), 2, Rest::AfterItsLine, "\x04\x04"},
    {"TerminalLineWithTextAfterTheValuesEndedByTwoCtrlDs", from(Stdin::Terminal), 2,
     Rest::AfterItsLine, " junk\x04\x04"},
    {"TerminalLineWithTextAfterTheValuesEndedByTwoCtrlDsTypedARunAtATime",
     aRunAtATime(from(Stdin::Terminal)), 2, Rest::AfterItsLine, " junk\x04\x04", "\n", " "},
    // In non-canonical mode, and on a pty master, a read gives whatever was
    // typed, so a byte at a time, and nothing after the value's stopping
    // character goes with the run.
    {"NonCanonicalTerminalTypedAhead", nonCanonical(1), 2, Rest::AfterStoppingCharacter},
    {"NonCanonicalTerminalWithBlanksAfterTheValues", nonCanonical(1), 2,
     Rest::AfterStoppingCharacter, "  "},
    {"NonCanonicalTerminalVmin5TypedAhead", nonCanonical(5), 2, Rest::AfterStoppingCharacter},
    {"NonBlockingTerminalVmin5GivenFewerBytesThanVmin", fewerBytesThanVmin(), 2,
     Rest::AfterStoppingCharacter},
    {"NonCanonicalTerminalVmin0TypedLate", nonCanonical(0, Millis(300)), 2,
     Rest::AfterStoppingCharacter},
    {"NonCanonicalTerminalVmin0TypedLateWhoseSelectIsRefused",
     refusing("select", nonCanonical(0, Millis(300))), 2, Rest::AfterStoppingCharacter},
    {"PtyMasterWithTheSlaveCanonicalAndBlanksAfterTheValues", from(Stdin::PtyMaster), 4,
     Rest::AfterStoppingCharacter, "  "},
    {"PtyMasterWhosePtsnameIsRefused", refusing("ptsname", from(Stdin::PtyMaster)), 2,
     Rest::AfterStoppingCharacter, "  "},
};

// The input for `r`'s runs, then the marker for the next reader.
std::string inputFor(const Runs& r) {
  std::string input = r.lead;
  for (int i = 0; i < r.runs; ++i) {
    std::string line = kEquations[i].line;
    if (r.value_per_line) std::replace(line.begin(), line.end(), ' ', '\n');
    input += line + r.after + r.line_end;
  }
  return input + "#" + r.line_end;
}

// What the next reader gets after the last run: what follows its last
// value, or the character that stopped it, or its line, which a terminal's
// Ctrl-D in `after` ends too.
std::string leftFor(const Runs& r) {
  std::string marker = "#" + r.line_end;
  const std::string rest = r.after + r.line_end;
  const std::size_t ctrl_d = rest.rfind('\x04');
  switch (r.rest == Rest::AfterLastValue && byteAtATime(r.setup.in) ? Rest::AfterStoppingCharacter
                                                                    : r.rest) {
    case Rest::AfterLastValue:
      return rest + marker;
    case Rest::AfterStoppingCharacter:
      return rest.substr(1) + marker;
    case Rest::AfterItsLine:
      return (ctrl_d == std::string::npos ? "" : rest.substr(ctrl_d + 1)) + marker;
  }
  return marker;
}

std::string dialoguesFor(const Runs& r) {
  std::string dialogues;
  for (int i = 0; i < r.runs; ++i) dialogues += kPrompt + kEquations[i].dialogue;
  return dialogues;
}

// What the parent set on standard input is as it was after the run: a
// non-blocking flag, a low-water mark.
void expectSettingsPutBack(const Setup& setup, const Outcome& result) {
  if (setup.nonblocking) {
    EXPECT_TRUE(result.stdin_flags != -1 && (result.stdin_flags & O_NONBLOCK) != 0)
        << "the program cleared O_NONBLOCK";
  }
  if (setup.receive_low_water != 0) {
    EXPECT_EQ(result.stdin_low_water, setup.receive_low_water) << "the low-water mark was left";
  }
}

// Runs the runs of `r`, then the next reader, and checks every dialogue,
// what the next reader got, and what the parent set.
void expectEachRunTakesItsOwnEquation(const Runs& r) {
  if (const std::string why = cannotRun(r.setup); !why.empty()) GTEST_SKIP() << why;
  const std::string left = leftFor(r);
  const Handed handed = runsThenANextReader(inputFor(r), r.setup, r.runs, left.size());
  expectCleanExit(handed.result);
  EXPECT_EQ(handed.printed, dialoguesFor(r));
  EXPECT_EQ(handed.next, left) << "the next reader got the wrong bytes";
  expectSettingsPutBack(r.setup, handed.result);
  // Input a second late is waited for: a run that spun would use about
  // that much CPU time.
  if (r.setup.delay >= kSecond) {
    EXPECT_LT(handed.result.cpu.count(), r.setup.delay.count() / 2) << "the runs spun";
  }
}

class RunsOnOneStream : public testing::TestWithParam<Runs> {};

TEST_P(RunsOnOneStream, EachRunTakesItsOwnEquationAndTheNextReaderTheRest) {
  expectEachRunTakesItsOwnEquation(GetParam());
}

INSTANTIATE_TEST_SUITE_P(HandBack, RunsOnOneStream, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<Runs>& info) { return info.param.name; });

// Every kind that reads ahead, however its input arrives: at once, two
// bytes at a time, or late to a non-blocking reader, which must wait for it
// and leave the flag as it was. Four runs each; the next reader gets
// everything after the last value.
Setup twoBytesAtATime(Setup setup) { return slowly(std::move(setup), 2); }
const Way kRunWays[] = {{"AtOnce", atOnce},
                        {"TwoBytesAtATime", twoBytesAtATime},
                        {"LateAndNonBlocking", lateAndNonBlocking}};

class RunsOnOneStreamOfEveryKind : public testing::TestWithParam<std::tuple<Stdin, Way>> {};

TEST_P(RunsOnOneStreamOfEveryKind, EachRunTakesItsOwnEquationAndTheNextReaderTheRest) {
  const Way& way = std::get<1>(GetParam());
  expectEachRunTakesItsOwnEquation({"", way.setup(from(std::get<0>(GetParam()))), 4});
}

INSTANTIATE_TEST_SUITE_P(HandBack, RunsOnOneStreamOfEveryKind,
                         testing::Combine(testing::ValuesIn(kEveryKind),
                                          testing::ValuesIn(kRunWays)),
                         [](const testing::TestParamInfo<std::tuple<Stdin, Way>>& info) {
                           return nameOf(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

// A file cut short between two runs, behind where the first one stopped:
// the second finds the end, and leaves the offset where it was.
class CutShort : public testing::TestWithParam<Stdin> {};

TEST_P(CutShort, SecondRunFindsTheEndAndLeavesTheOffset) {
  auto setup = from(GetParam());
  if (const std::string why = cannotRun(setup); !why.empty()) GTEST_SKIP() << why;
  setup.script = R"("$@"; truncate -s 3 /dev/stdin; "$@")";
  const Outcome result = run("1 -3 2\n2 0 -8\n", setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + kEquations[0].dialogue + kPrompt + kInitial);
  EXPECT_EQ(result.stdin_offset, 6);
}

INSTANTIATE_TEST_SUITE_P(HandBack, CutShort, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<Stdin>& info) {
                           return nameOf(info.param);
                         });

// Where the parent enabled a socket's peek offset, the run leaves it where
// its reads alone would have: moved back by the 6 bytes consumed (7 read a
// byte at a time, where a sandbox refuses what peeking needs), but not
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
    {"EnabledAt0", peekingFrom(Stdin::SocketWithPeekOffset, 0), 0},
    {"EnabledAt10", peekingFrom(Stdin::SocketWithPeekOffset, 10), 4},
    {"TcpEnabledAt10", peekingFrom(Stdin::TcpWithPeekOffset, 10), 4},
    {"EnabledAt10WithThePeekRefused",
     refusing("recv", peekingFrom(Stdin::SocketWithPeekOffset, 10)), 3},
    // An offset that cannot be read is unknown, not none, and one that
    // cannot be reset cannot be peeked from: read plainly.
    {"EnabledAt10ThatCannotBeRead",
     refusing("get-peek-offset", peekingFrom(Stdin::SocketWithPeekOffset, 10)), 3},
    {"EnabledAt10ThatCannotBeReset",
     refusing("set-peek-offset", peekingFrom(Stdin::SocketWithPeekOffset, 10)), 3},
    {"EnabledAt0ThatCannotBeReset",
     refusing("set-peek-offset", peekingFrom(Stdin::SocketWithPeekOffset, 0)), 0},
};

class PeekOffsetAfterTheRun : public testing::TestWithParam<PeekOffsetCase> {};

TEST_P(PeekOffsetAfterTheRun, IsWhereTheReadsAloneWouldHaveLeftIt) {
  const PeekOffsetCase& c = GetParam();
  if (const std::string why = cannotRun(c.setup); !why.empty()) GTEST_SKIP() << why;
  if (byteAtATime(c.setup.in)) GTEST_SKIP() << "read a byte at a time here: no offset to keep";
  const Outcome result = run("1 -3 2\n#rest\n", c.setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + kEquations[0].dialogue);
  EXPECT_EQ(result.stdin_peek_offset, c.after);
}

INSTANTIATE_TEST_SUITE_P(HandBack, PeekOffsetAfterTheRun, testing::ValuesIn(kPeekOffsets),
                         [](const testing::TestParamInfo<PeekOffsetCase>& info) {
                           return info.param.name;
                         });

// The input is settled once the last value is read, before the answer: a
// reader that goes on as soon as the answer arrives must find the rest
// already there. Standard output has room for the prompt alone, so the run
// waits to write its first answer line; meanwhile the rest must be the
// next reader's.
class SettledBeforeTheAnswer : public testing::TestWithParam<Stdin> {};

TEST_P(SettledBeforeTheAnswer, RestIsTheNextReadersWhileTheRunWaitsToAnswer) {
  quadratic_test::Setup setup = from(GetParam());
  setup.out_room = kPrompt.size();
  if (const std::string why = cannotRun(setup); !why.empty()) GTEST_SKIP() << why;
  const std::string input = "1 -3 2\n2 0 -8\n";
  Child child(setup, input);
  const bool waiting = child.awaitBlockedWriting();
  const std::string rest = child.nextReaderGets();
  const Outcome result = child.finish();
  ASSERT_TRUE(waiting) << "the run never waited to write its answer";
  EXPECT_EQ(rest, input.substr(byteAtATime(setup.in) ? 7 : 6));
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + kEquations[0].dialogue);
}

const Stdin kSettled[] = {Stdin::File, Stdin::Pipe, Stdin::Socket};
INSTANTIATE_TEST_SUITE_P(HandBack, SettledBeforeTheAnswer, testing::ValuesIn(kSettled),
                         [](const testing::TestParamInfo<Stdin>& info) {
                           return nameOf(info.param);
                         });

// Messages sent one by one, and what the runs that read them print. An
// empty one is an input of its own, which ends at once: the run that reads
// it solves the starting values. Where a message ends in its last value,
// the next messages are taken while they go on with it, as a stream's next
// bytes would (1 -3 2, then 0, then 9 x, reads c = 209); the first that
// does not is left whole for the next reader. A message that a value is
// still to come from is taken whole. Every row runs on a datagram socket;
// the peek's on every kind of message socket as well.
struct Datagrams {
  const char* name;
  std::vector<std::string> sent;
  std::string printed;
  int runs;
  bool every_kind = false;
};

void PrintTo(const Datagrams& d, std::ostream* os) { *os << d.name; }

class DatagramsOneByOne : public testing::TestWithParam<std::tuple<Stdin, Datagrams>> {};

TEST_P(DatagramsOneByOne, EachRunTakesTheMessagesItRead) {
  const Stdin kind = std::get<0>(GetParam());
  const Datagrams& d = std::get<1>(GetParam());
  quadratic_test::Setup setup = from(kind);
  if (const std::string why = cannotRun(setup); !why.empty()) GTEST_SKIP() << why;
  for (int i = 0; i < d.runs; ++i) setup.script += R"("$@"; )";
  Child child(setup);
  for (const std::string& datagram : d.sent) child.send(datagram);
  const Outcome result = child.finish();
  expectCleanExit(result);
  EXPECT_EQ(result.out, d.printed);
  // Enabled at 0, the peek offset is left there: where the runs' reads alone
  // would have left it.
  EXPECT_EQ(result.stdin_peek_offset, kind == Stdin::DatagramSocketWithPeekOffset ? 0 : -1);
}

const Datagrams kDatagrams[] = {
    {"EmptyOneIsARunsWholeInput",
     {"1 -3 2\n", "", "2 0 -8\n"},
     kPrompt + kEquations[0].dialogue + kPrompt + kInitial + kPrompt + kEquations[1].dialogue,
     3},
    {"OneThatEndsInItsLastValueTakesTheNextWithIt",
     {"1 -3 2", "5 x\n", "2 0 -8\n"},
     kPrompt + noRoots("1, -3, 25", "-91") + kPrompt + kEquations[1].dialogue,
     2},
    {"OneThatEndsInItsLastValueTakesTheNextOnesWhileTheyGoOnWithIt",
     {"1 -3 2", "0", "9 x\n", "2 0 -8\n"},
     kPrompt + noRoots("1, -3, 209", "-827") + kPrompt + kEquations[1].dialogue,
     2,
     true},
    {"OneThatDoesNotGoOnWithTheLastValueIsLeftWhole",
     {"1 -3 2", "\n2 0 -8\n"},
     kPrompt + kEquations[0].dialogue + kPrompt + kEquations[1].dialogue,
     2,
     true},
    {"OneThatDoesNotGoOnWithValuesThatSignsSeparateIsLeftWhole",
     {"1-3+2", "\n2 0 -8\n"},
     kPrompt + kEquations[0].dialogue + kPrompt + kEquations[1].dialogue,
     2},
    {"OneThatDoesNotGoOnWithValuesThatAnyBlanksSeparateIsLeftWhole",
     {"1\r3\t2", "\n2 0 -8\n"},
     kPrompt + twoRoots("1, 3, 2", "1", "-1", "-2") + kPrompt + kEquations[1].dialogue,
     2},
    {"OneThatDoesNotGoOnWithTheLastValueIsLeftForTheNextReader",
     {"1 -3 2", "#rest\n"},
     kPrompt + kEquations[0].dialogue,
     1,
     true},
    {"EmptyOneAfterTheLastValueIsLeftForTheNextRun",
     {"1 -3 2", "", "2 0 -8\n"},
     kPrompt + kEquations[0].dialogue + kPrompt + kInitial + kPrompt + kEquations[1].dialogue,
     3,
     true},
    {"OneThatAValueIsStillToComeFromIsTakenWhole",
     {"1 -3", " 2 rest", "2 0 -8\n"},
     kPrompt + kEquations[0].dialogue + kPrompt + kEquations[1].dialogue,
     2},
};

std::vector<Datagrams> datagramsOnEveryKind() {
  std::vector<Datagrams> rows;
  std::copy_if(std::begin(kDatagrams), std::end(kDatagrams), std::back_inserter(rows),
               [](const Datagrams& d) { return d.every_kind; });
  return rows;
}

std::string datagramsName(const testing::TestParamInfo<std::tuple<Stdin, Datagrams>>& info) {
  return nameOf(std::get<0>(info.param)) + std::get<1>(info.param).name;
}

const Stdin kDatagramSocket[] = {Stdin::DatagramSocket};
const Stdin kMessageKinds[] = {Stdin::SeqpacketSocket, Stdin::DatagramSocketWithPeekOffset};
INSTANTIATE_TEST_SUITE_P(HandBack, DatagramsOneByOne,
                         testing::Combine(testing::ValuesIn(kDatagramSocket),
                                          testing::ValuesIn(kDatagrams)),
                         datagramsName);
INSTANTIATE_TEST_SUITE_P(HandBackOnOtherMessageSockets, DatagramsOneByOne,
                         testing::Combine(testing::ValuesIn(kMessageKinds),
                                          testing::ValuesIn(datagramsOnEveryKind())),
                         datagramsName);

// A directory's offset is shared as a file's is, and says where the
// parent's listing stopped: a run that cannot read it solves the starting
// values, and leaves the offset there.
class Unreadable : public testing::TestWithParam<Stdin> {};

TEST_P(Unreadable, RunSolvesTheStartingValuesAndLeavesTheOffset) {
  const quadratic_test::Setup setup = startingAt(from(GetParam()), 2);
  if (const std::string why = cannotRun(setup); !why.empty()) GTEST_SKIP() << why;
  const Outcome result = run("", setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + kInitial);
  EXPECT_EQ(result.stdin_offset, 2);
}

const Stdin kUnreadable[] = {Stdin::Directory};
INSTANTIATE_TEST_SUITE_P(HandBack, Unreadable, testing::ValuesIn(kUnreadable),
                         [](const testing::TestParamInfo<Stdin>& info) {
                           return nameOf(info.param);
                         });

const std::string kTracePipe = QUADRATIC_TRACE_PIPE;

// Why a private tracefs cannot be mounted here, or an empty string.
std::string cannotMountTracefs() {
  static const std::string why = [] {
    Setup setup = from(Stdin::DevNull);
    setup.program = {kTracePipe};
    const Outcome result = run("", setup);
    return result.exited && result.status == 0
               ? std::string()
               : "mounting a private tracefs needs root and unshare(1): " + result.err;
  }();
  return why;
}

// A regular file that cannot seek, as the kernel's trace_pipe: read a byte
// at a time, so the run solves what it holds, and the next reader of the
// same open file gets everything after the character that stopped it.
// tests/trace_pipe.sh puts the line "tracing_mark_write: 1 -3 2" there; its
// first character is no number.
TEST(HandBack, RegularFileThatCannotSeekIsReadAByteAtATime) {
  if (const std::string why = cannotMountTracefs(); !why.empty()) GTEST_SKIP() << why;
  quadratic_test::Setup setup = from(Stdin::DevNull);
  setup.script = "exec " + shellWord(kTracePipe) + R"( "$@")";
  const Outcome result = run("", setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + zeroA("0, 3, -4") + "racing_mark_write: 1 -3 2\n");
}

// At a terminal a read gives one typed line: the rest of the line with the
// values must not be left for the shell to run, and a line typed ahead
// must. A line break or carriage return typed literally (Ctrl-V, echoed
// "^\b") does not end the typed line, but the rest that goes with the run
// ends there. A NUL (Ctrl-@, echoed "^@") typed once the run has begun is a
// character like any other; one typed ahead is taken for the Ctrl-D that a
// line editor turns into the same byte, as is the terminal's VEOF byte
// typed ahead, which a Ctrl-D typed while the editor has the terminal reads
// as (typed with Ctrl-V at the prompt, it is a character). As at any
// terminal, a Ctrl-D at the start of a line ends the input, and one after
// text the line alone: a value goes on past it, but the rest of the line
// after the values stops there.
struct TypedLine {
  const char* name;
  Setup setup;  // typed at the prompt (echoed), or typed ahead (a pipe shows the runs)
  std::string typed;
  std::string printed;  // what the runs show
  std::string next;     // the line the shell's next read gets
  int runs = 1;
};

void PrintTo(const TypedLine& t, std::ostream* os) { *os << t.name; }

class TerminalLine : public testing::TestWithParam<TypedLine> {};

TEST_P(TerminalLine, GoesWithTheRunAsFarAsItsBreak) {
  const TypedLine& t = GetParam();
  quadratic_test::Setup setup = t.setup;
  for (int i = 0; i < t.runs; ++i) setup.script += R"("$@"; )";
  setup.script += R"(IFS= read -r next; printf 'next: [%s]\n' "$next")";
  const Outcome result = run(t.typed, setup);
  expectCleanExit(result);
  const std::string next = "next: [" + t.next + "]\n";
  EXPECT_EQ(result.out,
            t.printed + (setup.out == Stdout::TheTerminal ? asATerminalShowsIt(next) : next));
}

// A run at the prompt, as the terminal shows it: the keys' echo, then the
// dialogue.
std::string shown(const std::string& echoed, const std::string& dialogue) {
  return kPrompt + echoed + asATerminalShowsIt(dialogue);
}

// Typed while a command ran (`sleep 1`; then `quadratic`, Return, and the
// keys of the row), before the shell's line editor took the command's line.
Setup typedAheadWhileACommandRan() {
  Setup setup = from(Stdin::Terminal);
  setup.typed_ahead = Setup::TypedAhead::WhileACommandRan;
  return setup;
}

const TypedLine kTypedLines[] = {
    {"LeavesTheLineTypedAhead", atATerminal(), "1 -3 2 rm -rf\rnext line\r",
     shown("1 -3 2 rm -rf\r\nnext line\r\n", kEquations[0].dialogue), "next line"},
    {"EndsAtALineBreakTypedLiterally", atATerminal(), "1 -3 2 rm\x16\n-rf x\r",
     shown("1 -3 2 rm^\b^J-rf x\r\n", kEquations[0].dialogue), "-rf x"},
    {"EndsAtACarriageReturnTypedLiterally", atATerminal(), "1 -3 2 x\x16\recho junk\r",
     shown("1 -3 2 x^\b^Mecho junk\r\n", kEquations[0].dialogue), "echo junk"},
    {"TakesANulTypedAtThePromptAsACharacter", atATerminal(),
     std::string("\0", 1) + "1 -3 2\rnext line\r",
     shown("^@1 -3 2\r\nnext line\r\n", zeroA("0, 3, -4")), "next line"},
    {"TakesANulTypedAfterTheValuesAsACharacter", atATerminal(),
     std::string("1 -3 2\0 rm -rf x\rnext line\r", 27),
     shown("1 -3 2^@ rm -rf x\r\nnext line\r\n", kEquations[0].dialogue), "next line"},
    // The terminal keeps 4095 bytes of a line and its break, and drops the
    // rest, though it echoes it.
    {"IsCutShortAfter4095Bytes", atATerminal(),
     std::string(5000, ' ') + "1 -3 2\r2 0 -8\rnext line\r",
     shown(std::string(5000, ' ') + "1 -3 2\r\n2 0 -8\r\nnext line\r\n", kEquations[1].dialogue),
     "next line"},
    {"EndsTheInputAtACtrlDTypedAheadWhileTheShellEdits", typedAhead(from(Stdin::Terminal)),
     "\x04"
     "echo NEXT\n",
     kPrompt + kInitial, "echo NEXT"},
    {"EndsTheInputAtACtrlDTypedAhead", typedAheadWhileACommandRan(),
     "\x04"
     "echo NEXT\n",
     kPrompt + kInitial, "echo NEXT"},
    {"EndsTheFirstRunsInputAtACtrlDTypedAhead", typedAheadWhileACommandRan(),
     "\x04"
     "2 0 -8\necho NEXT\n",
     kPrompt + kInitial + kPrompt + kEquations[1].dialogue, "echo NEXT", 2},
    {"TakesTheRestTypedAheadThroughItsLineBreak", typedAheadWhileACommandRan(),
     "1 -3 2 junk\necho NEXT\n", kPrompt + kEquations[0].dialogue, "echo NEXT"},
    {"EndsAtACtrlDTypedAheadAfterTheValues", typedAheadWhileACommandRan(),
     "1 -3 2 junk\x04"
     "echo NEXT\n",
     kPrompt + kEquations[0].dialogue, "echo NEXT"},
    {"GoesOnPastANulTypedAheadRightAfterTheValues", typedAheadWhileACommandRan(),
     std::string("1 -3 2\0 rm -rf x\necho NEXT\n", 27), kPrompt + kEquations[0].dialogue,
     "echo NEXT"},
    {"GoesOnWithTheLastValuePastACtrlDTypedAheadRightAfterIt", typedAheadWhileACommandRan(),
     "1 -3 2\x04"
     "5 x\necho NEXT\n",
     kPrompt + noRoots("1, -3, 25", "-91"), "echo NEXT"},
    {"EndsTheInputAtTheSecondOfTwoCtrlDsTypedAheadAfterTheValues",
     typedAhead(from(Stdin::Terminal)),
     "1 -3 2\x04\x04"
     "echo NEXT\n",
     kPrompt + kEquations[0].dialogue, "echo NEXT"},
    {"EndsTheInputAtACtrlDTypedAheadAtTheStartOfALineEndedByReturnWhileTheShellEdits",
     typedAhead(from(Stdin::Terminal)),
     "1 -3\r\x04"
     "echo NEXT\n",
     kPrompt + twoRoots("1, -3, -4", "25", "4", "-1"), "echo NEXT"},
    {"TakesACtrlDTypedLiterallyAtThePromptForACharacter", atATerminal(),
     "\x16\x04"
     "echo NEXT\rnext line\r",
     shown("^\b^Decho NEXT\r\nnext line\r\n", zeroA("0, 3, -4")), "next line"},
};

INSTANTIATE_TEST_SUITE_P(HandBack, TerminalLine, testing::ValuesIn(kTypedLines),
                         [](const testing::TestParamInfo<TypedLine>& info) {
                           return info.param.name;
                         });

// A line ended by Ctrl-D has no line break: the rest of it goes with the
// run, and then the run goes on without waiting for more typing.
TEST(HandBack, TerminalLineEndedByCtrlDIsNotWaitedFor) {
  const Outcome result = run("1 -3 2 rm\x04", atATerminal());
  expectCleanExit(result);
  EXPECT_EQ(result.out, "Please enter 3 values (separated by spaces) and hit return: 1 -3 2 rm" +
                            asATerminalShowsIt(twoRoots("1, -3, 2", "1", "2", "1")));
}

TEST(HandBack, NonBlockingTerminalIsWaitedFor) {
  const Outcome result = run("1 2 1\r", lateAndNonBlocking(atATerminal()));
  expectCleanExit(result);
  EXPECT_EQ(result.out,
            "Please enter 3 values (separated by spaces) and hit return: 1 2 1\r\n"
            "The Descriminant for a,b,c = (1, 2, 1) = 0\r\n"
            "There is only ONE ROOT for a,b,c = (1, 2, 1): x = -1\r\n");
}

// Every kind of standard input is run, so that a kind added to the list in
// program.hpp cannot go untested: by a row of a table of this file that an
// add(...) call below names (a single test is not seen), or of kFaults,
// which is in another binary; the kinds that only kFaults runs are listed
// in kinds_run_by_faults.hpp, and a test there checks that it runs them.
Stdin kindOf(Stdin kind) { return kind; }
Stdin kindOf(const Runs& r) { return r.setup.in; }
Stdin kindOf(const PeekOffsetCase& c) { return c.setup.in; }

TEST(HandBack, EveryKindOfStandardInputIsRun) {
  std::vector<Stdin> tabled;
  const auto add = [&tabled](const auto& table) {
    std::transform(std::begin(table), std::end(table), std::back_inserter(tabled),
                   [](const auto& row) { return kindOf(row); });
  };
  add(kKindsRunByFaults);
  add(kEveryKind);
  add(kStreams);
  add(kFiles);
  add(kBlockDevices);
  add(kSettled);
  add(kRuns);
  add(kPeekOffsets);
  add(kUnreadable);
  add(kMessageKinds);
#define QUADRATIC_TEST_KIND(name) Stdin::name,
  for (const Stdin kind : {QUADRATIC_TEST_STDIN_KINDS(QUADRATIC_TEST_KIND)}) {
    EXPECT_TRUE(std::find(tabled.begin(), tabled.end(), kind) != tabled.end())
        << nameOf(kind) << " is run by no row: add one to a table of tests/handback_test.cpp "
        << "(a new table goes into this test's add(...) calls too), or to kFaults in "
        << "tests/faults_test.cpp and the kind to kKindsRunByFaults in "
        << "tests/kinds_run_by_faults.hpp";
  }
#undef QUADRATIC_TEST_KIND
}

}  // namespace
}  // namespace quadratic_test
