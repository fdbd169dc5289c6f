// The labels window on a real catalogue file: the lines it reads, the
// labels common to the edited puzzles and those only some carry, what OK
// changes in the catalogue and in the puzzle files, the question before new
// labels, the creator's list, the line buttons and the completion.

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTextEdit>
#include <functional>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/MessageBox.h"
#include "gallery/folders/HeaderArray.h"
#include "gallery/itemdb/IDRecords.h"
#include "gallery/model/WLabels.h"
#include "puzzle/files/BagFile.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using itemdbtest::Peek;

namespace {

// Puzzle files on one shelf with their catalogue items, each carrying its
// labels, and the window over headers of some of them.
struct LabelWorld {
  LabelWorld() {
    world.texts.Add(WLabels::TxtHeading, "Labels of the");
    world.texts.Add(WLabels::TxtPuzzle, "puzzle");
    world.texts.Add(WLabels::TxtPartial, "Some carry:");
    world.texts.Add(WLabels::TxtNew, "new");
    world.texts.Add(WLabels::TxtConfirmNew, "Make new labels?");
    catalogue = world.OpenCatalogue();
    world.Options().confirmAddingLabels.SetValue(Value(QVariant(0)));
  }
  ~LabelWorld() {
    for (QPointer<WLabels>& window : windows) delete window.data();
  }
  // A puzzle file with an item of the labels; its header joins the edited
  // ones unless told not to.
  QString Puzzle(const QString& name, const QStringList& labels, bool edited = true) {
    const QString path = world.WritePuzzle("Shelf", name, ++variant, name);
    IDPuzzle item;
    item.BindTo(catalogue->MainDatabase());
    item.type = "pz";
    item.guid = String("g-" + name);
    item.title = String(name);
    item.path = catalogue->CompactPath(String(path));
    item.SetCategories(labels, {});
    if (!item.Save().Check()) return QString();
    if (edited) headers.Add(gallerytest::MakeHeader(path, name));
    return path;
  }
  WLabels* Open(bool withHeaders = true) {
    parms.SetHeaders(withHeaders ? &headers : nullptr);
    WLabels* window = WLabels::Build(nullptr, parms);
    windows << window;
    EvnCreated created;
    window->Event(created);
    return window;
  }
  // The catalogue's labels of the puzzle named, in name order.
  QStringList LabelsOf(const QString& name) {
    Peek peek(world.Root() + "/database.");
    return peek.Column("SELECT l.name FROM IDProp p JOIN IDLabel l ON l.uid = p.uidLabel JOIN IDItem i ON i.uid = "
                       "p.uidItem WHERE i.guid = 'g-" + name + "' AND l.type = 'C1' ORDER BY l.name");
  }
  QStringList AllLabels() {
    Peek peek(world.Root() + "/database.");
    return peek.Column("SELECT name FROM IDLabel WHERE type = 'C1' ORDER BY name");
  }
  // The labels record of the puzzle file.
  static QString FileLabels(const QString& path) {
    BagFile bag(String(path), false);
    ByteArray blob;
    Error read = bag.ReadBlob(BagFile::BlobLabels, blob);
    bag.Close().MarkSeen();
    if (!read.IsOk()) {
      read.MarkSeen();
      return "none";
    }
    return QString::fromUtf8(blob);
  }

  GalleryWorld world;
  InfoDKw* catalogue = nullptr;
  HeaderArray headers;
  WLabelsParms parms;
  QVector<QPointer<WLabels>> windows;
  int variant = 0;
};

void SetText(WLabels& window, const QString& text) {
  window.TextField()->setPlainText(text);
}

QString Text(WLabels& window) { return window.TextField()->toPlainText(); }

void Command(WLabels& window, int id) {
  EvnCommand command{IdNum(id)};
  window.Event(command);
}

QStringList Texts(const ArrayP<String>& list) {
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out << *list.At(i);
  return out;
}

// Clicks the button of the id in the message box that is up; false when
// no box is up or it has no such button.
bool AnswerBox(int id, QString* text) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  auto* framework = dynamic_cast<MessageBox*>(box);
  if (!box || !framework || !box->isVisible()) return false;
  *text = box->text();
  for (const MessageBox::ButtonRecord& record : framework->buttonMap)
    if (record.id.Is(id) && record.button) {
      record.button->click();
      return true;
    }
  return false;
}

}  // namespace

class TestWLabels : public QObject {
  Q_OBJECT

 private slots:
  // Blanks and the punctuation at the ends go; a line made only of them
  // is empty, kept in its place only when asked.
  void readLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("trees twice") << "  trees.;\n,trees" << QStringList{"trees", "trees"} << QStringList{"trees", "trees"};
    QTest::newRow("punctuation only") << "sea\n .,; \t\nboat\n" << QStringList{"sea", "", "boat", ""}
                                      << QStringList{"sea", "boat"};
    QTest::newRow("inner marks stay") << "big, old tree\r\n" << QStringList{"big, old tree", ""}
                                      << QStringList{"big, old tree"};
  }
  void readLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, dropped);
    LabelWorld w;
    WLabels* window = w.Open(false);
    SetText(*window, text);
    QCOMPARE(Texts(window->ReadLines(true)), kept);
    QCOMPARE(Texts(window->ReadLines(false)), dropped);
  }

  // Both spellings of "trees" name the one label: OK puts it on the puzzle
  // once, makes it once and writes it into the file.
  void treesFromBothLines() {
    LabelWorld w;
    const QString path = w.Puzzle("Oak", {});
    WLabels* window = w.Open();
    SetText(*window, "  trees.;\n,trees\n");
    Command(*window, WLabels::IdOk);
    QCOMPARE(w.LabelsOf("Oak"), QStringList{"trees"});
    QCOMPARE(w.AllLabels(), QStringList{"trees"});
    QCOMPARE(LabelWorld::FileLabels(path), QString("trees"));
  }

  // "sea" on both puzzles is in the field, "boat" on one only in the
  // explanation; removing "sea" takes it off both and leaves "boat" where
  // it was, in the catalogue and in that puzzle's file. With a third puzzle
  // outside the edit still carrying "sea", the label stays.
  void commonAndPartial_data() {
    QTest::addColumn<bool>("carriedElsewhere");
    QTest::newRow("last use") << false;
    QTest::newRow("carried elsewhere") << true;
  }
  void commonAndPartial() {
    QFETCH(bool, carriedElsewhere);
    LabelWorld w;
    const QString first = w.Puzzle("Harbour", {"sea", "boat"});
    const QString second = w.Puzzle("Beach", {"sea"});
    if (carriedElsewhere) w.Puzzle("Coast", {"sea"}, false);
    cattest::Listener listener;
    WLabels* window = w.Open();
    QCOMPARE(Text(*window), QString("sea\n"));
    QCOMPARE(Texts(window->Common()), QStringList{"sea"});
    QCOMPARE(Texts(window->Partial()), QStringList{"boat"});
    QVERIFY(window->GetChildText(IdNum(WLabels::IdExplanation)).contains("<b>boat</b>"));

    SetText(*window, "");
    Command(*window, WLabels::IdOk);
    QCOMPARE(Texts(window->Removed()), QStringList{"sea"});
    QCOMPARE(w.LabelsOf("Harbour"), QStringList{"boat"});
    QCOMPARE(w.LabelsOf("Beach"), QStringList());
    QCOMPARE(w.AllLabels(), carriedElsewhere ? (QStringList{"boat", "sea"}) : QStringList{"boat"});
    QCOMPARE(LabelWorld::FileLabels(first), QString("boat"));
    QCOMPARE(LabelWorld::FileLabels(second), QString(""));
    QVERIFY(listener.Posted().contains("12433:"));
    // Only added labels are left in the record: none here.
    QCOMPARE(w.parms.LabelTexts(), QStringList());
  }

  // Nothing changed: the common label kept, no label added, no notice.
  void unchangedPostsNothing() {
    LabelWorld w;
    w.Puzzle("Harbour", {"sea"});
    cattest::Listener listener;
    WLabels* window = w.Open();
    Command(*window, WLabels::IdOk);
    QCOMPARE(w.LabelsOf("Harbour"), QStringList{"sea"});
    QVERIFY(!listener.Posted().contains("12433:"));
  }

  // Cancel changes nothing in the catalogue or in the caller's list.
  void cancelChangesNothing() {
    LabelWorld w;
    w.Puzzle("Harbour", {"sea"});
    WLabels* window = w.Open();
    SetText(*window, "lake\n");
    Command(*window, WLabels::IdCancel);
    QCOMPARE(w.LabelsOf("Harbour"), QStringList{"sea"});
    QCOMPARE(w.AllLabels(), QStringList{"sea"});
  }

  // With the option on, a new name is asked about first: any answer but
  // OK keeps the window open with its text; OK makes the label.
  void confirmAddingLabels_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("made");
    QTest::newRow("cancel") << 131 << false;
    QTest::newRow("ok") << 130 << true;
  }
  void confirmAddingLabels() {
    QFETCH(int, answer);
    QFETCH(bool, made);
    LabelWorld w;
    w.Puzzle("Harbour", {"sea"});
    w.world.Options().confirmAddingLabels.SetValue(Value(QVariant(1)));
    w.parms.SetHeaders(&w.headers);
    QString asked;
    bool answered = false;
    bool openAfter = false;
    QString textAfter;
    boxtest::LoopDriver driver({[&] {
      auto* window = dynamic_cast<WLabels*>(boxtest::OpenModal());
      if (!window) return;
      // The window is placed and lays out its lines once its creation
      // notice has come through the queue.
      DispatchPosted(Application::Get());
      QVERIFY(window->Ready());
      SetText(*window, "sea\nlighthouse\n");
      QTimer answerer;
      answerer.setInterval(0);
      QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (AnswerBox(answer, &asked)) {
          answered = true;
          answerer.stop();
        }
      });
      answerer.start();
      Command(*window, WLabels::IdOk);
      answerer.stop();
      openAfter = window->isVisible();
      textAfter = Text(*window);
      if (openAfter) Command(*window, WLabels::IdCancel);
    }});
    const int result = WLabels::Run(nullptr, w.parms);
    QVERIFY(answered);
    QCOMPARE(asked, QString("Make new labels?"));
    QCOMPARE(openAfter, !made);
    QCOMPARE(result, made ? 130 : 131);
    if (!made) QCOMPARE(textAfter, QString("sea\nlighthouse\n"));
    QCOMPARE(w.LabelsOf("Harbour"), made ? (QStringList{"lighthouse", "sea"}) : QStringList{"sea"});
  }

  // Known names ask nothing even with the option on.
  void knownNamesAskNothing() {
    LabelWorld w;
    w.Puzzle("Harbour", {"sea"});
    w.Puzzle("Beach", {"sand"}, false);
    w.world.Options().confirmAddingLabels.SetValue(Value(QVariant(1)));
    WLabels* window = w.Open();
    SetText(*window, "sand\n");
    QPointer<WLabels> alive(window);
    Command(*window, WLabels::IdOk);
    QCOMPARE(w.LabelsOf("Harbour"), QStringList{"sand"});
  }

  // From the creator: the field starts with the list, OK returns every
  // label of the text in line order, cancel leaves the list alone.
  void creatorList_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("ok") << 130 << QStringList{"b", "c", "a"};
    QTest::newRow("cancel") << 131 << QStringList{"a", "b"};
  }
  void creatorList() {
    QFETCH(int, button);
    QFETCH(QStringList, after);
    LabelWorld w;
    w.parms.SetLabelTexts({"a", "b"});
    WLabels* window = w.Open(false);
    QCOMPARE(Text(*window), QString("a\nb\n"));
    SetText(*window, "b\n\n c;\na\n");
    Command(*window, button);
    QCOMPARE(w.parms.LabelTexts(), after);
    QCOMPARE(w.AllLabels(), QStringList());
  }

  // One button per non-empty line; a press deletes its line, the buttons
  // beyond the 31st line neither delete nor draw.
  void lineButtons() {
    LabelWorld w;
    WLabels* window = w.Open(false);
    QStringList lines;
    for (int i = 0; i < 33; ++i) lines << "label " + QString::number(i);
    SetText(*window, lines.join("\n") + "\n");
    Command(*window, WLabels::CmdTextChanged);
    for (int i = 0; i < 33; ++i) QVERIFY2(window->HasChild(IdNum(WLabels::IdLineButton + i)), qPrintable(lines.at(i)));
    QVERIFY(!window->HasChild(IdNum(WLabels::IdLineButton + 33)));

    Command(*window, WLabels::IdLineButton + 1);
    lines.removeAt(1);
    QCOMPARE(Text(*window), lines.join("\n") + "\n");
    Command(*window, WLabels::CmdTextChanged);
    QVERIFY(window->HasChild(IdNum(WLabels::IdLineButton + 31)));
    QVERIFY(!window->HasChild(IdNum(WLabels::IdLineButton + 32)));
    // Line 31 (the 32nd) is past the ids the window answers.
    EvnCommand beyond{IdNum(WLabels::IdLineButton + 31)};
    window->Event(beyond);
    QVERIFY(!beyond.IsHandled());
    QCOMPARE(Text(*window), lines.join("\n") + "\n");
    // An empty line loses its button.
    SetText(*window, "one\n\nthree\n");
    Command(*window, WLabels::CmdTextChanged);
    QVERIFY(window->HasChild(IdNum(WLabels::IdLineButton)));
    QVERIFY(!window->HasChild(IdNum(WLabels::IdLineButton + 1)));
    QVERIFY(window->HasChild(IdNum(WLabels::IdLineButton + 2)));
    QVERIFY(!window->HasChild(IdNum(WLabels::IdLineButton + 3)));
  }

  // The lines naming no label of the catalogue are counted as new.
  void newLinesCounted() {
    LabelWorld w;
    w.Puzzle("Harbour", {"sea"}, false);
    WLabels* window = w.Open(false);
    SetText(*window, "sea\nlake\n\npond\n");
    ArrayP<String> named;
    QCOMPARE(window->LayoutLines(&named, -1, nullptr), 2);
    QCOMPARE(Texts(named), (QStringList{"sea", "lake", "pond"}));
  }

  // The labels of the type beginning with the typed text, in name order;
  // a typed "%" or "_" matches only itself.
  void completion_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    // The catalogue orders names without regard to case.
    QTest::newRow("ani") << "ani" << QStringList{"ani_mated", "animal", "Animals", "anise"};
    QTest::newRow("underscore") << "ani_" << QStringList{"ani_mated"};
    QTest::newRow("percent") << "%" << QStringList{"%off"};
    QTest::newRow("none") << "zebra" << QStringList();
  }
  void completion() {
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    LabelWorld w;
    w.Puzzle("One", {"animal", "anise", "Animals", "ani_mated", "%off", "ant"}, false);
    IDLabel other(0, w.catalogue->MainDatabase());
    other.type = "AP";
    other.name = "anim-app";
    other.uidUser = 0;
    QVERIFY(other.Insert().Check());
    WLabels* window = w.Open(false);
    window->Completer()->FillCandidates(String(typed));
    QCOMPARE(Texts(window->Completer()->Candidates()), offered);
  }

  // A single offer equal to the typed text shows no popup.
  void singleEqualOfferHidden() {
    LabelWorld w;
    w.Puzzle("One", {"ant", "anise"}, false);
    WLabels* window = w.Open(false);
    QVERIFY(!window->Completer()->ShowCandidates("ant", Rect(0, 0, 10, 10)));
    QVERIFY(window->Completer()->ShowCandidates("an", Rect(0, 0, 10, 10)));
    QCOMPARE(Texts(window->Completer()->Candidates()), (QStringList{"anise", "ant"}));
  }

  void help() {
    LabelWorld w;
    WLabels* window = w.Open(false);
    QStringList topics;
    static QStringList* seen = nullptr;
    seen = &topics;
    AWindow::SetHelpOpener([](const String& topic, AWindow*, bool) { *seen << QString(topic); });
    Command(*window, WLabels::IdHelp);
    AWindow::SetHelpOpener(nullptr);
    QCOMPARE(topics, QStringList{"wlabel"});
  }
};

ZE4_TEST(TestWLabels)
#include "test_WLabels.moc"
