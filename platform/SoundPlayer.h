#pragma once
// One sound being played, and the pool that keeps the sounds of the
// native playback alive until they have finished.
//
// The native playback makes a fresh player for every play and hands it to
// the pool, which frees finished players as new ones arrive and, when all
// its places are taken, stops the oldest place's sound. The Qt playback
// keeps one player a slot for the whole run. Both make their players with
// one maker, which a test replaces by a recording one.

#include <QtCore/QLoggingCategory>
#include <memory>

#include "Ze4/sys/String.h"

// The sound thread's trace: off unless QT_LOGGING_RULES turns on
// "tesselmarquin.sound.debug".
Q_DECLARE_LOGGING_CATEGORY(soundTrace)

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // 0 to 1.
  virtual void SetVolume(float volume) = 0;
  virtual void Play() = 0;
  // True from Play until the sound has ended or was stopped.
  virtual bool IsPlaying() const = 0;
  virtual void Stop() = 0;
  // True while the player still reads its sound.
  virtual bool IsLoading() const { return false; }
};

// Frees the player. One still reading its sound is left alive for good
// instead: Qt frees a sound effect by waiting for its sample loader, and
// that wait can last for ever.
void FreePlayer(std::unique_ptr<SoundPlayer>& player);

// Makes a player of the file, or null when the file is no WAV that plays.
using SoundPlayerMaker = std::unique_ptr<SoundPlayer> (*)(const String& path);

// The real player: a QSoundEffect of the file, played once. Its events come
// through the event loop of the thread that made it.
std::unique_ptr<SoundPlayer> MakeEffectPlayer(const String& path);

// The native playback's players; process-wide. Only the thread that plays
// touches it, under the sound thread's play lock.
class MacSoundPool {
 public:
  // Places 0 to 30 are used; 31 never is.
  enum : int { Places = 32, UsedPlaces = 31 };

  // Frees the finished players and keeps the new one (none: only frees),
  // stopping the first busy place's sound when every place is taken.
  static void Add(std::unique_ptr<SoundPlayer> sound);
  // The highest place used so far.
  static int Top();
  static SoundPlayer* At(int place);
  // Stops and frees every player, and starts the places afresh.
  static void Clear();
};

// Plays the file natively: a new player at the volume, kept by the pool.
// A negative volume plays nothing and only lets the pool free what has
// finished. False when no player could be made.
bool MacPlaySound(const String& path, float volume, SoundPlayerMaker maker);
