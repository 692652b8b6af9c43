#pragma once

#include <QWidget>

namespace ui {

// What draws a TLevelMeter: a progress bar as the desktop's style draws one, from `floor_db` to
// 0 dBFS. Screen readers read its value when they ask, and are told nothing as it moves: it moves
// at every frame, and a progress bar's changes are spoken.
class LevelMeterWidget : public QWidget {
 public:
  LevelMeterWidget(QWidget *parent, int floor_db);
  void SetLevel(int db);
  int Level() const { return db_; }
  int Floor() const { return floor_db_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  int floor_db_;
  int db_;
};

}  // namespace ui
