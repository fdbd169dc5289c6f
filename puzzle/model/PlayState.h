#pragma once
// Whether a game is in play, as the application and the desk window show it,
// and the board's fade between games.
//
// NullPlayState answers as if no window were shown: the model runs headless
// with it, and the board roles hand it out until the desk installs its own.



class PlayState {
 public:
  virtual ~PlayState() = default;
  // The application's note that a puzzle is being played, which the
  // start-up restore reads.
  virtual void SetGameInPlay(bool on) = 0;
  // A game starts (true) or closes: the desk window shows its action bar
  // and menus for play, and comes back from the dock when minimised.
  virtual void SetDeskPlaying(bool playing) = 0;
  // Fades the board in over the time.
  virtual void FadeBoard(int ms) = 0;
  // The board window's fade flag, set before the board fades.
  virtual void SetFadeFlag(bool on) = 0;
};

class NullPlayState : public PlayState {
 public:
  void SetGameInPlay(bool on) override { (void)on; }
  void SetDeskPlaying(bool playing) override { (void)playing; }
  void FadeBoard(int ms) override { (void)ms; }
  void SetFadeFlag(bool on) override { (void)on; }
};
