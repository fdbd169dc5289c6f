// helpmake: makes a help container from a folder of readable source files.
//
//   helpmake <folder> <out.hl> <language>           writes the container, then reads it back
//   helpmake --check <folder> <file.hl> <language>  only compares the container with the folder
//
// The folder holds the pages (*.htm, each titled by its <title>), the
// pictures (*.png as they are; *.svg drawn into a PNG of the same name), the
// style sheets (*.css), the contents (<base>.toc) and the index (<base>.ix).
// Pages and pictures go first, in name order, then the style sheets, then
// the contents and the index.
//
// A folder is refused, naming the file, when an entry does not fit the
// container's 16-bit sizes, when a contents or index line names no page, or
// when a page's mark-up, expanded as the program expands it, leaves a
// directive it does not know or a block that never closes.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtCore/QBuffer>
#include <cstdio>
#include <cstring>

#include "Ze4/help/Help.h"
#include "Ze4/help/HelpScan.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/LsanSuppressions.h"
#include "Ze4/sys/StrParser.h"

namespace {

constexpr int kMaxField = 32767;

int Fail(const QString& message) {
  std::fprintf(stderr, "helpmake: %s\n", qPrintable(message));
  return 1;
}

// Answers no question, as an application without answers: every topic
// stays and every name counts as defined.
class Stub : public Object {};

QString TitleOf(const QByteArray& page) {
  static const QRegularExpression title("<title>(.*?)</title>",
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = title.match(QString::fromUtf8(page));
  return m.hasMatch() ? m.captured(1).simplified() : QString();
}

bool DrawSvg(const QString& path, QByteArray& png) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return false;
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  return image.save(&buffer, "PNG");
}

// Every entry the folder gives, in container order.
bool ReadFolder(const QString& folder, QList<HelpSource>& entries, QString& problem) {
  const QDir dir(folder);
  QList<HelpSource> pages, sheets, structure;
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
    const QString suffix = info.suffix().toLower();
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
      problem = info.filePath() + ": cannot be read";
      return false;
    }
    const QByteArray data = file.readAll();
    if (suffix == "htm") {
      pages.append(HelpSource{String(info.fileName()), String(TitleOf(data)), data});
    } else if (suffix == "png") {
      pages.append(HelpSource{String(info.fileName()), String(), data});
    } else if (suffix == "svg") {
      QByteArray png;
      if (!DrawSvg(info.filePath(), png)) {
        problem = info.filePath() + ": not a picture";
        return false;
      }
      pages.append(HelpSource{String(info.completeBaseName() + ".png"), String(), png});
    } else if (suffix == "css") {
      sheets.append(HelpSource{String(info.fileName()), String(), data});
    } else if (suffix == "toc" || suffix == "ix") {
      structure.append(HelpSource{String(info.fileName()), String(), data});
    } else {
      problem = info.filePath() + ": not a kind of file the help holds";
      return false;
    }
  }
  entries = pages + sheets + structure;
  for (const HelpSource& entry : entries) {
    if (entry.name.toUtf8().size() > kMaxField || entry.title.toUtf8().size() > kMaxField ||
        entry.data.size() > kMaxField) {
      problem = folder + "/" + entry.name + ": longer than the container's 32767 bytes an entry";
      return false;
    }
  }
  return true;
}

int PopupCount(const String& page) {
  int count = 0;
  for (int at = page.indexOf("<popup", 0, Qt::CaseInsensitive); at >= 0;
       at = page.indexOf("<popup", at + 1, Qt::CaseInsensitive))
    ++count;
  return count;
}

// The first "@" word the expansion left that the browser does not resolve.
QString UnknownDirective(String text) {
  text.remove(Help::SupportAddress());
  static const QRegularExpression word("@[A-Za-z_0-9]+[(!]?");
  QRegularExpressionMatchIterator it = word.globalMatch(text);
  while (it.hasNext()) {
    const QString found = it.next().captured(0);
    if (found.startsWith("@ico(", Qt::CaseInsensitive) || found.startsWith("@ico!", Qt::CaseInsensitive) ||
        found.startsWith("@ico_", Qt::CaseInsensitive))
      continue;
    return found;
  }
  return QString();
}

// A conditional block whose brackets are still open at the end of the page.
QString UnclosedBlock(const String& page) {
  static const QRegularExpression condition("@(if0|ifDef_|ifNDef_|ifmac|ifpc|ifWin|ifNoWeb|else)",
                                            QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatchIterator it = condition.globalMatch(page);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    bool closed = true;
    OperandEnd(page, m.capturedStart(), String(), &closed);
    if (!closed) return page.mid(m.capturedStart(), 40);
  }
  return QString();
}

bool CheckPages(const QString& folder, const QList<HelpSource>& entries, QString& problem) {
  Stub stub;
  Help checker(String(), "en", &stub);
  checker.scaleFactor = [] { return 1.0f; };
  for (const HelpSource& entry : entries) {
    auto* e = new HelpEntry;
    e->name = entry.name;
    e->title = entry.title;
    e->size = entry.data.size();
    checker.entries.Add(e);
  }
  for (const HelpSource& entry : entries) {
    if (!entry.name.endsWith(".htm")) continue;
    const QString where = folder + "/" + entry.name + ": ";
    const String source(QString::fromUtf8(entry.data));
    const int popups = PopupCount(source);
    if (popups > 0 && entry.name.contains('_')) {
      problem = where + "a page with popups needs a name without \"_\"";
      return false;
    }
    const QString unclosed = UnclosedBlock(source);
    if (!unclosed.isEmpty()) {
      problem = where + "a block that never closes: " + unclosed;
      return false;
    }
    for (int popup = -1; popup < popups; ++popup) {
      ByteArray page(entry.data);
      checker.ExpandMarkup(page, HelpParms().SetPage(entry.name).SetPopup(popup)).Check();
      const String expanded(QString::fromUtf8(page));
      const QString unknown = UnknownDirective(expanded);
      if (!unknown.isEmpty()) {
        problem = where + "the mark-up leaves \"" + unknown + "\"";
        return false;
      }
      if (popup == -1 && source.contains("</html>", Qt::CaseInsensitive) &&
          !expanded.contains("</html>", Qt::CaseInsensitive)) {
        problem = where + "a dropped block takes the rest of the page";
        return false;
      }
    }
  }
  return true;
}

// Every topic of the contents and the index names an entry of the folder;
// the lines are cut as the help cuts them.
bool CheckTopics(const QString& folder, const QList<HelpSource>& entries, QString& problem) {
  QSet<QString> names;
  for (const HelpSource& entry : entries) names.insert(entry.name);
  for (const HelpSource& entry : entries) {
    const bool contents = entry.name.endsWith(".toc", Qt::CaseInsensitive);
    if (!contents && !entry.name.endsWith(".ix", Qt::CaseInsensitive)) continue;
    const QStringList lines = QString::fromUtf8(entry.data).split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts);
    for (const QString& given : lines) {
      const String line(contents ? given.trimmed() : given);
      if (line.isEmpty() || (contents && line.startsWith('#'))) continue;
      StrParser parser(line);
      parser.GetToken(";");
      const String topic = parser.GetToken();
      if (!names.contains(topic)) {
        problem = folder + "/" + entry.name + ": \"" + line + "\" names no page (" + topic + ")";
        return false;
      }
    }
  }
  return true;
}

bool SameEntries(const QList<HelpSource>& entries, Help& help, QString& problem) {
  if (help.EntryCount() != entries.size()) {
    problem = QString("%1 entries in the folder, %2 in the container").arg(entries.size()).arg(help.EntryCount());
    return false;
  }
  for (int i = 0; i < entries.size(); ++i) {
    ByteArray data;
    const HelpEntry& entry = help.EntryAt(i);
    if (entry.name != entries[i].name || entry.title != entries[i].title || !help.ReadEntry(i, data).Check() ||
        data != entries[i].data) {
      problem = "entry " + entries[i].name + " differs";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool checkOnly = argc == 5 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 4 && !checkOnly) return Fail("usage: helpmake [--check] <folder> <file.hl> <language>");
  // The pictures are drawn without a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication gui(argc, argv);
  const int first = checkOnly ? 2 : 1;
  const QString folder = QString::fromLocal8Bit(argv[first]);
  const QString path = QString::fromLocal8Bit(argv[first + 1]);
  const QString language = QString::fromLocal8Bit(argv[first + 2]).toLower();
  if (!path.endsWith(language + ".hl")) return Fail(path + ": the name must end in the language and \".hl\"");

  QList<HelpSource> entries;
  QString problem;
  if (!ReadFolder(folder, entries, problem) || !CheckTopics(folder, entries, problem) ||
      !CheckPages(folder, entries, problem))
    return Fail(problem);

  if (!checkOnly) {
    Error written = WriteHelpContainer(String(path), entries, HelpKey());
    if (!written.Check()) return Fail(path + ": not written (" + written.Text() + ")");
  }
  Stub stub;
  const String pathTemplate(path.left(path.size() - language.size() - 3) + "***.hl");
  Help help(pathTemplate, String(language), &stub);
  help.scaleFactor = [] { return 1.0f; };
  help.Load();
  if (help.language != language) return Fail(path + ": does not read back");
  if (help.contentsLines.Count() == 0) problem = "no contents";
  if (!problem.isEmpty() || !SameEntries(entries, help, problem)) {
    if (!checkOnly) QFile::remove(path);
    return Fail(path + ": " + problem);
  }
  if (help.popupStyle.isEmpty()) return Fail(folder + ": no style sheet with a \".popup{\" block");
  std::printf("helpmake: %s: %d entries, %d contents lines, %d keywords%s\n", qPrintable(path), help.EntryCount(),
              help.contentsLines.Count(), help.sortedKeywords.Count(), checkOnly ? ", as in the folder" : "");
  return 0;
}
