/*
 * Checks how a frequency is matched to a guitar string and judged. Each table row goes through
 * NearestString, and its string, target, cents and verdict are compared together. The plain tests
 * below then pin down the cents formula, the edge of the in-tune range and the rejected inputs
 * separately, so a failing row can be traced to one of them.
 */
#include "listening/string_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using listening::Verdict;

// `hz` and `concert_a` are the inputs, `name` labels the test, and the rest is what NearestString
// must return.
struct Row {
  const char *name;
  double hz;
  double concert_a;
  int position;      // of the nearest string
  double target_hz;  // its pitch at that A
  double cents;
  Verdict verdict;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row.
void PrintTo(const Row &row, std::ostream *out) {
  *out << row.name;
}

class StringOffsetRow : public testing::TestWithParam<Row> {};

// Nearness is tested between strings too: 97 Hz is 217.74 cents below the A but about 282 above
// the low E, so the A is expected.
TEST_P(StringOffsetRow, NamesTheNearestStringItsTargetTheCentsAndTheVerdict) {
  const Row &row = GetParam();
  const listening::StringOffset offset = listening::NearestString(row.hz, row.concert_a);
  EXPECT_EQ(offset.string.position, row.position);
  // Half a unit of the fourth decimal, the precision to which the table gives its targets.
  EXPECT_NEAR(offset.target_hz, row.target_hz, 5e-5);
  EXPECT_NEAR(offset.cents, row.cents, 0.01);
  EXPECT_EQ(offset.verdict, row.verdict);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Readings, StringOffsetRow, testing::Values(
    Row{"LowEInTune",                82.4069, 440, 1,  82.4069,   0.0,   Verdict::InTune},
    Row{"LowETwoCentsLowIsInTune",   82.31175, 440, 1,  82.4069,  -2.0,   Verdict::InTune},
    Row{"LowEJustBeyondTwoCentsLow", 82.3070, 440, 1,  82.4069,  -2.1,   Verdict::TooLow},
    Row{"AThirtyCentsHigh",          111.92277, 440, 2, 110.0,    30.0,   Verdict::TooHigh},
    Row{"DTwoCentsHighIsInTune",     147.0021,  440, 3, 146.8324,  2.0,   Verdict::InTune},
    Row{"GJustBeyondTwoCentsHigh",   196.23561, 440, 4, 195.9977,  2.1,   Verdict::TooHigh},
    Row{"BHalfASemitoneFlat",        239.91170, 440, 5, 246.9417, -50.0,  Verdict::TooLow},
    Row{"HighEInTuneAt415",          310.89872, 415, 6, 310.89872,  0.0,   Verdict::InTune},
    Row{"AAt442ReadAt440IsLow",      110.0,    442, 2, 110.5,    -7.85,  Verdict::TooLow},
    Row{"NearerTheAThanTheLowE",     97.0,     440, 2, 110.0,  -217.74,  Verdict::TooLow},
    Row{"NearerTheLowEThanTheA",     94.0,     440, 1,  82.4069, 227.87, Verdict::TooHigh},
    Row{"BelowTheLowEAt400",         70.0,     400, 1,  74.9154, -117.49, Verdict::TooLow},
    Row{"AboveTheHighEAt480",        400.0,    480, 6, 359.5937, 184.36, Verdict::TooHigh}),
    [](const testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });
// clang-format on

TEST(StringOffset, CentsAreSignedHundredthsOfASemitone) {
  // The measured frequency comes first and the reference second; swapping them flips the sign, as
  // the next line shows.
  EXPECT_NEAR(listening::Cents(220.0, 110.0), 1200.0, 1e-9);
  EXPECT_NEAR(listening::Cents(110.0, 220.0), -1200.0, 1e-9);
  EXPECT_NEAR(listening::Cents(440.0 * std::exp2(1.0 / 1200), 440.0), 1.0, 1e-9);
}

// Decided on the cents as written, to a tenth: "2,0 cents" is in tune, "2,1 cents" is not.
TEST(StringOffset, InTuneWithinTwoCentsEitherWayInclusiveAsWritten) {
  EXPECT_EQ(listening::VerdictFor(0.0), Verdict::InTune);
  EXPECT_EQ(listening::VerdictFor(2.0), Verdict::InTune);
  EXPECT_EQ(listening::VerdictFor(-2.0), Verdict::InTune);
  // 2.04 is written 2.0 and so passes, while 2.06 below is written 2.1. The halfway value 2.05 is
  // not pinned down here.
  EXPECT_EQ(listening::VerdictFor(2.04), Verdict::InTune);
  EXPECT_EQ(listening::VerdictFor(-2.04), Verdict::InTune);
  EXPECT_EQ(listening::VerdictFor(2.06), Verdict::TooHigh);
  EXPECT_EQ(listening::VerdictFor(-2.06), Verdict::TooLow);
}

TEST(StringOffset, RejectsFrequenciesAndConcertPitchesThatAreNotFiniteAndPositive) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Each bad value is tried in one argument while the other stays valid, so neither check can hide
  // behind the other. NaN needs its own case because it compares false with every number, and
  // would slip past a test for `<= 0`.
  for (const double bad : {0.0, -110.0, nan, infinity}) {
    EXPECT_THROW((void)listening::NearestString(bad, 440.0), std::invalid_argument);
    EXPECT_THROW((void)listening::NearestString(110.0, bad), std::invalid_argument);
  }
}

}  // namespace
