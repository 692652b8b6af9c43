#include "tuning/string_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct Row {
  int position;
  std::string letter, solfege, file;
};

const Row kExpected[] = {
    {1, "E1", "mi1", "1_MI1.wav"},
    {2, "A1", "la1", "2_LA1.wav"},
    {3, "D2",
     "r\xE9"
     "2",
     "3_RE2.wav"},
    {4, "G2", "sol2", "4_SOL2.wav"},
    {5, "B2", "si2", "5_SI2.wav"},
    {6, "E3", "mi3", "6_MI3.wav"},
};

TEST(StringTable, HoldsTheSixStringsLowToHigh) {
  for (const Row &row : kExpected) {
    SCOPED_TRACE(row.file);
    const tuning::GuitarString &string = tuning::StringAt(row.position);
    EXPECT_EQ(string.position, row.position);
    EXPECT_EQ(string.letter_label, row.letter);
    EXPECT_EQ(string.solfege_label, row.solfege);
    EXPECT_EQ(string.sound_file, row.file);
  }
  EXPECT_STREQ(tuning::kSilenceFile, "MUTE.wav");
}

TEST(StringTable, SolfegeKeepsTheAccentAsOneWindows1252Byte) {
  const std::string label = tuning::StringAt(3).solfege_label;
  ASSERT_EQ(label.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(label[1]), 0xE9);
}

TEST(StringTable, LabelSetsAreInPositionOrder) {
  const tuning::LabelSet letters = tuning::Labels(tuning::Notation::Letter);
  const tuning::LabelSet solfege = tuning::Labels(tuning::Notation::Solfege);
  for (int i = 0; i < tuning::kStringCount; ++i) {
    EXPECT_EQ(letters[i], kExpected[i].letter);
    EXPECT_EQ(solfege[i], kExpected[i].solfege);
  }
}

TEST(StringTable, RejectsPositionsOutsideOneToSix) {
  EXPECT_THROW(tuning::StringAt(0), std::out_of_range);
  EXPECT_THROW(tuning::StringAt(7), std::out_of_range);
}

}  // namespace
