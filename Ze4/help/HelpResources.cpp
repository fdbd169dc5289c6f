/*
 * Answers requests for help pages, pictures and style sheets and keeps the list of visited pages.
 * A request is looked up as an entry of the help file; pages then pass through ExpandMarkup, while
 * pictures whose name begins with "@ico_" are found by IconSource instead. The history is one list
 * with a current position, shared with WHelp's Back and Forward, and the navigating counter tells
 * a move within that list from a new visit.
 */
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include "Ze4/help/Help.h"
#include "Ze4/help/WHelp.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"

namespace {

enum : int { kBackId = 192, kForwardId = 193 };
// Icon descriptions of glyphs are drawn at this many pixels square.
constexpr int kGlyphPixels = 32;

bool IsNumber(const String& text) {
  bool ok = false;
  text.toLongLong(&ok, 10);
  return ok;
}

// The icon name of an "@ico_" resource: up to the first '.', '"', '>' or
// '('; what follows in parentheses is a size the help's pictures may carry
// and is not used.
String IconNameOf(const String& name) {
  // Skips the five characters of "@ico_": "@ico_save.png" gives "save" and "@ico_123(16)" gives
  // "123".
  const String rest = name.mid(5);
  int end = 0;
  while (end < rest.size() && !QString(".\">(").contains(rest.at(end))) ++end;
  return rest.left(end);
}

String IconResource(const String& icon) { return String(QStringLiteral(":/icons/%1.png").arg(icon)); }

}  // namespace

bool Help::IsResourceOfType(const String& name, int type) {
  // The last dot counts and the suffix is compared with case, so "a.b.htm" is a page while "a.HTM"
  // is not.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
  switch (type) {
    case ResourcePage: return dot >= 0 && suffix == QLatin1String("htm");
    case ResourceImage: return dot >= 0 && suffix == QLatin1String("png");
    case ResourceStyle: return dot >= 0 && suffix == QLatin1String("css");
    default: return false;
  }
}

QVariant Help::LoadResource(int type, const String& name) {
  if (!file.IsOpen()) file.Open(File::ModeRead).MarkSeen();
  String entryName = name;
  qint32 popup = -1;
  if (name.startsWith(QLatin1String("popup_"), Qt::CaseInsensitive)) {
    // A page whose own name holds "_" is cut at its first one.
    const QStringList parts = name.split(QLatin1Char('_'));
    // "popup_2_intro.htm" asks for popup 2 of the entry "intro.htm". Other names keep popup at -1,
    // for which ExpandMarkup makes the whole page.
    popup = parts.value(1).toInt();
    entryName = String(parts.value(2));
  }
  ByteArray bytes;
  const int found = FindEntry(entryName);
  // Read failures reach the user unseen; the page is then empty.
  if (found >= 0 && !ReadEntry(found, bytes).IsOk()) bytes.clear();

  if (type == ResourcePage) {
    ExpandMarkup(bytes, HelpParms().SetPage(entryName).SetPopup(popup));
    return QVariant(QByteArray(bytes));
  }
  if (type == ResourceImage && name.startsWith(QLatin1String("@ico_"), Qt::CaseInsensitive)) {
    const String source = IconSource(name);
    if (source.isEmpty()) return QVariant(QByteArray());
    if (source.contains(QLatin1String(".svg"))) {
      const Icon glyph(source, Size(kGlyphPixels, kGlyphPixels), 1.0f);
      return QVariant(glyph.pixmap(kGlyphPixels, kGlyphPixels).toImage());
    }
    return QVariant(QImage(source));
  }
  return QVariant(QByteArray(bytes));
}

String Help::IconSource(const String& name) const {
  const String icon = IconNameOf(name);
  if (!IsNumber(icon)) return IconResource(icon);
  // A numeric name is a control or command id whose icon the answerer, or else the application, is
  // asked for by event. An SVG answer is passed on as it is for LoadResource to draw; another
  // becomes a resource path.
  Object* target = answerer ? answerer : static_cast<Object*>(Application::Get());
  QryFmtCtl query(target, IdNum(icon.toInt()));
  if (target) SendEvn(query, target);
  if (query.icon.isEmpty() || query.icon.contains(QLatin1String(".svg"))) return query.icon;
  return IconResource(query.icon);
}

void Help::AddToHistory(const String& name) {
  if (navigating > 0) return;
  // Showing one page can report it twice, from ShowEntry and from the browser's own loading; the
  // second report ends here.
  if (historyPos >= 0 && historyPos < history.Count() && *history[historyPos] == name) return;
  // A new visit cuts off the pages ahead: with A, B, C and the position on A, adding D leaves A, D
  // and the position on D.
  const int ahead = history.Count() - (historyPos + 1);
  if (ahead > 0) history.Remove(historyPos + 1, ahead);
  history.Add(name);
  ++historyPos;
  if (history.Count() > kHistoryMax) {
    history.Remove(0);
    // The oldest page has gone from the front, so the position moves down with the others and
    // still means the same page.
    --historyPos;
  }
  UpdateHistoryCommands();
}

void Help::UpdateHistoryCommands() {
  if (!window) return;
  window->EnableChild(IdNum(kBackId), historyPos > 0);
  window->EnableChild(IdNum(kForwardId), historyPos < history.Count() - 1);
}

int Help::ContentsIndexOf(const String& name) const {
  for (int row = 0; row < contentsEntries.Count(); ++row) {
    const int i = contentsEntries.At(row);
    // Rows hold indexes into entries; one outside that range belongs to no page and cannot match.
    if (i >= 0 && i < entries.Count() && entries[i]->name == name) return row;
  }
  return -1;
}

void Help::SelectInContents(const String& given) {
  if (!window) return;
  String name = given;
  if (!name.endsWith(QLatin1String(".htm"))) name += ".htm";
  const int row = ContentsIndexOf(name);
  if (row >= 0 && window->Contents()) window->Contents()->SetValue(QVariant(row), ValueSetOpts());
}
