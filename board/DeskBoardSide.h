#pragma once
// The desk's side of what the puzzle model asks of the windows: its
// repaints reach every board window that shows the area, the mirror boards
// open and close, the loupe and the running animations answer.

#include "puzzle/BoardSide.h"

class KwAppDesk;

class DeskBoardSide : public BoardSide {
 public:
  explicit DeskBoardSide(KwAppDesk& desk) : desk(desk) {}

  // The window's rectangle goes to every board window that shows it; a
  // board's change is repeated on its mirror boards.
  void Invalidate(WinId window, const Rect& rect) override;
  void InvalidateBoard() override;
  void UpdateMirrorBoards(const Rect& rect) override;
  void CloseMirrorBoards() override;
  void SetUpMirrorBoards(bool on) override;
  bool IsLoupeShown() override;
  void RefreshLoupe() override;
  // A shown loupe goes back to the main board.
  void ReattachLoupe() override;
  void StopPieceAnimations(int ms) override;
  void RunPendingWindowEvents() override;
  // The automatic player stops before the game it plays closes.
  void StopAutoPlayer() override;
  // The start-up load found no game to go on with.
  void ShowGallery() override;

  // --- Flights, piece moves and highlights ---
  void HighlightPiece(const Piece& piece, const KwParms& parms) override;
  void CutFirstAnimation(int ms) override;
  void HurryAnimations(int ms, int sparedKind) override;
  bool HasAnimationOtherThan(int kind) override;
  MoveAnimation* NewMoveAnimation() override;
  int StartGroupMove(const GroupMove& move) override;
  void PlayGroupMoveToEnd(int id) override;

  // --- Sprite of the dragged group ---
  PosInWin SpritePos(const KwSprite& sprite) override;
  void FreeSprite(KwSprite* sprite) override;
  Pieces* SpriteGroup(KwSprite& sprite) override;
  void EndSprite(KwSprite& sprite) override;
  KwSprite* MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint, bool asSet) override;

  // --- Dragging across windows ---
  // A piece (with its group) is brought back into the board windows.
  void BringIntoView(Piece& piece) override;
  // The rectangle moved to where it may stand among the board windows.
  bool FitRectInView(Rect& rect, WinId window) override;

  // --- Bars ---
  // The mini score on the desk window, the action bar's buttons and inner
  // bars, the menu bar's set.
  ScoreView* CreateMiniScore(Puzzle& puzzle) override;
  void DeleteMiniScore(ScoreView* view) override;
  void RefreshMiniScore() override;
  void ShowMiniScore(bool show) override;
  void HideScorePanel() override;
  bool MiniScorePos(Point& pos) override;
  void MoveMiniScore(const Point& pos) override;
  void RefreshActionBar() override;
  void UpdateDeskControls() override;
  void UpdateMenuBar() override;

  // --- Desk window ---
  // The title line follows the game's progress; the frame's size and the
  // playing mode are the desk window's.
  void RefreshScoreLine() override;
  Size DeskFrameSize() override;
  void SetDeskPlaying(bool playing) override;
  // --- Board windows ---
  void FillBoardView(BoardViewRecord& view) override;
  void ApplyBoardView(const BoardViewRecord& view) override;

  // --- Colour grouping ---
  // The puzzle's colour grouping runs on its own thread from the game's
  // start; deleting it stops it and waits for its end.
  SelColor* StartColourWorker(Puzzle& puzzle) override;
  void StopColourWorker(SelColor* worker) override;
  bool IsColourGroupingReady(SelColor& worker) override;
  void GroupByColour(SelColor& worker, const ArrayR<IdxPiece>& list, ProgressReceiver* progress) override;
  void OrderByColourGroups(SelColor& worker, const ArrayR<IdxPiece>& list, ArrayR<IdxPiece>& ordered) override;

  // --- Board painting ---
  // The main board paints for the picture: no decorations.
  void SetCapturing(bool on) override;

  // --- Scatter and sending to a window ---
  int Scatter(Puzzle& puzzle, const ScatterParms& parms) override;
  void SendToWindow(Puzzle& puzzle, Piece& piece, WinId target, bool animate) override;
  void PutGroupInWindow(Pieces& group, WinId window) override;
  // Groups fly while the desk runs animators; the flight shows the group
  // again where it lands.
  bool GroupFlightsOn() override;
  void FlyGroup(Pieces& group, Piece& lead, const PosInWin& from, const PosInWin& to, int ms) override;
  // --- Picture scale ---
  // The picture on the board at the puzzle's picture factor for the board.
  SizeF PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) override;
  Size BoardWindowSize() override;
  Size DeskWindowSize() override;

  // --- Mini image ---
  void UpdateMiniImageCover(WinId window) override;
  void InvalidateMiniImage(WinId window) override;
  // --- Board context menu ---
  bool IsPieceMenuOpen() override;
  // --- Trays ---
  // The six trays of a game, their titles and squares following their
  // counts, their records and names, and their windows as the help to join
  // clears its way.
  void CreateTrays() override;
  void ReplaceMiniImage() override;
  void RelayoutTrays() override;
  void ReadTraysState(const String& stateText) override;
  void TrayCountChanged(Tray& tray) override;
  void TakeIntoTray(Tray& tray, const Rect& rect) override;
  bool IsTrayShown(const Tray& tray) override;
  Rect TrayScreenRect(const Tray& tray) override;
  void RestoreTray(Tray& tray) override;
  void FocusTray(Tray& tray) override;
  void RepaintTrayNow(Tray& tray) override;
  void ShowTrayWindow(Tray& tray, bool show) override;
  String TrayText(const Tray& tray) override;
  void ReadTrayText(Tray& tray, const String& text) override;
  String TrayName(const Tray& tray) override;
  void SetTrayName(Tray& tray, const String& name) override;
  Point TrayMiniImagePos(const Tray& tray) override;
  void SetTrayMiniImagePos(Tray& tray, const Point& pos) override;
  String TrayBackgroundText(const Tray& tray) override;
  void ReadTrayBackground(Tray& tray, const String& text) override;

  // --- The board's puzzle area ---
  // The main board's solution frame is the puzzle area: laid out at a
  // game's start (centred or at the top right), emptied when it closes.
  Point PuzzleAreaTopLeft() override;
  void ResetPuzzleArea() override;
  void LayOutPuzzleArea(bool sizeOnly) override;
  // A new game's mini image goes to the top-left corner, or to the bottom
  // edge when it covers much less of the puzzle area there.
  void PlaceMiniImageAtStart() override;

  // --- Re-rendering ---
  // The main board's solution frame and the board's clock box.
  Rect SolutionFrame() override;
  Rect NewSolutionFrame() override;
  void SetSolutionFrame(const Rect& frame) override;
  Rect DeskRect() override;
  void InvalidateClock() override;

  // --- Game start ---
  // The desk comes back from the dock, shows its action bar as asked and
  // its menus for play; the board takes the keyboard focus; a new puzzle
  // without a background of its own gets the player's default one.
  void PrepareDeskForGame(bool showActionBar) override;
  void FocusBoard() override;
  void EnsureDefaultBackground(Puzzle& puzzle) override;
  void PostBoardCommand(int cmd, qint64 param) override;

  // --- The drop's end ---
  void FinishDrop(WinId window) override;
  void RefitBoardFrame() override;
  void UpdateGraphicMenus() override;
  void CloseGraphicMenus() override;
  void RebuildBoardMenu() override;
  void PlaySound(int slot) override;

  // --- Fade, frame and backdrop ---
  // A change of puzzle marks the board's fade as its own, so that the
  // fade's end clears the application's busy flag of that change.
  void SetFadeFlag(bool on) override;
  void FadeBoard(int ms) override;
  void RepaintSolutionFrame() override;
  // The board under an anchored piece, for its halo: the background and
  // what lies under the pieces, never the halos themselves.
  void PaintBoardUnder(WinId window, Painter& painter, const Rect& area, const Point& offset) override;

  // --- Windows ---
  float ScaleFactor() override;
  Rect BoardVisibleRect() override;
  void CloseAuxWindow() override;
  void ResetMiniImageZoom() override;
  void WaitForWindows(int ms) override;

  // The hooks of the lower layers that the desk fills while it lives: the
  // nail's flight, the texture stored in the puzzle file, the main board's
  // size for backgrounds, and the picture scale the relief is made for.
  static void InstallHooks();
  static void RemoveHooks();

 private:
  KwAppDesk& desk;
};
