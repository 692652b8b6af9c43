/*
 * Draws a level as a bar between a floor and 0 and offers the same numbers to assistive
 * technology. SetLevel stores the level and asks for a repaint; painting and the accessible object
 * both read that stored value, so they cannot disagree. The first meter made installs the factory
 * that Qt asks for accessible objects.
 */
#include "platform/ui/level_meter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

namespace ui {
namespace {

class LevelMeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit LevelMeterAccessible(LevelMeterWidget *meter)
      : QAccessibleWidget(meter, QAccessible::ProgressBar) {}

  // Qt reaches the value interface only through this cast; other types go to the base class.
  void *interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this)
                                               : QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return Meter()->Level(); }
  void setCurrentValue(const QVariant &) override {}
  QVariant maximumValue() const override { return 0; }
  QVariant minimumValue() const override { return Meter()->Floor(); }
  QVariant minimumStepSize() const override { return 0; }

 private:
  const LevelMeterWidget *Meter() const { return static_cast<LevelMeterWidget *>(widget()); }
};

// The class name is ignored and the object's real type tested; null leaves other objects to Qt's
// other factories.
QAccessibleInterface *MakeAccessible(const QString &, QObject *object) {
  auto *meter = dynamic_cast<LevelMeterWidget *>(object);
  return meter ? new LevelMeterAccessible(meter) : nullptr;
}

}  // namespace

LevelMeterWidget::LevelMeterWidget(QWidget *parent, int floor_db)
    : QWidget(parent), floor_db_(floor_db), db_(floor_db) {
  // The static initialiser runs once, however many meters are made.
  static const bool factory_installed = (QAccessible::installFactory(&MakeAccessible), true);
  (void)factory_installed;
}

void LevelMeterWidget::SetLevel(int db) {
  if (db == db_) return;
  db_ = db;
  update();
}

void LevelMeterWidget::paintEvent(QPaintEvent *) {
  QStyleOptionProgressBar bar;
  bar.initFrom(this);
  bar.minimum = floor_db_;
  bar.maximum = 0;
  bar.progress = db_;
  bar.textVisible = false;
  bar.state |= QStyle::State_Horizontal;
  QStylePainter(this).drawControl(QStyle::CE_ProgressBar, bar);
}

}  // namespace ui
