#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>
#include <atomic>
#include <memory>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Drag.h"
#include "board/menus/ActionBar.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/board/LangTestKit.h"

namespace {

// The ids of the bar's buttons, in the order they stand.
QList<int> ButtonIds(WAcBar& bar) {
  QList<int> ids;
  for (QToolButton* button : bar.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (auto* control = dynamic_cast<AWidget*>(button)) ids << control->Id().Get();
  return ids;
}

KwAppMode Mode(bool gift) {
  KwAppMode mode;
  mode.giftPlayer = gift ? 1 : 0;
  return mode;
}

// Counts the paints a widget gets, and on which thread they ran.
class PaintSpy : public QObject {
 public:
  explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      if (QThread::currentThread() != qApp->thread()) offThread = true;
    }
    return false;
  }
  int paints = 0;
  bool offThread = false;
};

// A carried thing that names itself by id, as a dragged piece does.
class NamedDrag : public Dragable, public IdWithValue {
 public:
  explicit NamedDrag(int id) : Dragable(nullptr, Point(), Size(1, 1)) { SetId(IdNum(id)); }
};

// What the bar hands to the desk.
struct Hooks {
  static inline int hides = 0;
  static inline int answer = 0;
  static inline QStringList pages;
  static inline bool completed = false;
  static inline bool miniShown = false;
  Hooks() {
    miniShown = false;
    hides = 0;
    answer = 0;
    pages.clear();
    completed = false;
    WAcBar::DeskHooks hooks;
    hooks.askHide = [] { return answer; };
    hooks.hideBar = [] { ++hides; };
    hooks.openWebPage = [](const String& page) { pages << page; };
    hooks.puzzleCompleted = [] { return completed; };
    hooks.miniImageShown = [] { return miniShown; };
    hooks.helpsOnBoard = [] { return false; };
    WAcBar::SetDeskHooks(hooks);
  }
  ~Hooks() { WAcBar::SetDeskHooks(WAcBar::DeskHooks()); }
};

}  // namespace

class TestActionBar : public QObject {
  Q_OBJECT

 private slots:
  // The buttons reach the bar as in the program.
  void initTestCase() { InstallSignalBridge(); }
  void init() { desktest::Shared()->Refresh(); }
  void cleanup() {
    desktest::Shared()->giftPlayer = 0;
    desktest::Shared()->Refresh();
  }

  // Buttons never fall under 28 pixels high; the sizes are single precision.
  void sizes_data() {
    QTest::addColumn<float>("factor");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("height");
    QTest::newRow("f 1, raised to 28/23") << 1.0f << QSize(36, 27) << 2 << 32;
    QTest::newRow("f 2") << 2.0f << QSize(60, 46) << 4 << 57;
    QTest::newRow("f 1.5") << 1.5f << QSize(45, 34) << 3 << 42;
  }
  void sizes() {
    QFETCH(float, factor);
    QFETCH(QSize, button);
    QFETCH(int, margin);
    QFETCH(int, height);
    const WAcBar::Sizes sizes = WAcBar::SizesFor(factor);
    QCOMPARE(QSize(sizes.button.x, sizes.button.y), button);
    QCOMPARE(sizes.margin, margin);
    QCOMPARE(sizes.height, height);
  }

  // The gift player's bar lacks 13021 and 12456, and each mode's command
  // check decides the rest.
  void buttonsPerMode_data() {
    QTest::addColumn<bool>("gift");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<bool>("link");
    QTest::newRow("normal") << false
                            << QList<int>{12543, 13023, 13026, 13032, 12456, 13009, 12470, 13088, 159, 13021, 13016,
                                          169, 164}
                            << false;
    QTest::newRow("gift player") << true << QList<int>{12482, 13023, 13026, 13032, 12470, 13088, 13063, 169, 164}
                                 << true;
  }
  void buttonsPerMode() {
    QFETCH(bool, gift);
    QFETCH(QList<int>, buttons);
    QFETCH(bool, link);
    WAcBar bar(nullptr, true, Mode(gift));
    QCOMPARE(ButtonIds(bar), buttons);
    QCOMPARE(bar.HasChild(IdNum(WAcBar::kWebLink)), link);
    QVERIFY(bar.HasChild(IdNum(WAcBar::kStatusLabel)));
    QCOMPARE(bar.height(), WAcBar::SizesFor(desktest::Shared()->Scaling().Factor()).height);
  }

  // The outer bar starts hidden with its normal bar; the running mode picks
  // the inner bar when a game starts.
  void outerBarShowsTheModesInnerBar() {
    Window desk(nullptr, WPrms());
    auto* outer = new WAcBar(&desk, false);
    QCOMPARE(WAcBar::Outer(), outer);
    QVERIFY(outer->isHidden());
    QVERIFY(!outer->NormalBar()->isHidden());
    QVERIFY(outer->GiftBar()->isHidden());
    QVERIFY(!outer->GiftBar()->HasChild(IdNum(13021)));
    desktest::Shared()->giftPlayer = 1;
    outer->ShowForMode();
    QVERIFY(outer->NormalBar()->isHidden());
    QVERIFY(!outer->GiftBar()->isHidden());
    desktest::Shared()->giftPlayer = 0;
    outer->ShowForMode();
    QVERIFY(!outer->NormalBar()->isHidden());
    delete outer;
    QVERIFY(!WAcBar::Outer());
  }

  // A hint is kept with "*" on one line; no text brings the default back.
  // The inner bars show what the outer bar holds.
  void statusText_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::newRow("two lines") << "Drop it\nhere" << "*Drop it here";
    QTest::newRow("crlf") << "a\r\nb" << "*a b";
    QTest::newRow("empty") << "" << QString(Tr(IdNum(WAcBar::kTextDefault)));
  }
  void statusText() {
    QFETCH(QString, given);
    QFETCH(QString, stored);
    Window desk(nullptr, WPrms());
    auto* outer = new WAcBar(&desk, false);
    outer->SetText(given);
    QCOMPARE(QString(outer->StoredText()), stored);
    QCOMPARE(QString(outer->NormalBar()->GetText()), stored);
    QCOMPARE(QString(outer->GiftBar()->GetText()), stored);
    delete outer;
  }

  // A text written from a worker is read under the outer bar's lock and the
  // inner bar repaints on the main thread.
  void textFromAnotherThread() {
    Window desk(nullptr, WPrms());
    desk.resize(800, 100);
    auto* outer = new WAcBar(&desk, false);
    outer->show();
    desk.show();
    QCoreApplication::processEvents();
    PaintSpy spy(outer->NormalBar());
    std::atomic<bool> stop{false};
    QThread* reader = QThread::create([&] {
      while (!stop) (void)outer->NormalBar()->GetText();
    });
    reader->start();
    QThread* writer = QThread::create([outer] {
      for (int i = 0; i < 200; ++i) outer->SetText(QString("hint %1").arg(i));
    });
    writer->start();
    writer->wait();
    stop = true;
    reader->wait();
    delete writer;
    delete reader;
    QTRY_VERIFY(spy.paints > 0);
    QVERIFY(!spy.offThread);
    QCOMPARE(QString(outer->NormalBar()->GetText()), QString("*hint 199"));
    delete outer;
  }

  // The options' change (87) rebuilds each inner bar in its own mode, once.
  void optionsChangeRebuildsInItsOwnMode() {
    Window desk(nullptr, WPrms());
    auto* outer = new WAcBar(&desk, false);
    const QList<int> gift = ButtonIds(*outer->GiftBar());
    const QList<int> normal = ButtonIds(*outer->NormalBar());
    for (int i = 0; i < 2; ++i) {
      EvnChangeGlobal change(IdNum(87));
      SendEvn(change, outer->GiftBar());
      SendEvn(change, outer->NormalBar());
      SendEvn(change, outer);
    }
    QCOMPARE(ButtonIds(*outer->GiftBar()), gift);
    QCOMPARE(ButtonIds(*outer->NormalBar()), normal);
    QCOMPARE(outer->GiftBar()->findChildren<QLayout*>().size() > 0, true);
    QCOMPARE(outer->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
    delete outer;
  }

  // The hide button asks first; 13650 opens the web page; any other command
  // goes to the main board.
  void commands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("hides");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QVector<int>>("onBoard");
    QTest::newRow("hide, yes") << 12543 << false << 130 << 1 << 0 << QVector<int>{};
    QTest::newRow("hide, kept") << 12543 << false << 131 << 0 << 0 << QVector<int>{};
    QTest::newRow("web site, gift player") << 13650 << true << 0 << 0 << 1 << QVector<int>{};
    QTest::newRow("web site, refused") << 13650 << false << 0 << 0 << 0 << QVector<int>{};
    QTest::newRow("mini image") << 13023 << false << 0 << 0 << 0 << QVector<int>{13023};
  }
  void commands() {
    QFETCH(int, command);
    QFETCH(bool, gift);
    QFETCH(int, answer);
    QFETCH(int, hides);
    QFETCH(int, pages);
    QFETCH(QVector<int>, onBoard);
    Hooks hooks;
    Hooks::answer = answer;
    desktest::Shared()->giftPlayer = gift ? 1 : 0;
    std::unique_ptr<boardtest::Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 200, 100)));
    WAcBar bar(nullptr, true, Mode(false));
    EvnCommand event(IdNum(command), 0);
    SendEvn(event, &bar);
    QCOMPARE(Hooks::hides, hides);
    QCOMPARE(Hooks::pages.size(), pages);
    QCOMPARE(board->log.commands, onBoard);
  }

  // The red X asks in the player's words, with a caption on each answer;
  // the answer that names the hiding hides the bar, Cancel keeps it.
  void hideButtonAsksInWords_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("hides");
    QTest::newRow("hide") << "Hide" << 1;
    QTest::newRow("cancel") << "Cancel" << 0;
  }
  void hideButtonAsksInWords() {
    QFETCH(QString, press);
    QFETCH(int, hides);
    langtest::EnglishScope english;
    Hooks hooks;
    WAcBar::DeskHooks asking = WAcBar::Hooks();
    asking.askHide = nullptr;
    WAcBar::SetDeskHooks(asking);
    WAcBar bar(nullptr, true, Mode(false));
    bar.resize(1200, bar.height());
    bar.show();
    QWidget* button = AWidget::ToQWidget(bar.FindChild(IdNum(WAcBar::kHideBar)));
    QVERIFY(button);
    QString question;
    QStringList answers;
    boxtest::LoopDriver driver({[&] {
      auto* box = qobject_cast<QMessageBox*>(boxtest::OpenModal());
      if (!box) return;
      question = box->text();
      QAbstractButton* chosen = nullptr;
      for (QAbstractButton* answer : box->buttons()) {
        answers << answer->text().trimmed();
        if (answer->text().trimmed() == press) chosen = answer;
      }
      if (chosen)
        chosen->click();
      else
        box->reject();
    }});
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(driver.Left(), 0);
    QCOMPARE(question, QStringLiteral("Hide the tool bar? You can show it again from the View menu."));
    answers.sort();
    QCOMPARE(answers, QStringList({"Cancel", "Hide"}));
    QCOMPARE(Hooks::hides, hides);
  }

  // A button with a caption is wide enough for its icon and the whole
  // caption beside it, in the normal bar and in the gift player's.
  void captionFitsItsButton_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("gift");
    QTest::newRow("hide the bar") << int(WAcBar::kHideBar) << false;
    QTest::newRow("gift player's gallery") << int(WAcBar::kCaptionButton) << true;
  }
  void captionFitsItsButton() {
    QFETCH(int, id);
    QFETCH(bool, gift);
    langtest::EnglishScope english;
    Hooks hooks;
    desktest::Shared()->giftPlayer = gift ? 1 : 0;
    WAcBar bar(nullptr, true, Mode(gift));
    bar.resize(1400, bar.height());
    bar.show();
    bar.layout()->activate();
    QWidget* button = AWidget::ToQWidget(bar.FindChild(IdNum(id)));
    QVERIFY(button);
    const QString caption = Tr(IdNum(id));
    QVERIFY(!caption.isEmpty());
    const int needed = button->height() + button->fontMetrics().horizontalAdvance(caption);
    QVERIFY2(button->width() >= needed, qPrintable(QString("%1 < %2").arg(button->width()).arg(needed)));
  }

  // 12456's tip turns into 12457's for a gift player with the puzzle done;
  // the mini image's into 13024 while it is hidden.
  void tips_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("shown");
    QTest::newRow("scatter") << 12456 << false << true << 12456;
    QTest::newRow("gift, not done") << 12456 << true << false << 12456;
    QTest::newRow("gift, done") << 12456 << true << true << 12457;
    QTest::newRow("mini image hidden") << 13023 << false << false << 13024;
  }
  void tips() {
    QFETCH(int, id);
    QFETCH(bool, gift);
    QFETCH(bool, completed);
    QFETCH(int, shown);
    Hooks hooks;
    Hooks::completed = completed;
    desktest::Shared()->giftPlayer = gift ? 1 : 0;
    WAcBar bar(nullptr, true, Mode(false));
    HoverParms hover;
    hover.id = IdNum(id);
    QryToolTip query(hover);
    SendEvn(query, &bar);
    QCOMPARE(query.hover.id.Get(), shown);
    QVERIFY(QString(query.tip).startsWith(QString(Tr(IdNum(shown))).trimmed()));
    QCOMPARE(query.flag1 & 1u, 0u);
  }

  // The bar refuses a dragged piece and lets other drags be.
  void refusesDraggedPieces_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("piece") << 12354 << true;
    QTest::newRow("other") << 12355 << false;
  }
  void refusesDraggedPieces() {
    QFETCH(int, id);
    QFETCH(bool, stopped);
    WAcBar bar(nullptr, true, Mode(false));
    NamedDrag dragged(id);
    EvnDrag drag(0, &dragged, 0, Point(3, 3));
    SendEvn(drag, &bar);
    QCOMPARE(drag.IsStopped(), stopped);
  }

  // The mini-image button draws as on while the mini image is shown: light
  // blue a little toward the text colour.
  void buttonOnState() {
    Hooks hooks;
    WAcBar bar(nullptr, true, Mode(false));
    bar.resize(900, bar.height());
    bar.show();
    QCoreApplication::processEvents();
    QWidget* button = AWidget::ToQWidget(bar.FindChild(IdNum(WAcBar::kMiniImage)));
    QVERIFY(button);
    const QColor palette = QApplication::palette().color(QPalette::WindowText);
    auto mix = [](int a, int b) { return int(float(a) * 0.93f + float(b) * 0.07f); };
    const QColor on(mix(168, palette.red()), mix(216, palette.green()), mix(250, palette.blue()));
    // The corner lies outside the icon, which is centred.
    auto corner = [button] {
      const QImage image = button->grab().toImage();
      return image.pixelColor(image.width() - 1, image.height() - 1);
    };
    Hooks::miniShown = true;
    QCOMPARE(corner(), on);
    Hooks::miniShown = false;
    QVERIFY(corner() != on);
  }
};

ZE4_TEST(TestActionBar)
#include "test_ActionBar.moc"
