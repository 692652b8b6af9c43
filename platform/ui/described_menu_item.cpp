#include "platform/ui/described_menu_item.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
#include <QTimer>

namespace ui {
namespace {

constexpr char kDescription[] = "tivarel_accessible_description";
constexpr char kName[] = "tivarel_accessible_name";

// The interface of a described or named command, of one whose shortcut is named after a tab, or
// of a submenu's item is made by this factory the first time it is asked for; Qt makes its own
// for every other command.
QAccessibleInterface *MakeDescribed(const QString &class_name, QObject *object) {
  if (class_name != QLatin1String("QAction")) return nullptr;
  auto *action = static_cast<QAction *>(object);
  auto *menu = qobject_cast<QMenu *>(action->parent());
  const bool ours = object->property(kDescription).isValid() ||
                    object->property(kName).isValid() || action->text().contains('\t') ||
                    (action->menu() != nullptr && menu != nullptr && menu->actions().contains(action));
  return ours ? new DescribedMenuItem(action) : nullptr;
}

void InstallFactory() {
  static const bool installed = (QAccessible::installFactory(&MakeDescribed), true);
  (void)installed;
}

// The caption as shown, without the access key's mark nor the shortcut shown after a tab.
QString Shown(const QAction &action) {
  QString text = action.text().section('\t', 0, 0);
  // A doubled "&" stands for a real one, so it is parked as \x01 while the single marks go: "Save
  // && &Exit\tCtrl+S" gives "Save & Exit".
  return text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove('&').replace('\x01', '&');
}

}  // namespace

DescribedMenuItem::DescribedMenuItem(QAction *action) : action_(action) {}

QMenu *DescribedMenuItem::Menu() const {
  return action_ ? qobject_cast<QMenu *>(action_->parent()) : nullptr;
}

bool DescribedMenuItem::isValid() const {
  return Menu() != nullptr;
}

QObject *DescribedMenuItem::object() const {
  return action_;
}

QWindow *DescribedMenuItem::window() const {
  return Menu() ? Menu()->windowHandle() : nullptr;
}

QAccessibleInterface *DescribedMenuItem::parent() const {
  return QAccessible::queryAccessibleInterface(Menu());
}

// A submenu's item holds the submenu, as Qt's own items do.
QAccessibleInterface *DescribedMenuItem::child(int index) const {
  return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(action_->menu())
                                         : nullptr;
}

int DescribedMenuItem::childCount() const {
  return action_ && action_->menu() ? 1 : 0;
}

int DescribedMenuItem::indexOfChild(const QAccessibleInterface *child) const {
  return child != nullptr && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface *DescribedMenuItem::childAt(int, int) const {
  return nullptr;
}

QString DescribedMenuItem::text(QAccessible::Text kind) const {
  if (!action_) return {};
  switch (kind) {
    case QAccessible::Name:
      return action_->property(kName).isValid() ? action_->property(kName).toString()
                                                : Shown(*action_);
    case QAccessible::Description:
      return action_->property(kDescription).toString();
    case QAccessible::Accelerator:
      // As the menu names it, in French ("Échap"), where Qt would say "Esc".
      return action_->text().contains('\t') ? action_->text().section('\t', 1)
                                             : action_->shortcut().toString();
    default:
      return {};
  }
}

void DescribedMenuItem::setText(QAccessible::Text, const QString &) {}

QRect DescribedMenuItem::rect() const {
  QMenu *menu = Menu();
  if (menu == nullptr) return {};
  const QRect place = menu->actionGeometry(action_);
  return place.translated(menu->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role DescribedMenuItem::role() const {
  return QAccessible::MenuItem;
}

QAccessible::State DescribedMenuItem::state() const {
  QAccessible::State state;
  QMenu *menu = Menu();
  if (menu == nullptr) return state;
  state.invisible = !menu->isVisible() || !action_->isVisible();
  state.focused = menu->activeAction() == action_;
  state.hotTracked = menu->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
  state.disabled = !action_->isEnabled();
  state.checkable = action_->isCheckable();
  state.checked = action_->isChecked();
  state.expandable = action_->menu() != nullptr;
  state.expanded = state.expandable && action_->menu()->isVisible();
  return state;
}

void *DescribedMenuItem::interface_cast(QAccessible::InterfaceType type) {
  // The cast moves the pointer to the second base class; a bare `this` turned into void* would
  // point at the wrong one.
  return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                              : nullptr;
}

QStringList DescribedMenuItem::actionNames() const {
  return {pressAction()};
}

void DescribedMenuItem::doAction(const QString &name) {
  if (name == pressAction() && action_ && action_->isEnabled()) action_->trigger();
}

// Its access key, as Qt's own items tell it.
QStringList DescribedMenuItem::keyBindingsForAction(const QString &) const {
  if (!action_) return {};
  const QKeySequence access_key = QKeySequence::mnemonic(action_->text());
  if (access_key.isEmpty()) return {};
  return {access_key.toString()};
}

void TellFocusBackOnClose(QAction *item) {
  InstallFactory();
  QObject::connect(item->menu(), &QMenu::aboutToHide, item, [item] {
    // Once the submenu has gone: a command chosen in it closes its menu too, and is all to hear.
    QTimer::singleShot(0, item, [item] {
      auto *menu = qobject_cast<QMenu *>(item->parent());
      if (menu == nullptr || !menu->isVisible() || menu->activeAction() != item) return;
      QAccessibleEvent focus(item, QAccessible::Focus);
      QAccessible::updateAccessibility(&focus);
    });
  });
}

void SetAccessibleName(QAction *action, const QString &name) {
  InstallFactory();
  action->setProperty(kName, name);
  QAccessibleEvent changed(action, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

void SetAccessibleDescription(QAction *action, const QString &description) {
  InstallFactory();
  action->setProperty(kDescription, description);
  QAccessibleEvent changed(action, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

}  // namespace ui
