// The header text: one list of steps that either writes the header's items
// or reads them back, so that both directions keep one order, one set of
// conditions and one form per value.

#include <QtCore/QFileInfo>
#include <cmath>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "app/ShapeRecord.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/TextExchange.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

String PuzLevel::ShortText() const {
  String text = (flags & NoRotation) ? String("R") : String();
  return String(text + GetShapeText(shape, ShapeRecord::KindLetter));
}

String PuzHeader::creditRenameName;
String PuzHeader::creditRenameText;

namespace {

const char* const DateForm = "yyyyMMddHHmmsszzz";

String VersionText(const VersionNumber& version) {
  VersionParms parms;
  parms.flags = VersionNumber::FourthAfterDot;
  return VersionNumber::ToText(version, parms);
}

VersionNumber RunningVersion() {
  const Application* application = Application::Get();
  return application ? application->version : VersionNumber();
}

bool IsZero(const VersionNumber& v) {
  return v.major == 0 && v.minor == 0 && v.third == 0 && v.fourth == 0;
}

// The four-character "\xa9" older makers wrote for the copyright sign.
void FixCredit(String& credit, const String& renameName, const String& renameText) {
  if (credit.Contains("xa9")) credit.replace(QLatin1String("\\xa9"), QString(QChar(0xA9)));
  if (renameName.NotEmpty() && credit.ContainsNoCase(renameName)) {
    credit = renameText;
  } else if (credit.Contains("&")) {
    const int first = credit.IndexOf(QChar('&'));
    const int next = credit.IndexOf(QChar('&'), first + 1);
    credit = credit.Mid(first + 1, next < 0 ? -1 : next - first - 1);
  }
}

// The largest distance from (0,0) a remembered board half-size may lie at.
double FarLimit() {
  System* system = System::Get();
  if (!system || system->ScreenCount() == 0) return -1.0;
  const Rect screen = system->ScreenRect(0);
  return 3.0 *
         std::sqrt(double(screen.width) * screen.width + double(screen.height) * screen.height);
}

void ExchangeBoardView(TextExchange& x);

}  // namespace

String PuzHeader::ExchangeText(bool full, bool keepOrigin, const String& source) {
  String out;
  TextExchange x(source.IsOmitted() ? nullptr : &source, &out);
  const bool reading = x.reading;
  savedVersion = !reading ? SaveFormatVersion : (full ? OldestSaveVersion : SaveFormatVersion);

  // 1. Title: a known title stays.
  if (reading) {
    String value;
    if (title.IsEmpty() && x.items.Get("/Tit:", value)) title = value;
  } else if (full) {
    *x.output += "/Tit:" + HeaderItems::Escape(title);
  }
  // 2. The signed-in web user.
  if (!reading) {
    String user = PuzzleSeams::webUserId ? PuzzleSeams::webUserId() : String();
    x.Text("/ku:", user, user.NotEmpty());
  }
  // 3. The puzzle id; a known id stays.
  if (full) {
    if (reading) {
      String value;
      if (puzzleId.isEmpty() && x.items.Get("/guidPuz:", value))
        puzzleId = ByteArray::FromHex(value.toLatin1());
    } else if (!puzzleId.isEmpty()) {
      *x.output += "/guidPuz:" + String(puzzleId.toHex());
    }
  }
  // 4. Short title, read only.
  if (!full && reading) x.items.Get("/shortTit:", shortTitle);
  // 5. The program version that wrote the text.
  {
    VersionNumber& version = full ? savedProgramVersion : puzzleProgramVersion;
    if (reading) {
      const String value = x.items.Value("/versPgm:");
      version = value.IsEmpty() ? VersionNumber(1, 0, 0, 0) : VersionNumber::FromText(value);
    } else {
      *x.output += "/versPgm:" + HeaderItems::Escape(VersionText(RunningVersion()));
    }
  }
  if (!full) {
    // 6. Creation date.
    if (reading) {
      String value;
      createdOn =
          x.items.Get("/Creat:", value) ? DateTime().FromString(value, DateForm) : DateTime();
    } else if (keepOrigin) {
      const String origin = HeaderItems(puzzleHeaderText).Value("/Creat:");
      if (origin.NotEmpty()) *x.output += "/Creat:" + HeaderItems::Escape(origin);
    } else {
      *x.output += "/Creat:" + DateTime(true).ToString(DateForm);
    }
    // 7. Minimum program version: written only; the file's number carries it.
    if (!reading && !IsZero(minProgramVersion))
      *x.output += "/MinVersionPgm" + HeaderItems::Escape(VersionText(minProgramVersion));
    // 8. Levels, compacted: found items fill levels 0, 1, 2 ... in order.
    if (reading) {
      int found = 0;
      for (int n = 0; n < 5; ++n) {
        String value;
        if (!x.items.Get("/Med" + String::FromInt(n) + ":", value)) continue;
        const int hash = value.IndexOf(QChar('#'));
        rows[size_t(found)] = (hash < 0 ? value : value.Mid(0, hash)).ToInt();
        cols[size_t(found)] = hash < 0 ? 0 : value.Mid(hash + 1).ToInt();
        ++found;
      }
      levelCount = qint16(found);
    } else if ((state & (StCreatorHeader | StCreatorLevels)) || keepOrigin) {
      int n = 0;
      for (int lv = 0; lv < 5; ++lv) {
        if (rows[size_t(lv)] == 0) continue;
        *x.output += "/Med" + String::FromInt(n++) + ":" + String::FromInt(rows[size_t(lv)]) + "#" +
                 String::FromInt(cols[size_t(lv)]);
      }
    }
    // 9, 10. Credits.
    if (reading) {
      if (x.items.Get("/(c):", credit)) FixCredit(credit, creditRenameName, creditRenameText);
    } else {
      x.Text("/(c):", credit, credit.NotEmpty());
    }
    x.Text("/(c2):", credit2, credit2.NotEmpty());
  }
  if (full) {
    // 11, 12. Layout versions.
    x.Int("/versSav:", savedVersion);
    x.Int("/stVersSav:", generatorVersion);
    // 13. The puzzle file: its name alone when it lies beside the saved game.
    if (reading) {
      String value;
      if (x.items.Get("/filePuz:", value) && value.NotEmpty()) {
        if (QFileInfo(value).isRelative() && !value.StartsWith(":pk:"))
          ResolvePuzzleFile(value).MarkSeen();
        else
          puzzleFile = value;
      }
    } else if (puzzleFile.NotEmpty()) {
      const FileInfo puzzle(puzzleFile);
      const bool beside = savedGameFile.NotEmpty() &&
                          puzzle.AbsolutePath() == FileInfo(savedGameFile).AbsolutePath() &&
                          !puzzle.CompleteBaseName().StartsWith("__AutoBackup__");
      String written = beside ? puzzle.FileName() : puzzleFile;
      x.Text("/filePuz:", written, true);
    }
    // 14. The saved game's own path, read into its own member.
    if (reading)
      x.items.Get("/FileSav:", savedGameFileAsRead);
    else
      x.Text("/FileSav:", savedGameFile, savedGameFile.NotEmpty());
    // 15. Mystery, known from layout 206 on.
    if (savedVersion >= 206) x.Flag("/Myst", mystery);
    // 16 to 18.
    x.Text("/titSav:", savedTitle, true);
    x.Text("/player:", player, player.NotEmpty());
    x.Text("/passw:", password, password.NotEmpty());
    // 19 to 21. Rows and columns go to the level index just read; an index
    // outside the six slots counts as the first.
    x.Int("/ixLevel:", level.levelIndex);
    if (level.levelIndex < 0 || level.levelIndex >= LevelSlots) level.levelIndex = 0;
    x.Int("/rows:", rows[size_t(level.levelIndex)]);
    x.Int("/cols:", cols[size_t(level.levelIndex)]);
    // 22. Shape.
    x.Int("/shape:", level.shape);
    // 23. Score: a header without the item is read as the oldest score form.
    if (reading) {
      score.FromHeaderItem(x.items.Value("/score:"), source);
    } else {
      ScoreParms parms;
      parms.forHeader = true;
      *x.output += "/score:" + HeaderItems::Escape(score.ToText(parms));
    }
    // 24 to 26. Dates and, for the current game, the board view.
    x.Date("/startedOn:", startedOn);
    const Puzzle* current = Puzzle::Current();
    if (current && static_cast<const PuzHeader*>(current) == this) ExchangeBoardView(x);
    x.Date("/completedOn:", completedOn);
    // 27, 28.
    x.Flag("/ScOO", scoreOptOut);
    if (reading)
      x.FlagBits("/SingleGift", state, quint32(StSingleGift));
    else if (state & StSingleGift)
      *x.output += " /SingleGift ";
  }
  // 29. Picture processing.
  x.Text("/ImgProc:", pictureProcessing, pictureProcessing.NotEmpty());
  if (!full) {
    // 30 to 34.
    x.FlagBits("/NoCustom", options, quint16(OptNoCustom));
    x.Flag("/Nopreview", mystery);
    x.FlagBits("/ImgFull", options, quint16(OptFullPicture));
    x.FlagBits("/ResizeAsCanned", options, quint16(OptResizeAsCanned));
    x.FlagBits("/ByYm", options, quint16(OptByMaker));
  }
  // 35 to 37.
  x.FlagBits("/NoHelp", options, quint16(OptNoHelps));
  x.FlagBits("/NoRotable", level.flags, quint16(PuzLevel::NoRotation));
  x.FlagBits("/bw", level.flags, quint16(PuzLevel::BlackWhite));
  return out;
}

namespace {

void ExchangeBoardView(TextExchange& x) {
  BoardViewRecord& view = TheBoardView();
  const bool reading = x.reading;
  if (reading) {
    view.halfSize = Point(0, 0);
    view.miniImagePos = Point(0, 0);
    view.solutionPos = Point(BoardViewRecord::Unset, BoardViewRecord::Unset);
    view.zoom = -1.0f;
  }
  x.PointItem("/bmphalf:", view.halfSize, !BoardViewRecord::IsUnset(view.halfSize));
  x.PointItem("/wImage:", view.miniImagePos, true);
  x.PointItem("/RSoluc:", view.solutionPos, !BoardViewRecord::IsUnset(view.solutionPos));
  if (reading && view.solutionPos.x == 0 && view.solutionPos.y == 0) {
    // Version 5.7.2 of builds below 10 or above 999 wrote a wrong origin.
    const String value = x.items.Value("/versPgm:");
    if (value.count(QChar('.')) > 2) {
      const VersionNumber v = VersionNumber::FromText(value);
      if (v.major == 5 && v.minor == 7 && v.third == 2 && (v.fourth < 10 || v.fourth > 999))
        view.solutionPos = Point(BoardViewRecord::Unset, BoardViewRecord::Unset);
    }
  }
  if (reading) {
    String zoom;
    if (x.items.Get("/zoom", zoom)) {
      view.zoom = zoom.ToFloat();
      x.PointItem("/offset:", view.offset, true);
      x.PointItem("/res:", view.resolution, true);
    } else {
      view.zoom = -1.0f;
    }
    // A half-size beyond three screen diagonals comes from another screen set-up.
    const Point& h = view.halfSize;
    const double limit = FarLimit();
    if (limit >= 0.0 && !BoardViewRecord::IsUnset(h) &&
        std::sqrt(double(h.x) * h.x + double(h.y) * h.y) > limit)
      view.halfSize = Point(BoardViewRecord::Unset, BoardViewRecord::Unset);
  } else if (view.zoom != -1.0f) {
    *x.output += "/zoom:" + String::FromDouble(-1, double(view.zoom));
    x.PointItem("/offset:", view.offset, true);
    x.PointItem("/res:", view.resolution, true);
  }
}

}  // namespace

String PuzHeader::FromText(const String& text, bool full) {
  const String result = ExchangeText(full, false, text);
  SetStartDateFromFile();
  return result;
}
