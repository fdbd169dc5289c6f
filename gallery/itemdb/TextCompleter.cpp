/*
 * Offers completions for the line being typed in a text edit, in a small popup list, and puts the
 * chosen one in place of that line. A change of the text, passed in through HandlerEvent, makes
 * UpdateFromEdit record where the line starts and how long it is and ShowCandidates fill and place
 * the popup; Accept later replaces exactly that recorded range, so the text must not have changed
 * in between. Keys reach OnKey from the owner window through HandlerEvent or from the popup's own
 * list through Event. The owner window hears of it all by the command kCompleted.
 */
#include "gallery/itemdb/TextCompleter.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextCursor>
#include <QtWidgets/QTextEdit>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/RectPlacer.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"

namespace {

// Serves by its address alone, as the class tag; the tag does not depend on the number returned.
int TextCompleterClassMarker() { return 44; }

// Null when the edit has no owner or the owner is no window; the popup then has no parent and
// sends no commands.
AWindow* WindowOf(TextEdit* edit) {
  Object* owner = edit ? edit->Owner() : nullptr;
  AWidget* widget = owner ? owner->AsWidget() : nullptr;
  return widget ? widget->AsWindow() : nullptr;
}

// Popup, dialog and frameless: Qt makes it a frameless tool window, which
// takes neither the keyboard nor the pointer from the window being typed in.
WPrms PopupPrms() { return WPrms().SetPopup().SetDialog().SetFrameless(); }

// The available area of screen 0; Qt's primary screen where no System
// keeps the screens.
QRectF ScreenArea() {
  if (System* system = System::Get()) return system->AvailScreenRect(0).ToQRectF();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? QRectF(screen->availableGeometry()) : QRectF();
}

// A key the completer took: stopped, so the edit never sees it, and
// handled, so that the window does not act on it either.
void Take(Evn& key) {
  key.SetStopped();
  key.SetHandled();
}

// The outer event of a control's key or click takes over what the inner
// event's handling marked.
void TakeFlags(Evn& outer, const Evn& inner) {
  if (inner.IsHandled()) outer.SetHandled();
  if (inner.IsStopped()) outer.SetStopped();
}

}  // namespace

TextCompleter::TextCompleter(TextEdit* edit)
    : Window(WindowOf(edit), PopupPrms()), ownerWindow(WindowOf(edit)), edit(edit) {
  // Showing the popup must not take the focus from the edit, or typing would break off.
  setAttribute(Qt::WA_ShowWithoutActivating);
  const QFontMetrics metrics(font());
  const QString sample(24, QLatin1Char('A'));
  LayoutBuilder builder(this);
  builder.BeginV(WPrms().SetRect(2, 2, 2, 2));
  builder.Current()->SetMargins(2);
  WPrms listPrms;
  // The size is fixed at 24 letters by 16 text lines, however many candidates there are.
  listPrms.SetFixedSize(metrics.horizontalAdvance(sample), 16 * metrics.height());
  list = new ListBox(IdNum(kList), this, listPrms);
  builder.End();
}

TextCompleter::~TextCompleter() { candidates.Clear(); }

const void* TextCompleter::ClassTag() const { return reinterpret_cast<const void*>(&TextCompleterClassMarker); }

bool TextCompleter::ShowCandidates(const String& text, const Rect& anchor) {
  // The list was given a pointer to candidates, so it is detached before they are cleared and
  // refilled.
  list->SetStrings(nullptr);
  candidates.Clear();
  if (!text.IsEmpty()) FillCandidates(text);
  // A single candidate that equals the text but for case has nothing to add: "rose" with only
  // "Rose" hides the popup. With a second candidate it is shown.
  if (candidates.Count() == 0 ||
      (candidates.Count() == 1 && candidates.At(0)->compare(text, Qt::CaseInsensitive) == 0)) {
    hide();
    return false;
  }
  list->SetStrings(&candidates);
  RectF place(0, 0, float(frameGeometry().width()), float(frameGeometry().height()));
  // A window without a usable frame size yet is placed by its size hint.
  if (place.width <= 0 || place.height <= 0) place = RectF(0, 0, float(sizeHint().width()), float(sizeHint().height()));
  // The placer works on place itself: its size goes in, and the position Place finds is read back
  // from it.
  RectPlacer placer(&place);
  placer.SetAnchor(RectF(float(anchor.x), float(anchor.y), float(anchor.width), float(anchor.height)));
  placer.SetBounds(RectF(ScreenArea()));
  placer.SetPreferredSide(RectPlacer::kBelow);
  const bool placed = placer.Place();
  if (placed) move(qRound(place.x), qRound(place.y));
  show();
  return true;
}

void TextCompleter::UpdateFromEdit() {
  const String text = edit->toPlainText();
  int p = edit->textCursor().position();
  // Behind the last character of a non-empty line the caret is moved back onto it. In "ab\ncd"
  // caret 5 becomes 4, which gives start 3, end 5 and the line "cd".
  if (p > 0 && (p >= text.Length() || text.At(p) == QLatin1Char('\n'))) --p;
  // The line holds p: from behind the line end before it to the one at or
  // after it.
  const int start = p > 0 ? text.lastIndexOf(QLatin1Char('\n'), p - 1) + 1 : 0;
  int end = text.indexOf(QLatin1Char('\n'), p);
  if (end < 0) end = text.Length();
  lineStart = start;
  const String line = text.Mid(start, end - start);
  // A caret before a line of two or more characters is not completing it. A line of one character
  // is let through, since the step back puts p at its start even when the caret is behind it.
  if (p == lineStart && line.Length() >= 2) return;
  lineLength = line.Length();
  QRect cursor = edit->cursorRect();
  // The anchor is widened to the whole edit at the height of the caret's line, so the popup keeps
  // its left edge while the caret moves along.
  cursor.setLeft(0);
  cursor.setWidth(edit->width());
  const QPoint topLeft = edit->viewport()->mapToGlobal(cursor.topLeft());
  ShowCandidates(line, Rect(topLeft.x(), topLeft.y(), cursor.width(), cursor.height()));
}

String TextCompleter::CurrentCandidate() {
  const int row = list->GetValue().variant.toInt();
  return String(list->RowValue(row).variant.toString());
}

// In "ab\nro" with lineStart 3, lineLength 2 and the candidate "rose" the text becomes "ab\nrose".
// As 3 + 4 reaches its length 7, a line end is added, and the caret ends on the new line at 8.
void TextCompleter::Accept() {
  const String candidate = CurrentCandidate();
  const int caret = edit->textCursor().position();
  String text = edit->toPlainText();
  text.Replace(lineStart, lineLength, candidate);
  edit->SetValue(QVariant(QString(text)), ValueSetOpts());
  hide();
  if (lineStart + candidate.Length() >= text.Length()) {
    text += "\n";
    edit->SetValue(QVariant(QString(text)), ValueSetOpts());
  }
  QTextCursor cursor = edit->textCursor();
  // The new text may be shorter than the old caret position, which setPosition would refuse.
  cursor.setPosition(qMin(caret, text.Length()));
  cursor.movePosition(QTextCursor::Down);
  cursor.movePosition(QTextCursor::StartOfLine);
  edit->setTextCursor(cursor);
  if (ownerWindow) SendCommand(ownerWindow, IdNum(kCompleted), 0, 0);
}

void TextCompleter::MoveSelection(int step) {
  const int row = list->GetValue().variant.toInt();
  list->SetValue(QVariant(row + step), ValueSetOpts());
}

// True when the key was taken. While the popup is hidden nothing is taken, so the edit works as
// usual.
bool TextCompleter::OnKey(Evn& key, int action, int code) {
  if (!isVisible()) return false;
  const bool press = action == UsrKeyPress;
  switch (code) {
    case Qt::Key_Escape:
      if (!press) return false;
      hide();
      Take(key);
      return true;
    case Qt::Key_Return:
      // With no row chosen, Return stays with the edit and makes a line end there.
      if (!press || list->GetValue().variant.toInt() < 0) return false;
      Accept();
      // Accept sets the text again after its own hide; should that come back as a change event,
      // UpdateFromEdit could show the popup once more.
      hide();
      Take(key);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Only the press moves the selection, but the release is taken too, so the edit sees
      // neither.
      if (press) MoveSelection(code == Qt::Key_Up ? -1 : 1);
      Take(key);
      return true;
    default:
      return false;
  }
}

void TextCompleter::HandlerEvent(Evn& event) {
  if (event.kind == EvnKey::evnKind) {
    EvnKey& key = static_cast<EvnKey&>(event);
    OnKey(key, key.action, key.code);
  } else if (event.kind == EvnMou::evnKind) {
    const EvnMou& mou = static_cast<EvnMou&>(event);
    if (mou.action == UsrMouPress && mou.code == 0) hide();
  } else if (event.kind == EvnCtl::evnKind) {
    EvnCtl& ctl = static_cast<EvnCtl&>(event);
    if (ctl.origin == EvnCtl::FromKey) {
      OnKey(ctl.key, ctl.key.action, ctl.key.code);
      // OnKey marks the inner key; without this step the sender of the outer event would not learn
      // that it was taken.
      TakeFlags(event, ctl.key);
    } else if (ctl.origin == EvnCtl::FromMouse) {
      if (ctl.mou.action == UsrMouPress && ctl.mou.code == 0) hide();
      TakeFlags(event, ctl.mou);
    } else if (ctl.origin == EvnCtl::TextCursorMoved) {
      // Sent for a mere caret move as well, and below for each change of the edit, so the receiver
      // cannot take kCompleted as proof that a candidate was accepted.
      if (ownerWindow) SendCommand(ownerWindow, IdNum(kCompleted), 0, 0);
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    if (edit && static_cast<EvnCtlChanged&>(event).id == edit->GetId()) {
      UpdateFromEdit();
      if (ownerWindow) SendCommand(ownerWindow, IdNum(kCompleted), 0, 0);
    }
  } else {
    EvnSetVar::Answer(event);
  }
}

long TextCompleter::Event(Evn& event) {
  if (event.kind == CmdPaint::evnKind) {
    CmdPaint& paint = static_cast<CmdPaint&>(event);
    if (paint.painter) paint.painter->Fill(Color(0x40, 0x80, 0xc0));
    return 1;
  }
  if (event.kind == EvnCtl::evnKind) {
    EvnCtl& ctl = static_cast<EvnCtl&>(event);
    if (ctl.control == static_cast<Object*>(list)) {
      if (ctl.origin == EvnCtl::FromKey) {
        OnKey(ctl.key, ctl.key.action, ctl.key.code);
        TakeFlags(event, ctl.key);
        if (event.IsStopped()) return 1;
      } else if (ctl.origin == EvnCtl::FromMouse && ctl.mou.action == UsrMouPress && ctl.mou.code == 0) {
        const int row = list->RowAt(ctl.mou.pos);
        if (row >= 0) {
          // The row is selected first because Accept takes its candidate from the list's current
          // value.
          list->SetValue(QVariant(row), ValueSetOpts());
          Accept();
          event.SetStopped();
          return 1;
        }
      }
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    // The list's own selection changes end here and do not reach AWindow::Event.
    return 1;
  } else if (event.kind == EvnCommand::evnKind) {
    Application* application = Application::Get();
    if (application && !application->IsCommandAllowed(static_cast<EvnCommand&>(event).cmd, 0x80)) return 0;
  } else if (EvnSetVar::Answer(event)) {
    return 1;
  }
  return AWindow::Event(event);
}
