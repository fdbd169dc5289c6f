/*
 * Runs the window that opens a puzzle file, gathers the player's settings and starts the game. The
 * constructor loads header and picture into the current puzzle, which the other methods then
 * share. ApplyDefaults fills the controls from the options and needs the offered shapes to be in
 * place; after that the controls themselves hold the choice, and GetChoice reads them back into a
 * record. Event routes control changes to the custom count and the no-rotation memory. Accept
 * checks the choice, saves it and passes the record to StartPuzzle, which loads the game and
 * closes the window by a delayed command.
 */
#include "gallery/BaseWLoad.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "app/ShapeRecord.h"
#include "app/options/UserOptions.h"
#include "image/Image.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"

namespace {

int BaseWLoadClassMarker() { return 53; }

WPrms Frameless(const WPrms& prms) {
  WPrms copy(prms);
  copy.SetFrameless();
  return copy;
}

String LetterOf(int shapeType) { return GetShapeText(shapeType, ShapeRecord::KindLetter); }

// The entry "-" + letter in the run of 3-character entries, or -1; a
// letter that only stands at an entry's digit is no match.
int OverrideIndex(const String& overrides, const String& letter) {
  if (letter.isEmpty()) return -1;
  const String key = "-" + letter;
  // In "-a1-b0" the key "-b" is found at 3 and its digit stands at 5; the bound leaves out an
  // unfinished entry at the end.
  for (int i = 0; i + 2 < overrides.size(); i += 3)
    if (overrides.mid(i, 2) == key) return i;
  return -1;
}

enum : int { kCmdCloseWith = 167, kCloseStarted = 130, kBoxKind = 20 };

}  // namespace

BaseWLoad::BaseWLoad(Object* parent, const String& puzzleFile, int* result, const WPrms& prms)
    : Window(parent, Frameless(prms)), puzzleFile(puzzleFile) {
  SetResultPointer(result);
  if (Application* app = Application::Get())
    if (QFont* windowFont = app->WindowFont()) setFont(*windowFont);
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowContextHelpButtonHint);
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  // The old game is closed before the puzzle gets its new file, and the header is read before the
  // picture.
  puzzle->Close(false);
  puzzle->SetFile(puzzleFile);
  // The reader stays open: the picture is read next.
  Error read = puzzle->LoadHeader(KwParms().SetForPlay());
  if (read.IsOk()) {
    // A picture that cannot be read reaches the player through the
    // framework's report of unseen errors; the window opens all the same.
    Error picture = puzzle->LoadPicture(true, 1.0f, 1.0f);
    (void)picture;
  } else {
    // A header failure is kept quiet here and no picture is loaded, but the window still opens.
    read.MarkSeen();
  }
}

BaseWLoad::~BaseWLoad() = default;

const void* BaseWLoad::ClassTag() const { return reinterpret_cast<const void*>(&BaseWLoadClassMarker); }

UserOptions* BaseWLoad::LoadOptions() {
  if (UserOptions* current = UserOptions::Current()) return current;
  KwApp* app = KwApp::Get();
  return app ? &app->User() : nullptr;
}

const Image* BaseWLoad::CurrentPicture() {
  const Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return nullptr;
  if (puzzle->workingPicture) return puzzle->workingPicture.get();
  return puzzle->Picture();
}

void BaseWLoad::CheckButton(int controlId) {
  SetChild(IdNum(controlId), Value(QVariant(1)), ValueSetOpts(false).SetSecondFlag());
}

void BaseWLoad::CheckShape(int shapeType) {
  const int id = ShapeControlId(shapeType);
  if (id >= 0) CheckButton(id);
}

void BaseWLoad::CheckLevel(int levelIndex) {
  if (levelIndex >= 0) CheckButton(IdLevelFirst + levelIndex);
}

int BaseWLoad::GetCustomPieces() { return int(GetChildDouble(IdNum(IdCustomPieces), 0)); }

int BaseWLoad::GetCheckedLevel() {
  for (int id = IdLevelFirst; id <= IdLevelLast; ++id)
    if (GetChildDouble(IdNum(id), 0) != 0) return id - IdLevelFirst;
  return -1;
}

int BaseWLoad::GetCheckedShape() {
  for (int id = IdShapeFirst; id < IdShapeEnd; ++id)
    if (GetChildDouble(IdNum(id), 0) != 0) return ShapeOfButton(id);
  return -1;
}

int BaseWLoad::ShapeControlId(int shapeType) const {
  // The type at position 3 gets 13484; the bound of 16 keeps the ids below IdShapeEnd.
  for (int i = 0; i < shapes.Count() && i < kMaxShapes; ++i)
    if (shapes.At(i) == shapeType) return IdShapeFirst + i;
  return -1;
}

int BaseWLoad::ShapeOfButton(int controlId) const {
  const int i = controlId - IdShapeFirst;
  return i >= 0 && i < shapes.Count() ? shapes.At(i) : -1;
}

// --- The choice ---

void BaseWLoad::ApplyDefaults() {
  UserOptions* options = LoadOptions();
  int shape = options ? ShapeType::FromText(options->loadDefaultShape.GetString(), ShapeRecord::KindLetter) : -1;
  // A remembered shape that is hidden now would leave every shape button
  // off and the no-rotation memory without a letter: the first offered
  // shape stands in for it.
  if (ShapeControlId(shape) < 0) shape = shapes.Count() > 0 ? shapes.At(0) : -1;
  int level = -1;
  if (options && shape >= 0) {
    bool number = false;
    // Levels are remembered per shape, so the shape must be settled first; text that is no number
    // or lies outside 0 to 4 leaves level at -1.
    const int v = options->loadDefaultLevel.ListEntry(LetterOf(shape)).variant.toString().toInt(&number);
    if (number && v >= 0 && v < kLevels) level = v;
  }
  if (shape >= 0) {
    CheckShape(shape);
    // GetChoice falls back on this when no shape button is on.
    lastShape = shape;
  }
  // With a remembered custom count no level button is checked, since a checked level would take
  // precedence over the count in GetChoice.
  if (!options || options->rememberCustomLevel.GetInt() == 0) CheckLevel(level);
  if (options)
    SetChild(IdNum(IdScatterByColour), Value(QVariant(options->scatterByColor.GetBool() ? 1 : 0)), ValueSetOpts(false));
  // The buttons above were set silently, so the box and the grid that depend on them are brought
  // up to date by hand.
  UpdateNoRotation(-1);
  ShowLevelGrid(GetCheckedLevel());
}

void BaseWLoad::UpdateNoRotation(int shapeType) {
  if (shapeType == -1) shapeType = GetCheckedShape();
  const String letter = LetterOf(shapeType);
  int value = 0;
  const int at = OverrideIndex(noRotationOverrides, letter);
  if (at >= 0) {
    value = noRotationOverrides.mid(at + 2, 1).toInt();
  } else {
    UserOptions* options = LoadOptions();
    bool number = false;
    const int saved = options && !letter.isEmpty()
                          ? options->loadDefaultNoRotable.ListEntry(letter).variant.toString().toInt(&number)
                          : -1;
    // A saved -1 counts as nothing saved. The flag test yields the bit itself, which is why the
    // box below is set from value != 0.
    value = number && saved != -1 ? saved : (ShapeRecord::FromType(shapeType).flags & ShapeRecord::FlagNoRotationDefault);
  }
  // The program's own update is not the player's choice: the memory is put
  // back after the change event recorded it.
  const String kept = noRotationOverrides;
  SetChild(IdNum(IdNoRotation), Value(QVariant(value != 0 ? 1 : 0)), ValueSetOpts(true));
  noRotationOverrides = kept;
}

void BaseWLoad::CustomCountChanged() {
  const int level = GetCheckedLevel();
  const String text = GetChildText(IdNum(IdCustomPieces));
  const int count = int(text.toDouble());
  // Typing a count switches the level button off, because GetChoice reads the count only while no
  // level is checked.
  if (level >= 0) SetChild(IdNum(IdLevelFirst + level), Value(QVariant(0)), ValueSetOpts(false));
  int pieces = 0;
  if (Puzzle* puzzle = Puzzle::Current()) {
    const Image* picture = CurrentPicture();
    const Rect area = picture ? picture->GetRect() : Rect();
    // Too small pieces (13683) reach the player through the report of
    // unseen errors, as the player types.
    Error tooSmall;
    // The grid goes into slot 5, behind the five button levels at 0 to 4, where ShowLevelGrid
    // picks it up.
    KwApp::RowsColsFor(area, text, puzzle->rows[size_t(kCustomLevel)], puzzle->cols[size_t(kCustomLevel)], &tooSmall);
    pieces = puzzle->rows[size_t(kCustomLevel)] * puzzle->cols[size_t(kCustomLevel)];
  }
  ShowLevelGrid(kCustomLevel);
  String note;
  // The grid may not hit the typed number: with 100 typed and 9 rows of 11, the note shows 99.
  if (pieces != count && count != 0)
    note = String("(%1: %2)").arg(Tr(IdNum(IdCountNote))).arg(pieces);
  ShowChild(IdNum(IdRememberCustom), pieces > 0);
  SetChild(IdNum(IdCountNote), Value(QVariant(QString(note))), ValueSetOpts(false));
}

float BaseWLoad::GetChoice(PuzLevel& record) {
  const int level = GetCheckedLevel();
  if (level < 0) {
    if (HasChild(IdNum(IdCustomPieces)) && GetChildDouble(IdNum(IdCustomPieces)) > 3) {
      record.levelIndex = kCustomLevel;
      record.reserved = GetChildText(IdNum(IdCustomPieces)).toInt(nullptr, 10);
    } else {
      record.levelIndex = 0;
    }
  } else {
    record.levelIndex = level;
  }
  int shape = GetCheckedShape();
  // Without a checked button the shape applied last stands in, then the first one offered.
  if (shape < 0) shape = lastShape >= 0 ? lastShape : (shapes.Count() > 0 ? shapes.At(0) : -1);
  if (shape == 14) shape = 15;
  record.shape = shape;
  quint16 flags = 0;
  const bool greyed = GetChildDouble(IdNum(IdBlackWhite)) != 0;
  if (GetChildDouble(IdNum(IdNoRotation)) != 0) flags |= PuzLevel::NoRotation;
  // Scattering by colour is dropped for a black and white picture, even with its box on.
  if (GetChildDouble(IdNum(IdScatterByColour)) != 0 && !greyed) flags |= PuzLevel::ScatterByColour;
  if (greyed) flags |= PuzLevel::BlackWhite;
  record.flags = flags;
  const float percent = HasChild(IdNum(IdScale)) ? float(GetChildDouble(IdNum(IdScale))) : 100.0f;
  // A scale of 75 becomes 0.75; without the control the result is 1.0.
  record.pieceScale = percent / 100.0f;
  return record.pieceScale;
}

void BaseWLoad::RefocusCustomCount() {
  Activate(IdNum(IdCustomPieces));
  show();
}

bool BaseWLoad::Accept() {
  PuzLevel record;
  GetChoice(record);
  if (GetCheckedLevel() < 0) {
    const String text = GetChildText(IdNum(IdCustomPieces));
    const int n = text.toInt(nullptr, 10);
    Puzzle* puzzle = Puzzle::Current();
    // Text such as "12a" converts to 0 and ends in the message below, like an empty edit.
    if (!text.isEmpty() && n > 0) {
      Error tooSmall;
      if (puzzle) {
        const Image* picture = CurrentPicture();
        KwApp::RowsColsFor(picture ? picture->GetRect() : Rect(), text, puzzle->rows[size_t(kCustomLevel)],
                           puzzle->cols[size_t(kCustomLevel)], &tooSmall);
      }
      // The error is shown at once and marked seen, so that the report of unseen errors does not
      // bring it up again.
      if (!tooSmall.IsOk()) {
        tooSmall.Report(String());
        tooSmall.MarkSeen();
        RefocusCustomCount();
        return false;
      }
      if (UserOptions* options = LoadOptions())
        if (GetChildDouble(IdNum(IdRememberCustom)) != 0)
          options->rememberCustomLevel.SetValue(Value(QVariant(GetCustomPieces())));
    } else {
      const String extra = puzzle && puzzle->GetNumLevels() >= 1 ? Tr(IdNum(TextCountOrLevel)) : String();
      String message = Tr(IdNum(TextCountMissing));
      message.replace(QLatin1String("%1"), extra);
      MessageBox box(this, message, kBoxKind);
      box.Exec(false);
      RefocusCustomCount();
      return false;
    }
  }
  // Saved before the start, so the choice is kept even when the game fails to load.
  SaveDefaults(record.shape);
  StartPuzzle(record);
  return true;
}

void BaseWLoad::SaveDefaults(int shapeType) {
  UserOptions* options = LoadOptions();
  if (!options) return;
  // Choices made for other shapes are written first; the box as it stands now then overwrites the
  // entry of the chosen shape.
  for (int i = 0; i + 2 < noRotationOverrides.size(); i += 3) {
    const String letter = noRotationOverrides.mid(i + 1, 1);
    options->loadDefaultNoRotable.SetListEntry(letter, Value(QVariant(noRotationOverrides.mid(i + 2, 1).toInt())));
  }
  const String letter = LetterOf(shapeType);
  if (!letter.isEmpty()) {
    options->loadDefaultNoRotable.SetListEntry(letter, Value(QVariant(int(GetChildDouble(IdNum(IdNoRotation))))));
    // A custom count leaves the level remembered for this shape untouched.
    if (GetCheckedLevel() >= 0) options->loadDefaultLevel.SetListEntry(letter, Value(QVariant(GetCheckedLevel())));
    options->loadDefaultShape.SetValue(Value(QVariant(QString(letter))));
  }
  options->scatterByColor.SetValue(Value(QVariant(int(GetChildDouble(IdNum(IdScatterByColour))))));
  options->SaveDirty();
}

Error BaseWLoad::LoadGame(PuzLevel& record) {
  return Puzzle::LoadPuz(Puzzle::Current(), puzzleFile, &record);
}

void BaseWLoad::StartPuzzle(PuzLevel& record) {
  // A game that starts the moment the window appeared would be started by
  // a double click meant for the gallery.
  while (openedAt.Elapsed() < kLeastOpenMs) {
    Application* app = Application::Get();
    if (!app) break;
    // Posted events are handled during the wait, so the window stays alive; one opened 1500 ms ago
    // waits about 500 ms more.
    DispatchPosted(app);
    QThread::usleep(500);
  }
  FadeOutAndWait();
  ShowMiniImage(false);
  // Lets the hiding reach the screen before LoadGame keeps this thread busy.
  QCoreApplication::processEvents();
  Error loaded = LoadGame(record);
  if (loaded.IsOk()) {
    hide();
    // Hidden and disabled, the window takes no second start from the player while the close
    // command waits its 1000 ms.
    setEnabled(false);
    PostCommand(this, IdNum(kCmdCloseWith), kCloseStarted, kCloseDelayMs);
    return;
  }
  loaded.ReportIfDue();
  ShowMiniImage(true);
  show();
  SetOpacity(1.0f);
}

void BaseWLoad::ShowLevelGrid(int levelIndex) {
  Point grid;
  const Puzzle* puzzle = Puzzle::Current();
  // Columns go into x and rows into y; an index outside 0 to 5 leaves the default point, which
  // stands for no grid.
  if (levelIndex >= 0 && levelIndex <= kCustomLevel && puzzle)
    grid = Point(puzzle->cols[size_t(levelIndex)], puzzle->rows[size_t(levelIndex)]);
  SetMiniImageGrid(grid);
}

long BaseWLoad::Event(Evn& event) {
  if (event.kind == EvnCtlChanged::evnKind) {
    const auto& changed = static_cast<EvnCtlChanged&>(event);
    event.SetHandled();
    if (changed.id.Is(IdCustomPieces)) {
      CustomCountChanged();
    } else if (changed.id.Is(IdNoRotation)) {
      const String letter = LetterOf(GetCheckedShape());
      // Without a checked shape there is no letter to remember it under.
      if (!letter.isEmpty()) {
        // A replaced entry keeps its place, so each letter has one entry at most. UpdateNoRotation
        // sets the box with an event too, which lands here, and restores the string afterwards.
        const String entry = "-" + letter + (GetChildDouble(IdNum(IdNoRotation)) != 0 ? "1" : "0");
        const int at = OverrideIndex(noRotationOverrides, letter);
        if (at >= 0)
          noRotationOverrides.replace(at, 3, entry);
        else
          noRotationOverrides += entry;
      }
      UpdateChild(IdNum(IdRotationIcon));
    }
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    if (Painter* painter = static_cast<CmdPaint&>(event).painter) PaintWindow(*painter);
  } else if (event.kind == CmdDrawItem::evnKind) {
    event.SetHandled();
    DrawItem(static_cast<CmdDrawItem&>(event));
    return 1;
  } else if (EvnSetVar::Answer(event)) {
    return 1;
  }
  // A handled event still goes to the base class when it is marked to pass there.
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}
