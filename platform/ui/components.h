#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphics.h"

class TForm;

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler: a form's member function bound to its form, given the control that fired.
using TNotifyEvent = std::function<void(TObject *Sender)>;

class TComponent : public TObject {};

// The colour of a control's text: the desktop's own, faded for what is past, or that of a verdict,
// drawn from the desktop's palette so that it reads on light and dark desktops alike.
enum TTone { tnPlain, tnFaded, tnInTune, tnLow, tnHigh };

// A component drawn by one Qt widget. Qt's parent owns the widget; the component forwards its
// signals to the handler only while it lives.
class TControl : public TComponent {
 public:
  struct Widget;  // its Qt side, known inside the UI layer alone
  ~TControl() override;
  TBounds Bounds() const;
  std::string Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  // What a screen reader tells of it beside its caption.
  void SetDescription(std::string_view description);
  // What a screen reader tells in place of its caption, from now on.
  void SetAccessibleName(std::string_view name);
  void SetVisible(bool visible);
  void SetEnabled(bool enabled);
  void SetTone(TTone tone);
  // Whether Tab stops on it; and, for one that takes the focus, taking it.
  void SetTabStop(bool tab_stop);
  void SetFocus();

 protected:
  explicit TControl(std::unique_ptr<Widget> widget);

 private:
  virtual void ShowCaption() = 0;

  std::unique_ptr<Widget> widget_;
  std::string caption_;  // Windows-1252
};

// Controls stand on the client area of the form they are made for.
class TButton : public TControl {
 public:
  explicit TButton(TForm &form);
  TNotifyEvent OnClick;

 private:
  void ShowCaption() override;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TForm &form, bool caption_on_left);
  bool Checked() const;
  void SetChecked(bool checked);  // as code does it: no click

 private:
  void ShowCaption() override;
};

// One of a choice: choosing it clears the others of its form.
class TRadioButton : public TControl {
 public:
  explicit TRadioButton(TForm &form);
  bool Checked() const;
  void SetChecked(bool checked);  // as code does it: no click
  TNotifyEvent OnClick;           // the user chose it

 private:
  void ShowCaption() override;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TForm &form);
  // Breaks the caption into lines where it is wider than the label.
  void SetWordWrap(bool wrap);

 private:
  void ShowCaption() override;
};

// A needle that shows how far a string is from its note, from -kRangeCents to +kRangeCents, its
// ticks labelled, the in-tune zone marked around 0. In the zone its head is a disc, out of it an
// arrow towards the note, in the verdict's colour. Hidden while there is nothing to show.
class TTuningNeedle : public TControl {
 public:
  static constexpr double kRangeCents = 50.0;

  explicit TTuningNeedle(TForm &form);
  void SetInTuneCents(double cents);  // the zone's half width
  // Clamped to the range; nothing hides it. A past reading is drawn faded.
  void SetPosition(std::optional<double> cents, bool past = false);

 private:
  void ShowCaption() override;
};

struct TTracePoint {
  double seconds_ago;
  double cents;
  int string;  // a line joins readings of one string alone
};

// The offsets heard over the latest seconds, on the needle's scale from bottom to top, the latest
// on the right, the in-tune zone a band across.
class TTuningTrace : public TControl {
 public:
  explicit TTuningTrace(TForm &form);
  void SetSpan(double seconds);
  void SetInTuneCents(double cents);
  void SetPoints(std::vector<TTracePoint> points);

 private:
  void ShowCaption() override;
};

// One string of a TStrumStrings, its texts in Windows-1252: "A1", "-8,1", "trop bas".
struct TStrumString {
  std::string label;
  std::optional<double> cents;  // none for a string not heard
  std::string figure;
  std::string verdict;
  TTone tone = tnPlain;
  bool operator==(const TStrumString &) const = default;
};

// Strings side by side, each with its offset on a small scale of the needle's range, in figures
// and in words, in its verdict's colour.
class TStrumStrings : public TControl {
 public:
  explicit TStrumStrings(TForm &form);
  void SetInTuneCents(double cents);
  void SetStrings(std::vector<TStrumString> strings);

 private:
  void ShowCaption() override;
};

// The input's level as a bar from kFloorDb to 0 dBFS.
class TLevelMeter : public TControl {
 public:
  static constexpr int kFloorDb = -60;

  explicit TLevelMeter(TForm &form);
  void SetLevel(double db);

 private:
  void ShowCaption() override;
};

// Calls OnTimer every interval while enabled.
class TTimer : public TComponent {
 public:
  struct Clock;  // its Qt side, known inside the UI layer alone
  TTimer();
  ~TTimer() override;
  void SetInterval(int milliseconds);
  void SetEnabled(bool enabled);
  bool Enabled() const;
  TNotifyEvent OnTimer;

 private:
  std::unique_ptr<Clock> clock_;
};

// What a screen reader says of its own accord, in the window it is made for, whether or not the
// window has the focus: each sentence told appears afresh as a notification, which screen readers
// speak as it appears, after what they are saying already. Nothing shows on screen.
class TAnnouncement : public TComponent {
 public:
  struct Notice;  // its Qt side, known inside the UI layer alone
  explicit TAnnouncement(TForm &form);
  ~TAnnouncement() override;
  void Say(std::string_view sentence);

 private:
  std::unique_ptr<Notice> notice_;
};

// A menu command's keyboard shortcut, as a Windows virtual-key code; 0 for none.
using TShortCut = unsigned short;
inline constexpr TShortCut VK_ESCAPE = 0x1B;
inline constexpr TShortCut scCtrl = 0x4000;  // with Ctrl held, added to the key's code

// A menu command, or, on the menu bar, a menu of such commands. A caption of "-" makes a
// separator. Captions get automatic access
// keys on screen: the first letter that no earlier sibling has taken.
class TMenuItem : public TComponent {
 public:
  struct Action;  // its Qt side, known inside the UI layer alone
  ~TMenuItem() override;
  std::string Caption() const { return caption_; }
  // Adds a command to a menu; added to a command, makes it a submenu.
  TMenuItem *Add(std::string_view caption);
  // The same, its access key the caption's character at `access_key`, which siblings may share:
  // the key then moves from one of them to the next, and Entrée chooses.
  TMenuItem *Add(std::string_view caption, std::size_t access_key);
  // The key that chooses it while its window is active, named beside its caption.
  void SetShortCut(TShortCut shortcut);
  // One of the exclusive choices among its radio siblings: choosing it checks it alone.
  void SetRadioItem(bool radio);
  bool Checked() const;
  void SetChecked(bool checked);  // as code does it: no click
  // What a screen reader tells of a command beside its caption.
  void SetDescription(std::string_view description);
  // What a screen reader tells in place of its caption.
  void SetAccessibleName(std::string_view name);
  void Click();  // as the user choosing it
  TNotifyEvent OnClick;

 private:
  friend class TMainMenu;
  TMenuItem(std::unique_ptr<Action> action, std::string_view caption);
  TMenuItem *AddShown(std::string_view caption, std::u16string_view shown);

  std::unique_ptr<Action> action_;
  std::string caption_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::u16string access_keys_;  // taken by the items so far
};

// The menu bar of the form it is made for.
class TMainMenu : public TComponent {
 public:
  struct Bar;  // its Qt side, known inside the UI layer alone
  explicit TMainMenu(TForm &form);
  ~TMainMenu() override;
  TMenuItem *Add(std::string_view caption);

 private:
  std::unique_ptr<Bar> bar_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
  std::u16string access_keys_;
};
