#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

namespace ui {

// Qt tells screen readers a menu command's name, state and keys, but never a description; it
// puts a shortcut named after a tab into the name, and tells a submenu's item as a command. A
// command given a description (SetAccessibleDescription), one whose shortcut is named so, and a
// submenu's item are told by this interface instead: the name as shown, the shortcut apart, the
// access key, a submenu as expandable, and the description.
class DescribedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit DescribedMenuItem(QAction *action);

  bool isValid() const override;
  QObject *object() const override;
  QWindow *window() const override;
  QAccessibleInterface *parent() const override;
  QAccessibleInterface *child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface *child) const override;
  QAccessibleInterface *childAt(int x, int y) const override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text kind, const QString &text) override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void *interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString &name) override;
  QStringList keyBindingsForAction(const QString &name) const override;

 private:
  QMenu *Menu() const;  // the menu that shows the command

  QPointer<QAction> action_;
};

// Once `item`'s submenu closes with its menu still open, as Échap closes it, screen readers are
// told the focus is back on the item, which Qt leaves unsaid.
void TellFocusBackOnClose(QAction *item);

// Gives a command in a menu a name for screen readers in place of its caption.
void SetAccessibleName(QAction *action, const QString &name);

// Gives a command in a menu a description for screen readers, or takes it away with "".
void SetAccessibleDescription(QAction *action, const QString &description);

}  // namespace ui
