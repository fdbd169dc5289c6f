#pragma once
// The game's sound slots and the thread that plays them. Requests are
// queued by any thread and taken by the sound thread, which reads the
// volume ("soundVolume", in hundredths) and "softSounds" on its own thread
// through the options' shared reads, so a change on the main thread at the
// same moment is safe.
//
// This build has no sound output: the thread takes the requests, works out
// the loudness they would have and plays nothing.

#include <QtCore/QMutex>
#include <QtCore/QWaitCondition>
#include <QtCore/QVector>

#include "Ze4/sys/Thread.h"

class SoundOutput;

class ThreadSounds : public Thread {
 public:
  // Reads "alternateSound" once, here.
  ThreadSounds();
  ~ThreadSounds() override;

  // The running sound thread, or null.
  static ThreadSounds* Get();

  // Queues the slot; the thread takes it in turn.
  void Request(int slot);
  // Wakes the thread for its stop request.
  void WakeForStop();

  // What the thread last took: its slot and the loudness (0 to 1) it
  // worked out; -1 and 0 while none.
  int LastSlot() const { return lastSlot.load(); }
  int Handled() const { return handled.load(); }
  float LastLoudness() const;
  // The first factor of the alternate sound: 0 with "alternateSound" on,
  // else 1.
  float FirstFactor() const { return firstFactor; }

 protected:
  void Do() override;

 private:
  QMutex queueMutex;
  QWaitCondition queued;
  QVector<int> pending;
  float firstFactor = 1;
  std::atomic<int> lastSlot{-1};
  std::atomic<int> handled{0};
  std::atomic<int> lastLoudnessMilli{0};
};

namespace Sounds {
// Plays a sound slot through the sound thread; nothing while none runs.
void Play(int slot);
// Starts the program's sound thread with the priority (QThread's numbers);
// a second call keeps the running one.
void Start(int priority);
// Stops the sound thread and waits at most the milliseconds for it.
void Stop(int waitMs);
// The three as the application's sound role (AppRoles::Sound, installed by
// the program entry).
SoundOutput& Output();
}  // namespace Sounds
