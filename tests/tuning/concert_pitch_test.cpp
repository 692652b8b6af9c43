/*
 * Checks how a typed concert pitch is parsed, how the offered choices are captioned and how the
 * pitch carries into the strings' descriptions. The typed texts are rows of one parameterized
 * test, each with the value expected or nothing for a refusal.
 */
#include "tuning/concert_pitch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tuning/description.h"

namespace {

struct Typed {
  const char *name;
  std::string text;
  // Nothing when the text must be refused.
  std::optional<double> taken;
};

void PrintTo(const Typed &typed, std::ostream *out) {
  *out << typed.name << " \"" << typed.text << '"';
}

class TypedConcertPitch : public testing::TestWithParam<Typed> {};

TEST_P(TypedConcertPitch, IsTakenOnlyToATenthWithinRange) {
  const Typed &typed = GetParam();
  // Compared exactly, so 442,5 must give the very double 442.5, and a refusal must be an empty
  // optional, not a zero.
  EXPECT_EQ(tuning::ParseConcertPitch(typed.text), typed.taken) << '"' << typed.text << '"';
}

// The limits are tried from both sides: 400,0 and 480 are taken, 399,9 and 480,1 are not. Zeros in
// front of 440 are refused although the value would be in range.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedConcertPitch,
    testing::Values(
        Typed{"Whole", "442", 442.0}, Typed{"Comma", "442,5", 442.5},
        Typed{"Point", "442.5", 442.5}, Typed{"SpacesAndHz", " 415 Hz ", 415.0},
        Typed{"Lowest", "400,0", 400.0}, Typed{"Highest", "480", 480.0},
        Typed{"BelowRange", "399,9", std::nullopt}, Typed{"AboveRange", "480,1", std::nullopt},
        Typed{"Hundredths", "442,25", std::nullopt}, Typed{"Empty", "", std::nullopt},
        Typed{"Blank", "   ", std::nullopt}, Typed{"Words", "la", std::nullopt},
        Typed{"Negative", "-440", std::nullopt}, Typed{"TrailingComma", "440,", std::nullopt},
        Typed{"TwoCommas", "44,0,0", std::nullopt}, Typed{"Exponent", "4.4e2", std::nullopt},
        Typed{"ManyDigits", "00000000000000000000440", std::nullopt},
        Typed{"Huge", "99999999999999999999", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConcertPitch, ChoicesAreCaptionedAsGuitaristsSayThem) {
  EXPECT_EQ(tuning::ConcertPitchCaption(415), "la = 415 Hz");
  EXPECT_EQ(tuning::ConcertPitchCaption(442.5), "la = 442,5 Hz");
  EXPECT_EQ(tuning::kConcertPitchChoices.front(), 415);
  EXPECT_EQ(tuning::kConcertPitchChoices.back(), 446);
}

// The descriptions give each string's pitch at the concert A in force.
TEST(ConcertPitch, DescriptionsFollowTheConcertA) {
  // 82.4069 Hz x 442 / 440 is 82.78, read as 82,8; the A string at 415 is 103.75, read as 103,8.
  EXPECT_EQ(tuning::Description(tuning::kStrings[0], 442), "sixi\xE8me corde, mi grave, 82,8 hertz");
  EXPECT_EQ(tuning::Description(tuning::kStrings[1], 415), "cinqui\xE8me corde, la, 103,8 hertz");
  EXPECT_EQ(tuning::Description(tuning::kStrings[5], 442), "premi\xE8re corde, mi aigu, 331,1 hertz");
  EXPECT_DOUBLE_EQ(tuning::PitchRatio(442), 442.0 / 440.0);
}

}  // namespace
