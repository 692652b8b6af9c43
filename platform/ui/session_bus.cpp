#include "platform/ui/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

void DisableSessionBusAutolaunch() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  // Where the address is not set, D-Bus finds the bus of a systemd user session here.
  if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
    struct stat bus {};
    if (::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
        bus.st_uid == ::getuid()) {
      return;
    }
  }
  // An address of no known kind: D-Bus reports that at once instead of starting a bus.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
