// Whatever standard output is, it gets the whole answer, exactly once, or as
// much of it as it can hold; the run still ends with status 0, writes
// nothing to standard error, and leaves a non-blocking output's flags alone.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogue_text.hpp"
#include "program.hpp"

namespace quadratic_test {
namespace {

const std::string kInput = "1 -3 2\n";
const std::string kAnswer = kPrompt + twoRoots("1, -3, 2", "1", "2", "1");
constexpr std::size_t kWhole = std::string::npos;
constexpr Millis kLate{500};
constexpr Millis kSecond{1000};

struct OutputKind {
  const char* name;
  Setup setup;
  std::size_t received;  // how much of the answer arrives (kWhole: all of it)
  bool readable = true;  // false where nothing can be read back
};

void PrintTo(const OutputKind& k, std::ostream* os) { *os << k.name; }

Setup readLate(Setup setup) {
  setup.out_delay = kLate;
  return setup;
}

// A parent left the output non-blocking and filled it so that it has room
// for only `room` bytes (0: none), and drains it only later.
Setup nonBlockingAndFull(Stdout out, std::size_t room) {
  Setup setup = readLate(into(out));
  setup.out_nonblocking = true;
  setup.out_room = room;
  return setup;
}

Setup aSecondLateWithAFileOnStandardInput() {
  Setup setup = nonBlockingAndFull(Stdout::Pipe, 0);
  setup.in = Stdin::File;
  setup.out_delay = kSecond;
  return setup;
}

Setup limitedTo(unsigned long long bytes) {
  Setup setup = into(Stdout::File);
  setup.file_size_limit = bytes;
  return setup;
}

// Standard output's own end holds bytes it never reads, so it is readable
// too, and the reader comes a second late.
Setup holdingUnreadBytes(Setup setup) {
  setup.out_unread = "never read\n";
  setup.out_delay = kSecond;
  return setup;
}

// A file that is `bytes` long and sealed against growing: a write past its
// end fails, while a shorter line after it would still fit.
Setup sealedAt(std::size_t bytes) {
  Setup setup = into(Stdout::SealedFile);
  setup.out_room = bytes;
  return setup;
}

class EveryKindOfOutput : public testing::TestWithParam<OutputKind> {};

TEST_P(EveryKindOfOutput, GetsTheWholeAnswerOrAllThatFits) {
  const OutputKind& k = GetParam();
  if (const std::string why = cannotRun(k.setup); !why.empty()) GTEST_SKIP() << why;
  const Outcome result = run(kInput, k.setup);
  expectCleanExit(result);
  if (k.readable) {
    EXPECT_EQ(result.out, kAnswer.substr(0, k.received));
  }
  if (k.setup.out_nonblocking) {
    const bool still = result.stdout_flags != -1 && (result.stdout_flags & O_NONBLOCK) != 0;
    EXPECT_TRUE(still) << "the program cleared O_NONBLOCK";
  }
  // A run that waits for a reader a second late waits: one that spun would
  // use about a second of CPU time.
  if (k.setup.out_delay >= kSecond) {
    EXPECT_LT(result.cpu.count(), k.setup.out_delay.count() / 2) << "the run spun";
  }
}

const OutputKind kOutputKinds[] = {
    {"File", into(Stdout::File), kWhole},
    {"Pipe", into(Stdout::Pipe), kWhole},
    {"PipeReadLate", readLate(into(Stdout::Pipe)), kWhole},
    {"Socket", into(Stdout::Socket), kWhole},
    {"NonBlockingFullPipe", nonBlockingAndFull(Stdout::Pipe, 0), kWhole},
    {"NonBlockingPipeWithRoomForThePromptOnly", nonBlockingAndFull(Stdout::Pipe, kPrompt.size()),
     kWhole},
    {"NonBlockingFullSocket", nonBlockingAndFull(Stdout::Socket, 0), kWhole},
    // Readable too: the wait must be for room to write.
    {"NonBlockingFullSocketThatHoldsUnreadBytes",
     holdingUnreadBytes(nonBlockingAndFull(Stdout::Socket, 0)), kWhole},
    // A regular file on standard input is always ready: the wait must be
    // for standard output alone.
    {"NonBlockingFullPipeReadASecondLateWithAFileOnStandardInput",
     aSecondLateWithAFileOnStandardInput(), kWhole},
    {"NonBlockingFullPipeWithNoDescriptorsAllowed",
     withOpenFilesLimit(nonBlockingAndFull(Stdout::Pipe, 0), 0), kWhole},
    {"Terminal", into(Stdout::Terminal), kWhole},
    {"NonBlockingFullTerminal", nonBlockingAndFull(Stdout::Terminal, 0), kWhole},
    {"FileSizeLimitOfZero", limitedTo(0), 0},
    {"FileSizeLimitThatCutsTheAnswer", limitedTo(100), 100},
    // The second line fails; the third would fit, but must not follow it.
    {"FileThatCannotGrowPast100Bytes", sealedAt(100), kPrompt.size()},
    {"DevFull", into(Stdout::DevFull), 0, false},
    {"Closed", into(Stdout::Closed), 0, false},
    {"ReaderAlreadyGone", into(Stdout::ReaderGone), 0, false},
    // A write that writes nothing, never natively: the output is failed, not
    // tried again for ever.
    {"WriteThatWritesNothing", refusing("write-returns-0", into(Stdout::Pipe)), 0},
};

INSTANTIATE_TEST_SUITE_P(Output, EveryKindOfOutput, testing::ValuesIn(kOutputKinds),
                         [](const testing::TestParamInfo<OutputKind>& info) {
                           return info.param.name;
                         });

// Each line reaches the output whole, in one write call of its own, and the
// prompt in one before it, the class's warning line included: a reader sees
// no line cut in two.
TEST(Output, EachLineIsOneWrite) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {kInput,
       {kPrompt, discriminant("1, -3, 2", "1"), "Root 1 of a,b,c = (1, -3, 2): x1 = 2\n",
        "Root 2 of a,b,c = (1, -3, 2): x2 = 1\n"}},
      {"0 1 2\n",
       {kPrompt, kWarning, discriminant("0, 1, 2", "-1"),
        "The quadratic equation with a,b,c = (0, 1, 2) has no real roots\n"}},
  };
  for (const auto& [input, writes] : cases) {
    const Outcome result = run(input, into(Stdout::Packets));
    expectCleanExit(result);
    EXPECT_EQ(result.writes, writes) << "input " << input;
  }
}

}  // namespace
}  // namespace quadratic_test
