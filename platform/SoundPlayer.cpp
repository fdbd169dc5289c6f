#include "platform/SoundPlayer.h"

#include <QtCore/QUrl>
#include <QtMultimedia/QSoundEffect>
#include <vector>

#include "platform/WavHeader.h"

Q_LOGGING_CATEGORY(soundTrace, "tesselmarquin.sound", QtWarningMsg)

namespace {

class EffectPlayer final : public SoundPlayer {
 public:
  explicit EffectPlayer(const String& path) {
    effect.setSource(QUrl::fromLocalFile(path));
    effect.setLoopCount(1);
  }
  void SetVolume(float volume) override { effect.setVolume(qreal(volume)); }
  void Play() override {
    played = true;
    effect.play();
  }
  // A sound asked to play while it still loads plays once loaded.
  bool IsPlaying() const override {
    if (effect.isPlaying()) return true;
    const QSoundEffect::Status status = effect.status();
    return played && !stopped && (status == QSoundEffect::Loading || status == QSoundEffect::Null);
  }
  void Stop() override {
    stopped = true;
    effect.stop();
  }
  bool IsLoading() const override { return effect.status() == QSoundEffect::Loading; }

 private:
  QSoundEffect effect;
  bool played = false;
  bool stopped = false;
};

struct Pool {
  std::unique_ptr<SoundPlayer> places[MacSoundPool::Places];
  int top = 0;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

void FreePlayer(std::unique_ptr<SoundPlayer>& player) {
  if (player && player->IsLoading()) {
    // Reachable from here, so that the leak checker does not count them.
    static auto* kept = new std::vector<std::unique_ptr<SoundPlayer>>;
    qCDebug(soundTrace) << "a player still loading its sound is kept";
    kept->push_back(std::move(player));
    return;
  }
  player.reset();
}

std::unique_ptr<SoundPlayer> MakeEffectPlayer(const String& path) {
  WavFormat format;
  Error error = WavHeader::ReadFile(path, format);
  if (!error.IsOk()) {
    // The caller tells the player of the failed play; the reason goes to
    // the trace.
    qCDebug(soundTrace) << "no player for" << QString(path) << QString(error.Text());
    error.MarkSeen();
    return nullptr;
  }
  return std::make_unique<EffectPlayer>(path);
}

void MacSoundPool::Add(std::unique_ptr<SoundPlayer> sound) {
  Pool& pool = ThePool();
  bool evicting = false;
  for (int i = 0; i <= pool.top + 1 && i < Places; ++i) {
    std::unique_ptr<SoundPlayer>& place = pool.places[i];
    if (place) {
      if (evicting) {
        // Stopping it ends its play: it goes like a finished one.
        place->Stop();
        evicting = false;
        FreePlayer(place);
        --i;
        continue;
      }
      if (!place->IsPlaying()) {
        FreePlayer(place);
        --i;  // the same place again, now empty
      }
      continue;
    }
    if (!sound) continue;
    if (i == UsedPlaces) {
      // Every used place is busy: the walk starts again and stops the
      // first sound it meets.
      evicting = true;
      i = -1;
      continue;
    }
    place = std::move(sound);
    if (i > pool.top) pool.top = i;
  }
}

int MacSoundPool::Top() { return ThePool().top; }

SoundPlayer* MacSoundPool::At(int place) {
  return place >= 0 && place < Places ? ThePool().places[place].get() : nullptr;
}

void MacSoundPool::Clear() {
  Pool& pool = ThePool();
  for (std::unique_ptr<SoundPlayer>& place : pool.places) {
    if (place) place->Stop();
    FreePlayer(place);
  }
  pool.top = 0;
}

bool MacPlaySound(const String& path, float volume, SoundPlayerMaker maker) {
  if (volume < 0) {
    MacSoundPool::Add(nullptr);
    return false;
  }
  std::unique_ptr<SoundPlayer> sound = maker ? maker(path) : MakeEffectPlayer(path);
  if (!sound) return false;
  sound->SetVolume(volume);
  sound->Play();
  MacSoundPool::Add(std::move(sound));
  return true;
}
