#include "platform/ui/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// libwayland's own default, where Wayland is asked for and WAYLAND_DISPLAY names none.
constexpr const char *kDefaultWaylandDisplay = "wayland-0";

std::string Variable(const char *name) {
  const char *value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool SocketAnswers(std::string_view path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
  ::close(fd);
  return answered;
}

// Why the X display `name` cannot be opened, or empty when it can. The handshake itself is
// needed: a server that answers may still refuse us, as it does without the right XAUTHORITY.
std::string XProblem(const std::string &name) {
  const std::string failed = "impossible d'ouvrir l'affichage " + name;
  char *host = nullptr;
  int number = 0;
  if (xcb_parse_display(name.c_str(), &host, &number, nullptr) == 0) {
    return failed + " : ce nom d'affichage n'est pas valide";
  }
  const bool local = *host == '\0' || std::strcmp(host, "unix") == 0;
  std::free(host);

  xcb_connection_t *connection = xcb_connect(name.c_str(), nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (opened) return {};
  if (!local) return failed + " : le serveur X ne répond pas ou refuse la connexion";
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  if (SocketAnswers(socket, true) || SocketAnswers(socket, false)) {
    return failed + " : le serveur X refuse la connexion (vérifiez XAUTHORITY)";
  }
  return failed + " : aucun serveur X ne répond";
}

// Whether one of Qt's platform plugins answers to `key`, looked for where Qt looks.
bool PlatformPluginInstalled(const QString &key) {
  QStringList folders;
  if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty()) {
    folders << own;
  }
  for (const QString &path : QCoreApplication::libraryPaths()) folders << path + "/platforms";
  for (const QString &folder : folders) {
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
      const QJsonObject data =
          QPluginLoader(file.filePath()).metaData().value("MetaData").toObject();
      for (const QJsonValue &each : data.value("Keys").toArray()) {
        if (each.toString().compare(key, Qt::CaseInsensitive) == 0) return true;
      }
    }
  }
  return false;
}

// Why the Wayland display `name` cannot be opened through Qt's `platform`, or empty when it can.
// A compositor that answers on its socket accepts its clients.
std::string WaylandProblem(const std::string &name, const std::string &platform) {
  const std::string failed = "impossible d'ouvrir l'affichage Wayland " + name;
  if (Variable("WAYLAND_SOCKET").empty()) {  // else the compositor handed us a connection
    std::string path = name;
    if (!name.starts_with('/')) {
      const std::string runtime = Variable("XDG_RUNTIME_DIR");
      if (runtime.empty()) return failed + " : la variable XDG_RUNTIME_DIR n'est pas définie";
      path = runtime + "/" + name;
    }
    if (!SocketAnswers(path, false)) return failed + " : aucun compositeur ne répond";
  }
  if (!PlatformPluginInstalled(QString::fromStdString(platform))) {
    return failed + " : le module « " + platform +
           " » de Qt n'est pas installé (paquet qt6-wayland)";
  }
  return {};
}

std::vector<std::string> Split(const std::string &list, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(separator, start), list.size());
    parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The platforms to try, in Qt's order: those asked for, else the session's kind first.
std::vector<std::string> Platforms(const std::string &asked, bool wayland_session) {
  if (!asked.empty()) return Split(asked, ';');
  if (wayland_session) return {"wayland", "xcb"};
  return {"xcb", "wayland"};
}

}  // namespace

std::string PrepareDisplay() {
  const std::string asked = Variable("QT_QPA_PLATFORM");
  const bool wayland_session = Variable("XDG_SESSION_TYPE") == "wayland";

  std::string first_problem;
  std::vector<std::string> unset;
  for (const std::string &entry : Platforms(asked, wayland_session)) {
    const std::string platform = entry.substr(0, entry.find(':'));  // arguments follow a colon
    const bool x11 = platform == "xcb";
    if (!x11 && !platform.starts_with("wayland")) return {};  // offscreen, vnc...: Qt's own
    const char *variable = x11 ? "DISPLAY" : "WAYLAND_DISPLAY";
    std::string name = Variable(variable);
    if (name.empty() && !x11 && (!asked.empty() || wayland_session)) {
      name = kDefaultWaylandDisplay;
    }
    if (name.empty()) {
      unset.push_back(variable);
      continue;
    }
    const std::string problem = x11 ? XProblem(name) : WaylandProblem(name, platform);
    if (problem.empty()) {
      // Qt alone would look for X11 only, which is not there: Wayland is.
      if (!x11 && asked.empty() && !wayland_session) ::setenv("QT_QPA_PLATFORM", "wayland", 1);
      return {};
    }
    if (first_problem.empty()) first_problem = problem;
  }
  if (!first_problem.empty()) return first_problem;
  if (unset.size() == 1) return "aucun affichage : la variable " + unset[0] + " n'est pas définie";
  return "aucun affichage : les variables DISPLAY et WAYLAND_DISPLAY ne sont pas définies";
}
