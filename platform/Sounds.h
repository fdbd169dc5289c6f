#pragma once
// The sound thread. The main thread hands it one command at a time: a slot
// to play (1 to 9), 10 to end its loop, 11 to refresh (which plays
// nothing). Commands are not queued: a command the thread has not taken
// yet is replaced by the next one, so a burst of requests plays only the
// last. The thread wakes every 50 ms while a game is in play, every second
// otherwise, takes the command and plays the slot's file.
//
// Two playbacks: the native one makes a player for every play and keeps
// the playing ones in MacSoundPool; the Qt one ("alternateSound" on when
// the thread is made) keeps one player a slot for the whole run, so a
// slot's new file sounds only after a restart. Both refuse a file without
// a readable WAV header. The players are QSoundEffects, which work only on
// a thread that runs an event loop: the thread's wakes are a timer in its
// own loop, and a play asked for from another thread (a file just chosen)
// runs there too while the caller waits.

#include <QtCore/QMutex>
#include <QtCore/QVector>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "Ze4/sys/Thread.h"
#include "platform/SoundPlayer.h"

class QObject;
class SoundOutput;
class SoundSlots;

class ThreadSounds : public Thread {
 public:
  enum : int { CommandNone = 0, CommandStop = 10, CommandRefresh = 11 };
  enum : int { ModeQt = 0, ModeNative = 1 };
  enum : int { WakePlayingMs = 50, WakeIdleMs = 1000, CommandLockMs = 250, PreReadBlock = 32768 };
  // How long a caller waits for an awaited play before giving it up.
  enum : int { AwaitLimitMs = 3000 };
  // How long the loop's end waits for players still loading their sounds.
  enum : int { LoadSettleMs = 2000 };
  enum : int { SlotCount = 9 };

  // The slots' files come from the record (null: the application's), the
  // players from the maker (null: QSoundEffects). Reads "alternateSound"
  // once, here, and posts a refresh.
  explicit ThreadSounds(SoundSlots* record = nullptr, SoundPlayerMaker maker = nullptr);
  // Ends the thread, then frees every player it made.
  ~ThreadSounds() override;

  // The program's running sound thread, or null.
  static ThreadSounds* Get();

  // Replaces the waiting command. Dropped when the command cannot be had
  // within 250 ms.
  void Post(int command);
  int Command() const { return command.load(); }
  // Plays the slot now on the calling thread, at the volume (0 to 1; a
  // negative one is the option "soundVolume"). False when the slot's file
  // is missing or cannot play.
  bool Play(int slot, float volume);
  // Plays the slot on the thread's loop and waits for the answer; on the
  // calling thread while the thread does not run. A play the loop has not
  // answered within the limit counts as not played: the sound system can
  // stall inside a play (a sound server that never answers), and the
  // caller is usually the main thread.
  bool PlayAwaited(int slot, float volume);
  void SetAwaitLimit(int ms) { awaitLimitMs = ms; }
  // Starts the thread; plays awaited from now on wait for its loop.
  void Start(QThread::Priority priority = QThread::InheritPriority) override;

  // One wake of the loop: takes the waiting command and plays it. False
  // when the loop ends: on command 10 or once the thread is asked to stop.
  bool Wake();
  // The wait before the next wake.
  int NextWakeMs() const { return gameInPlay.load() ? WakePlayingMs : WakeIdleMs; }
  void SetGameInPlay(bool playing) { gameInPlay.store(playing); }

  int Mode() const { return mode; }
  // The Qt playback's player of the slot; null before its first play.
  SoundPlayer* Effect(int slot) const;
  // Reads every slot's file once, so that the first plays find them in the
  // system's cache.
  void PreRead();

 protected:
  void Do() override;

 private:
  struct Awaited {
    Awaited(int slot, float volume) : slot(slot), volume(volume) {}
    int slot;
    float volume;
    bool played = false;
    // Standard locks rather than Qt's, here and for the loop below: Qt is
    // not built for the thread checker, which then cannot see a contended
    // lock or a semaphore order the two threads.
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
  };

  SoundSlots* Slots() const;
  void RunAwaited();
  bool AnyLoading() const;
  void FreePlayers();

  std::atomic<int> command{CommandNone};
  // Qt's: its timed try is one the thread checker can follow, where the
  // standard timed mutex's is not intercepted.
  QMutex commandMutex;
  int mode = ModeNative;
  std::unique_ptr<SoundPlayer> effects[SlotCount];
  SoundSlots* slotRecord;
  SoundPlayerMaker maker;
  std::atomic<bool> gameInPlay{false};
  // Whether plays wait for the loop (from the start to the loop's end), the
  // loop's context object while it runs, and the plays waiting for it.
  std::mutex loopMutex;
  bool loopTakesPlays = false;
  QObject* loopContext = nullptr;
  // Shared with the waiting caller, which may have given the play up by
  // the time the loop answers.
  QVector<std::shared_ptr<Awaited>> awaited;
  int awaitLimitMs = AwaitLimitMs;
};

namespace Sounds {
// Hands the slot (or command) to the sound thread; nothing while none runs.
void Play(int slot);
// Starts the program's sound thread with the priority (QThread's numbers);
// a second call keeps the running one.
void Start(int priority);
// Stops the sound thread and waits at most the milliseconds for it.
void Stop(int waitMs);
// These as the application's sound role (AppRoles::Sound, installed by the
// program entry).
SoundOutput& Output();
}  // namespace Sounds
