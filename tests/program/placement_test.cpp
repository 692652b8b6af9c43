// Where the windows appear: the main one centred on the screen by its outer edges, the frame a
// window manager adds included, and mapped there at once rather than moved after; the listening
// window beside it, never over it, and where the user left it when opened again.

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;
using test_support::Process;

// Runs the built program on its own Xvfb screen and judges window positions from what the X server
// tells a second client, RootWatcher. The watcher subscribes to the root window, and the events it
// reads build two records: where each top-level window stands now, and where it stood when it was
// mapped. Those records change only inside ReadUntil, so a test waits there for a condition before
// it asks for an outline. One test checks centring with and without a window manager; the other
// checks the listening window's place on two screen sizes and scales.
const std::string kProgram = TIVAREL_PROGRAM;
constexpr double kScreenCentreX = 1024 / 2.0, kScreenCentreY = 768 / 2.0;  // Xvfb's screen
// In pixels, on each axis. An odd size cannot be centred exactly: a 445-wide outline on 1024 would
// start at 289.5, and starting at 289 puts its centre at 511.5, half a pixel off.
constexpr double kTolerance = 2;
constexpr auto kDeadline = 20s;

struct Outline {
  int x, y, width, height;  // border included
  double centre_x() const { return x + width / 2.0; }
  double centre_y() const { return y + height / 2.0; }
  bool Overlaps(const Outline &other) const {
    // Strict comparisons, so outlines that merely touch do not overlap: one spanning 0 to 100 and
    // another starting at 100 are side by side.
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
  }
};

// A client of the display that follows the top-level windows: where each stands, and where it
// stood when it was mapped.
class RootWatcher {
 public:
  explicit RootWatcher(const std::string &display)
      : connection_(xcb_connect(display.c_str(), nullptr)) {
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(connection_)) throw std::runtime_error("no display " + display);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Substructure events report the creation, moves, mapping and unmapping of the root's
    // children. Note ignores property changes, but they wake ReadUntil when a window manager
    // announces itself on the root. Windows created before this request are never recorded, so the
    // watcher must exist before the program starts.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~RootWatcher() { xcb_disconnect(connection_); }

  xcb_connection_t *connection() const { return connection_; }
  xcb_window_t root() const { return root_; }

  // Reads the display's events until `done` holds; false if it still does not at the deadline.
  bool ReadUntil(const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
      while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
        Note(*event);
        std::free(event);
      }
      // Asked again after the events are drained and before the clock is looked at, so a condition
      // met by the last events counts even at the deadline.
      if (done()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // A remainder under one millisecond truncates to zero and ends the wait. A negative one must
      // not reach poll, which would then wait without limit.
      if (left <= 0ms) return false;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&fd, 1, int(left.count()));
    }
    return true;
  }

  // The top-level window holding a mapped window named "Tivarel…", once there is one.
  std::optional<xcb_window_t> ProgramTopLevel() const {
    return TopLevelHolding([](const std::string &name) { return name.starts_with("Tivarel"); });
  }
  // The mapped top-level window holding a window whose name `named` accepts, once there is one.
  std::optional<xcb_window_t> TopLevelHolding(
      const std::function<bool(const std::string &)> &named) const {
    // Goes by window id, not by stacking or age. Only the top level has to be mapped; the windows
    // inside it are searched whatever their state. Under a window manager the result is the frame,
    // since the program's own window is then its descendant.
    for (const auto &[top_level, outline] : mapped_) {
      if (Holds(top_level, named)) return top_level;
    }
    return std::nullopt;
  }
  std::optional<Outline> WhenMapped(xcb_window_t window) const { return Find(mapped_, window); }
  std::optional<Outline> Now(xcb_window_t window) const { return Find(now_, window); }

  bool HasWindowManager() const {
    auto reply = Reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, false, root_, Atom("_NET_SUPPORTING_WM_CHECK"),
                         XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // The property holds one window id, hence four bytes. When it is absent the reply still comes,
    // with length zero.
    return reply && xcb_get_property_value_length(reply.get()) == 4;
  }

 private:
  // Replies are allocated with malloc and belong to the caller. A null reply is kept as null, and
  // callers test for it.
  template <class T>
  static std::unique_ptr<T, decltype(&std::free)> Reply(T *reply) {
    return {reply, &std::free};
  }

  static std::optional<Outline> Find(const std::map<xcb_window_t, Outline> &outlines,
                                     xcb_window_t window) {
    const auto found = outlines.find(window);
    if (found == outlines.end()) return std::nullopt;
    // A copy, so an outline a test holds stays as it was while later events change the maps.
    return found->second;
  }

  // X gives the position of the border's outer corner but a size without the border, so only the
  // size grows: width 400 with border 1 becomes 402.
  static Outline OutlineOf(int x, int y, int width, int height, int border) {
    return {x, y, width + 2 * border, height + 2 * border};
  }

  void Note(const xcb_generic_event_t &event) {
    // The high bit marks events sent by another client; masking it leaves the plain event type.
    switch (event.response_type & 0x7f) {
      case XCB_CREATE_NOTIFY: {
        const auto &e = reinterpret_cast<const xcb_create_notify_event_t &>(event);
        if (e.parent == root_)
          now_[e.window] = OutlineOf(e.x, e.y, e.width, e.height, e.border_width);
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto &e = reinterpret_cast<const xcb_configure_notify_event_t &>(event);
        if (e.event == root_)
          now_[e.window] = OutlineOf(e.x, e.y, e.width, e.height, e.border_width);
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto &e = reinterpret_cast<const xcb_map_notify_event_t &>(event);
        // Copies the outline as it is at mapping; later moves alter only now_, which is how a move
        // after mapping shows. The count check keeps a window never seen created from being
        // entered with an all-zero outline.
        if (e.event == root_ && now_.count(e.window)) mapped_[e.window] = now_[e.window];
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        const auto &e = reinterpret_cast<const xcb_unmap_notify_event_t &>(event);
        // A closed window is no longer found by name, and mapping it again records a fresh
        // outline. Its entry in now_ stays.
        if (e.event == root_) mapped_.erase(e.window);
        break;
      }
      default:
        break;
    }
  }

  // The false argument creates the atom if nobody has yet, so asking before the window manager
  // runs still gives a valid one.
  xcb_atom_t Atom(const std::string &name) const {
    auto reply = Reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, false, uint16_t(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  // Reads at most 64 four-byte units, that is 256 bytes. The value has no terminating zero, so its
  // length is passed along. A window that has gone or has no name gives an empty string.
  std::string Name(xcb_window_t window) const {
    auto reply = Reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, false, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64),
        nullptr));
    if (!reply) return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
  }

  // Depth first, starting with the window itself. A window may vanish between two requests; its
  // missing tree then counts as no match.
  bool Holds(xcb_window_t window, const std::function<bool(const std::string &)> &named) const {
    if (named(Name(window))) return true;
    auto tree =
        Reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree) return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      if (Holds(children[i], named)) return true;
    }
    return false;
  }

  xcb_connection_t *connection_;
  xcb_window_t root_;
  std::map<xcb_window_t, Outline> now_, mapped_;
};

struct Desktop {
  const char *name;
  std::vector<std::string> window_manager;  // none: a bare X server
};

// GoogleTest finds this by name when it prints the parameter.
void PrintTo(const Desktop &desktop, std::ostream *out) {
  *out << desktop.name;
}

class Placement : public testing::TestWithParam<Desktop> {};

TEST_P(Placement, CentredByItsOuterFrameWhereItIsFirstMapped) {
  // Locals are destroyed in reverse order, so the program goes first and the X server last.
  test_support::Xvfb xvfb;
  test_support::TempDir home;
  const std::string display = xvfb.environment();
  // Keeps what follows the equals sign: "DISPLAY=:5" gives ":5".
  RootWatcher watcher(display.substr(display.find('=') + 1));
  std::unique_ptr<Process> window_manager;
  if (!GetParam().window_manager.empty()) {
    window_manager = std::make_unique<Process>(
        GetParam().window_manager,
        std::vector<std::string>{display, "HOME=" + home.path().string()}, home.path());
    // The window manager must be in charge before the program starts, or the window could be
    // mapped without a frame.
    ASSERT_TRUE(watcher.ReadUntil([&] { return watcher.HasWindowManager(); }))
        << "the window manager never started";
  }
  Process program({kProgram},
                  {display, "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy",
                   "HOME=" + home.path().string()},
                  home.path());
  std::optional<xcb_window_t> top_level;
  ASSERT_TRUE(watcher.ReadUntil([&] {
    return (top_level = watcher.ProgramTopLevel()).has_value();
  })) << "the window was never mapped";

  const Outline mapped = *watcher.WhenMapped(*top_level);
  EXPECT_NEAR(mapped.centre_x(), kScreenCentreX, kTolerance);
  EXPECT_NEAR(mapped.centre_y(), kScreenCentreY, kTolerance);
  EXPECT_GE(mapped.width, 445);
  EXPECT_GE(mapped.height, 118);
  if (window_manager) {
    EXPECT_GT(mapped.height, 118) << "no frame: is the window manager running?";
  }
  // Still there once the program has settled, whatever it learned of its frame since.
  const Outline now = *watcher.Now(*top_level);
  // Exact, unlike the centring: any shift since mapping fails. The size is not compared.
  EXPECT_EQ(std::tie(now.x, now.y), std::tie(mapped.x, mapped.y)) << "the window moved";
}

INSTANTIATE_TEST_SUITE_P(Desktops, Placement,
                         testing::Values(Desktop{"Openbox", {"openbox", "--sm-disable"}},
                                         Desktop{"BareXServer", {}}),
                         [](const testing::TestParamInfo<Desktop> &info) {
                           // Becomes part of the test's name, so it must be unique and hold only
                           // letters, digits and underscores.
                           return info.param.name;
                         });

struct Screen {
  const char *name;
  std::string size;
  std::string scale_factor;
};

void PrintTo(const Screen &screen, std::ostream *out) {
  *out << screen.name;
}

class ListeningPlacement : public testing::TestWithParam<Screen> {};

// An ASCII fragment of the title, matched anywhere in it, so the encoding of an accented letter
// before it does not matter.
bool NamesListening(const std::string &name) {
  return name.find("coute") != std::string::npos;
}

TEST_P(ListeningPlacement, BesideTheMainWindowNeverOverItAndWhereLeftWhenOpenedAgain) {
  test_support::TempDir home;
  test_support::Xvfb xvfb({}, GetParam().size);
  const std::string display = xvfb.environment();
  const auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return test_support::Run(args, {display});
  };
  RootWatcher watcher(xvfb.display());
  Process window_manager({"openbox", "--sm-disable"}, {display, "HOME=" + home.path().string()},
                         home.path());
  ASSERT_TRUE(watcher.ReadUntil([&] { return watcher.HasWindowManager(); }));
  Process program({kProgram},
                  {display, "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy",
                   "PULSE_SERVER=unix:" + (home.path() / "none").string(),
                   "QT_SCALE_FACTOR=" + GetParam().scale_factor, "HOME=" + home.path().string()},
                  home.path());
  std::optional<xcb_window_t> main, listening;
  ASSERT_TRUE(watcher.ReadUntil([&] { return (main = watcher.ProgramTopLevel()).has_value(); }));
  // A click on an empty part of a window gives it the keyboard.
  const auto click = [&](const Outline &window, double across, double down) {
    // The fractions are of the whole outline, frame included: with x 40 and width 700, 0.5 across
    // clicks at 390.
    xdotool({"mousemove", std::to_string(window.x + int(window.width * across)),
             std::to_string(window.y + int(window.height * down)), "click", "1"});
  };
  // Clicks the main window first so that the keys reach it. Sets `listening` anew each time, as
  // the reopened window may have another id.
  const auto open_listening = [&] {
    click(*watcher.Now(*main), 0.9, 0.85);
    xdotool({"key", "--delay", "100", "alt+o", "Up", "Return"});
    return watcher.ReadUntil(
        [&] { return (listening = watcher.TopLevelHolding(NamesListening)).has_value(); });
  };
  ASSERT_TRUE(open_listening()) << "the listening window was never mapped";
  const Outline beside = *watcher.WhenMapped(*listening);
  EXPECT_FALSE(beside.Overlaps(*watcher.Now(*main)))
      << beside.x << "," << beside.y << " " << beside.width << "x" << beside.height;

  // Moved and made larger by the user, closed with Ctrl+W, opened again: where it was left.
  xdotool({"search", "--onlyvisible", "--limit", "1", "--name", "coute", "windowmove", "--sync",
           "40", "40", "windowsize", "--sync", "700", "300"});
  ASSERT_TRUE(watcher.ReadUntil([&] { return watcher.Now(*listening)->x != beside.x; }));
  const Outline left = *watcher.Now(*listening);
  // Gives the listening window the keyboard, so that Ctrl+W goes to it and not to the main window.
  click(left, 0.5, 0.6);
  xdotool({"key", "ctrl+w"});
  // The unmapping must be read before reopening, or open_listening would find the old entry and
  // succeed at once.
  ASSERT_TRUE(watcher.ReadUntil([&] { return !watcher.TopLevelHolding(NamesListening); }))
      << "Ctrl+W did not close it";
  ASSERT_TRUE(open_listening()) << "the listening window was not mapped again";
  // The outline at mapping, not the current one, so a window that appears elsewhere and is then
  // moved into place fails.
  const Outline again = *watcher.WhenMapped(*listening);
  // To a device pixel: a fractional scale rounds what Qt keeps of a place.
  EXPECT_NEAR(again.x, left.x, 1);
  EXPECT_NEAR(again.y, left.y, 1);
  EXPECT_EQ(std::tie(again.width, again.height), std::tie(left.width, left.height));
}

// At scale 1.5 the larger screen offers less room in Qt's units, about 853 by 533, than the small
// one at scale 1.
INSTANTIATE_TEST_SUITE_P(Screens, ListeningPlacement,
                         testing::Values(Screen{"Small", "1024x768", "1"},
                                         Screen{"ScaledOneAndAHalf", "1280x800", "1.5"}),
                         [](const testing::TestParamInfo<Screen> &info) {
                           return info.param.name;
                         });

}  // namespace
