// The window at the scales desktops offer, fractional ones included. Qt fixes the scale when it
// starts, so each scale runs this test program again in a process of its own, at that scale,
// with only the check below.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/form1.h"
#include "platform/ui/application.h"
#include "platform/ui/testing.h"
#include "tests/app/pixels.h"
#include "tests/support/audio_files.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;
using test_pixels::Kind;
using Runs = std::vector<std::pair<Kind, int>>;

// The kinds of the runs, in order.
std::vector<Kind> KindsOf(const Runs &runs) {
  std::vector<Kind> kinds;
  for (const auto &[kind, length] : runs) kinds.push_back(kind);
  return kinds;
}

TEST(WindowAtThisScale, EveryControlIsWholeAndTheCheckBoxDrawnInFull) {
  const std::unique_ptr<TForm1> form = NewForm<TForm1>(Application);
  form->Show();
  QMainWindow *window = WindowOf(*form);
  const qreal scale = window->devicePixelRatioF();
  const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
  EXPECT_DOUBLE_EQ(scale, asked.isEmpty() ? 1.0 : asked.toDouble()) << "the scale asked for";

  const QRect client = test_pixels::DevicePixelsOf(window->centralWidget());
  for (QWidget *control : window->centralWidget()->findChildren<QWidget *>()) {
    EXPECT_TRUE(client.contains(test_pixels::DevicePixelsOf(control)))
        << control->metaObject()->className();
  }

  // Focused from the keyboard, so that its focus ring shows too.
  QWidget *check_box = WidgetOf(*form->CheckBox1);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  WidgetOf(*form->Button7)->setFocus();
  QTest::keyClick(WidgetOf(*form->Button7), Qt::Key_Tab);
  ASSERT_TRUE(check_box->hasFocus());
  const QImage image = test_pixels::Rendered(window);
  const QRect control = test_pixels::DevicePixelsOf(check_box);
  const int middle = control.center().y();

  // The caption starts at the control's left edge.
  int ink = control.left();
  while (ink < control.right() && test_pixels::KindOf(image.pixel(ink, middle)) == Kind::Yellow &&
         test_pixels::Runs(image, {ink, control.top()}, {0, 1}, control).size() == 1) {
    ++ink;
  }
  EXPECT_LE(ink - control.left(), std::lround(2 * scale)) << "the caption starts further in";

  // From the right edge: a margin, the focus ring, a gap, the box's border, its white inside.
  const Runs from_right = test_pixels::Runs(image, {control.right(), middle}, {-1, 0}, control);
  ASSERT_GE(from_right.size(), 5u);
  ASSERT_EQ(KindsOf(Runs(from_right.begin(), from_right.begin() + 5)),
            (std::vector<Kind>{Kind::Yellow, Kind::Dark, Kind::Yellow, Kind::Dark, Kind::White}));
  EXPECT_LE(from_right[0].second + from_right[1].second + from_right[2].second,
            std::lround(6 * scale))
      << "the box stands away from the right edge";

  // Out from the middle of the box, the same on all four sides, inside the control.
  const int box_right = control.right() - from_right[0].second - from_right[1].second -
                        from_right[2].second - from_right[3].second;
  const QPoint centre(box_right - from_right[4].second / 2, middle);
  const std::vector<Kind> whole_box{Kind::White, Kind::Dark, Kind::Yellow, Kind::Dark,
                                    Kind::Yellow};
  for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
    SCOPED_TRACE(testing::Message() << "towards " << step.x() << "," << step.y());
    Runs runs = test_pixels::Runs(image, centre, step, control);
    if (step.x() == -1) runs.resize(std::min<std::size_t>(runs.size(), 5));  // the caption
    EXPECT_EQ(KindsOf(runs), whole_box);
    if (runs.size() >= 4) {
      EXPECT_EQ(runs[1].second, from_right[3].second) << "the box's border";
      EXPECT_EQ(runs[3].second, from_right[1].second) << "the focus ring";
    }
  }
  form->Close();
}

struct Scale {
  const char *name;
  const char *factor;
};

void PrintTo(const Scale &scale, std::ostream *out) {
  *out << scale.factor;
}

class WindowAtScale : public testing::TestWithParam<Scale> {};

TEST_P(WindowAtScale, EveryControlIsWholeAndTheCheckBoxDrawnInFull) {
  test_support::TempDir folder;
  const std::filesystem::path output = folder.path() / "output";
  const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  test_support::Process check({"/proc/self/exe", "--gtest_filter=WindowAtThisScale.*"},
                              {std::string("QT_SCALE_FACTOR=") + GetParam().factor}, ".", fd, fd);
  ::close(fd);
  const auto status = check.Wait(60s);
  ASSERT_TRUE(status) << "the check at this scale never ended";
  std::stringstream text;
  text << std::ifstream(output).rdbuf();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << text.str();
  EXPECT_NE(text.str().find("[  PASSED  ] 1 test"), std::string::npos) << text.str();
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowAtScale,
                         testing::Values(Scale{"Whole", "1"}, Scale{"OneAndAQuarter", "1.25"},
                                         Scale{"OneAndAHalf", "1.5"},
                                         Scale{"OneAndThreeQuarters", "1.75"},
                                         Scale{"Double", "2"}),
                         [](const testing::TestParamInfo<Scale> &info) { return info.param.name; });

}  // namespace
