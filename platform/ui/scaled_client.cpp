/*
 * Rescales the controls registered with Add each time the client widget is resized. Every pass
 * starts from the geometry and font size that Add recorded, not from the current ones, so rounding
 * does not build up over many resizes.
 */
#include "platform/ui/scaled_client.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Text this many times its laid out size reads across a room; larger would only crowd it.
constexpr double kLargestFontGrowth = 4.0;

}  // namespace

ScaledClient::ScaledClient(QWidget *client, QSize laid_out)
    : QObject(client), client_(client), laid_out_(laid_out) {
  client->installEventFilter(this);
}

void ScaledClient::Add(QWidget *control) {
  controls_.push_back({control, control->geometry(), control->font().pixelSize()});
}

bool ScaledClient::eventFilter(QObject *watched, QEvent *event) {
  if (watched == client_ && event->type() == QEvent::Resize) Scale();
  return false;
}

void ScaledClient::Scale() {
  const double across = double(client_->width()) / laid_out_.width();
  const double down = double(client_->height()) / laid_out_.height();
  // Laid out at 400 by 300 and now 800 by 450, the growths are 2 and 1.5, so a 12 pixel font
  // becomes 18. Below the laid out size fonts stay as they were.
  const double font_growth = std::clamp(std::min(across, down), 1.0, kLargestFontGrowth);
  for (const LaidOut &laid_out : controls_) {
    if (!laid_out.control) continue;
    const QRect &bounds = laid_out.bounds;
    const int left = int(std::lround(bounds.left() * across));
    const int top = int(std::lround(bounds.top() * down));
    // The size comes from the rounded edges, so that controls which touched still touch.
    laid_out.control->setGeometry(left, top, int(std::lround((bounds.right() + 1) * across)) - left,
                                  int(std::lround((bounds.bottom() + 1) * down)) - top);
    QFont font = laid_out.control->font();
    font.setPixelSize(int(std::lround(laid_out.font_px * font_growth)));
    laid_out.control->setFont(font);
  }
}

}  // namespace ui
