#pragma once
// The window classes: AWindow, the framework part of a window; TQWindow, a
// Qt widget with that part whose Qt event handlers become framework events
// for the window's own Object; Window, the base of every window class.

#include <QtCore/QVector>
#include <QtWidgets/QWidget>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/window/AWidget.h"

class CtlDefs;
class QMouseEvent;
class QEventLoop;
class EvnMou;
class QKeyEvent;

class AWindow : public AWidget {
 public:
  AWindow(IdNum id, Object* owner, const WPrms& prms) : AWidget(id, owner, prms, 0) {}
  // Leaves the application: the window that followed the pointer, the
  // stay-on-top lists; the application object is told with EvnDestroyed.
  ~AWindow() override;

  const void* ClassTag() const override;
  // Mouse presses, drags and releases on this window become touch samples
  // of the application's gesture recogniser, as with the application's
  // touch emulation.
  bool emulatesTouch = false;
  // Hands the samples of one touch event (or of the mouse standing in for
  // one) to the application's recogniser, in order; true when the
  // recogniser marked one consumed, upon which the rest are not handed on.
  bool FeedGestures(QVector<GestParms>& samples);
  // The samples the mouse event stands for when touch is emulated: contact
  // 0 at the pointer and, with Alt alone, a second contact resting at the
  // window's centre, or with Shift+Alt one that moves along to the right
  // of the pointer. Empty when the event is not emulated.
  QVector<GestParms> MouseSamples(const QMouseEvent& event, int qtType, const Size& windowSize);
  // --- Window commands ---
  // The default handling of every window; window classes call it for what
  // they leave. It answers the generic window commands (26 repaint, 27
  // repaint a child, 28 set a child, 124 focus a child, 147 hide, 158 show,
  // 167 and 168 close with a result, 169 help) once the application's gate
  // lets them run, applies a new control's parameters, focuses a control on
  // CmdSetCtlFocus and sets macro variables; the rest goes to Object's
  // handler, and so does what was handled with the pass-to-base flag.
  long Event(Evn& event) override;
  // The child's frame rectangle with its top-left in screen coordinates,
  // and in the window's; empty for a missing child.
  Rect ChildRect(IdNum id);
  Rect ChildFrameRect(IdNum id);
  // The framework widget under the window point (the innermost that holds
  // it), or null.
  AWidget* ChildAt(const Point& pos);
  // The framework widget that has the window's focus, or null; its id or 0.
  AWidget* FocusedChild();
  IdNum FocusedChildId();
  // Activates the window and focuses the child with the id, or the window
  // itself for id 0.
  void Activate(IdNum id);
  // Opens the help on the topic (empty: the default one) for the window;
  // while the application holds pushed help topics the last one pushed is
  // opened instead. The help system plugs in its opener; without one
  // nothing opens.
  using HelpOpener = void (*)(const String& topic, AWindow* window, bool nested);
  static void SetHelpOpener(HelpOpener opener);
  // Whether a help opener is plugged in: without one ShowHelp opens nothing.
  static bool HasHelpOpener();
  static void ShowHelp(const String& topic, AWindow* window, bool nested);
  // Called after every Qt paint event of the window.
  virtual void AfterPaint() {}
  // The text of the window's labels in reading order: a line break before
  // each line of controls (so the text begins with one), four blanks
  // between the labels of one line.
  String LabelsText();

  // Runs before a key of the window or of one of its controls becomes an
  // EvnKey: Escape, Return to the default button, the Alt counter and the
  // help key. True when the key was taken.
  bool PreprocessKey(QKeyEvent* event);

  // --- Child controls and modal loops ---
  // The first framework widget with the id below the window, in Qt's order;
  // null when none carries it.
  AWidget* FindChild(IdNum id);
  // The child accessors: a missing child is no error, each has its answer.
  // SetChild leaves a control alone while its own change is being reported,
  // so a handler never writes back into the control that is reporting.
  void SetChild(IdNum id, const Value& value, const ValueSetOpts& opts = ValueSetOpts());
  double GetChildDouble(IdNum id, double fallback = 0.0);
  String GetChildText(IdNum id, const String& fallback = String());
  Value ChildValue(IdNum id);
  bool HasChild(IdNum id) { return FindChild(id) != nullptr; }
  bool IsChildVisible(IdNum id);
  // The child and its caption label alike.
  void EnableChild(IdNum id, bool on);
  void DisableChild(IdNum id) { EnableChild(id, false); }
  void ShowChild(IdNum id, bool on);
  // The ids end with 0.
  void ShowChildren(const int* ids, bool on);
  // The whole child is repainted later.
  void UpdateChild(IdNum id);
  // Shows the window application-modal and stays in its loop until the
  // window ends it; 0 once the loop has ended (the window may be gone by
  // then).
  int ShowModal(const WPrms& prms);
  // The loop of ShowModal, driving the dispatcher by a 1 ms timer.
  void RunModalLoop();
  // Ends the running loop. Asked while ShowModal is still showing the
  // window, before its loop runs, the loop is never entered; otherwise
  // nothing happens when none runs.
  void EndModalLoop();
  // In the application's list of windows running modally.
  bool IsModal();
  // Writes the code where the result pointer says, ends the modal loop,
  // hides the window and has it deleted between two event deliveries, so
  // that a close from one of its own controls' signals never pulls the
  // window away under the signal's sender.
  void CloseWithResult(IdNum code);
  // Where CloseWithResult writes the code; null writes nothing.
  void SetResultPointer(int* place) { result = place; }
  QEventLoop* ModalLoop() const { return modalLoop; }
  // A tick of the innermost modal loop's timer runs the application's
  // timer handler; true when the id was that timer's.
  bool ModalTick(int timerId);

  // --- Button rows and required fields ---
  // Makes the definitions' buttons in the current layout, in the platform's
  // order (the caller's list is reordered); id 177 is a stretch. A common
  // record whose minimum and maximum height agree with minimum width 0 fixes
  // every button's height; its tool-button flag makes tool buttons; with its
  // default flag the default buttons take the focus.
  static void AddButtonRow(Object* owner, CtlDefs& defs, const WPrms& common);
  // False when the child holds a text. Otherwise true; unless quiet, a
  // warning box names the field first and, unless told not to, the child is
  // focused once the box has closed.
  bool CheckRequiredChild(IdNum id, bool quiet = false, bool noFocus = false);

 protected:
  // Before a client-area release or a move: a button that went down on the
  // frame and whose release Qt never delivered is released first.
  void SendPendingNonClientRelease();
  // A mouse event outside the client area, placed by the cursor.
  void SendNonClientMouse(int qtType);

  int* result = nullptr;
  QEventLoop* modalLoop = nullptr;
  // ShowModal is showing the window; an end asked meanwhile is kept here.
  bool modalStarting = false;
  bool modalEndAsked = false;
};

// The marker function behind AWindow's ClassTag.
int AWindowClassMarker();

// Turns the Qt input and window notifications into framework events sent to
// the window's own Object; the Qt handlers given here are replaced, not
// extended. A stopped mouse event leaves the Qt event ignored, so Qt passes it
// to the parent widget; a handled-only one leaves it accepted.
template <class T>
class TQWindow : public T, public AWindow {
 public:
  // The Qt window flags come from the record's window style, once.
  TQWindow(IdNum id, Object* owner, const WPrms& prms, QWidget* parent)
      : T(parent, prms.MakeQtWindowFlags()), AWindow(id, owner, prms) {
    T::setMouseTracking(true);
    // A window closed by the user or by Qt goes at once.
    T::setAttribute(Qt::WA_DeleteOnClose);
  }
  // Leaves the modal list and ends a modal loop of its own with 0.
  ~TQWindow() override;

  AWindow* AsWindow() override { return this; }

 protected:
  bool event(QEvent* event) override;
  // The window-level events: state changes, Qt's tooltips (swallowed), the
  // events outside the client area, touch and gestures. Sets *notConsumed
  // when QWidget::event is to run as well.
  bool TranslateEvent(QEvent* event, bool* notConsumed);
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // The mouse event goes the normal way unless Qt made it from touch and
  // the window takes the touch events themselves.
  bool TakesMouse(QMouseEvent* event) const;
  // With touch emulated, the mouse event's samples go to the recogniser;
  // true when it consumed them (or the window went meanwhile).
  bool FeedMouseGestures(QMouseEvent* event);
  // Sends the event after the application's filter; true when it was stopped.
  bool SendMouse(EvnMou& mou);
  void Key(QKeyEvent* event);
};

extern template class TQWindow<QWidget>;

class Window : public TQWindow<QWidget> {
 public:
  // The owner, when it is a widget, becomes the Qt parent. The window is set
  // up from the record and registered with the application: it takes the
  // application's window font, joins the stay-on-top list when its style
  // asks, becomes the main window when there is none, gets the
  // application's name as its title, and has EvnCreated posted to itself.
  Window(IdNum id, Object* owner, const WPrms& prms);
  // A window with id 0; its frame counts as known from the start.
  Window(Object* owner, const WPrms& prms);
  // Stops being the application's main window.
  ~Window() override;

 private:
  void Register();
};
