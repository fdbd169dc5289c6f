#pragma once
// The desk's side of what the puzzle model asks of the windows, one class a
// role: its repaints reach every board window that shows the area, the
// mirror boards open and close, the trays, the bars, the loupe and the
// running animations answer. The desk makes them all at once (DeskRoles) and
// installs them while it lives. Where the part that answers a role's
// operation is not built yet, the desk gives the answer headless code gets,
// from the role's null object.

#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardLayoutRecord.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/ColourGrouping.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/PlayState.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/SoundsAndNotices.h"
#include "puzzle/model/TrayRecords.h"
#include "puzzle/model/TrayWindows.h"

class KwAppDesk;
class WPuz;

// The window's rectangle goes to every board window that shows it; a
// board's change is repeated on its mirror boards.
class DeskRepaint : public BoardRepaint {
 public:
  explicit DeskRepaint(KwAppDesk& desk) : desk(desk) {}
  void Invalidate(WinId window, const Rect& rect) override;
  void InvalidateBoard() override;
  // The desk's boards never scroll: their coordinates are their pieces'.
  Point WindowOffset(WinId window) override;
  // The board under an anchored piece, for its halo: the background and
  // what lies under the pieces, never the halos themselves.
  void PaintBoardUnder(WinId window, Painter& painter, const Rect& area, const Point& offset) override;
  void InvalidateMiniImage(WinId window) override;
  void UpdateMiniImageCover(WinId window) override;
  void RepaintSolutionFrame() override;
  void InvalidateClock() override;
  void UpdateMirrorBoards(const Rect& rect) override;
  void RunPendingWindowEvents() override;
  void WaitForWindows(int ms) override;
  // The main board paints for the picture: no decorations.
  void SetCapturing(bool on) override;

 private:
  KwAppDesk& desk;
  NullBoardRepaint shared;
};

// The main board's solution frame is the puzzle area; the picture on the
// board is at the puzzle's picture factor for the board.
class DeskGeometry : public BoardGeometry {
 public:
  explicit DeskGeometry(KwAppDesk& desk) : desk(desk) {}
  Point PuzzleAreaTopLeft() override;
  float ScaleFactor() override;
  void ResetPuzzleArea() override;
  Rect SolutionFrame() override;
  Rect NewSolutionFrame() override;
  void SetSolutionFrame(const Rect& frame) override;
  Rect DeskRect() override;
  Rect BoardVisibleRect() override;
  // The rectangle moved to where it may stand among the board windows.
  bool FitRectInView(Rect& rect, WinId window) override;
  SizeF PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) override;
  void RefitBoardFrame() override;

 private:
  KwAppDesk& desk;
};

// The desk window's frame, the board and desk windows' sizes and the board
// view record, as a saved game keeps them.
class DeskLayoutRecord : public BoardLayoutRecord {
 public:
  Size DeskFrameSize() override;
  Size BoardWindowSize() override;
  Size DeskWindowSize() override;
  void FillBoardView(BoardViewRecord& view) override;
  void ApplyBoardView(const BoardViewRecord& view) override;
};

// The desk makes, ends and frees the puzzle's sprite for the model.
class DeskCarriedSprite : public CarriedSprite {
 public:
  explicit DeskCarriedSprite(KwAppDesk& desk) : desk(desk) {}
  KwSprite* MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint, bool asSet) override;
  PosInWin SpritePos(const KwSprite& sprite) override;
  void FreeSprite(KwSprite* sprite) override;
  Pieces* SpriteGroup(KwSprite& sprite) override;
  void EndSprite(KwSprite& sprite) override;
  void FinishDrop(WinId window) override;
  void HighlightPiece(const Piece& piece, const KwParms& parms) override;

 private:
  KwAppDesk& desk;
};

// The six trays of a game, their titles and squares following their counts,
// and their windows as the help to join clears its way.
class DeskTrayWindows : public TrayWindows {
 public:
  explicit DeskTrayWindows(KwAppDesk& desk) : desk(desk) {}
  void TrayCountChanged(Tray& tray) override;
  void TakeIntoTray(Tray& tray, const Rect& rect) override;
  void CreateTrays() override;
  void RelayoutTrays() override;
  void ReadTraysState(const String& stateText) override;
  bool IsTrayShown(const Tray& tray) override;
  // The tray's own flag.
  bool IsTrayMinimised(const Tray& tray) override;
  Rect TrayScreenRect(const Tray& tray) override;
  void RestoreTray(Tray& tray) override;
  void FocusTray(Tray& tray) override;
  void RepaintTrayNow(Tray& tray) override;
  void ShowTrayWindow(Tray& tray, bool show) override;

 private:
  KwAppDesk& desk;
  NullTrayWindows shared;
};

// The trays' records and names.
class DeskTrayRecords : public TrayRecords {
 public:
  String TrayText(const Tray& tray) override;
  void ReadTrayText(Tray& tray, const String& text) override;
  String TrayBackgroundText(const Tray& tray) override;
  void ReadTrayBackground(Tray& tray, const String& text) override;
  String TrayName(const Tray& tray) override;
  void SetTrayName(Tray& tray, const String& name) override;
  Point TrayMiniImagePos(const Tray& tray) override;
  void SetTrayMiniImagePos(Tray& tray, const Point& pos) override;
};

// The desk's graphic menus, loupe, mini image, action bar and menu bar.
class DeskBoardControls : public BoardControls {
 public:
  explicit DeskBoardControls(KwAppDesk& desk) : desk(desk) {}
  void CloseGraphicMenus() override;
  void UpdateGraphicMenus() override;
  // A shown loupe goes back to the main board.
  void ReattachLoupe() override;
  void CloseAuxWindow() override;
  void UpdateDeskControls() override;
  void RefreshActionBar() override;
  void UpdateMenuBar() override;
  void RebuildBoardMenu() override;
  bool IsPieceMenuOpen() override;
  bool IsLoupeShown() override;
  void RefreshLoupe() override;
  void FocusBoard() override;

 private:
  KwAppDesk& desk;
};

// The mini score on the desk window and the title line that follows the
// game's progress.
class DeskScoreDisplay : public ScoreDisplay {
 public:
  void HideScorePanel() override;
  void RefreshScoreLine() override;
  void RefreshMiniScore() override;
  ScoreView* CreateMiniScore(Puzzle& puzzle) override;
  void DeleteMiniScore(ScoreView* view) override;
  void ShowMiniScore(bool show) override;
  bool MiniScorePos(Point& pos) override;
  void MoveMiniScore(const Point& pos) override;
};

// The desk's sounds and gallery, and the filter dialog through the board's
// seam: the sounds and whether one is on are the application's, the volume
// the sound slots' gift volume, which a saved game's state carries; the
// warnings are still the headless answers.
class DeskSoundsAndNotices : public SoundsAndNotices {
 public:
  explicit DeskSoundsAndNotices(KwAppDesk& desk) : desk(desk) {}
  void PlaySound(int slot) override;
  bool IsSoundOn(int slot) override;
  double SoundVolume() override;
  void SetSoundVolume(double volume) override;
  // The application's warning window, placed by the piece.
  void ShowWarning(IdNum textId, const String& key, const Piece* piece) override;
  // The start-up load found no game to go on with.
  void ShowGallery() override;
  void OpenFilterDialog(Puzzle& puzzle) override;

 private:
  KwAppDesk& desk;
  NullSoundsAndNotices shared;
};

// Groups fly while the desk runs animators; the flight shows the group
// again where it lands.
class DeskPieceAnimations : public PieceAnimations {
 public:
  explicit DeskPieceAnimations(KwAppDesk& desk) : desk(desk) {}
  void StopPieceAnimations(int ms) override;
  void CutFirstAnimation(int ms) override;
  bool GroupFlightsOn() override;
  void FlyGroup(Pieces& group, Piece& lead, const PosInWin& from, const PosInWin& to, int ms) override;
  void PutGroupInWindow(Pieces& group, WinId window) override;
  void SendToWindow(Puzzle& puzzle, Piece& piece, WinId target, bool animate) override;
  int StartGroupMove(const GroupMove& move) override;
  void PlayGroupMoveToEnd(int id) override;
  void HurryAnimations(int ms, int sparedKind) override;
  bool HasAnimationOtherThan(int kind) override;
  MoveAnimation* NewMoveAnimation() override;
  // The automatic player stops before the game it plays closes.
  void StopAutoPlayer() override;

 private:
  KwAppDesk& desk;
};

// The desk comes back from the dock, shows its action bar as asked and its
// menus for play; the puzzle area is laid out (centred or at the top right);
// a new game's mini image goes to the top-left corner, or to the bottom edge
// when it covers much less of the puzzle area there; a new puzzle without a
// background of its own gets the player's default one.
class DeskGameWindows : public GameWindows {
 public:
  explicit DeskGameWindows(KwAppDesk& desk) : desk(desk) {}
  void PrepareDeskForGame(bool showActionBar) override;
  void LayOutPuzzleArea(bool sizeOnly) override;
  void PlaceMiniImageAtStart() override;
  void SetUpMirrorBoards(bool on) override;
  void CloseMirrorBoards() override;
  int Scatter(Puzzle& puzzle, const ScatterParms& parms) override;
  // A piece (with its group) is brought back into the board windows.
  void BringIntoView(Piece& piece) override;
  void ReplaceMiniImage() override;
  void ResetMiniImageZoom() override;
  void EnsureDefaultBackground(Puzzle& puzzle) override;
  void ClearLastCapturePath() override;
  void PostBoardCommand(int cmd, qint64 param) override;

 private:
  KwAppDesk& desk;
  NullGameWindows shared;
};

// A change of puzzle marks the board's fade as its own, so that the fade's
// end clears the application's busy flag of that change. A game in play is
// the user option "AutoloadLastPuz" at 1, written at once, so that the next
// start takes the game up again; the gallery and the creator set it back to
// 0 when they open.
class DeskPlayState : public PlayState {
 public:
  explicit DeskPlayState(KwAppDesk& desk) : desk(desk) {}
  void SetGameInPlay(bool on) override;
  void SetDeskPlaying(bool playing) override;
  void FadeBoard(int ms) override;
  void SetFadeFlag(bool on) override;

 private:
  KwAppDesk& desk;
};

// The puzzle's colour grouping runs on its own thread from the game's start;
// deleting it stops it and waits for its end.
class DeskColourGrouping : public ColourGrouping {
 public:
  SelColor* StartColourWorker(Puzzle& puzzle) override;
  void StopColourWorker(SelColor* worker) override;
  bool IsColourGroupingReady(SelColor& worker) override;
  void GroupByColour(SelColor& worker, const ArrayR<IdxPiece>& list, ProgressReceiver* progress) override;
  void OrderByColourGroups(SelColor& worker, const ArrayR<IdxPiece>& list, ArrayR<IdxPiece>& ordered) override;
  void ApplyColourChoice(SelColor& worker) override;
  void PauseForColourWorker(int ms) override;
  void PicturesChanging(SelColor& worker) override;

 private:
  NullColourGrouping shared;
};

// Every role of the desk, made with it and installed while it lives.
class DeskRoles {
 public:
  explicit DeskRoles(KwAppDesk& desk);
  // The set to install.
  BoardRoleSet Set();
  // The main board window; none before the board exists.
  static WPuz* MainBoardWindow();

  DeskRepaint repaint;
  DeskGeometry geometry;
  DeskLayoutRecord layoutRecord;
  DeskCarriedSprite sprite;
  DeskTrayWindows trays;
  DeskTrayRecords trayTexts;
  DeskBoardControls controls;
  DeskScoreDisplay score;
  DeskSoundsAndNotices sounds;
  DeskPieceAnimations animations;
  DeskGameWindows game;
  DeskPlayState play;
  DeskColourGrouping colours;
};
