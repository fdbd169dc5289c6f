#include "windows/options/WOptsGame.h"

#include <QtCore/QTime>
#include <QtGui/QFontMetrics>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/ShapeRecord.h"
#include "board/dialogs/LanguageChooser.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "windows/options/PerGameOptions.h"
#include "windows/options/WOptions.h"

namespace {

// The framework's own labels: a thin rule, and a text it paints with a
// white shadow.
enum : int { kRule = Label::kLine3, kTextLabel = Label::kStyled241 };

String Number(double value) { return String::FromInt(qint64(value)); }

}  // namespace

WOptsGame::WOptsGame(WOptions* owner) : WOptsPage(IdNum(WOptions::kPageGame), owner) {
  KwApp* app = KwApp::Get();
  Puzzle* puzzle = Puzzle::Current();
  if (owner && owner->bodyFont) setFont(*owner->bodyFont);
  const bool gift = app && app->IsGiftPlayer();
  const float factor = app ? app->Scaling().Factor() : 1.0f;
  const QFontMetrics body(font());
  editFont = QFont(QStringLiteral("Helvetica [Cronyx]"));
  editFont.setPixelSize(qMax(1, int(1.2 * (body.height() - body.descent() - 1))));

  LayoutBuilder builder(this);
  builder.BeginV(WPrms().SetRect(16, 10, 0, -4));
  const auto rule = [this] {
    WPrms prms;
    new Label(IdNum(kRule), this, prms);
  };
  {
    WPrms prms = WPrms().SetIconOnly().SetNoCaption().SetStretch(0).SetTextColor(textColor);
    if (owner && owner->headingFont) prms.SetFont(owner->headingFont);
    prms.AlignHCenter();
    prms.SetValue(Value(QVariant(QString(Tr(IdNum(kTitleLine)) + ": " + (puzzle ? puzzle->GetTitleShown() : String())))));
    new Label(IdNum(kTitleLine), this, prms);
  }
  rule();
  builder.Current()->AddSpacing(int(2.0f * factor));
  {
    const LayoutScope inner(builder.BeginV(WPrms().SetSpacing(10)));
    {
      const LayoutScope row(builder.BeginH());
      {
        const LayoutScope grid(builder.BeginGrid(WPrms().SetGridColumns(2)));
        const auto field = [this](int id, const String& text) {
          TextLabel(Tr(IdNum(id)) + ":");
          WPrms prms;
          prms.SetNoCaption().SetFont(&editFont).SetFixedSize(180, 0).SetValue(Value(QVariant(QString(text))));
          new Edit(IdNum(id), this, prms);
        };
        field(kSavedTitle, puzzle ? puzzle->savedTitle : String());
        if (!gift) field(kPlayer, puzzle ? puzzle->player : String());
      }
      builder.Current()->AddStretch(10);
    }
    const int pieces = puzzle ? puzzle->CountPieces() : 0;
    String piecesLine = Tr(IdNum(kPieces)) + ": " + (puzzle ? PiecesDescription(*puzzle, pieces) : String());
    if (puzzle && (puzzle->options & PuzHeader::OptByMaker) && KwApp::developerMarker && KwApp::developerMarker())
      piecesLine += " **som**";
    TextLabel(piecesLine);
    const String format = Tr(IdNum(kDateFormat));
    if (puzzle && !puzzle->startedOn.IsNull())
      TextLabel(Tr(IdNum(kStarted)) + ": " + puzzle->startedOn.ToString(format));
    if (puzzle && puzzle->IsCompleted())
      TextLabel(Tr(IdNum(kCompleted)) + ": " + puzzle->completedOn.ToString(format));
    const ScoreRecord* score = puzzle ? &puzzle->score : nullptr;
    TextLabel(Tr(IdNum(kPlayingTime)) + ": " + PlayingTimeText(score ? score->CurrentTime(false) : 0));
    TextLabel(Tr(IdNum(kMoves)) + ": " + Number(score ? score->Num(ScoreRecord::Mo) : 0));
    const double helps = score ? score->Num(ScoreRecord::Hl) : 0;
    {
      const LayoutScope row(builder.BeginH());
      helpsLabel = TextLabel(Tr(IdNum(kHelps)) + " " + Number(helps), true);
      builder.Current()->AddSpacing(40);
      WPrms button;
      button.SetHidden();
      new Button(IdNum(kNoMoreHelps), this, button);
      builder.Current()->AddStretch(10);
    }
    noHelpsLabel = TextLabel(Tr(IdNum(kNoHelps)), true);
    if (puzzle && puzzle->CanUseHelps(false)) {
      helpsLabel->show();
      if (helps == 0) ShowChild(IdNum(kNoMoreHelps), true);
    } else {
      noHelpsLabel->show();
    }
    if (app && app->User().canAnchor.GetBool())
      TextLabel(Tr(IdNum(kAnchored)) + ": " + String::FromInt(puzzle ? puzzle->CountAnchored() : 0));
    if (puzzle) TextLabel(Tr(IdNum(kConnections)) + ": " + ConnectionsText(*puzzle, score->Num(ScoreRecord::Cn)));
  }
  if (!gift) {
    rule();
    WPrms heading = WPrms().SetIconOnly().SetNoCaption().SetStretch(0).SetTextColor(textColor).AlignHCenter();
    if (owner && owner->headingFont) heading.SetFont(owner->headingFont);
    new Label(IdNum(kGameOptionsHeading), this, heading);
    rule();
    AddPerGameOptions(this, builder);
  }
  builder.Current()->AddStretch(10);
  if (gift) {
    rule();
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(10);
    AddLanguageChooser(this);
    builder.Current()->AddStretch(10);
  }
}

Label* WOptsGame::TextLabel(const String& text, bool hidden) {
  WPrms prms = WPrms().SetNoCaption().SetStretch(0).SetTextColor(textColor).AlignVCenter();
  if (owner && owner->headingFont) prms.SetFont(owner->headingFont);
  prms.SetValue(Value(QVariant(QString(text))));
  if (hidden) prms.SetHidden();
  return new Label(IdNum(kTextLabel), this, prms);
}

String WOptsGame::PiecesDescription(const PuzHeader& header, int pieces) {
  String text;
  if (pieces != 0) text = String::FromInt(pieces) + " " + Tr(IdNum(kPieces));
  const auto append = [&text](const String& part) {
    if (!text.IsEmpty()) text += ", ";
    text += part;
  };
  if (header.IsNoRotable()) append(Tr(IdNum(kNoRotation)));
  append(GetShapeText(header.level.shape, ShapeRecord::KindCaption));
  return text;
}

String WOptsGame::PlayingTimeText(qint64 ms) {
  const qint64 day = 24LL * 3600 * 1000;
  const qint64 wrapped = ((ms % day) + day) % day;
  return String(QTime(0, 0).addMSecs(int(wrapped)).toString(QStringLiteral("hh:mm:ss")));
}

String WOptsGame::ConnectionsText(const PuzHeader& header, double counted) {
  const int made = int(counted / 2.0);
  const float percent = header.GetPercentDone(-1, -1, made);
  return Number(counted / 2.0) + " (" + String::FromDouble(1, percent) + "%)";
}

bool WOptsGame::OnCommand(EvnCommand& command) {
  if (!command.cmd.Is(kNoMoreHelps)) return false;
  if (Puzzle* puzzle = Puzzle::Current()) {
    puzzle->options |= PuzHeader::OptNoHelps;
    puzzle->SetModified(true);
  }
  if (helpsLabel) helpsLabel->hide();
  ShowChild(IdNum(kNoMoreHelps), false);
  if (noHelpsLabel) noHelpsLabel->show();
  return true;
}

bool WOptsGame::OnControlChanged(EvnCtlChanged& changed) {
  switch (changed.id.Get()) {
    case kSavedTitle:
      if (owner) owner->puzzleText1 = GetChildText(changed.id);
      return false;
    case kPlayer:
      if (owner) owner->puzzleText2 = GetChildText(changed.id);
      return false;
    case kBorderPieces: {
      Puzzle* puzzle = Puzzle::Current();
      if (puzzle && puzzle->CanUseHelps(true)) {
        PieceFilter filter = puzzle->filter;
        const bool on = int(GetChildDouble(changed.id)) != 0;
        filter.flags = on ? quint16(filter.flags | PieceFilter::kBorder) : quint16(filter.flags & ~PieceFilter::kBorder);
        puzzle->SetPieceFilter(filter);
      }
      return true;
    }
    default:
      return false;
  }
}
