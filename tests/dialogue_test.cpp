// The dialogue as a user meets it: whole runs through pipes.
#include <gtest/gtest.h>

#include <string>

#include "dialogue_text.hpp"
#include "input_model.hpp"
#include "program.hpp"
#include "reference.hpp"

namespace quadratic_test {
namespace {

struct Case {
  const char* name;
  std::string input;
  std::string after_prompt;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ThroughPipes : public testing::TestWithParam<Case> {};

TEST_P(ThroughPipes, PrintsExactlyTheDialogue) {
  const Case& c = GetParam();
  const Outcome result = run(c.input);
  expectCleanExit(result);
  EXPECT_EQ(result.out, kPrompt + c.after_prompt);
  // The fuzzing replay trusts the input model and the reference checker; here
  // they must agree with every hand-written row.
  EXPECT_EQ(checkTranscript(readInput(c.input).values, result.out), "");
}

const Case kCases[] = {
    // The documented behaviour.
    {"NoInputKeepsInitialValues", "", twoRoots("2, 3, -4", "41", "0.850781", "-2.35078")},
    {"TwoRealRoots", "1 -3 2", twoRoots("1, -3, 2", "1", "2", "1")},
    {"ValuesOnSeparateLines", "1\n-3\n2\n", twoRoots("1, -3, 2", "1", "2", "1")},
    {"DoubleRoot", "1 2 1", oneRoot("1, 2, 1", "-1")},
    {"DoubleRootAtZeroWithNegativeA", "-1 0 0", oneRoot("-1, 0, 0", "-0")},
    {"DoubleRootAtZeroWithPositiveA", "1 0 0", oneRoot("1, 0, 0", "0")},
    {"NegativeDiscriminant", "1 0 1", noRoots("1, 0, 1", "-4")},
    {"ZeroLeadingCoefficientWarns", "0 1 2", zeroA("0, 1, 2")},
    {"AllZeroIsNotADoubleRoot", "0 0 0", zeroA("0, 0, 0")},
    {"NegativeAPutsSmallerRootFirst", "-1 2 3", twoRoots("-1, 2, 3", "16", "-1", "3")},
    {"LargeDiscriminantInScientific", "-500 0 500", twoRoots("-500, 0, 500", "1e+06", "-1", "1")},
    {"LargestCoefficientsDoNotOverflow", "2147483647 2147483647 2147483647",
     noRoots("2147483647, 2147483647, 2147483647", "-1.38351e+19")},
    {"SmallestCoefficientsAreExact", "-2147483648 -2147483648 -2147483648",
     noRoots("-2147483648, -2147483648, -2147483648", "-1.38351e+19")},
    // Large products whose rounding used to hide the sign of the discriminant.
    {"RoundingCannotHideNegativeDiscriminant", "1134903170 -1402817466 433494437",
     noRoots("1134903170, -1402817466, 433494437", "-4")},
    // Small roots that cancellation used to destroy.
    {"TinyRootNextToHugeOne", "1 1000000000 1",
     twoRoots("1, 1000000000, 1", "1e+18", "-1e-09", "-1e+09")},
    {"SmallRootIsAccurate", "1 1000000 1", twoRoots("1, 1000000, 1", "1e+12", "-1e-06", "-1e+06")},
    {"TinyRootWithMostNegativeB", "1 -2147483648 1",
     twoRoots("1, -2147483648, 1", "4.61169e+18", "2.14748e+09", "4.65661e-10")},
    // b = 1 and b = -1: the root on b's side is 5.7082350000000000129...
    // in size, just past a six-digit midpoint, where the textbook form,
    // which cancels there, prints 5.70823. (The reference checker takes
    // either neighbour of a midpoint, so these rows say which.)
    {"CancellingRootWithBOfOne", "18005082 1 -586676640",
     twoRoots("18005082, 1, -586676640", "4.22526e+16", "5.70824", "-5.70824")},
    {"CancellingRootWithBOfMinusOne", "18005082 -1 -586676640",
     twoRoots("18005082, -1, -586676640", "4.22526e+16", "5.70824", "-5.70824")},
    // b = 0: the roots are each other's negation, even beside a six-digit
    // midpoint, where another formula for one of them would round otherwise.
    {"SymmetricRootsBesideASixDigitMidpoint", "2084711229 0 -395725569",
     twoRoots("2084711229, 0, -395725569", "3.29989e+18", "0.435686", "-0.435686")},
    {"ZeroRootWithPositiveB", "1 3 0", twoRoots("1, 3, 0", "9", "0", "-3")},
    {"ZeroRootWithPositiveBNegativeA", "-1 3 0", twoRoots("-1, 3, 0", "9", "-0", "3")},
    {"ZeroRootWithNegativeB", "1 -3 0", twoRoots("1, -3, 0", "9", "3", "0")},
    {"ZeroRootWithNegativeBNegativeA", "-1 -3 0", twoRoots("-1, -3, 0", "9", "-3", "-0")},
    // Exact zero roots although b*b is rounded: sqrt(b*b) must be |b|.
    {"ZeroRootAfterRoundedSquareA33", "33 1074608753 0",
     twoRoots("33, 1074608753, 0", "1.15478e+18", "0", "-3.25639e+07")},
    {"ZeroRootAfterRoundedSquareA26", "26 1619611537 0",
     twoRoots("26, 1619611537, 0", "2.62314e+18", "0", "-6.22928e+07")},
    {"ZeroRootAfterRoundedSquareA94906265", "94906265 2147483646 0",
     twoRoots("94906265, 2147483646, 0", "4.61169e+18", "0", "-22.6274")},
    // Input that is not three plain integers.
    {"LettersReadAsZero", "abc", zeroA("0, 3, -4")},
    {"LoneSignReadsAsZero", "-", zeroA("0, 3, -4")},
    {"SignAndSpaceReadsAsZero", "- 1 2", zeroA("0, 3, -4")},
    {"DoubleSignReadsAsZero", "--5 1 1", zeroA("0, 3, -4")},
    {"UnicodeMinusIsNoSign",
     "\xe2\x88\x92"
     "1 2 3",
     zeroA("0, 3, -4")},
    {"PlusSignAccepted", "+5 +0 -2", twoRoots("5, 0, -2", "40", "0.632456", "-0.632456")},
    {"LeadingZerosAndSignedZero", "007 -0 +0", oneRoot("7, 0, 0", "0")},
    {"DecimalPointEndsTheNumber", "1.5 2 3", twoRoots("1, 0, -4", "16", "2", "-2")},
    {"HexPrefixEndsTheNumber", "0x1A 2 3", zeroA("0, 0, -4")},
    {"LetterAfterDigitsEndsTheNumber", "12abc",
     twoRoots("12, 0, -4", "192", "0.57735", "-0.57735")},
    {"BadThirdValueReadsAsZero", "1 2 x", twoRoots("1, 2, 0", "4", "0", "-2")},
    {"BadSecondValueReadsAsZeroAndStops", "1 x 2", twoRoots("1, 0, -4", "16", "2", "-2")},
    {"CommaIsNoSeparator", "1,-3,2", twoRoots("1, 0, -4", "16", "2", "-2")},
    {"OverflowClampsToMaximum", "2147483648 1 1",
     twoRoots("2147483647, 3, -4", "3.43597e+10", "4.31577e-05", "-4.31591e-05")},
    {"HugeOverflowClampsToMaximum", "99999999999999999999999 7 7",
     twoRoots("2147483647, 3, -4", "3.43597e+10", "4.31577e-05", "-4.31591e-05")},
    {"UnderflowClampsToMinimum", "-2147483649 1 1", noRoots("-2147483648, 3, -4", "-3.43597e+10")},
    {"HugeUnderflowClampsToMinimum", "-99999999999999999999999 7 7",
     noRoots("-2147483648, 3, -4", "-3.43597e+10")},
    {"NulByteReadsAsZero", std::string("1\0 2 3", 6), twoRoots("1, 0, -4", "16", "2", "-2")},
    {"EveryKindOfWhiteSpaceSeparates", " \t\n\v\f\r1 \t\n\v\f\r-3\r\n2\n",
     twoRoots("1, -3, 2", "1", "2", "1")},
    {"EndAfterOneValue", "5", twoRoots("5, 3, -4", "89", "0.643398", "-1.2434")},
    {"EndAfterOneValueAndALineBreak", "7\n", twoRoots("7, 3, -4", "121", "0.571429", "-1")},
    {"EndAfterTwoValues", "3 4", twoRoots("3, 4, -4", "64", "0.666667", "-2")},
    {"TrailingGarbageIgnored", "1 -3 2 garbage 9 9\n", twoRoots("1, -3, 2", "1", "2", "1")},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, ThroughPipes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace quadratic_test
