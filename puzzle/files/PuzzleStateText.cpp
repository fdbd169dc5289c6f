// The state text: what a game adds to its header text (seeds, background,
// gift link, game options, picture factors, the board's view), written and
// read in one list of steps so that both directions stay alike.

#include "Ze4/win/shell/Application.h"
#include "image/Image.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/model/BoardLayoutRecord.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/SoundsAndNotices.h"

namespace {

// The gift link cannot hold "/" in an item of its own: each one stands as
// U+0003, and U+0004 parts the link from its area.
const QChar kLinkSlash(0x0003);
const QChar kLinkArea(0x0004);

String Pair(int a, int b) { return String::FromInt(a) + "," + String::FromInt(b); }

Point PairFrom(const String& text) {
  const int comma = text.IndexOf(QChar(','));
  if (comma < 0) return Point(text.ToInt(), 0);
  return Point(text.Mid(0, comma).ToInt(), text.Mid(comma + 1).ToInt());
}

// A value of this text: the item's token collapses one level of doubling,
// and the escapes are undone once more, so a value escaped twice comes back.
bool StateValue(const HeaderItems& items, const char* key, String& value) {
  String raw;
  if (!items.Get(key, raw)) return false;
  value = HeaderItems::Unescape(raw);
  return true;
}

String RectText(const Rect& r) {
  return String::FromInt(r.x) + "," + String::FromInt(r.y) + "," + String::FromInt(r.width) + "," +
         String::FromInt(r.height);
}

Rect RectFrom(const String& text) {
  const QStringList parts = text.split(QChar(','));
  auto at = [&](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
  return Rect(at(0), at(1), at(2), at(3));
}

int RunningVersionNumber() {
  const Application* application = Application::Get();
  return application ? application->version.major * 100 + application->version.minor * 10 : 0;
}

}  // namespace

String Puzzle::ReadState(const String& text, bool full) {
  const String result = ExchangeState(full, false, text);
  SetStartDateFromFile();
  return result;
}


String Puzzle::ExchangeState(bool full, bool keepOrigin, const String& text) {
  const bool reading = !text.IsOmitted();
  const HeaderItems items(reading ? text : String());
  String out;
  String value;

  // 1. The seed: a puzzle file may bring one for every game, a saved game
  // keeps the one it was cut with.
  qint32& seedMember = full ? seed : storedSeed;
  if (reading) {
    if (items.Get("/Rndn:", value)) seedMember = value.ToInt();
  } else if (full || storedSeed != 0) {
    // A seed drawn from the clock can be negative; an undoubled "-" would
    // end the value, and the game would come back cut with other shapes.
    out += "/Rndn:" + HeaderItems::Escape(String::FromInt(seedMember));
  }

  // 2, 3. The background carries its own "/Texture:" item.
  if (reading) {
    if (items.Get("/BkClr:", value)) {
      String texture;
      items.Get("/Texture:", texture);
      background.FromText(value, texture, !full && !IsGift());
    }
    if (items.Get("/Bk5:", value) && !value.isEmpty()) background.FromAltText(value);
  } else {
    out += "/BkClr:" + background.ToText();
  }

  if (!full) {
    // 4. The gift link with its area.
    if (reading) {
      if (items.Get("urlG:", value)) {
        value.replace(kLinkSlash, QChar('/'));
        const int split = value.indexOf(kLinkArea);
        giftLink = String(split < 0 ? value : value.left(split));
        if (split >= 0) giftLinkArea = RectFrom(String(value.mid(split + 1)));
      }
    } else if (!giftLink.isEmpty()) {
      String link = giftLink;
      link.replace(QChar('/'), kLinkSlash);
      out += "/urlG:" + link + String(kLinkArea) + RectText(giftLinkArea);
    }
    // 5. A gift puzzle brings the sound volume it is played at.
    if (IsGift()) {
      if (reading) {
        if (items.Get("/GiftDXSndVol:", value)) BoardRoles::Sounds().SetSoundVolume(value.ToDouble());
      } else {
        out += "/GiftDXSndVol:" + String::FromDouble(-1, BoardRoles::Sounds().SoundVolume());
      }
    }
  } else {
    // 6. The game's own options; a missing one is off.
    if (reading) {
      SetGameOptionsBit(true);
      gameOptions.FromText(text);
    } else {
      out += gameOptions.ToText();
    }
    // 7. Read by no one, kept for the file's history.
    if (!reading) out += "/Vers:" + String::FromInt(RunningVersionNumber());
    // 8. The desk's size the board was framed in.
    if (reading) {
      if (items.Get("/SZW:", value)) {
        const Point size = PairFrom(value);
        recordedSize = Size(size.x, size.y);
      }
    } else {
      const Size desk = BoardRoles::LayoutRecord().DeskFrameSize();
      out += "/SZW:" + Pair(desk.x, desk.y);
    }
    // 9. Read by no one.
    if (!reading) {
      const Image* shown = Picture();
      out += "/SzImg:" + (shown ? Pair(shown->Width(), shown->Height()) : Pair(0, 0));
    }
    // 10. The picture factor as saved, with the file's scale folded in.
    if (reading) {
      savedPictureFactor = items.Get("/FactorImgSav:", value) ? value.ToFloat() : savedPictureFactor * fileScale;
      fileScale = 1.0f;
    } else {
      const double factor = double(savedPictureFactor) * double(fileScale);
      if (factor != 1.0) out += "/FactorImgSav:" + String::FromDouble(-1, factor);
    }
    // 11.
    if (reading) {
      if (items.Get("/FactorResize:", value)) resizeFactor = value.ToFloat();
    } else if (resizeFactor != 1.0f) {
      out += "/FactorResize:" + String::FromDouble(-1, double(resizeFactor));
    }
    // 12. The mini score window; a negative place needs its "-" escaped twice.
    Point scorePos;
    if (BoardRoles::Score().MiniScorePos(scorePos)) {
      if (reading) {
        if (StateValue(items, "/ScorePos:", value)) BoardRoles::Score().MoveMiniScore(PairFrom(value));
      } else {
        out += "/ScorePos:" + HeaderItems::Escape(HeaderItems::Escape(Pair(scorePos.x, scorePos.y)));
      }
    }
    // 13. The board view, before the header text reads or writes its items:
    // a reading applies what the record held before this text.
    if (reading)
      BoardRoles::LayoutRecord().ApplyBoardView(TheBoardView());
    else
      BoardRoles::LayoutRecord().FillBoardView(TheBoardView());
  }

  // 14.
  if (reading) {
    ExchangeText(full, keepOrigin, text);
    return String();
  }
  return String(out + ExchangeText(full, keepOrigin));
}

bool Puzzle::ShowsMiniImage() const {
  if (IsMystery() || !workingPicture || CountPieces() == 0) return false;
  if (score.PauseDepth() != 0) return false;
  return !const_cast<GameOptions&>(gameOptions).hideMiniImage.GetBool();
}
