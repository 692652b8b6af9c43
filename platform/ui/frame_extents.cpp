/*
 * Asks the window manager, over Qt's own X11 connection, how wide a frame it will put around a
 * window not yet shown. It first checks that the window manager lists the request among those it
 * supports, then sends it and polls the window's property until four widths appear or the deadline
 * passes. Every failure gives zero margins, so callers can place the window as if it had no frame.
 */
#include "platform/ui/frame_extents.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A window manager answers within a millisecond or two; a busy one gets this long.
constexpr auto kAnswerDeadline = 200ms;
constexpr auto kAskAgainAfter = 500us;

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb allocates replies with malloc, so they are released with free. A failed request gives a null
// reply, which tests false.
template <class Reply>
ReplyPointer<Reply> Owned(Reply *reply) {
  return ReplyPointer<Reply>(reply, &std::free);
}

struct Atoms {
  xcb_atom_t supported, request, extents;
};

// All three requests go out before the first reply is read, so they cost one round trip rather
// than three. A reply that fails leaves its atom at 0.
Atoms InternAtoms(xcb_connection_t *connection) {
  const auto ask = [connection](std::string_view name) {
    return xcb_intern_atom(connection, false, uint16_t(name.size()), name.data());
  };
  const xcb_intern_atom_cookie_t cookies[] = {
      ask("_NET_SUPPORTED"), ask("_NET_REQUEST_FRAME_EXTENTS"), ask("_NET_FRAME_EXTENTS")};
  xcb_atom_t atoms[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (auto reply = Owned(xcb_intern_atom_reply(connection, cookies[i], nullptr))) {
      atoms[i] = reply->atom;
    }
  }
  return {atoms[0], atoms[1], atoms[2]};
}

ReplyPointer<xcb_get_property_reply_t> Property(xcb_connection_t *connection, xcb_window_t window,
                                                xcb_atom_t property, xcb_atom_t type,
                                                uint32_t length) {
  return Owned(xcb_get_property_reply(
      connection, xcb_get_property(connection, false, window, property, type, 0, length), nullptr));
}

// The span points into the reply and must not outlive it. The length is in bytes, so 16 bytes make
// four 32-bit values; a property that is absent or of another format gives an empty span.
template <class Value>
std::span<const Value> Values(const xcb_get_property_reply_t &reply) {
  if (reply.format != 32) return {};
  return {static_cast<const Value *>(xcb_get_property_value(&reply)),
          std::size_t(xcb_get_property_value_length(&reply)) / sizeof(Value)};
}

bool WindowManagerAnswers(xcb_connection_t *connection, xcb_window_t root, const Atoms &atoms) {
  // The length counts 32-bit units, so up to 1024 atoms are read.
  const auto supported = Property(connection, root, atoms.supported, XCB_ATOM_ATOM, 1024);
  if (!supported) return false;
  const std::span<const xcb_atom_t> list = Values<xcb_atom_t>(*supported);
  return std::find(list.begin(), list.end(), atoms.request) != list.end();
}

}  // namespace

QMargins FrameExtentsBeforeMapping(QWindow *window) {
  // Qt's offscreen platform has an X11 interface too, without a connection.
  const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t *connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr || window == nullptr) return {};
  const auto id = xcb_window_t(window->winId());
  // Asked for its root: the window manager's list is read there, and the request is sent there.
  const auto geometry =
      Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
  if (!geometry) return {};
  const Atoms atoms = InternAtoms(connection);
  // Without this check, a window manager that does not know the request would cost the whole
  // deadline.
  if (!WindowManagerAnswers(connection, geometry->root, atoms)) return {};

  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = atoms.request;
  // Needs no flush: waiting for the first property reply below sends whatever is still buffered.
  xcb_send_event(connection, false, geometry->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char *>(&request));
  // Qt reads this connection's events in a thread of its own, so the answer, a change of the
  // window's property, is looked for rather than waited for.
  const auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
  do {
    if (auto reply = Property(connection, id, atoms.extents, XCB_ATOM_CARDINAL, 4)) {
      const std::span<const uint32_t> sides = Values<uint32_t>(*reply);  // left, right, top, bottom
      // QMargins takes left, top, right, bottom, so the middle two change places: 1, 2, 30, 4
      // becomes QMargins(1, 30, 2, 4).
      if (sides.size() == 4)
        return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
    std::this_thread::sleep_for(kAskAgainAfter);
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}
