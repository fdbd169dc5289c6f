// The few lines of text that show a puzzle or a saved game in the gallery,
// the load window, the board's information text and the options pages.

#include <QtCore/QLocale>
#include <QtCore/QTime>

#include "Ze4/win/shell/Translator.h"
#include "app/options/UserOptions.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "app/ShapeRecord.h"

// Turns the header's fields into translated display text, built afresh on each call.
// GetDescription and GetCreditsText also write to the header: the first reads the score again from
// the saved header text, the second may replace the credit. The credit text depends on IsByMaker
// and IsColourOrPattern, which look at the credit as it stands at that moment.
String PuzHeader::stockMakerText;

namespace {

enum : int {
  TextPieces = 13696,
  TextPlayer = 13698,
  TextShape = 13502,
  TextCompleted = 13725,
  TextStarted = 13700,
  TextPlayTime = 12770,
  TextNoRotation = 13728,
  TextStockCredit = 12997,
  TextCredit = 12998,
  TextByMaker = 328,
};

}  // namespace

String PuzHeader::GetTitleShown() const {
  // Without user options the real title is shown, even for a mystery puzzle.
  UserOptions* user = UserOptions::Current();
  if (mystery && user && user->noTitInMystery.GetBool()) return Tr(TextMysteryTitle);
  return title;
}

String PuzHeader::GetRotationNote() const {
  return IsNoRotable() ? " " + Tr(TextNoRotation) + " " : String();
}

String PuzHeader::DateText(const DateTime& date) {
  return QLocale().toString(date.date(), QLocale::ShortFormat);
}

String PuzHeader::GetDescription(bool shortForm) {
  String text;
  if (savedTitle.NotEmpty()) text += savedTitle + " ";
  if (player.NotEmpty()) text += Tr(TextPlayer) + " " + player;
  if (text.NotEmpty()) text += "\n";
  text += String::FromInt(GetPiecesOfLevel(-1)) + " " + Tr(TextPieces) + " " + GetRotationNote() +
          " (" + String::FromDouble(1, double(GetPercentDone())) + "%)";
  text += "\n" + Tr(TextShape) + ": " + GetShapeText(level.shape, ShapeRecord::KindCaption);
  if (shortForm) return text;
  text += "\n";
  // A game neither completed nor started leaves this line blank above the play time.
  if (IsCompleted())
    text += Tr(TextCompleted);
  else if (!startedOn.IsNull())
    text += Tr(TextStarted) + ":" + DateText(startedOn);
  score.FromHeaderItem(HeaderItems(savedHeaderText).Value("/Score"), savedHeaderText);
  // Added to midnight, so a play of a day or more wraps round.
  const String time = QTime(0, 0).addMSecs(int(score.CurrentTime(false) % 86400000)).toString("hh:mm:ss");
  // 25 hours, 90000000 ms, leave 3600000 after the remainder and show as 01:00:00.
  text += "\n" + Tr(TextPlayTime) + ": " + time;
  return text;
}

bool PuzHeader::IsByMaker() const { return credit.ContainsNoCase("orvanix"); }

bool PuzHeader::IsColourOrPattern() const {
  const String id = GetGuid();
  // Without an id, the list's commas alone would match.
  if (id.IsEmpty()) return false;
  // The added comma stops an id from matching the start of a longer entry: "PZCLR" becomes
  // "PZCLR,", which "PZCLR1," does not contain.
  if (!String("PZPAT1,PZPAT,PZCLR1,PZCOLOR,").ContainsNoCase(id + ",")) return false;
  return stockMakerText.IsEmpty() || !credit.ContainsNoCase(stockMakerText);
}

String PuzHeader::GetCreditsText() {
  if (credit2.NotEmpty()) {
    String text = credit2;
    return text.Replace("$$$", "\n" + Tr(TextCredit));
  }
  if (GetGuid() == "PZCOLOR" &&
      (title.Contains("Wood bridge") || title.Contains("Turquoise waters")))
    credit = QString(QChar(0xB7));
  // An empty credit fails IsByMaker, so it is returned empty instead of reaching the general text
  // at the end.
  if (credit.IsEmpty() || IsByMaker())
    return IsByMaker() ? credit + "\n" + Tr(TextByMaker) : credit;
  if (IsColourOrPattern()) {
    String text = Tr(TextStockCredit) + " ";
    if (credit.Length() > 2 && !credit.ContainsChar(QChar(0xA9)))
      text += QString(QChar(0xA9)) + " ";
    return text + credit + " / PhotoStock\n" + Tr(TextCredit);
  }
  return Tr(TextCredit);
}

// The text ids follow no fixed offset from the kinds (5 gives 12595, 6 gives 12594), so each has
// its own case.
String ShelfKindText(int kind) {
  switch (kind) {
    case 1:
      return Tr(13278);
    case 2:
      return Tr(13279);
    case 5:
      return Tr(12595);
    case 6:
      return Tr(12594);
    case 10:
      return Tr(13281);
    default:
      return String();
  }
}
