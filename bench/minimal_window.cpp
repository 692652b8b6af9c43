// The floor of our stack: the least a Qt 6 window with a button that plays through SDL 2 costs.

#include <SDL.h>

#include <QApplication>
#include <QPushButton>

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  QPushButton button("E1");
  QObject::connect(&button, &QPushButton::clicked, [] {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_AUDIO);
  });
  button.resize(445, 118);
  button.show();
  return QApplication::exec();
}
