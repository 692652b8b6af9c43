#pragma once

// The Qt side of forms and controls, for the UI layer's own sources (and its tests): nothing above
// the layer includes it. Each part is nested in its component, so it reaches the component's
// private members.

#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "platform/ui/components.h"
#include "platform/ui/form.h"

struct TControl::Widget {
  explicit Widget(QWidget *drawn) : widget(drawn) {}
  static const Widget &Of(const TControl &control) { return *control.widget_; }

  QWidget *widget;  // owned by its Qt parent
  // The end of the widget's connections to the handler: it goes with the component, and the
  // connections with it, while Qt keeps the widget.
  std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
};

struct TMenuItem::Action {
  Action(QMenu *shown, QAction *chosen) : menu(shown), action(chosen) {}
  static const Action &Of(const TMenuItem &item) { return *item.action_; }

  QMenu *menu;  // null for a command
  QAction *action;
  std::unique_ptr<QObject> receiver = std::make_unique<QObject>();  // as a control's
};

struct TTimer::Clock {
  QTimer timer;
};

struct TMainMenu::Bar {
  explicit Bar(QMenuBar *shown) : bar(shown) {}
  static const Bar &Of(const TMainMenu &menu) { return *menu.bar_; }

  QMenuBar *bar;
};

struct TForm::Window {
  static const Window &Of(const TForm &form) { return *form.window_; }

  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  QWidget *client = new QWidget(window.get());  // the central widget, where controls stand
};

inline QWidget *WidgetOf(const TControl &control) {
  return TControl::Widget::Of(control).widget;
}

inline QPushButton *ButtonOf(const TButton &button) {
  return static_cast<QPushButton *>(WidgetOf(button));
}

inline QCheckBox *CheckBoxOf(const TCheckBox &check_box) {
  return static_cast<QCheckBox *>(WidgetOf(check_box));
}

inline QRadioButton *RadioButtonOf(const TRadioButton &radio_button) {
  return static_cast<QRadioButton *>(WidgetOf(radio_button));
}

inline QMainWindow *WindowOf(const TForm &form) {
  return TForm::Window::Of(form).window.get();
}
