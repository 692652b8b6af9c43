#include "platform/ui/form.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include "platform/ui/exception.h"
#include "platform/ui/frame_extents.h"
#include "platform/ui/input_hold.h"
#include "platform/ui/text.h"

namespace {

QColor ToQColor(TColor color) {
  return QColor(color.red, color.green, color.blue);
}

QFont ToQFont(const TFont &font) {
  QFont result{QString::fromLatin1(font.name)};
  result.setPixelSize(font.height_px);
  result.setBold(font.style & fsBold);
  result.setItalic(font.style & fsItalic);
  return result;
}

void Paint(QWidget *widget, QPalette::ColorRole role, TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(role, ToQColor(color));
  widget->setPalette(palette);
}

// A close asked for while a handler runs waits for it to return, so that the form stays whole
// under it; the form is told at once, so that what the handler waits for can end.
class CloseAfterHandler : public QObject {
 public:
  explicit CloseAfterHandler(TForm *form) : QObject(form->window()), form_(form) {}

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::Close) return false;
    if (form_->OnCloseRequest) form_->OnCloseRequest();
    if (!ui::HandlerRunning()) return false;
    event->ignore();
    ui::AfterHandler([window = QPointer<QWidget>(form_->window())] {
      if (window) window->close();
    });
    return true;
  }

 private:
  TForm *form_;
};

}  // namespace

TForm::TForm(TComponent *) {
  if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
    throw Exception("the application is not initialised");
  }
  window_ = new QMainWindow;
  client_ = new QWidget(window_);
  client_->setAutoFillBackground(true);
  window_->setCentralWidget(client_);
  window_->installEventFilter(new CloseAfterHandler(this));
}

TForm::~TForm() {
  components_.clear();  // first, so that no handler runs while Qt deletes the widgets
  delete window_;
}

void TForm::Close() {
  window_->close();
}

void TForm::Show() {
  if (!shown_) {
    PlaceAtScreenCentre();
    shown_ = true;
  }
  window_->show();
}

void TForm::PlaceAtScreenCentre() {
  window_->winId();  // the window manager can tell the frame of a window that exists
  const QMargins frame =
      FrameExtentsBeforeMapping(window_->windowHandle()) / window_->devicePixelRatio();
  const QRect screen = window_->screen()->availableGeometry();
  const QSize outer = window_->size().grownBy(frame);
  const QPoint outer_corner(screen.x() + (screen.width() - outer.width()) / 2,
                            screen.y() + (screen.height() - outer.height()) / 2);
  window_->setGeometry(QRect(outer_corner + QPoint(frame.left(), frame.top()), window_->size()));
}

void TForm::SetUp(std::string_view caption, int width, int height, TColor color,
                  const TFont &font) {
  window_->setWindowTitle(FromWindows1252(caption));
  window_->resize(width, height);
  window_->setFont(ToQFont(font));
  Paint(client_, QPalette::Window, color);
  Paint(client_, QPalette::WindowText, font.color);
}

template <class Control>
Control *TForm::Adopt(std::unique_ptr<Control> control, const TControlStyle &style) {
  QWidget *widget = control->widget();
  widget->setGeometry(style.bounds.left, style.bounds.top, style.bounds.width, style.bounds.height);
  widget->setFont(ToQFont(style.font));
  Paint(widget, QPalette::WindowText, style.font.color);
  Paint(widget, QPalette::ButtonText, style.font.color);
  control->SetCaption(style.caption);
  if (style.description) widget->setAccessibleDescription(FromWindows1252(style.description));
  Control *raw = control.get();
  components_.push_back(std::move(control));
  return raw;
}

TButton *TForm::CreateButton(const TControlStyle &style) {
  return Adopt(std::make_unique<TButton>(client_), style);
}

TCheckBox *TForm::CreateCheckBox(const TControlStyle &style, bool caption_on_left,
                                 std::optional<TColor> background) {
  TCheckBox *check_box = Adopt(std::make_unique<TCheckBox>(client_, caption_on_left), style);
  if (background) {
    check_box->widget()->setAutoFillBackground(true);
    check_box->widget()->setBackgroundRole(QPalette::Window);
    Paint(check_box->widget(), QPalette::Window, *background);
  }
  return check_box;
}

TLabel *TForm::CreateLabel(const TControlStyle &style) {
  return Adopt(std::make_unique<TLabel>(client_), style);
}

TMainMenu *TForm::CreateMainMenu() {
  auto menu = std::make_unique<TMainMenu>(window_->menuBar());
  TMainMenu *raw = menu.get();
  components_.push_back(std::move(menu));
  return raw;
}

void TForm::SetTabOrder(const std::vector<TControl *> &controls) {
  for (std::size_t i = 1; i < controls.size(); ++i) {
    QWidget::setTabOrder(controls[i - 1]->widget(), controls[i]->widget());
  }
}
