/*
 * Connects Qt's two text entries to the framework's value interface. The constructors apply the
 * flags and alignment, connect the change signals to the owner's dealer, and apply the initial
 * value last. Later values enter through SetValue, where NotifyGuard decides whether the resulting
 * signal is reported.
 */
#include "Ze4/win/controls/Edit.h"

#include <QtGui/QTextCursor>

#include "Ze4/obj/SignalDealer.h"

Edit::Edit(IdNum id, Object* parent, WPrms& prms) : TQControl<QLineEdit>(id, parent, prms, KindEdit) {
  if (prms.ctlFlags & WPrms::kWrap) setEchoMode(QLineEdit::Password);
  if (prms.ctlFlags & WPrms::kReadOnly) setReadOnly(true);
  if (prms.alignment) setAlignment(prms.alignment);
  if (Owner())
    QObject::connect(this, &QLineEdit::textChanged, &Owner()->dealer,
                     static_cast<void (SignalDealer::*)(QString)>(&SignalDealer::ctlChanged));
  ApplyInitialValue(prms);
}

void Edit::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const QString next = value.toString();
  // Also spares the user's cursor and undo history, which setText would reset.
  if (next == text()) return;
  const Incrementer guard = NotifyGuard(opts);
  setText(next);
}

Value Edit::GetValue() { return Value(QVariant(text())); }

TextEdit::TextEdit(IdNum id, Object* parent, WPrms& prms) : TQControl<QTextEdit>(id, parent, prms, KindTextEdit) {
  SetControlState(kKeepsReturn, true);
  if (prms.ctlFlags & WPrms::kReadOnly) setReadOnly(true);
  if (prms.alignment) setAlignment(prms.alignment);
  if (Owner()) {
    QObject::connect(this, &QTextEdit::textChanged, &Owner()->dealer,
                     static_cast<void (SignalDealer::*)()>(&SignalDealer::ctlChanged));
    QObject::connect(this, &QTextEdit::cursorPositionChanged, &Owner()->dealer, &SignalDealer::cursorPositionChanged);
  }
  ApplyInitialValue(prms);
}

void TextEdit::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const Incrementer guard = NotifyGuard(opts);
  // Resets the undo history, even when the text is the same.
  setPlainText(value.toString());
}

Value TextEdit::GetValue() { return Value(QVariant(toPlainText())); }

QVector<Rect> TextEdit::LineRects() {
  QVector<Rect> lines;
  // A separate cursor, so the walk leaves the visible caret and the selection alone.
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::Start);
  for (;;) {
    const QRect a = cursorRect(cursor);
    cursor.movePosition(QTextCursor::EndOfLine);
    const QRect b = cursorRect(cursor);
    // Uniting the caret rectangles at both ends of a line spans it: carets at x 4 and x 84 give a
    // rectangle from 4 to just past 84. The coordinates are the viewport's, so they shift with
    // scrolling.
    const QRect both = a.united(b);
    lines.append(Rect(both.x(), both.y(), both.width(), both.height()));
    if (!cursor.movePosition(QTextCursor::Down)) break;
    // Down keeps the horizontal position, so without this step the next rectangle would begin
    // somewhere inside its line.
    cursor.movePosition(QTextCursor::StartOfLine);
  }
  return lines;
}
