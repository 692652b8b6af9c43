#include "tests/support/orca.h"

#include <signal.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/wait.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

constexpr const char *kLogName = "orca-debug.out";

// Orca writes its log through Python's buffered files: line by line, it can be read as it goes.
constexpr const char *kLineBuffered = R"(import builtins
_open = builtins.open
def _line_buffered(file, mode='r', buffering=-1, *args, **kwargs):
    if isinstance(file, str) and file.endswith('orca-debug.out'):
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)
builtins.open = _line_buffered
)";

// The system's speech-dispatcher set-up, its voice French, its sound sent nowhere.
constexpr const char *kSpeechSettings = R"(
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultLanguage "fr"
AudioOutputMethod "alsa"
AudioALSADevice "null"
)";

void Write(const std::filesystem::path &path, const std::string &text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string Read(const std::filesystem::path &path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "18:26:44.759482 - SPEECH OUTPUT: '…'…": Orca's wall-clock time, in UTC as it is told, today.
std::chrono::system_clock::time_point TimeOf(const std::string &line) {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  ::gmtime_r(&now, &day);
  const int hours = std::stoi(line.substr(0, 2)), minutes = std::stoi(line.substr(3, 2));
  const double seconds = std::stod(line.substr(6, 9));
  day.tm_hour = hours;
  day.tm_min = minutes;
  day.tm_sec = 0;
  auto when = std::chrono::system_clock::from_time_t(::timegm(&day)) +
              std::chrono::duration_cast<std::chrono::system_clock::duration>(
                  std::chrono::duration<double>(seconds));
  // Logged just before midnight, read just after.
  if (when > std::chrono::system_clock::now() + 1h) when -= 24h;
  return when;
}

}  // namespace

Orca::Orca(const std::filesystem::path &folder, const std::vector<std::string> &environment)
    : log_(folder / kLogName) {
  const std::filesystem::path home = folder / "home", locales = folder / "locales";
  Write(home / ".local/lib/python3.11/site-packages/usercustomize.py", kLineBuffered);
  Write(home / ".config/speech-dispatcher/speechd.conf",
        Read("/etc/speech-dispatcher/speechd.conf") + kSpeechSettings);
  std::filesystem::create_directories(folder / "preferences");
  std::filesystem::create_directories(locales);
  // The French its words are in, without touching the system's locales.
  Run({"localedef", "-i", "fr_FR", "-f", "UTF-8", (locales / "fr_FR.UTF-8").string()});

  std::vector<std::string> settings = environment;
  settings.insert(settings.end(),
                  {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                   "GSETTINGS_BACKEND=memory", "LOCPATH=" + locales.string(), "LANG=fr_FR.UTF-8",
                   "LANGUAGE=fr", "LC_ALL", "TZ=UTC"});
  for (const std::string &setting : environment) {
    const std::string runtime = "XDG_RUNTIME_DIR=";
    if (setting.rfind(runtime, 0) == 0) {
      speech_pid_ = std::filesystem::path(setting.substr(runtime.size())) /
                    "speech-dispatcher/pid/speech-dispatcher.pid";
    }
  }
  // Another Orca of the same user, anywhere on the machine, makes it leave at once: it is tried
  // again until that one has gone.
  const bool up = WaitUntil(
      [&] {
        if (!orca_ || orca_->Wait(0ms)) {
          orca_ = std::make_unique<Process>(
              std::vector<std::string>{"orca", "-u", (folder / "preferences").string(),
                                       "--debug-file", log_.string()},
              settings, folder);
        }
        return Read(log_).find("SPEECH OUTPUT:") != std::string::npos;
      },
      120s, 200ms);
  if (!up) throw std::runtime_error("Orca never spoke");
}

Orca::~Orca() {
  orca_->Signal(SIGTERM);
  orca_->Wait(10s);
  // Orca leaves its speech-dispatcher running for a while.
  std::istringstream speech(Read(speech_pid_));
  if (pid_t pid = 0; speech >> pid && pid > 0) ::kill(pid, SIGTERM);
}

std::vector<Orca::Speech> Orca::Said() const {
  std::vector<Speech> said;
  const std::string prefix = " - SPEECH OUTPUT: '";
  for (const std::string &line : LogLines(prefix)) {
    // The text is quoted, the voice it is spoken with after it.
    const std::size_t begin = line.find(prefix) + prefix.size();
    const std::size_t voice = line.find("{'", begin);
    const std::size_t end = line.rfind('\'', voice == std::string::npos ? voice : voice - 1);
    said.push_back({TimeOf(line), line.substr(begin, end > begin ? end - begin : 0)});
  }
  return said;
}

std::vector<std::string> Orca::LogLines(const std::string &text) const {
  std::vector<std::string> lines;
  std::istringstream log(Read(log_));
  for (std::string line; std::getline(log, line);) {
    if (line.find(text) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

}  // namespace test_support
