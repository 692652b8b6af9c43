/*
 * Presses the playback functions and compares the sound requests they leave in the recorder with
 * lists built here. The recorder is shared, so each press is preceded by a reset. One table
 * crosses four sequences with six strings; the tests after it pin the counts as plain numbers and
 * check the pitch ratio.
 */
#include "tuning/playback.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sound/sound_call.h"
#include "tests/support/sound_recorder.h"

namespace {

// In position order from the low string, so position p is at index p - 1.
const std::string kNotes[] = {"1_MI1.wav",  "2_LA1.wav", "3_RE2.wav",
                              "4_SOL2.wav", "5_SI2.wav", "6_MI3.wav"};
const SoundRequest kSilence{"MUTE.wav", SND_SYNC};

// The group repeated end to end, order kept: 4 times a note and a silence gives 8 requests.
std::vector<SoundRequest> Times(int count, const std::vector<SoundRequest> &group) {
  std::vector<SoundRequest> all;
  for (int i = 0; i < count; ++i) all.insert(all.end(), group.begin(), group.end());
  return all;
}

std::vector<SoundRequest> ArpeggioGroup() {
  std::vector<SoundRequest> group;
  for (const std::string &note : kNotes) group.push_back({note, SND_SYNC});
  return group;
}

// Both members are plain function pointers, so the lambdas in the table cannot capture anything;
// the position and the note come in as arguments.
struct Sequence {
  const char *name;  // names the test row
  void (*press)(int position);
  std::vector<SoundRequest> (*expected)(const std::string &note);
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of raw bytes.
void PrintTo(const Sequence &sequence, std::ostream *out) {
  *out << sequence.name;
}

const Sequence kSequences[] = {
    {"SingleNote", [](int p) { tuning::PlayStringSequence(p, false); },
     [](const std::string &note) {
       // The only asynchronous request in the table: the single note has nothing to wait for after
       // it.
       return std::vector<SoundRequest>{{note, SND_ASYNC}};
     }},
    {"RepeatedNote", [](int p) { tuning::PlayStringSequence(p, true); },
     [](const std::string &note) {
       return Times(4, {{note, SND_SYNC}, kSilence});
     }},
    {"Arpeggio", [](int) { tuning::PlayArpeggioSequence(false); },
     [](const std::string &) { return ArpeggioGroup(); }},
    {"RepeatedArpeggio", [](int) { tuning::PlayArpeggioSequence(true); },
     [](const std::string &) {
       // The silence closes each group of six notes, not each note, so a group is 7 requests and
       // four make 28.
       std::vector<SoundRequest> group = ArpeggioGroup();
       group.push_back(kSilence);
       return Times(4, group);
     }},
};

// One row: a sequence pressed on the button of one string.
using Press = std::tuple<Sequence, int>;

class PlaybackRow : public testing::TestWithParam<Press> {};

TEST_P(PlaybackRow, IssuesExactlyItsRequests) {
  const auto &[sequence, position] = GetParam();
  // Drops what earlier tests recorded.
  ResetRecorder();
  sequence.press(position);
  EXPECT_EQ(RecordedRequests(), sequence.expected(kNotes[position - 1]));
}

// Range leaves out its end, so positions run from 1 to 6 and make 24 tests, named like
// SingleNote_Position1.
INSTANTIATE_TEST_SUITE_P(SequencesByString, PlaybackRow,
                         testing::Combine(testing::ValuesIn(kSequences), testing::Range(1, 7)),
                         [](const testing::TestParamInfo<Press> &info) {
                           return std::string(std::get<0>(info.param).name) + "_Position" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(Playback, RepeatedSequencesHaveTheirCounts) {
  ResetRecorder();
  tuning::PlayStringSequence(2, true);
  EXPECT_EQ(RecordedRequests().size(), 8u);
  ResetRecorder();
  tuning::PlayArpeggioSequence(true);
  EXPECT_EQ(RecordedRequests().size(), 28u);
  EXPECT_EQ(RecordedRequests().back(), kSilence);
}

// At another concert A every note carries its ratio, and the silence none: it keeps its length.
TEST(Playback, NotesSoundAtTheConcertPitchAndTheSilenceKeepsItsLength) {
  // The same division PitchRatio makes, so the ratios can be compared exactly.
  constexpr double kRatio = 415.0 / 440.0;
  ResetRecorder();
  tuning::PlayStringSequence(6, false, 415);
  EXPECT_EQ(RecordedRequests(), (std::vector<SoundRequest>{{"6_MI3.wav", SND_ASYNC, kRatio}}));
  ResetRecorder();
  tuning::PlayArpeggioSequence(true, 415);
  // Asserted first, since the loop would pass on an empty list.
  ASSERT_EQ(RecordedRequests().size(), 28u);
  for (const SoundRequest &request : RecordedRequests()) {
    EXPECT_EQ(request.pitch_ratio, request.name == tuning::kSilenceFile ? 1.0 : kRatio) << request;
  }
}

}  // namespace
