#include "tuning/string_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

struct Row {
  int position;
  std::string letter, solfege, file;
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

TEST_P(StringTableRow, LabelSetsHoldItsLabelsInPositionOrder) {
  const Row &row = GetParam();
  EXPECT_EQ(tuning::Labels(tuning::Notation::Letter)[row.position - 1], row.letter);
  EXPECT_EQ(tuning::Labels(tuning::Notation::Solfege)[row.position - 1], row.solfege);
}

INSTANTIATE_TEST_SUITE_P(Strings, StringTableRow,
                         testing::Values(Row{1, "E1", "mi1", "1_MI1.wav"},
                                         Row{2, "A1", "la1", "2_LA1.wav"},
                                         Row{3, "D2",
                                             "r\xE9"
                                             "2",
                                             "3_RE2.wav"},
                                         Row{4, "G2", "sol2", "4_SOL2.wav"},
                                         Row{5, "B2", "si2", "5_SI2.wav"},
                                         Row{6, "E3", "mi3", "6_MI3.wav"}),
                         [](const testing::TestParamInfo<Row> &info) { return info.param.letter; });

TEST(StringTable, SilenceIsMute) {
  EXPECT_STREQ(tuning::kSilenceFile, "MUTE.wav");
}

TEST(StringTable, SolfegeKeepsTheAccentAsOneWindows1252Byte) {
  const std::string label = tuning::StringAt(3).solfege_label;
  ASSERT_EQ(label.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(label[1]), 0xE9);
}

TEST(StringTable, RejectsPositionsOutsideOneToSix) {
  EXPECT_THROW(tuning::StringAt(0), std::out_of_range);
  EXPECT_THROW(tuning::StringAt(7), std::out_of_range);
}

}  // namespace
