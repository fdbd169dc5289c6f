/*
 * Lets the player edit puzzle labels as text, one label per line, either for a plain list or for a
 * set of puzzle headers. The window is built and filled first and then run. LayoutLines keeps the
 * remove buttons and the marks for unknown labels in step with the text on each change, press and
 * paint, but does nothing until the created event has set ready. OK compares the lines with the
 * labels found at the start, kept in common; for headers it also saves the difference to the
 * catalogue and the puzzle files. Cancel leaves the caller's labels as they were.
 */
#include "gallery/model/WLabels.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextCursor>
#include <QtWidgets/QTextEdit>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/RectPlacer.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/CtlDefs.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/HeaderArray.h"
#include "gallery/itemdb/DBParms.h"
#include "gallery/itemdb/IDRecords.h"
#include "puzzle/files/PuzHeader.h"

namespace {

// The address of this function is the class tag; ClassTag never calls it.
int WLabelsClassMarker() { return 51; }

// The one label type this window works with: ItemLabels passes over labels of other types, and the
// completer and the check for new labels ask for this one.
constexpr const char* LabelType = "C1";
// Trimmed from both ends of every line.
constexpr const char* LineTrim = " \r\n\t.,;";
// The field is as wide as this text and twelve of its lines high.
constexpr const char* FieldSample = "a label as a sample large large ";
// Holds the digits alone; the "#" that QColor needs is put in front when the mark is drawn.
constexpr const char* NewMarkColour = "209040";
constexpr int kAskedByWindow = 0x80;

WPrms LabelsWindowPrms() {
  WPrms prms;
  prms.SetToolWindow();
  return prms;
}

// A LIKE pattern's literal part: the wildcards and the escape character
// stand for themselves, and quotes are doubled for the statement's text.
String LiteralForLike(const String& text) {
  String out;
  for (const QChar c : text) {
    // For example 50%_a'b becomes 50\%\_a''b. The backslash works only because the statement names
    // it in its ESCAPE clause.
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
    if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
    out += c;
  }
  return out;
}

// The cast needs a command event, so Event checks the kind first. Without an application every
// command is allowed.
bool Allowed(Evn& event) {
  Application* app = Application::Get();
  return !app || app->IsCommandAllowed(static_cast<EvnCommand&>(event).cmd, kAskedByWindow);
}

QRectF ScreenArea() {
  if (System* system = System::Get()) return system->AvailScreenRect(0).ToQRectF();
  return QRectF();
}

// The item of the header, loaded by its path unless the header holds it.
IDPuzzle& LoadedItem(PuzHeader& header) {
  IDPuzzle& item = header.galleryItem;
  // Reads the item at most when it has no valid id or its properties are not loaded. The result
  // lies inside the header and lives no longer than it does.
  if (item.uid.ToInt() < 1 || !item.propsLoaded) {
    if (InfoDKw* catalogue = InfoDKw::Get()) item.BindTo(catalogue->MainDatabase());
    item.LoadForHeader(header);
  }
  return item;
}

// The names of the item's labels of the window's type, in their order.
QStringList ItemLabels(IDPuzzle& item) {
  QStringList names;
  for (int i = 0; i < item.props.Count(); ++i) {
    IDProp* prop = item.props.At(i);
    if (prop->GetLabelType() != LabelType) continue;
    const QString name = prop->GetLabelName();
    // A name stored twice on one puzzle is listed once. FillFromHeaders relies on this when it
    // compares its counts with the number of headers.
    if (!names.contains(name)) names << name;
  }
  return names;
}

QStringList Texts(const ArrayP<String>& list) {
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out << *list.At(i);
  return out;
}

// Whether the catalogue still lists a puzzle on the label's shelf.
bool LabelCarried(const String& name) {
  InfoDKw* catalogue = InfoDKw::Get();
  // Without a catalogue the label counts as carried, so nobody takes it for an orphan to delete.
  if (!catalogue) return true;
  Shelf shelf = Shelf::Label(name);
  arrIDItem items;
  catalogue->FillShelfItems(items, shelf, KwFSParms());
  return items.Count() > 0;
}

}  // namespace

QStringList WLabelsParms::LabelTexts() const { return Texts(labels); }

void WLabelsParms::SetLabelTexts(const QStringList& texts) {
  labels.Clear();
  for (const QString& text : texts) labels.Add(String(text));
}

// Offers the labels of one type that begin with the prefix, sorted by name. The old list is
// cleared first, so a missing catalogue or a failed query leaves no candidates rather than stale
// ones. An empty prefix puts no limit on how a name begins.
void InfoDCathegoryCompleter::FillCandidates(const String& prefix) {
  candidates.Clear();
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return;
  IDLabel rows(0, catalogue->MainDatabase());
  DBParms parms;
  // A typed "%" or "_" is a letter of the label, not a wildcard.
  parms.SetWhere("type = '" + LiteralForLike(labelType) + "' AND name LIKE '" + LiteralForLike(prefix) +
                 "%' ESCAPE '\\'");
  parms.SetOrder("name");
  Error selected = rows.Select(parms);
  if (!selected.IsOk()) {
    selected.MarkSeen();
    rows.CloseQuery();
    return;
  }
  while (rows.Next() > 0) candidates.Add(rows.name.Text());
  rows.CloseQuery();
}

// Looks for an exact match of type and name. Without a catalogue the answer is false, so
// LayoutLines then counts every line with text as a new label.
bool FindLabel(const String& type, const String& name) {
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return false;
  IDLabel label(0, catalogue->MainDatabase());
  DBParms parms;
  parms.Add("type", type).Add("name", name);
  return label.SelectFirst(parms) > 0;
}

// Builds the window without running it. It works on the caller's parameters directly, so they must
// outlive its use.
WLabels::WLabels(Object* parent, WLabelsParms& parms, NoRun) : Window(parent, LabelsWindowPrms()), parms(parms) {
  Construct();
}

// Builds and then runs the window, so the constructor returns only after Exec has.
WLabels::WLabels(Object* parent, WLabelsParms& parms) : WLabels(parent, parms, NoRun()) { Exec(); }

WLabels::~WLabels() {
  // The handler is taken off the window before it is deleted, so that no event can reach a
  // completer that is gone.
  if (completer) {
    RemoveHandler(completer);
    delete completer;
    completer = nullptr;
  }
}

WLabels* WLabels::Build(Object* parent, WLabelsParms& parms) { return new WLabels(parent, parms, NoRun()); }

int WLabels::Run(Object* parent, WLabelsParms& parms) {
  // The window writes its result through a pointer to this local, which Exec's return must
  // precede. It stays 0 if no result is ever written.
  int code = 0;
  WLabels* window = Build(parent, parms);
  window->SetResultPointer(&code);
  window->Exec();
  return code;
}

int WLabels::Exec() {
  if (textField) {
    // The cursor goes behind the last label, so the player can type the next one at once.
    textField->moveCursor(QTextCursor::End);
    textField->setFocus();
  }
  return ShowModal(WPrms());
}

void WLabels::Construct() {
  QFont windowFont("Arial");
  windowFont.setPointSize(12);
  windowFont.setWeight(50);
  windowFont.setItalic(false);
  setFont(windowFont);
  const QFontMetrics metrics(windowFont);

  LayoutBuilder builder(this);
  builder.BeginV();
  {
    String heading = Tr(IdNum(TxtHeading)) + " ";
    // With several puzzles the heading uses the plural group of the text. With exactly one it also
    // shows that puzzle's title, and without headers it uses the singular alone.
    const int count = parms.headers ? parms.headers->Count() : 0;
    if (count > 1) {
      heading += Tr(IdNum(TxtPuzzle), TrParms().SetGroupS());
    } else {
      heading += Tr(IdNum(TxtPuzzle));
      if (count == 1 && parms.headers->At(0)) heading += ": " + parms.headers->At(0)->GetTitleShown();
    }
    WPrms headingPrms;
    headingPrms.SetFont(&windowFont);
    new Label(heading, this, headingPrms);
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms fieldPrms;
    fieldPrms.SetNoCaption().SetFont(&windowFont);
    fieldPrms.SetFixedSize(metrics.horizontalAdvance(QString(FieldSample)), 12 * metrics.height());
    textField = new TextEdit(IdNum(IdText), this, fieldPrms);
    WPrms columnPrms;
    columnPrms.SetFont(&windowFont);
    // The sixteen spaces keep room to the right of the field. LayoutLines puts its buttons and
    // marks there, and the buttons take no part in the layout themselves.
    new Label(String(QString(16, QLatin1Char(' '))), this, columnPrms);
  }
  {
    Application* app = Application::Get();
    cUi* ui = app ? app->Ui() : nullptr;
    const float gap = ui ? ui->Scaled(0.1f) : 0.0f;
    const LayoutScope row(builder.BeginH(WPrms().SetRect(0, gap, 0, gap)));
    WPrms explanationPrms;
    explanationPrms.SetWrap();
    if (app && app->SmallFont()) explanationPrms.SetFont(app->SmallFont());
    new Label(IdNum(IdExplanation), this, explanationPrms);
  }
  {
    CtlDefs buttons;
    buttons.Add(IdNum(IdOk), WPrms());
    buttons.Add(IdNum(IdCancel), WPrms());
    buttons.Add(IdNum(IdHelp), WPrms());
    const LayoutScope row(builder.BeginH());
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
  builder.End();

  // The completer needs the finished text field, and its type must be set for its query to find
  // labels of this window.
  completer = new InfoDCathegoryCompleter(textField);
  completer->labelType = LabelType;
  AddHandler(completer);

  // With headers the starting labels come from the puzzles, otherwise from parms.labels. Either
  // way common records what OK compares against. Setting the text here creates no buttons, since
  // ready is still false.
  if (parms.headers) {
    FillFromHeaders(*parms.headers);
  } else {
    String text = parms.labels.Join("\n");
    if (parms.labels.Count() > 0) text += "\n";
    textField->SetValue(QVariant(QString(text)), ValueSetOpts());
    common = parms.labels;
  }
  textField->moveCursor(QTextCursor::End);
}

// Splits the labels into those that all puzzles carry, which become editable lines, and those that
// only some carry, which are just listed in the explanation. For puzzles with A B, A and A C the
// counts are A 3, B 1 and C 1: the text is A, and the explanation names B and C.
void WLabels::FillFromHeaders(HeaderArray& edited) {
  QStringList names;
  QVector<int> counts;
  int headerCount = 0;
  for (int i = 0; i < edited.Count(); ++i) {
    PuzHeader* header = edited.At(i);
    if (!header) continue;
    // Null entries are left out of the total; otherwise no label could reach it and all would be
    // treated as partial.
    ++headerCount;
    for (const QString& name : ItemLabels(LoadedItem(*header))) {
      const int at = names.indexOf(name);
      if (at < 0) {
        names << name;
        counts << 1;
      } else {
        ++counts[at];
      }
    }
  }
  QStringList shared, some;
  for (int i = 0; i < names.size(); ++i) {
    if (counts.at(i) == headerCount) {
      common.Add(String(names.at(i)));
      shared << names.at(i);
    } else {
      partial.Add(String(names.at(i)));
      some << names.at(i);
    }
  }
  String text = shared.join("\n");
  if (!text.IsEmpty() && !text.endsWith(QLatin1Char('\n'))) text += "\n";
  textField->SetValue(QVariant(QString(text)), ValueSetOpts());
  if (!some.isEmpty())
    SetChild(IdNum(IdExplanation), Value(QVariant(QString("<html>" + Tr(IdNum(TxtPartial)) + "<br><br><b>" +
                                                         some.join(", ") + "</b><br></html>"))));
  textField->moveCursor(QTextCursor::End);
}

// The text "cats;", an empty line and " dogs." give cats and dogs, or cats, an empty entry and
// dogs with keepEmpty. Keeping empty lines makes an entry's index equal its line in the field,
// which the button ids depend on.
ArrayP<String> WLabels::ReadLines(bool keepEmpty) {
  ArrayP<String> lines;
  const String text = textField ? String(textField->toPlainText()) : String();
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    String line(raw);
    line = line.StripChars(LineTrim);
    if (line.IsEmpty() && !keepEmpty) continue;
    lines.Add(line);
  }
  return lines;
}

// With an index of 0 or more, removes that line and rewrites the field. Otherwise matches the
// buttons to the lines, collects the non-empty lines in out when given, and returns how many are
// not in the catalogue. With a painter it also draws the marks. Before ready is set it returns 0
// and leaves out untouched.
int WLabels::LayoutLines(ArrayP<String>* out, int index, QPainter* painter) {
  if (!ready || !textField) return 0;
  ArrayP<String> lines = ReadLines(true);
  if (index >= 0) {
    if (index < lines.Count()) lines.Remove(index);
    // The text ends with one line break, not with the empty last line too.
    while (lines.Count() > 0 && lines.At(lines.Count() - 1)->IsEmpty()) lines.Remove(lines.Count() - 1);
    SetChild(IdNum(IdText), Value(QVariant(QString(lines.Join("\n") + "\n"))));
    textField->moveCursor(QTextCursor::End);
    textField->setFocus();
    // The quiet change reports nothing: the buttons follow their lines now.
    LayoutLines(nullptr, -1, nullptr);
    return 0;
  }
  // Three empty rows after the text make the loop visit the rows of lines just deleted at the end
  // and take their buttons away.
  for (int i = 0; i < 3; ++i) lines.Add(String());
  const QVector<Rect> rects = textField->LineRects();
  const QRect field = textField->geometry();
  const int h = rects.isEmpty() ? QFontMetrics(textField->font()).height() : rects.at(0).height;
  // The last pixel column inside the field: x 10 and width 200 give 209, so the buttons start at
  // 211.
  const int right = field.x() + field.width() - 1;
  int fresh = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const String& line = *lines.At(i);
    const IdNum id(IdLineButton + i);
    AWidget* existing = FindChild(id);
    if (line.IsEmpty()) {
      if (existing) {
        // The button may be the one whose press is being handled: it
        // goes once that press is over.
        existing->SetId(IdNum(0));
        // With its id cleared, the old button is no longer found by FindChild. Text typed into
        // this row again gets a new button while the old one waits for its deletion.
        if (QWidget* widget = AWidget::ToQWidget(existing)) {
          widget->hide();
          widget->deleteLater();
        }
      }
      continue;
    }
    // Rows beyond the measured ones continue at the line height. With two rectangles, the last at
    // y 20, and a height of 18, row 3 lies at 20 + 18 * 2 = 56.
    const int top = i < rects.size() ? rects.at(i).y : (rects.isEmpty() ? 0 : rects.last().y + h * (i - rects.size() + 1));
    if (!existing) {
      WPrms buttonPrms;
      buttonPrms.SetOwnerDraw().SetNotInLayout().SetFixedSize(h, h);
      auto* button = new Button(id, this, buttonPrms);
      // A press on the button must not take the keyboard focus from the text field.
      button->setFocusPolicy(Qt::NoFocus);
      button->move(right + 2, field.y() + top);
      button->show();
    } else if (QWidget* widget = AWidget::ToQWidget(existing)) {
      widget->move(right + 2, field.y() + top);
    }
    // The catalogue is asked about each non-empty line on every pass, paints included, so this
    // loop sets the cost of typing and repainting.
    if (!FindLabel(LabelType, line)) {
      ++fresh;
      if (painter) {
        const String mark = Tr(IdNum(TxtNew));
        const QFontMetrics metrics(painter->font());
        const QRect box(right + 2 + h, field.y() + top, metrics.horizontalAdvance(mark), h);
        painter->save();
        painter->setPen(QColor(QString("#") + NewMarkColour));
        painter->drawText(box, Qt::AlignLeft | Qt::AlignBottom, mark);
        painter->restore();
      }
    }
    if (out) out->Add(line);
  }
  // The marks are drawn only in a paint pass, so the other passes ask for one. Asking during a
  // paint would make the window repaint without end.
  if (!painter) update();
  return fresh;
}

// Writes the lines to the caller's parameters and notes which common labels are gone. With A and B
// in common and the text A and C, labels becomes A and C, and removed becomes B.
void WLabels::CollectResult() {
  parms.labels = ReadLines(false);
  removed.Clear();
  for (int i = 0; i < common.Count(); ++i)
    if (parms.labels.Find(*common.At(i)) < 0) removed.Add(*common.At(i));
}

void WLabels::OnOk() {
  ArrayP<String> named;
  const int fresh = LayoutLines(&named, -1, nullptr);
  KwApp* app = KwApp::Get();
  if (fresh > 0 && app && app->User().confirmAddingLabels.GetBool()) {
    MessageBox box(this, IdNum(TxtConfirmNew), BaseMessageBox::kQuestion | BaseMessageBox::kOk | BaseMessageBox::kCancel);
    // Declining keeps the window open, and since nothing has been collected yet the caller's
    // labels are unchanged.
    if (box.Exec(false) != IdOk) return;
  }
  CollectResult();
  if (!parms.headers) {
    CloseWithResult(IdNum(IdOk));
    return;
  }
  const QStringList removedNames = Texts(removed);
  // Partial labels that were not typed are in neither list, so a puzzle that has one is not told
  // to add or remove it.
  const QStringList added = Texts(parms.labels);
  for (int i = 0; i < parms.headers->Count(); ++i) {
    PuzHeader* header = parms.headers->At(i);
    if (!header) continue;
    IDPuzzle& item = LoadedItem(*header);
    item.SetCategories(added, removedNames);
    Error saved = item.Save();
    // A puzzle whose catalogue entry could not be saved keeps its file untouched, so the file gets
    // no labels the catalogue refused.
    if (!saved.IsOk()) continue;
    // Items whose path starts with the pack prefix are updated in the catalogue only; no label
    // lines are written for them.
    if (header->GetFilePath().startsWith(QLatin1String(IDPuzzle::PackPrefix))) continue;
    // The file keeps the puzzle's own labels, those only some of the
    // edited puzzles carried among them, so a rebuilt catalogue has them all.
    ArrayP<String> own;
    for (const QString& name : ItemLabels(item)) own.Add(String(name));
    PuzHeader::WriteLabelLines(*header, own).MarkSeen();
  }
  bool changed = false;
  // Runs after all puzzles are saved, because LabelCarried asks the catalogue for the new state.
  // Kept labels leave parms.labels, so what remains there is what was added. With common A and B
  // and the text A and C, A is skipped, B loses its thumbnail and is deleted if no puzzle carries
  // it, and C is left for the next loop.
  for (int i = 0; i < common.Count(); ++i) {
    const String& name = *common.At(i);
    const int kept = parms.labels.Find(name);
    if (kept >= 0) {
      parms.labels.Remove(kept);
      continue;
    }
    changed = true;
    Shelf::Label(name).DropThumb();
    if (!LabelCarried(name))
      if (InfoDKw* catalogue = InfoDKw::Get()) catalogue->DeleteCategory(name).MarkSeen();
  }
  for (int i = 0; i < parms.labels.Count(); ++i) {
    changed = true;
    Shelf::Label(*parms.labels.At(i)).DropThumb();
  }
  // Kept labels alone do not count as a change, so pressing OK on an unedited text sends no news
  // to the other windows.
  if (changed) CommandToAll(IdNum(CmdLabelsChanged), 0, 0, String(), 0);
  CloseWithResult(IdNum(IdOk));
}

void WLabels::Place() {
  // Only the size matters at first; the placer writes the position into this rectangle, and the
  // window moves only if it reports success.
  RectF own(0, 0, float(frameGeometry().width()), float(frameGeometry().height()));
  RectPlacer placer(&own);
  placer.SetAnchor(parms.anchor);
  placer.SetBounds(RectF(ScreenArea()));
  placer.SetPreferredSide(parms.LeftSide() ? RectPlacer::kLeft : RectPlacer::kRight);
  if (placer.Place()) move(qRound(own.x), qRound(own.y));
}

const void* WLabels::ClassTag() const { return reinterpret_cast<const void*>(&WLabelsClassMarker); }

long WLabels::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    // Marked as handled in advance and taken back for unknown commands, which then go on to
    // Window. A command that is not allowed returns at once and does not reach Window from here.
    event.SetHandled();
    if (!Allowed(event)) {
      event.SetHandled(false);
      return 0;
    }
    const int cmd = static_cast<EvnCommand&>(event).cmd.Get();
    if (cmd == CmdTextChanged) {
      LayoutLines(nullptr, -1, nullptr);
    } else if (cmd == IdOk) {
      OnOk();
    } else if (cmd == IdCancel) {
      CloseWithResult(IdNum(IdCancel));
    } else if (cmd == IdHelp) {
      AWindow::ShowHelp("wlabel", this, false);
    } else if (cmd >= IdLineFirst && cmd <= IdLineLast) {
      // The button's id minus the base gives the line index, the reverse of how LayoutLines
      // numbers the buttons.
      LayoutLines(nullptr, cmd - IdLineButton, nullptr);
    } else {
      event.SetHandled(false);
    }
  } else if (event.kind == EvnCreated::evnKind) {
    // A window shown and closed again before its creation news arrived is
    // gone for its caller, whose parameters it must no longer read.
    if (!isVisible() && testAttribute(Qt::WA_WState_ExplicitShowHide)) return 1;
    // The order matters: ready must be true before LayoutLines runs, or it would return without
    // making the first buttons.
    Place();
    ready = true;
    LayoutLines(nullptr, -1, nullptr);
    Activate(IdNum(IdText));
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    if (Painter* painter = static_cast<CmdPaint&>(event).painter) {
      // The background comes first, since it covers the whole window and would hide the marks
      // drawn after it.
      painter->FillGradient(RectF(0, 0, float(width()), float(height())), PointF(0, 0),
                            PointF(float(width()) / 2, float(height()) / 2), Color::White, Color::Gray224);
      LayoutLines(nullptr, -1, painter->Qp());
    }
  } else if (event.kind == CmdDrawItem::evnKind) {
    auto& draw = static_cast<CmdDrawItem&>(event);
    const int id = draw.id.Get();
    // The line buttons draw nothing themselves, so their "x" is painted here. Other ids stay
    // unhandled and go to Window.
    if (id >= IdLineFirst && id <= IdLineLast && draw.painter) {
      event.SetHandled();
      Application* app = Application::Get();
      if (cUi* ui = app ? app->Ui() : nullptr)
        ui->DrawSymbol(*draw.painter, RectF(float(draw.rect.x), float(draw.rect.y), float(draw.rect.width),
                                            float(draw.rect.height)),
                       "x", Color(92, 92, 92));
    }
  } else if (event.kind == EvnMou::evnKind) {
    const auto& mou = static_cast<EvnMou&>(event);
    if (mou.action == UsrMouPress && mou.code == 0) {
      AWidget* on = ChildAt(mou.Pos());
      // A press on the explanation leaves the tips alone; one anywhere else, even where no child
      // lies, lets them hide.
      if (!on || !on->Id().Is(IdExplanation))
        if (Application* app = Application::Get()) app->Tips().HideOnPress();
    }
  } else if (event.kind == EvnCtl::evnKind) {
    event.SetHandled();
  } else if (EvnSetVar::Answer(event)) {
    return 1;
  }
  // A handled event still reaches Window when it is marked to be passed on, so handling it here
  // does not always end its way.
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}
