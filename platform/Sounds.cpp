#include "platform/Sounds.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "app/SoundSlots.h"
#include "app/options/UserOptions.h"

namespace {

std::atomic<ThreadSounds*> soundThread{nullptr};

// Serialises the plays of the two threads around the per-slot players and
// the native pool.
std::mutex& PlayLock() {
  static std::mutex lock;
  return lock;
}

float OptionVolume() {
  const UserOptions* options = UserOptions::Current();
  const int volume = options ? options->soundVolume.SharedInt() : 50;
  return float(qBound(0, volume, 100)) / 100.0f;
}

class ThreadOutput final : public SoundOutput {
 public:
  void Start(int priority) override { Sounds::Start(priority); }
  void Stop(int waitMs) override { Sounds::Stop(waitMs); }
  void Play(int slot) override { Sounds::Play(slot); }
  bool PlayNow(int slot, float volume) override {
    ThreadSounds* thread = soundThread.load();
    return thread && thread->PlayAwaited(slot, volume);
  }
  void SetGameInPlay(bool playing) override {
    if (ThreadSounds* thread = soundThread.load()) thread->SetGameInPlay(playing);
  }
};

}  // namespace

ThreadSounds::ThreadSounds(SoundSlots* record, SoundPlayerMaker maker)
    : Thread("sounds"), slotRecord(record), maker(maker) {
  if (const UserOptions* options = UserOptions::Current())
    mode = options->alternateSound.SharedInt() != 0 ? ModeQt : ModeNative;
  Post(CommandRefresh);
}

ThreadSounds::~ThreadSounds() {
  ThreadSounds* self = this;
  soundThread.compare_exchange_strong(self, nullptr);
  Stop();
  Wait(-1);
  FreePlayers();
}

ThreadSounds* ThreadSounds::Get() { return soundThread.load(); }

SoundSlots* ThreadSounds::Slots() const {
  if (slotRecord) return slotRecord;
  KwApp* app = KwApp::Get();
  return app ? &app->Sounds() : nullptr;
}

SoundPlayer* ThreadSounds::Effect(int slot) const {
  return slot >= 0 && slot < SlotCount ? effects[slot].get() : nullptr;
}

void ThreadSounds::Post(int value) {
  if (!commandMutex.tryLock(CommandLockMs)) {
    qCDebug(soundTrace) << "command" << value << "dropped: the thread held the command";
    return;
  }
  command.store(value);
  commandMutex.unlock();
}

bool ThreadSounds::Play(int slot, float volume) {
  if (volume < 0) volume = OptionVolume();
  SoundSlots* record = Slots();
  const String path = record ? record->FilePath(slot, false) : String();
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    qCDebug(soundTrace) << "slot" << slot << "has no file:" << QString(path);
    return false;
  }
  std::lock_guard<std::mutex> lock(PlayLock());
  bool played = false;
  if (mode == ModeNative) {
    played = MacPlaySound(path, volume, maker);
  } else {
    std::unique_ptr<SoundPlayer>& effect = effects[slot];
    if (!effect) effect = maker ? maker(path) : MakeEffectPlayer(path);
    if (effect) {
      effect->SetVolume(volume);
      effect->Play();
      played = true;
    }
  }
  qCDebug(soundTrace) << "slot" << slot << (played ? "plays" : "cannot play") << QString(path) << "at" << volume;
  return played;
}

bool ThreadSounds::PlayAwaited(int slot, float volume) {
  if (QThread::currentThread() == this) return Play(slot, volume);
  auto request = std::make_shared<Awaited>(slot, volume);
  {
    std::unique_lock<std::mutex> lock(loopMutex);
    if (!loopTakesPlays) {
      lock.unlock();
      return Play(slot, volume);
    }
    awaited.append(request);
    // Before the loop runs, its start takes the request.
    if (loopContext) QMetaObject::invokeMethod(loopContext, [this] { RunAwaited(); }, Qt::QueuedConnection);
  }
  // The loop, or its end, takes every request made while it ran.
  std::unique_lock<std::mutex> waiting(request->mutex);
  if (request->answered.wait_for(waiting, std::chrono::milliseconds(awaitLimitMs), [&request] { return request->done; }))
    return request->played;
  waiting.unlock();
  {
    // Not taken yet: it goes, so that it never plays late.
    std::unique_lock<std::mutex> lock(loopMutex);
    awaited.removeOne(request);
  }
  qCDebug(soundTrace) << "slot" << slot << "given up: the sound thread did not answer within" << awaitLimitMs << "ms";
  return false;
}

void ThreadSounds::Start(QThread::Priority priority) {
  {
    std::unique_lock<std::mutex> lock(loopMutex);
    loopTakesPlays = true;
  }
  Thread::Start(priority);
}

void ThreadSounds::RunAwaited() {
  QVector<std::shared_ptr<Awaited>> taken;
  {
    std::unique_lock<std::mutex> lock(loopMutex);
    taken.swap(awaited);
  }
  for (const std::shared_ptr<Awaited>& request : taken) {
    const bool played = Play(request->slot, request->volume);
    std::lock_guard<std::mutex> answering(request->mutex);
    request->played = played;
    request->done = true;
    request->answered.notify_one();
  }
}

bool ThreadSounds::Wake() {
  if (StopRequested()) return false;
  if (command.load() == CommandNone) return true;
  // Without the command in time the next wake tries again.
  if (!commandMutex.tryLock(CommandLockMs)) return true;
  if (StopRequested()) {
    commandMutex.unlock();
    return false;
  }
  const int taken = command.load();
  if (taken == CommandStop) {
    commandMutex.unlock();
    qCDebug(soundTrace) << "stop";
    return false;
  }
  command.store(CommandNone);
  commandMutex.unlock();
  if (taken != CommandRefresh) {
    qCDebug(soundTrace) << "request" << taken;
    Play(taken, -1.0f);
  }
  return true;
}

void ThreadSounds::PreRead() {
  SoundSlots* record = Slots();
  if (!record) return;
  QByteArray buffer(PreReadBlock, '\0');
  for (int slot = 1; slot < SlotCount; ++slot) {
    const String path = record->FilePath(slot, false);
    if (path.isEmpty() || !QFileInfo::exists(path)) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      // Left unseen on purpose: the framework tells the player of it.
      Error unreadable(IdNum(359), path);
      continue;
    }
    while (!file.atEnd())
      if (file.read(buffer.data(), PreReadBlock) <= 0) break;
  }
}

void ThreadSounds::Do() {
  setPriority(QThread::LowestPriority);
  PreRead();
  QEventLoop loop;
  QObject context;
  QTimer timer;
  timer.setSingleShot(true);
  // A coarse timer may fire a twentieth of its interval late; a sound
  // should start no later than the next wake.
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &context, [&] {
    RunAwaited();
    if (!Wake()) {
      loop.quit();
      return;
    }
    timer.start(NextWakeMs());
  });
  {
    std::unique_lock<std::mutex> lock(loopMutex);
    loopContext = &context;
  }
  RunAwaited();
  timer.start(NextWakeMs());
  loop.exec();
  {
    std::unique_lock<std::mutex> lock(loopMutex);
    loopTakesPlays = false;
    loopContext = nullptr;
  }
  // What came while the loop ended still gets its answer.
  RunAwaited();
  // A player still loading its sound cannot be freed (see FreePlayer):
  // its sample arrives through this thread's events, so they run a little
  // longer for it.
  QDeadlineTimer settle(LoadSettleMs);
  while (AnyLoading() && !settle.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  // The players belong to this thread's loop: they go with it.
  FreePlayers();
}

bool ThreadSounds::AnyLoading() const {
  std::lock_guard<std::mutex> lock(PlayLock());
  for (const std::unique_ptr<SoundPlayer>& effect : effects)
    if (effect && effect->IsLoading()) return true;
  for (int place = 0; place <= MacSoundPool::Top(); ++place)
    if (SoundPlayer* player = MacSoundPool::At(place); player && player->IsLoading()) return true;
  return false;
}

void ThreadSounds::FreePlayers() {
  std::lock_guard<std::mutex> lock(PlayLock());
  for (std::unique_ptr<SoundPlayer>& effect : effects) FreePlayer(effect);
  if (mode == ModeNative) MacSoundPool::Clear();
}

namespace Sounds {

void Play(int slot) {
  if (ThreadSounds* thread = soundThread.load()) thread->Post(slot);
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
  // A thread that does not end in time is left running rather than freed
  // under its feet.
  if (thread->Wait(waitMs)) delete thread;
}

SoundOutput& Output() {
  static ThreadOutput output;
  return output;
}

}  // namespace Sounds
