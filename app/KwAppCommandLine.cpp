// The program options and the two readings of the command line: the first
// before any window exists (web page, backup), the second once the desk
// window is shown (welcome, help, start-up test, files, the batch maker),
// followed by the first start's agreement, welcome and stock puzzles.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/shell/PropertyStore.h"
#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"

namespace {

// The batch maker's task files end so, in any letter case.
const QLatin1String kTaskSuffix("VaVazo");
const char* const kStartTestText = "Provant que app arranca";
enum : int { ErrNoBackupService = 19121 };

void AddOption(PropsOfIdStore& table, int id, const char* name, const QVariant& value, bool boolean,
               bool kept) {
  POIdParms definition(IdNum(id), QByteArray(name), value);
  definition.SetBoolean(boolean);
  definition.SetFlag(POIdParms::FlagNotStored, !kept);
  definition.SetStore(&table);
  new PropsOfId(definition);  // the table owns it
}

bool StartsWithNoCase(const QString& argument, const char* word) {
  return argument.startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

// A file argument as a shell or a launcher may hand it over: in double
// quotes, with spaces inside them.
QString FileArgument(const QString& argument) {
  QString path = argument;
  while (path.startsWith(QLatin1Char('"'))) path.remove(0, 1);
  while (path.endsWith(QLatin1Char('"'))) path.chop(1);
  return path.trimmed();
}

}  // namespace

KwApp::WebPageOpener KwApp::webPageOpener =
    static_cast<void (*)(Application*, const String&, const WwwParms&)>(&MakeWebUrl);

void KwApp::RegisterProgramOptions(PropsOfIdStore& table) {
  const QVariant none{QString()};
  AddOption(table, PropHelp, "help", none, false, false);
  AddOption(table, PropLang, "lang", none, false, true);
  AddOption(table, PropEula, "eula", none, false, false);
  AddOption(table, PropBlockTracking, "blockTracking", QVariant(0), true, true);
  AddOption(table, PropFullScreen, "fullScreen", QVariant(0), true, true);
  AddOption(table, PropLockRota, "lockRota", none, true, true);
  AddOption(table, PropWakeLock, "wakeLock", QVariant(false), true, true);
  AddOption(table, PropAppInfo, "appInfo", none, false, false);
  AddOption(table, PropViewInGallery, "viewInGallery", QVariant(0), false, false);
  AddOption(table, PropShelfWithGames, "spsh_shelf_with_games", QVariant(0), false, true);
  AddOption(table, PropNeverPlayed, "spsh_never_playd", QVariant(0), false, true);
  AddOption(table, PropNoLabel, "spsh_0_lbl", QVariant(0), false, true);
  AddOption(table, PropLabelText, "spsh_x_lbl", none, false, true);
  AddOption(table, PropAllPuzzles, "spsh_all_puzzles", none, false, true);
  AddOption(table, PropShelfTest, "spsh_test", QVariant(0), false, true);
}

void KwApp::RegisterProgramOptions() {
  if (PropsOfIdStore* table = Properties()) RegisterProgramOptions(*table);
}

QStringList KwApp::ProgramArguments() {
  QStringList list;
  if (CmdLine* record = CmdLine::Current()) {
    ArrayP<String> arguments;
    record->GetArgs(arguments);
    for (int i = 0; i < arguments.Count(); ++i) list << QString(*arguments.At(i));
  }
  return list;
}

CommandLineResult KwApp::ReadCommandLine(bool firstPass) { return ReadCommandLine(firstPass, ProgramArguments()); }

CommandLineResult KwApp::ReadCommandLine(bool firstPass, const QStringList& given) {
  CommandLineResult result;
  QStringList arguments;
  for (const QString& argument : given) arguments << argument.trimmed();

  if (firstPass) {
    for (const QString& argument : arguments) {
      if (argument.startsWith(QLatin1Char('#'))) break;
      if (StartsWithNoCase(argument, "-wwwIndex")) {
        // Opened at once: the program quits before its event loop would
        // deliver a posted request.
        WwwParms parms;
        parms.SetOrigin(QChar('c')).SetFlags(WwwParms::SendNow);
        if (webPageOpener) webPageOpener(this, String("index.html"), parms);
        result.SetQuit(true);
      } else if (StartsWithNoCase(argument, "-backup")) {
        Error error = Services().writeBackup ? Services().writeBackup(String(), String(), String())
                                           : Error(ErrNoBackupService, String());
        // An error nobody clears is shown to the player when it goes away.
        Q_UNUSED(error);
        result.SetQuit(true);
      }
    }
    return result;
  }

  for (const QString& argument : arguments) {
    if (argument.isEmpty()) continue;
    if (argument == QLatin1String("-welcome")) {
      // The welcome's own clipboard offers are not the player's.
      Incrementer hold(&clipboardHold, true, 1);
      if (Services().openWelcome) Services().openWelcome();
    } else if (argument == QLatin1String("-help")) {
      // Stays raised: the help covers the desk for the rest of the run.
      ++clipboardHold;
      AWindow::ShowHelp(String("welcome"), HelpParent(), true);
    } else if (StartsWithNoCase(argument, "@instalGift")) {
      continue;  // the installer reads it
    } else if (argument == QLatin1String("-testSetup")) {
      if (Services().showNotice) Services().showNotice(IdNum(TestSetupDoing), String(kStartTestText), 0, false);
      PostCommand(DeskWindowObject(), IdNum(CmdCloseAll), 0, TestSetupCloseMs);
      result.SetQuit(false);
      return result;
    } else if (!argument.startsWith(QLatin1Char('-'))) {
      const QFileInfo file(FileArgument(argument));
      if (file.suffix().compare(kTaskSuffix, Qt::CaseInsensitive) == 0) {
        const String path(file.absoluteFilePath());
        if (Services().runBatchMaker) return Services().runBatchMaker(path);
        return result;
      }
      if (file.exists()) PostEvn(new EvnSysOpenFile(String(file.absoluteFilePath())), this, Ticks(0));
    }
  }

  // Nobody is there to answer a smoke run's agreement: the first start's
  // windows wait for a start of the player's.
  if (arguments.contains(QLatin1String("--smoke"))) return result;
  firstStart |= 1;
  // A file named on the command line waits for the player's answer to the
  // agreement, which the dialogs' own loops would otherwise open beneath
  // it: a decline ends the start with nothing opened.
  deferring |= 1;
  std::unique_ptr<FirstStartRecord> record = Services().makeFirstStart ? Services().makeFirstStart() : nullptr;
  if (record) result = FirstStartDialogs(*record);
  deferring &= ~1u;
  firstStart &= ~1u;
  return result;
}

CommandLineResult KwApp::FirstStartDialogs(FirstStartRecord& record) {
  CommandLineResult result;
  while (record.AgreementDue()) {
    const int answer = record.AskAgreement();
    if (answer == AnswerShowAgain) continue;
    if (answer != AnswerAgree) {
      result.SetQuit(true);
      return result;
    }
    break;
  }
  if (record.WelcomeDue()) record.ShowWelcome();
  // A failed copy is shown to the player; the game goes on without it.
  Error installed = record.InstallStockPuzzles();
  Q_UNUSED(installed);
  return result;
}

void KwApp::ShowGallery(const String& shelf) {
  Q_UNUSED(shelf);
  // The program's gallery takes this over through the desk's hook; without
  // one (an application made without the gallery windows) the starting
  // puzzle stands in for the player's choice.
  if (game && game->HasPieces()) return;
  if (!Services().loadStartingPuzzle) return;
  // Shown now: a failed picture keeps a copy of its failure, which would
  // keep the failure from showing itself, and the player would meet an
  // empty desk without a word.
  Services().loadStartingPuzzle().ReportIfDue();
}
