#include <QtTest/QtTest>

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <memory>

#include "Ze4/sys/RandomGen.h"
#include "board/desk/SelColor.h"
#include "image/HslHistogram.h"
#include "image/Image.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/ColourGrouping.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace {

// A piece picture of one colour with a little seeded noise, its left two
// columns a transparent green that must not count.
Image* NoisyPicture(const Color& colour, RandomGen& rng, int width = 12, int height = 10) {
  auto* image = new Image(ImgGeometry(width, height, 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (x < 2) {
        image->SetPixel(x, y, Color(0, 255, 0, 0));
        continue;
      }
      auto jitter = [&](int v) { return qBound(0, v + rng.Range(-4, 4), 255); };
      image->SetPixel(x, y, Color(jitter(colour.red()), jitter(colour.green()), jitter(colour.blue()), 255));
    }
  return image;
}

// A grid puzzle whose pieces take the colours in turn ("r" red, "g" green,
// "b" blue, "w" light grey, "-" no picture).
std::unique_ptr<gridtest::GridPuzzle> ColouredPuzzle(int rows, int cols, const QString& colours, quint32 seed) {
  auto puzzle = std::make_unique<gridtest::GridPuzzle>(rows, cols);
  RandomGen rng;
  rng.Seed(seed);
  for (int i = 0; i < puzzle->CountPieces(); ++i) {
    Piece* piece = puzzle->GetPiece(i);
    delete piece->cutImage;
    piece->cutImage = nullptr;
    switch (colours.at(i % colours.size()).toLatin1()) {
      case 'r': piece->cutImage = NoisyPicture(Color(200, 20, 20), rng); break;
      case 'g': piece->cutImage = NoisyPicture(Color(20, 180, 30), rng); break;
      case 'b': piece->cutImage = NoisyPicture(Color(30, 40, 210), rng); break;
      case 'w': piece->cutImage = NoisyPicture(Color(170, 170, 170), rng); break;
      default: break;
    }
  }
  return puzzle;
}

void RunToEnd(SelColor& grouping) {
  grouping.Start();
  QVERIFY(grouping.Wait(-1));
  QVERIFY(!grouping.IsRunning());
}

// The pieces of the surviving clusters, cluster by cluster, as "0,2|1,3".
QString Groups(const SelColor& grouping) {
  QStringList groups;
  for (int i = 0; i < grouping.CountClusters(); ++i) {
    const ColorCluster& cluster = grouping.Cluster(i);
    if (cluster.IsAbsorbed()) continue;
    QVector<int> members = cluster.members;
    std::sort(members.begin(), members.end());
    QStringList list;
    for (int piece : members) list << QString::number(piece);
    groups << list.join(',');
  }
  std::sort(groups.begin(), groups.end());
  return groups.join('|');
}

// What must hold of any finished run, stopped or not: indexes are
// positions, links name clusters of the list both ways, members hold every
// contributed piece once, and the pieces counted are those with a picture
// of a first part of the puzzle's list.
void CheckConsistent(const SelColor& grouping, const Puzzle& puzzle) {
  QSet<int> counted;
  for (int i = 0; i < grouping.CountClusters(); ++i) {
    const ColorCluster& c = grouping.Cluster(i);
    QCOMPARE(c.index, i);
    const QSet<int> members(c.members.begin(), c.members.end());
    QCOMPARE(members.size(), c.members.size());
    for (int piece : c.contributed) {
      QVERIFY(members.contains(piece));
      counted.insert(piece);
    }
    for (int k : c.absorbed) {
      QVERIFY(k >= 0 && k < grouping.CountClusters());
      QVERIFY(grouping.Cluster(k).absorbedBy.contains(i));
    }
    for (int k : c.absorbedBy) {
      QVERIFY(k >= 0 && k < grouping.CountClusters());
      QVERIFY(grouping.Cluster(k).absorbed.contains(i));
    }
  }
  int last = -1;
  for (int piece : counted) last = qMax(last, piece);
  QVERIFY(last < puzzle.CountPieces());
  for (int piece = 0; piece <= last; ++piece)
    QVERIFY2(counted.contains(piece) == (puzzle.GetPiece(piece)->cutImage != nullptr), qPrintable(QString::number(piece)));
}

// A stop asked for as soon as the thread runs: no piece is counted.
class StoppedAtOnce : public SelColor {
 protected:
  void Do() override {
    Stop();
    SelColor::Do();
  }
};

// Grey clusters whose distances are three quarters of their lightness gaps.
void AddGrey(SelColor& grouping, float lightness, const QVector<int>& pieces) {
  ColorCluster cluster(Hsl(0, 0, lightness));
  cluster.contributed = pieces;
  cluster.members = pieces;
  grouping.AppendCluster(cluster);
}

}  // namespace

Q_DECLARE_METATYPE(Hsl)

class TestSelColor : public QObject {
  Q_OBJECT

 private slots:
  void distance_data() {
    QTest::addColumn<Hsl>("a");
    QTest::addColumn<Hsl>("b");
    QTest::addColumn<float>("expected");
    QTest::newRow("equal colours") << Hsl(0.3f, 0.6f, 0.4f) << Hsl(0.3f, 0.6f, 0.4f) << 0.0f;
    QTest::newRow("greys differ by lightness only") << Hsl(0, 0, 0.2f) << Hsl(0, 0, 0.6f) << 0.3f;
    QTest::newRow("black and white") << Hsl(0, 0, 0) << Hsl(0, 0, 1) << 0.75f;
    QTest::newRow("saturated black is black") << Hsl(0.3f, 1, 0) << Hsl(0.7f, 0, 0) << 0.0f;
    QTest::newRow("grey against a faint colour: hue term 2") << Hsl(0.3f, 0.05f, 0.5f) << Hsl(0.9f, 0, 0.5f)
                                                              << 0.3003937f;
    QTest::newRow("grey against a colour: hue term 4") << Hsl(0.3f, 0.1f, 0.5f) << Hsl(0, 0, 0.5f) << 0.6007874f;
    QTest::newRow("grey against red") << Hsl(0, 1, 0.5f) << Hsl(0.6f, 0, 0.5f) << 0.6742079f;
    QTest::newRow("hues wrap round the circle") << Hsl(0.02f, 1, 0.5f) << Hsl(0.98f, 1, 0.5f) << 0.216f;
    QTest::newRow("the same gap without the wrap") << Hsl(0.02f, 1, 0.5f) << Hsl(0.06f, 1, 0.5f) << 0.216f;
    QTest::newRow("opposite hues") << Hsl(0.1f, 1, 0.5f) << Hsl(0.6f, 1, 0.5f) << 2.7f;
    QTest::newRow("lightness weighs more with saturation") << Hsl(0.5f, 1, 0.25f) << Hsl(0.5f, 1, 0.75f)
                                                           << 0.4333594f;
  }
  void distance() {
    QFETCH(Hsl, a);
    QFETCH(Hsl, b);
    QFETCH(float, expected);
    QVERIFY2(qAbs(SelColor::Distance(a, b) - expected) < 1e-5f, qPrintable(QString::number(SelColor::Distance(a, b))));
    QCOMPARE(SelColor::Distance(b, a), SelColor::Distance(a, b));
  }

  void defaultsAndCopiedBins() {
    SelColor plain;
    QCOMPARE(plain.HueBins(), 25);
    QCOMPARE(plain.SaturationBins(), 6);
    QCOMPARE(plain.LightnessBins(), 6);
    QCOMPARE(plain.CountClusters(), 0);
    plain.SetBins(32, 8, 16);
    const SelColor copy(&plain);
    QCOMPARE(copy.HueBins(), 32);
    QCOMPARE(copy.SaturationBins(), 8);
    QCOMPARE(copy.LightnessBins(), 16);
  }

  // Pieces of one colour share the cluster of their dominant cell, whose
  // colour is the cell's centre; the caller's histogram keeps the counts.
  void addPieceJoinsTheClusterOfItsTopCell() {
    auto puzzle = ColouredPuzzle(1, 4, "rrb-", 7);
    SelColor grouping;
    HslHistogram histogram;
    grouping.AddPiece(puzzle->GetPiece(0), &histogram);
    // Ten columns of ten rows are opaque; the transparent green is left out.
    QCOMPARE(histogram.Total(), 100);
    QCOMPARE(histogram.Count(), 25 * 6 * 6);
    grouping.AddPiece(puzzle->GetPiece(1));
    grouping.AddPiece(puzzle->GetPiece(2));
    grouping.AddPiece(puzzle->GetPiece(3));
    QCOMPARE(grouping.CountClusters(), 2);
    const ColorCluster& red = grouping.Cluster(0);
    QCOMPARE(red.members, (QVector<int>{0, 1}));
    QCOMPARE(red.color.hue, 0.0f);
    QCOMPARE(red.color.saturation, 0.8f);
    QCOMPARE(red.color.lightness, 0.4f);
    QCOMPARE(grouping.FindCluster(red.color), 0);
    QCOMPARE(grouping.Cluster(1).members, (QVector<int>{2}));
    QCOMPARE(grouping.FindCluster(Hsl(0.5f, 0.5f, 0.5f)), -1);
  }

  // Each cluster in turn pulls its nearest later one next to it; an equal
  // distance does not move a cluster.
  void chainOrder_data() {
    QTest::addColumn<QVector<float>>("lightnesses");
    QTest::addColumn<QVector<float>>("chained");
    QTest::newRow("nearest follows") << QVector<float>{0, 0.9f, 0.1f, 0.8f} << QVector<float>{0, 0.1f, 0.8f, 0.9f};
    QTest::newRow("ties stay") << QVector<float>{0.5f, 0.25f, 0.75f} << QVector<float>{0.5f, 0.25f, 0.75f};
  }
  void chainOrder() {
    QFETCH(QVector<float>, lightnesses);
    QFETCH(QVector<float>, chained);
    SelColor grouping;
    for (int i = 0; i < lightnesses.size(); ++i) AddGrey(grouping, lightnesses.at(i), {i});
    grouping.ChainOrder();
    for (int i = 0; i < chained.size(); ++i) {
      QCOMPARE(grouping.Cluster(i).color.lightness, chained.at(i));
      QCOMPARE(grouping.Cluster(i).index, i);
    }
  }

  // Below 0.100995 without shared pieces, below 0.1995 with all shared.
  void mergeThresholds_data() {
    QTest::addColumn<float>("distance");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("merged");
    QTest::newRow("apart, just close enough") << 0.1005f << false << true;
    QTest::newRow("apart, just too far") << 0.1015f << false << false;
    QTest::newRow("shared, just close enough") << 0.199f << true << true;
    QTest::newRow("shared, just too far") << 0.1996f << true << false;
    QTest::newRow("shared, far below the pair limit") << 0.25f << true << false;
  }
  void mergeThresholds() {
    QFETCH(float, distance);
    QFETCH(bool, shared);
    QFETCH(bool, merged);
    SelColor grouping;
    AddGrey(grouping, 0.3f, shared ? QVector<int>{1, 2} : QVector<int>{1});
    AddGrey(grouping, 0.3f + distance / 0.75f, shared ? QVector<int>{1, 2} : QVector<int>{2});
    QVERIFY(qAbs(SelColor::Distance(grouping.Cluster(0).color, grouping.Cluster(1).color) - distance) < 1e-5f);
    grouping.MergePass();
    // On equal member counts the first absorbs the second.
    QCOMPARE(grouping.Cluster(1).IsAbsorbed(), merged);
    QVERIFY(!grouping.Cluster(0).IsAbsorbed());
    QCOMPARE(grouping.Cluster(0).members.contains(2), merged || shared);
  }

  void theLargerClusterAbsorbs() {
    SelColor grouping;
    AddGrey(grouping, 0.3f, {1});
    AddGrey(grouping, 0.32f, {2, 3});
    grouping.MergePass();
    QVERIFY(grouping.Cluster(0).IsAbsorbed());
    QCOMPARE(grouping.Cluster(1).absorbed, QVector<int>{0});
    QCOMPARE(grouping.Cluster(1).members, (QVector<int>{2, 3, 1}));
  }

  // A small cluster goes to its nearest neighbour, unless that is the
  // first cluster of the list.
  void smallClusters_data() {
    QTest::addColumn<bool>("leadingRed");
    QTest::addColumn<bool>("absorbed");
    QTest::newRow("nearest is the first cluster") << false << false;
    QTest::newRow("nearest is further down") << true << true;
  }
  void smallClusters() {
    QFETCH(bool, leadingRed);
    QFETCH(bool, absorbed);
    SelColor grouping;
    if (leadingRed) {
      ColorCluster red(Hsl(0, 1, 0.5f));
      red.contributed = red.members = {10, 11, 12};
      grouping.AppendCluster(red);
    }
    AddGrey(grouping, 0.5f, {1, 2, 3});
    AddGrey(grouping, 0.55f, {4});
    const int small = grouping.CountClusters() - 1;
    grouping.AbsorbSmallClusters();
    QCOMPARE(grouping.Cluster(small).IsAbsorbed(), absorbed);
    QCOMPARE(grouping.Cluster(small - 1).members.contains(4), absorbed);
  }

  // Absorption in a cycle ends, and pieces come through every link.
  void gatherFollowsLinksOnce() {
    SelColor grouping;
    AddGrey(grouping, 0.1f, {1});
    AddGrey(grouping, 0.5f, {2});
    AddGrey(grouping, 0.9f, {3, 1});
    grouping.Merge(0, 1);
    grouping.Merge(1, 2);
    grouping.Merge(2, 0);
    grouping.Merge(0, 1);
    QCOMPARE(grouping.Cluster(0).absorbed, QVector<int>{1});
    grouping.Gather(0);
    QCOMPARE(grouping.Cluster(0).members, (QVector<int>{1, 2, 3}));
    grouping.GatherAll();
    QCOMPARE(grouping.Cluster(2).members, (QVector<int>{3, 1, 2}));
  }

  // A whole run on a synthetic puzzle: colours apart, every piece with a
  // picture in exactly one group after the ordering, in colour order.
  void runGroupsAndOrders_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("groups");
    QTest::newRow("one piece") << 1 << 1 << "r" << "0";
    QTest::newRow("two colours") << 2 << 3 << "rb" << "0,2,4|1,3,5";
    QTest::newRow("three colours and a grey") << 3 << 4 << "rgbw" << "0,4,8|1,5,9|2,6,10|3,7,11";
    QTest::newRow("pieces without pictures") << 2 << 3 << "g-b" << "0,3|2,5";
  }
  void runGroupsAndOrders() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QString, colours);
    QFETCH(QString, groups);
    auto puzzle = ColouredPuzzle(rows, cols, colours, 11);
    SelColor grouping;
    grouping.SetPuzzle(puzzle.get());
    RunToEnd(grouping);
    CheckConsistent(grouping, *puzzle);
    QCOMPARE(Groups(grouping), groups);

    grouping.OrderClusters();
    QCOMPARE(Groups(grouping), groups);
    const int clusterCount = grouping.CountClusters();
    QCOMPARE(clusterCount, groups.count('|') + 1);
    // A second ordering starts from the ordered list and keeps the groups.
    grouping.OrderClusters();
    QCOMPARE(grouping.CountClusters(), clusterCount);

    ArrayR<int> all, ordered;
    for (int i = 0; i < puzzle->CountPieces(); ++i) all.Add(i);
    ordered.Add(0);
    grouping.PiecesInColorOrder(all, ordered);
    // Pieces of one group come together, each piece once, none without
    // a picture; a piece already in the list stays where it was.
    QStringList runs;
    int cluster = -1;
    QSet<int> seen;
    for (int i = 0; i < ordered.Count(); ++i) {
      const int piece = ordered.At(i);
      QVERIFY(!seen.contains(piece));
      seen.insert(piece);
      int owner = -1;
      for (int k = 0; k < grouping.CountClusters(); ++k)
        if (grouping.Cluster(k).members.contains(piece)) owner = k;
      QVERIFY(owner >= 0);
      if (i > 0 && owner != cluster) QVERIFY2(owner > cluster || i == 1, "groups come in cluster order");
      cluster = owner;
    }
    QCOMPARE(seen.size(), groups.split(QRegularExpression("[,|]")).size());

    ArrayR<int> some, fromSome;
    some.Add(puzzle->CountPieces() - 1);
    grouping.PiecesInColorOrder(some, fromSome);
    QCOMPARE(fromSome.Count(), colours.at((puzzle->CountPieces() - 1) % colours.size()) == '-' ? 0 : 1);
  }

  // The run keeps what the ordering needs of every piece, so the ordering
  // reads no picture: it comes out as reading the pictures then gives,
  // grey pieces with a colour under their grey among them. Pictures about
  // to change after the run are read again.
  void orderingFromTheRunEqualsOneFromThePictures() {
    auto puzzle = ColouredPuzzle(4, 6, "rgbwgr", 17);
    RandomGen rng;
    rng.Seed(5);
    // Mostly grey with red under the grey, and grey with a trace of blue.
    auto greyOver = [&](int index, const Color& under, int underColumns) {
      Piece* piece = puzzle->GetPiece(index);
      delete piece->cutImage;
      piece->cutImage = NoisyPicture(Color(170, 170, 170), rng);
      for (int y = 0; y < piece->cutImage->Height(); ++y)
        for (int x = 2; x < 2 + underColumns; ++x) piece->cutImage->SetPixel(x, y, under);
    };
    greyOver(3, Color(200, 20, 20), 4);
    greyOver(9, Color(200, 20, 20), 4);
    greyOver(15, Color(30, 40, 210), 1);
    auto sequence = [](const SelColor& grouping) {
      QStringList clusters;
      for (int i = 0; i < grouping.CountClusters(); ++i) {
        const ColorCluster& c = grouping.Cluster(i);
        QStringList members;
        for (int piece : c.members) members << QString::number(piece);
        clusters << QString("%1/%2/%3:%4").arg(c.color.hue).arg(c.color.saturation).arg(c.color.lightness)
                        .arg(members.join(','));
      }
      return clusters.join('|');
    };
    SelColor fromRun, fromPictures;
    fromRun.SetPuzzle(puzzle.get());
    fromPictures.SetPuzzle(puzzle.get());
    RunToEnd(fromRun);
    RunToEnd(fromPictures);
    fromPictures.ForgetPieceColours();
    fromRun.OrderClusters();
    fromPictures.OrderClusters();
    QVERIFY(fromRun.CountClusters() > 1);
    QCOMPARE(sequence(fromRun), sequence(fromPictures));

    SelColor changed;
    changed.SetPuzzle(puzzle.get());
    RunToEnd(changed);
    // Piece 0 turns from red to blue, as piece 2 is.
    Piece* repainted = puzzle->GetPiece(0);
    BoardRoles::Colours().PicturesChanging(changed);
    delete repainted->cutImage;
    repainted->cutImage = NoisyPicture(Color(30, 40, 210), rng);
    changed.OrderClusters();
    int of0 = -1, of2 = -2;
    for (int k = 0; k < changed.CountClusters(); ++k) {
      if (changed.Cluster(k).members.contains(0)) of0 = k;
      if (changed.Cluster(k).members.contains(2)) of2 = k;
    }
    QCOMPARE(of0, of2);
  }

  // A stop before the first piece leaves no cluster, and the ordering and
  // the piece order then give nothing.
  void stopBeforeTheFirstPiece() {
    auto puzzle = ColouredPuzzle(2, 2, "rb", 3);
    StoppedAtOnce grouping;
    grouping.SetPuzzle(puzzle.get());
    RunToEnd(grouping);
    QCOMPARE(grouping.CountClusters(), 0);
    grouping.OrderClusters();
    QCOMPARE(grouping.CountClusters(), 0);
    ArrayR<int> all, ordered;
    all << 0 << 1 << 2 << 3;
    grouping.PiecesInColorOrder(all, ordered);
    QCOMPARE(ordered.Count(), 0);
  }

  // A stop at any moment of the run leaves whole clusters of the pieces
  // counted so far; deleting a running grouping waits for it.
  void stopMidRunIsConsistent() {
    auto puzzle = ColouredPuzzle(12, 12, "rgbwgrbw", 5);
    SelColor grouping;
    grouping.SetPuzzle(puzzle.get());
    grouping.Start();
    grouping.Stop();
    QVERIFY(grouping.Wait(-1));
    CheckConsistent(grouping, *puzzle);

    auto* running = new SelColor;
    running->SetPuzzle(puzzle.get());
    running->Start();
    delete running;
  }

  // Two groupings on two threads at once give what one alone gives.
  void twoAtOnce() {
    auto first = ColouredPuzzle(10, 10, "rgbwrb", 9);
    auto second = ColouredPuzzle(10, 10, "bwgr", 13);
    QString alone[2];
    {
      SelColor a, b;
      a.SetPuzzle(first.get());
      b.SetPuzzle(second.get());
      RunToEnd(a);
      RunToEnd(b);
      alone[0] = Groups(a);
      alone[1] = Groups(b);
    }
    SelColor a, b;
    a.SetPuzzle(first.get());
    b.SetPuzzle(second.get());
    a.Start();
    b.Start();
    QVERIFY(a.Wait(-1));
    QVERIFY(b.Wait(-1));
    QCOMPARE(Groups(a), alone[0]);
    QCOMPARE(Groups(b), alone[1]);
    QVERIFY(alone[0] != alone[1]);
  }

  void shuffle_data() {
    QTest::addColumn<QVector<int>>("values");
    QTest::newRow("empty") << QVector<int>{};
    QTest::newRow("one") << QVector<int>{7};
    QTest::newRow("many") << QVector<int>{5, 1, 9, 3, 3, 8, 0, 2};
  }
  void shuffle() {
    QFETCH(QVector<int>, values);
    ArrayR<int> array;
    for (int v : values) array.Add(v);
    ShuffleIndices(array);
    QVector<int> got(array.begin(), array.end());
    if (values.size() <= 1) QCOMPARE(got, values);
    std::sort(got.begin(), got.end());
    std::sort(values.begin(), values.end());
    QCOMPARE(got, values);
  }

  // The desk's side runs the grouping for the puzzle's scatter by colour.
  void deskSideOrdersByColour() {
    QVERIFY(BoardRoles::IsInstalled());
    auto puzzle = ColouredPuzzle(2, 4, "rb", 21);
    SelColor* worker = BoardRoles::Colours().StartColourWorker(*puzzle);
    QVERIFY(worker);
    while (!BoardRoles::Colours().IsColourGroupingReady(*worker)) BoardRoles::Colours().PauseForColourWorker(5);
    ArrayR<IdxPiece> list, ordered;
    for (int i = 7; i >= 0; --i) list.Add(i);
    BoardRoles::Colours().GroupByColour(*worker, list, nullptr);
    BoardRoles::Colours().OrderByColourGroups(*worker, list, ordered);
    QCOMPARE(ordered.Count(), 8);
    // The first four are of one colour.
    QSet<int> head;
    for (int i = 0; i < 4; ++i) head.insert(ordered.At(i) % 2);
    QCOMPARE(head.size(), 1);
    BoardRoles::Colours().StopColourWorker(worker);
  }

  // The colour filter of a puzzle whose grouping has ended: on, it hides
  // every piece by colour but those of the chosen groups, whatever else
  // hides them, and forgets what they covered; off, none stays hidden by
  // colour. chosen: "red", "blue", "none" (a position no group has).
  void theColourFilterShowsTheChosenGroups_data() {
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no group chosen") << QStringList() << "";
    QTest::newRow("the red group") << QStringList{"red"} << "0,2,4,6";
    QTest::newRow("both groups") << QStringList{"red", "blue"} << "0,1,2,3,4,5,6,7";
    QTest::newRow("a position no group has") << QStringList{"none"} << "";
  }
  void theColourFilterShowsTheChosenGroups() {
    QFETCH(QStringList, chosen);
    QFETCH(QString, shown);
    QVERIFY(BoardRoles::IsInstalled());
    auto puzzle = ColouredPuzzle(2, 4, "rb", 21);
    SelColor* worker = BoardRoles::Colours().StartColourWorker(*puzzle);
    QVERIFY(worker);
    puzzle->colourWorker = worker;
    while (!BoardRoles::Colours().IsColourGroupingReady(*worker)) BoardRoles::Colours().PauseForColourWorker(5);
    ArrayR<IdxPiece> all;
    for (int i = 0; i < puzzle->CountPieces(); ++i) all.Add(i);
    BoardRoles::Colours().GroupByColour(*worker, all, nullptr);
    QCOMPARE(worker->CountClusters(), 2);
    QVERIFY(worker->ChosenGroups().isEmpty());
    const int red = worker->Cluster(0).members.contains(0) ? 0 : 1;
    QVector<int> groups;
    for (const QString& name : chosen)
      groups << (name == "red" ? red : name == "blue" ? 1 - red : worker->CountClusters());
    worker->SetChosenGroups(groups);
    // Piece 3 is hidden by something else too; every piece has its cover
    // answers cached.
    const quint16 otherReason = 0x0001;
    puzzle->GetPiece(3)->hideFlags = otherReason;
    for (int i = 0; i < puzzle->CountPieces(); ++i)
      puzzle->GetPiece(i)->SetFlag(Piece::kCoversOthers | Piece::kPlaceCache, true);

    puzzle->SetColourFilter(true);
    QStringList visible;
    for (int i = 0; i < puzzle->CountPieces(); ++i) {
      const Piece& piece = *puzzle->GetPiece(i);
      const bool byColour = (piece.hideFlags & Piece::kHiddenByColour) != 0;
      if (!byColour) visible << QString::number(i);
      QCOMPARE(int(piece.hideFlags & ~Piece::kHiddenByColour), i == 3 ? int(otherReason) : 0);
      QVERIFY(!piece.HasFlag(Piece::kCoversOthers) && !piece.HasFlag(Piece::kPlaceCache));
    }
    QCOMPARE(visible.join(','), shown);

    puzzle->SetColourFilter(false);
    for (int i = 0; i < puzzle->CountPieces(); ++i)
      QCOMPARE(int(puzzle->GetPiece(i)->hideFlags), i == 3 ? int(otherReason) : 0);
    puzzle->colourWorker = nullptr;
    BoardRoles::Colours().StopColourWorker(worker);
  }

  // A new group has its colour and empty lists; a copy takes every field.
  void aColourGroup() {
    ColorCluster group(Hsl(0.25f, 0.5f, 0.75f));
    QVERIFY(group.contributed.isEmpty() && group.members.isEmpty());
    QVERIFY(group.absorbed.isEmpty() && group.absorbedBy.isEmpty());
    QCOMPARE(group.index, 0);
    group.members << 3 << 4;
    group.absorbedBy << 1;
    group.index = 6;
    ColorCluster copy;
    copy = group;
    QCOMPARE(copy.members, (QVector<int>{3, 4}));
    QCOMPARE(copy.index, 6);
    QVERIFY(copy.IsAbsorbed());
    QVERIFY(copy.SameColor(group.color));
  }

  void sameColourNeedsAllThree_data() {
    QTest::addColumn<float>("hue");
    QTest::addColumn<float>("saturation");
    QTest::addColumn<float>("lightness");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << 0.25f << 0.5f << 0.75f << true;
    QTest::newRow("hue differs") << 0.26f << 0.5f << 0.75f << false;
    QTest::newRow("saturation differs") << 0.25f << 0.4f << 0.75f << false;
    QTest::newRow("lightness differs") << 0.25f << 0.5f << 0.7f << false;
  }
  void sameColourNeedsAllThree() {
    QFETCH(float, hue);
    QFETCH(float, saturation);
    QFETCH(float, lightness);
    const ColorCluster group(Hsl(0.25f, 0.5f, 0.75f));
    QTEST(group.SameColor(Hsl(hue, saturation, lightness)), "same");
  }
};

ZE4_TEST(TestSelColor)
#include "test_SelColor.moc"
