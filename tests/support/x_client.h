#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace test_support {

// A connection of the test's own to a display, speaking to a program's window as a desktop
// does: liveness pings, close requests, unmapping and mapping, reading what the window shows.
class XClient {
 public:
  XClient(const std::string &display, const std::string &window);
  ~XClient();
  XClient(const XClient &) = delete;
  XClient &operator=(const XClient &) = delete;

  // Sends _NET_WM_PING; how long the answer took, or nothing if none came within `deadline`.
  std::optional<std::chrono::milliseconds> Ping(std::chrono::milliseconds deadline);
  // WM_DELETE_WINDOW, as a window manager sends it for the close box.
  void RequestClose();
  void Unmap();
  void Map();
  // How many of the window's pixels have this colour, as the screen shows them now.
  int CountPixels(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

 private:
  std::uint32_t Atom(const char *name);
  void SendProtocolMessage(std::uint32_t protocol, std::uint32_t timestamp);

  xcb_connection_t *connection_;
  std::uint32_t root_ = 0;
  std::uint32_t window_ = 0;
  std::uint32_t last_ping_ = 0;
};

}  // namespace test_support
