#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

namespace ui {

// Qt tells screen readers a menu command's name, state and keys, but never a description. A
// command given one (SetAccessibleDescription) is told by this interface instead, which tells
// all of that and its description too.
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

// Gives a command in a menu a description for screen readers, or takes it away with "".
void SetAccessibleDescription(QAction *action, const QString &description);

}  // namespace ui
