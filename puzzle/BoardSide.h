#pragma once
// What the puzzle model asks of the windows: repaints, the trays' titles,
// the dragged group's sprite, the desk's menus and controls, the loupe, the
// mirror boards, animations, sounds and warnings. The desk and the board
// install their side when their windows exist; until then every call does
// nothing and every query answers as if no window were shown, so the model
// runs headless. Main thread only.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"

class KwParms;
class KwSprite;
class MoveAnimation;
class Painter;
class Piece;
class Pieces;
class ProgressReceiver;
class Puzzle;
class ScatterParms;
class ScoreView;
class SelColor;
class Tray;
struct BoardViewRecord;

using IdxPiece = qint32;

// A request for the animated drag of a group (see StartGroupMove).
struct GroupMove {
  Piece* piece = nullptr;
  PosInWin from;
  PosInWin to;
  // The turn applied on the way, in degrees.
  double turn = 0;
  // The duration; 0 lets the animation take the distance in milliseconds,
  // clamped to 500..1000.
  int durationMs = 0;
  // The animation's own flag word.
  quint32 flags = 0;
  // The first of the animation parameters' five flags.
  bool distanceTimed = false;
  // Remembered for the end: the neighbour the group is carried to, and a
  // tray whose window was hidden to clear the way (shown again at the end).
  Piece* neighbour = nullptr;
  Tray* hiddenTray = nullptr;
};

class BoardSide {
 public:
  virtual ~BoardSide() = default;

  // The installed side, or one that does nothing.
  static BoardSide& Get();
  // Installs a side (none: back to doing nothing); the caller keeps it
  // alive while installed. Also routes the trays' count changes to it.
  static void Set(BoardSide* side);
  static bool IsInstalled();

  // --- Repaints ---
  // Repaints a rectangle given in the window's coordinates wherever that
  // window is shown (a board also on its mirror boards).
  virtual void Invalidate(WinId window, const Rect& rect) { (void)window, (void)rect; }
  // Forgets the board's remembered rectangle and repaints the whole board.
  virtual void InvalidateBoard() {}
  // The offset that the window keeps between its coordinates and the
  // coordinates its pieces' rectangles are given in.
  virtual Point WindowOffset(WinId window) { return (void)window, Point(); }

  // --- The board's puzzle area ---
  // The top-left corner of the board's puzzle area, in board coordinates.
  virtual Point PuzzleAreaTopLeft() { return Point(); }
  // The screen's scaling factor of the board.
  virtual float ScaleFactor() { return 1.0f; }
  // Resets the two points of the board's puzzle-area record.
  virtual void ResetPuzzleArea() {}

  // --- Piece pictures ---
  // Paints what the window shows under the area (background and the pieces
  // below an anchored one) with the offset; the anchored backdrop is made
  // from it. Without a board nothing is painted.
  virtual void PaintBoardUnder(WinId window, Painter& painter, const Rect& area, const Point& offset) {
    (void)window, (void)painter, (void)area, (void)offset;
  }
  // Repaints the mini image's rectangle of the window.
  virtual void InvalidateMiniImage(WinId window) { (void)window; }
  // --- Trays ---
  // A tray's piece count changed: rewrite its window's title and repaint
  // it while minimised.
  virtual void TrayCountChanged(Tray& tray) { (void)tray; }

  // --- The dragged group ---
  // The sprite's top-left corner and window.
  virtual PosInWin SpritePos(const KwSprite& sprite) { return (void)sprite, PosInWin(); }
  virtual void FreeSprite(KwSprite* sprite) { (void)sprite; }

  // --- Workers and animations ---
  virtual void StopAutoPlayer() {}
  // Stops the colour-grouping worker (raising its stop request and waiting
  // until it no longer runs) and frees it.
  virtual void StopColourWorker(SelColor* worker) { (void)worker; }
  // Stops the running piece animations, giving them the time.
  virtual void StopPieceAnimations(int ms) { (void)ms; }

  // --- Desk and board windows ---
  // Closes the desk's two graphic menus with default animation parameters.
  virtual void CloseGraphicMenus() {}
  // Attaches a shown loupe to the board again and refreshes it.
  virtual void ReattachLoupe() {}
  // Closes the mini image or the zoom dialog and clears the desk's slot.
  virtual void CloseAuxWindow() {}
  virtual void UpdateDeskControls() {}
  virtual void RefreshActionBar() {}
  virtual void CloseMirrorBoards() {}
  virtual void HideScorePanel() {}
  virtual void UpdateMenuBar() {}
  // Re-fits the board's frame unless the desk is maximised or full screen.
  virtual void RefitBoardFrame() {}
  virtual void RefreshScoreLine() {}
  virtual void RefreshMiniScore() {}

  // --- Sounds and warnings ---
  virtual void PlaySound(int slot) { (void)slot; }
  // A warning next to the piece (none: near no piece); a key that the
  // player asked not to be shown again keeps it away.
  // Without a board of its own it is the application's warning window,
  // placed by the piece's rectangle in its window.
  virtual void ShowWarning(IdNum textId, const String& key, const Piece* piece);
  virtual void ShowGallery() {}

  // --- Board capture ---
  // Set while the board window is rendered into a picture (its capture
  // bit), so that it paints for the picture rather than for the screen.
  virtual void SetCapturing(bool on) { (void)on; }

  // --- The drop, hit-testing and completion ---
  // The desk's piece menu is open.
  virtual bool IsPieceMenuOpen() { return false; }
  virtual bool IsLoupeShown() { return false; }
  virtual void RefreshLoupe() {}
  // Highlights the piece with the parameters (a snapped piece: flag 24).
  virtual void HighlightPiece(const Piece& piece, const KwParms& parms) { (void)piece, (void)parms; }
  // The group the sprite carries; none when it carries none.
  virtual Pieces* SpriteGroup(KwSprite& sprite) { return (void)sprite, nullptr; }
  // Frees the sprite's cached image and lets it erase itself from the board
  // and the mirror boards.
  virtual void EndSprite(KwSprite& sprite) { (void)sprite; }
  // Repaints the drop's window at once, releases its mouse grab and resets
  // the pointer on the mirror boards.
  virtual void FinishDrop(WinId window) { (void)window; }
  // Brings the board's graphic menus up to date now that nothing is held.
  virtual void UpdateGraphicMenus() {}
  // Widens the tray's scrollable area when the rectangle, in the tray's
  // coordinates, falls outside its current area.
  virtual void TakeIntoTray(Tray& tray, const Rect& rect) { (void)tray, (void)rect; }
  // The sound slot is on and its sound file exists.
  virtual bool IsSoundOn(int slot) { return (void)slot, false; }
  // Fast-forwards the first animation of the desk's list, when it runs, so
  // that it ends within the time.
  virtual void CutFirstAnimation(int ms) { (void)ms; }
  // Repaints the band of the completed puzzle's frame.
  virtual void RepaintSolutionFrame() {}

  // --- Re-rendering ---
  // The main board's solution frame, and the frame it would take for the
  // current picture (centred or at the top right, as the options say).
  virtual Rect SolutionFrame() { return Rect(); }
  virtual Rect NewSolutionFrame() { return Rect(); }
  // Stores the main board's solution frame and repaints the old and the new
  // one; the pieces stay where they are.
  virtual void SetSolutionFrame(const Rect& frame) { (void)frame; }
  // The desk window's own rectangle, in the main board's coordinates.
  virtual Rect DeskRect() { return Rect(); }
  // Repaints the box where the main board draws its clock.
  virtual void InvalidateClock() {}

  // --- Sending groups and picking them up ---
  // Brings the window's mini image up to date with what its pieces cover.
  virtual void UpdateMiniImageCover(WinId window) { (void)window; }
  // Whether groups sent to a window fly there. Only then does the model hide
  // them for the flight, which shows them again when it lands.
  virtual bool GroupFlightsOn() { return false; }
  // The flight of the group led by the piece from its old place to its new
  // one, taking the given time.
  virtual void FlyGroup(Pieces& group, Piece& lead, const PosInWin& from, const PosInWin& to, int ms) {
    (void)group, (void)lead, (void)from, (void)to, (void)ms;
  }
  // The desk's placing of a group in a window (a tray); a group already
  // there stays where it is.
  virtual void PutGroupInWindow(Pieces& group, WinId window) { (void)group, (void)window; }
  // The part of the board the player sees, in the board's coordinates.
  virtual Rect BoardVisibleRect() { return Rect(); }

  // --- Game start ---
  // The desk exists: restore it when minimised or marked for restoring,
  // show its action bar when asked, switch its menu bar to the game.
  virtual void PrepareDeskForGame(bool showActionBar) { (void)showActionBar; }
  // The board exists: compute its puzzle-area rectangle; sizeOnly keeps
  // the area where it is and takes only its size.
  virtual void LayOutPuzzleArea(bool sizeOnly) { (void)sizeOnly; }
  // A new game's mini image: back to (0,0), moved to the bottom edge when
  // it covers much less of the puzzle area there.
  virtual void PlaceMiniImageAtStart() {}
  // Creates the six trays 0 to 5.
  virtual void CreateTrays() {}
  // Puts the trays' windows and minimised squares where the desk has them.
  virtual void RelayoutTrays() {}
  // The trays' state from a saved game's state text.
  virtual void ReadTraysState(const String& stateText) { (void)stateText; }
  // The mirror boards on the further monitors ("useSecoMons").
  virtual void SetUpMirrorBoards(bool on) { (void)on; }
  virtual void FocusBoard() {}
  // The desk's scatter of the pieces (Puzzle::Scatter); 0 without a desk.
  virtual int Scatter(Puzzle& puzzle, const ScatterParms& parms) { return (void)puzzle, (void)parms, 0; }
  // The desk's sending of a piece's group into a window (Puzzle::SendToWindow).
  virtual void SendToWindow(Puzzle& puzzle, Piece& piece, WinId target, bool animate) {
    (void)puzzle, (void)piece, (void)target, (void)animate;
  }
  // Creates and starts the colour-grouping worker; the puzzle owns it and
  // Close stops it. None without a board.
  virtual SelColor* StartColourWorker(Puzzle& puzzle) { return (void)puzzle, nullptr; }
  // Creates the mini score window on the desk; none without a desk.
  virtual ScoreView* CreateMiniScore(Puzzle& puzzle) { return (void)puzzle, nullptr; }
  virtual void DeleteMiniScore(ScoreView* view) { (void)view; }
  // Brings the piece, or its group, back into the visible part of its window.
  virtual void BringIntoView(Piece& piece) { (void)piece; }
  // A load replaces the mini-image window by a new one over the desk.
  virtual void ReplaceMiniImage() {}
  // The desk's background: a puzzle without one gets the default.
  virtual void EnsureDefaultBackground(Puzzle& puzzle) { (void)puzzle; }
  // The application forgets the path of its last board capture.
  virtual void ClearLastCapturePath() {}
  // The application's note that a puzzle is being played, which the
  // start-up restore reads.
  virtual void SetGameInPlay(bool on) { (void)on; }
  // Posts a command to the board window.
  virtual void PostBoardCommand(int cmd, qint64 param) { (void)cmd, (void)param; }
  // The size of the picture on the board for the preview flag and the piece
  // scale; without a board the picture's own size scaled by the piece scale.
  virtual SizeF PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) {
    (void)preview;
    return SizeF(float(picture.x) * pieceScale, float(picture.y) * pieceScale);
  }

  // --- Commands and completion ---
  // Lets the window events that wait run now.
  virtual void RunPendingWindowEvents() {}
  // The board window's fade flag, set before the board fades.
  virtual void SetFadeFlag(bool on) { (void)on; }
  // Fades the board in over the time.
  virtual void FadeBoard(int ms) { (void)ms; }
  // Shows or hides the mini score window.
  virtual void ShowMiniScore(bool show) { (void)show; }
  // Rebuilds the rotate and related entries of the board's graphic menu.
  virtual void RebuildBoardMenu() {}
  // Sends an update of the rectangle (empty: the whole board) to every
  // mirror board.
  virtual void UpdateMirrorBoards(const Rect& rect) { (void)rect; }
  // Sets the mini image's zoom back to 1 and redraws it, when it is shown.
  virtual void ResetMiniImageZoom() {}

  // --- Group moves ---
  // The animated drag of a piece's group: it carries the group from one
  // place to another, turning it, and ends in the ordinary drop (the
  // connect test and the snap). The desk makes its animation from this;
  // without a desk nothing moves. Returns the animation's id, 0 for none.
  virtual int StartGroupMove(const GroupMove& move) { return (void)move, 0; }
  // Steps the animations until the one with the id has ended.
  virtual void PlayGroupMoveToEnd(int id) { (void)id; }

  // --- Piece filter and colour order ---
  // Opens the piece-filter dialog on the puzzle's current filter; the dialog
  // applies its choices through Puzzle::SetPieceFilter. Until a dialog
  // fills it, the player is told that it is not there yet.
  virtual void OpenFilterDialog(Puzzle& puzzle);
  // The colour worker has its colour groups ready.
  virtual bool IsColourGroupingReady(SelColor& worker) { return (void)worker, true; }
  // The worker's grouping pass over the pieces, pulsing the progress.
  virtual void GroupByColour(SelColor& worker, const ArrayR<IdxPiece>& list, ProgressReceiver* progress) {
    (void)worker, (void)list, (void)progress;
  }
  // The worker's ordering pass: the indices of the list, colour group by
  // colour group in the worker's order.
  virtual void OrderByColourGroups(SelColor& worker, const ArrayR<IdxPiece>& list, ArrayR<IdxPiece>& ordered) {
    (void)worker;
    ordered = list;
  }
  // The worker applies the player's choice of colour groups: every piece
  // hidden by colour (hide bit 9), its cached cover answers cleared and
  // repainted, then the pieces of the chosen groups shown again.
  virtual void ApplyColourChoice(SelColor& worker) { (void)worker; }
  // Lets the worker run for the time before its ready state is asked again.
  virtual void PauseForColourWorker(int ms);

  // --- Hint ---
  // Fast-forwards every running animation of the desk, except those of the
  // spared kind, so that it ends within the time.
  virtual void HurryAnimations(int ms, int sparedKind) { (void)ms, (void)sparedKind; }
  // Whether the desk's animation list still holds one of another kind.
  virtual bool HasAnimationOtherThan(int kind) { return (void)kind, false; }
  // Moves the rectangle (keeping its size) so that it lies wholly in the
  // visible part of the window; true when it had to. Without a desk nothing
  // is hidden and the rectangle stays.
  virtual bool FitRectInView(Rect& rect, WinId window) { return (void)rect, (void)window, false; }

  // --- Help to join ---
  // The trays' windows as the help clears its way: whether a tray's window
  // is shown and where it lies on the screen (empty without a window),
  // whether it is minimised; restoring a minimised tray, giving it the focus
  // and repainting it at once; hiding its window and showing it again.
  virtual bool IsTrayShown(const Tray& tray) { return (void)tray, false; }
  virtual bool IsTrayMinimised(const Tray& tray);
  virtual Rect TrayScreenRect(const Tray& tray) { return (void)tray, Rect(); }
  virtual void RestoreTray(Tray& tray) { (void)tray; }
  virtual void FocusTray(Tray& tray) { (void)tray; }
  virtual void RepaintTrayNow(Tray& tray) { (void)tray; }
  virtual void ShowTrayWindow(Tray& tray, bool show) { (void)tray, (void)show; }
  // Lets the window events run for the time, so that a tray just restored
  // is on the screen before the group travels.
  virtual void WaitForWindows(int ms) { (void)ms; }

  // --- Saving ---
  // A tray's text form: its rectangle (x,y,width,height), ";", its position
  // (x,y), ";", its state (0 normal, 1 minimised, 2 second state), ";", its
  // flag word, then ";" and its name when it has one; empty without a board.
  virtual String TrayText(const Tray& tray) { return (void)tray, String(); }
  virtual void ReadTrayText(Tray& tray, const String& text) { (void)tray, (void)text; }
  // The tray's own background in its text form; empty for none.
  virtual String TrayBackgroundText(const Tray& tray) { return (void)tray, String(); }
  virtual void ReadTrayBackground(Tray& tray, const String& text) { (void)tray, (void)text; }
  virtual String TrayName(const Tray& tray) { return (void)tray, String(); }
  virtual void SetTrayName(Tray& tray, const String& name) { (void)tray, (void)name; }
  // Where the mini image sits in the tray's window; (0,0) without one.
  virtual Point TrayMiniImagePos(const Tray& tray) { return (void)tray, Point(); }
  virtual void SetTrayMiniImagePos(Tray& tray, const Point& pos) { (void)tray, (void)pos; }
  // The size of the desk window that frames the board; empty without one.
  virtual Size DeskFrameSize() { return Size(); }
  // The local sizes of the current board window and of the desk window;
  // empty without them.
  virtual Size BoardWindowSize() { return Size(); }
  virtual Size DeskWindowSize() { return Size(); }
  // The mini score window's position; false when there is no such window.
  virtual bool MiniScorePos(Point& pos) { return (void)pos, false; }
  virtual void MoveMiniScore(const Point& pos) { (void)pos; }
  // The board view record from the board window, and back to it.
  virtual void FillBoardView(BoardViewRecord& view) { (void)view; }
  virtual void ApplyBoardView(const BoardViewRecord& view) { (void)view; }
  // --- Flights, piece moves and highlights ---
  // A new move of pieces for the undo playback (owned by the windows' list
  // of animations once it runs; the caller deletes one it does not run).
  // None without a desk: the pieces then jump back.
  virtual MoveAnimation* NewMoveAnimation() { return nullptr; }

  // The application's sound volume, 0 to 1.
  virtual double SoundVolume() { return soundVolume; }
  virtual void SetSoundVolume(double volume) { soundVolume = volume; }
  double soundVolume = 1.0;

  // --- Sprite of the dragged group ---
  // Makes the sprite of the set (taken) for the first piece's window, held
  // at the grab point relative to that piece (asSet: picked as a given set),
  // and shows it; none without a desk (the set is then freed).
  virtual KwSprite* MakeSprite(Pieces* set, double angle, bool detached, const Point& grabPoint, bool asSet);

  // --- Desk window ---
  // A game starts (true) or closes: the desk window shows its action bar
  // and menus for play, and comes back from the dock when minimised.
  virtual void SetDeskPlaying(bool playing) { (void)playing; }
};
