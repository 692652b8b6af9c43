#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphics.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QObject;
class QPushButton;
class QWidget;

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler: a form's member function bound to its form, given the control that fired.
using TNotifyEvent = std::function<void(TObject *Sender)>;

class TComponent : public TObject {};

// A component drawn by one Qt widget. Qt's parent owns the widget; the component forwards its
// signals to the handler only while it lives.
class TControl : public TComponent {
 public:
  ~TControl() override;
  QWidget *widget() const { return widget_; }
  TBounds Bounds() const;
  std::string Caption() const { return caption_; }
  void SetCaption(std::string_view caption);

 protected:
  explicit TControl(QWidget *widget);
  QObject *receiver() const { return receiver_.get(); }

 private:
  virtual void ShowCaption() = 0;

  QWidget *widget_;
  std::unique_ptr<QObject> receiver_;
  std::string caption_;  // Windows-1252
};

class TButton : public TControl {
 public:
  explicit TButton(QWidget *parent);
  QPushButton *button() const;
  TNotifyEvent OnClick;

 private:
  void ShowCaption() override;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(QWidget *parent, bool caption_on_left);
  QCheckBox *check_box() const;
  bool Checked() const;
  void SetChecked(bool checked);  // as code does it: no click

 private:
  void ShowCaption() override;
};

class TLabel : public TControl {
 public:
  explicit TLabel(QWidget *parent);

 private:
  void ShowCaption() override;
};

// A menu command, or, on the menu bar, a menu of such commands. Captions get automatic access
// keys on screen: the first letter that no earlier sibling has taken.
class TMenuItem : public TComponent {
 public:
  ~TMenuItem() override;
  std::string Caption() const { return caption_; }
  QAction *action() const { return action_; }
  TMenuItem *Add(std::string_view caption);
  void Click();  // as the user choosing it
  TNotifyEvent OnClick;

 private:
  friend class TMainMenu;
  TMenuItem(QMenu *menu, QAction *action, std::string_view caption);

  QMenu *menu_;  // null for a command
  QAction *action_;
  std::string caption_;
  std::unique_ptr<QObject> receiver_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::u16string access_keys_;  // taken by the items so far
};

class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(QMenuBar *bar);
  ~TMainMenu() override;
  QMenuBar *bar() const { return bar_; }
  TMenuItem *Add(std::string_view caption);

 private:
  QMenuBar *bar_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::u16string access_keys_;
};
