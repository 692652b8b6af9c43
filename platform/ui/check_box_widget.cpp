/*
 * Paints a check box by hand: box, border, check mark and focus ring in device pixels, then the
 * caption in the widget's own coordinates. The ring's rectangle is worked out even when no ring is
 * drawn, because the caption is placed from it, so the text does not shift as focus comes and
 * goes.
 */
#include "platform/ui/check_box_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

#include <cmath>

#include "platform/ui/focus_ring.h"
#include "platform/ui/pixel_grid.h"

namespace {

// At 96 dpi.
constexpr qreal kBoxSide = 13;
constexpr qreal kBoxBorder = 1;
constexpr qreal kFocusGap = 1;    // between the box and the focus ring
constexpr qreal kEdgeMargin = 1;  // between the focus ring and the control's edge
constexpr int kCaptionGap = 2;    // between the focus ring and a caption after the box
constexpr qreal kCheckMarkWidth = 2;

// Dark grey against the box's white and the yellow around it: about 10:1 against both.
const QColor kBoxBorderColor(64, 64, 64);
const QColor kCheckMarkColor(0, 0, 0);

// The fractions place the mark's three points within the rectangle given, so it scales with the
// box. The antialiasing and the pen are undone by restore, leaving the painter as it was for what
// follows.
void DrawCheckMark(QPainter &painter, const QRectF &box, qreal width) {
  QPainterPath mark;
  mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
  mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
  mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kCheckMarkColor, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawPath(mark);
  painter.restore();
}

}  // namespace

CheckBoxWidget::CheckBoxWidget(QWidget *parent, bool caption_first)
    : QCheckBox(parent), caption_first_(caption_first) {}

void CheckBoxWidget::paintEvent(QPaintEvent *) {
  QStyleOptionButton option;
  initStyleOption(&option);
  QPainter painter(this);
  QRectF reach;  // the box with its focus ring, in the widget's own coordinates
  {
    const PixelGrid grid(painter);
    const QRect control = grid.Inside(rect());
    const int side = grid.Pixels(kBoxSide);
    const int around = grid.Pixels(kFocusGap) + grid.Pixels(kFocusRingWidth);
    const int inset = grid.Pixels(kEdgeMargin) + around;
    // QRect::right() is the last pixel inside, hence the + 1. In a control of pixels 0 to 99, with
    // an inset of 4 and a side of 13, a box on the right starts at 100 - 4 - 13 = 83 and ends at
    // 95, leaving 4 pixels.
    const int left = caption_first_ ? control.right() + 1 - inset - side : control.left() + inset;
    const QRect box(left, control.top() + (control.height() - side) / 2, side, side);
    painter.fillRect(box, option.state & QStyle::State_Sunken ? palette().color(QPalette::Button)
                                                              : QColor(Qt::white));
    const int border = grid.Pixels(kBoxBorder);
    FillFrame(painter, box, border, kBoxBorderColor);
    if (option.state & QStyle::State_On) {
      DrawCheckMark(painter, QRectF(box).adjusted(border, border, -border, -border),
                    kCheckMarkWidth * grid.scale());
    }
    const QRect ring = box.adjusted(-around, -around, around, around);
    if (ShowsFocusRing(option)) DrawFocusRing(painter, grid, ring);
    reach = grid.Logical(ring);
  }
  QRect caption = rect();
  if (caption_first_) {
    caption.setRight(int(reach.left()) - 1);
  } else {
    // Rounded up so that the text clears a ring ending on a fraction: 17.5 gives 18, and the gap
    // of 2 starts the text at 20.
    caption.setLeft(int(std::ceil(reach.right())) + kCaptionGap);
  }
  style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                        palette(), isEnabled(), text(), foregroundRole());
}

bool CheckBoxWidget::hitButton(const QPoint &position) const {
  return rect().contains(position);
}
