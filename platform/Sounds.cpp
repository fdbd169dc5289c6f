#include "platform/Sounds.h"

#include "app/AppSeams.h"
#include "app/options/UserOptions.h"

namespace {
std::atomic<ThreadSounds*> soundThread{nullptr};

class ThreadOutput final : public SoundOutput {
 public:
  void Start(int priority) override { Sounds::Start(priority); }
  void Stop(int waitMs) override { Sounds::Stop(waitMs); }
  void Play(int slot) override { Sounds::Play(slot); }
};
}  // namespace

ThreadSounds::ThreadSounds() : Thread("sounds") {
  if (UserOptions* options = UserOptions::Current())
    firstFactor = options->alternateSound.SharedInt() != 0 ? 0.0f : 1.0f;
}

ThreadSounds::~ThreadSounds() {
  ThreadSounds* self = this;
  soundThread.compare_exchange_strong(self, nullptr);
  WakeForStop();
  Wait(-1);
}

ThreadSounds* ThreadSounds::Get() { return soundThread.load(); }

void ThreadSounds::Request(int slot) {
  QMutexLocker lock(&queueMutex);
  pending.append(slot);
  queued.wakeOne();
}

void ThreadSounds::WakeForStop() {
  QMutexLocker lock(&queueMutex);
  queued.wakeAll();
}

float ThreadSounds::LastLoudness() const { return float(lastLoudnessMilli.load()) / 1000.0f; }

void ThreadSounds::Do() {
  while (!StopRequested()) {
    int slot = -1;
    {
      QMutexLocker lock(&queueMutex);
      if (pending.isEmpty() && !StopRequested()) queued.wait(&queueMutex, 200);
      if (pending.isEmpty()) continue;
      slot = pending.takeFirst();
    }
    float loudness = 0.5f;
    if (UserOptions* options = UserOptions::Current()) {
      const int volume = qBound(0, options->soundVolume.SharedInt(), 100);
      loudness = float(volume) / 100.0f;
      if (options->softSounds.SharedBool()) loudness *= 0.5f;
    }
    lastLoudnessMilli.store(int(loudness * 1000.0f + 0.5f));
    lastSlot.store(slot);
    handled.fetch_add(1);
  }
}

namespace Sounds {

void Play(int slot) {
  if (ThreadSounds* thread = soundThread.load()) thread->Request(slot);
}

void Start(int priority) {
  if (soundThread.load()) return;
  auto* thread = new ThreadSounds;
  soundThread.store(thread);
  thread->Start(QThread::Priority(priority));
}

void Stop(int waitMs) {
  ThreadSounds* thread = soundThread.exchange(nullptr);
  if (!thread) return;
  thread->Stop();
  thread->WakeForStop();
  // A thread that does not end in time is left soundThread rather than freed
  // under its feet.
  if (thread->Wait(waitMs)) delete thread;
}

SoundOutput& Output() {
  static ThreadOutput output;
  return output;
}

}  // namespace Sounds
