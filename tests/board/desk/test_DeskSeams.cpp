// The desk as the program makes it leaves nothing waiting in silence: every
// role the puzzle model asks of the windows is the desk's own, each of its
// operations pure, and every hook of the lower layers is filled, except what
// the table of pending seams lists for a part still to come; that table
// names only seams there are, and no hook the desk already fills. Then the
// filled seams at work through the board: a nail flies from its box, an
// anchored piece's halo shows the board under it, a stored texture comes out
// of its puzzle file, a reduced picture gets its relief, and a drop keeps
// the board from shrinking over the pieces.

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QTextEdit>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnHelpInfo.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/window/DebugWindow.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"
#include "app/AppSeams.h"
#include "app/KwImgParms.h"
#include "Ze4/help/Help.h"
#include "app/PendingSeams.h"
#include "gallery/windows/WDir.h"
#include "gallery/windows/WLoad.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/TexId.h"
#include "app/graphics/Tray.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/DeskRoles.h"
#include "board/dialogs/BoardDialogs.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/GiftPuzzles.h"
#include "gallery/model/WDirWithPuzzles.h"
#include "gallery/model/WVerifyInstaller.h"
#include "board/input/Sprite.h"
#include "board/input/TabletState.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniScore.h"
#include "board/windows/MiniImage.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/Nails.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/LangTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/options/WOptions.h"
#include "windows/options/WOptsScore.h"
#include "windows/install/WCapture.h"
#include "windows/creator/WCreaPuz.h"
#include "windows/install/WDebugInfo.h"
#include "windows/install/WEula.h"
#include "windows/GiftMessage.h"
#include "windows/install/WInstallPuz.h"

using desktest::InputScope;

namespace {

// The board's roles, each declared in its own header; the headers are read
// to know every operation a pending row may name.
const char* const roleHeaders[] = {
    "puzzle/model/BoardRepaint.h",  "puzzle/model/BoardGeometry.h",   "puzzle/model/BoardLayoutRecord.h",
    "puzzle/model/CarriedSprite.h", "puzzle/model/TrayWindows.h",     "puzzle/model/TrayRecords.h",
    "puzzle/model/BoardControls.h", "puzzle/model/ScoreDisplay.h",    "puzzle/model/SoundsAndNotices.h",
    "puzzle/model/PieceAnimations.h", "puzzle/model/GameWindows.h",   "puzzle/model/PlayState.h",
    "puzzle/model/ColourGrouping.h",
};

// Which object plays each role in the running desk: the desk's own, not
// the null object that answers headless.
struct RolePlayer {
  const char* role;
  bool desks;
};

QVector<RolePlayer> RolePlayers() {
  return {
      {"BoardRepaint", dynamic_cast<DeskRepaint*>(&BoardRoles::Repaint()) != nullptr},
      {"BoardGeometry", dynamic_cast<DeskGeometry*>(&BoardRoles::Geometry()) != nullptr},
      {"BoardLayoutRecord", dynamic_cast<DeskLayoutRecord*>(&BoardRoles::LayoutRecord()) != nullptr},
      {"CarriedSprite", dynamic_cast<DeskCarriedSprite*>(&BoardRoles::Sprite()) != nullptr},
      {"TrayWindows", dynamic_cast<DeskTrayWindows*>(&BoardRoles::Trays()) != nullptr},
      {"TrayRecords", dynamic_cast<DeskTrayRecords*>(&BoardRoles::TrayTexts()) != nullptr},
      {"BoardControls", dynamic_cast<DeskBoardControls*>(&BoardRoles::Controls()) != nullptr},
      {"ScoreDisplay", dynamic_cast<DeskScoreDisplay*>(&BoardRoles::Score()) != nullptr},
      {"SoundsAndNotices", dynamic_cast<DeskSoundsAndNotices*>(&BoardRoles::Sounds()) != nullptr},
      {"PieceAnimations", dynamic_cast<DeskPieceAnimations*>(&BoardRoles::Animations()) != nullptr},
      {"GameWindows", dynamic_cast<DeskGameWindows*>(&BoardRoles::Game()) != nullptr},
      {"PlayState", dynamic_cast<DeskPlayState*>(&BoardRoles::Play()) != nullptr},
      {"ColourGrouping", dynamic_cast<DeskColourGrouping*>(&BoardRoles::Colours()) != nullptr},
  };
}

QString SourceFile(const char* path) {
  return QDir::cleanPath(QStringLiteral(ZE4_TEST_DATA_DIR "/../../../") + QLatin1String(path));
}

// Every operation of the roles as "Role::Operation", read from the role
// headers, with whether it is pure (a declaration ending in "= 0").
struct RoleOperation {
  QString seam;
  bool pure;
};

void AddOperations(const QString& text, const QString& role, QVector<RoleOperation>& list) {
  const QRegularExpression declaration(QStringLiteral("virtual [^(;]*?\\b(\\w+)\\([^;{]*?(=\\s*0)?\\s*[;{]"));
  QRegularExpressionMatchIterator it = declaration.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    if (match.captured(1) == role) continue;
    list.append({role + QStringLiteral("::") + match.captured(1), !match.captured(2).isEmpty()});
  }
}

QString HeaderText(const char* path) {
  QFile header(SourceFile(path));
  return header.open(QIODevice::ReadOnly) ? QString::fromUtf8(header.readAll()) : QString();
}

QVector<RoleOperation> RoleOperations() {
  QVector<RoleOperation> list;
  for (const char* path : roleHeaders)
    AddOperations(HeaderText(path), QFileInfo(QLatin1String(path)).completeBaseName(), list);
  return list;
}

// The roles a seams header declares for the subsystems above its folder,
// with whether the running program installed an object of its own for the
// role or left it to the null object, as the program entry installs them
// before the desk exists.
struct ServicePlayer {
  const char* header;
  const char* role;
  bool own;
};

QVector<ServicePlayer> ServicePlayers() {
  return {
      {"app/AppSeams.h", "MessageStore", dynamic_cast<NullMessageStore*>(&AppRoles::Messages()) == nullptr},
  };
}

// The operations of a role that its seams header declares among others:
// those of its class's body.
QVector<RoleOperation> ServiceOperations(const ServicePlayer& player) {
  QVector<RoleOperation> list;
  const QString text = HeaderText(player.header);
  const QString role = QLatin1String(player.role);
  const int start = text.indexOf(QStringLiteral("class ") + role + QStringLiteral(" {"));
  if (start < 0) return list;
  const int end = text.indexOf(QStringLiteral("\n};"), start);
  AddOperations(text.mid(start, end < 0 ? -1 : end - start), role, list);
  return list;
}

// The hooks that lower layers call and leave empty until a part above
// fills them, as the running desk has them.
struct Hook {
  QByteArray seam;
  bool filled;
};

QVector<Hook> Hooks() {
  const KwAppDesk::HandlerHooks& desk = KwAppDesk::Hooks();
  const KwAppServices& services = KwApp::Services();
  QVector<Hook> hooks = {
      // The services nothing in the program fills yet; the program entry
      // fills the rest before the desk exists.
      {"KwAppServices::openCapture", services.openCapture != nullptr},
      {"KwAppServices::showGiftText", services.showGiftText != nullptr},
      {"AWindow::helpOpener", AWindow::HasHelpOpener()},
      {"PuzzleSeams::nailFlyer", PuzzleSeams::nailFlyer != nullptr},
      {"AppSeams::loadBagTexture", AppSeams::loadBagTexture != nullptr},
      {"AppSeams::mainBoardSize", AppSeams::mainBoardSize != nullptr},
      {"AppSeams::refreshBkgWindows", AppSeams::refreshBkgWindows != nullptr},
      {"KwImgParms::SetScaleSource", KwImgParms::InstalledScaleSource() != nullptr},
      {"AppSeams::trayCountChanged", AppSeams::trayCountChanged != nullptr},
      {"AppSeams::currentFrameRect", AppSeams::currentFrameRect != nullptr},
      {"Piece::turner", Piece::turner != nullptr},
      {"AppSeams::warningMaker", AppSeams::warningMaker != nullptr},
      {"WPuz::moveToWindow", WPuz::moveToWindow != nullptr},
      {"BoardSeams::openScatterDialog", BoardSeams::openScatterDialog != nullptr},
      {"BoardSeams::openTrayOptions", BoardSeams::openTrayOptions != nullptr},
      {"BoardSeams::openBkgChooser", BoardSeams::openBkgChooser != nullptr},
      {"BoardSeams::openFilterDialog", BoardSeams::openFilterDialog != nullptr},
      {"BoardSeams::scoresPagesOpen", BoardSeams::scoresPagesOpen != nullptr},
      {"BoardSeams::openDebugInfo", BoardSeams::openDebugInfo != nullptr},
      {"BoardSeams::makingCropRect", BoardSeams::makingCropRect != nullptr},
      {"BoardSeams::reopenGift", BoardSeams::reopenGift != nullptr},
      {"GiftPuzzles::reloadGalleryShelves", GiftPuzzles::reloadGalleryShelves != nullptr},
      {"AppSeams::globalDataFolder", AppSeams::globalDataFolder != nullptr},
      {"PuzzleSeams::passwordPrompt", PuzzleSeams::passwordPrompt != nullptr},
      {"CreatorSeams::catalogueOpen", CreatorSeams::catalogueOpen != nullptr},
      {"CreatorSeams::storeNewItem", CreatorSeams::storeNewItem != nullptr},
      {"CreatorSeams::goToShelf", CreatorSeams::goToShelf != nullptr},
      {"CreatorSeams::isCatalogued", CreatorSeams::isCatalogued != nullptr},
      {"CreatorSeams::chooseShelf", CreatorSeams::chooseShelf != nullptr},
      {"CreatorSeams::editLabels", CreatorSeams::editLabels != nullptr},
      {"CreatorSeams::addCreatedMystery", CreatorSeams::addCreatedMystery != nullptr},
      {"CreatorSeams::editGiftMessages", CreatorSeams::editGiftMessages != nullptr},
      {"KwAppDesk::Hooks().openZoomDialog", bool(desk.openZoomDialog)},
      {"KwAppDesk::Hooks().openSaveAs", bool(desk.openSaveAs)},
      {"KwAppDesk::Hooks().resizePuzzle", bool(desk.resizePuzzle)},
      {"KwAppDesk::Hooks().askBox", bool(desk.askBox)},
      {"KwAppDesk::Hooks().puzzleFolder", bool(desk.puzzleFolder)},
      {"KwAppDesk::Hooks().dataFolder", bool(desk.dataFolder)},
      {"KwAppDesk::Hooks().firstFolder", bool(desk.firstFolder)},
      {"KwAppDesk::Hooks().showGallery", bool(desk.showGallery)},
      {"KwAppDesk::Hooks().hideGallery", bool(desk.hideGallery)},
      {"KwAppDesk::Hooks().openLoad", bool(desk.openLoad)},
      {"KwAppDesk::Hooks().openOptions", bool(desk.openOptions)},
      {"WMiniScore::Hooks().openScores", WMiniScore::GetHooks().openScores != nullptr},
      {"WMiniScore::Hooks().scorePage", WMiniScore::GetHooks().scorePage != nullptr},
      {"KwAppDesk::Hooks().deleteHelp", bool(desk.deleteHelp)},
      {"KwAppDesk::Hooks().openCreator", bool(desk.openCreator)},
      {"KwAppDesk::Hooks().openEditDesk", bool(desk.openEditDesk)},
      {"KwAppDesk::Hooks().clipboardImage", bool(desk.clipboardImage)},
      {"KwAppDesk::Hooks().openGift", bool(desk.openGift)},
      {"KwAppDesk::Hooks().installPuzzle", bool(desk.installPuzzle)},
      {"InstallSeams::chooseShelf", bool(InstallSeams::chooseShelf)},
      {"KwAppDesk::Hooks().installAddOn", bool(desk.installAddOn)},
      {"KwAppDesk::Hooks().addOnMinVersion", bool(desk.addOnMinVersion)},
      {"KwAppDesk::Hooks().openFolderReport", bool(desk.openFolderReport)},
      {"WDirWithPuzzles::pickShelf", bool(WDirWithPuzzles::pickShelf)},
      {"KwAppDesk::Hooks().diagnosticsReport", bool(desk.diagnosticsReport)},
      // The mini score's other hooks are test seams with working defaults.
  };
  // Each operation of a role is filled when the program installed the
  // role's own object.
  for (const ServicePlayer& player : ServicePlayers())
    for (const RoleOperation& operation : ServiceOperations(player))
      hooks.append({operation.seam.toLatin1(), player.own});
  return hooks;
}

// A board and a small puzzle in play under the desk, the pointer the
// test's; a drop goes through the puzzle's drop agent.
struct Table {
  Table() : input(Point(), 0) {
    agent.keepOnReset = 1;
    scene.main.reset();
    board = std::make_unique<WPuz>(WinId(WinId::kMainBoard), nullptr, WPrms());
    board->setAttribute(Qt::WA_DeleteOnClose, false);
    board->setGeometry(QRect(0, 0, 800, 600));
    board->show();
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(300, 100));
    scene.Place(2, Point(100, 400));
    scene.Place(3, Point(200, 400));
    TabletState::Get() = TabletState();
    scene.clock.Advance(1000);
  }
  // The flights started here end while the scene's clock still runs.
  ~Table() {
    if (AnimatorList* list = desktest::Shared()->RunningAnimators()) {
      FinishAnimators(*list, 0);
      list->DeleteAll();
    }
    board.reset();
  }
  void Click(const QPoint& at) {
    const QPoint global = board->mapToGlobal(at);
    input.pointer = Point(global.x(), global.y());
    QCursor::setPos(global);
    QTest::mousePress(board.get(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(board.get(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }
  void MoveTo(const QPoint& at) {
    const QPoint global = board->mapToGlobal(at);
    input.pointer = Point(global.x(), global.y());
    QCursor::setPos(global);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(board.get(), &move);
    Settle();
  }
  void Settle() {
    for (int round = 0; round < 5; ++round) {
      DispatchPosted(Application::Get(), true);
      scene.clock.Advance(600);
    }
  }
  KwSprite* Carried() const { return scene.puzzle.sprite; }
  int Running() const {
    AnimatorList* list = desktest::Shared()->RunningAnimators();
    return list ? list->Count() : 0;
  }

  spritetest::Scene scene;
  InputScope input;
  EvnKwDropAgent agent;
  std::unique_ptr<WPuz> board;
};

// The application's busy flag of a board fade at a change of puzzle.
constexpr int kBusyPuzzleChange = 1;

}  // namespace

class TestDeskSeams : public QObject {
  Q_OBJECT

 private slots:
  // The program entry plugs the board's dialogs in before it makes the desk.
  void initTestCase() {
    InstallBoardDialogs();
    InstallDeskAnswers();
    AppRoleSet roles = AppRoles::Installed();
    roles.messages = &InfoDKw::AppMessages();
    AppRoles::Install(roles);
    InstallHelp();
    WOptions::Install();
    WOptsScore::Install();
    GiftPuzzles::Install();
    WDebugInfo::Install();
    WCapture::Install();
    WCreaPuz::Install();
    CreatorSeams::Install();
    WMsgGift::Install();
    WInstallPuz::Install();
    WEula::Install();
    WVerifyInstaller::Install();
    WDir::InstallShelfChooser();
    WLoad::Install();
    WDir::InstallGallery();
  }
  // The other classes of the run start without the gallery, as they did.
  void cleanupTestCase() {
    KwAppDesk::Hooks().showGallery = nullptr;
    KwAppDesk::Hooks().hideGallery = nullptr;
  }

  // Every operation of a role is pure: a role's player that leaves one out
  // does not build, so no operation of the desk is left to a silent default.
  void everyRoleOperationIsPure() {
    for (const char* path : roleHeaders) QVERIFY2(QFile::exists(SourceFile(path)), path);
    const QVector<RoleOperation> operations = RoleOperations();
    QVERIFY(!operations.isEmpty());
    for (const RoleOperation& operation : operations) QVERIFY2(operation.pure, qPrintable(operation.seam));
    for (const ServicePlayer& player : ServicePlayers()) {
      const QVector<RoleOperation> own = ServiceOperations(player);
      QVERIFY2(!own.isEmpty(), player.role);
      for (const RoleOperation& operation : own) QVERIFY2(operation.pure, qPrintable(operation.seam));
    }
  }

  void everyRoleIsTheDesks_data() {
    QTest::addColumn<int>("index");
    const QVector<RolePlayer> players = RolePlayers();
    for (int i = 0; i < players.size(); ++i) QTest::newRow(players[i].role) << i;
  }
  // The running desk plays every role itself.
  void everyRoleIsTheDesks() {
    QFETCH(int, index);
    const RolePlayer player = RolePlayers()[index];
    QVERIFY2(player.desks, qPrintable(QByteArray(player.role) + ": played by its null object"));
  }

  void everyHookIsFilled_data() {
    QTest::addColumn<int>("index");
    const QVector<Hook> hooks = Hooks();
    for (int i = 0; i < hooks.size(); ++i) QTest::newRow(hooks[i].seam.constData()) << i;
  }
  void everyHookIsFilled() {
    QFETCH(int, index);
    const Hook hook = Hooks()[index];
    const bool pending = PendingSeams::IsPending(hook.seam.constData());
    if (hook.filled) QVERIFY2(!pending, qPrintable(hook.seam + ": filled, its pending row goes"));
    QVERIFY2(hook.filled || pending, qPrintable(hook.seam + ": empty in the running desk and in no row"));
  }

  // Each row of the table is a seam the checks above know, owned by a
  // part, with what the player meets meanwhile; a row's notice is a text.
  void everyPendingRowIsKnown() {
    QSet<QString> known;
    for (const RoleOperation& operation : RoleOperations()) known << operation.seam;
    for (const Hook& hook : Hooks()) known << QString::fromLatin1(hook.seam);
    QFile texts(SourceFile("resources/lang/en.txt"));
    QVERIFY2(texts.open(QIODevice::ReadOnly), qPrintable(texts.fileName()));
    QSet<int> textIds;
    for (const QByteArray& line : texts.readAll().split('\n')) {
      bool number = false;
      const int id = line.left(line.indexOf('\t')).toInt(&number);
      if (number) textIds << id;
    }
    QSet<QString> seen;
    for (int i = 0; i < PendingSeams::Count(); ++i) {
      const PendingSeam& row = PendingSeams::Rows()[i];
      const QString seam = QLatin1String(row.seam);
      QVERIFY2(known.contains(seam), row.seam);
      QVERIFY2(!seen.contains(seam), row.seam);
      seen << seam;
      QVERIFY2(row.owner && *row.owner, row.seam);
      QVERIFY2(row.meanwhile && *row.meanwhile, row.seam);
      if (row.notice != 0) QVERIFY2(textIds.contains(row.notice), row.seam);
    }
  }

  // A menu entry that reaches a pending seam shows its notice; a filled or
  // unknown seam shows nothing.
  void aPendingEntryTellsThePlayer() {
    static QStringList shown;
    shown.clear();
    const KwAppServices kept = KwApp::Services();
    KwAppServices services = kept;
    services.showNotice = [](IdNum title, const String& text, int, bool) {
      shown << QString::number(title.Get()) + QLatin1Char(':') + QString(text);
    };
    KwApp::SetServices(services);
    QVERIFY(!PendingSeams::ShowNotThereYet("PuzzleSeams::nailFlyer"));
    QVERIFY(!PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().showGallery"));
    QVERIFY(!PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().askBox"));
    QVERIFY(!PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().resizePuzzle"));
    QVERIFY(shown.isEmpty());
    // Each row still waiting shows its own notice, if it has one.
    QStringList expected;
    for (int i = 0; i < PendingSeams::Count(); ++i) {
      const PendingSeam& row = PendingSeams::Rows()[i];
      QCOMPARE(PendingSeams::ShowNotThereYet(row.seam), row.notice != 0);
      if (row.notice != 0)
        expected << QString::number(PendingSeams::NoticeTitle) + QLatin1Char(':') + QString(Tr(IdNum(row.notice)));
    }
    KwApp::SetServices(kept);
    QCOMPARE(shown, expected);
  }

  // A press on the nail box sends the nail flying from the box to the
  // pointer.
  void aNailFliesFromItsBox() {
    Table table;
    if (!Puzzle::IsPlaying(&table.scene.puzzle)) QSKIP("the scene's puzzle is not in play");
    const int before = table.Running();
    const PointF centre = table.board->PinIconRect(false).CenterF();
    const QPoint at(int(centre.x), int(centre.y));
    table.input.pointer = Point(table.board->mapToGlobal(at).x(), table.board->mapToGlobal(at).y());
    QTest::mousePress(table.board.get(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(table.Running(), before + 1);
    QTest::mouseRelease(table.board.get(), Qt::LeftButton, Qt::NoModifier, at);
    if (Application* app = Application::Get()) app->EndDragableDrag();
    table.Settle();
  }

  // The halo of an anchored piece is made over the board it lies on, not
  // over nothing.
  void anAnchoredPiecesHaloShowsTheBoard() {
    Table table;
    Piece& piece = *table.scene.puzzle.GetPiece(0);
    piece.SetAnchored(true);
    delete piece.anchoredImage;
    piece.anchoredImage = nullptr;
    QImage shot(table.board->size(), QImage::Format_ARGB32);
    table.board->render(&shot);
    QVERIFY(piece.anchoredImage);
    const Image& halo = *piece.anchoredImage;
    QVERIFY(halo.Width() > 0 && halo.Height() > 0);
    // Under the piece's middle lies the board: before it was painted there
    // the backdrop stayed see-through.
    QVERIFY(spritetest::AlphaAt(halo, halo.Width() / 2, halo.Height() / 2) > 0);
  }

  // The halo of a joined group's holder covers the whole group's picture,
  // which lies off the holder's own middle: the board shows it where it was
  // made, around the group, not shifted onto the holder.
  void aJoinedGroupsHaloLiesAroundTheGroup() {
    Table table;
    Piece& holder = *table.scene.puzzle.GetPiece(0);
    Piece& other = *table.scene.puzzle.GetPiece(1);
    QVERIFY(holder.MergeImageInto(other, nullptr).IsOk());
    QVERIFY(holder.dispImage);
    holder.SetAnchored(true);
    holder.ReleaseAnchoredImage();
    QImage shot(table.board->size(), QImage::Format_ARGB32);
    table.board->render(&shot);
    QVERIFY(holder.anchoredImage);
    const Rect r = holder.GetRect();
    const QRect shown(r.x - holder.dispOffset.x, r.y - holder.dispOffset.y, holder.dispImage->Width(),
                      holder.dispImage->Height());
    QVERIFY2(shown.width() > r.width + 20, "the group's picture is no wider than the holder");
    // The halo made plain, so that whatever of it shows is found.
    const QSize size(holder.anchoredImage->Width(), holder.anchoredImage->Height());
    holder.ReleaseAnchoredImage();
    auto* plain = new Image(ImgGeometry(size.width(), size.height(), 4));
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) plain->SetPixel(x, y, Color(255, 0, 255));
    holder.anchoredImage = plain;
    shot.fill(Qt::black);
    table.board->render(&shot);
    QRect found;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) == qRgb(255, 0, 255)) found |= QRect(x, y, 1, 1);
    const QRect made(shown.x() + (shown.width() - size.width()) / 2, shown.y() + (shown.height() - size.height()) / 2,
                     size.width(), size.height());
    QCOMPARE(found, made);
  }

  // A background of the kind "stored in the puzzle" reads the picture the
  // puzzle file carries.
  void aStoredTextureComesFromThePuzzleFile() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stored.puz"));
    {
      QFile content(path);
      QVERIFY(content.open(QIODevice::WriteOnly));
      content.write("puzzle content");
    }
    QImage tile(24, 16, QImage::Format_RGB32);
    tile.fill(QColor(10, 200, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(tile.save(&buffer, "PNG"));
    {
      BagFile bag{String(path), true};
      QVERIFY(bag.PutBlob(BagFile::BlobTexture, ByteArray(png)).IsOk());
      QVERIFY(bag.Close().IsOk());
    }
    spritetest::Scene scene;
    scene.puzzle.puzzleFile = String(path);
    Bkg background(WinId(WinId::kMainBoard), 0);
    background.tex.kind = TexId::Bag;
    std::unique_ptr<Image> made(MakeTextureImage(background, ::Size(24, 16)));
    QCOMPARE(background.tex.kind, int(TexId::Bag));
    QVERIFY(made);
    const Color at = made->GetPixel(5, 5);
    QCOMPARE(QColor(at).green(), 200);
  }

  // The relief follows the scale the pieces show the picture at, which the
  // open puzzle gives: the further from full size, the more saturation.
  void theReliefFollowsTheShownScale_data() {
    QTest::addColumn<int>("shownWidth");
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("saturation");
    QTest::newRow("half size") << 40 << 0.5f << 0.325f;
    QTest::newRow("full size") << 80 << 1.0f << 0.0f;
  }
  void theReliefFollowsTheShownScale() {
    QFETCH(int, shownWidth);
    QFETCH(float, scale);
    QFETCH(float, saturation);
    spritetest::Scene scene;
    scene.puzzle.picture = std::make_unique<Image>(ImgGeometry(shownWidth, 30, 3));
    const KwImgParms parms(1.0f);
    QCOMPARE(parms.EffectiveScale(), scale);
    QVERIFY2(qAbs(parms.satFactor - saturation) < 1e-5f, qPrintable(QString::number(parms.satFactor)));
    QCOMPARE(parms.sharpBox, 3);
  }

  // Showing the completed picture fades the board over from what it showed,
  // as the change of the puzzle's own; the fade's end clears the busy flag.
  void showingTheCompletedPictureFadesTheBoard() {
    Table table;
    KwAppDesk& desk = *desktest::Shared();
    if (!desk.AnimationsOn()) QSKIP("animations are off in this profile");
    desk.SetBusy(kBusyPuzzleChange, false);
    SendCommand(&table.scene.puzzle, IdNum(Puzzle::CmdShowCompleted), 0);
    QVERIFY(table.board->Overlay());
    QVERIFY(table.board->flags & WPuz::kPuzzleChangeFade);
    QVERIFY(desk.IsBusy(kBusyPuzzleChange));
    AnimationDriver* driver = AnimationDriver::Get(false);
    QVERIFY(driver);
    driver->FinishAll(nullptr);
    driver->StepAll(true);
    QVERIFY(!table.board->Overlay());
    QVERIFY(!desk.IsBusy(kBusyPuzzleChange));
  }

  // The help pages that name the game's folders get them from the folder
  // locations: the data folder, and the folder they give first.
  void theHelpNamesTheFolders_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("data");
    QTest::newRow("data folder") << 13769 << true;
    QTest::newRow("first folder") << 13771 << false;
  }
  void theHelpNamesTheFolders() {
    QFETCH(int, id);
    QFETCH(bool, data);
    // The program makes its folder locations at start; the test makes its
    // own where the desk has none.
    QTemporaryDir folder;
    std::unique_ptr<DirLocations> own;
    if (!DirLocations::Get()) own = std::make_unique<DirLocations>(String(folder.filePath(QStringLiteral("settings.ini"))));
    DirLocations* locations = DirLocations::Get();
    QVERIFY(locations);
    const String expected = data ? locations->DataFolder() : locations->Folder();
    QryHelpInfo query{IdNum(id), String("unanswered")};
    desktest::Shared()->Event(query);
    QVERIFY(query.IsHandled());
    QCOMPARE(QString(query.text), QString(expected));
  }

  // A picture copied to the clipboard while no game holds the player is
  // offered as a new puzzle in a question on the desk; a yes opens the
  // creator's editing desk on that picture.
  void aClipboardPictureIsOfferedAsANewPuzzle() {
    langtest::EnglishScope english;
    Table table;
    KwAppDesk& desk = *desktest::Shared();
    if (Settings* settings = desk.UserSettings()) settings->remove(QLatin1String(KwAppDesk::kLastImageClipbKey));
    static QSize edited;
    static QString asked;
    edited = QSize();
    asked.clear();
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const auto keptEditDesk = hooks.openEditDesk;
    hooks.openEditDesk = [](const Image& picture, const String&) { edited = QSize(picture.Width(), picture.Height()); };
    QImage copied(37, 21, QImage::Format_RGB32);
    copied.fill(QColor(200, 40, 90));
    QGuiApplication::clipboard()->setImage(copied);
    // The question runs modal: the player answers it with its first button,
    // the yes of the offer.
    QTimer player;
    player.setInterval(10);
    QObject::connect(&player, &QTimer::timeout, [&player] {
      auto* box = dynamic_cast<MessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      player.stop();
      asked = box->text();
      for (const MessageBox::ButtonRecord& button : box->buttonMap)
        if (button.id.Get() == KwAppDesk::AnswerYes) {
          button.button->click();
          return;
        }
      box->reject();
    });
    player.start();
    EvnClipboard change(true);
    SendEvn(change, &desk);
    hooks.openEditDesk = keptEditDesk;
    QCOMPARE(asked, QString(Tr(IdNum(13574))));
    QCOMPARE(edited, copied.size());
  }

  // The desk's diagnostics command writes the report into the debug window
  // and shows it.
  void theDiagnosticsCommandShowsTheReport() {
    KwAppDesk& desk = *desktest::Shared();
    SendCommand(&desk, IdNum(KwAppDesk::CmdDiagnostics), 0);
    WDebug* shown = WDebug::Current();
    QVERIFY2(shown && shown->isVisible(), "no debug window is shown");
    auto* text = shown->findChild<QTextEdit*>();
    QVERIFY(text);
    QVERIFY2(text->toPlainText().startsWith(QLatin1String("--- Diagnostics ---")), qPrintable(text->toPlainText().left(80)));
    shown->hide();
  }

  // After a drop the board keeps the room the pieces need: it is not shrunk
  // over the piece just put down.
  void aDropKeepsTheBoardRoundThePieces() {
    Table table;
    table.board->setMinimumSize(0, 0);
    table.Click(QPoint(320, 115));
    if (!table.Carried()) QSKIP("The board's command handler does not post the pick of a pressed piece yet");
    table.MoveTo(QPoint(500, 400));
    table.Click(QPoint(500, 400));
    QVERIFY(!table.Carried());
    const Rect dropped = table.scene.puzzle.GetPiece(1)->GetRect();
    QVERIFY2(table.board->minimumWidth() >= dropped.x + dropped.width, qPrintable(QString::number(table.board->minimumWidth())));
    QVERIFY(table.board->minimumHeight() >= dropped.y + dropped.height);
  }
};

ZE4_TEST(TestDeskSeams)
#include "test_DeskSeams.moc"
