/*
 * Tests a list control inside a real window: selection, scrolling, size limits, model ownership,
 * owner drawing, mouse input and posted notices. ListWindow is the parent that receives the list's
 * events, records them and answers its queries; Listed puts one list over its own strings into
 * such a window. The test slots drive the list directly or through sent mouse events, then compare
 * its state or the window's record with the expected result. Slots with a _data partner run once
 * per table row. Tests that need item rectangles call Show before reading them.
 */
#include <QtCore/QPointer>
#include <algorithm>
#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

// One control event as the window saw it.
struct SeenCtl {
  int origin = -1;
  // Compared by address only and never followed, so an entry may outlive its control.
  Object* control = nullptr;
  // Holds row and column for an item press: the third row gives (2, 0). A press on empty space
  // gives (0, 0), the same as the first row.
  Point point;
  int action = 0;
};

// A window that owns lists: it writes down their control events and item
// drawings, answers item sizes and tooltips, and stops presses when told.
class ListWindow : public Window {
 public:
  ListWindow() : Window(IdNum(61), nullptr, WPrms()) {
    // The tests keep this window as a local or a member, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(320, 240);
  }

  // The kind check is what makes each static_cast valid. The return value is 0 for every kind;
  // answers travel back inside the event, as a stopped or handled mark, a size or a tip.
  long Event(Evn& event) override {
    if (event.kind == EvnCtl::evnKind) {
      auto& ctl = static_cast<EvnCtl&>(event);
      ctls.append({ctl.origin, ctl.control, ctl.point, ctl.mou.action});
      // The event is recorded before it is stopped, so a stopped press still shows up in ctls.
      // Releases and moves are not stopped.
      if (stopPresses && ctl.origin == EvnCtl::FromMouse && ctl.mou.action == UsrMouPress) event.SetStopped();
    } else if (event.kind == EvnMou::evnKind) {
      // Counts presses that reach the window as plain mouse events, apart from the control events
      // recorded above.
      if (static_cast<EvnMou&>(event).action == UsrMouPress) ++windowPresses;
    } else if (event.kind == CmdDrawItem::evnKind) {
      auto& draw = static_cast<CmdDrawItem&>(event);
      drawn.append(draw.info);
      drawnRects.append(draw.rect);
      // Each item is filled black; the faint opacity left behind must not
      // reach the next item.
      draw.painter->FillRect(RectF(draw.rect), Color(0, 0, 0, 255));
      draw.painter->SetOpacity(0.25f);
      event.SetHandled();
    } else if (event.kind == QryMeasureItem::evnKind) {
      // With the default size of 0 by 0 the query stays unanswered. Only the width is tested, so a
      // size without a width counts as none.
      if (itemSize.x > 0) static_cast<QryMeasureItem&>(event).answer = itemSize;
    } else if (event.kind == QryToolTip::evnKind) {
      auto& query = static_cast<QryToolTip&>(event);
      if (answersTips) query.tip = QString("tip %1 of %2").arg(query.hover.item).arg(query.hover.id.Get());
    }
    return 0;
  }

  // The control events of one origin, in arrival order.
  QVector<SeenCtl> Ctls(int origin) const {
    QVector<SeenCtl> found;
    for (const SeenCtl& seen : ctls)
      if (seen.origin == origin) found.append(seen);
    return found;
  }

  QVector<SeenCtl> ctls;
  QVector<ItemInfo> drawn;
  QVector<Rect> drawnRects;
  int windowPresses = 0;
  Size itemSize{0, 0};
  bool stopPresses = false;
  bool answersTips = false;
};

// The window with one list over owned texts, placed at the window's top-left.
struct Listed {
  // Row texts are "row 0", "row 1" and so on, which the value tests compare against. The list
  // stays 120 high whatever the row count, so 3 rows leave empty space below and 100 rows need
  // scrolling.
  explicit Listed(int rows, WPrms prms = WPrms(), IdNum id = IdNum(620)) {
    for (int i = 0; i < rows; ++i) texts.Add(String(QString("row %1").arg(i)));
    list = new ListBox(id, &window, prms);
    list->setGeometry(0, 0, 200, 120);
    // The list works on this very array, not on a copy: clearing the list empties texts too.
    list->SetStrings(&texts);
  }
  // Shows the window, so that the view lays out its items.
  void Show() {
    window.show();
    // A failed check returns from Show only; the calling test runs on, without the layout below.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lays out at once instead of leaving it to Qt's delayed layout, so that callers can read item
    // rectangles right after Show.
    list->doItemsLayout();
  }

  ListWindow window;
  ArrayP<String> texts;
  ListBox* list;
};

// Delivers the event synchronously, so its effects can be checked on the next line. Callers pass
// the viewport, because that is the widget of an item view that gets the mouse.
void SendMouse(QWidget* to, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
  // Follows Qt's rule for the held buttons: a press includes its own button, while a release no
  // longer does. Moves are sent with nothing held.
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(to, &event);
}

// Sorts a copy of the selected rows, so that comparisons don't depend on the order in which the
// list reports them.
QList<int> Rows(const AMultiItemControl& list) {
  ArrayR<int> rows;
  list.SelectedRows(rows);
  QList<int> sorted(rows.begin(), rows.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

}  // namespace

class TestListBox : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after every test function and every data row. Delivering what is still
  // posted keeps one case's notices from arriving during the next.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  void setValueSelectsRows_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("a row") << 3 << 0 << 1 << 1 << QList<int>{1};
    // Row 1 is selected, then -1 arrives: the selection becomes empty, but the value read back is
    // still 1.
    QTest::newRow("minus one clears the selection") << 3 << 1 << -1 << 1 << QList<int>{};
    QTest::newRow("past the last row changes nothing") << 3 << 2 << 3 << 2 << QList<int>{2};
    // Without rows there is no current row, which reads back as -1.
    QTest::newRow("a list without rows stays empty") << 0 << 1 << 0 << -1 << QList<int>{};
  }
  // The second value decides; the current row stays where a cleared
  // selection leaves it.
  void setValueSelectsRows() {
    QFETCH(int, rows);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, current);
    QFETCH(QList<int>, selected);
    Listed listed(rows);
    listed.list->SetValue(QVariant(first), ValueSetOpts());
    listed.list->SetValue(QVariant(second), ValueSetOpts());
    // Both getters report the current row and not the selection, so they can name a row while
    // nothing is selected.
    QCOMPARE(listed.list->GetValue().variant.toInt(), current);
    QCOMPARE(listed.list->GetDouble(), double(current));
    QCOMPARE(Rows(*listed.list), selected);
  }

  void setValueScrollsUnlessTold_data() {
    QTest::addColumn<bool>("noScroll");
    QTest::newRow("scrolls into view") << false;
    QTest::newRow("stays put") << true;
  }
  void setValueScrollsUnlessTold() {
    QFETCH(bool, noScroll);
    // With 100 rows in a list 120 high, row 80 starts out below the visible part.
    Listed listed(100);
    listed.Show();
    ValueSetOpts opts;
    opts.flags[ListBox::kNoScrollFlagWord].Set(noScroll);
    listed.list->SetValue(QVariant(80), opts);
    // The flag holds back the scrolling only; the value changes in both cases.
    QCOMPARE(listed.list->GetDouble(), 80.0);
    // A row that is only partly in view counts as visible here.
    const bool visible = listed.list->viewport()->rect().intersects(listed.list->ItemRect(80));
    QCOMPARE(visible, !noScroll);
    QCOMPARE(listed.list->verticalScrollBar()->value() == 0, noScroll);
  }

  void scrollBarsFromFlags_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");
    QTest::newRow("none") << 0u << int(Qt::ScrollBarAsNeeded) << int(Qt::ScrollBarAsNeeded);
    QTest::newRow("vertical on") << quint32(WPrms::kVScrollOn) << int(Qt::ScrollBarAlwaysOn)
                                 << int(Qt::ScrollBarAsNeeded);
    QTest::newRow("vertical off") << quint32(WPrms::kVScrollOff) << int(Qt::ScrollBarAlwaysOff)
                                  << int(Qt::ScrollBarAsNeeded);
    QTest::newRow("off wins over on") << quint32(WPrms::kVScrollOn | WPrms::kVScrollOff)
                                      << int(Qt::ScrollBarAlwaysOff) << int(Qt::ScrollBarAsNeeded);
    QTest::newRow("no horizontal") << quint32(WPrms::kNoHScroll) << int(Qt::ScrollBarAsNeeded)
                                   << int(Qt::ScrollBarAlwaysOff);
  }
  void scrollBarsFromFlags() {
    QFETCH(quint32, flags);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    WPrms prms;
    // Adds to the flags that a default WPrms already carries instead of replacing them.
    prms.ctlFlags |= flags;
    Listed listed(3, prms);
    QCOMPARE(int(listed.list->verticalScrollBarPolicy()), vertical);
    QCOMPARE(int(listed.list->horizontalScrollBarPolicy()), horizontal);
  }

  void maximumSizeFixesItsSides_data() {
    QTest::addColumn<QSize>("given");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    // A side given as 0 is left free: 150 by 0 fixes the width at 150, while the height keeps Qt's
    // largest maximum and an expanding policy.
    QTest::newRow("width") << QSize(150, 0) << QSize(150, QWIDGETSIZE_MAX) << int(QSizePolicy::Fixed)
                           << int(QSizePolicy::Expanding);
    QTest::newRow("height") << QSize(0, 90) << QSize(QWIDGETSIZE_MAX, 90) << int(QSizePolicy::Expanding)
                            << int(QSizePolicy::Fixed);
    QTest::newRow("both") << QSize(150, 90) << QSize(150, 90) << int(QSizePolicy::Fixed) << int(QSizePolicy::Fixed);
  }
  void maximumSizeFixesItsSides() {
    QFETCH(QSize, given);
    QFETCH(QSize, maximum);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    ListWindow window;
    WPrms prms;
    prms.SetMaxSize(given.width(), given.height());
    // Declared after its parent window, so it is destroyed first and has left the window's
    // children before the window deletes them.
    ListBox list(IdNum(621), &window, prms);
    QCOMPARE(list.maximumSize(), maximum);
    QCOMPARE(int(list.sizePolicy().horizontalPolicy()), horizontal);
    QCOMPARE(int(list.sizePolicy().verticalPolicy()), vertical);
    // The actual size is checked only for a side that was given; a free side has no expected
    // value.
    if (given.width()) QCOMPARE(list.width(), given.width());
    if (given.height()) QCOMPARE(list.height(), given.height());
  }

  // A model the list made for texts goes with the next model; a caller's
  // model stays the caller's and forgets the list when the list goes.
  void modelOwnership() {
    ListWindow window;
    ArrayP<String> texts;
    texts << "a" << "b";
    WPrms prms;
    // Made on the heap because the test deletes the list halfway, to see what happens to the
    // caller's model.
    auto* list = new ListBox(IdNum(622), &window, prms);
    list->SetStrings(&texts);
    // A QPointer turns null when its object is destroyed, which is how the test sees the moment
    // the list drops its model.
    QPointer<QAbstractItemModel> made = list->Model();
    QVERIFY(list->OwnsModel());
    QCOMPARE(list->Model()->control, static_cast<AWidget*>(list));
    list->Reset();
    // Reset keeps the model that the list made, and the list still owns it.
    QVERIFY(made);
    QVERIFY(list->OwnsModel());

    StringListModel own(&texts);
    list->SetModel(&own);
    QVERIFY(!made);
    QVERIFY(!list->OwnsModel());
    QCOMPARE(own.control, static_cast<AWidget*>(list));
    // Swaps the caller's model out and in again. It has to survive both changes, since it lives on
    // the stack and is used until the end of the test.
    list->SetStrings(&texts);
    QCOMPARE(list->Model()->rowCount(), 2);
    list->SetModel(&own);
    delete list;
    QCOMPARE(own.control, nullptr);
    QCOMPARE(own.rowCount(), 2);
  }

  // Clearing empties the caller's texts and leaves no selection behind.
  void clearEmptiesTheTexts() {
    Listed listed(3);
    listed.list->SetValue(QVariant(1), ValueSetOpts());
    listed.list->Clear();
    QCOMPARE(listed.texts.Count(), 0);
    QCOMPARE(listed.list->Model()->rowCount(), 0);
    // Unlike setting -1, which leaves the current row in place, clearing removes the current row
    // as well.
    QCOMPARE(listed.list->GetDouble(), -1.0);
    QVERIFY(listed.list->RowValue(-1).variant.isNull());
  }

  void rowValues_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // Row -1 stands for the current row: with row 2 set, RowValue(-1) reads "row 2". Other
    // negative rows, such as -2, give an empty text.
    QTest::newRow("current row") << 2 << -1 << "row 2";
    QTest::newRow("current row without a selection") << -1 << -1 << "";
    QTest::newRow("a row of its own") << -1 << 1 << "row 1";
    QTest::newRow("past the last row") << 0 << 3 << "";
    QTest::newRow("below minus one") << 0 << -2 << "";
  }
  void rowValues() {
    QFETCH(int, selected);
    QFETCH(int, row);
    QFETCH(QString, text);
    Listed listed(3);
    // Skipped for -1, so the list never had a current row in that case, rather than having had its
    // selection cleared.
    if (selected >= 0) listed.list->SetValue(QVariant(selected), ValueSetOpts());
    QCOMPARE(listed.list->RowValue(row).variant.toString(), text);
  }

  // A walk reads every row's text once, in order.
  void iterationReadsEveryRow() {
    Listed listed(3);
    // The loop below has no step of its own: ValueAt moves the position on after reading, and
    // calling it twice in one round would skip a row.
    IterPos pos(listed.list);
    QStringList read;
    while (!listed.list->IsEnd(pos)) read << listed.list->ValueAt(pos).variant.toString();
    QCOMPARE(read, QStringList({"row 0", "row 1", "row 2"}));
    Listed empty(0);
    QVERIFY(empty.list->IsEnd(IterPos(empty.list)));
  }

  // Rows and their rectangles belong together; past the last row there is
  // neither.
  void itemRectanglesAndRows() {
    Listed listed(3);
    listed.Show();
    const Rect second = listed.list->ItemRect(1);
    QVERIFY(second.width > 0 && second.height > 0);
    QCOMPARE(listed.list->RowAt(second.ToQRect().center()), 1);
    QVERIFY(listed.list->ItemRect(3).IsNull());
    // The point lies inside the list, which is 120 high, but below the last of its three rows.
    QCOMPARE(listed.list->RowAt(Point(5, 115)), -1);
  }

  void selectAllAndDeselect() {
    Listed listed(4);
    // SelectAll and Deselect need a mode that can hold several rows at once.
    listed.list->setSelectionMode(QAbstractItemView::MultiSelection);
    listed.list->SelectAll();
    QCOMPARE(Rows(*listed.list), QList<int>({0, 1, 2, 3}));
    listed.list->Deselect(2);
    QCOMPARE(Rows(*listed.list), QList<int>({0, 1, 3}));
    // Without a model, asking for the selected rows must still work and give none.
    listed.list->SetModel(nullptr);
    QCOMPARE(Rows(*listed.list), QList<int>());
  }

  void tooltipOfARow_data() {
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("tip");
    QTest::newRow("the window's answer") << true << "tip 1 of 623";
    QTest::newRow("nobody answers") << false << "";
  }
  void tooltipOfARow() {
    QFETCH(bool, answers);
    QFETCH(QString, tip);
    Listed listed(3, WPrms(), IdNum(623));
    listed.window.answersTips = answers;
    // Asks the model directly, so no hover or delay is involved; the model passes the question on
    // to the window.
    AbstractListModel* model = listed.list->Model();
    QCOMPARE(model->data(model->index(1), Qt::ToolTipRole).toString(), tip);
    QVERIFY(!model->data(model->index(3), Qt::DisplayRole).isValid());
  }

  // The window sizes and draws the items of an owner-drawn list, which
  // paints its own background.
  void ownerDrawnItems() {
    WPrms prms;
    prms.SetOwnerDraw();
    Listed listed(3, prms);
    // Set before Show, because the layout asks the window for the item sizes. At 24 high the rows
    // start at 0, 24 and 48.
    listed.window.itemSize = Size(180, 24);
    // The list as a whole does not count as owner-drawn even with the flag set; its items are
    // drawn through the delegate.
    QVERIFY(!listed.list->IsOwnerDrawn());
    QVERIFY(listed.list->Delegate());
    QCOMPARE(listed.list->itemDelegate(), static_cast<QAbstractItemDelegate*>(listed.list->Delegate()));
    listed.Show();
    listed.list->SetValue(QVariant(1), ValueSetOpts());
    QCOMPARE(listed.list->ItemRect(2).height, 24);
    QCOMPARE(listed.list->ItemRect(2).y, 48);
    // Showing the window may already have painted the items, so the record is emptied to hold only
    // the drawing done by the grab below.
    listed.window.drawn.clear();
    listed.window.drawnRects.clear();
    const QImage picture = listed.list->viewport()->grab().toImage();
    if (qEnvironmentVariableIsSet("ZE4_SHOTS")) picture.save("/work/shots/list_owner_drawn.png");
    QCOMPARE(listed.window.drawn.size(), 3);
    for (int row = 0; row < 3; ++row) {
      QCOMPARE(listed.window.drawn[row].row, row);
      QCOMPARE(listed.window.drawn[row].column, 0);
      QCOMPARE(listed.window.drawn[row].selected, row == 1);
      QVERIFY(!listed.window.drawn[row].wholeControl);
      QCOMPARE(listed.window.drawnRects[row].y, 24 * row);
      // Samples the middle of each item, for row 1 the point (90, 36). Had the quarter opacity of
      // the item before carried over, the black would mix with the background and not read as 0.
      QCOMPARE(qGray(picture.pixel(90, 24 * row + 12)), 0);
    }
  }

  // Icon mode takes both flags: wrapping alone leaves the list in list mode and without a
  // delegate.
  void ownerDrawnIconMode() {
    WPrms prms;
    prms.SetOwnerDraw().SetWrap();
    Listed icons(2, prms);
    QCOMPARE(icons.list->viewMode(), QListView::IconMode);
    QVERIFY(icons.list->uniformItemSizes());
    Listed plain(2, WPrms().SetWrap());
    QCOMPARE(plain.list->viewMode(), QListView::ListMode);
    QVERIFY(!plain.list->Delegate());
  }

  void pressCarriesTheItem_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("point");
    // With items 25 high, y 60 falls into row 2, which covers 50 to 74. The rows end at 75, so y
    // 110 in the next case hits none.
    QTest::newRow("on the third row") << 60 << QPoint(2, 0);
    QTest::newRow("on empty space") << 110 << QPoint(0, 0);
  }
  void pressCarriesTheItem() {
    QFETCH(int, y);
    QFETCH(QPoint, point);
    WPrms prms;
    prms.SetOwnerDraw();
    Listed listed(3, prms);
    listed.window.itemSize = Size(180, 25);
    listed.Show();
    SendMouse(listed.list->viewport(), QEvent::MouseButtonPress, QPoint(10, y));
    SendMouse(listed.list->viewport(), QEvent::MouseButtonRelease, QPoint(10, y));
    const QVector<SeenCtl> mouse = listed.window.Ctls(EvnCtl::FromMouse);
    QVERIFY(!mouse.isEmpty());
    QCOMPARE(mouse[0].action, int(UsrMouPress));
    QCOMPARE(mouse[0].point.ToQPoint(), point);
    QCOMPARE(mouse[0].control, static_cast<Object*>(listed.list));
    // The press was sent to the viewport, yet the application names the list itself.
    QCOMPARE(Application::Get()->LastLeftPressWidget(), static_cast<QWidget*>(listed.list));
  }

  void stoppedPressGoesToTheWindow_data() {
    QTest::addColumn<bool>("stop");
    QTest::newRow("taken by the list") << false;
    QTest::newRow("stopped") << true;
  }
  // A stopped press leaves the list's selection alone and reaches the
  // window under the list instead.
  void stoppedPressGoesToTheWindow() {
    QFETCH(bool, stop);
    Listed listed(3);
    listed.Show();
    listed.window.stopPresses = stop;
    const QPoint onSecond = listed.list->ItemRect(1).ToQRect().center();
    SendMouse(listed.list->viewport(), QEvent::MouseButtonPress, onSecond);
    SendMouse(listed.list->viewport(), QEvent::MouseButtonRelease, onSecond);
    // A press that is let through selects the row it hits, here row 1.
    QCOMPARE(Rows(*listed.list), stop ? QList<int>() : QList<int>{1});
    QCOMPARE(listed.window.windowPresses, stop ? 1 : 0);
  }

  // A move over a row makes that row the tooltips' hover; the list reads it
  // back as its hovered row.
  void moveHoversTheRow() {
    testapp::FreshApp fresh;
    Listed listed(3);
    listed.Show();
    const Rect third = listed.list->ItemRect(2);
    SendMouse(listed.list->viewport(), QEvent::MouseMove, third.ToQRect().center(), Qt::NoButton);
    const HoverParms& hover = fresh.App().Tips().Hover();
    QCOMPARE(listed.list->HoveredRow(), 2);
    QCOMPARE(hover.id.Get(), 620);
    QCOMPARE(hover.area.y, third.y);
    QCOMPARE(hover.area.width, -1);
    QCOMPARE(hover.target, static_cast<AWidget*>(&listed.window));
    QCOMPARE(listed.window.Ctls(EvnCtl::FromMouse).size(), 1);
    SendMouse(listed.list->viewport(), QEvent::MouseMove, QPoint(5, 115), Qt::NoButton);
    // Moving onto empty space keeps the last hovered row instead of clearing it.
    QCOMPARE(listed.list->HoveredRow(), 2);
    Listed other(3, WPrms(), IdNum(624));
    // The hover belongs to the list with id 620, so a list with another id reports no hovered row.
    QCOMPARE(other.list->HoveredRow(), -1);
    // The hover holds a pointer to the window, so this comes before the window goes out of scope.
    fresh.App().Tips().Reset();
  }

  void scrollingIsPosted_data() {
    QTest::addColumn<bool>("listGoes");
    QTest::newRow("list still there") << false;
    QTest::newRow("list gone before delivery") << true;
  }
  // The window hears of the scroll after the current delivery; a notice of
  // a list that went names no control.
  void scrollingIsPosted() {
    QFETCH(bool, listGoes);
    Listed listed(100);
    listed.Show();
    listed.list->verticalScrollBar()->setValue(30);
    // Nothing has arrived yet, because the notice waits for the dispatch below. That gap is where
    // the second case deletes the list.
    QCOMPARE(listed.window.Ctls(EvnCtl::ListScrolled).size(), 0);
    if (listGoes) delete listed.list;
    DispatchPosted(Application::Get(), true);
    const QVector<SeenCtl> scrolled = listed.window.Ctls(EvnCtl::ListScrolled);
    QVERIFY(!scrolled.isEmpty());
    QCOMPARE(scrolled[0].control, listGoes ? nullptr : static_cast<Object*>(listed.list));
  }

  // A look at a list and a combo box in a window, for people only.
  void picture() {
    // QSKIP leaves the function, so nothing below runs unless the variable is set.
    if (!qEnvironmentVariableIsSet("ZE4_SHOTS")) QSKIP("pictures only with ZE4_SHOTS");
    Listed listed(12);
    WPrms prms;
    prms.SetInParent();
    ComboBox combo(IdNum(625), &listed.window, prms);
    combo.AddItem("Wood", 1);
    combo.AddItem("Stone", 2);
    combo.setGeometry(210, 0, 100, 24);
    listed.Show();
    listed.list->SetValue(QVariant(3), ValueSetOpts());
    listed.window.grab().save("/work/shots/list_and_combo.png");
  }

  void scrollToTopPutsTheRowFirst() {
    Listed listed(100);
    listed.Show();
    listed.list->ScrollToTop(40);
    // Probes two pixels below the top edge, inside whichever row comes first in the view.
    QCOMPARE(listed.list->RowAt(Point(5, 2)), 40);
    // Rows run from 0 to 99, so 100 is one too far and must leave the view where it was.
    listed.list->ScrollToTop(100);
    QCOMPARE(listed.list->RowAt(Point(5, 2)), 40);
  }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
ZE4_TEST(TestListBox)
#include "test_ListBox.moc"
