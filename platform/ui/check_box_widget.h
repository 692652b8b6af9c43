#pragma once

#include <QCheckBox>

// A check box as the form's platform draws it: the caption from one edge of the control, the
// box at the other, the whole control answering a click. The box and the focus ring around it
// stand on whole device pixels, so the box keeps its four borders at any scale.
class CheckBoxWidget : public QCheckBox {
 public:
  CheckBoxWidget(QWidget *parent, bool caption_first);

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool hitButton(const QPoint &position) const override;

 private:
  bool caption_first_;
};
