#include "platform/ui/input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cassert>
#include <deque>
#include <memory>
#include <vector>

namespace ui {
namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:  // access keys fire before the key reaches its window
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

using EventMaker = std::function<std::unique_ptr<QEvent>()>;

// What makes the event again, as it was, when it is sent. A pointer event's points are shared
// with its device, which changes them with every later event of its own: those are made only
// just before they are sent.
EventMaker Maker(const QEvent *event) {
  if (const auto *mouse = dynamic_cast<const QMouseEvent *>(event)) {
    return [type = mouse->type(), position = mouse->position(), scene = mouse->scenePosition(),
            global = mouse->globalPosition(), button = mouse->button(), buttons = mouse->buttons(),
            modifiers = mouse->modifiers(), device = mouse->pointingDevice(),
            time = mouse->timestamp()] {
      auto made = std::make_unique<QMouseEvent>(type, position, scene, global, button, buttons,
                                                modifiers, device);
      made->setTimestamp(time);
      return made;
    };
  }
  if (const auto *wheel = dynamic_cast<const QWheelEvent *>(event)) {
    return [position = wheel->position(), global = wheel->globalPosition(),
            pixels = wheel->pixelDelta(), angle = wheel->angleDelta(), buttons = wheel->buttons(),
            modifiers = wheel->modifiers(), phase = wheel->phase(), inverted = wheel->inverted(),
            source = wheel->source(), device = wheel->pointingDevice(), time = wheel->timestamp()] {
      auto made = std::make_unique<QWheelEvent>(position, global, pixels, angle, buttons, modifiers,
                                                phase, inverted, source, device);
      made->setTimestamp(time);
      return made;
    };
  }
  if (const auto *touch = dynamic_cast<const QTouchEvent *>(event)) {
    QList<QEventPoint> points;
    for (const QEventPoint &point : touch->points()) {
      points.append(
          QEventPoint(point.id(), point.state(), point.scenePosition(), point.globalPosition()));
    }
    return [type = touch->type(), device = touch->pointingDevice(), modifiers = touch->modifiers(),
            points, time = touch->timestamp()] {
      auto made = std::make_unique<QTouchEvent>(type, device, modifiers, points);
      made->setTimestamp(time);
      return made;
    };
  }
  std::shared_ptr<const QEvent> copy(event->clone());
  return [copy] { return std::unique_ptr<QEvent>(copy->clone()); };
}

int modal_runs = 0;

// Input and handler calls to be made in turn, oldest first, while no handler runs.
std::deque<std::function<void()>> waiting;
std::function<void()> stop_key_action;
std::function<void()> first_key_held_action;

// A key that would do something, or the access key or shortcut it makes: not a modifier alone.
bool IsKeyStroke(const QEvent *event) {
  if (event->type() == QEvent::Shortcut) return true;
  const auto *key = dynamic_cast<const QKeyEvent *>(event);
  if (key == nullptr || event->type() != QEvent::KeyPress) return false;
  switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
      return false;
    default:
      return true;
  }
}

// Seen first as the question whether a shortcut may take it, before any shortcut does.
bool IsStopKey(const QEvent *event) {
  const auto *key = dynamic_cast<const QKeyEvent *>(event);
  return key != nullptr &&
         (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
         key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

void ReplayWaiting() {
  while (!waiting.empty() && !HandlerRunning()) {
    const std::function<void()> next = std::move(waiting.front());
    waiting.pop_front();
    next();  // may run a handler, which holds the input that comes meanwhile behind the rest
  }
}

// A screen reader's bridge, when one listens, takes each key the desktop sends to a window
// before the window sees it, asks the reader whether it wants it, and posts it again for the
// window once the reader has answered. Such keys go on to it, so that the reader still echoes
// what is typed; what it posts back is held like any other input.
bool IsLendable(const QEvent *event) {
  return event->spontaneous() &&
         (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease);
}

// Installed on each window while a handler runs, behind every filter of the application: takes
// the keys that no screen reader took.
class KeysUntaken : public QObject {
 public:
  explicit KeysUntaken(std::function<bool(QObject *, QEvent *)> take) : take_(std::move(take)) {}

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    return IsLendable(event) && take_(receiver, event);
  }

 private:
  std::function<bool(QObject *, QEvent *)> take_;
};

// Installed on the application while a handler runs: it sees every event before the receiver.
class InputHold : public QObject {
 public:
  InputHold() {
    QCoreApplication::instance()->installEventFilter(this);
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
      window->installEventFilter(&keys_untaken_);
      windows_.emplace_back(window);
    }
  }
  ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

  void Hold(std::function<void()> call) { held_.push_back(std::move(call)); }
  void After(std::function<void()> action) { after_.push_back(std::move(action)); }
  void Drop() {
    dropping_ = true;
    held_.clear();
  }

  // Queues what was held behind what already waits, has the loop replay it, then runs what
  // waited for the handler's end.
  void Release() {
    QCoreApplication::instance()->removeEventFilter(this);
    for (const QPointer<QWindow> &window : windows_) {
      if (window) window->removeEventFilter(&keys_untaken_);
    }
    waiting.insert(waiting.end(), held_.begin(), held_.end());
    held_.clear();
    if (!waiting.empty()) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), &ReplayWaiting, Qt::QueuedConnection);
    }
    for (const auto &action : after_) action();
  }

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    if (modal_runs > 0) return false;
    if (!dropping_ && stop_key_action && IsStopKey(event)) {
      event->accept();
      Drop();
      stop_key_action();
      return !Lent(receiver, event);  // still heard by the screen reader, then dropped
    }
    if (Lent(receiver, event)) return false;
    return Take(receiver, event);
  }

 private:
  // Whether the key goes on to a screen reader's bridge, this hold's own filter on the window
  // taking it should none be there.
  bool Lent(const QObject *receiver, const QEvent *event) const {
    return IsLendable(event) &&
           std::any_of(windows_.begin(), windows_.end(),
                       [receiver](const QPointer<QWindow> &window) { return window == receiver; });
  }

  bool Take(QObject *receiver, QEvent *event) {
    if (modal_runs > 0 || !IsInput(event->type())) return false;
    event->accept();  // taken: no parent, and no mouse made up from a touch, gets it meanwhile
    if (!dropping_) {
      if (!key_told_ && first_key_held_action && IsKeyStroke(event)) {
        key_told_ = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), first_key_held_action,
                                  Qt::QueuedConnection);
      }
      held_.push_back([receiver = QPointer<QObject>(receiver), make = Maker(event)] {
        if (!receiver) return;
        const std::unique_ptr<QEvent> event = make();
        QCoreApplication::sendEvent(receiver, event.get());
      });
    }
    return true;
  }

  std::vector<std::function<void()>> held_;
  std::vector<std::function<void()>> after_;
  bool dropping_ = false;
  bool key_told_ = false;
  KeysUntaken keys_untaken_{[this](QObject *receiver, QEvent *event) {
    return Take(receiver, event);
  }};
  std::vector<QPointer<QWindow>> windows_;
};

int running = 0;
std::unique_ptr<InputHold> hold;  // while the outermost handler runs

}  // namespace

HandlerRun::HandlerRun() {
  if (running++ == 0) hold = std::make_unique<InputHold>();
}

HandlerRun::~HandlerRun() {
  if (--running > 0) return;
  const std::unique_ptr<InputHold> ended = std::move(hold);
  ended->Release();
}

bool HandlerRunning() {
  return running > 0;
}

ModalRun::ModalRun() {
  ++modal_runs;
}

ModalRun::~ModalRun() {
  --modal_runs;
}

void HoldCall(std::function<void()> call) {
  assert(hold);
  hold->Hold(std::move(call));
}

void AfterHandler(std::function<void()> action) {
  assert(hold);
  hold->After(std::move(action));
}

void LetEventsThrough(std::chrono::milliseconds longest) {
  QTimer wake_up;
  wake_up.setSingleShot(true);
  wake_up.start(longest);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void OnStopKeyWhileHeld(std::function<void()> stop) {
  stop_key_action = std::move(stop);
}

void OnFirstKeyHeld(std::function<void()> tell) {
  first_key_held_action = std::move(tell);
}

void DropHeldInput() {
  waiting.clear();
  if (hold) hold->Drop();
}

}  // namespace ui
