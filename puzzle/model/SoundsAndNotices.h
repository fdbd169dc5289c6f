#pragma once
// What the player hears and is told: sounds and their volume, warnings next
// to a piece, the gallery, and the piece filter's dialog.
//
// NullSoundsAndNotices answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"

class Piece;
class Puzzle;

class SoundsAndNotices {
 public:
  virtual ~SoundsAndNotices() = default;
  virtual void PlaySound(int slot) = 0;
  // The sound slot is on and its sound file exists.
  virtual bool IsSoundOn(int slot) = 0;
  // The application's sound volume, 0 to 1.
  virtual double SoundVolume() = 0;
  virtual void SetSoundVolume(double volume) = 0;
  // A warning next to the piece (none: near no piece); a key that the
  // player asked not to be shown again keeps it away.
  // Without a board of its own it is the application's warning window,
  // placed by the piece's rectangle in its window.
  virtual void ShowWarning(IdNum textId, const String& key, const Piece* piece) = 0;
  virtual void ShowGallery() = 0;
  // Opens the piece-filter dialog on the puzzle's current filter; the dialog
  // applies its choices through Puzzle::SetPieceFilter. Until a dialog
  // fills it, the player is told that it is not there yet.
  virtual void OpenFilterDialog(Puzzle& puzzle) = 0;
};

class NullSoundsAndNotices : public SoundsAndNotices {
 public:
  void PlaySound(int slot) override { (void)slot; }
  bool IsSoundOn(int slot) override { return (void)slot, false; }
  double SoundVolume() override { return soundVolume; }
  void SetSoundVolume(double volume) override { soundVolume = volume; }
  void ShowWarning(IdNum textId, const String& key, const Piece* piece) override;
  void ShowGallery() override {}
  void OpenFilterDialog(Puzzle& puzzle) override;

 private:
  double soundVolume = 1.0;
};
