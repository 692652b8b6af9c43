#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/components.h"
#include "platform/ui/exception.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

// The application object: owns the forms, runs the message loop, shows what goes wrong.
class TApplication : public TComponent {
 public:
  TApplication();  // becomes the global Application
  ~TApplication() override;

  // Connects to the display; throws Exception where there is none. Reads no command line.
  void Initialize();
  // Makes a form from its stored layout and owns it; the first form made is the main form.
  template <class Form>
  void CreateForm(Form *&Reference) {
    std::unique_ptr<Form> form = NewForm<Form>(this);
    Reference = form.get();
    forms_.push_back(std::move(form));
  }
  // Shows the main form and runs the message loop until the main form closes.
  void Run();
  // The standard error message box; on standard error where there is no display.
  void ShowException(const std::exception &error);
  TForm *MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Called as soon as the main form is asked to close, also while a handler runs: the program
  // is closing, and whatever that handler waits for must end.
  std::function<void()> OnClosing;

 private:
  struct Toolkit;  // Qt's application object, once initialised
  std::unique_ptr<Toolkit> toolkit_;
  std::vector<std::unique_ptr<TForm>> forms_;
};

extern TApplication *Application;
