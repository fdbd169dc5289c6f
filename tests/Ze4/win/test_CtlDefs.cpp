/*
 * Checks how a list of button definitions is ordered and edited, how AddButtonRow turns it into
 * widgets, and how ElideMiddle shortens a text. The list tests write their input as short text:
 * Defs parses it, the code under test reorders it or builds a row from it, and Names or RowItems
 * turns the outcome back into text for comparison with the table. Rows are built inside a
 * LayoutBuilder scope on a Host and examined after that scope has closed. After each data row,
 * cleanup requires that no builder is left behind.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/window/CtlDefs.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/LayoutTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using layouttest::Host;

namespace {

// A definition list written as "name:id:role" tokens, a trailing "*" on a
// token marking the default button; the name becomes the caption so that
// two definitions with one id stay apart.
CtlDefs Defs(const QString& text) {
  // Missing parts get defaults: without a role the button role is -1, and without an id the number
  // is 0. So "d:151*" gives caption d, id 151, role -1 and the wrap flag set, which is how a
  // definition carries the default mark.
  CtlDefs defs;
  for (const QString& token : text.split(' ', Qt::SkipEmptyParts)) {
    QString item = token;
    const bool isDefault = item.endsWith('*');
    if (isDefault) item.chop(1);
    const QStringList parts = item.split(':');
    WPrms prms;
    prms.SetCaption(String(parts.value(0)));
    prms.SetButtonRole(parts.value(2, "-1").toInt());
    prms.SetWrap(isDefault);
    defs.Add(IdNum(parts.value(1).toInt()), prms);
  }
  return defs;
}

QString Names(const CtlDefs& defs) {
  QStringList names;
  for (int i = 0; i < defs.Count(); ++i) names << defs.At(i).prms.caption;
  return names.join(' ');
}

// The row's items in order: a button's caption, "|5" for a stretch of 5.
QString RowItems(QBoxLayout* row) {
  QStringList items;
  for (int i = 0; i < row->count(); ++i) {
    QLayoutItem* item = row->itemAt(i);
    // A spacer item has no widget, so it must be recognised before the cast to a button. Items
    // that are neither add nothing to the result.
    if (item->spacerItem())
      items << QString("|%1").arg(row->stretch(i));
    else if (auto* button = qobject_cast<QAbstractButton*>(item->widget()))
      items << button->text().trimmed();
  }
  return items.join(' ');
}

}  // namespace

class TestCtlDefs : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    DispatchPosted(Application::Get(), true);
    // A builder still on top here would be in place when the next test starts, so a scope left
    // open is reported by the test that caused it.
    QCOMPARE(LayoutBuilder::Top(), static_cast<LayoutBuilder*>(nullptr));
  }

  void orderPutsHelpRejectOtherAccept_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("ordered");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("ok and cancel by role") << "ok:130:0 cancel:131:1" << "cancel ok";
    QTest::newRow("accept, reject, other") << "ok:130:0 cancel:131:1 more:140" << "more cancel ok";
    QTest::newRow("help first") << "help:169 ok:130:0 cancel:131:1 more:140" << "help more cancel ok";
    QTest::newRow("help later still leftmost") << "ok:130:0 cancel:131:1 help:169" << "help cancel ok";
    // A help button goes in front of whatever is already there, so a second one ends up before the
    // first.
    QTest::newRow("each help goes to the front") << "h1:169 h2:169" << "h2 h1";
    QTest::newRow("yes and action roles accept, no rejects")
        << "yes:300:5 act:301:3 no:302:6" << "no yes act";
    QTest::newRow("ok and yes ids accept without a role") << "ok:130 yes:135 x:150" << "x ok yes";
    // Without the mark d would count as neither accept nor reject and land before x, as y does
    // before x further down. The mark makes it an accept, which stays behind.
    QTest::newRow("the default mark accepts") << "x:150 d:151*" << "x d";
    QTest::newRow("a role wins over the id") << "ok:130:1 x:150" << "x ok";
    QTest::newRow("rejects keep their order") << "c1:131:1 c2:132:1 ok:130:0" << "c1 c2 ok";
    // Buttons that are neither accept nor reject come out in reverse: y, given after x, ends up
    // before it.
    QTest::newRow("others before the first accept") << "ok:130:0 x:150 y:151" << "y x ok";
    // The later reject n lands directly behind the help and so ahead of c, whereas c1 and c2
    // above, with no help present, keep their given order.
    QTest::newRow("a reject after help follows it") << "c:131:1 help:169 n:136:6" << "help n c";
  }
  void orderPutsHelpRejectOtherAccept() {
    QFETCH(QString, given);
    QFETCH(QString, ordered);
    CtlDefs defs = Defs(given);
    CtlDefs::OrderButtons(defs);
    QCOMPARE(Names(defs), ordered);
  }

  // Insert returns the position really used, with the index limited to 0 through the count. In a
  // list of two, 9 becomes 2, which appends, and -3 becomes 0.
  void insertStaysInsideTheList_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("names");
    QTest::newRow("front") << 0 << 0 << "n a b";
    QTest::newRow("middle") << 1 << 1 << "a n b";
    QTest::newRow("past the end") << 9 << 2 << "a b n";
    QTest::newRow("negative") << -3 << 0 << "n a b";
  }
  void insertStaysInsideTheList() {
    QFETCH(int, index);
    QFETCH(int, at);
    QFETCH(QString, names);
    CtlDefs defs = Defs("a:1 b:2");
    QCOMPARE(defs.Insert(index, CtlDef(IdNum(3), WPrms().SetCaption("n"))), at);
    QCOMPARE(Names(defs), names);
  }

  void assignmentReplacesTheContents() {
    CtlDefs defs = Defs("a:1 b:2 c:3");
    // If assignment appended instead of replacing, the names would read "a b c x".
    defs = Defs("x:9");
    QCOMPARE(Names(defs), QString("x"));
    defs.Clear();
    QCOMPARE(defs.Count(), 0);
  }

  // The row is made in the platform's order, 177 standing for a stretch of
  // 5, and the caller's list is left in that order.
  void rowFollowsTheOrder_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("listAfter");
    QTest::newRow("nothing") << "" << "" << "";
    QTest::newRow("ok and cancel") << "OK:130:0 Cancel:131:1" << "Cancel OK" << "Cancel OK";
    QTest::newRow("stretch between")
        << "A:150 s:177 B:151" << "B |5 A" << "B s A";
    // Stretches are ordered like buttons that neither accept nor reject, so t passes s and both
    // end up before A.
    QTest::newRow("two stretches") << "A:150 s:177 t:177" << "|5 |5 A" << "t s A";
  }
  void rowFollowsTheOrder() {
    QFETCH(QString, given);
    QFETCH(QString, items);
    QFETCH(QString, listAfter);
    testapp::FreshApp fresh;
    Host host;
    CtlDefs defs = Defs(given);
    // Declared outside the builder's scope because the row is read after the builder is gone.
    HBoxLayout* row = nullptr;
    {
      LayoutBuilder builder(&host);
      row = builder.BeginH();
      AWindow::AddButtonRow(&host, defs, WPrms());
      // The two row tests further down leave this call out, so there the end of the scope alone
      // has to leave Top() empty for cleanup.
      builder.End();
    }
    QCOMPARE(RowItems(row), items);
    QCOMPARE(Names(defs), listAfter);
  }

  // A common height fixes every button's height only when the common
  // minimum width is 0; the tool-button flag makes tool buttons.
  void rowButtonKindAndHeight_data() {
    QTest::addColumn<QSize>("minSize");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<bool>("tools");
    // 0 stands for a height that is not fixed.
    QTest::addColumn<int>("fixedHeight");
    QTest::newRow("fixed height 30") << QSize(0, 30) << QSize(0, 30) << false << 30;
    QTest::newRow("minimum width keeps the height free") << QSize(80, 30) << QSize(80, 30) << false << 0;
    QTest::newRow("different heights") << QSize(0, 20) << QSize(0, 30) << false << 0;
    QTest::newRow("tool buttons with a height") << QSize(0, 30) << QSize(0, 30) << true << 30;
  }
  void rowButtonKindAndHeight() {
    QFETCH(QSize, minSize);
    QFETCH(QSize, maxSize);
    QFETCH(bool, tools);
    QFETCH(int, fixedHeight);
    testapp::FreshApp fresh;
    Host host;
    CtlDefs defs = Defs("a:150 b:151");
    WPrms common;
    common.SetMinSize(minSize.width(), minSize.height()).SetMaxSize(maxSize.width(), maxSize.height());
    common.SetToolButtons(tools);
    {
      LayoutBuilder builder(&host);
      builder.BeginH();
      AWindow::AddButtonRow(&host, defs, common);
    }
    const QList<QAbstractButton*> buttons = host.findChildren<QAbstractButton*>();
    QCOMPARE(buttons.size(), 2);
    for (QAbstractButton* button : buttons) {
      // Compared in both directions: with the flag clear, a tool button is a failure too.
      QCOMPARE(qobject_cast<QToolButton*>(button) != nullptr, tools);
      if (fixedHeight) {
        QCOMPARE(button->minimumHeight(), fixedHeight);
        QCOMPARE(button->maximumHeight(), fixedHeight);
      } else {
        // With no fixed height the maximum must still be Qt's own unlimited default.
        QCOMPARE(button->maximumHeight(), QWIDGETSIZE_MAX);
      }
    }
  }

  // Default buttons take the focus only when the common record asks, and
  // with two of them the one made last keeps it.
  void defaultButtonsTakeTheFocus_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("asked");
    // The id of the button that holds the focus, 0 when none does.
    QTest::addColumn<int>("focused");
    QTest::newRow("asked") << "x:150 ok:152*" << true << 152;
    QTest::newRow("not asked") << "x:150 ok:152*" << false << 0;
    QTest::newRow("two defaults, the last keeps it") << "a:151* b:152*" << true << 152;
    QTest::newRow("no default") << "x:150 y:151" << true << 0;
  }
  void defaultButtonsTakeTheFocus() {
    QFETCH(QString, given);
    QFETCH(bool, asked);
    QFETCH(int, focused);
    testapp::FreshApp fresh;
    Host host;
    CtlDefs defs = Defs(given);
    {
      LayoutBuilder builder(&host);
      builder.BeginH();
      // The wrap flag has two uses here: on a single definition it marks the default button, on
      // the common record it asks for the focus to be set.
      AWindow::AddButtonRow(&host, defs, WPrms().SetWrap(asked));
    }
    // focusWidget() names the child that last had setFocus called on it, so the check does not
    // depend on the window being active.
    AWidget* widget = dynamic_cast<AWidget*>(host.focusWidget());
    QCOMPARE(widget ? widget->GetId().Get() : 0, focused);
  }

  // The text shrinks from the middle, alternately on each side, until it
  // fits or a half is down to one character.
  void elideMiddle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fitFor");
    QTest::addColumn<QString>("elided");
    QTest::addColumn<bool>("ownFont");
    QTest::newRow("fits") << "abcdefg" << "abcdefg" << "abcdefg" << false;
    // Seven characters split into "abc" and "efg" around the dropped d. The first cut takes c from
    // the left half, giving "ab...efg"; the next takes e from the right half, giving "ab...fg".
    QTest::newRow("first cut drops middle and left end")
        << "abcdefg" << "ab...efg" << "ab...efg" << false;
    QTest::newRow("second cut from the right") << "abcdefg" << "ab...fg" << "ab...fg" << false;
    // At width 0 nothing fits, so the cuts go on past "ab...fg" to "a...fg" and end there because
    // the left half is down to one character.
    QTest::newRow("stops at one character, still too wide") << "abcdefg" << "" << "a...fg" << false;
    QTest::newRow("widget font") << "abcdefg" << "ab...fg" << "ab...fg" << true;
    // One character leaves both halves empty, so just the dots remain, although they are wider
    // than the 0 allowed.
    QTest::newRow("one character") << "a" << "" << "..." << false;
    QTest::newRow("empty fits") << "" << "" << "" << false;
  }
  void elideMiddle() {
    QFETCH(QString, text);
    QFETCH(QString, fitFor);
    QFETCH(QString, elided);
    QFETCH(bool, ownFont);
    Host host;
    QFont font = host.font();
    // The two cases use different sizes. With 13 the font is set on the host and a null font is
    // passed, so the measuring has to fall back to the widget's font; with 21 the font is passed
    // and the host keeps its own.
    font.setPixelSize(ownFont ? 13 : 21);
    if (ownFont) host.setFont(font);
    // The limit is the exact width of the expected text in the font under test, so a text that
    // just fits must be accepted.
    const int width = fitFor.isEmpty() ? 0 : TextWidth(font, String(fitFor));
    const String result =
        AWidget::ElideMiddle(&host, String(text), width, ownFont ? nullptr : &font);
    QCOMPARE(QString(result), elided);
  }
};

ZE4_TEST(TestCtlDefs)
#include "test_CtlDefs.moc"
