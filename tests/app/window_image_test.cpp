// The window as it looks, against reference images kept in docs/ (and shown in the README).
// TIVAREL_UPDATE_IMAGES=1 writes the references anew from what the window shows now.

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPixmap>

#include <cstdlib>
#include <memory>

#include "app/form1.h"
#include "platform/ui/application.h"
#include "platform/ui/testing.h"

namespace {

const QString kDocs = TIVAREL_DOCS_DIR;

// Antialiasing may differ a little between font renderers: a few pixels, by a little.
constexpr int kChannelTolerance = 48;
constexpr double kMaxDifferentPixels = 0.005;

double ShareOfDifferentPixels(const QImage &actual, const QImage &expected) {
  if (actual.size() != expected.size()) return 1.0;
  int different = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const QColor a = actual.pixelColor(x, y), e = expected.pixelColor(x, y);
      if (std::abs(a.red() - e.red()) > kChannelTolerance ||
          std::abs(a.green() - e.green()) > kChannelTolerance ||
          std::abs(a.blue() - e.blue()) > kChannelTolerance) {
        ++different;
      }
    }
  }
  return double(different) / (actual.width() * actual.height());
}

void ExpectLooksLike(QMainWindow *window, const QString &name) {
  const QImage actual = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString path = kDocs + "/" + name;
  if (std::getenv("TIVAREL_UPDATE_IMAGES") != nullptr) {
    ASSERT_TRUE(actual.save(path));
  }
  const QImage expected(path);
  ASSERT_FALSE(expected.isNull()) << path.toStdString();
  EXPECT_LE(ShareOfDifferentPixels(actual, expected.convertToFormat(QImage::Format_RGB32)),
            kMaxDifferentPixels)
      << name.toStdString();
}

TEST(WindowImage, LooksLikeTheReferenceInBothNotations) {
  const std::unique_ptr<TForm1> form = NewForm<TForm1>(Application);
  form->Show();
  ExpectLooksLike(WindowOf(*form), "window-letters.png");
  form->Notationlatine1->Click();
  ExpectLooksLike(WindowOf(*form), "window-solfege.png");
  form->Close();
}

}  // namespace
