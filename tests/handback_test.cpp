// A file on standard input is shared with whoever reads it next: a run must
// leave its offset just past what reading consumed, however far ahead the
// program's buffering read.
#include <gtest/gtest.h>

#include <string>

#include "dialogue_text.hpp"
#include "input_model.hpp"
#include "program.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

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
  std::size_t tail_bytes;  // text after the input, in the same file
};

void PrintTo(const Leftover& l, std::ostream* os) { *os << l.name; }

class OnAFile : public testing::TestWithParam<Leftover> {};

TEST_P(OnAFile, NextReaderGetsEverythingAfterWhatWasRead) {
  const Leftover& l = GetParam();
  const std::string contents = l.input + tail(l.tail_bytes);
  // The hand-written offset and the independent model must agree.
  const Reading model = readInput(contents);
  EXPECT_EQ(model.consumed, l.consumed);

  const Outcome result = runOnFile(contents, R"({ "$@"; cat; })");
  ASSERT_FALSE(result.timed_out);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string rest = contents.substr(l.consumed);
  ASSERT_GE(result.out.size(), rest.size());
  const std::size_t dialogue = result.out.size() - rest.size();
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
    {"EndAfterOneValue", "5", 1, 0},
    {"EndAfterTwoValuesAndWhiteSpace", "3 4 \n\n", 6, 0},
    {"EmptyFile", "", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(HandBack, OnAFile, testing::ValuesIn(kLeftovers),
                         [](const testing::TestParamInfo<Leftover>& info) {
                           return info.param.name;
                         });

TEST(HandBack, ConsecutiveRunsSolveOneEquationEach) {
  const Outcome result =
      runOnFile("1 -3 2\n1 2 1\n1 0 1\n2 0 -8\n", R"(for i in 1 2 3 4; do "$@"; done)");
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.out, kPrompt + twoRoots("1, -3, 2", "1", "2", "1") + kPrompt +
                            oneRoot("1, 2, 1", "-1") + kPrompt + noRoots("1, 0, 1", "-4") +
                            kPrompt + twoRoots("2, 0, -8", "64", "2", "-2"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace quadratic_test
