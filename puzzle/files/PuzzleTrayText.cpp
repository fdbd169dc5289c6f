// The tray text: each tray's window, background, flags, name and the place
// of its mini image, written after the state text of a saved game.

#include <QtCore/QStringList>

#include "app/graphics/DeskWindows.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/TrayRecords.h"

namespace {

// Tray names may hold commas; they are parted by U+0007.
const QChar kNameSeparator(0x0007);

// A background's text carries its texture as a "/Texture:" item of its own,
// which the keyed items part from the value before it: the one standing
// right after the key's value belongs to it. Empty when none stands there.
String TextureAfter(const String& text, const HeaderItems& items, const String& key) {
  int start = 0, end = 0;
  if (!items.Span(key, start, end)) return String();
  const String rest = text.Mid(end);
  const String textureKey("/Texture:");
  String texture;
  if (!rest.StartsWithNoCase(textureKey) || !HeaderItems(rest).Get(textureKey, texture)) return String();
  return textureKey + texture;
}

}  // namespace

String Puzzle::ExchangeTrays(const String& text) {
  DeskWindows* desk = DeskWindows::Current();
  if (!desk) return String();
  TrayList& trays = desk->trays;
  const bool reading = !text.IsOmitted();
  const HeaderItems items(reading ? text : String());
  String out;

  // Tray values are not escaped: the board's text forms use neither "/"
  // nor "-" except in a name or a negative place, which are cut there.
  for (int n = 0; n < trays.Count(); ++n) {
    Tray& tray = *trays.At(n);
    const String trayKey = String("/Tray%1:").arg(n);
    const String bkgKey = String("/BkTray%1:").arg(n);
    if (reading) {
      String value;
      if (items.Get(trayKey, value)) BoardRoles::TrayTexts().ReadTrayText(tray, value);
      if (items.Get(bkgKey, value)) BoardRoles::TrayTexts().ReadTrayBackground(tray, value + TextureAfter(text, items, bkgKey));
    } else {
      const String form = BoardRoles::TrayTexts().TrayText(tray);
      if (!form.isEmpty()) out += trayKey + form;
      const String bkg = BoardRoles::TrayTexts().TrayBackgroundText(tray);
      if (!bkg.isEmpty()) out += bkgKey + bkg;
    }
  }

  if (reading) {
    const QStringList flags = items.Value("/BoxFlags:").split(QChar(','));
    const QStringList names = items.Value("/boxnm:").split(kNameSeparator);
    const String miniValue = items.Value("/MinimgInBox:");
    const QStringList minis = miniValue.split(QChar('|'));
    for (int n = 0; n < trays.Count(); ++n) {
      Tray& tray = *trays.At(n);
      if (n < flags.size() && !flags[n].isEmpty())
        tray.boxFlags = quint16(flags[n].trimmed().toInt() & 0xFFFF);
      if (n < names.size() && items.Has("/boxnm:")) BoardRoles::TrayTexts().SetTrayName(tray, String(names[n]));
      if (n < minis.size() && !minis[n].isEmpty() && tray.GetWindow()) {
        const QStringList xy = minis[n].split(QChar(','));
        BoardRoles::TrayTexts().SetTrayMiniImagePos(tray, Point(xy.value(0).toInt(), xy.value(1).toInt()));
      }
    }
    return String();
  }

  QStringList flags, names, minis;
  bool anyFlag = false, anyName = false, anyMini = false;
  for (int n = 0; n < trays.Count(); ++n) {
    const Tray& tray = *trays.At(n);
    const quint16 word = tray.boxFlags;
    anyFlag = anyFlag || word != 0;
    flags << QString::number(word);
    const String name = BoardRoles::TrayTexts().TrayName(tray);
    anyName = anyName || !name.isEmpty();
    names << name;
    const Point mini = tray.GetWindow() ? BoardRoles::TrayTexts().TrayMiniImagePos(tray) : Point();
    const bool placed = mini.x != 0 || mini.y != 0;
    anyMini = anyMini || placed;
    minis << (placed ? QString("%1,%2").arg(mini.x).arg(mini.y) : QString());
  }
  if (anyFlag) out += "/BoxFlags:" + flags.join(QChar(','));
  if (anyName) out += "/boxnm:" + names.join(kNameSeparator);
  if (anyMini) out += "/MinimgInBox:" + minis.join(QChar('|'));
  return out;
}
