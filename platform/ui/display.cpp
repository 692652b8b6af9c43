#include "platform/ui/display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

std::string DisplayProblem() {
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0' && !std::string_view(platform).starts_with("xcb")) {
    return {};  // a platform chosen by the user: Qt reports on it
  }
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (reachable) return {};
  const char *display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    return "aucun affichage : la variable DISPLAY n'est pas définie";
  }
  return std::string("impossible d'ouvrir l'affichage ") + display;
}
