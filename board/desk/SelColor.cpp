/*
 * Groups puzzle pieces by the dominant colour of their pictures and lays the groups out so that
 * similar colours stand side by side. Do runs on the worker: it makes clusters from histogram
 * cells, chains them by nearness, links close ones through absorbed lists and gathers pieces along
 * those links. The links are list positions, so nothing may reorder the clusters between the first
 * merge and the moment Reassigned copies out the survivors. OrderClusters then takes over on the
 * main thread, using the copy Do prepared or a fresh assignment from the pictures. The worker's
 * steps clear assignedReady, so Do sets it last.
 */
#include "board/desk/SelColor.h"

#include <QtCore/QSet>
#include <algorithm>
#include <cmath>

#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/System.h"
#include "image/HslHistogram.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Merge passes of the thread body.
constexpr int kMergePasses = 1;
// Switched off, Do skips MergePass, and clusters are joined by AbsorbSmallClusters alone.
constexpr bool kMergeOn = true;
// A second colour weaker than this share of a piece's pixels does not
// replace its grey top colour.
constexpr double kWeakShare = 0.05;
// Both shares must be undercut. With 1000 pixels and a top cell of 80, a second cell of 40 is
// under 5% (50) but not under 40% of the top (32), so it still replaces the grey.
constexpr double kWeakOfTop = 0.4;
// Clusters with fewer members are absorbed by a close neighbour.
constexpr int kSmallCluster = 3;
// Wider than the limit of about 0.101 at which MergePass joins clusters that share no piece.
constexpr float kSmallDistance = 0.16f;
// The ordering's chain: a step takes a neighbour within these distances.
constexpr float kOtherHueLimit = 0.1f;
constexpr float kSameHueLimit = 0.333f;
constexpr float kHueTolerance = 0.001f;
// Each cycle takes up to 101 steps within the limits and then one step without a limit.
constexpr int kChainCycles = 101;
constexpr int kChainSteps = 101;
// Outliers are moved when both neighbours are further than this.
constexpr float kOutlier = 0.6f;
constexpr int kRelocationCycles = 51;

bool AddUnique(QVector<int>& list, int value) {
  if (list.contains(value)) return false;
  list.append(value);
  return true;
}

void Pulse(ProgressReceiver* progress) {
  if (progress) progress->Pulse();
}

// Hues count as different unless both are grey or they lie within the
// tolerance; the ends of the hue circle are not joined here.
bool HuesDiffer(const Hsl& a, const Hsl& b) {
  // Grey is judged by saturation alone, so the hue of a grey colour is never compared.
  const bool greyA = a.saturation <= 0, greyB = b.saturation <= 0;
  if (greyA != greyB) return true;
  return !greyA && std::fabs(a.hue - b.hue) > kHueTolerance;
}

// The picture the grouping counts: the cut picture, which neither turning
// nor bevelling replaces, so the worker may read it while the game goes on.
Image* PictureOf(const Piece* piece) { return piece ? piece->cutImage : nullptr; }

}  // namespace

int ColorCluster::SharedPieces(const ColorCluster& other) const {
  const QSet<int> theirs(other.members.begin(), other.members.end());
  int shared = 0;
  // Relies on members holding no piece twice: a repeat would be counted again and could push the
  // share in MergePass above 1.
  for (int piece : members)
    if (theirs.contains(piece)) ++shared;
  return shared;
}

// One pointer serves all groupings, and each worker reads it without a lock.
void (*SelColor::pieceCounted)(SelColor& worker) = nullptr;

SelColor::SelColor(const SelColor* other) {
  if (other) SetBins(other->nH, other->nS, other->nL);
}

SelColor::~SelColor() {
  // The wait belongs in this destructor: Do uses members of this class, which are destroyed as
  // soon as the body ends. A stop takes effect between two pieces, and the ordering and merging
  // still run after it.
  Stop();
  while (IsRunning()) MSleep(10);
  clusters.clear();
}

void SelColor::SetBins(int hues, int saturations, int lightnesses) {
  // Clusters already in the list keep the colours of the old grid. FindCluster compares colours
  // exactly, so cells of a new grid would seldom meet them.
  assignedReady = false;
  nH = hues;
  nS = saturations;
  nL = lightnesses;
}

void SelColor::PieceHistogram(const Piece* piece, HslHistogram& histogram) const {
  if (Image* picture = PictureOf(piece)) histogram.Build(*picture, nH, nS, nL, 1, 1);
}

void SelColor::AddPiece(const Piece* piece, HslHistogram* histogram) {
  assignedReady = false;
  if (!PictureOf(piece)) return;
  HslHistogram own;
  HslHistogram& counted = histogram ? *histogram : own;
  PieceHistogram(piece, counted);
  // A picture without a single opaque pixel has no colour to give.
  if (counted.Total() <= 0) return;
  // The walk goes from the most frequent cell down and ends once the cells taken cover more than
  // pieceFraction of the pixels, or after cellsPerPiece cells. With the default of one cell, the
  // top cell alone decides. With three allowed and counts of 50, 30 and 20, it would end after the
  // second, as 80 exceeds 75.
  const double enough = double(pieceFraction) * counted.Total();
  double sum = 0;
  int cells = 0;
  for (int position = counted.Count() - 1; position >= 0; --position) {
    const HslHistogram::Cell cell = counted.Entry(position);
    int k = FindCluster(cell.color);
    if (k < 0) k = AppendCluster(ColorCluster(cell.color));
    ColorCluster& cluster = clusters[k];
    cluster.contributed.append(piece->GetIndex());
    AddUnique(cluster.members, piece->GetIndex());
    sum += cell.count;
    if (sum > enough) break;
    if (++cells >= cellsPerPiece) break;
  }
}

float SelColor::Distance(const Hsl& a, const Hsl& b) {
  // Saturation counts less towards black and white: it is whole at lightness 0.5, half at 0.25 and
  // zero at 0 or 1. Very dark and very light colours therefore compare almost like greys.
  const float s1 = float(double(a.saturation) * (1 - 2 * std::fabs(double(a.lightness) - 0.5)));
  const float s2 = float(double(b.saturation) * (1 - 2 * std::fabs(double(b.lightness) - 0.5)));
  const float dS = float(std::fabs(double(s1) - double(s2)) * 2.05);
  float dH = float(std::fabs(double(a.hue) - double(b.hue)));
  // Hue is a circle, so 0.95 and 0.05 are 0.1 apart, not 0.9.
  if (dH > 0.5f) dH = float(1.0 - double(dH));
  // Between two greys hue says nothing, and between two colours it weighs more the stronger both
  // are. If just one is grey, a fixed step stands in: after the factors 16 and 0.15 it makes the
  // distance at least 0.3, or 0.6 against a saturation of 0.1 or more. That is beyond every merge
  // limit, so greys and colours never merge.
  if (s1 == 0 && s2 == 0)
    dH = 0;
  else if (s1 != 0 && s2 != 0)
    dH = float(double(dH) * (0.5 + double(s1)) * (0.5 + double(s2)));
  else
    dH = (s1 != 0 ? s1 : s2) < 0.1f ? 0.125f : 0.25f;
  dH = float(double(dH) * 16);
  const float dL = float(std::fabs(double(a.lightness) - double(b.lightness)) * 5 * (1 + 0.15 * double(s1)) *
                         (1 + 0.15 * double(s2)));
  // Example: two full colours at lightness 0.5 with hues 0 and 0.1 give dH = 0.1 * 1.5 * 1.5 * 16
  // = 3.6 and no other part, so the distance is 0.54.
  return float(std::sqrt(double(dH) * dH + double(dL) * dL + double(dS) * dS) * 0.15);
}

int SelColor::FindCluster(const Hsl& color) const {
  for (int i = 0; i < clusters.size(); ++i)
    if (clusters.at(i).SameColor(color)) return i;
  return -1;
}

int SelColor::AppendCluster(const ColorCluster& cluster) {
  assignedReady = false;
  clusters.append(cluster);
  const int position = clusters.size() - 1;
  // The index must equal the position, because Merge stores indexes and Gather uses them to look
  // clusters up.
  clusters[position].index = position;
  return position;
}

void SelColor::Renumber() {
  // Absorbed lists are not rewritten, so this is only right while they are empty, as before the
  // merges and after Reassigned.
  for (int i = 0; i < clusters.size(); ++i) clusters[i].index = i;
}

void SelColor::Do() {
  if (!puzzle) return;
  const ArrayP<Piece>& pieces = puzzle->AllPieces();
  // Each piece's top colours are kept from the one histogram counted here,
  // so the ordering on the main thread reads no picture.
  QVector<PieceTop> tops;
  tops.reserve(pieces.Count());
  // Declared outside the loop because its final value tells whether every piece was counted. A
  // stop asked for after the last piece still leaves the run complete.
  int i = 0;
  for (; i < pieces.Count() && !StopRequested(); ++i) {
    HslHistogram histogram;
    AddPiece(pieces.At(i), &histogram);
    // Appended for a piece without a picture too, so that tops stays in step with the piece
    // positions.
    tops.append(TopOf(histogram));
    if (pieceCounted) pieceCounted(*this);
  }
  // A stopped run still orders, merges and gathers what it found, so the
  // clusters are whole for whoever reads them.
  ChainOrder();
  for (int pass = 0; kMergeOn && pass < kMergePasses; ++pass) MergePass();
  AbsorbSmallClusters();
  GatherAll();
  if (i < pieces.Count()) return;
  // Made from the gathered clusters and stored before the flag is raised. After a stopped run the
  // flag stays down, and OrderClusters reads the pictures itself.
  assigned = Reassigned(tops);
  assignedReady = true;
}

void SelColor::ChainOrder() {
  assignedReady = false;
  const int n = clusters.size();
  // Builds a greedy chain: whenever a cluster nearer to i turns up, it moves to i + 1, so the
  // nearest ends there. The move shifts only entries already compared, so j misses none. It must
  // run before any merge, since moving clusters would invalidate stored positions.
  for (int i = 0; i < n; ++i) {
    float best = 999999;
    for (int j = i + 1; j < n; ++j) {
      const float d = Distance(clusters.at(j).color, clusters.at(i).color);
      if (d < best) {
        clusters.move(j, i + 1);
        best = d;
      }
    }
  }
  Renumber();
}

void SelColor::MergePass() {
  assignedReady = false;
  const int n = clusters.size();
  for (int p = 0; p < n; ++p) {
    for (int q = p + 1; q < n; ++q) {
      const ColorCluster& P = clusters.at(p);
      const ColorCluster& Q = clusters.at(q);
      // A pair linked in either direction is left alone. Absorbed clusters stay in the list and
      // may still absorb others, which is how cycles of links arise.
      if (P.absorbed.contains(Q.index) || Q.absorbed.contains(P.index)) continue;
      const float d = Distance(P.color, Q.color);
      // A cheap early exit: the test below allows less than twice the threshold, so no pair it
      // would merge is lost.
      if (!(d < 3 * threshold)) continue;
      const bool qLeads = Q.members.size() > P.members.size();
      const int a = qLeads ? q : p;
      const int b = qLeads ? p : q;
      const ColorCluster& B = clusters.at(b);
      const int shared = clusters.at(a).SharedPieces(B);
      // The more of the smaller cluster's pieces the larger one shares, the further apart they may
      // be. At a threshold of 0.1 the limit is about 0.101 with none shared, 0.15 with half and
      // 0.1995 with all.
      const double f = shared > 0 && !B.members.isEmpty() ? double(shared) / B.members.size() : 0.01;
      if (double(threshold) + 0.995 * f * double(threshold) > double(d)) {
        Merge(a, b);
        // Gathered at once, so that later pairs of this pass weigh the grown member list.
        Gather(a);
      }
    }
  }
}

void SelColor::AbsorbSmallClusters() {
  assignedReady = false;
  const int n = clusters.size();
  for (int c = 0; c < n; ++c) {
    // Gathered first, so that the size test counts the pieces of clusters this one has absorbed.
    Gather(c);
    const ColorCluster& C = clusters.at(c);
    if (C.members.size() >= kSmallCluster || C.IsAbsorbed()) continue;
    float best = 999;
    // The nearest cluster may itself be absorbed. Those above it receive the pieces only in
    // GatherAll, which therefore has to follow.
    const int k = NearestCluster(C.color, c, best);
    // The first cluster of the list never takes a small one.
    if (k > 0 && best < kSmallDistance) {
      Merge(k, c);
      Gather(k);
    }
  }
}

int SelColor::NearestCluster(const Hsl& colour, int skip, float& best) const {
  int found = -1;
  for (int k = 0; k < clusters.size(); ++k) {
    if (k == skip) continue;
    const float d = Distance(colour, clusters.at(k).color);
    if (d < best) {
      best = d;
      found = k;
    }
  }
  return found;
}

void SelColor::GatherAll() {
  assignedReady = false;
  for (int i = 0; i < clusters.size(); ++i) Gather(i);
}

void SelColor::Merge(int a, int b) {
  assignedReady = false;
  if (a < 0 || b < 0 || a >= clusters.size() || b >= clusters.size()) return;
  AddUnique(clusters[a].absorbed, clusters.at(b).index);
  AddUnique(clusters[b].absorbedBy, clusters.at(a).index);
}

void SelColor::Gather(int a) {
  assignedReady = false;
  if (a < 0 || a >= clusters.size()) return;
  ColorCluster& target = clusters[a];
  QSet<int> present(target.members.begin(), target.members.end());
  // Absorption may run in cycles: each cluster is visited once per call.
  QSet<int> visited;
  // A stack of positions, walked depth first: with 3 and 5 absorbed, 3 and all it absorbed come
  // before 5. Members already present stay, so a repeated call adds only what is new.
  QVector<int> pending{a};
  while (!pending.isEmpty()) {
    const int k = pending.takeLast();
    if (k < 0 || k >= clusters.size() || visited.contains(k)) continue;
    visited.insert(k);
    for (int piece : clusters.at(k).contributed)
      if (!present.contains(piece)) {
        present.insert(piece);
        target.members.append(piece);
      }
    const QVector<int>& next = clusters.at(k).absorbed;
    // Reversed onto the stack, so the absorbed ones are walked in list order.
    for (int i = next.size() - 1; i >= 0; --i) pending.append(next.at(i));
  }
}

SelColor::PieceTop SelColor::TopOf(const HslHistogram& histogram) {
  PieceTop piece;
  const int count = histogram.Count();
  // An empty histogram leaves counted false, and Reassigned then gives the piece to no cluster.
  if (count <= 0 || histogram.Total() <= 0) return piece;
  piece.counted = true;
  const HslHistogram::Cell top = histogram.Entry(count - 1);
  piece.top = piece.below = top.color;
  // Lightness 0.58 falls into tenth 5. Lightness 1 gives 10, which is why the table in Reassigned
  // has eleven places.
  piece.tenth = qBound(0, int(10 * top.color.lightness), 10);
  // Looks down the ranking until a cell has colour. Strong grey cells on the way replace below
  // too, so it may end as a grey other than the top.
  for (int r = 1; piece.below.saturation == 0 && r < count - 1; ++r) {
    const HslHistogram::Cell cell = histogram.Entry(count - 1 - r);
    if (cell.count < kWeakShare * histogram.Total() && cell.count < kWeakOfTop * top.count) {
      piece.plainGrey = true;
      break;
    }
    piece.below = cell.color;
  }
  return piece;
}

void SelColor::Reassign() {
  QVector<PieceTop> tops;
  if (puzzle) {
    const ArrayP<Piece>& pieces = puzzle->AllPieces();
    tops.reserve(pieces.Count());
    for (int i = 0; i < pieces.Count(); ++i) {
      HslHistogram histogram;
      PieceHistogram(pieces.At(i), histogram);
      tops.append(TopOf(histogram));
    }
  }
  clusters = Reassigned(tops);
}

QVector<ColorCluster> SelColor::Reassigned(const QVector<PieceTop>& tops) const {
  QVector<ColorCluster> kept;
  for (const ColorCluster& cluster : clusters)
    if (!cluster.IsAbsorbed()) kept.append(cluster);
  for (int i = 0; i < kept.size(); ++i) {
    ColorCluster& cluster = kept[i];
    cluster.index = i;
    cluster.contributed.clear();
    cluster.members.clear();
    cluster.absorbed.clear();
  }
  if (!puzzle || kept.isEmpty()) return kept;
  // Per lightness tenth: whether a piece turned out plainly grey. Where one
  // did, grey-topped pieces keep their grey.
  bool plainGrey[11] = {};
  // Needs a pass of its own, because a plainly grey piece late in the list also decides for
  // earlier ones in its tenth. For a piece with a coloured top the flag changes nothing, as top
  // and below are equal.
  for (const PieceTop& piece : tops)
    if (piece.counted && piece.plainGrey) plainGrey[piece.tenth] = true;
  const ArrayP<Piece>& pieces = puzzle->AllPieces();
  const int count = std::min(pieces.Count(), tops.size());
  for (int i = 0; i < count; ++i) {
    const PieceTop& piece = tops.at(i);
    if (!piece.counted) continue;
    const Hsl& colour = plainGrey[piece.tenth] ? piece.top : piece.below;
    float best = 9999;
    int nearest = -1;
    // No distance limit applies, so each counted piece finds a cluster, however far its colour is.
    for (int k = 0; k < kept.size(); ++k) {
      const float d = Distance(colour, kept.at(k).color);
      if (d < best) {
        best = d;
        nearest = k;
      }
    }
    if (nearest < 0) continue;
    const IdxPiece index = pieces.At(i)->GetIndex();
    kept[nearest].contributed.append(index);
    kept[nearest].members.append(index);
  }
  return kept;
}

void SelColor::OrderClusters(ProgressReceiver* progress) {
  Pulse(progress);
  if (IsRunning()) return;
  // The prepared clusters serve once. A second call assigns the pieces anew from the pictures.
  if (assignedReady) {
    clusters = assigned;
    assigned.clear();
    assignedReady = false;
  } else {
    Reassign();
  }
  Pulse(progress);

  QVector<ColorCluster> remaining;
  for (const ColorCluster& cluster : clusters)
    if (!cluster.members.isEmpty()) remaining.append(cluster);
  clusters.clear();
  if (remaining.isEmpty()) return;

  QVector<ColorCluster> sequence;
  // The sequence starts from the cluster with the most members, the first of equals.
  int largest = 0;
  for (int i = 1; i < remaining.size(); ++i)
    if (remaining.at(i).members.size() > remaining.at(largest).members.size()) largest = i;
  sequence.append(remaining.takeAt(largest));

  // The nearest remaining cluster to the end of the sequence, -1 when none
  // lies within the limits (or, unlimited, when none remains).
  auto nearest = [&](bool limited) {
    const Hsl& last = sequence.last().color;
    float best = 9999;
    int found = -1;
    for (int k = 0; k < remaining.size(); ++k) {
      const Hsl& colour = remaining.at(k).color;
      const float d = Distance(last, colour);
      // Two greys may follow each other if their lightness differs by less than about 0.44, since
      // their distance is 0.75 times that difference.
      if (limited && !(d < (HuesDiffer(last, colour) ? kOtherHueLimit : kSameHueLimit))) continue;
      if (d < best) {
        best = d;
        found = k;
      }
    }
    return found;
  };
  for (int cycle = 0; cycle < kChainCycles && !remaining.isEmpty(); ++cycle) {
    for (int step = 0; step < kChainSteps && !remaining.isEmpty(); ++step) {
      Pulse(progress);
      const int k = nearest(true);
      if (k < 0) break;
      sequence.append(remaining.takeAt(k));
    }
    if (remaining.isEmpty()) break;
    Pulse(progress);
    // The unlimited search always finds one here, because remaining was just checked not to be
    // empty; takeAt could not take -1.
    sequence.append(remaining.takeAt(nearest(false)));
  }
  // More clusters than the cycles place would lose their pieces to the
  // scatter: they join nearest first.
  while (!remaining.isEmpty()) sequence.append(remaining.takeAt(nearest(false)));

  const int length = sequence.size();
  auto dist = [&](int i, int j) { return Distance(sequence.at(i).color, sequence.at(j).color); };
  bool moved = true;
  for (int cycle = 0; cycle < kRelocationCycles && moved; ++cycle) {
    Pulse(progress);
    moved = false;
    for (int m = 0; m < length; ++m) {
      // The sequence is treated as a ring, so the first and last clusters are neighbours. A lone
      // cluster is its own neighbour at distance 0 and never an outlier.
      const int prev = (m + length - 1) % length, next = (m + 1) % length;
      if (!(dist(m, prev) > kOutlier && dist(m, next) > kOutlier)) continue;
      float best = 999;
      int place = -1;
      for (int c = 0; c <= length - 2; ++c) {
        if (c == m) continue;
        const float d = dist(m, c);
        // Both sides of the gap must be near. The gap just before m rules itself out, as its left
        // side is the neighbour already found too far.
        if (d < kOutlier && d < best && dist(m, c + 1) < kOutlier) {
          best = d;
          place = c;
        }
      }
      // Without a gap past the first one the whole pass ends, and moved decides whether another
      // follows.
      if (place < 1) break;
      const ColorCluster outlier = sequence.takeAt(m);
      // Between the clusters that stood at place and place + 1.
      sequence.insert(m < place ? place : place + 1, outlier);
      moved = true;
    }
  }

  int start = 0;
  float jump = 0;
  for (int i = 0; i < length; ++i) {
    // Finds the widest jump in the ring, which becomes the seam between the last and first
    // cluster. If all distances are zero, the start stays at 0.
    const float d = dist(i, (i + length - 1) % length);
    if (d > jump) {
      jump = d;
      start = i;
    }
  }
  for (int i = 0; i < length; ++i) clusters.append(sequence.at((start + i) % length));
  Renumber();
}

void SelColor::ApplyChoice() {
  if (!puzzle) return;
  const bool on = (puzzle->filter.flags & PieceFilter::kColourGroups) != 0;
  const int count = puzzle->CountPieces();
  for (int i = 0; i < count; ++i) {
    Piece& piece = *puzzle->GetPiece(i);
    piece.hideFlags = on ? quint16(piece.hideFlags | Piece::kHiddenByColour)
                         : quint16(piece.hideFlags & ~Piece::kHiddenByColour);
    // Which pieces cover others changes with which ones show.
    piece.SetFlag(Piece::kCoversOthers | Piece::kPlaceCache, false);
    piece.InvalidateRect();
  }
  // Switching the filter off shows every piece whatever was chosen.
  if (!on || IsRunning()) return;
  // Runs after all pieces were hidden, so that a second chosen group cannot hide what the first
  // one showed.
  for (int group : chosen) {
    if (group < 0 || group >= clusters.size()) continue;
    for (int member : clusters.at(group).members)
      if (member >= 0 && member < count) {
        Piece& piece = *puzzle->GetPiece(member);
        piece.hideFlags = quint16(piece.hideFlags & ~Piece::kHiddenByColour);
      }
  }
}

void SelColor::PiecesInColorOrder(const ArrayR<int>& in, ArrayR<int>& out) const {
  const QSet<int> wanted(in.begin(), in.end());
  // Starts with what out already holds, so pieces put there by the caller are not added again.
  QSet<int> placed(out.begin(), out.end());
  for (const ColorCluster& cluster : clusters) {
    if (cluster.IsAbsorbed()) continue;
    ArrayR<int> group;
    for (int piece : cluster.members)
      if (wanted.contains(piece)) group.Add(piece);
    // The shuffle affects the order inside one cluster only; the clusters keep their colour
    // sequence.
    ShuffleIndices(group);
    for (int i = 0; i < group.Count(); ++i)
      if (!placed.contains(group.At(i))) {
        placed.insert(group.At(i));
        out.Add(group.At(i));
      }
  }
}

void ShuffleIndices(ArrayR<int>& values) {
  ArrayR<int> drawn;
  // Draws without putting back, so every value comes out once. The last one needs no draw: n
  // values use n - 1 random numbers.
  while (values.Count() >= 2) {
    const int position = Random(values.Count());
    drawn.Add(values.At(position));
    values.Remove(position);
  }
  if (values.Count() == 1) {
    drawn.Add(values.At(0));
    values.RemoveAll();
  }
  values = drawn;
}
