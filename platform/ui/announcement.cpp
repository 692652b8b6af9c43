#include <QAccessible>
#include <QAccessibleWidget>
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

}  // namespace

struct TAnnouncement::Notice {
  QWidget *widget;  // owned by the form's client area
};

TAnnouncement::TAnnouncement(TForm &form)
    : notice_(std::make_unique<Notice>(new NoticeWidget(TForm::Window::Of(form).client))) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(&MakeNotice);
    return true;
  }();
  (void)factory_installed;
  QWidget *widget = notice_->widget;
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget->setGeometry(0, 0, 1, 1);
  widget->hide();
}

TAnnouncement::~TAnnouncement() = default;

void TAnnouncement::Say(std::string_view sentence) {
  QWidget *widget = notice_->widget;
  widget->hide();
  widget->setAccessibleName(FromWindows1252(sentence));
  widget->show();
}
