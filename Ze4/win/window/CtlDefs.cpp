/*
 * Sorts button definitions by kind, creates the buttons of a row from them, and shortens text to a
 * width. AddButtonRow reorders the caller's list through OrderButtons and then builds one widget
 * for each definition except stretches, which go into the layout that is open at that moment.
 */
#include "Ze4/win/window/CtlDefs.h"

#include <QtWidgets/QWidget>

#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/window/Window.h"

namespace {

enum ButtonClass { kHelp, kAccept, kReject, kOther };

// QMessageBox's role numbers as the definitions carry them.
enum : int { kAcceptRole = 0, kRejectRole = 1, kActionRole = 3, kYesRole = 5, kNoRole = 6 };

// The help id is tested first, then the role; the OK and Yes ids and the wrap flag count only when
// the role settles nothing.
ButtonClass ClassOf(const CtlDef& def) {
  const int id = def.id.Get();
  if (id == CtlDefs::kHelpId) return kHelp;
  const int role = def.prms.buttonRole;
  if (role == kAcceptRole || role == kActionRole || role == kYesRole) return kAccept;
  if (role == kRejectRole || role == kNoRole) return kReject;
  if (id == CtlDefs::kOkId || id == CtlDefs::kYesId || def.prms.IsWrap()) return kAccept;
  return kOther;
}

}  // namespace

int CtlDefs::Insert(int index, const CtlDef& def) {
  // One lock covers both the count and the insertion, so the clamped index still fits. Index 9 in
  // a list of 3 becomes 3.
  MutexLocker lock(Mutex());
  const int at = qBound(0, index, Count());
  insert(at, def);
  return at;
}

void CtlDefs::OrderButtons(CtlDefs& defs) {
  CtlDefs ordered;
  // Where the next reject and the next other button go.
  int r = 0;
  int o = 0;
  for (int i = 0; i < defs.Count(); ++i) {
    const CtlDef& def = defs.At(i);
    switch (ClassOf(def)) {
      case kHelp:
        ordered.Insert(0, def);
        // Help takes index 0, so later rejects must start at 1.
        r = 1;
        o = qMax(o, 1);
        break;
      case kAccept:
        // OK followed by Cancel comes out as Cancel, OK: the first is appended, the second
        // inserted at r = 0.
        o = qMin(o, ordered.Append(def));
        break;
      case kReject:
        ordered.Insert(r, def);
        ++r;
        break;
      case kOther:
        ordered.Insert(o, def);
        break;
    }
  }
  // The loop's def refers into defs, so the list is emptied only once the copy is complete.
  defs.Clear();
  for (int i = 0; i < ordered.Count(); ++i) defs.Append(ordered.At(i));
}

void AWindow::AddButtonRow(Object* owner, CtlDefs& defs, const WPrms& common) {
  // A common height applies only if minimum and maximum agree and no minimum width is set; 0 means
  // none.
  const int fixedHeight =
      (common.minSize.y == common.maxSize.y && common.minSize.x == 0) ? common.minSize.y : 0;
  const bool toolButtons = common.IsToolButtons();
  CtlDefs::OrderButtons(defs);
  for (int i = 0; i < defs.Count(); ++i) {
    const CtlDef& def = defs.At(i);
    WPrms prms = def.prms;
    if (fixedHeight != 0) prms.SetFixedSize(0, fixedHeight);
    if (def.id.Get() == CtlDefs::kStretchId) {
      if (ALayout* layout = LayoutBuilder::CurrentLayout()) layout->AddStretch(5);
      continue;
    }
    QWidget* button = nullptr;
    if (toolButtons)
      button = new ToolButton(def.id, owner, prms);
    else
      button = new Button(def.id, owner, prms);
    if (def.prms.IsWrap() && common.IsWrap()) button->setFocus(Qt::OtherFocusReason);
  }
}

String AWidget::ElideMiddle(AWidget* widget, const String& text, int maxWidth, const QFont* font) {
  QFont measured;
  if (font)
    measured = *font;
  else if (QWidget* qt = ToQWidget(widget))
    measured = qt->font();
  if (TextWidth(measured, text) <= maxWidth) return text;
  // The middle character is dropped at once. "abcdefgh" becomes "abc...fgh", then "abc...gh",
  // losing one character from each side in turn. The loop also ends when a side has fewer than two
  // characters, so the result can still exceed maxWidth.
  const int half = text.size() / 2;
  String left(text.left(half));
  String right(text.mid(half + 1));
  const String dots(QStringLiteral("..."));
  for (int pass = 0;; ++pass) {
    if (pass % 2 == 0)
      left.chop(1);
    else
      right.remove(0, 1);
    String candidate(left + dots + right);
    if (TextWidth(measured, candidate) <= maxWidth || left.size() < 2 || right.size() < 2)
      return candidate;
  }
}
