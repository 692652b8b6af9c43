#include "platform/ui/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// A local display answers on its socket; connecting to it costs far less than an X handshake,
// which would otherwise add some ten milliseconds to every start.
bool LocalSocketAnswers(std::string_view number) {
  const std::string path = "/tmp/.X11-unix/X" + std::string(number);
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() + 1 >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(fd);
    if (answered) return true;
  }
  return false;
}

bool XServerAnswers(const char *display) {
  const std::string_view name(display);
  const auto colon = name.rfind(':');
  const std::string_view host = name.substr(0, colon == std::string_view::npos ? 0 : colon);
  if (colon != std::string_view::npos && (host.empty() || host == "unix")) {
    const std::string_view number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
    return LocalSocketAnswers(number);
  }
  xcb_connection_t *connection = xcb_connect(display, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

}  // namespace

std::string DisplayProblem() {
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0' && !std::string_view(platform).starts_with("xcb")) {
    return {};  // a platform chosen by the user: Qt reports on it
  }
  const char *display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    return "aucun affichage : la variable DISPLAY n'est pas définie";
  }
  if (XServerAnswers(display)) return {};
  return std::string("impossible d'ouvrir l'affichage ") + display;
}
