#include "platform/ui/application.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>

#include "platform/ui/display.h"
#include "platform/ui/handle_event.h"
#include "platform/ui/input_hold.h"
#include "platform/ui/session_bus.h"
#include "platform/ui/style.h"
#include "platform/ui/typing_order.h"
#include "resources/application_id.h"

TApplication *Application = nullptr;

namespace {

// Qt keeps a reference to these for the application's lifetime. The program's name alone:
// no argument of the command line reaches Qt.
int argument_count = 1;
char program_name[] = "tivarel";
char *arguments[] = {program_name, nullptr};

// The program's icon, where the program carries one among its resources.
constexpr const char *kIconResource = ":/application-icon.xpm";

}  // namespace

struct TApplication::Toolkit {
  QApplication qt{argument_count, arguments};
  TypingOrder typing_order;
};

TApplication::TApplication() {
  Application = this;
  ui::ShowEscapedExceptionsWith([this](const std::exception &error) { ShowException(error); });
}

TApplication::~TApplication() {
  forms_.clear();
  toolkit_.reset();
  if (Application == this) {
    Application = nullptr;
    ui::ShowEscapedExceptionsWith(nullptr);
  }
}

void TApplication::Initialize() {
  if (toolkit_) return;
  if (const std::string why = PrepareDisplay(); !why.empty()) throw Exception(why);
  DisableSessionBusAutolaunch();
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  // The Wayland app id, which ties the window to its launcher and icon.
  QGuiApplication::setDesktopFileName(kApplicationId);
  toolkit_ = std::make_unique<Toolkit>();
  toolkit_->qt.installEventFilter(&toolkit_->typing_order);
  QApplication::setStyle(new Style);  // the application owns it
  if (QFile::exists(kIconResource)) QApplication::setWindowIcon(QIcon(kIconResource));
}

void TApplication::Run() {
  if (TForm *main_form = MainForm()) {
    main_form->OnCloseRequest = [this] {
      ui::DropHeldInput();  // what the user did before closing is not acted on
      if (OnClosing) OnClosing();
    };
    main_form->Show();
    QApplication::exec();
  }
}

void TApplication::ShowException(const std::exception &error) {
  if (toolkit_) {
    QMessageBox::critical(nullptr, QApplication::applicationName(),
                          QString::fromUtf8(error.what()));
  } else {
    std::fprintf(stderr, "%s: %s\n", program_name, error.what());
  }
}
