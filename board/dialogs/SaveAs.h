#pragma once
// Saving the game under a name of the player's: the name, the player and an
// optional password decide the saved-game file the game is written to from
// then on. The dialog writes no file itself; it sets the game's saved-game
// path, saved title, player and password, marks the game as named by the
// player and leaves the old file to be removed after the next successful
// save. The score clock stands still while the dialog is open.
//
// The desk opens it on command 13272 with a picture of the board of 160 x
// 160 pixels; Open returns once the dialog has closed and is gone.

#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"
#include "puzzle/files/ScoreRecord.h"

class Image;
class Painter;
class Puzzle;

class WSaveAs : public Window {
 public:
  enum : int {
    kTitle = 13259,
    kPicture = 13260,
    kName = 13261,
    kPlayer = 13262,
    kPassword = 13263,
    kPasswordNote = 13264,
    kConfirm = 13265,
    kConfirmCaption = 13269,
    kSave = 13270,
    kSavedElsewhere = 13271,
    kPasswordsDiffer = 13274,
    kNameTaken = 13275,
    kCancel = 131,
    kHelp = 169,
  };
  // The sample whose width the name edit and the confirmation take.
  static constexpr const char* kSampleText = "title of the game title xxxxxx";

  // Runs the dialog over the desk for the current puzzle; result, when
  // given, receives the command that ended it (131, 13270, or 13271 when
  // the game moved to another file).
  static void Open(const Image* picture, int* result);

  ~WSaveAs() override;
  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The name the dialog starts with: the saved title, else the title, "-",
  // the piece count and the level's short text ("Tulips-500RJ").
  static String DefaultName(const Puzzle& puzzle);

 private:
  WSaveAs(Object* parent, const Image* picture, int* result);
  // Returns whether the dialog closed.
  bool Save();
  void Warn(int textId);
  void DrawPicture(Painter& painter, const Rect& rect);

  const Image* picture;
  PauseGuard clockPause;
};
