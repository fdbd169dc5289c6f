#include "app/graphics/Tray.h"

#include <QtWidgets/QLayout>

#include "Ze4/sys/StrParser.h"
#include "app/AppSeams.h"
#include "app/graphics/DeskWindows.h"

void Tray::AddCount(int delta) {
  count += delta;
  if (AppSeams::trayCountChanged) AppSeams::trayCountChanged(*this);
}

void Tray::Minimize(bool quiet) {
  (void)quiet;
  flags |= kMinimized;
}

void Tray::Open() { flags &= ~(kMinimized | kMaximized); }

void Tray::Maximize() { flags |= kMaximized; }

String Tray::ToText() const {
  const Rect open = IsOpen() && GetWindow() ? ScreenRectOf(GetWindow()) : openRect;
  const int state = IsMinimized() ? 1 : IsMaximized() ? 2 : 0;
  String out = open.ToString(",") + ";" + minimizedRect.TopLeft().ToString(",") + ";" +
               String::FromInt(state) + ";" + String::FromInt(boxFlags);
  if (!name.isEmpty()) {
    String escaped = name;
    escaped.Replace(";", ";;");
    out += ";" + escaped;
  }
  return out;
}

void Tray::FromText(const String& text) {
  if (text.isEmpty()) return;
  StrParser parser(text);
  const String sep(";");
  Rect rect;
  rect.FromString(parser.GetToken(sep), ",");
  openRect = rect;
  // The minimised place comes from the row of squares and every loaded
  // tray starts minimised, so the written ones are passed over.
  parser.GetToken(sep);
  parser.GetToken(sep);
  // Only the one ";" after the flags goes, so that a name may begin with one.
  boxFlags =
      quint16(parser.GetToken(sep, StrParseParms(StrParseParms::OneSeparator)).ToInt() & 0xFFFF);
  if (parser.AtEnd()) return;
  // The name is the last field: quotes in it are plain characters, and a
  // doubled ";" stands for one.
  parser.SetDoubledEscape(true);
  // A name is one line: line ends the tokenizer hands over are no part of it.
  QString read = parser.GetToken(sep, StrParseParms(StrParseParms::NoQuotes));
  read.remove(QChar('\r')).remove(QChar('\n'));
  name = String(read.trimmed());
}

Rect Tray::DefaultRect(int number) {
  const DeskWindows* desk = DeskWindows::Current();
  const QWidget* window = desk ? desk->desk.data() : nullptr;
  int w = window ? window->width() : 0, h = window ? window->height() : 0;
  Point at = window ? Point(window->geometry().topLeft()) : Point();
  // The desk's menu bar sits in its window here, not at the top of the
  // screen: the trays open in the area below it, over the board. A bar the
  // layout holds but has not shown yet, as while the desk changes its menus
  // for a game, takes the height the layout will give it.
  const QLayout* layout = window ? window->layout() : nullptr;
  if (const QWidget* bar = layout ? layout->menuBar() : nullptr;
      bar && !(bar->isHidden() && bar->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
    int asked = bar->heightForWidth(w);
    if (asked < 0) asked = bar->sizeHint().height();
    const int bottom =
        bar->isVisible() ? bar->geometry().bottom() + 1 : qBound(bar->minimumHeight(), asked, bar->maximumHeight());
    const int top = qBound(0, bottom, h);
    at.y += top;
    h -= top;
  }
  const int halfW = w / 2, halfH = h / 2, quarterH = h / 4;
  const Point corners[6] = {{0, 0},         {halfW, 0},    {0, halfH},
                            {halfW, halfH}, {0, quarterH}, {halfW, quarterH}};
  if (number < 0 || number > 5) return Rect(0, 0, halfW, halfH);
  return Rect(at.x + corners[number].x, at.y + corners[number].y, halfW, halfH);
}

Tray* FindTrayById(const TrayList& list, int number) {
  for (int i = 0; i < list.Count(); ++i)
    if (Tray* tray = list.At(i); tray && tray->number == number) return tray;
  return nullptr;
}
