// Tivarel as a desktop program: version information, icon, desktop entry and metadata, and the
// program installed by `cmake --install` and by its Debian package.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QColor>
#include <QImage>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/process.h"

namespace {

using test_support::TempDir;

const std::string kProgram = TIVAREL_PROGRAM;
const std::filesystem::path kBuild = TIVAREL_BUILD_DIR;
const std::filesystem::path kResources = TIVAREL_RESOURCES_DIR;
const std::filesystem::path kSource = TIVAREL_SOURCE_DIR;
const std::string kId = "org.tivarel.Tivarel";
const std::filesystem::path kIconTheme = kBuild / "resources/hicolor";

// Reads the fields back from the built program itself: objcopy copies one section's raw bytes to a
// file, which is then parsed as lines of name=value. A later line with the same name replaces the
// earlier one, and a dump that can't be opened gives an empty map.
std::map<std::string, std::string> VersionInformation(const std::string &program) {
  TempDir folder;
  const std::filesystem::path dump = folder.path() / "version.txt";
  test_support::Run(
      {"objcopy", "-O", "binary", "--only-section=.tivarel.version", program, dump.string()});
  std::ifstream in(dump);
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.find('=');
    // The split is at the first '=', so a value may hold more of them. A line such as "Comments="
    // still makes an entry, with an empty value, while a line without '=' is skipped.
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

TEST(Desktop, VersionInformationIsInTheExecutable) {
  const std::map<std::string, std::string> expected{
      {"FileVersion", "1.0.1.0"},
      {"ProductVersion", "1.0.1.0"},
      {"ProductVersionText", "1.0.0.0"},
      {"Language", "fr-FR"},
      {"CodePage", "1252"},
      {"CompanyName", "Tivarel"},
      {"FileDescription", ""},
      {"FileVersionText", ""},
      {"InternalName", ""},
      {"LegalCopyright", ""},
      {"LegalTrademarks", ""},
      {"OriginalFilename", ""},
      {"ProductName", ""},
      {"Comments", ""},
  };
  // The maps are compared whole: a field missing from the program fails, and so does one that
  // isn't listed here. The fields with empty values must therefore be present too.
  EXPECT_EQ(VersionInformation(kProgram), expected);
}

struct WindowIcon {
  const char *name;
  std::filesystem::path path;
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the same
// namespace as WindowIcon. Without it, a failing case would not be shown by its name.
void PrintTo(const WindowIcon &icon, std::ostream *out) {
  *out << icon.name;
}

class WindowIcons : public testing::TestWithParam<WindowIcon> {};

TEST_P(WindowIcons, AreThirtyTwoPixelsInSixteenColoursAtMost) {
  const QImage icon(QString::fromStdString(GetParam().path.string()));
  // Stops here when the file is absent or unreadable, because the pixel reads below need a loaded
  // image.
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(32, 32));
  // QRgb includes alpha, so a transparent pixel counts as a colour of its own beside the opaque
  // ones.
  std::set<QRgb> colours;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) colours.insert(icon.pixel(x, y));
  }
  EXPECT_LE(colours.size(), 16u);
  EXPECT_GE(colours.size(), 4u) << "a picture, not a blank";
}

// The last argument supplies each case's suffix, and GoogleTest requires it to be unique and made
// of letters, digits and underscores. That is why the names are "Xpm" and "ThemePng32" rather than
// the file names.
INSTANTIATE_TEST_SUITE_P(
    Files, WindowIcons,
    testing::Values(WindowIcon{"Xpm", kResources / "tivarel.xpm"},
                    WindowIcon{"ThemePng32", kIconTheme / "32x32/apps" / (kId + ".png")}),
    [](const testing::TestParamInfo<WindowIcon> &info) { return info.param.name; });

struct LauncherIcon {
  const char *name;
  std::string file;  // in the icon theme's folder
  int size;          // as drawn, in pixels
};

void PrintTo(const LauncherIcon &icon, std::ostream *out) {
  *out << icon.name;
}

class LauncherIcons : public testing::TestWithParam<LauncherIcon> {};

// Gives the icon as pixels whatever its format: a PNG is loaded as it is, and an SVG is first
// rendered into `folder` at the size asked for. The image is in memory on return, so the rendered
// file is no longer needed.
QImage Drawn(const LauncherIcon &icon, const std::filesystem::path &folder) {
  const std::filesystem::path file = kIconTheme / icon.file;
  if (file.extension() != ".svg") return QImage(QString::fromStdString(file.string()));
  // librsvg draws it, as the desktops that show launchers do.
  const std::filesystem::path png = folder / "drawn.png";
  const std::string size = std::to_string(icon.size);
  test_support::Run({"rsvg-convert", "-w", size, "-h", size, file.string(), "-o", png.string()});
  return QImage(QString::fromStdString(png.string()));
}

TEST_P(LauncherIcons, AreTheWindowIconDrawnLarger) {
  TempDir folder;
  // Both images are brought to the same 32-bit format with alpha, so that their pixels can be
  // compared as plain numbers.
  const QImage icon = QImage(QString::fromStdString((kResources / "tivarel.xpm").string()))
                          .convertToFormat(QImage::Format_ARGB32);
  const QImage drawn = Drawn(GetParam(), folder.path()).convertToFormat(QImage::Format_ARGB32);
  // The sampling below stays inside the picture only at exactly this size. At 48 pixels, for
  // instance, the last sample falls at int(31.5 * 1.5) = 47.
  ASSERT_EQ(drawn.size(), QSize(GetParam().size, GetParam().size));
  // The middle of the square each pixel of the icon became has that pixel's colour.
  const double scale = GetParam().size / 32.0;
  int mismatches = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QRgb expected = icon.pixel(x, y);
      // At 48 pixels the scale is 1.5, so icon pixel 1 covers 1.5 to 3.0 and is sampled at int(1.5
      // * 1.5) = 2. At 256 the scale is 8, and the same pixel is sampled at 12, the middle of 8 to
      // 16.
      const QRgb actual = drawn.pixel(int((x + 0.5) * scale), int((y + 0.5) * scale));
      // Fully transparent pixels may still carry different red, green and blue values. Nobody sees
      // these, so two clear pixels match whatever they hold.
      const bool both_clear = qAlpha(expected) == 0 && qAlpha(actual) == 0;
      if (!both_clear && actual != expected) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LauncherIcons,
    testing::Values(LauncherIcon{"Png48", "48x48/apps/org.tivarel.Tivarel.png", 48},
                    LauncherIcon{"Png64", "64x64/apps/org.tivarel.Tivarel.png", 64},
                    LauncherIcon{"Png128", "128x128/apps/org.tivarel.Tivarel.png", 128},
                    LauncherIcon{"Png256", "256x256/apps/org.tivarel.Tivarel.png", 256},
                    LauncherIcon{"SvgAt48", "scalable/apps/org.tivarel.Tivarel.svg", 48},
                    LauncherIcon{"SvgAt256", "scalable/apps/org.tivarel.Tivarel.svg", 256}),
    [](const testing::TestParamInfo<LauncherIcon> &info) { return info.param.name; });

TEST(Desktop, EntryAndMetadataValidate) {
  // The validators' output isn't looked at: a rejected file shows here only as an exception from
  // Run. With --no-net, the result doesn't depend on reaching the network.
  EXPECT_NO_THROW(
      test_support::Run({"desktop-file-validate", (kResources / (kId + ".desktop")).string()}));
  EXPECT_NO_THROW(test_support::Run(
      {"appstreamcli", "validate", "--no-net", (kResources / (kId + ".metainfo.xml")).string()}));
}

// Starts an installed copy from a folder of its own, clicks E1, and checks that E1 itself played
// (not the default sound) and that the window carries the icon.
void ExpectInstalledProgramPlays(const std::filesystem::path &root) {
  // Declared before the session, so that it is destroyed after it: the folder must outlast the
  // program that uses it.
  TempDir home;
  const std::filesystem::path capture = home.path() / "capture.raw";
  test_support::DesktopSession session({(root / "bin/tivarel").string()}, home.path(), capture);
  // xprop lists each size the window property holds under its own heading, so finding this one
  // proves that the 32-pixel icon was set.
  EXPECT_NE(
      session.OnDisplay({"xprop", "-id", session.window(), "_NET_WM_ICON"}).find("Icon (32 x 32)"),
      std::string::npos);
  // The expected sound comes from the same installed tree as the program, so the comparison covers
  // the installed copy and not the one in the sources.
  const std::vector<float> note = test_support::ReadSound(root / "share/tivarel/sounds/1_MI1.wav");
  session.ClickStringButton(1);
  // Half a second beyond the note: the device may open a little after the click.
  ASSERT_TRUE(session.WaitForCapture(note.size() + test_support::kRate / 2))
      << "E1 never played whole";
  // The status is tested before it is dereferenced, and WIFEXITED before the exit code is read,
  // since a process ended by a signal has no exit code.
  const auto status = session.Quit();
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

  const std::vector<float> output = test_support::ReadRawFloats(capture);
  // The note starts at an unknown place in the capture, so the output is aligned with it before
  // the samples are compared. The -1 means that no sample differs.
  EXPECT_EQ(test_support::FirstMismatch(test_support::AlignedSegment(output, note), note), -1);
}

void ExpectInstalledFiles(const std::filesystem::path &root) {
  for (const char *file : {"bin/tivarel", "share/applications/org.tivarel.Tivarel.desktop",
                           "share/metainfo/org.tivarel.Tivarel.metainfo.xml",
                           "share/icons/hicolor/32x32/apps/org.tivarel.Tivarel.png",
                           "share/icons/hicolor/48x48/apps/org.tivarel.Tivarel.png",
                           "share/icons/hicolor/64x64/apps/org.tivarel.Tivarel.png",
                           "share/icons/hicolor/128x128/apps/org.tivarel.Tivarel.png",
                           "share/icons/hicolor/256x256/apps/org.tivarel.Tivarel.png",
                           "share/icons/hicolor/scalable/apps/org.tivarel.Tivarel.svg",
                           "share/man/man1/tivarel.1.gz", "share/doc/tivarel/copyright",
                           "share/doc/tivarel/changelog.gz", "share/tivarel/sounds/1_MI1.wav",
                           "share/tivarel/sounds/2_LA1.wav", "share/tivarel/sounds/3_RE2.wav",
                           "share/tivarel/sounds/4_SOL2.wav", "share/tivarel/sounds/5_SI2.wav",
                           "share/tivarel/sounds/6_MI3.wav", "share/tivarel/sounds/MUTE.wav"}) {
    // EXPECT rather than ASSERT, so that one run names every file that is missing.
    EXPECT_TRUE(std::filesystem::is_regular_file(root / file)) << file;
  }
}

TEST(Desktop, InstalledProgramFindsItsSoundsFromAnyFolder) {
  TempDir prefix;
  // The prefix is a new temporary folder, so a sounds path fixed when the program was built would
  // not lead into it.
  test_support::Run({"cmake", "--install", kBuild.string(), "--prefix", prefix.path().string()});
  ExpectInstalledFiles(prefix.path());
  // The entry, the metadata and the icon they name, as installed together.
  EXPECT_NO_THROW(
      test_support::Run({"appstreamcli", "validate-tree", "--no-net", prefix.path().string()}));
  ExpectInstalledProgramPlays(prefix.path());
}

// The README's way: the run command's build (the release preset, the program alone), then its
// install command, in a build folder of their own.
TEST(Desktop, TheReadmesInstallWorksRightAfterTheRunCommandsBuild) {
  TempDir folder;
  const std::filesystem::path build = folder.path() / "build";
  const std::filesystem::path prefix = folder.path() / "prefix";
  test_support::Run({"cmake", "-S", kSource.string(), "--preset", "release", "-B", build.string()});
  // Only the program is built, so the install step must not ask for the output of another target,
  // such as the tests.
  test_support::Run({"cmake", "--build", build.string(), "--target", "tivarel"});
  EXPECT_NO_THROW(
      test_support::Run({"cmake", "--install", build.string(), "--prefix", prefix.string()}));
  ExpectInstalledFiles(prefix);
}

TEST(Desktop, DebianPackageDependsOnWhatItLinksAndRuns) {
  TempDir folder;
  test_support::Run(
      {"cpack", "--config", (kBuild / "CPackConfig.cmake").string(), "-B", folder.path().string()});
  std::filesystem::path package;
  // The package's file name isn't assumed, only its extension. The path stays empty when cpack
  // left no package in the folder, which the assertion below catches.
  for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().extension() == ".deb") package = entry.path();
  }
  ASSERT_FALSE(package.empty());
  const std::string depends = test_support::Run({"dpkg-deb", "-f", package.string(), "Depends"});
  for (const char *dependency :
       {"fonts-liberation2", "libqt6widgets6", "libsdl2-2.0-0", "libsndfile1"}) {
    // A substring search, because the field also carries version constraints and separators around
    // the names.
    EXPECT_NE(depends.find(dependency), std::string::npos) << dependency << " not in: " << depends;
  }
  const std::string recommends =
      test_support::Run({"dpkg-deb", "-f", package.string(), "Recommends"});
  EXPECT_NE(recommends.find("qt6-wayland"), std::string::npos) << recommends;

  // What lintian finds, errors and warnings alike: nothing.
  const std::string findings = test_support::Run(
      {"lintian", "--fail-on", "none", "--pedantic", "--display-experimental", package.string()});
  EXPECT_EQ(findings, "");

  const std::filesystem::path root = folder.path() / "root";
  // Only unpacks the files: nothing is installed on the system and no package script runs. The
  // package's paths begin with usr, which therefore serves as the prefix below.
  test_support::Run({"dpkg-deb", "-x", package.string(), root.string()});
  ExpectInstalledFiles(root / "usr");
  ExpectInstalledProgramPlays(root / "usr");
}

}  // namespace
