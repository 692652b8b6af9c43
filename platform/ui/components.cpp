/*
 * Builds the form's controls, timer and menus out of Qt objects. A control's constructor makes its
 * widget on the form's client area and hands it to TControl, whose setters forward to it.
 * SetCaption keeps the Windows-1252 bytes and calls the derived ShowCaption, which puts them on
 * screen or, for the drawn gauges, in the accessible name. Clicks and timer ticks travel the other
 * way, from a Qt signal through ui::HandleEvent or ui::HandleTimerEvent to the handler. Menus grow
 * downwards from TMainMenu::Add: an item owns those added to it, and callers get plain pointers.
 */
#include "platform/ui/components.h"

#include <QActionGroup>
#include <QLabel>

#include <algorithm>
#include <cmath>

#include "platform/ui/check_box_widget.h"
#include "platform/ui/described_menu_item.h"
#include "platform/ui/exception.h"
#include "platform/ui/handle_event.h"
#include "platform/ui/level_meter.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/short_cut.h"
#include "platform/ui/strum_strings.h"
#include "platform/ui/text.h"
#include "platform/ui/tone.h"
#include "platform/ui/tuning_needle.h"
#include "platform/ui/tuning_trace.h"
#include "platform/ui/widgets.h"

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
      // The two halves are doubled apart from the mark, which must stay single: "R&D" with R taken
      // becomes "R&&&D", a literal ampersand and then the access key D.
      return text.left(i).replace('&', "&&") + '&' + text.mid(i).replace('&', "&&");
    }
  }
  // No letter or digit was free: the caption shows without an access key, and `taken` is
  // unchanged.
  return text.replace('&', "&&");
}

constexpr const char *kSeparator = "-";

// The menu bar of `form`'s window, made for it.
QMenuBar *NewMenuBar(const TForm &form) {
  auto *bar = new MenuBar;
  WindowOf(form)->setMenuBar(bar);  // which owns it
  return bar;
}

// Where `form`'s controls stand.
QWidget *ClientOf(const TForm &form) {
  return TForm::Window::Of(form).client;
}

ui::TuningNeedleWidget *NeedleOf(const TTuningNeedle &needle) {
  // The cast is unchecked; it holds because TTuningNeedle's constructor makes this very widget
  // type. TraceOf relies on its own constructor likewise.
  return static_cast<ui::TuningNeedleWidget *>(WidgetOf(needle));
}

ui::TuningTraceWidget *TraceOf(const TTuningTrace &trace) {
  return static_cast<ui::TuningTraceWidget *>(WidgetOf(trace));
}

}  // namespace

// No caption is shown yet: ShowCaption is pure virtual here, and the derived part does not exist
// until this constructor ends.
TControl::TControl(std::unique_ptr<Widget> widget) : widget_(std::move(widget)) {}

// Defined here rather than in the header, where Widget is incomplete and unique_ptr could not
// delete it.
TControl::~TControl() = default;

TBounds TControl::Bounds() const {
  const QRect rect = widget_->widget->geometry();
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

void TControl::SetCaption(std::string_view caption) {
  caption_ = caption;
  ShowCaption();
}

void TControl::SetDescription(std::string_view description) {
  widget_->widget->setAccessibleDescription(FromWindows1252(description));
}

// Only when it changes: each change is an event on the accessibility bus.
void TControl::SetAccessibleName(std::string_view name) {
  const QString text = FromWindows1252(name);
  if (widget_->widget->accessibleName() != text) widget_->widget->setAccessibleName(text);
}

void TControl::SetVisible(bool visible) {
  widget_->widget->setVisible(visible);
}

void TControl::SetEnabled(bool enabled) {
  widget_->widget->setEnabled(enabled);
}

// From the colours the control inherits, so that tones never compound.
void TControl::SetTone(TTone tone) {
  // Only the text colour is replaced. It is worked out at the time of the call, so a later change
  // of the parent's palette needs another SetTone.
  QWidget *widget = widget_->widget;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ui::ToneColour(tone, widget->parentWidget()->palette()));
  widget->setPalette(palette);
}

void TControl::SetTabStop(bool tab_stop) {
  // Without a tab stop a mouse click does not give the focus either, but SetFocus still does, as
  // Qt ignores the policy there.
  widget_->widget->setFocusPolicy(tab_stop ? Qt::StrongFocus : Qt::NoFocus);
}

void TControl::SetFocus() {
  widget_->widget->setFocus(Qt::OtherFocusReason);
}

TButton::TButton(TForm &form)
    : TControl(std::make_unique<Widget>(new QPushButton(ClientOf(form)))) {
  // The receiver belongs to this control's Widget, so the connection ends with the control even if
  // Qt's widget outlives it. OnClick is read at each click, so it can be set after construction.
  QObject::connect(ButtonOf(*this), &QPushButton::clicked, Widget::Of(*this).receiver.get(),
                   [this] { ui::HandleEvent(OnClick, this); });
}

// An ampersand marks the access key, as in a dialog's buttons.
void TButton::ShowCaption() {
  ButtonOf(*this)->setText(FromWindows1252(Caption()));
}

TCheckBox::TCheckBox(TForm &form, bool caption_on_left)
    : TControl(std::make_unique<Widget>(new CheckBoxWidget(ClientOf(form), caption_on_left))) {}

bool TCheckBox::Checked() const {
  return CheckBoxOf(*this)->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
  CheckBoxOf(*this)->setChecked(checked);
}

void TCheckBox::ShowCaption() {
  // Unlike buttons and radio buttons, a check box has no access key: its ampersands are shown as
  // they stand.
  CheckBoxOf(*this)->setText(Literally(Caption()));
}

TRadioButton::TRadioButton(TForm &form)
    : TControl(std::make_unique<Widget>(new QRadioButton(ClientOf(form)))) {
  // Connected to clicked, not toggled, so SetChecked does not reach OnClick. Clicking the button
  // already chosen does fire it again.
  QObject::connect(RadioButtonOf(*this), &QRadioButton::clicked, Widget::Of(*this).receiver.get(),
                   [this] { ui::HandleEvent(OnClick, this); });
}

bool TRadioButton::Checked() const {
  return RadioButtonOf(*this)->isChecked();
}

void TRadioButton::SetChecked(bool checked) {
  // Qt keeps radio buttons with the same parent exclusive, here all those on the client area.
  // Passing false to the chosen one of several changes nothing; check another to clear it.
  RadioButtonOf(*this)->setChecked(checked);
}

void TRadioButton::ShowCaption() {
  RadioButtonOf(*this)->setText(FromWindows1252(Caption()));
}

TLabel::TLabel(TForm &form) : TControl(std::make_unique<Widget>(new QLabel(ClientOf(form)))) {
  auto *label = static_cast<QLabel *>(WidgetOf(*this));
  // Otherwise Qt would guess the format, and a caption that looks like markup would be shown as
  // rich text.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetWordWrap(bool wrap) {
  static_cast<QLabel *>(WidgetOf(*this))->setWordWrap(wrap);
}

void TLabel::ShowCaption() {
  static_cast<QLabel *>(WidgetOf(*this))->setText(FromWindows1252(Caption()));
}

TTuningNeedle::TTuningNeedle(TForm &form)
    : TControl(std::make_unique<Widget>(new ui::TuningNeedleWidget(ClientOf(form), kRangeCents))) {}

void TTuningNeedle::SetInTuneCents(double cents) {
  NeedleOf(*this)->SetInTuneCents(cents);
}

void TTuningNeedle::SetPosition(std::optional<double> cents, bool past) {
  NeedleOf(*this)->SetPosition(cents, past);
}

// What a screen reader tells of it: its caption.
void TTuningNeedle::ShowCaption() {
  WidgetOf(*this)->setAccessibleName(FromWindows1252(Caption()));
}

TTuningTrace::TTuningTrace(TForm &form)
    : TControl(std::make_unique<Widget>(
          new ui::TuningTraceWidget(ClientOf(form), TTuningNeedle::kRangeCents))) {}

void TTuningTrace::SetSpan(double seconds) {
  TraceOf(*this)->SetSpan(seconds);
}

void TTuningTrace::SetInTuneCents(double cents) {
  TraceOf(*this)->SetInTuneCents(cents);
}

void TTuningTrace::SetPoints(std::vector<TTracePoint> points) {
  TraceOf(*this)->SetPoints(std::move(points));
}

void TTuningTrace::ShowCaption() {
  // The same Qt property that SetAccessibleName writes, so the later of the two calls decides what
  // is told.
  WidgetOf(*this)->setAccessibleName(FromWindows1252(Caption()));
}

TStrumStrings::TStrumStrings(TForm &form)
    : TControl(std::make_unique<Widget>(
          new ui::StrumStringsWidget(ClientOf(form), TTuningNeedle::kRangeCents))) {}

void TStrumStrings::SetInTuneCents(double cents) {
  static_cast<ui::StrumStringsWidget *>(WidgetOf(*this))->SetInTuneCents(cents);
}

void TStrumStrings::SetStrings(std::vector<TStrumString> strings) {
  static_cast<ui::StrumStringsWidget *>(WidgetOf(*this))->SetStrings(std::move(strings));
}

void TStrumStrings::ShowCaption() {
  WidgetOf(*this)->setAccessibleName(FromWindows1252(Caption()));
}

TLevelMeter::TLevelMeter(TForm &form)
    : TControl(std::make_unique<Widget>(new ui::LevelMeterWidget(ClientOf(form), kFloorDb))) {}

// In steps of 3 dB: finer, the bar would be drawn again at every frame for the noise's flicker.
void TLevelMeter::SetLevel(double db) {
  constexpr double kStepDb = 3.0;
  // Both ends of the range are multiples of the step, so rounding cannot leave it: -37.2 gives
  // -12.4 steps, rounded to -12, shown as -36. Negative infinity becomes the floor.
  const int shown = int(kStepDb * std::round(std::clamp(db, double(kFloorDb), 0.0) / kStepDb));
  static_cast<ui::LevelMeterWidget *>(WidgetOf(*this))->SetLevel(shown);
}

void TLevelMeter::ShowCaption() {
  WidgetOf(*this)->setAccessibleName(FromWindows1252(Caption()));
}

TTimer::TTimer() : clock_(std::make_unique<Clock>()) {
  // No receiver is needed: the timer lives in clock_ and goes with this object, so it cannot fire
  // afterwards.
  QObject::connect(&clock_->timer, &QTimer::timeout,
                   [this] { ui::HandleTimerEvent(OnTimer, this); });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  // On a running timer Qt starts the count anew with the new interval.
  clock_->timer.setInterval(milliseconds);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled) {
    // Starting a running timer restarts its interval, so enabling it again more often than it
    // ticks would keep it from ticking.
    clock_->timer.start();
  } else {
    clock_->timer.stop();
  }
}

bool TTimer::Enabled() const {
  return clock_->timer.isActive();
}

TMenuItem::TMenuItem(std::unique_ptr<Action> action, std::string_view caption)
    : action_(std::move(action)), caption_(caption) {
  QObject::connect(action_->action, &QAction::triggered, action_->receiver.get(),
                   [this] { ui::HandleEvent(OnClick, this); });
}

TMenuItem::~TMenuItem() = default;

TMenuItem *TMenuItem::Add(std::string_view caption) {
  // The keys taken are this item's own, so each submenu starts afresh. A separator's "-" has no
  // letter and takes none.
  return AddShown(caption, WithAccessKey(caption, access_keys_).toStdU16String());
}

TMenuItem *TMenuItem::Add(std::string_view caption, std::size_t access_key) {
  // Windows-1252 has one byte per character, so the index can split the caption before conversion.
  // It must be less than the caption's length, since a character has to follow the mark: "Corde"
  // with 2 becomes "Co&rde".
  const QString before = FromWindows1252(caption.substr(0, access_key));
  const QString after = FromWindows1252(caption.substr(access_key));
  // Added without a search, which lets siblings given explicit keys share one; the automatic Add
  // still avoids it afterwards.
  access_keys_.push_back(after.front().toUpper().unicode());
  const QString shown =
      QString(before).replace('&', "&&") + '&' + QString(after).replace('&', "&&");
  return AddShown(caption, shown.toStdU16String());
}

// `shown` is the caption with its access key marked.
TMenuItem *TMenuItem::AddShown(std::string_view caption, std::u16string_view shown) {
  if (action_->menu == nullptr) {
    // The first item added turns a plain command into a submenu. The menu must be set before
    // TellFocusBackOnClose, which connects to the action's menu.
    action_->menu = new QMenu(qobject_cast<QWidget *>(action_->action->parent()));
    action_->action->setMenu(action_->menu);
    ui::TellFocusBackOnClose(action_->action);
  }
  QAction *action =
      caption == kSeparator
          ? action_->menu->addSeparator()
          : action_->menu->addAction(QString::fromUtf16(shown.data(), qsizetype(shown.size())));
  // Items are held by pointer because their addresses must last: callers keep them and the signal
  // connection captures them, while the vector may move its elements as it grows.
  return items_.emplace_back(new TMenuItem(std::make_unique<Action>(nullptr, action), caption))
      .get();
}

void TMenuItem::SetShortCut(TShortCut shortcut) {
  // The key Qt listens for and the name shown come from the same entry. The tab also matters to
  // described_menu_item.cpp, which tells the text after it as the accelerator and leaves it out of
  // the item's name. Each call appends to the text, so call this once per item.
  const ui::ShortCutKey &known = ui::ShortCutKeyOf(shortcut);
  QAction *action = action_->action;
  action->setShortcut(QKeySequence(known.keys));
  // Text after a tab is what the menu shows as the shortcut, in place of Qt's English name.
  action->setText(action->text() + '\t' + QString::fromUtf16(known.name));
}

void TMenuItem::SetRadioItem(bool radio) {
  QAction *action = action_->action;
  action->setCheckable(radio);
  // The menu that shows it holds one group for all its radio items.
  auto *menu = qobject_cast<QMenu *>(action->parent());
  if (menu == nullptr) throw Exception("only a command in a menu can be a radio item");
  // An empty name matches any group, so the first one found serves the whole menu. Radio items on
  // both sides of a separator therefore exclude each other.
  auto *group = menu->findChild<QActionGroup *>(QString(), Qt::FindDirectChildrenOnly);
  if (group == nullptr) group = new QActionGroup(menu);
  if (radio) {
    group->addAction(action);
  } else {
    group->removeAction(action);
  }
}

bool TMenuItem::Checked() const {
  return action_->action->isChecked();
}

void TMenuItem::SetChecked(bool checked) {
  action_->action->setChecked(checked);
}

void TMenuItem::SetDescription(std::string_view description) {
  ui::SetAccessibleDescription(action_->action, FromWindows1252(description));
}

void TMenuItem::SetAccessibleName(std::string_view name) {
  // Sends a change event at every call, where TControl::SetAccessibleName skips an unchanged name.
  ui::SetAccessibleName(action_->action, FromWindows1252(name));
}

void TMenuItem::Click() {
  // Emits triggered, so OnClick runs by the same path as a user's choice, and a radio item is
  // checked first.
  action_->action->trigger();
}

TMainMenu::TMainMenu(TForm &form) : bar_(std::make_unique<Bar>(NewMenuBar(form))) {}

TMainMenu::~TMainMenu() = default;

TMenuItem *TMainMenu::Add(std::string_view caption) {
  // The menu exists from the start, so AddShown finds it and skips the step that turns a command
  // into a submenu. Keys are kept apart here for the bar's own titles.
  QMenu *menu = bar_->bar->addMenu(WithAccessKey(caption, access_keys_));
  return items_
      .emplace_back(
          new TMenuItem(std::make_unique<TMenuItem::Action>(menu, menu->menuAction()), caption))
      .get();
}
