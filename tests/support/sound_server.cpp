/*
 * Starts a private PulseAudio or PipeWire server under one folder and drives it through pactl. The
 * constructor makes the folders, starts the processes for the chosen kind, then opens the socket
 * to other users. Both kinds listen on the same `native` socket, so address() and everything built
 * on it ignore which one runs. Queries and changes go through Control, which throws when pactl
 * fails; Answers turns that into a plain false.
 */
#include "tests/support/sound_server.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/desktop_session.h"
#include "tests/support/wait.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartDeadline = 20s;

// Adds to the permissions already there, so the owner's own access is kept.
void OpenToOthers(const std::filesystem::path &path, std::filesystem::perms perms) {
  std::filesystem::permissions(path, perms, std::filesystem::perm_options::add);
}

}  // namespace

const char *Name(SoundServer::Kind kind) {
  return kind == SoundServer::Kind::PulseAudio ? "PulseAudio" : "PipeWire";
}

void PrintTo(SoundServer::Kind kind, std::ostream *out) {
  *out << Name(kind);
}

SoundServer::SoundServer(Kind kind, const std::filesystem::path &folder, int rate)
    : folder_(folder), rate_(rate) {
  for (const char *sub : {"home", "runtime", "client-runtime"}) {
    std::filesystem::create_directories(folder / sub);
  }
  // Replaces the mode instead of adding to it, leaving the runtime folder to its owner alone
  // before a server uses it.
  std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
  if (kind == Kind::PulseAudio) {
    StartPulseAudio();
  } else {
    StartPipeWire();
  }
  // Reachable by a user other than the one running the tests.
  using std::filesystem::perms;
  OpenToOthers(folder, perms::others_read | perms::others_exec);
  // The socket exists only once a server has made it, so this has to follow the start.
  OpenToOthers(folder / "native", perms::all);
}

SoundServer::~SoundServer() {
  while (!processes_.empty()) processes_.pop_back();
}

// One process does it all: the null sink and the socket are loaded from the command line, with the
// default configuration left out by -n. Anonymous access lets a client in without the server's
// cookie.
void SoundServer::StartPulseAudio() {
  processes_.push_back(std::make_unique<Process>(
      std::vector<std::string>{
          "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
          "--disable-shm=yes", "--log-target=stderr", "-L",
          "module-native-protocol-unix auth-anonymous=1 socket=" + (folder_ / "native").string(),
          "-L", NullSink()},
      std::vector<std::string>{"HOME=" + (folder_ / "home").string(),
                               "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "DISPLAY"},
      folder_, -1, -1));
  WaitUntil([&] { return Answers(); }, kStartDeadline, 20ms);
}

// PipeWire, its session manager and its PulseAudio service, each waiting for the one before,
// on a private session bus; the service's socket outside the runtime folder, which must stay
// private.
void SoundServer::StartPipeWire() {
  const std::filesystem::path home = folder_ / "home", runtime = folder_ / "runtime";
  const std::filesystem::path drop_in = home / ".config/pipewire/pipewire-pulse.conf.d";
  // The drop-in must be written before pipewire-pulse starts, since it gives the service the
  // address to listen on.
  std::filesystem::create_directories(drop_in);
  std::ofstream(drop_in / "socket.conf")
      << "pulse.properties = { server.address = [ \"" << address() << "\" ] }\n";
  // Shared by all four processes, so that they find the same bus and runtime folder and keep their
  // settings and state inside the test's folder.
  const std::vector<std::string> environment{
      "HOME=" + home.string(),
      "XDG_RUNTIME_DIR=" + runtime.string(),
      "XDG_CONFIG_HOME=" + (home / ".config").string(),
      "XDG_STATE_HOME=" + (home / ".state").string(),
      "XDG_DATA_HOME=" + (home / ".data").string(),
      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (runtime / "bus").string(),
      "DISPLAY",
      "PIPEWIRE_RUNTIME_DIR",
      "PULSE_SERVER"};
  // Starts a process and waits for its socket; an empty `ready` means there is none to wait for. A
  // throw here leaves the constructor, so the destructor does not run, but the processes already
  // in the vector are still destroyed with it.
  const auto start = [&](std::vector<std::string> argv, const std::filesystem::path &ready) {
    processes_.push_back(std::make_unique<Process>(argv, environment, folder_, -1, -1));
    if (!ready.empty() && !WaitForSocket(ready, kStartDeadline)) {
      throw std::runtime_error(argv[0] + " never listened on " + ready.string());
    }
  };
  start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
         "--address=unix:path=" + (runtime / "bus").string()},
        runtime / "bus");
  start({"pipewire"}, runtime / "pipewire-0");
  start({"wireplumber"}, {});
  start({"pipewire-pulse"}, folder_ / "native");
  // The service answers before it can load modules, and makes the sink a moment after it
  // loaded it: each is asked for until it comes.
  const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
  // The deadline was set before the wait below, so that wait and both commands share the same 20
  // seconds. It is checked only after a failure, so a command is tried at least once, and the last
  // error is the one thrown.
  const auto until_done = [&](const std::vector<std::string> &args) {
    for (;;) {
      try {
        Control(args);
        return;
      } catch (const std::exception &) {
        if (std::chrono::steady_clock::now() > deadline) throw;
        std::this_thread::sleep_for(50ms);
      }
    }
  };
  WaitUntil([&] { return Answers(); }, kStartDeadline, 20ms);
  until_done(
      {"load-module", "module-null-sink", "sink_name=null", "rate=" + std::to_string(rate_)});
  // Fails until the sink loaded above has appeared, hence the retry here as well.
  until_done({"set-default-sink", "null"});
  using std::filesystem::perms;
  // Others may pass through the folder to a path they know, but cannot list it.
  OpenToOthers(runtime, perms::others_exec);
  OpenToOthers(runtime / "pipewire-0", perms::all);
}

// Module name and arguments in one string, as -L takes them; pactl gets them as separate
// arguments.
std::string SoundServer::NullSink() const {
  return "module-null-sink sink_name=null rate=" + std::to_string(rate_);
}

std::vector<std::string> SoundServer::ClientEnvironment() const {
  return {"XDG_RUNTIME_DIR=" + (folder_ / "client-runtime").string(), "PULSE_SERVER=" + address()};
}

std::string SoundServer::Control(std::vector<std::string> args) const {
  args.insert(args.begin(), "pactl");
  return Run(args, ClientEnvironment());
}

bool SoundServer::Answers() const {
  try {
    Control({"info"});
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// Looks for one uncorked stream in pactl's listing, so several streams count as playing if a
// single one is. Throws if the server does not answer.
bool SoundServer::Playing() const {
  return Control({"list", "sink-inputs"}).find("Corked: no") != std::string::npos;
}

void SoundServer::PlugMicrophone(const std::filesystem::path &pipe, int rate) {
  // pactl prints the index of the module it loaded, which is kept for unloading it later.
  microphone_module_ = Control({"load-module", "module-pipe-source", "source_name=microphone",
                                "file=" + pipe.string(), "format=float32le", "channels=1",
                                "rate=" + std::to_string(rate)});
  // Drops the trailing newline: "23\n" becomes "23". With nothing but newlines, npos + 1 wraps to
  // 0 and the string ends up empty.
  microphone_module_.erase(microphone_module_.find_last_not_of('\n') + 1);
  Control({"set-default-source", "microphone"});
}

void SoundServer::UnplugMicrophone() {
  Control({"unload-module", microphone_module_});
}

void SoundServer::Kill() {
  // Every process is signalled before any is waited for, so none has time to react to another's
  // death. Clearing the list then leaves the destructor nothing to stop.
  for (auto &process : processes_) process->Signal(SIGKILL);
  for (auto &process : processes_) process->Wait(5s);
  processes_.clear();
}

}  // namespace test_support
