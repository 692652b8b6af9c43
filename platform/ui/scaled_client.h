#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace ui {

// Grows the controls of a client area, and their fonts, with its size from the size they were laid
// out in: each control by the client's own growth along each axis, fonts by the lesser of the two,
// so that no caption outgrows its control.
class ScaledClient : public QObject {
 public:
  ScaledClient(QWidget *client, QSize laid_out);
  // At its geometry and font now, as laid out.
  void Add(QWidget *control);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct LaidOut {
    QPointer<QWidget> control;
    QRect bounds;
    int font_px;
  };

  void Scale();

  QWidget *client_;
  QSize laid_out_;
  std::vector<LaidOut> controls_;
};

}  // namespace ui
