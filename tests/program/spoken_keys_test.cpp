// Each keyboard path of the main window typed at a human pace while Orca itself listens: the path
// does what it does without a screen reader, and Orca says what shows it, the keys typed while a
// sequence holds the window included.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program/capture_watch.h"
#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/orca.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using program_test::CaptureWatch;
using test_support::DesktopSession;
using test_support::Orca;
using test_support::SessionBus;
using test_support::TempDir;

const std::string kProgram = TIVAREL_PROGRAM;
const std::filesystem::path kSounds = TIVAREL_SOUNDS_DIR;
// Generous for a loaded machine and the sanitizers.
constexpr auto kDeadline = 30s;

// What sounds before the keys are typed.
enum class Before {
  kNothing,
  kNote,      // E1, the string button that has the keyboard
  kArpeggio,  // "harpège", which holds the window while it plays
};

// What shows that a path worked, beyond what Orca says.
enum class Outcome {
  kNothingElse,
  kProgramEnds,  // with success, as Quitter ends it
  kSoundCut,     // what sounds before the keys stops well before E1 alone would end
};

struct SpokenPath {
  std::string name;
  Before before;
  std::string typed;              // as xdotool names the keys, parted by spaces
  std::vector<std::string> said;  // by Orca then, each beginning so, in this order
  Outcome outcome;
};

void PrintTo(const SpokenPath &path, std::ostream *out) {
  *out << path.name;
}

std::string Listed(const std::vector<Orca::Speech> &said) {
  std::string list;
  for (const Orca::Speech &speech : said) list += "\n  '" + speech.text + "'";
  return list;
}

// Whether `said`, from `from` on, holds texts beginning with each of `lines`, in this order.
bool SaysInOrder(const std::vector<Orca::Speech> &said, std::size_t from,
                 const std::vector<std::string> &lines) {
  auto at = said.begin() + std::ptrdiff_t(std::min(from, said.size()));
  for (const std::string &line : lines) {
    at = std::find_if(at, said.end(),
                      [&](const Orca::Speech &speech) { return speech.text.rfind(line, 0) == 0; });
    if (at == said.end()) return false;
    ++at;
  }
  return true;
}

std::vector<std::string> Environment(const SessionBus &bus) {
  std::vector<std::string> environment = bus.environment();
  environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
  return environment;
}

class SpokenKeys : public testing::TestWithParam<SpokenPath> {
 protected:
  std::filesystem::path capture_path() const { return folder_.path() / "capture.raw"; }
  std::vector<std::string> OrcaEnvironment() const {
    std::vector<std::string> environment = bus_.environment();
    environment.push_back("DISPLAY=" + session_.display());
    return environment;
  }

  TempDir folder_;
  SessionBus bus_{folder_.path() / "runtime"};
  DesktopSession session_{{kProgram}, folder_.path(), capture_path(), Environment(bus_)};
};

TEST_P(SpokenKeys, ThePathWorksAndOrcaSaysWhatShowsIt) {
  const SpokenPath &path = GetParam();
  Orca orca(folder_.path() / "orca", OrcaEnvironment());
  // With no window manager, a click gives the window the keyboard: on the line of text, which
  // does nothing else, E1 keeping the focus. Orca follows the window once it echoes a key there.
  session_.Click(160, 64, 266, 16);
  ASSERT_TRUE(test_support::WaitUntil(
      [&] {
        const std::size_t from = orca.Said().size();
        session_.Xdotool({"key", "shift"});
        return test_support::WaitUntil([&] { return SaysInOrder(orca.Said(), from, {"maj"}); },
                                       1s, 50ms);
      },
      kDeadline, 0ms))
      << "Orca never echoed a key typed in the window:" << Listed(orca.Said());

  CaptureWatch capture(capture_path());
  if (path.before == Before::kNote) session_.Xdotool({"key", "space"});
  if (path.before == Before::kArpeggio) session_.Click(344, 16, 81, 25);
  if (path.before != Before::kNothing) {
    ASSERT_TRUE(capture.WaitForNewSound()) << "nothing sounded";
  }

  const std::size_t from = orca.Said().size();
  std::vector<std::string> typing{"key", "--delay", "150"};
  std::istringstream keys(path.typed);
  for (std::string key; keys >> key;) typing.push_back(key);
  session_.Xdotool(typing);
  EXPECT_TRUE(test_support::WaitUntil([&] { return SaysInOrder(orca.Said(), from, path.said); },
                                      kDeadline, 100ms))
      << Listed(orca.Said());

  switch (path.outcome) {
    case Outcome::kNothingElse:
      break;
    case Outcome::kProgramEnds: {
      const std::optional<int> status = session_.program().Wait(kDeadline);
      ASSERT_TRUE(status) << "the program went on:" << Listed(orca.Said());
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
      break;
    }
    case Outcome::kSoundCut: {
      const std::optional<std::size_t> played = capture.WaitForItsEnd();
      ASSERT_TRUE(played) << "the sound never ended";
      EXPECT_LT(*played + test_support::kRate / 2,
                program_test::SoundingLength(kSounds / "1_MI1.wav"))
          << "the sound played on";
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Program, SpokenKeys,
    testing::Values(
        SpokenPath{"AltMThenQuitter", Before::kNothing, "alt+m q", {"q"}, Outcome::kProgramEnds},
        // Alt alone moves to the menu bar, where Entrée opens the first menu.
        SpokenPath{"AltAloneThenReturnThenQuitter", Before::kNothing, "alt Return q", {"q"},
                   Outcome::kProgramEnds},
        // The button that has the keyboard, renamed, is told again.
        SpokenPath{"EachNotation", Before::kNothing, "alt+o n Tab alt+o o",
                   {"mi1 bouton", "la1 bouton", "A1 bouton"}, Outcome::kNothingElse},
        // The ninth of the concert pitches; back on E1, its description tells it.
        SpokenPath{"Diapason442",
                   Before::kNothing,
                   "alt+o Down Down Down Right Down Down Down Down Down Down Down Down Return",
                   {"la 442 hertz", "E1 bouton", "sixième corde, mi grave, 82,8 hertz"},
                   Outcome::kNothingElse},
        SpokenPath{"ArreterLeSon", Before::kNote, "alt+o a", {"a ", "E1 bouton"},
                   Outcome::kSoundCut},
        // Keys typed while the arpeggio holds the window are still echoed, Échap's too, and the
        // first that waits for its end is told why.
        SpokenPath{"EchapDuringTheArpeggio",
                   Before::kArpeggio,
                   "alt+o Escape",
                   {"alt gauche", "notification Son en cours : les touches attendront sa fin. "
                                  "Échap l'arrête.",
                    "échap"},
                   Outcome::kSoundCut},
        // Back from the first string to the repeat box, then on to the first string again.
        SpokenPath{"TabAndSpace", Before::kNothing, "shift+Tab space space Tab",
                   {"Répéter x 4", "coché", "non coché", "E1"}, Outcome::kNothingElse}),
    [](const testing::TestParamInfo<SpokenPath> &info) { return info.param.name; });

}  // namespace
