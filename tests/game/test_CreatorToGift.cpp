// A picture of the player's own, from the gallery's create button to a gift
// a friend opens: the picture loaded in the creator window, a text typed on
// it in the text editor, the puzzle saved to a shelf made in the new-shelf
// box, found in the gallery and played to its end with the mouse; then from
// the desk's menu a gift of the same picture with its messages, and that
// gift file handed to the program on another machine, which files it, starts
// it and shows the message. Each step is checked on the windows as shown.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <functional>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/options/UserOptions.h"
#include "board/desk/DeskWindow.h"
#include "board/menus/DeskMenuBar.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GiftPuzzles.h"
#include "gallery/windows/WDir.h"
#include "gallery/windows/WLoad.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/game/PlayKit.h"
#include "tests/windows/install/utility/UtilityTestKit.h"
#include "windows/GiftMessage.h"
#include "windows/NewShelfBox.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/TxtImage.h"
#include "windows/creator/WCreaPuz.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEdit.h"
#include "windows/creator/WEditDlg.h"
#include "windows/creator/WEditTxtImage.h"
#include "windows/install/WEula.h"
#include "windows/install/WSplash.h"

namespace creatortogift {

constexpr int kAnswerOk = 130;

// The creator's seams and the desk's hooks as the program entry fills
// them, put back when the test ends.
struct ProgramSeams {
  ProgramSeams()
      : hooks(KwAppDesk::Hooks()),
        services(KwApp::Services()),
        creaPuz(WCreaPuz::Hooks()),
        chooseShelf(CreatorSeams::chooseShelf),
        goToShelf(CreatorSeams::goToShelf),
        editLabels(CreatorSeams::editLabels),
        catalogueOpen(CreatorSeams::catalogueOpen),
        isCatalogued(CreatorSeams::isCatalogued),
        storeNewItem(CreatorSeams::storeNewItem),
        giftTerms(CreatorSeams::giftTerms),
        editGiftMessages(CreatorSeams::editGiftMessages),
        addCreatedMystery(CreatorSeams::addCreatedMystery),
        ask(CreatorSeams::ask),
        saveFileName(CreatorSeams::saveFileName),
        showInFolder(CreatorSeams::showInFolder) {
    WCreaPuz::Install();
    CreatorSeams::Install();
    CreatorSeams::giftTerms = [](AWindow* parent) {
      int answer = 0;
      new WEula(parent, answer, true);
      return answer == WEula::kAgree;
    };
    WMsgGift::Install();
    GiftPuzzles::Install();
    WDir::InstallShelfChooser();
    WLoad::Install();
    WDir::InstallGallery();
  }
  ~ProgramSeams() {
    KwAppDesk::Hooks() = hooks;
    KwApp::SetServices(services);
    WCreaPuz::Hooks() = creaPuz;
    CreatorSeams::chooseShelf = chooseShelf;
    CreatorSeams::goToShelf = goToShelf;
    CreatorSeams::editLabels = editLabels;
    CreatorSeams::catalogueOpen = catalogueOpen;
    CreatorSeams::isCatalogued = isCatalogued;
    CreatorSeams::storeNewItem = storeNewItem;
    CreatorSeams::giftTerms = giftTerms;
    CreatorSeams::editGiftMessages = editGiftMessages;
    CreatorSeams::addCreatedMystery = addCreatedMystery;
    CreatorSeams::ask = ask;
    CreatorSeams::saveFileName = saveFileName;
    CreatorSeams::showInFolder = showInFolder;
  }
  ProgramSeams(const ProgramSeams&) = delete;
  ProgramSeams& operator=(const ProgramSeams&) = delete;

  KwAppDesk::HandlerHooks hooks;
  KwAppServices services;
  WCreaPuz::Dialogs creaPuz;
  decltype(CreatorSeams::chooseShelf) chooseShelf;
  decltype(CreatorSeams::goToShelf) goToShelf;
  decltype(CreatorSeams::editLabels) editLabels;
  decltype(CreatorSeams::catalogueOpen) catalogueOpen;
  decltype(CreatorSeams::isCatalogued) isCatalogued;
  decltype(CreatorSeams::storeNewItem) storeNewItem;
  decltype(CreatorSeams::giftTerms) giftTerms;
  decltype(CreatorSeams::editGiftMessages) editGiftMessages;
  decltype(CreatorSeams::addCreatedMystery) addCreatedMystery;
  decltype(CreatorSeams::ask) ask;
  decltype(CreatorSeams::saveFileName) saveFileName;
  decltype(CreatorSeams::showInFolder) showInFolder;
};

// One player's machine: its own settings, an empty puzzles folder that also
// holds the shelves, and the questions before a game closes answered "OK".
// The one who makes the gift has agreed already; the friend who receives
// it starts the program for the first time.
struct Machine {
  explicit Machine(bool firstStart) {
    folder = &puzzles;
    if (!firstStart) {
      SetSettingValue(common.Store(), String(FirstStart::kAgreementKey), QString::number(FirstStart::AgreementNumber()));
      SetSettingValue(common.Store(), String(FirstStart::kProgramKey), QString(FirstStart::ProgramVersionText()));
    }
    KwAppServices services = KwApp::Services();
    services.dirPuzzles = [] { return String(folder->path()); };
    services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
      return std::make_unique<FirstStart>(Application::Get()->CommonSettings());
    };
    services.loadStartingPuzzle = nullptr;
    services.askCloseQuestion = [](CloseQuestion&) { return kAnswerOk; };
    KwApp::SetServices(services);
    KwApp::Get()->Global().dirData.SetValue(Value(String(puzzles.path())));
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~Machine() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) widget->hide();
    puzzle.Close(false);
    Puzzle::SetCurrent(priorPuzzle);
    KwApp::Get()->Global().dirData.SetValue(Value(String()));
    CatalogueSeams::listPuzzleFiles = nullptr;
    CatalogueSeams::collectAllShelves = nullptr;
    folder = nullptr;
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  static inline QTemporaryDir* folder = nullptr;

  utiltest::CommonStore common;
  QTemporaryDir puzzles;
  Puzzle puzzle;
  Puzzle* priorPuzzle = nullptr;
  // The waits for windows still to open end with the machine.
  QObject waiting;
};

// The visible top-level window of the class the test waits for: a window
// with a loop of its own once that loop runs.
template <class W>
W* Shown(const std::function<bool(W*)>& match) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = dynamic_cast<W*>(widget);
    if (!window || !widget->isVisible() || (match && !match(window))) continue;
    if (auto* framework = dynamic_cast<AWindow*>(widget); framework && !framework->ModalLoop())
      continue;
    return window;
  }
  return nullptr;
}

// Runs the body once such a window is open, at a turn of whatever event
// loop runs then: modal windows run their own.
template <class W>
void OnceOpen(QObject& owner, std::function<void(W*)> body, bool* found, std::function<bool(W*)> match = nullptr) {
  auto* timer = new QTimer(&owner);
  QObject::connect(timer, &QTimer::timeout, [timer, body, found, match] {
    W* window = Shown<W>(match);
    if (!window) return;
    timer->stop();
    timer->deleteLater();
    *found = true;
    body(window);
  });
  timer->start(0);
}

QWidget* ChildWidget(Window* window, int id) { return AWidget::ToQWidget(window->FindChild(IdNum(id))); }

// A click of the left button in the middle of a window's control; what it
// opens runs before it returns.
void ClickChild(Window* window, int id) {
  QWidget* control = ChildWidget(window, id);
  QVERIFY2(control, qPrintable(QStringLiteral("no control %1").arg(id)));
  QVERIFY2(control->isVisible() && control->isEnabled(), qPrintable(QStringLiteral("control %1 is out of reach").arg(id)));
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

// The player replaces what an edit holds by typing.
void TypeInto(Window* window, int id, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(ChildWidget(window, id));
  QVERIFY2(edit && edit->isVisible(), qPrintable(QStringLiteral("no edit %1").arg(id)));
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  QCOMPARE(edit->text(), text);
}

QString EditText(Window* window, int id) {
  auto* edit = qobject_cast<QLineEdit*>(ChildWidget(window, id));
  return edit ? edit->text() : QStringLiteral("<no edit>");
}

WDir* ShownGallery() {
  WDir* gallery = WDir::OpenGallery();
  return gallery && gallery->isVisible() ? gallery : nullptr;
}

int RowOf(WDir& gallery, const QString& path) {
  for (int row = 0; row < gallery.items.Count(); ++row)
    if (gallery.items.At(row).header && QString(gallery.items.At(row).header->GetFilePath()) == path) return row;
  return -1;
}

// The row lies in the list's visible part.
bool RowOnScreen(ListBox* list, const QModelIndex& index) {
  return list && list->isVisible() && index.isValid() && list->viewport()->rect().intersects(list->visualRect(index));
}

// Dark pixels where the text stands: the picture is light all over, the
// text and its shadow are not.
int DarkPixels(const QImage& shot, const QRect& area) {
  int dark = 0;
  const QRect inside = area.intersected(shot.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (qGray(shot.pixel(x, y)) < 110) ++dark;
  return dark;
}

// A window as it stands on screen, grabbed from it.
QImage Shot(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace creatortogift

using namespace creatortogift;

class TestCreatorToGift : public QObject {
  Q_OBJECT

 private slots:
  // The controls' signals reach the windows as in the program.
  void initTestCase() { InstallSignalBridge(); }

  void aPictureOfOurOwnBecomesAGiftAFriendOpens() {
    ProgramSeams seams;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    gametest::GameTestApp* app = gametest::Shared();
    // The windows' own loops run while the test waits in them; each pass
    // moves the stopped clock on, so what they post comes due.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&clock] { clock.Advance(50); });
    ticker.start(0);

    // The picture: light all over, from pale yellow to pale blue.
    QTemporaryDir pictures;
    const QString picturePath = pictures.filePath("Summer Meadow.jpg");
    {
      QImage drawn(800, 600, QImage::Format_RGB32);
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) drawn.setPixel(x, y, qRgb(255 - x / 8, 240, 160 + y / 8));
      QVERIFY(drawn.save(picturePath, "JPEG", 90));
    }
    const QString words = QStringLiteral("Hello Ann");
    const QString opening = QStringLiteral("A meadow for you, Ann!");
    const QString closing = QStringLiteral("Well done, see you soon.");
    const QString shelfName = QStringLiteral("My Pictures");
    QTemporaryDir sent;
    QString giftFile;
    QString puzzleFile;
    {
      Machine maker(false);
      QVERIFY(app->CreateDeskWindow());
      app->ShowDeskWindow();
      QVERIFY(!app->ReadCommandLine(false, QStringList()).Quits());
      Start(maker, clock);
      WDir* gallery = ShownGallery();
      QVERIFY2(gallery, "no game to go on with: the gallery");

      // The gallery's create button opens the creator window; its open
      // button asks for a picture and the desk opens on it.
      int filesAsked = 0;
      WCreaPuz::Hooks().openFile = [&](QWidget*, const String&, const String&, const String&) {
        ++filesAsked;
        return String(picturePath);
      };
      bool creatorShown = false;
      OnceOpen<WCreaPuz>(
          maker.waiting, [](WCreaPuz* creator) { ClickChild(creator, WCreaPuz::CmdOpenImage); }, &creatorShown);
      ClickChild(gallery, WDir::IdCreate);
      Settle(clock);
      QVERIFY(creatorShown);
      QCOMPARE(filesAsked, 1);
      QVERIFY(!Shown<WCreaPuz>(nullptr));
      QPointer<WEdit> desk = WEdit::Current();
      QVERIFY(desk && desk->isVisible());
      WEditDlg* dialog = desk->Dialog();
      QVERIFY(dialog && dialog->isVisible() && dialog->Picture());
      QCOMPARE(QSize(dialog->Picture()->Width(), dialog->Picture()->Height()), QSize(800, 600));
      WEdPage* page = dialog->PuzzlePage();
      QVERIFY(page && page->isVisible());
      // The title is the picture's name.
      QCOMPARE(EditText(page, WEditDlg::kTitle), QStringLiteral("Summer Meadow"));
      WriteText(*desk, words, clock);
      if (QTest::currentTestFailed()) return;

      // One size of a dozen pieces.
      TypeInto(page, WEditDlg::kFirstPieceField, "12");
      for (int i = 1; i < 5; ++i) TypeInto(page, WEditDlg::kFirstPieceField + i, QString());
      if (QTest::currentTestFailed()) return;

      // The shelf button opens the gallery as a shelf chooser; its new-shelf
      // button the box that names a new one, which the chooser then shows
      // chosen.
      bool chooserShown = false;
      bool boxShown = false;
      QString chosenOnScreen;
      OnceOpen<WDir>(
          maker.waiting,
          [&](WDir* chooser) {
            OnceOpen<MUBox>(
                maker.waiting,
                [&](MUBox* box) {
                  auto* name = qobject_cast<QLineEdit*>(ChildWidget(box, NewShelfBox::IdName));
                  QVERIFY(name && name->isVisible());
                  QTest::mouseClick(name, Qt::LeftButton);
                  QTest::keyClicks(name, shelfName);
                  QCOMPARE(name->text(), shelfName);
                  ClickChild(box, BaseMessageBox::kOkId);
                },
                &boxShown, [](MUBox* box) { return box->FindChild(IdNum(NewShelfBox::IdName)) != nullptr; });
            ClickChild(chooser, WDir::IdNewShelf);
            const QModelIndex current = chooser->shelvesList->currentIndex();
            QVERIFY(RowOnScreen(chooser->shelvesList, current));
            chosenOnScreen = QString(chooser->shelves.shelves[current.row()].GetTitle());
            ClickChild(chooser, WDir::IdChoose);
          },
          &chooserShown, [](WDir* window) { return window->IsChooser(); });
      ClickChild(page, WEditDlg::kChooseShelf);
      Settle(clock);
      QVERIFY(chooserShown);
      QVERIFY(boxShown);
      QCOMPARE(chosenOnScreen, shelfName);
      const Shelf shelf(KwApp::Get()->GetActiveShelfSpec());
      QCOMPARE(QString(shelf.GetTitle()), shelfName);
      QVERIFY(QFileInfo(QString(shelf.GetPath())).isDir());
      QCOMPARE(QString(page->GetChildText(IdNum(WEditDlg::kShelfTitle))), shelfName);
      QVERIFY(ChildWidget(page, WEditDlg::kShelfTitle)->isVisible());

      // Made: the desk closes and the gallery shows the new shelf with the
      // puzzle in it.
      QStringList asked;
      CreatorSeams::ask = nullptr;
      ClickChild(page, WEditDlg::kMakePuzzle);
      Settle(clock);
      QVERIFY2(!desk, "the make closes the desk");
      puzzleFile = QDir(QString(shelf.GetPath())).filePath("Summer Meadow.KwzlPuzzle");
      QVERIFY2(QFileInfo(puzzleFile).isFile(), qPrintable(puzzleFile));
      gallery = ShownGallery();
      QVERIFY(gallery);
      QCOMPARE(QString(gallery->GetCurrentShelf().GetSpec()), QString(shelf.GetSpec()));
      QVERIFY(RowOnScreen(gallery->shelvesList, gallery->shelvesList->currentIndex()));
      QCOMPARE(QString(gallery->shelves.shelves[gallery->shelvesList->currentIndex().row()].GetTitle()), shelfName);
      const int row = RowOf(*gallery, puzzleFile);
      QVERIFY2(row >= 0, qPrintable(puzzleFile));
      QCOMPARE(gallery->items.Count(), 1);
      QVERIFY(RowOnScreen(gallery->puzzlesList, gallery->items.index(row)));
      QCOMPARE(QString(gallery->items.At(row).header->title), QStringLiteral("Summer Meadow"));

      // A double click, the load window's start, and the puzzle played to
      // its end through the board.
      bool loadShown = false;
      QString loadFile;
      OnceOpen<WLoad>(
          maker.waiting,
          [&](WLoad* load) {
            loadFile = QString(load->puzzleFile);
            // The puzzle's one size, chosen by its button.
            QVERIFY(!ChildWidget(load, BaseWLoad::IdLevelFirst + 1));
            ClickChild(load, BaseWLoad::IdLevelFirst);
            QCOMPARE(load->GetCheckedLevel(), 0);
            // The window takes no start in its first moments.
            clock.Advance(3000);
            ClickChild(load, WLoad::CmdStart);
          },
          &loadShown);
      {
        QWidget* viewport = gallery->puzzlesList->viewport();
        const QPoint at = gallery->puzzlesList->visualRect(gallery->items.index(row)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
      }
      Settle(clock);
      QVERIFY(loadShown);
      QCOMPARE(loadFile, puzzleFile);
      QVERIFY(!ShownGallery());
      QVERIFY(maker.puzzle.IsPlaying());
      QCOMPARE(QString(maker.puzzle.title), QStringLiteral("Summer Meadow"));
      PlayToTheEnd(maker.puzzle, clock);
      if (QTest::currentTestFailed()) return;

      // The desk's menu entry opens the creator again on the same picture:
      // the same text, then the gift page with its messages and the terms.
      QAction* entry = MenuEntry(KwAppDesk::CmdCreator);
      QVERIFY(entry && entry->isEnabled());
      creatorShown = false;
      OnceOpen<WCreaPuz>(
          maker.waiting, [](WCreaPuz* creator) { ClickChild(creator, WCreaPuz::CmdOpenImage); }, &creatorShown);
      entry->trigger();
      Settle(clock);
      QVERIFY(creatorShown);
      desk = WEdit::Current();
      QVERIFY(desk && desk->isVisible());
      dialog = desk->Dialog();
      QVERIFY(dialog);
      WriteText(*desk, words, clock);
      if (QTest::currentTestFailed()) return;
      ClickChild(dialog->PuzzlePage(), WEditDlg::kToGift);
      WEdPage* giftPage = dialog->GiftPage();
      QVERIFY(giftPage && giftPage->isVisible());
      QVERIFY(dialog->IsGiftPage());
      QCOMPARE(EditText(giftPage, WEditDlg::kTitle), QStringLiteral("Summer Meadow"));
      TypeInto(giftPage, WEditDlg::kGiftPieceField, "12");

      bool messagesShown = false;
      OnceOpen<WEditMsgGift>(
          maker.waiting,
          [&](WEditMsgGift* editor) {
            for (const auto& [id, text] : {std::pair<int, QString>{WEditMsgGift::kOpeningText, opening},
                                           std::pair<int, QString>{WEditMsgGift::kClosingText, closing}}) {
              auto* box = qobject_cast<QTextEdit*>(ChildWidget(editor, id));
              QVERIFY(box && box->isVisible());
              QTest::mouseClick(box->viewport(), Qt::LeftButton);
              QTest::keyClicks(box, text);
              QCOMPARE(box->toPlainText(), text);
            }
            QVERIFY(ChildWidget(editor, WEditMsgGift::kShowOpening)->isEnabled());
            ClickChild(editor, WEditMsgGift::kOk);
          },
          &messagesShown);
      ClickChild(giftPage, WEditDlg::kGiftMessages);
      Settle(clock);
      QVERIFY(messagesShown);
      QCOMPARE(QString(dialog->OpeningMessage()), opening);
      QCOMPARE(QString(dialog->ClosingMessage()), closing);

      // The terms' box opens the terms; agreed to, it shows ticked.
      bool termsShown = false;
      OnceOpen<WEula>(maker.waiting, [](WEula* terms) { ClickChild(terms, WEula::kAgree); }, &termsShown);
      auto* termsBox = qobject_cast<QCheckBox*>(ChildWidget(giftPage, WEditDlg::kGiftTerms));
      QVERIFY(termsBox && !termsBox->isChecked());
      ClickChild(giftPage, WEditDlg::kGiftTerms);
      Settle(clock);
      QVERIFY(termsShown);
      QVERIFY(termsBox->isChecked());

      // Saved: the save dialog proposes the title's gift file, the player
      // puts it in a folder of the test; the folder is shown after.
      QString proposed;
      static QString* answer = nullptr;
      static QString* proposal = nullptr;
      static QStringList* shownFolders = nullptr;
      static QStringList* questions = nullptr;
      QStringList folders;
      const QString sentFolder = sent.path();
      answer = &giftFile;
      proposal = &proposed;
      shownFolders = &folders;
      questions = &asked;
      giftFile = QDir(sentFolder).filePath("Summer Meadow." + QString(creator::kGiftSuffix));
      CreatorSeams::saveFileName = [](AWindow*, const String&, const String& offered, const String&) {
        *proposal = QString(offered);
        return String(*answer);
      };
      CreatorSeams::showInFolder = [](const String& path) { *shownFolders << QString(path); };
      CreatorSeams::ask = [](AWindow*, const String& text, int) {
        *questions << QString(text);
        return kAnswerOk;
      };
      ClickChild(giftPage, WEditDlg::kSaveGift);
      Settle(clock);
      QCOMPARE(QFileInfo(proposed).fileName(), QFileInfo(giftFile).fileName());
      QVERIFY2(QFileInfo(giftFile).isFile(), qPrintable(giftFile));
      QCOMPARE(folders, QStringList{sentFolder});
      QCOMPARE(asked.size(), 1);
      QVERIFY2(!desk, "the gift's make closes the desk");
      CreatorSeams::ask = nullptr;
      CreatorSeams::saveFileName = nullptr;
      CreatorSeams::showInFolder = nullptr;
      app->EndDeskWindow();
      Settle(clock);
    }

    // The friend's machine: a first start with the gift file handed over.
    // The agreement and the welcome come first, then the gift is filed on
    // the gift shelf and started, and its message comes up.
    Machine friendly(true);
    bool agreementShown = false;
    bool welcomeShown = false;
    OnceOpen<WEula>(
        friendly.waiting,
        [&](WEula* agreement) {
          OnceOpen<WWelcome>(friendly.waiting, [&](WWelcome* welcome) { ClickChild(welcome, WSplash::kOk); },
                             &welcomeShown);
          ClickChild(agreement, WEula::kAgree);
        },
        &agreementShown);
    // Each message in its window, as the friend reads it, closed with OK.
    QStringList messagesSeen;
    std::function<void(WMsgGift*)> read = [&](WMsgGift* window) {
      messagesSeen << QString(window->Text());
      // The window as it stands once it has opened.
      for (int round = 0; round < 20 && window->windowOpacity() < 1.0; ++round) {
        clock.Advance(50);
        QCoreApplication::processEvents();
        if (KwApp* kw = KwApp::Get()) kw->OnTick();
      }
      const QImage shot = Shot(window);
      int textColoured = 0;
      for (int y = WMsgGift::kMargin; y < shot.height() - WMsgGift::kBandHeight; ++y)
        for (int x = WMsgGift::kMargin; x < shot.width() - WMsgGift::kMargin; ++x) {
          const QColor c = shot.pixelColor(x, y);
          if (c.blue() > 120 && c.blue() > c.red() + 60) ++textColoured;
        }
      QVERIFY2(textColoured > 100, qPrintable(QString::number(textColoured)));
      QVERIFY(window->OkButton()->isVisible());
      QPointer<WMsgGift> alive(window);
      QTest::mouseClick(window->OkButton(), Qt::LeftButton);
      // It fades out, then closes.
      for (int round = 0; round < 20 && alive && alive->isVisible(); ++round) {
        clock.Advance(50);
        QCoreApplication::processEvents();
        if (KwApp* kw = KwApp::Get()) kw->OnTick();
      }
      QVERIFY2(!alive || !alive->isVisible(), "OK closes the message");
    };
    bool messageShown = false;
    OnceOpen<WMsgGift>(friendly.waiting, read, &messageShown);
    QVERIFY(app->CreateDeskWindow());
    app->ShowDeskWindow();
    QVERIFY(!app->ReadCommandLine(false, QStringList{giftFile}).Quits());
    QVERIFY(agreementShown);
    QVERIFY(welcomeShown);
    Start(friendly, clock);
    for (int round = 0; round < 10 && !messageShown; ++round) Settle(clock);
    QVERIFY(friendly.puzzle.IsPlaying());
    QVERIFY(friendly.puzzle.IsGift());
    QCOMPARE(QString(friendly.puzzle.title), QStringLiteral("Summer Meadow"));
    const QString filed = QString(friendly.puzzle.puzzleFile);
    QCOMPARE(QFileInfo(filed).absolutePath(), QDir(friendly.puzzles.path()).filePath("_gift_puzzles"));
    QCOMPARE(QFileInfo(filed).fileName(), QFileInfo(giftFile).fileName());
    QVERIFY2(messageShown, "the gift's opening message");
    QCOMPARE(messagesSeen, QStringList{opening});
    Settle(clock);
    QVERIFY(!Shown<WMsgGift>(nullptr));

    // Played to its end, the gift shows its closing message a little
    // later.
    bool closingShown = false;
    OnceOpen<WMsgGift>(friendly.waiting, read, &closingShown);
    PlayToTheEnd(friendly.puzzle, clock);
    if (QTest::currentTestFailed()) return;
    for (int round = 0; round < 5 && !closingShown; ++round) Settle(clock);
    QVERIFY2(closingShown, "the gift's closing message");
    QCOMPARE(messagesSeen, (QStringList{opening, closing}));
    app->EndDeskWindow();
  }

 private:
  static void Settle(testclock::ClockScope& clock) {
    for (int round = 0; round < 20; ++round) {
      QCoreApplication::processEvents();
      clock.Advance(100);
      DispatchPosted(Application::Get(), true);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (KwApp* app = KwApp::Get()) app->OnTick();
    }
  }

  // The rest of the program's start: the start-up load it posts and the
  // save macro it fills, come due once the desk is laid out.
  static void Start(Machine& machine, testclock::ClockScope& clock) {
    gametest::GameTestApp* app = gametest::Shared();
    PostEvn(new EvnCommand(IdNum(KwApp::CmdStartLoad), 0), &machine.puzzle, Ticks(KwApp::DelayStartLoadMs));
    PostEvn(new EvnCommand(IdNum(KwApp::CmdFillSaveMacro), 0), app, Ticks(KwApp::DelaySaveMacroMs));
    Settle(clock);
  }

  // The dialog's text button opens the text editor on a new text; the
  // words typed there stand on the picture at once, and OK places them.
  static void WriteText(WEdit& desk, const QString& words, testclock::ClockScope& clock) {
    WEditDlg* dialog = desk.Dialog();
    QVERIFY(dialog);
    const Rect shown = desk.PictureRect();
    const QImage before = Shot(&desk);
    QCOMPARE(DarkPixels(before, QRect(shown.x, shown.y, shown.width, shown.height).adjusted(2, 2, -2, -2)), 0);
    ClickChild(dialog->CurrentPage(), WEditDlg::kAddText);
    Settle(clock);
    WEditTxtImage* editor = desk.TextEditor();
    QVERIFY(editor && editor->isVisible());
    QVERIFY2(!dialog->isEnabled(), "the creator dialog waits while the editor is open");
    auto* box = qobject_cast<QTextEdit*>(ChildWidget(editor, TxtImage::IdText));
    QVERIFY(box && box->isVisible());
    QTest::keyClicks(box, words);
    QCOMPARE(box->toPlainText(), words);
    QCOMPARE(desk.TextLayers().Count(), 1);
    QCOMPARE(QString(desk.TextLayers().At(0).text), words);
    // The words stand on the picture while the player types them.
    Settle(clock);
    {
      const QRect typed = desk.TextLayers().At(0).drawnRect.ToQRectF().toAlignedRect();
      const int dark = DarkPixels(Shot(&desk), typed.adjusted(3, 3, -3, -3));
      QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }
    ClickChild(editor, WEditTxtImage::kOk);
    Settle(clock);
    QVERIFY(!desk.TextEditor());
    QVERIFY(dialog->isEnabled());
    QCOMPARE(desk.TextLayers().Count(), 1);
    const TxtImage& layer = desk.TextLayers().At(0);
    QVERIFY(layer.IsPlaced());
    QCOMPARE(QString(layer.text), words);
    // On the desk the text stands where the layer says, dark on the light
    // picture, and nowhere else.
    const QRect at = layer.drawnRect.ToQRectF().toAlignedRect();
    QVERIFY2(at.width() > 50 && at.height() > 20, qPrintable(QStringLiteral("%1x%2").arg(at.width()).arg(at.height())));
    const QImage after = Shot(&desk);
    const int dark = DarkPixels(after, at.adjusted(3, 3, -3, -3));
    QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    const QRect picture(shown.x, shown.y, shown.width, shown.height);
    const QRect below(picture.left() + 2, at.bottom() + 60, picture.width() - 4, picture.bottom() - at.bottom() - 64);
    QVERIFY(below.height() > 50);
    QCOMPARE(DarkPixels(after, below), 0);
  }

  // Every piece put in its place with the mouse through the board.
  static void PlayToTheEnd(Puzzle& puzzle, testclock::ClockScope& clock) {
    WPuz* board = gametest::Shared()->MainBoard();
    QVERIFY(board && board->isVisible());
    const int count = puzzle.CountPieces();
    QVERIFY2(count >= 6 && count <= 24, qPrintable(QString::number(count)));
    {
      playkit::Player player(*board, puzzle, clock);
      player.Land();
      const QPoint origin = playkit::PictureOrigin(*board);
      for (int i = 0; i < count && !QTest::currentTestFailed(); ++i) player.PlacePiece(i, origin);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(puzzle.IsCompleted());
  }

  // The desk's menu entry of the command.
  static QAction* MenuEntry(int command) {
    DeskMenuBar* bar = WKwDesk::Get() ? WKwDesk::Get()->MenuBar() : nullptr;
    if (!bar || !bar->Bar()) return nullptr;
    for (QAction* menu : bar->Bar()->actions()) {
      if (!menu->menu()) continue;
      for (QAction* entry : menu->menu()->actions())
        if (auto* action = dynamic_cast<Action*>(entry); action && action->id.Is(command)) return action;
    }
    return nullptr;
  }
};

ZE4_TEST(TestCreatorToGift)
#include "test_CreatorToGift.moc"
