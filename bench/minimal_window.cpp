// The floor of our stack: the least a Qt 6 window with a button that plays through SDL 2 costs.
// With --menu-bar, the same button in a main window under a one-item menu bar: a window that,
// like Tivarel's, has to measure text before it can be shown.

#include <SDL.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include <cstring>
#include <memory>

int main(int argc, char **argv) {
  const bool menu_bar = argc > 1 && std::strcmp(argv[1], "--menu-bar") == 0;
  QApplication application(argc, argv);
  auto *button = new QPushButton("E1");
  QObject::connect(button, &QPushButton::clicked, [] {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_AUDIO);
  });
  std::unique_ptr<QWidget> shown(button);
  if (menu_bar) {
    auto window = std::make_unique<QMainWindow>();
    window->menuBar()->addMenu("Menu");
    window->setCentralWidget(shown.release());
    shown = std::move(window);
  }
  shown->resize(445, 118);
  shown->show();
  return QApplication::exec();
}
