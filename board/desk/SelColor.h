#pragma once
// The colour grouping of a puzzle's pieces: every piece's picture is counted
// into a coarse HSL histogram, its dominant cell becomes a cluster or joins
// the cluster of the same cell, clusters of close colour are merged and tiny
// ones are absorbed by their nearest neighbour. It runs on a thread of its
// own; readers wait until IsRunning() turns false before they touch the
// clusters. Nothing here is static, so several groupings (and dominant-colour
// lookups of their own) may run on several threads at once.

#include <QtCore/QVector>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Thread.h"

class HslHistogram;
class Piece;
class ProgressReceiver;
class Puzzle;

// One colour group.
struct ColorCluster {
  ColorCluster() = default;
  explicit ColorCluster(const Hsl& color) : color(color) {}

  // The centre colour of the histogram cell that made the cluster.
  Hsl color;
  // Every piece that added this cluster's cell; a piece may come twice.
  QVector<int> contributed;
  // The pieces that belong to the cluster, those of the clusters it absorbed
  // among them; no piece twice.
  QVector<int> members;
  // The cluster's position in the list.
  int index = 0;
  // The clusters this one absorbed, and those that absorbed it.
  QVector<int> absorbed;
  QVector<int> absorbedBy;

  bool IsAbsorbed() const { return !absorbedBy.isEmpty(); }
  // All three components equal.
  bool SameColor(const Hsl& other) const {
    return color.hue == other.hue && color.saturation == other.saturation && color.lightness == other.lightness;
  }
  // How many members of this cluster are members of the other too.
  int SharedPieces(const ColorCluster& other) const;
};

class SelColor : public Thread {
 public:
  // With another grouping, its bin counts; else 25 hues, 6 saturations and
  // 6 lightnesses.
  explicit SelColor(const SelColor* other = nullptr);
  // Asks the thread to stop and waits until it no longer runs.
  ~SelColor() override;
  SelColor(const SelColor&) = delete;
  SelColor& operator=(const SelColor&) = delete;

  // The puzzle whose pieces the thread groups and the ordering reassigns.
  // Set before Start, on the thread that owns the puzzle.
  void SetPuzzle(Puzzle* target) {
    puzzle = target;
    assignedReady = false;
  }
  Puzzle* GetPuzzle() const { return puzzle; }

  // The histogram grid; callers may change it before use.
  void SetBins(int hues, int saturations, int lightnesses);
  int HueBins() const { return nH; }
  int SaturationBins() const { return nS; }
  int LightnessBins() const { return nL; }

  // Counts the piece into the histogram (the caller's, which keeps the
  // counts, or a temporary one) and adds the piece's dominant cells to the
  // clusters. A piece without a picture, or with no pixel counted, adds
  // nothing.
  void AddPiece(const Piece* piece, HslHistogram* histogram = nullptr);
  // The piece's histogram on this grouping's grid; nothing for a piece
  // without a picture.
  void PieceHistogram(const Piece* piece, HslHistogram& histogram) const;

  // The perceptual distance of two colours; symmetric, 0 for equal colours.
  static float Distance(const Hsl& a, const Hsl& b);

  // Puts the surviving clusters into a colour sequence, every piece of the
  // puzzle into exactly one of them. Main thread, once the thread has ended
  // (nothing is done while it runs); the receiver is pulsed along the way.
  // A run of the thread that counted every piece has already given each
  // piece its cluster, so the ordering reads no picture.
  void OrderClusters(ProgressReceiver* progress = nullptr);
  // The pieces' cut pictures are about to change after the thread ended:
  // the ordering gives the pieces their clusters from the pictures as they
  // are then. Main thread.
  void ForgetPieceColours() { assignedReady = false; }
  // Appends to out the pieces of in, cluster by cluster (shuffled within a
  // cluster), each once; pieces of no cluster are left out. After
  // OrderClusters.
  void PiecesInColorOrder(const ArrayR<int>& in, ArrayR<int>& out) const;

  // Called on the worker thread after each piece the thread body counted;
  // none is set in the program. An observer may hold the worker there: the
  // worker goes on once it returns, and stops at the next piece when a stop
  // was requested meanwhile.
  static void (*pieceCounted)(SelColor& worker);

  // The colour groups the player chose to see while the colour filter is
  // on, by their position among the clusters; none at first. Positions
  // that name no cluster choose nothing.
  void SetChosenGroups(const QVector<int>& groups) { chosen = groups; }
  const QVector<int>& ChosenGroups() const { return chosen; }
  // Applies the choice to the puzzle's pieces: while the puzzle's colour
  // filter is on, every piece is hidden by colour, its cached cover answers
  // forgotten and its place repainted, then the pieces of the chosen groups
  // show again; with the filter off no piece stays hidden by colour. Main
  // thread; while the thread still runs its clusters are not read, so no
  // group shows.
  void ApplyChoice();

  int CountClusters() const { return clusters.size(); }
  const ColorCluster& Cluster(int index) const { return clusters.at(index); }
  // The cluster of exactly that colour, -1 when none.
  int FindCluster(const Hsl& color) const;
  // Appends a copy whose index is its position; returns the position.
  int AppendCluster(const ColorCluster& cluster);

  // The steps of the thread body, open to tests on small cluster lists.
  void ChainOrder();
  void MergePass();
  void AbsorbSmallClusters();
  void GatherAll();
  // a absorbs b: each notes the other's index once. Lists of pieces stay.
  void Merge(int a, int b);
  // a's members take every contributed piece of a and of every cluster
  // reachable from it through absorbed lists, each reachable one visited once.
  void Gather(int a);

 protected:
  // Adds every piece, stopping early on a stop request, then orders, merges
  // and gathers the clusters found so far.
  void Do() override;

 private:
  // What the reassignment takes from a piece's histogram: its most frequent
  // cell, that cell's lightness tenth, and for a grey top the first colour
  // below it, or that the piece is plainly grey (the next cell is weak).
  struct PieceTop {
    bool counted = false;
    bool plainGrey = false;
    int tenth = 0;
    Hsl top;
    Hsl below;
  };
  static PieceTop TopOf(const HslHistogram& histogram);
  // Drops the absorbed clusters and gives every piece of the puzzle to the
  // nearest surviving cluster, by its representative colour: from the tops
  // the thread kept, else from the pictures.
  void Reassign();
  // The surviving clusters of the list with the pieces of the tops (in
  // piece order) given to them.
  QVector<ColorCluster> Reassigned(const QVector<PieceTop>& tops) const;
  void Renumber();
  // The cluster nearest to the colour, skip left out, among those closer
  // than best (which it lowers); the first of equal distances; -1 when none.
  int NearestCluster(const Hsl& colour, int skip, float& best) const;

  QVector<ColorCluster> clusters;
  QVector<int> chosen;
  // The clusters as the ordering takes them, made at the end of a run that
  // counted every piece; ready until the clusters or the pictures change.
  QVector<ColorCluster> assigned;
  bool assignedReady = false;
  Puzzle* puzzle = nullptr;
  int nH = 25;
  int nS = 6;
  int nL = 6;
  float threshold = 0.1f;
  float pieceFraction = 0.75f;
  int cellsPerPiece = 1;
};

// Puts the values into random order in place, by the program's generator.
void ShuffleIndices(ArrayR<int>& values);
