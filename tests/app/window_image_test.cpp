// The window as it looks, against reference images kept in docs/ (and shown in the README).
// TIVAREL_UPDATE_IMAGES=1 writes the references anew from what the window shows now.

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/form1.h"
#include "platform/ui/application.h"
#include "platform/ui/testing.h"
#include "tests/listening/signals.h"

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

// The listening window hearing `heard`, once `shown` holds.
void ExpectListeningLooksLike(const std::vector<float> &heard,
                              const std::function<bool(const TListeningForm &)> &shown,
                              const QString &name) {
  constexpr int kRate = 48000;
  const std::unique_ptr<TForm1> form = NewForm<TForm1>(Application);
  Form1 = form.get();
  listening::Session *session = nullptr;
  UseListeningInput([&](listening::Session &given) {
    session = &given;
    return std::shared_ptr<void>();
  });
  form->Ecouterlaguitare1->Click();
  TListeningForm *listening = form->ListeningForm();
  session->InputChanged(listening::Input::Listening, kRate);
  session->Heard(heard);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*listening); }));
  QTest::qWait(100);
  ExpectLooksLike(WindowOf(*listening), name);
  WindowOf(*listening)->close();
  UseListeningInput(nullptr);
  Form1 = nullptr;
}

// Hearing the A string 7 cents low: the reading, its verdict, the needle, the trace, the level.
TEST(WindowImage, ListeningLooksLikeTheReferenceOnceAStringIsHeard) {
  ExpectListeningLooksLike(
      listening_test::PluckedNote({.hz = 110.0 * std::exp2(-7.0 / 1200)}, 2.0, 48000),
      [](const TListeningForm &form) { return !form.Verdict1->Caption().empty(); },
      "window-listening.png");
}

// Hearing a strum, the A string 8 cents low and the G string 5: the six strings side by side.
TEST(WindowImage, ListeningLooksLikeTheReferenceOnceAStrumIsHeard) {
  ExpectListeningLooksLike(
      listening_test::StrummedOpenStrings({0, -8, 0, -5, 0, 0}, 1.0, 0.1, 48000),
      [](const TListeningForm &form) {
        return form.Reading1->Caption().find("cordes") != std::string::npos;
      },
      "window-listening-strum.png");
}

}  // namespace
