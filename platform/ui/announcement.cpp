#include "platform/ui/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

#include "platform/ui/components.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace {

// Screen readers speak a notification as it appears, whatever has the focus, where they drop a
// label's changed name; so each sentence is a notification shown again.
class NoticeWidget : public QWidget {
 public:
  using QWidget::QWidget;
};

QAccessibleInterface *MakeNotice(const QString &, QObject *object) {
  auto *notice = dynamic_cast<NoticeWidget *>(object);
  return notice ? new QAccessibleWidget(notice, QAccessible::Notification) : nullptr;
}

constexpr char kWindowNotice[] = "tivarel_window_notice";

QWidget *NewNotice(QWidget *parent) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(&MakeNotice);
    return true;
  }();
  (void)factory_installed;
  auto *widget = new NoticeWidget(parent);
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget->setGeometry(0, 0, 1, 1);
  widget->hide();
  return widget;
}

void ShowAfresh(QWidget *notice, std::string_view sentence) {
  notice->hide();
  notice->setAccessibleName(FromWindows1252(sentence));
  notice->show();
}

}  // namespace

struct TAnnouncement::Notice {
  QWidget *widget;  // owned by the form's client area
};

TAnnouncement::TAnnouncement(TForm &form)
    : notice_(std::make_unique<Notice>(NewNotice(TForm::Window::Of(form).client))) {}

TAnnouncement::~TAnnouncement() = default;

void TAnnouncement::Say(std::string_view sentence) {
  ShowAfresh(notice_->widget, sentence);
}

namespace ui {

void SayInActiveWindow(std::string_view sentence) {
  QWidget *window = QApplication::activeWindow();
  if (window == nullptr) return;
  QWidget *notice = window->findChild<QWidget *>(kWindowNotice, Qt::FindDirectChildrenOnly);
  if (notice == nullptr) {
    notice = NewNotice(window);  // which owns it
    notice->setObjectName(kWindowNotice);
  }
  ShowAfresh(notice, sentence);
}

}  // namespace ui
