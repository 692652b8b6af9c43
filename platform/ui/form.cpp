/*
 * Builds a top-level window out of Qt widgets from fixed bounds, fonts and colours, and ties the
 * lifetime of its controls to the form. SetUp gives the window its size, the Create methods add
 * components to one owning list and hand back bare pointers, and the first Show or ShowBeside
 * places the window before it is mapped. GrowWithWindow takes the window's current size and the
 * controls made so far as its base, so it belongs after SetUp and the Create calls, and before the
 * window is first shown. Close requests pass through an event filter that puts them off while a
 * handler runs.
 */
#include "platform/ui/form.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

#include "platform/ui/exception.h"
#include "platform/ui/frame_extents.h"
#include "platform/ui/handle_event.h"
#include "platform/ui/input_hold.h"
#include "platform/ui/placement.h"
#include "platform/ui/scaled_client.h"
#include "platform/ui/short_cut.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace {

QColor ToQColor(TColor color) {
  return QColor(color.red, color.green, color.blue);
}

// The style is a set of bits, so 3 gives bold and italic together. The height goes in as pixels,
// not points, to stay in the same units as the layout's bounds.
QFont ToQFont(const TFont &font) {
  QFont result{QString::fromLatin1(font.name)};
  result.setPixelSize(font.height_px);
  result.setBold(font.style & fsBold);
  result.setItalic(font.style & fsItalic);
  return result;
}

// The desktop's colour stays unless the layout names one.
void Paint(QWidget *widget, QPalette::ColorRole role, TColor color) {
  if (color.desktop) return;
  // Works on a copy of the widget's palette, so roles painted by an earlier call keep their
  // colours.
  QPalette palette = widget->palette();
  palette.setColor(role, ToQColor(color));
  widget->setPalette(palette);
}

// A close asked for while a handler runs waits for it to return, so that the form stays whole
// under it; the form is told at once, so that what the handler waits for can end.
class CloseAfterHandler : public QObject {
 public:
  // The window is the parent and deletes this filter, which is why the constructor of TForm can
  // drop the pointer.
  explicit CloseAfterHandler(TForm *form) : QObject(WindowOf(*form)), form_(form) {}

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::Close) return false;
    // Runs once per close event: a close put off below calls it a second time when the window is
    // closed again, so what it does must bear repeating.
    if (form_->OnCloseRequest) form_->OnCloseRequest();
    if (!ui::HandlerRunning()) return false;
    event->ignore();
    // By the time this runs no handler is counted as running, so the new close event gets past the
    // test above. The window may be gone by then, hence the guarded pointer.
    ui::AfterHandler([window = QPointer<QWidget>(WindowOf(*form_))] {
      if (window) window->close();
    });
    return true;
  }

 private:
  TForm *form_;
};

// Qt's widgets need the application object first.
std::unique_ptr<TForm::Window> NewWindow() {
  // Qt aborts the process when a widget is made without a QApplication, whereas an exception can
  // be caught. The cast also turns down a plain QCoreApplication.
  if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
    throw Exception("the application is not initialised");
  }
  return std::make_unique<TForm::Window>();
}

}  // namespace

// A form owned by another form is its window's companion: the desktop keeps it above its owner,
// and closing the owner ends the program as it would alone.
TForm::TForm(TComponent *Owner) : window_(NewWindow()) {
  // A null Owner, or one that is not a form, fails the cast and leaves the window without a
  // parent. The Qt::Window flag keeps an owned window top-level; without it, it would be embedded
  // in its owner.
  if (const auto *owner = dynamic_cast<const TForm *>(Owner)) {
    window_->window->setParent(WindowOf(*owner), Qt::Window);
  }
  window_->client->setAutoFillBackground(true);
  window_->window->setCentralWidget(window_->client);
  window_->window->installEventFilter(new CloseAfterHandler(this));
}

TForm::~TForm() {
  components_.clear();  // first, so that no handler runs while Qt deletes the widgets
}

void TForm::Close() {
  window_->window->close();
}

void TForm::Show() {
  if (!shown_) {
    PlaceAtScreenCentre();
    shown_ = true;
  }
  window_->window->show();
}

void TForm::ShowBeside(const TForm &other) {
  if (!shown_) {
    PlaceBeside(other);
    shown_ = true;
  }
  window_->window->show();
  window_->window->raise();
  window_->window->activateWindow();
}

bool TForm::Visible() const {
  return window_->window->isVisible();
}

// Works on outer frames throughout: the frame is added to both sizes before the search for a place
// and taken off the result, because setGeometry wants the inside of the window.
void TForm::PlaceBeside(const TForm &other) {
  QMainWindow *window = window_->window.get();
  // Makes the native window exist, without which windowHandle() would be null.
  window->winId();
  const QMargins frame =
      FrameExtentsBeforeMapping(window->windowHandle()) / window->devicePixelRatio();
  // With an opening size set, the window may shrink to its minimum: the invalid QSize() is -1 x -1
  // and changes nothing. Otherwise the least is the current size, equal to the one wanted, so only
  // the position is left to choose.
  const QSize least = window->minimumSize().expandedTo(opening_width_ ? QSize() : window->size());
  const QSize wanted = opening_width_ ? QSize(opening_width_, opening_height_) : window->size();
  // A pixel apart, so that rounding at a fractional scale never lays one frame on the other.
  const QRect apart = WindowOf(other)->frameGeometry().adjusted(-1, -1, 1, 1);
  const QRect outer = ui::PlaceBeside(wanted.grownBy(frame), least.grownBy(frame), apart,
                                      WindowOf(other)->screen()->availableGeometry());
  window->setGeometry(outer.marginsRemoved(frame));
}

void TForm::PlaceAtScreenCentre() {
  QMainWindow *window = window_->window.get();
  window->winId();  // the window manager can tell the frame of a window that exists
  // Device pixels become Qt's own units: a 60 pixel title bar at a ratio of 2 counts as 30.
  const QMargins frame =
      FrameExtentsBeforeMapping(window->windowHandle()) / window->devicePixelRatio();
  const QRect screen = window->screen()->availableGeometry();
  const QSize outer = window->size().grownBy(frame);
  // On a screen 1920 wide starting at 0, a window of 790 with 5 of frame on each side is 800
  // overall: its frame starts at 560 and its inside at 565.
  const QPoint outer_corner(screen.x() + (screen.width() - outer.width()) / 2,
                            screen.y() + (screen.height() - outer.height()) / 2);
  window->setGeometry(QRect(outer_corner + QPoint(frame.left(), frame.top()), window->size()));
}

void TForm::SetUp(std::string_view caption, int width, int height, TColor color,
                  const TFont &font) {
  QMainWindow *window = window_->window.get();
  window->setWindowTitle(FromWindows1252(caption));
  window->resize(width, height);
  // Controls get their own font in Adopt, so this one serves the widgets that are given none.
  window->setFont(ToQFont(font));
  Paint(window_->client, QPalette::Window, color);
  Paint(window_->client, QPalette::WindowText, font.color);
}

// The control is fully dressed before the list takes it. The pointer returned is not owned by the
// caller and stays good until the form is destroyed.
template <class Control>
Control *TForm::Adopt(std::unique_ptr<Control> control, const TControlStyle &style) {
  QWidget *widget = WidgetOf(*control);
  widget->setGeometry(style.bounds.left, style.bounds.top, style.bounds.width, style.bounds.height);
  widget->setFont(ToQFont(style.font));
  Paint(widget, QPalette::WindowText, style.font.color);
  // Qt draws button captions with ButtonText and plain text with WindowText, so both are set
  // whatever the control.
  Paint(widget, QPalette::ButtonText, style.font.color);
  control->SetCaption(style.caption);
  Control *raw = control.get();
  components_.push_back(std::move(control));
  return raw;
}

TButton *TForm::CreateButton(const TControlStyle &style) {
  return Adopt(std::make_unique<TButton>(*this), style);
}

TCheckBox *TForm::CreateCheckBox(const TControlStyle &style, bool caption_on_left,
                                 std::optional<TColor> background) {
  TCheckBox *check_box = Adopt(std::make_unique<TCheckBox>(*this, caption_on_left), style);
  if (background) {
    QWidget *widget = WidgetOf(*check_box);
    // Without this a child widget leaves its background unpainted, and the colour set below would
    // not show.
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(QPalette::Window);
    Paint(widget, QPalette::Window, *background);
  }
  return check_box;
}

TRadioButton *TForm::CreateRadioButton(const TControlStyle &style) {
  return Adopt(std::make_unique<TRadioButton>(*this), style);
}

TLabel *TForm::CreateLabel(const TControlStyle &style) {
  return Adopt(std::make_unique<TLabel>(*this), style);
}

TTuningNeedle *TForm::CreateTuningNeedle(const TControlStyle &style) {
  return Adopt(std::make_unique<TTuningNeedle>(*this), style);
}

TTuningTrace *TForm::CreateTuningTrace(const TControlStyle &style) {
  return Adopt(std::make_unique<TTuningTrace>(*this), style);
}

TStrumStrings *TForm::CreateStrumStrings(const TControlStyle &style) {
  return Adopt(std::make_unique<TStrumStrings>(*this), style);
}

TLevelMeter *TForm::CreateLevelMeter(const TControlStyle &style) {
  return Adopt(std::make_unique<TLevelMeter>(*this), style);
}

// A timer has no widget to place or dress, so it joins the list without going through Adopt.
TTimer *TForm::CreateTimer(int interval_milliseconds) {
  auto timer = std::make_unique<TTimer>();
  timer->SetInterval(interval_milliseconds);
  TTimer *raw = timer.get();
  components_.push_back(std::move(timer));
  return raw;
}

TAnnouncement *TForm::CreateAnnouncement() {
  auto announcement = std::make_unique<TAnnouncement>(*this);
  TAnnouncement *raw = announcement.get();
  components_.push_back(std::move(announcement));
  return raw;
}

TMainMenu *TForm::CreateMainMenu() {
  auto menu = std::make_unique<TMainMenu>(*this);
  TMainMenu *raw = menu.get();
  components_.push_back(std::move(menu));
  return raw;
}

void TForm::SetTabOrder(const std::vector<TControl *> &controls) {
  // Links neighbours in pairs: A, B, C gives A to B, then B to C. Starting at 1 makes an empty
  // list or a single control do nothing.
  for (std::size_t i = 1; i < controls.size(); ++i) {
    QWidget::setTabOrder(WidgetOf(*controls[i - 1]), WidgetOf(*controls[i]));
  }
}

void TForm::GrowWithWindow(int width, int height) {
  QMainWindow *window = window_->window.get();
  auto *scaled = new ui::ScaledClient(window_->client, window->size());
  for (const auto &component : components_) {
    // Timers, menus and other components that are not controls fail the cast and are passed over.
    if (const auto *control = dynamic_cast<const TControl *>(component.get())) {
      scaled->Add(WidgetOf(*control));
    }
  }
  window->setMinimumSize(window->size());
  // Kept for PlaceBeside, which asks for this size and settles for less where room is short.
  opening_width_ = width;
  opening_height_ = height;
}

void TForm::AddShortCut(TShortCut shortcut, TNotifyEvent handler) {
  // The window owns the shortcut, so the captured form pointer is not called once the window is
  // gone. Going through HandleEvent shows what the handler throws instead of letting it escape
  // into Qt.
  auto *keys = new QShortcut(QKeySequence(ui::ShortCutKeyOf(shortcut).keys), WindowOf(*this));
  QObject::connect(keys, &QShortcut::activated,
                   [this, handler = std::move(handler)] { ui::HandleEvent(handler, this); });
}
