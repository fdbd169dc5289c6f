/*
 * Lays out the About page as one column of labels and carries out what their links ask for. Links
 * arrive in OnCommand as commands with the label's id, which alone picks the action; the addresses
 * written in the markup are not read there. Web pages and the notices open through plugged-in
 * functions, and nothing opens while these are null. The icon is painted on request in OnDrawItem.
 */
#include "windows/options/WOptsAbout.h"

#include <QtGui/QFont>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/KwApp.h"
#include "windows/options/WOptions.h"

namespace {

enum : int { kClose = 131, kVersionWord = 313, kNoticeWord = 314, kGiftNoteText = 13073 };
const char* const kGiftHelp = "playgift";

String Host() {
  Application* app = Application::Get();
  return app ? app->webHost : String();
}

// The site's address as the host link names it.
String SiteLink(const String& text) {
  // The host is escaped here but the text goes in as markup, so a caller with plain text escapes
  // it first, as the host label does.
  return "<a href='https://" + Host().toHtmlEscaped() + "'>" + text + "</a>";
}

}  // namespace

WOptsAbout::NoticesOpener WOptsAbout::noticesOpener = nullptr;

void WOptsAbout::SetNoticesOpener(NoticesOpener opener) { noticesOpener = opener; }

// Without an application the word and its colon stand alone.
String WOptsAbout::VersionLine() {
  Application* app = Application::Get();
  return Tr(IdNum(kVersionWord)) + ": " + (app ? VersionNumber::ToText(app->version, VersionParms()) : String());
}

WOptsAbout::WOptsAbout(WOptions* owner) : WOptsPage(IdNum(WOptions::kPageAbout), owner) {
  if (owner && owner->bodyFont) setFont(*owner->bodyFont);
  KwApp* app = KwApp::Get();
  Application* shell = Application::Get();
  const bool gift = app && app->IsGiftPlayer();
  const float factor = shell ? shell->Scaling().Factor() : 1.0f;
  QFont* pageFont = owner ? owner->bodyFont : nullptr;
  titleFont = QFont(QStringLiteral("Arial"));
  // Qt refuses a pixel size of 0 or less, hence the lower bound. A factor of 1.25 gives 27.5, cut
  // to 27.
  titleFont.setPixelSize(qMax(1, int(22 * factor)));
  titleFont.setWeight(75);
  giftFont = QFont(QStringLiteral("Arial"));
  giftFont.setPixelSize(13);
  giftFont.setWeight(50);

  // Returns fresh parameters each time, so one label's changes do not reach the next. A null font
  // means the window's body font, itself null without an owner.
  const auto centred = [pageFont](QFont* font) {
    WPrms prms;
    prms.AlignHCenter().AlignVCenter().SetNoCaption().SetLinkEvents().SetTextColor(Color(64, 64, 64));
    prms.SetFont(font ? font : pageFont);
    return prms;
  };
  const auto label = [this](int id, WPrms prms, const String& text) {
    prms.SetValue(Value(QVariant(QString(text))));
    return new Label(IdNum(id), this, prms);
  };

  LayoutBuilder builder(this);
  builder.BeginV();
  builder.Current()->AddSpacing(16);
  {
    WPrms icon = centred(nullptr);
    // Owner-drawn and square: at a factor of 1.5 the side is 138, and OnDrawItem fills it.
    const int side = int(92 * factor);
    icon.SetOwnerDraw().SetFixedSize(side, side);
    new Label(IdNum(kIcon), this, icon);
  }
  builder.Current()->AddSpacing(16);
  label(kName, centred(&titleFont), Application::AppName(shell, true));
  label(kVersion, centred(nullptr), VersionLine());
  const String year = shell ? shell->year : String();
  const String maker = shell ? shell->orgName : String();
  label(kNotice, centred(nullptr), Tr(IdNum(kNoticeWord)) + " " + year + " " + maker);
  if (gift) {
    builder.Current()->AddSpacing(int(16 * factor));
    WPrms note = centred(&giftFont);
    // The note is written in the page's own text colour.
    note.SetFixedSize(int(440 * factor), 0).SetWrap().SetTextColor(Color(64, 64, 64));
    Label* made = label(kGiftNote, note, Tr(IdNum(kGiftNoteText)));
    made->setWordWrap(true);
  }
  label(kHostLink, centred(nullptr), SiteLink(Host().toHtmlEscaped()));
  // kCheckUpdates is both the label's id and its text id, as are kNotices and kDiagnostics below.
  // A gift player gets no such link.
  if (!gift) label(kCheckUpdates, centred(shell ? shell->NormalFont() : nullptr), SiteLink(Tr(IdNum(kCheckUpdates))));
  // Equal stretches above and below put the notices link midway in the spare height.
  builder.Current()->AddStretch(9);
  label(kNotices, centred(nullptr), "<a href='additional licenses'>" + Tr(IdNum(kNotices)) + "</a>");
  builder.Current()->AddStretch(9);
  {
    const LayoutScope row(builder.BeginH());
    WPrms link;
    link.SetNoCaption().SetLinkEvents();
    label(kDiagnostics, link, "<a href='diagnostics' style='color:#555'>" + Tr(IdNum(kDiagnostics)) + "</a>");
    builder.Current()->AddStretch(10);
  }
  builder.End();
  if (gift) setMinimumSize(0, kGiftMinHeight);
}

// A known id counts as taken even when no opener is plugged in.
bool WOptsAbout::OnCommand(EvnCommand& command) {
  KwApp* app = KwApp::Get();
  switch (command.cmd.Get()) {
    case kHostLink:
      // The page, not the address written in the link.
      if (app && KwApp::webPageOpener) KwApp::webPageOpener(app, String("index.html"), WwwParms());
      return true;
    case kCheckUpdates:
      if (app && KwApp::webPageOpener) KwApp::webPageOpener(app, String("checkvers.htm"), WwwParms());
      return true;
    case kGiftNote:
      AWindow::ShowHelp(String(kGiftHelp), this, false);
      return true;
    case kNotices:
      if (noticesOpener) noticesOpener(this);
      return true;
    case kDiagnostics:
      // The window goes first, so that the report is not hidden behind it.
      if (owner) SendCommand(owner, IdNum(kClose));
      // Posted to the application, not to this page, which goes away with the window.
      if (Application* shell = Application::Get()) PostCommand(shell, IdNum(kDiagnostics), 0, kDiagnosticsDelayMs);
      return true;
    default:
      return false;
  }
}

bool WOptsAbout::OnDrawItem(CmdDrawItem& draw) {
  if (!draw.id.Is(kIcon)) return false;
  // The large program icon where the build ships one, else the small one.
  QIcon icon = IconFromName(String("kw256"));
  // A QIcon made from a missing file is not null but has no sizes, so both are tested.
  if (icon.isNull() || icon.availableSizes().isEmpty()) icon = IconFromName(String("kw16"));
  // The largest centred square: a rectangle 138 by 92 gives side 92, moved right by 23.
  const int side = qMin(draw.rect.width, draw.rect.height);
  const RectF square(float(draw.rect.x + (draw.rect.width - side) / 2), float(draw.rect.y + (draw.rect.height - side) / 2),
                     float(side), float(side));
  draw.painter->DrawIcon(square, icon, false);
  return true;
}
