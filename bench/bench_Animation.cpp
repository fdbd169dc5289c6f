#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/AniValue.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/window/Animable.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/windows/PieceAnimators.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "bench/PuzzleBenchKit.h"

namespace {

// The program clock the animations read; one per process.
void EnsureSystem() {
  static System* system = System::Get() ? nullptr : new System;
  (void)system;
}

// A step of about the weight of a piece highlight: reads its time, works
// out its fraction and keeps going.
class BenchAnimator : public KwAnimator {
 public:
  BenchAnimator() : KwAnimator(Animator::kOpacity) { Duration = 1 << 30; }
  bool Step(bool) override {
    ++Steps;
    value = float(Elapsed()) / float(Duration);
    benchmark::DoNotOptimize(value);
    return true;
  }
  float value = 0;
};

class BenchTarget : public Object, public Animable {
 public:
  bool SetAniValue(IdNum, const AniValue& value, Animation*) override {
    last = value.AsNumber();
    benchmark::DoNotOptimize(last);
    return true;
  }
  using Object::SetAniValue;
  double last = 0;
};

// One stepping pass over n running animators.
void BM_StepAnimatorsPass(benchmark::State& state) {
  EnsureSystem();
  AnimatorList list;
  AnimatorList::SetCurrent(&list);
  for (int i = 0; i < state.range(0); ++i) (new BenchAnimator)->Start(0, 0);
  for (auto _ : state) StepAnimators(list);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  AnimatorList::SetCurrent(nullptr);
}
BENCHMARK(BM_StepAnimatorsPass)->Arg(10)->Arg(100)->Arg(1000);

// One driver pass over n running property animations, one group each.
void BM_DriverPass(benchmark::State& state) {
  EnsureSystem();
  AnimationDriver* driver = AnimationDriver::Get(true);
  std::vector<std::unique_ptr<BenchTarget>> targets;
  for (int i = 0; i < state.range(0); ++i) {
    targets.push_back(std::make_unique<BenchTarget>());
    AniParms parms(targets.back().get(), IdNum(71));
    parms.From(0).To(1).Duration(1 << 30);
    StartAnimation(parms, false);
  }
  for (auto _ : state) driver->StepAll(false);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The targets go after the driver has forgotten them.
  AnimationDriver::Shutdown();
  targets.clear();
}
BENCHMARK(BM_DriverPass)->Arg(10)->Arg(100)->Arg(1000);


// One stepping pass of a piece move that carries every piece of a puzzle
// of 1,000 (the pass has a budget of 10 ms).
void BM_MovePiecesPass(benchmark::State& state) {
  EnsureSystem();
  std::unique_ptr<Puzzle> puzzle = benchkit::MakeGrid(25, 40, 20, 15, 0);
  // Pieces move only while the puzzle plays.
  puzzle->ClearLoading();
  Puzzle::SetCurrent(puzzle.get());
  AnimatorList list;
  AnimatorList::SetCurrent(&list);
  auto* move = new AniMovePieces;
  for (int i = 0; i < puzzle->CountPieces(); ++i) {
    const Piece* piece = puzzle->GetPiece(i);
    move->Add(i, piece->GetPos(), piece->GetPos() + Point(600 - (i % 40) * 15, 400 - (i / 40) * 16));
  }
  move->Run(WinId(WinId::kMainBoard), 100000);
  // Every piece under way from the first pass on, none waiting for its delay.
  for (int i = 0; i < move->Delays.Count(); ++i) move->Delays.At(i) = 0;
  // Each pass finds the move about a second further on, so every piece
  // really moves, and never at its end.
  qint64 k = 0;
  for (auto _ : state) {
    move->SetElapsed((++k * 997) % 90000);
    StepAnimators(list);
  }
  state.SetItemsProcessed(state.iterations() * puzzle->CountPieces());
  // Every pass must have stepped the move, or the figure measures nothing.
  state.counters["steps"] = double(move->Steps);
  list.DeleteAll();
  AnimatorList::SetCurrent(nullptr);
  Puzzle::SetCurrent(nullptr);
}
BENCHMARK(BM_MovePiecesPass)->Unit(benchmark::kMillisecond);

}  // namespace
