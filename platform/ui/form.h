#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/components.h"
#include "platform/ui/graphics.h"

// How a control looks where the layout puts it.
struct TControlStyle {
  TBounds bounds;
  const char *caption;
  TFont font;
};

// A top-level window: a menu bar above a client area in which controls sit at fixed positions.
// It owns its components; Qt owns their widgets.
class TForm : public TComponent {
 public:
  struct Window;  // its Qt side, known inside the UI layer alone
  // Owned by another form, it goes before it.
  explicit TForm(TComponent *Owner);
  ~TForm() override;

  // Closes the window; asked while an event handler runs, once that handler has returned.
  void Close();
  // Called whenever the window is asked to close (Close, the close box, the window manager),
  // before it closes, also while a handler runs.
  std::function<void()> OnCloseRequest;
  // Shows the window, centred on the screen the first time.
  void Show();
  // Shows the window beside `other` the first time, never over it: on its right, else its left,
  // else below or above, wherever it fits, else where it covers the least of it; where the user
  // left it afterwards. The window manager lets a program place itself so.
  void ShowBeside(const TForm &other);
  // Whether it is shown.
  bool Visible() const;

  // The window's own size, the frame a window manager adds excluded.
  void SetUp(std::string_view caption, int width, int height, TColor color, const TFont &font);
  TButton *CreateButton(const TControlStyle &style);
  TCheckBox *CreateCheckBox(const TControlStyle &style, bool caption_on_left,
                            std::optional<TColor> background);
  TRadioButton *CreateRadioButton(const TControlStyle &style);
  TLabel *CreateLabel(const TControlStyle &style);
  TTuningNeedle *CreateTuningNeedle(const TControlStyle &style);
  TTuningTrace *CreateTuningTrace(const TControlStyle &style);
  TStrumStrings *CreateStrumStrings(const TControlStyle &style);
  TLevelMeter *CreateLevelMeter(const TControlStyle &style);
  TTimer *CreateTimer(int interval_milliseconds);
  TAnnouncement *CreateAnnouncement();
  TMainMenu *CreateMainMenu();
  // Keyboard focus moves through `controls` in this order.
  void SetTabOrder(const std::vector<TControl *> &controls);
  // The controls made so far, and their fonts, grow with the window from the size they were laid
  // out in, which becomes its least; it opens at `width` x `height` where there is room. For a
  // form without a menu bar.
  void GrowWithWindow(int width, int height);
  // Runs `handler` when the keys are pressed while the window is active.
  void AddShortCut(TShortCut shortcut, TNotifyEvent handler);

 private:
  // By the outer edges of its frame, where the window manager tells the frame beforehand.
  void PlaceAtScreenCentre();
  void PlaceBeside(const TForm &other);
  template <class Control>
  Control *Adopt(std::unique_ptr<Control> control, const TControlStyle &style);

  std::unique_ptr<Window> window_;
  bool shown_ = false;
  int opening_width_ = 0, opening_height_ = 0;  // 0: its size as laid out
  std::vector<std::unique_ptr<TComponent>> components_;
};
