// iconmake: draws the game's picture icons from their SVG drawings.
//
//   iconmake <size> <out-folder> <drawing.svg>...
//
// Each drawing becomes <out-folder>/<name>.png, <size> pixels square, with
// a transparent background. The drawings live in resources/icons/src; the
// PNGs they make are kept beside the glyphs in resources/icons, so a build
// needs neither this program nor Qt's SVG renderer at run time.

#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  // Drawing needs no screen; the tool runs on build machines without one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: iconmake <size> <out-folder> <drawing.svg>...\n");
    return 2;
  }
  const int size = QString(argv[1]).toInt();
  if (size <= 0 || size > 1024) {
    std::fprintf(stderr, "iconmake: the size must be 1 to 1024 pixels\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  int failures = 0;
  for (int i = 3; i < argc; ++i) {
    const QString source = QString::fromLocal8Bit(argv[i]);
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
      std::fprintf(stderr, "iconmake: %s is no drawing\n", qPrintable(source));
      ++failures;
      continue;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      renderer.render(&painter);
    }
    const QString target = folder + "/" + QFileInfo(source).completeBaseName() + ".png";
    if (!image.convertToFormat(QImage::Format_ARGB32).save(target, "PNG")) {
      std::fprintf(stderr, "iconmake: %s could not be written\n", qPrintable(target));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
