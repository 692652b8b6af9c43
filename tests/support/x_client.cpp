/*
 * Speaks to one window of another program over its own X connection. Opening it also selects the
 * root window's structure events, which Ping needs because answers arrive there. Ping and
 * RequestClose share SendProtocolMessage, which looks up atoms by a round trip to the server.
 * Failures to connect or to get a reply are thrown, while a ping left unanswered is an empty
 * result.
 */
#include "tests/support/x_client.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace test_support {
namespace {

template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply *reply) {
  // xcb hands back null when a request fails, so each caller can use the reply without a check of
  // its own.
  if (reply == nullptr) throw std::runtime_error("the X server gave no reply");
  return {reply, &std::free};
}

}  // namespace

// The window id is read as decimal digits.
XClient::XClient(const std::string &display, const std::string &window)
    : connection_(xcb_connect(display.c_str(), nullptr)), window_(std::stoul(window)) {
  // xcb_connect returns an object even on failure, so the error has to be asked for.
  if (xcb_connection_has_error(connection_)) throw std::runtime_error("no display " + display);
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // Answers to pings come back to the root window, for whoever listens to its structure there,
  // as window managers do.
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Each client has its own event mask on a window, so this leaves a window manager's selection as
  // it was.
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

XClient::~XClient() {
  xcb_disconnect(connection_);
}

std::uint32_t XClient::Atom(const char *name) {
  return Owned(xcb_intern_atom_reply(
                   connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr))
      ->atom;
}

// With an empty event mask the server delivers the event to the client that created the window.
// The window in the third data word is what a ping's answer must carry; a close request is sent
// with it too.
void XClient::SendProtocolMessage(std::uint32_t protocol, std::uint32_t timestamp) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window_;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = protocol;
  message.data.data32[1] = timestamp;
  message.data.data32[2] = window_;
  xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char *>(&message));
  xcb_flush(connection_);
}

// Each round empties the event queue before looking at the time, so an answer that came during the
// last wait still counts. Other events are dropped.
std::optional<std::chrono::milliseconds> XClient::Ping(std::chrono::milliseconds deadline) {
  const std::uint32_t ping = Atom("_NET_WM_PING");
  const std::uint32_t stamp = ++last_ping_;  // tells this ping's answer from an earlier one's
  const auto sent = std::chrono::steady_clock::now();
  SendProtocolMessage(ping, stamp);
  while (true) {
    // Waiting for an atom's reply may already have moved events from the socket into xcb's queue,
    // where poll would not see them.
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
      const auto owned = Owned(event);
      // The top bit marks events made by SendEvent, as answers are: 33 arrives as 161, and the
      // mask gives 33 back.
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
      const auto *answer = reinterpret_cast<xcb_client_message_event_t *>(event);
      if (answer->window == root_ && answer->data.data32[0] == ping &&
          answer->data.data32[1] == stamp) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - sent);
      }
    }
    // Computed anew each round, since any event can end the wait early. Less than a millisecond
    // left truncates to 0 and ends the ping.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        sent + deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection_)) return std::nullopt;
    pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&readable, 1, int(left.count()));
  }
}

void XClient::RequestClose() {
  SendProtocolMessage(Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME);
}

void XClient::Unmap() {
  // Requests stay in xcb's buffer until flushed.
  xcb_unmap_window(connection_, window_);
  xcb_flush(connection_);
}

void XClient::Map() {
  xcb_map_window(connection_, window_);
  xcb_flush(connection_);
}

// The server refuses to read an unmapped window, so the missing image makes this throw rather than
// count 0.
int XClient::CountPixels(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto geometry =
      Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr));
  const auto image =
      Owned(xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0,
                                              geometry->width, geometry->height, ~0u),
                                nullptr));
  // 24-bit colour, four bytes a pixel: blue, green, red, unused.
  const std::uint8_t *pixels = xcb_get_image_data(image.get());
  const int length = xcb_get_image_data_length(image.get());
  int count = 0;
  // Stops before an incomplete last pixel: 8 bytes are read at 0 and 4.
  for (int i = 0; i + 3 < length; i += 4) {
    if (pixels[i] == blue && pixels[i + 1] == green && pixels[i + 2] == red) ++count;
  }
  return count;
}

}  // namespace test_support
