#include <benchmark/benchmark.h>

#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "Ze4/sys/System.h"
#include "app/AppSeams.h"
#include "app/SoundSlots.h"
#include "app/options/UserOptions.h"
#include "bench/BenchKit.h"
#include "platform/SoundPlayer.h"
#include "platform/Sounds.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/SoundsAndNotices.h"
#include "tests/platform/SoundTestKit.h"

namespace {

using Clock = std::chrono::steady_clock;

// When the player was asked to play, and the semaphore the drop waits on.
std::atomic<Clock::rep> playedAt{0};
QSemaphore played;

class TimedPlayer final : public SoundPlayer {
 public:
  void SetVolume(float) override {}
  void Play() override {
    playedAt.store(Clock::now().time_since_epoch().count());
    played.release();
  }
  bool IsPlaying() const override { return false; }
  void Stop() override {}
};

std::unique_ptr<SoundPlayer> MakeTimedPlayer(const String&) { return std::make_unique<TimedPlayer>(); }

// The board's sounds as the desk plays them: straight to the slots.
class DeskLikeSounds final : public NullSoundsAndNotices {
 public:
  void PlaySound(int slot) override { SoundSlots::RequestPlay(slot); }
};

// From the drop agent's sound request to the player's play call on the
// sound thread, with a game in play: one drop at a time, each waited for,
// the next coming 0 to 50 ms later, as drops come at any moment of the
// thread's 50 ms between wakes.
void BM_DropSoundLatency(benchmark::State& state) {
  auto app = benchkit::MakeApp();
  UserOptions options;
  UserOptions* before = UserOptions::Current();
  UserOptions::SetCurrent(&options);
  QTemporaryDir folder;
  QFile drop(folder.filePath("drop.wav"));
  if (drop.open(QIODevice::WriteOnly)) drop.write("the file only has to be there");
  drop.close();
  SoundSlots record(nullptr);
  record.SetResourcesFolder(String(folder.path()));
  ThreadSounds thread(&record, &MakeTimedPlayer);
  soundtest::ThreadRole role(thread);
  const AppRoleSet keptRoles = AppRoles::Installed();
  AppRoleSet roles = keptRoles;
  roles.sound = &role;
  AppRoles::Install(roles);
  DeskLikeSounds sounds;
  const BoardRoleSet keptBoard = BoardRoles::Installed();
  BoardRoleSet board = keptBoard;
  board.sounds = &sounds;
  BoardRoles::Install(board);
  role.SetGameInPlay(true);
  thread.Start();
  Randomize(54);

  std::vector<double> latencies;
  for (auto _ : state) {
    QThread::msleep(unsigned(Random(51)));
    const Clock::time_point asked = Clock::now();
    BoardRoles::Sounds().PlaySound(3);
    played.acquire();
    const double ms = std::chrono::duration<double, std::milli>(
                          Clock::duration(playedAt.load()) - asked.time_since_epoch())
                          .count();
    latencies.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  thread.Post(10);
  thread.Wait(-1);
  BoardRoles::Install(keptBoard);
  AppRoles::Install(keptRoles);
  UserOptions::SetCurrent(before);

  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["max_ms"] = latencies.back();
  }
}
BENCHMARK(BM_DropSoundLatency)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
