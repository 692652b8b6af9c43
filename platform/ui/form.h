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
  // Shows the window, beside `other` the first time (on its right, or its left where the screen
  // ends), where the window manager lets a program place itself.
  void ShowBeside(const TForm &other);
  // Whether it is shown.
  bool Visible() const;

  // The window's own size, the frame a window manager adds excluded.
  void SetUp(std::string_view caption, int width, int height, TColor color, const TFont &font);
  TButton *CreateButton(const TControlStyle &style);
  TCheckBox *CreateCheckBox(const TControlStyle &style, bool caption_on_left,
                            std::optional<TColor> background);
  TLabel *CreateLabel(const TControlStyle &style);
  TTuningNeedle *CreateTuningNeedle(const TControlStyle &style);
  TTimer *CreateTimer(int interval_milliseconds);
  TMainMenu *CreateMainMenu();
  // Keyboard focus moves through `controls` in this order.
  void SetTabOrder(const std::vector<TControl *> &controls);

 private:
  // By the outer edges of its frame, where the window manager tells the frame beforehand.
  void PlaceAtScreenCentre();
  void PlaceBeside(const TForm &other);
  template <class Control>
  Control *Adopt(std::unique_ptr<Control> control, const TControlStyle &style);

  std::unique_ptr<Window> window_;
  bool shown_ = false;
  std::vector<std::unique_ptr<TComponent>> components_;
};
