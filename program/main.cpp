// Program entry of the game: the hooks of the framework and of the
// subsystems above the application are plugged in before the desk
// application is made.

#include <QtCore/QtGlobal>
#include <cstring>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/help/Help.h"
#include "Ze4/sys/LsanSuppressions.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/AppServices.h"
#include "app/DefaultAnswers.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/BoardDialogs.h"
#include "gallery/AddOnList.h"
#include "gallery/folders/Backup.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/windows/WDir.h"
#include "gallery/windows/WLoad.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "gallery/model/BaseGallery.h"
#include "gallery/model/GalleryCommandSeams.h"
#include "gallery/model/ShelfDrawing.h"
#include "gallery/folders/ShelfOperations.h"
#include "image/Image.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GiftPuzzles.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfArray.h"
#include "gallery/KwDirLocations.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/windows/WDir.h"
#include "gallery/model/WDirWithPuzzles.h"
#include "gallery/model/WVerifyInstaller.h"
#include "net/CatalogueClient.h"
#include "net/Cloud.h"
#include "net/KwCloud.h"
#include "net/KwCloudRoles.h"
#include "platform/EndRequests.h"
#include "platform/Platform.h"
#include "puzzle/files/PuzHeader.h"
#include "platform/Sounds.h"
#include "image/paint/ImagePaint.h"
#include "platform/MachineIdLookup.h"
#include "puzzle/model/PuzzleSeams.h"
#include "windows/BatchMaker.h"
#include "windows/GiftMessage.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/creator/WCreaPuz.h"
#include "windows/install/Doing.h"
#include "windows/install/WCapture.h"
#include "windows/install/WDebugInfo.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/install/WEula.h"
#include "windows/install/WInstallPuz.h"
#include "windows/options/WOptions.h"
#include "windows/options/WOptsAbout.h"
#include "windows/options/WOptsScore.h"
#include "windows/FirstStart.h"
#include "windows/WOperShelf.h"

namespace {

// A smoke run (--smoke) starts the program and ends it once the desk is up,
// to check that it runs; where no display is, it runs on Qt's offscreen
// platform rather than abort.
void PlaceSmokeRun(int argc, char** argv) {
  bool smoke = false;
  for (int i = 1; i < argc && !smoke; ++i) smoke = std::strcmp(argv[i], "--smoke") == 0;
  if (!smoke || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A long rebuild of the catalogue is one of the running operations.
void InstallCatalogueProgress() {
  static Doing* rebuilding = nullptr;
  CatalogueSeams::startProgress = [](IdNum textId, int total) {
    DoingParms parms;
    rebuilding = new Doing(textId, parms);
    rebuilding->SetRange(0, total);
    return parms.id;
  };
  CatalogueSeams::setProgress = [](int, float done) { Doing::SetFractionIfListed(rebuilding, done); };
  CatalogueSeams::finishProgress = [](int id) {
    rebuilding = nullptr;
    Doing::Finish(id);
  };
}

// A shelf file operation's run is one of the running operations.
class ShelfRunProgress final : public ProgressReceiver {
 public:
  ShelfRunProgress(IdNum title, int total) {
    DoingParms parms;
    doing = new Doing(title, parms);
    doing->SetRange(0, total);
    id = parms.id;
  }
  ~ShelfRunProgress() { Doing::Finish(id); }
  void SetFraction(float done) override {
    value = done;
    Doing::SetFractionIfListed(doing, done);
  }
  void SetFractionText(float done, const String& line) override {
    SetText(line);
    SetFraction(done);
  }
  void SetText(const String& line) override {
    text = line;
    if (Doing::IsListed(doing)) doing->SetSubText(line);
  }
  void Refresh() override {
    if (Doing::IsListed(doing)) doing->Refresh();
  }

 private:
  Doing* doing = nullptr;
  int id = 0;
};

// The shelf file operations move files through the gallery, show its shelf
// again after a run, open their window over it and show their progress.
void InstallShelfOperations() {
  ShelfOperationSeams::movePuzzles = [](BaseGallery* gallery, const ArrayP<PuzHeader>& moves, GalleryParms& parms) {
    if (!gallery) return Error(IdNum(ErrShelfNoMover), String());
    return gallery->MovePuzzles(moves, parms);
  };
  ShelfOperationSeams::reopenShelf = [](BaseGallery* gallery) {
    if (gallery) gallery->ReopenShelf();
  };
  ShelfOperationSeams::startProgress = [](IdNum title, int total) -> ProgressReceiver* {
    return new ShelfRunProgress(title, total);
  };
  ShelfOperationSeams::finishProgress = [](ProgressReceiver* progress) {
    delete static_cast<ShelfRunProgress*>(progress);
  };
  WOperShelf::Install([](BaseGallery* gallery) -> Object* { return gallery; });
  // The gallery's file operations on the open shelf show their window.
  GalleryCommandSeams::prepareShelfOperation = [](ShelfOperation& operation, HeaderArray& headers, BaseGallery*) {
    PrepareShelfOperation(operation, &headers, true);
  };
  // A pack puzzle's downloaded file that went is downloaded again.
  ShelfOperationSeams::fetchMissing = [](PuzHeader& header) { return FetchMissingShelfFile(header); };
  // The gallery's arrow at its download link is a running operation.
  GalleryCommandSeams::pointAt = [](int id, const RectF& target) { PointAtTarget(IdNum(id), target, 7); };
}

}  // namespace

int main(int argc, char** argv) {
  PlaceSmokeRun(argc, argv);
  // The language choice, the translator loader and the translated error
  // texts plug into the shell before the application exists.
  InstallLanguageSupport();
  // The help container of the language loads at the start and again at every
  // change of language; the quit and the application's end delete it.
  InstallHelp();
  // Scaled and converting picture draws go through the painter, and icon
  // descriptions in pictures are drawn by the icon code.
  PlugImagePainter();
  InstallIconHooks();
  // Qt signals of controls, menus, timers and the clipboard become events.
  InstallSignalBridge();
  // The start-up questions of the shell (another copy runs, a folder
  // cannot be written) are asked with the framework's boxes.
  InstallMessageBoxes();
  // Every object answers icon, tooltip and message-box queries the game's
  // way, with the game's built-in icons.
  InstallDefaultAnswers();
  // This computer's identity for the web service comes from the system's
  // machine id.
  InstallMachineIdLookup();
  // A folder is shown in the desktop's file browser.
  Platform::InstallHooks();
  // The application's folder locations are the game's, and its notices
  // appear in the progress windows.
  KwAppServices services = KwApp::Services();
  services.makeFolderLocations = &KwDirLocations::Make;
  // The start and the end of play reach the folders and the add-ons
  // through these.
  // "-backup" on the command line: a backup of the puzzle roots. An error
  // nobody looks at reaches the player when it goes.
  services.writeBackup = [](const String&, const String&, const String&) {
    BackupRequest request;
    return WriteBackup(request);
  };
  services.osVersion = &Platform::OsVersion;
  services.dirPuzzles = [] { return GetDirPuzzles(); };
  // A new puzzle id is written only into puzzle files of the player's shelves.
  PuzzleSeams::inPlayerShelves = [](const String& path) { return IsInPlayerShelves(path); };
  // The games of downloaded pack puzzles are kept out of the pack cache.
  PuzzleSeams::savedGamePath = [](const String& folder, const String& file) { return SavedGamePath(folder, file); };
  // A saved game's new picture reaches its item in the open gallery.
  PuzzleSeams::save.replaceGalleryPicture = &WDir::ReplaceOpenGalleryThumbnail;
  // The move journal lives in the global folder.
  PuzzleSeams::journalFolder = [] {
    DirLocations* locations = DirLocations::Get();
    if (!locations) return OwnTempFolder();
    const String folder = locations->DataFolder() + "/Temp";
    Dir(folder).MakePath().MarkSeen();
    return folder;
  };
  services.cleanTempFolders = [] { FolderOps::Get().CleanTempFiles(); };
  services.checkFolders = &KwDirLocations::CheckRegistered;
  services.folderError = &KwDirLocations::RegisteredError;
  services.loadAddOns = []() -> AddOnTexts* {
    auto* list = new AddOnList;
    list->Reload().MarkSeen();
    return list;
  };
  // A shape's icon may come from the installed add-on package of that shape.
  services.addOnEntrySpec = [](const String& kind, const String& name, const String& entry) {
    KwApp* app = KwApp::Get();
    const auto* list = app ? dynamic_cast<const AddOnList*>(app->AddOns()) : nullptr;
    const AddOnPackage* package = list ? list->Find(kind, name) : nullptr;
    return package ? package->EntrySpec(entry) : String();
  };
  services.shelfFolder = [](const String& spec) { return Shelf(spec).GetPath(); };
  services.refreshGalleryShelf = &WDir::RefreshOpenGallery;
  // The catalogue's item store delivers the in-app messages.
  services.itemStore = []() -> Object* { return InfoD::Get(); };
  // The command line's batch maker and welcome, and the first start's record.
  services.runBatchMaker = [](const String& path) { return VaVazo::Run(path); };
  services.openWelcome = &OpenWelcome;
  services.makeFirstStart = &FirstStart::Make;
  KwApp::SetServices(services);
  // The catalogue, the web client and the sound thread are the
  // application's roles, which their subsystems play.
  AppRoleSet roles = AppRoles::Installed();
  roles.catalogue = &InfoDKw::AppCatalogue();
  roles.messages = &InfoDKw::AppMessages();
  // Saved games and puzzle files reach the catalogue; the board marks a
  // desk without one.
  InfoDKw::InstallSeams();
  // The application's folder-and-file service; the catalogue finds the
  // shelf folders and their puzzle files through it.
  KwApp::SetFolders(&FolderOps::Get());
  FolderOps::InstallCatalogueSeams();
  // The catalogue's shelf-thumbnail job finds and makes the gallery's shelf
  // pictures; a picture made moves the gallery's pending refresh closer.
  CatalogueSeams::loadShelfThumb = [](Shelf& shelf, const Size& size, int rows) {
    Image stored;
    return ShelfDrawing::LoadShelfThumb(shelf, size, rows, stored);
  };
  CatalogueSeams::makeShelfThumb = [](Shelf& shelf, const Size& size, int rows) {
    InfoDKwBatch* job = InfoDKwBatch::RunningThumbs();
    return ShelfDrawing::MakeShelfThumb(shelf, size, rows, job ? job->target : nullptr);
  };
  BoardSeams::catalogueOpen = [] { return InfoDKw::Get() != nullptr; };
  roles.web = &Cloud::AppClient();
  roles.versions = &KwCloudRoles::Versions();
  // The web client answers the desk's web command and its quit, the
  // catalogue's pack requests, and names the player in puzzle headers; after
  // every handshake and refresh the catalogue takes the packs offered.
  KwAppDesk::SetWebService(&KwCloudRoles::DeskService());
  CatalogueSeams::web = &CatalogueClient::Get();
  PuzzleSeams::webUserId = [] { return KwCloudRoles::WebUserId(); };
  KwCloud::packsFromCloud = [] {
    if (InfoDKw* catalogue = InfoDKw::Get()) catalogue->UpdatePacksFromCloud(CatalogueSeams::web);
  };
  roles.sound = &Sounds::Output();
  AppRoles::Install(roles);
  // Gift puzzles open from the command line, the desk and the board.
  GiftPuzzles::Install();
  // A second start hands its command line to the copy that runs.
  Startup().instanceKey = &InstanceKey;
  // The end of the session saves the game as the Quit command does.
  Startup().catchEndRequests = &Platform::CatchEndRequests;
  InstallDoingNotices();
  InstallCatalogueProgress();
  InstallShelfOperations();
  // The shelf operations rewrite puzzle files through the creator's writer;
  // the mystery mark's rewrite is theirs.
  FolderOps::puzzleWriter = &RewriteForShelfOperation;
  PuzzleSeams::rewritePuzzleFile = [](const String& path, bool mystery) {
    return FolderOps::Get().RewritePuzzleFile(path, mystery);
  };
  // The board's dialogs open from the desk, the board and the load.
  InstallBoardDialogs();
  // The desk's zoom, diagnostics report, questions, help folders and
  // clipboard picture.
  InstallDeskAnswers();
  // The desk's options command opens the options window on its page.
  WOptions::Install();
  WOptsAbout::SetNoticesOpener([](Object* parent) { new WAdditionalLicenses(parent); });
  // The board's diagnostics key and the add-on's capture tool open their
  // windows.
  WDebugInfo::Install();
  WCapture::Install();
  // A puzzle, pack, backup or add-on file opened from elsewhere goes to its
  // installer; the desk's notices read the agreement's texts.
  WInstallPuz::Install();
  WEula::Install();
  // A click on the mini score opens the scores window, its menu the score's
  // web page; the board's pause screen counts the open scores windows.
  WOptsScore::Install();
  // The desk's creator command opens the creator window; a picture opened,
  // dropped or pasted on the desk opens the creator's editing desk, and the
  // mini image shows the part of the picture being made into a puzzle.
  WCreaPuz::Install();
  // The puzzle maker's written puzzles enter the catalogue; its gift terms
  // are the agreement window in its gift form.
  CreatorSeams::Install();
  CreatorSeams::giftTerms = [](AWindow* parent) {
    int answer = 0;
    new WEula(parent, answer, true);
    return answer == WEula::kAgree;
  };
  // A gift sent by mail goes to the desktop's mail program.
  CreatorSeams::openMail = &Platform::OpenMail;
  // The gift page's messages are written in the message editor, and a
  // received gift shows them in the message window.
  WMsgGift::Install();
  // A task file's puzzles are made by the batch maker, on a puzzle maker's
  // machine only.
  VaVazo::Install();
  // The gallery's puzzle-folder command opens the search window or brings
  // it back; the desk's folder report command opens the report.
  GalleryCommandSeams::openPuzzleFolders = [](BaseGallery*) { WDirWithPuzzles::OpenOrRaise(); };
  // The shelf buttons of the puzzle-folder window, the installers and the
  // puzzle maker open the gallery as a modal shelf chooser.
  WDir::InstallShelfChooser();
  // The desk's gallery button, its menu, the start without a game to take
  // up and a failed load open the gallery.
  WDir::InstallGallery();
  WVerifyInstaller::Install();
  // A new game from the gallery or from a handed-over puzzle file is set up
  // in the load window.
  WLoad::Install();
  return RunProgram(argc, argv, &CreateApplication);
}
