// Writes the application icon into an icon theme's folders: as it stands at 32 x 32, the same
// picture drawn larger for launchers (each of its pixels a square of whole device pixels where the
// size allows), and as a scalable SVG of the same squares.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kSizes[] = {32, 48, 64, 128, 256};

QString AppsFolder(const QString &root, const QString &size) {
  const QString folder = root + "/" + size + "/apps";
  QDir().mkpath(folder);
  return folder;
}

// One rectangle for each run of same-coloured pixels in a row; transparent pixels draw nothing.
bool WriteSvg(const QImage &icon, const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream svg(&file);
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 "
      << icon.width() << ' ' << icon.height() << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width();) {
      const QRgb colour = icon.pixel(x, y);
      int end = x + 1;
      while (end < icon.width() && icon.pixel(end, y) == colour) ++end;
      if (qAlpha(colour) != 0) {
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
      }
      x = end;
    }
  }
  svg << "</svg>\n";
  return svg.status() == QTextStream::Ok && file.flush();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ICON.xpm NAME THEME_FOLDER\n", argv[0]);
    return 2;
  }
  const QImage icon =
      QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
  const QString name = QString::fromLocal8Bit(argv[2]);
  const QString root = QString::fromLocal8Bit(argv[3]);
  if (icon.isNull()) return 1;
  for (const int size : kSizes) {
    const QString folder = AppsFolder(root, QString("%1x%1").arg(size));
    const QImage drawn = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!drawn.save(folder + "/" + name + ".png", "PNG")) return 1;
  }
  return WriteSvg(icon, AppsFolder(root, "scalable") + "/" + name + ".svg") ? 0 : 1;
}
