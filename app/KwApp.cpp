/*
 * Sets up the game's application object and answers its events, and decides which commands,
 * notices, animations and rankings are allowed. The constructor hands DefineApp to the framework
 * base, then publishes the object, fills the hooks and reads the options; the destructor takes
 * those hooks back. Events enter at Event, which checks a command with IsAllowed before
 * HandleCommand sees it and leaves what stays unhandled to the base class. The service table and
 * the folder locations are static because DefineApp needs them without an object, so SetServices
 * must come first if the folder factory is to be found.
 */
#include "app/KwApp.h"

#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QCursor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProxyStyle>
#include <vector>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/controls/StyleSheet.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/PropertyStore.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwImgParms.h"
#include "app/MacroOpers.h"
#include "app/graphics/Palette.h"
#include "image/Image.h"

namespace {

// A function-local static is built on first use, so hooks can be set from another file's static
// initialisation without depending on its order.
AnimatorHooks& animatorHooks() {
  static AnimatorHooks hooks;
  return hooks;
}

KwApp* theApp = nullptr;
KwAppServices services;
KwApp::MenuTextHeight menuTextHeight = nullptr;
// Made before the application object's own members exist.
std::unique_ptr<DirLocations> folderLocations;

// Only the address matters, as the identity ClassTag returns; the value is not read.
int ClassMarker = 0;

// The height of "Aj" drawn in the menu font: the text's ascent and descent
// as this machine's fonts render them.
float MeasureMenuText() {
  // Painting on an off-screen picture gives font metrics without needing a window.
  QImage picture(100, 100, QImage::Format_RGB888);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setFont(QApplication::font("QMenu"));
  const QRect box = painter.boundingRect(QRect(0, 0, 100, 100), 0, QStringLiteral("Aj"));
  return float(box.height());
}

// Small icons follow the menu font, so menu entries keep their proportions
// whatever the font size.
class IconStyle : public QProxyStyle {
 public:
  explicit IconStyle(float height) : height(height) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    // Truncated to whole pixels: a text height of 20 gives icons of 27.
    if (metric == PM_SmallIconSize) return int(double(height) * 1.35);
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  float height;
};

// Truncates instead of rounding: 15 times 1.3 is 19.5 and gives 19.
int Scaled(float height, double factor) { return int(double(height) * factor); }

// The global folder of the application's folder locations, where the
// player's own textures lie.
String GlobalDataFolder() {
  DirLocations* locations = DirLocations::Get();
  return locations ? locations->DataFolder() : String();
}

}  // namespace

int& OpenBoxCount() {
  static int count = 0;
  return count;
}

KwApp::KwApp() : Application(&KwApp::DefineApp) {
  theApp = this;
  UserOptions::SetCurrent(&userOptions);
  // Filled only while empty, so a function plugged in earlier stays; the destructor likewise
  // clears it only if it is still this one.
  if (!AppSeams::globalDataFolder) AppSeams::globalDataFolder = &GlobalDataFolder;
  SetGameMacroOperHook(&RunAppMacroOper);

  userOptions.SetWriteAtOnce();
  globalOptions.ReadAll();
  userOptions.ReadAll();

  if (System* system = System::Get()) system->SetHoverDelayMs(800);
  // Must follow userOptions.ReadAll, or the stored choice would not be seen yet.
  if (!userOptions.showToolTips.GetBool()) Tips().SetOff(true);

  formats.first = 303;
  formats.second = 400;
  formats.third = 201;
  formats.version.Set(5, 2, 0, 0);
  formats.fourth = 207;
  formats.fifth = 500;

  bkgPlaces.Add(BkgPlace{String("nopuz"), IdNum(13247)});
  bkgPlaces.Add(BkgPlace{String("puz"), IdNum(13248)});
  bkgPlaces.Add(BkgPlace{String("tray"), IdNum(13250)});
  bkgPlaces.Add(BkgPlace{String("editor"), IdNum(13249)});
  bkgPlaces.Add(BkgPlace{String("frameCompltd"), IdNum(13251)});
  const char* const textures[] = {"ColorDegradeV", "ColorDegradeH", "Lines", "HorLines",
                                  "Stucco",        "Noise",         "Blobs"};
  // The number is the position in the list above, from 0 for ColorDegradeV to 6 for Blobs, so
  // reordering the names renumbers the textures.
  for (int i = 0; i < int(sizeof textures / sizeof *textures); ++i)
    textureNames.Add(TextureName{String(textures[i]), i});
}

KwApp::~KwApp() {
  // The pointer is a QPointer and turns null if the window was already deleted elsewhere, so this
  // cannot delete it twice.
  delete debugWindow.data();
  statusWindow.reset();
  palette.reset();
  SetGameMacroOperHook(nullptr);
  // Another object may have been made current meanwhile; only this object's own registration is
  // withdrawn, here and for theApp.
  if (UserOptions::Current() == &userOptions) UserOptions::SetCurrent(nullptr);
  if (theApp == this) theApp = nullptr;
  if (AppSeams::globalDataFolder == &GlobalDataFolder) AppSeams::globalDataFolder = nullptr;
  folderLocations.reset();
}

KwApp* KwApp::Get() { return theApp; }

void KwApp::RemakeFolderLocations() {
  // The first folder locations made are the registered ones: the old go
  // first.
  folderLocations.reset();
  // A throwaway definition: DefineApp is run again just for its side effect of filling
  // folderLocations.
  AppDefinition definition;
  DefineApp(definition);
}

void KwApp::DefineApp(AppDefinition& definition) {
  definition.orgName = "Orvanix";
  definition.orgDomain = TM_ORG_DOMAIN;
  definition.appName = "Tesselmarquin";
  definition.productCode = "Kwzl5";
  definition.definitionFlags = AppDefinition::DefCommonDataShared;
  definition.option1 = true;
  definition.option2 = true;
  definition.version.Set(TM_VERSION_MAJOR, TM_VERSION_MINOR, TM_VERSION_PATCH, TM_VERSION_TWEAK);
  definition.iconName = "kw256";
  definition.hostName = TM_SERVICE_HOST;
  // Keeps the host name alone, without the link's scheme and path.
  definition.webHost = String(QUrl(QStringLiteral(TM_WEB_LINK)).host());
  definition.year = "2020";
  // The installation's defaults stay those of the release that made them.
  definition.defaultsText = "5.2.4.5";
  definition.defaultsMask = 15;
  definition.productTitle = "Tesselmarquin 5";
  definition.editionCode = "DE5";
  definition.editionCode2 = "DE5***";
  definition.featureNames.Add(new String("CreateGift"));
  // The factory receives the definition as filled so far; the fields set below this line are still
  // at their defaults when it runs. Without a factory, folderLocations stays as it was.
  if (services.makeFolderLocations) folderLocations.reset(services.makeFolderLocations(definition));
  definition.libraryList = "QtCore4,QtGui4,QtNetwork4,QtSql";
  definition.dispatchRate = 100;
}

String KwApp::ServiceHost() { return String(TM_SERVICE_HOST); }

String KwApp::WebLinkHtml() const {
  const String address(QStringLiteral(TM_WEB_LINK));
  return Label::LinkHtml(address, String(address.toHtmlEscaped()));
}

void KwApp::SetServices(const KwAppServices& replacement) { services = replacement; }

const KwAppServices& KwApp::Services() { return services; }

void KwApp::SetMenuTextHeight(MenuTextHeight measure) { menuTextHeight = measure; }

// Turns one measured height into all menu sizes. With a height of 20 the item paddings are 26, 8,
// 18, 8 and the icon paddings 24, 0, 4, 0.
String KwApp::GetStyle() {
  const float h = menuTextHeight ? menuTextHeight() : MeasureMenuText();
  std::vector<Styler> rules;
  Styler item(String("QMenu"), String("::item"));
  item.SetPadding(Scaled(h, 1.3), Scaled(h, 0.4), Scaled(h, 0.9), Scaled(h, 0.4));
  rules.push_back(item);
  // A pseudo-state takes one colon; "::selected" would name a sub-control
  // and Qt would drop the whole rule.
  Styler selected(String("QMenu"), String("::item"), String(":selected"));
  selected.SetBackground(String("606060"));
  selected.SetColor(String("ffffff"));
  rules.push_back(selected);
  Styler icon(String("QMenu"), String("::icon"));
  icon.SetPadding(Scaled(h, 1.2), 0, Scaled(h, 0.2), 0);
  rules.push_back(icon);
  // QApplication takes ownership of the style and deletes the one set before, so calling this
  // again does not pile styles up.
  QApplication::setStyle(new IconStyle(h));
  return Styler::ListToText(rules);
}

const void* KwApp::ClassTag() const { return &ClassMarker; }

// Each branch marks the event handled first, and a handler that does not want it clears the mark;
// the test at the end then sends it on to the base class.
long KwApp::Event(Evn& event) {
  const quint32 kind = event.kind;
  if (kind == EvnCommand::evnKind) {
    event.SetHandled();
    auto& command = static_cast<EvnCommand&>(event);
    // A refused command goes nowhere else either.
    if (!IsAllowed(command.cmd, 0x80)) {
      event.ClearHandled();
      return 0;
    }
    HandleCommand(command);
  } else if (kind == EvnAppActivation::evnKind) {
    event.SetHandled();
    HandleActivation(static_cast<EvnAppActivation&>(event).active != 0);
  } else {
    EvnSetVar::Answer(event);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Application::Event(event);
  return 1;
}

void KwApp::HandleCommand(EvnCommand& command) {
  switch (command.cmd.Get()) {
    case CmdMessageBox: {
      // Lives to the end of the program, so that it takes back at exit what
      // the boxes still hold.
      static Incrementer openBoxes(&OpenBoxCount(), false, 1);
      if (command.param != 0) {
        openBoxes.Add(1);
      } else {
        // Release may leave the count alone when this Incrementer holds nothing. With a count of 1
        // raised elsewhere, before and after are both 1 and the count is lowered by hand to 0; a
        // count of 0 is left there.
        const int before = OpenBoxCount();
        openBoxes.Release(1);
        // A box counted by someone else (a splash window) still closes.
        if (OpenBoxCount() == before && before > 0) --OpenBoxCount();
      }
      break;
    }
    case CmdNewVersion:
      NoticeNewVersion();
      break;
    case CmdFillSaveMacro:
      FillSaveMacro();
      break;
    case CmdLinkSound:
      PlaySound(SoundSlots::SlotConnect);
      break;
    default:
      command.ClearHandled();
  }
}

void KwApp::HandleActivation(bool active) {
  if (!game || game->IsCompleted()) return;
  if (!active) {
    // The option is asked only when focus is lost. The way back goes by pauseCount, so a pause
    // made here is resumed even if the option was switched off in between.
    if (userOptions.pauseWhenInactive.GetBool()) {
      ++pauseCount;
      game->PauseScore(1);
    }
  } else if (pauseCount > 0) {
    --pauseCount;
    game->ResumeScore(1);
  }
}

void KwApp::NoticeNewVersion() {
  VersionNumber latest;
  if (!AppRoles::Versions().Latest(&latest)) return;
  // An equal or newer running version gives no notice.
  if (VersionNumber::Compare(version, latest) >= 0) return;
  InAppMessage message;
  message.place = "gallery";
  message.textId = IdNum(TextNewVersion);
  message.parameter = VersionNumber::ToText(latest, VersionParms());
  message.repeatSeconds = 7 * 24 * 3600;
  message.oneKey = true;
  message.keep = true;
  AppRoles::Messages().Post(message);
}

void KwApp::FillSaveMacro() {
  // The macro is built once; a second command would otherwise append the same two steps again.
  if (saveMacro.children.Count() > 0) return;
  // The macro's input value is the save flags; the save reads them back.
  saveMacro.AddNew(int(OpSetVar.Value()), VarRef(int(DynaVarSaveFlags.Value())),
                   VarRef(int(DvContext.Value())));
  saveMacro.AddNew(int(MacroOperSavePuzzle.Value()));
}

bool KwApp::IsAllowed(IdNum command, quint16 flags) { return Allows(command, flags); }

// A gift player that is not in a creator preview has its own list of refused ids; every other mode
// refuses the three ids at the end. Ids 159 and 13009 are refused only when both bits of 0x12 are
// set, so flags of 0x10 or 0x80 let them pass.
bool KwAppMode::Allows(IdNum command, quint16 flags) const {
  const int id = command.Get();
  if ((giftPlayer & 1) && !(creatorPreview & 1)) {
    if (id == 12543 || id == 13016 || id == 13021) return false;
    const quint16 both = (1u << 1) | (1u << 4);
    if ((id == 159 || id == 13009) && (flags & both) == both) return false;
    return true;
  }
  return !(id == 12482 || id == 13063 || id == 13650);
}

String KwApp::AddOnText(Object*, IdNum id) { return addOns ? addOns->TextOf(id) : String(); }

void KwApp::ShowError(const Error& error, bool force, bool quiet) {
  // Quiet suppresses just the notice; the error is marked seen either way.
  if (!quiet) ShowServerMessage(String("Server response: ") + error.Text(), force);
  Error seen(error);
  seen.MarkSeen();
}

void KwApp::ShowServerMessage(const String& text, bool force) {
  const qint64 now = qint64(System::ElapsedNs() / 1000000);
  // Runs backwards so that a removal does not shift entries still to be visited. An entry exactly
  // 900000 ms (15 minutes) old stays.
  for (int i = serverMessages.Count() - 1; i >= 0; --i)
    if (now - serverMessages.At(i).shownAt > ServerMessageQuietMs) serverMessages.Remove(i);
  int hit = -1;
  const int count = serverMessages.Count();
  for (int i = 0; i < count; ++i) {
    // Starts at the last hit and wraps round: with 3 entries and a start of 2 the order is 2, 0,
    // 1. The remainder also keeps a start left over from a longer list in range.
    const int index = (serverSearchStart + i) % count;
    if (serverMessages.At(index).text == text) {
      hit = index;
      serverSearchStart = index;
      break;
    }
  }
  // A repeat does not renew shownAt, so the quiet time runs from the first arrival, even when the
  // text is forced again.
  if (hit < 0) serverMessages.Add(ServerMessage{text, now});
  if (hit >= 0 && !force) return;
  // Applies to forced texts too: one still on display is not opened a second time.
  if (services.noticeRunning && services.noticeRunning(text)) return;
  if (services.showNotice) services.showNotice(IdNum(TextServerTitle), text, 10000, true);
}

void KwApp::CloseAll() { PostEvnToAll(new EvnCommand(IdNum(CmdCloseAll), 0), Ticks(0), 0); }

bool KwApp::AnimationsOn() {
  if (userOptions.noAnimations.GetBool()) return false;
  // A counter, not a switch: each suspension has to be undone before animations run again.
  return animationsSuspended == 0;
}

bool KwApp::RankingAllowed() {
  if (userOptions.kwcloudOptout.GetBool() || userOptions.rankingOptoutAll.GetBool()) return false;
  if (!game) return true;
  // Scores count only where the player can see them.
  if (!game->HasPieces()) return false;
  const int showScore = game->OwnOptions().showScore.GetInt();
  // A value of 2 allows ranking throughout the game, 1 only once it is completed, and any other
  // value not at all.
  return showScore == 2 || (showScore == 1 && game->IsCompleted());
}

void KwApp::FillRotateMenu() {
  if (!rotateMenu) return;
  // Emptied first, so that filling again does not double the buttons.
  rotateMenu->RemoveAllItems();
  // One graphic serves both buttons: turning left shows it mirrored.
  GrMenuItemParms left;
  left.command = 13077;
  left.icon = String("RotateCW.svg");
  left.flag4 = left.flag5 = 1;
  rotateMenu->AddItem(left);
  GrMenuItemParms right;
  right.command = 13078;
  right.icon = String("RotateCW.svg");
  right.flag5 = 1;
  rotateMenu->AddItem(right);
}

// ---- Animators

void KwApp::SetAnimatorHooks(const AnimatorHooks& hooks) { animatorHooks() = hooks; }

const AnimatorHooks& KwApp::Animators() { return animatorHooks(); }
