#include "platform/ui/components.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "platform/ui/application.h"
#include "platform/ui/check_box_widget.h"
#include "platform/ui/text.h"

namespace {

// A caption shown as it stands: an ampersand in it marks no access key.
QString Literally(std::string_view caption) {
  return FromWindows1252(caption).replace('&', "&&");
}

// Shows `caption` with an access key on its first letter or digit that `taken` does not hold yet.
QString WithAccessKey(std::string_view caption, std::u16string &taken) {
  QString text = FromWindows1252(caption);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t key = text[i].toUpper().unicode();
    if (text[i].isLetterOrNumber() && taken.find(key) == std::u16string::npos) {
      taken.push_back(key);
      return text.left(i).replace('&', "&&") + '&' + text.mid(i).replace('&', "&&");
    }
  }
  return text.replace('&', "&&");
}

}  // namespace

TControl::TControl(QWidget *widget) : widget_(widget), receiver_(std::make_unique<QObject>()) {}

TControl::~TControl() = default;

TBounds TControl::Bounds() const {
  const QRect rect = widget_->geometry();
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

void TControl::SetCaption(std::string_view caption) {
  caption_ = caption;
  ShowCaption();
}

TButton::TButton(QWidget *parent) : TControl(new QPushButton(parent)) {
  QObject::connect(button(), &QPushButton::clicked, receiver(),
                   [this] { HandleEvent(OnClick, this); });
}

QPushButton *TButton::button() const {
  return static_cast<QPushButton *>(widget());
}

void TButton::ShowCaption() {
  button()->setText(Literally(Caption()));
}

TCheckBox::TCheckBox(QWidget *parent, bool caption_on_left)
    : TControl(new CheckBoxWidget(parent, caption_on_left)) {}

QCheckBox *TCheckBox::check_box() const {
  return static_cast<QCheckBox *>(widget());
}

bool TCheckBox::Checked() const {
  return check_box()->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
  check_box()->setChecked(checked);
}

void TCheckBox::ShowCaption() {
  check_box()->setText(Literally(Caption()));
}

TLabel::TLabel(QWidget *parent) : TControl(new QLabel(parent)) {
  auto *label = static_cast<QLabel *>(widget());
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFocusPolicy(Qt::NoFocus);
}

void TLabel::ShowCaption() {
  static_cast<QLabel *>(widget())->setText(FromWindows1252(Caption()));
}

TMenuItem::TMenuItem(QMenu *menu, QAction *action, std::string_view caption)
    : menu_(menu), action_(action), caption_(caption), receiver_(std::make_unique<QObject>()) {
  QObject::connect(action_, &QAction::triggered, receiver_.get(),
                   [this] { HandleEvent(OnClick, this); });
}

TMenuItem::~TMenuItem() = default;

TMenuItem *TMenuItem::Add(std::string_view caption) {
  if (menu_ == nullptr) throw Exception("a menu command cannot hold other commands");
  QAction *action = menu_->addAction(WithAccessKey(caption, access_keys_));
  return items_.emplace_back(new TMenuItem(nullptr, action, caption)).get();
}

void TMenuItem::Click() {
  action_->trigger();
}

TMainMenu::TMainMenu(QMenuBar *bar) : bar_(bar) {}

TMainMenu::~TMainMenu() = default;

TMenuItem *TMainMenu::Add(std::string_view caption) {
  QMenu *menu = bar_->addMenu(WithAccessKey(caption, access_keys_));
  return items_.emplace_back(new TMenuItem(menu, menu->menuAction(), caption)).get();
}
