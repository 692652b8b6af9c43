/*
 * Checks the table of six strings row by row, through lookup by position, label sets and spoken
 * descriptions. Each Row holds what one position must give, and three parameterized tests run over
 * the same rows. The plain tests cover the concert pitch, the silence file, the text encoding and
 * positions out of range.
 */
#include "tuning/string_table.h"

#include <gtest/gtest.h>

#include "tuning/description.h"

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

struct Row {
  // From 1, the low E, to 6, the high E: the reverse of the numbering in the descriptions, where
  // position 1 is the sixth string.
  int position;
  std::string letter, solfege, file;
  double hz;              // at A = 440 Hz
  std::string described;  // at A = 440 Hz
};

void PrintTo(const Row &row, std::ostream *out) {
  *out << row.letter;
}

class StringTableRow : public testing::TestWithParam<Row> {};

TEST_P(StringTableRow, HoldsTheStringAtItsPositionLowToHigh) {
  const Row &row = GetParam();
  const tuning::GuitarString &string = tuning::StringAt(row.position);
  EXPECT_EQ(string.position, row.position);
  EXPECT_EQ(string.letter_label, row.letter);
  EXPECT_EQ(string.solfege_label, row.solfege);
  EXPECT_EQ(string.sound_file, row.file);
}

// Numbered as guitarists number them, from the high E, in words as a voice reads them; the pitch
// to a tenth, with a comma.
TEST_P(StringTableRow, IsDescribedByItsNumberNameAndPitch) {
  const Row &row = GetParam();
  const tuning::GuitarString &string = tuning::StringAt(row.position);
  // The expected values have four decimals, so the tolerance is half a unit of the last one.
  EXPECT_NEAR(tuning::Frequency(string), row.hz, 5e-5);
  EXPECT_EQ(tuning::Description(string), row.described);
}

TEST_P(StringTableRow, LabelSetsHoldItsLabelsInPositionOrder) {
  const Row &row = GetParam();
  // Positions start at 1 and the label sets at 0.
  EXPECT_EQ(tuning::Labels(tuning::Notation::Letter)[row.position - 1], row.letter);
  EXPECT_EQ(tuning::Labels(tuning::Notation::Solfege)[row.position - 1], row.solfege);
}

// The literal "r\xE9" is cut before the 2 because a hex escape takes in every hex digit that
// follows. A whole number of hertz is read without decimals: 195.9977 rounds to 196,0 and becomes
// "196 hertz".
INSTANTIATE_TEST_SUITE_P(
    Strings, StringTableRow,
    testing::Values(Row{1, "E1", "mi1", "1_MI1.wav", 82.4069, "sixi\xE8me corde, mi grave, 82,4 hertz"},
                    Row{2, "A1", "la1", "2_LA1.wav", 110.0, "cinqui\xE8me corde, la, 110 hertz"},
                    Row{3, "D2",
                        "r\xE9"
                        "2",
                        "3_RE2.wav", 146.8324, "quatri\xE8me corde, r\xE9, 146,8 hertz"},
                    Row{4, "G2", "sol2", "4_SOL2.wav", 195.9977, "troisi\xE8me corde, sol, 196 hertz"},
                    Row{5, "B2", "si2", "5_SI2.wav", 246.9417, "deuxi\xE8me corde, si, 246,9 hertz"},
                    Row{6, "E3", "mi3", "6_MI3.wav", 329.6276, "premi\xE8re corde, mi aigu, 329,6 hertz"}),
    [](const testing::TestParamInfo<Row> &info) { return info.param.letter; });

TEST(StringTable, TheDescriptionGivesThePitchAtTheConcertPitchAsked) {
  // 110 x 442 / 440 = 110.5; below, 329.6276 x 415 / 440 = 310.90.
  EXPECT_EQ(tuning::Description(tuning::StringAt(2), 442.0), "cinqui\xE8me corde, la, 110,5 hertz");
  EXPECT_EQ(tuning::Description(tuning::StringAt(6), 415.0), "premi\xE8re corde, mi aigu, 310,9 hertz");
}

TEST(StringTable, SilenceIsMute) {
  EXPECT_STREQ(tuning::kSilenceFile, "MUTE.wav");
}

TEST(StringTable, SolfegeKeepsTheAccentAsOneWindows1252Byte) {
  const std::string label = tuning::StringAt(3).solfege_label;
  // Three bytes: r, the accented letter and 2; UTF-8 would need four. Asserted, so that the index
  // below stays within the label.
  ASSERT_EQ(label.size(), 3u);
  // Plain char may be signed, and 0xE9 would then compare as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(label[1]), 0xE9);
}

TEST(StringTable, RejectsPositionsOutsideOneToSix) {
  EXPECT_THROW(tuning::StringAt(0), std::out_of_range);
  EXPECT_THROW(tuning::StringAt(7), std::out_of_range);
}

}  // namespace
