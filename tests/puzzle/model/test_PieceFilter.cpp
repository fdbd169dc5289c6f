/*
 * Checks which pieces a piece filter lets show, how a puzzle hides the rest, and how the filter is
 * offered, announced and switched by command. The tests that apply a filter build a small grid,
 * hand the filter over directly or through a command event, then read back piece visibility, the
 * puzzle's filter and state bit, and the calls noted by the board sink. Change notices take
 * another path: they reach a handler on the shared application, so that handler must be registered
 * before the change under test.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/CommandTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using cmdtest::ReportScope;
using piecestest::Grid;

namespace {

// A board whose filter dialog only notes that it opened.
class FilterSink : public boardtest::BoardSink {
 public:
  void OpenFilterDialog(Puzzle& puzzle) override {
    (void)puzzle;
    // Goes into the same list as the sink's other calls, so a test can look for it by name with
    // Has.
    calls << "OpenFilterDialog";
  }
};

// The change notices that reach the application while it lives.
class OptionWatch : public Object {
 public:
  // The shared application outlives a single test, so the destructor has to take the handler out
  // again; otherwise later events would go to a destroyed object.
  OptionWatch() { kwtest::Shared()->AddHandler(this); }
  ~OptionWatch() override { kwtest::Shared()->RemoveHandler(this); }
  void HandlerEvent(Evn& event) override {
    // The kind must be checked before the cast below, because static_cast does not verify the
    // event's real type.
    if (event.kind != EvnOptionChanged::evnKind) return;
    auto& changed = static_cast<EvnOptionChanged&>(event);
    // Noted as "id=value", for example "13032=1", the form in which the data rows give their
    // expectations.
    heard << QString("%1=%2").arg(changed.id.Get()).arg(changed.value);
  }
  QStringList heard;
};

PieceFilter Filter(int flags, int value = 0) {
  PieceFilter filter;
  filter.flags = quint16(flags);
  filter.value = quint8(value);
  return filter;
}

// Stands out beyond the cell on the left, the top and the right.
void GiveThreeKnobs(Piece& piece) {
  const Rect& cell = piece.cellRect;
  // The home rectangle starts 20 left of and 20 above the cell. With 40 more width it also ends 20
  // beyond the right edge, while 20 more height only makes up for the shift, so the bottom edges
  // coincide and no fourth knob appears.
  piece.homeRect = Rect(cell.x - 20, cell.y - 20, cell.width + 40, cell.height + 20);
}

// The hidden pieces by index, "" when every piece shows.
QString HiddenText(const Grid& grid) {
  QStringList hidden;
  for (int i = 0; i < grid.Count(); ++i)
    if (!grid.Piece(i)->IsVisible()) hidden << QString::number(i);
  return hidden.join(',');
}

// Sends the command straight to the puzzle's event handler and returns its answer; the callers
// take a non-zero result as handled.
long Command(Puzzle& puzzle, int id) {
  EvnCommand command{IdNum(id), 0};
  return puzzle.Event(command);
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs each slot once per row of the
// slot with the same name plus _data, so the two names have to stay paired and the fetched column
// names must match.
class TestPieceFilter : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after every data row too, so events still queued by one row cannot be
  // delivered during the next.
  void cleanup() { DiscardQueue(); }

  // On a 3 x 3 grid: piece 0 is a corner, piece 4 the centre.
  void accepts_data() {
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("state");  // k: three knobs, m: marked, a: anchored, n: nailed, l: linked
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("border: corner") << 0 << "" << 0x1 << 0 << true;
    QTest::newRow("border: centre") << 4 << "" << 0x1 << 0 << false;
    QTest::newRow("knobs: 3 of 3") << 4 << "k" << 0x2 << 3 << true;
    QTest::newRow("knobs: 0 of 3") << 4 << "" << 0x2 << 3 << false;
    QTest::newRow("knobs: 0 of 0") << 4 << "" << 0x2 << 0 << true;
    // The piece has the three knobs asked for and is still refused, as it is no border piece. The
    // next row is the reverse: a corner without knobs passes. With both bits set, the knob count
    // is not consulted.
    QTest::newRow("border decides over knobs") << 4 << "k" << 0x3 << 3 << false;
    QTest::newRow("border decides, corner") << 0 << "" << 0x3 << 3 << true;
    QTest::newRow("marked") << 4 << "m" << 0x4 << 0 << true;
    QTest::newRow("not marked") << 4 << "" << 0x4 << 0 << false;
    QTest::newRow("knobs decide over the mark") << 4 << "m" << 0x6 << 3 << false;
    QTest::newRow("no fixed: anchored") << 0 << "a" << 0x1001 << 0 << false;
    QTest::newRow("no fixed: nailed") << 0 << "n" << 0x1001 << 0 << false;
    // A link does not make a piece fixed: only the anchored and the nailed rows are refused under
    // 0x1000. Likewise an anchored piece passes 0x2000, which looks at links.
    QTest::newRow("no fixed: loose") << 0 << "l" << 0x1001 << 0 << true;
    QTest::newRow("no linked: linked") << 0 << "l" << 0x2001 << 0 << false;
    QTest::newRow("no linked: anchored") << 0 << "a" << 0x2001 << 0 << true;
    // The corner meets the border criterion, yet 0x8000 overrides it.
    QTest::newRow("show none") << 0 << "" << 0x8001 << 0 << false;
    // 0x3000 joins both narrowing bits, 0x1000 and 0x2000. The piece is neither fixed nor linked,
    // but narrowing only takes away from what a criterion let in, and here there is none.
    QTest::newRow("no criterion: narrowing only") << 0 << "" << 0x3000 << 0 << false;
    QTest::newRow("no criterion: colour groups") << 0 << "" << 0x200 << 0 << false;
  }
  void accepts() {
    QFETCH(int, piece);
    QFETCH(QString, state);
    QFETCH(int, flags);
    QFETCH(int, value);
    QFETCH(bool, accepted);
    boardtest::BoardSink sink;
    Grid grid(3, 3);
    Piece& p = *grid.Piece(piece);
    if (state.contains('k')) GiveThreeKnobs(p);
    if (state.contains('m')) p.flags2 |= 0x1;
    if (state.contains('a')) p.SetFlag(Piece::kAnchored, true);
    if (state.contains('n')) p.SetFlag(Piece::kNailed, true);
    // The partner must be a neighbour in the grid: the centre 4 takes 5 on its right, the corner 0
    // takes 1.
    if (state.contains('l')) grid.Link(piece, piece == 4 ? 5 : 1);
    QCOMPARE(Filter(flags, value).Accepts(p), accepted);
  }

  // A 5 x 4 puzzle: 14 border pieces, inner pieces 6, 7, 8, 11, 12, 13.
  void showsWholeGroups_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("links");
    QTest::addColumn<int>("anchored");  // -1: none
    QTest::addColumn<QString>("hidden");
    QTest::newRow("border with linked inner chain")
        << 0x1 << "5-6 6-7 7-8 12-13" << -1 << "11,12,13";
    QTest::newRow("border, no links") << 0x1 << "" << -1 << "6,7,8,11,12,13";
    QTest::newRow("no fixed: anchored alone") << 0x1001 << "" << 0 << "0,6,7,8,11,12,13";
    // Piece 0 fails by itself because it is anchored, but its partner 1 passes, and one passing
    // member shows the whole group.
    QTest::newRow("no fixed: anchored in a passing group") << 0x1001 << "0-1" << 0 << "6,7,8,11,12,13";
    QTest::newRow("show none") << 0x8001 << "" << -1 << "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19";
    QTest::newRow("empty filter") << 0 << "5-6" << -1 << "";
  }
  void showsWholeGroups() {
    QFETCH(int, flags);
    QFETCH(QString, links);
    QFETCH(int, anchored);
    QFETCH(QString, hidden);
    ReportScope reports;
    cmdtest::CommandSink sink;
    Grid grid(4, 5);
    grid.LinkPairs(links);
    if (anchored >= 0) grid.Piece(anchored)->SetFlag(Piece::kAnchored, true);
    // Set beforehand, or the check after the filter change would pass without anything having been
    // cleared.
    for (int i = 0; i < grid.Count(); ++i) grid.Piece(i)->SetFlag(Piece::kCoversOthers | Piece::kPlaceCache, true);
    QVector<Rect> places;
    QVector<qint16> masks;
    // Places and link masks are kept for comparison: filtering may change visibility, but must
    // neither move a piece nor undo a link.
    for (int i = 0; i < grid.Count(); ++i) {
      places << grid.Piece(i)->GetRect();
      masks << grid.Piece(i)->linkMask;
    }
    grid.puzzle.SetPieceFilter(Filter(flags));
    QCOMPARE(HiddenText(grid), hidden);
    QCOMPARE(grid.puzzle.filter.flags, quint16(flags));
    // Testing bit 0x1 is enough here because every row's filter either contains the border bit or
    // is empty.
    QCOMPARE((grid.puzzle.state & PuzHeader::StFilterOn) != 0, (flags & 0x1) != 0);
    QVERIFY(sink.Has("UpdateMirrorBoards 0,0 0x0"));
    for (int i = 0; i < grid.Count(); ++i) {
      const Piece& piece = *grid.Piece(i);
      QCOMPARE(piece.GetRect(), places[i]);
      QCOMPARE(piece.linkMask, masks[i]);
      QVERIFY(!piece.HasFlag(Piece::kCoversOthers | Piece::kPlaceCache));
      // A hidden piece keeps the filter as the reason it is hidden.
      if (!piece.IsVisible()) QCOMPARE(piece.hideFlags, quint16(flags));
    }
    // An empty filter has to bring back every piece, whatever the row had hidden, and clear the
    // state bit.
    grid.puzzle.SetPieceFilter(PieceFilter());
    QCOMPARE(HiddenText(grid), QString());
    QCOMPARE(grid.puzzle.state & PuzHeader::StFilterOn, 0u);
  }

  // The desk hears of the change: 13032 when the border filter is in the
  // old or the new filter, else 13033; the value is the new flags.
  void tellsTheDesk_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("heard");
    QTest::newRow("border on") << 0 << 0x1 << "13032=1";
    QTest::newRow("border off") << 0x1 << 0 << "13032=0";
    QTest::newRow("border to knobs") << 0x1 << 0x2 << "13032=2";
    // The flags stay at 2 while the knob count goes from 2 to 3, and the desk is still told.
    QTest::newRow("knobs to knobs") << 0x2 << 0x2 << "13033=2";
    QTest::newRow("knobs off") << 0x2 << 0 << "13033=0";
  }
  void tellsTheDesk() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, heard);
    ReportScope reports;
    boardtest::BoardSink sink;
    Grid grid(3, 3);
    // Applied before the watch exists, so the notice for the starting filter is not counted;
    // exactly one notice is expected afterwards.
    grid.puzzle.SetPieceFilter(Filter(from, 2));
    OptionWatch watch;
    grid.puzzle.SetPieceFilter(Filter(to, 3));
    QCOMPARE(watch.heard, QStringList{heard});
  }

  void colourFilter() {
    ReportScope reports;
    boardtest::BoardSink sink;
    Grid grid(3, 3);
    OptionWatch watch;
    grid.puzzle.SetColourFilter(true);
    QVERIFY(grid.puzzle.state & PuzHeader::StFilterOn);
    QCOMPARE(grid.puzzle.filter.flags, quint16(PieceFilter::kColourGroups));
    grid.puzzle.SetColourFilter(false);
    QCOMPARE(grid.puzzle.state & PuzHeader::StFilterOn, 0u);
    QCOMPARE(grid.puzzle.filter.flags, quint16(0));
    // The colour filter is announced under the border filter's number, 13032, with 1 for on and 0
    // for off.
    QCOMPARE(watch.heard, QStringList({"13032=1", "13032=0"}));
  }

  void choicesByShape_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("menuEntry");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("knobCounts");
    QTest::addColumn<bool>("border");
    QTest::newRow("jigsaw") << 10 << false << true << true << false;
    // This shape offers neither knob counts nor the border choice, and the dialog is allowed all
    // the same.
    QTest::newRow("starry") << 1 << false << true << false << false;
    QTest::newRow("steps") << 2 << false << true << false << true;
    QTest::newRow("mosaic") << 4 << false << true << false << true;
    QTest::newRow("patches") << 12 << false << true << false << true;
    // Without a shape the choices equal those of shape 10.
    QTest::newRow("no shape") << -1 << false << true << true << false;
  }
  void choicesByShape() {
    QFETCH(int, shape);
    QFETCH(bool, menuEntry);
    QFETCH(bool, dialog);
    QFETCH(bool, knobCounts);
    QFETCH(bool, border);
    const HidePiecesOpts opts = HidePiecesOpts::ForShape(shape);
    QCOMPARE(opts.menuEntry, menuEntry);
    QCOMPARE(opts.DialogAllowed(), dialog);
    QCOMPARE(opts.knobCounts, knobCounts);
    QCOMPARE(opts.border, border);
  }

  void choicesOfTheCurrentPuzzle() {
    ReportScope reports;
    boardtest::BoardSink sink;
    Grid grid(3, 3);
    grid.puzzle.level.shape = 4;
    Puzzle::SetCurrent(&grid.puzzle);
    const HidePiecesOpts opts = HidePiecesOpts::ForPuzzle();
    // Reset before the checks, since a failing QVERIFY returns at once and would leave the current
    // puzzle pointing at the destroyed local grid.
    Puzzle::SetCurrent(nullptr);
    QVERIFY(opts.border);
    QVERIFY(!opts.knobCounts);
  }

  // Command 13032: another filter opens the dialog; the border filter goes
  // off even where helps are forbidden; it goes on only where they are
  // allowed, after the warning otherwise.
  void borderCommand_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("noHelps");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("call");
    QTest::newRow("on") << 0 << false << 0x1 << "";
    QTest::newRow("off") << 0x1 << false << 0 << "";
    QTest::newRow("off without helps") << 0x1 << true << 0 << "";
    // A border filter with a narrowing bit still counts as the border filter, and switching it off
    // clears the narrowing bit too.
    QTest::newRow("narrowed border off") << 0x1001 << false << 0 << "";
    QTest::newRow("on refused without helps") << 0 << true << 0 << "ShowWarning 12589  none";
    QTest::newRow("knob filter: the dialog") << 0x2 << false << 0x2 << "OpenFilterDialog";
    QTest::newRow("knob filter without helps: the dialog") << 0x2 << true << 0x2 << "OpenFilterDialog";
  }
  void borderCommand() {
    QFETCH(int, before);
    QFETCH(bool, noHelps);
    QFETCH(int, after);
    QFETCH(QString, call);
    ReportScope reports;
    FilterSink sink;
    Grid grid(3, 3);
    grid.puzzle.SetPieceFilter(Filter(before));
    // Set after the starting filter is in place, so the rows without helps begin with a filter
    // already active.
    if (noHelps) grid.puzzle.options |= PuzHeader::OptNoHelps;
    // Drops what the setup itself caused, leaving only the calls made by the command.
    sink.calls.clear();
    // The command counts as handled in every row, even when it is refused with a warning.
    QVERIFY(Command(grid.puzzle, Puzzle::CmdBorderFilter));
    QCOMPARE(grid.puzzle.filter.flags, quint16(after));
    QCOMPARE((grid.puzzle.state & PuzHeader::StFilterOn) != 0, (after & 0x1) != 0);
    // Works both ways: a row without an expected call demands that neither the dialog nor the
    // warning came up.
    QCOMPARE(sink.Has("OpenFilterDialog") || sink.Has("ShowWarning"), !call.isEmpty());
    if (!call.isEmpty()) QVERIFY(sink.Has(call));
  }

  // Command 13033 opens the dialog only for a loaded puzzle that allows
  // helps, and asks without a warning.
  void dialogCommand_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("noHelps");
    QTest::addColumn<bool>("opens");
    QTest::newRow("helps allowed") << 3 << false << true;
    QTest::newRow("helps forbidden") << 3 << true << false;
    QTest::newRow("no pieces") << 0 << false << false;
  }
  void dialogCommand() {
    QFETCH(int, rows);
    QFETCH(bool, noHelps);
    QFETCH(bool, opens);
    ReportScope reports;
    FilterSink sink;
    std::unique_ptr<Grid> grid;
    Puzzle empty;
    if (rows > 0) grid = std::make_unique<Grid>(rows, 3);
    // With zero rows no grid is built and the plain, never loaded puzzle stands in. The reference
    // binds to whichever is used, so the option below is set on the very puzzle that gets the
    // command.
    Puzzle& puzzle = grid ? grid->puzzle : empty;
    if (noHelps) puzzle.options |= PuzHeader::OptNoHelps;
    // Handled even where nothing opens; the sink alone tells the cases apart.
    QVERIFY(Command(puzzle, Puzzle::CmdFilterDialog));
    QCOMPARE(sink.Has("OpenFilterDialog"), opens);
    QVERIFY(!sink.Has("ShowWarning"));
  }
};

ZE4_TEST(TestPieceFilter)
#include "test_PieceFilter.moc"
