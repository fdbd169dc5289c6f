// The start and the end of play, the tick while play runs, and the small
// services only they use: the folder status, the accounts, the sounds.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/PropertyStore.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/window/WinPos.h"
#include "app/KwApp.h"
#include "app/graphics/Palette.h"
#include "image/Image.h"

namespace {

enum : int {
  TextStatusTitle = 19001,
  TextStatusBody = 19002,
  TextFilterQuestion = 13076,
  CmdPieceFilter = 13032,
  ButtonsYesNoQuestion = 194,
  AnswerYes = 135,
  MaxAccounts = 15,
  FilterQuestionDelayMs = 5000,
  GiftSecondDelayMs = 2000,
  ScoreRefreshMs = 1000,
  SoundThreadWaitMs = 10000,
  EndPauseMs = 250,
  CreatedShapeCode = 10,
  CreatedLevelIndex = 1,
};
constexpr const char* kCreatedShelf = "--YmCreatedPuzzles";

int AskInBox(IdNum text, int buttons) {
  MessageBox box(nullptr, text, buttons);
  return box.Exec(false);
}

// Loads the picture of the resource; with a factor other than 1 again at
// its size times the factor.
std::unique_ptr<Image> LoadScaledPicture(const char* resource, float factor) {
  auto picture = std::make_unique<Image>();
  Error error = picture->Load(String(resource));
  if (!error.IsOk()) {
    error.MarkSeen();
    return picture;
  }
  if (factor != 1.0f) {
    const Size scaled(int(float(picture->Width()) * factor), int(float(picture->Height()) * factor));
    Error again = picture->Load(String(resource), &scaled);
    again.MarkSeen();
  }
  return picture;
}

}  // namespace

Error KwApp::FolderStatus() {
  const KwAppServices& s = Services();
  if (s.dirPuzzles) s.dirPuzzles();
  return s.folderError ? s.folderError() : Error();
}

void KwApp::SplitAccountRecord(const String& record, String& name, String& flags) {
  const int slash = record.indexOf(QLatin1Char('/'));
  name = slash < 0 ? record : String(record.left(slash));
  flags = slash < 0 ? String() : String(record.mid(slash + 1));
}

void KwApp::LoadAccounts() {
  accounts.Clear();
  Settings* settings = UserSettings();
  if (settings) {
    for (int i = 0; i < MaxAccounts; ++i) {
      const String value = ReadSettingText(*settings, String("Account"), String::number(i));
      if (value.isEmpty()) break;
      String name, flags;
      SplitAccountRecord(value, name, flags);
      if (accounts.Find(name) < 0) accounts.Add(CloudAccount(name, flags));
    }
    const String current = ReadSettingText(*settings, String("Account"), String("current"));
    for (int i = 0; i < accounts.Count(); ++i)
      if (accounts.At(i).Name() == current) accounts.At(i).SetCurrent(true);
    accounts.SetAlias(ReadSettingText(*settings, String("Account"), String("alias")));
  }
  accounts.SetLoaded(true);
}

void KwApp::PlaySound(int slot) {
  if (userOptions.mute.GetBool()) return;
  const ArrayR<int>& off = soundSlots.Muted;
  if (slot >= 0 && slot < off.Count() && off.At(slot) != 0) return;
  SoundSlots::RequestPlay(slot);
}

bool KwApp::IsSoundOn(int slot) {
  if (userOptions.mute.GetBool()) return false;
  const ArrayR<int>& off = soundSlots.Muted;
  if (slot >= 0 && slot < off.Count() && off.At(slot) != 0) return false;
  const String path = soundSlots.FilePath(slot, false);
  return !path.isEmpty() && QFileInfo::exists(path);
}

void KwApp::SaveWindowPos(WinPos& placement, const String& key, QSettings* settings) {
  placement.Save(key.isEmpty() ? String("posBoard") : key, settings);
}

bool KwApp::Start() {
  const KwAppServices& s = Services();
  // 1-2: a folder problem is shown by the check itself.
  Error pending = FolderStatus();
  if (s.checkFolders && !s.checkFolders()) {
    pending.MarkSeen();
    return false;
  }
  SetGameStarted(true);
  // 3-4
  if (!palette) palette.reset(new Palette);
  if (!Properties()) new PropsOfIdStore();  // the application deletes it at its end
  RegisterProgramOptions();
  // 5-7
  CommandLineResult result;
  if (s.cleanTempFolders) s.cleanTempFolders();
  if (System* system = System::Get()) system->ScanScreens();
  result = ReadCommandLine(true);
  if (result.Quits()) return false;
  // 8-11
  LoadAccounts();
  const String style = GetStyle();
  if (!style.isEmpty()) setStyleSheet(style);
  coverCursor = std::make_unique<QCursor>(QPixmap(QStringLiteral(":/icons/covers.png")), 0, 0);
  forbiddenCursor = std::make_unique<QCursor>(Qt::ForbiddenCursor);
  closedHandCursor = std::make_unique<QCursor>(Qt::ClosedHandCursor);
  const float factor = Scaling().Factor();
  pinPicture = LoadScaledPicture(":/icons/pin.png", factor);
  loupePicture = LoadScaledPicture(":/icons/loupe.png", factor);
  // 12
  if (s.checkFolders && !s.checkFolders()) return false;
  // 13: the add-on list, read again
  if (s.loadAddOns) {
    ownAddOns.reset(s.loadAddOns());
    addOns = ownAddOns.get();
  }
  // 14: play goes on without a catalogue
  CatalogueDatabase& catalogue = AppRoles::Catalogue();
  Error opened = catalogue.Open(s.dirPuzzles ? s.dirPuzzles() : String());
  if (!opened.IsOk()) {
    opened.MarkSeen();
    catalogue.Forget();
  }
  // 15-17: the desk application made the empty current game with itself.
  const bool desk = CreateDeskWindow();
  const bool smoke = arguments().contains(QStringLiteral("--smoke"));
  if (desk) {
    ShowDeskWindow();
  } else if (!smoke) {
    // Without a desk window the player sees what the program holds.
    statusWindow.reset(new QLabel(QString(Tr(IdNum(TextStatusBody)))));
    statusWindow->setTextFormat(Qt::PlainText);
    statusWindow->setWindowTitle(QString(Tr(IdNum(TextStatusTitle))));
    statusWindow->setMargin(24);
    statusWindow->show();
  }
  // 18
  result = ReadCommandLine(false);
  if (result.Quits()) return false;
  // 19-21
  AppRoles::Web().Create();
  cloudMade = true;
  AppRoles::Sound().Start(int(QThread::InheritPriority));
  soundsMade = true;
  if (!userOptions.mute.GetBool()) PlaySound(SoundStart);
  // 22: the start-up load, or the batch maker's first puzzle
  if (makeTask.IsEmpty()) {
    if (game && game->Target())
      PostEvn(new EvnCommand(IdNum(CmdStartLoad), 0), game->Target(), Ticks(DelayStartLoadMs));
  } else {
    LoadTaskPuzzle(0);
  }
  // 23-26
  PostEvn(new EvnClipboard(true), DeskObject(), Ticks(DelayClipboardMs));
  globalOptions.programLocation.SetValue(Value(String(QFileInfo(applicationFilePath()).absoluteFilePath())));
  PostEvn(new EvnCommand(IdNum(CmdFillSaveMacro), 0), this, Ticks(DelaySaveMacroMs));
  // An add-on package is outside input: a key found in one never grants
  // the developer features; only their marker file does.
  if (smoke) QTimer::singleShot(0, this, &QCoreApplication::quit);
  return true;
}

void KwApp::LoadTaskPuzzle(int i) {
  const KwAppServices& s = Services();
  const String made = makeTask.PuzzlePath(i);
  if (made.isEmpty()) return;
  String path = made;
  if (s.shelfFolder) path = s.shelfFolder(String(kCreatedShelf)) + "/" + String(QFileInfo(made).fileName());
  // Not looked at here: an unseen failure is shown by the error itself.
  if (game) game->LoadFile(path, CreatedShapeCode, CreatedLevelIndex);
}

bool KwApp::RemakeTaskPuzzle() {
  if (makeTask.IsEmpty() || !makeTask.MakePuzzle(-1)) return false;
  LoadTaskPuzzle(-1);
  return true;
}

void KwApp::End() {
  const KwAppServices& s = Services();
  // 1-2
  if (AppRoles::Web().HasSession()) AppRoles::Web().EndSession();
  PlaySound(SoundEnd);
  if (s.sleepMs)
    s.sleepMs(EndPauseMs);
  else
    Thread::MSleep(EndPauseMs);
  // 3
  globalOptions.WriteAll();
  userOptions.WriteAll();
  // 4-5: the desk's own end keeps its placement under "posBoard".
  if (Animators().end) Animators().end();
  EndDeskWindow();
  if (Settings* settings = UserSettings()) SyncSettings(*settings);
  // 6
  if (AppRoles::Catalogue().IsOpen()) AppRoles::Catalogue().Close();
  // 8
  coverCursor.reset();
  addOns = nullptr;
  ownAddOns.reset();
  statusWindow.reset();
  if (cloudMade) AppRoles::Web().Delete();
  cloudMade = false;
  palette.reset();
  // 9: every poster of sound requests has gone.
  if (soundsMade) AppRoles::Sound().Stop(SoundThreadWaitMs);
  soundsMade = false;
}

void KwApp::OnTick() {
  // A pop-up menu runs its own loop; stepping under it would move what the
  // menu was opened on.
  const AnimatorHooks& hooks = Animators();
  if (Menu::Open() == nullptr && hooks.step) hooks.step();
  const bool playing = game && game->IsPlaying();
  // The sound thread wakes more often while a game is in play.
  if (soundsMade) AppRoles::Sound().SetGameInPlay(playing);
  if (!playing) return;
  const quint32 state = game->HeaderState();
  const KwAppServices& s = Services();

  if (state & CurrentGame::StGiftMessage) {
    const bool animating = hooks.running && hooks.running();
    if (animating && !(state & CurrentGame::StFromSavedGame)) {
      if (!game->GiftText(0).isEmpty()) {
        const String text = game->TakeGiftText(0);
        if (s.showGiftText) s.showGiftText(text);
        if (game->GiftText(1).isEmpty()) game->ClearStateBits(CurrentGame::StGiftMessage);
      }
    }
    if ((state & CurrentGame::StCompleted) && !game->GiftText(1).isEmpty() &&
        game->GiftTimerMs() > GiftSecondDelayMs) {
      const String text = game->TakeGiftText(1);
      if (s.showGiftText) s.showGiftText(text);
    }
  }

  // The question's box runs its own loop, which ticks again.
  static int asking = 0;
  if (game->FilterTimerRunning() && asking == 0) {
    ++asking;
    if (!(state & CurrentGame::StFiltered)) {
      game->StopFilterTimer();
    } else if (!game->GroupDragged() && game->FilterTimerMs() > FilterQuestionDelayMs) {
      // The timer stops whatever the answer, so the question comes once.
      game->StopFilterTimer();
      const int answer = s.askQuestion ? s.askQuestion(IdNum(TextFilterQuestion), ButtonsYesNoQuestion)
                                       : AskInBox(IdNum(TextFilterQuestion), ButtonsYesNoQuestion);
      if (answer == AnswerYes && game && game->Target())
        PostEvn(new EvnCommand(IdNum(CmdPieceFilter), 0), game->Target(), Ticks());
    }
    --asking;
  }

  // Once a second at most; a clock that went back counts as due.
  const qint64 now = qint64(System::ElapsedNs() / 1000000);
  if (scoreTickMark != kNoTickMark && now >= scoreTickMark && now - scoreTickMark < ScoreRefreshMs) return;
  if (!game || game->IsCompleted()) return;
  game->RefreshScore();
  scoreTickMark = now;
}
