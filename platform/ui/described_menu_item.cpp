/*
 * Makes a menu command's description reach screen readers by answering for its QAction with an
 * interface of its own. SetAccessibleDescription stores the text as a dynamic property on the
 * action and, on its first call, installs MakeDescribed, which Qt then consults when it needs an
 * interface. DescribedMenuItem copies nothing: it reads text, state and place from the action and
 * from the menu that is its parent at each call. An action that is gone, or whose parent is no
 * QMenu, makes it invalid.
 */
#include "platform/ui/described_menu_item.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QStyle>

namespace ui {
namespace {

constexpr char kDescription[] = "tivarel_accessible_description";

// A described command's interface is made by this factory the first time it is asked for; Qt
// makes its own for every other command.
QAccessibleInterface *MakeDescribed(const QString &class_name, QObject *object) {
  // An empty description is still a valid property, so a command whose description was taken away
  // keeps this interface and tells an empty one.
  if (class_name != QLatin1String("QAction") || !object->property(kDescription).isValid()) {
    return nullptr;
  }
  return new DescribedMenuItem(static_cast<QAction *>(object));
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

QAccessibleInterface *DescribedMenuItem::child(int) const {
  return nullptr;
}

int DescribedMenuItem::childCount() const {
  return 0;
}

int DescribedMenuItem::indexOfChild(const QAccessibleInterface *) const {
  return -1;
}

QAccessibleInterface *DescribedMenuItem::childAt(int, int) const {
  return nullptr;
}

QString DescribedMenuItem::text(QAccessible::Text kind) const {
  if (!action_) return {};
  switch (kind) {
    case QAccessible::Name:
      return Shown(*action_);
    case QAccessible::Description:
      return action_->property(kDescription).toString();
    case QAccessible::Accelerator:
      return action_->shortcut().toString();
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
  // A menu was found, so action_ is alive and needs no test of its own here.
  state.invisible = !menu->isVisible() || !action_->isVisible();
  state.focused = menu->activeAction() == action_;
  state.hotTracked = menu->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
  state.disabled = !action_->isEnabled();
  state.checkable = action_->isCheckable();
  state.checked = action_->isChecked();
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

QStringList DescribedMenuItem::keyBindingsForAction(const QString &) const {
  return {};
}

void SetAccessibleDescription(QAction *action, const QString &description) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(&MakeDescribed);
    return true;
  }();
  // Set before the event is sent: whoever handles it may ask for the interface, and MakeDescribed
  // passes over an action without the property.
  action->setProperty(kDescription, description);
  if (!factory_installed) return;
  QAccessibleEvent changed(action, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

}  // namespace ui
