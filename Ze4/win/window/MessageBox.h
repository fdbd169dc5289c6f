#pragma once
// The framework's two message boxes. Both read one description of their
// content: a message whose inline marks give custom button captions, a kind
// word whose bits choose the icon and the standard buttons, and an optional
// don't-ask key under which the user's wish to skip the box from now on is
// kept in the user settings. Both answer the id of the chosen button.
//
// MUBox is a framework window that lays out its own icon, text, extra
// controls and button row and reports its buttons to a receiver; it runs
// modal or modeless, or later through a posted CmdMUBox. MessageBox is a thin
// layer over QMessageBox that always runs modal. Either box shows its buttons
// in the framework's button-row order, whatever order Qt would choose.

#include <QtCore/QVector>
#include <QtWidgets/QMessageBox>

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/window/CtlDefs.h"
#include "Ze4/win/window/Window.h"

class LayoutBuilder;
class MUBox;
class QAbstractButton;
class QIcon;

// Sent to an MUBox's receiver for every command that reaches the box; a
// receiver that stops it keeps the box open.
class EvnInMUBox : public Evn {
 public:
  static EvnKind evnKind;
  EvnInMUBox(int cmd, MUBox* box) : Evn(evnKind), cmd(cmd), box(box) {}

  int cmd;
  MUBox* box;
};

// Asks the object that receives it to run the box modally and to write the
// box's answer into the command. The command owns the box.
class CmdMUBox : public Evn {
 public:
  static EvnKind evnKind;
  explicit CmdMUBox(MUBox* box) : Evn(evnKind), box(box) {}
  ~CmdMUBox() override;
  CmdMUBox(const CmdMUBox&) = delete;

  // The receiver's answer: runs the box modally and, unless the command was
  // deleted meanwhile, stores the result. Marks the command handled.
  void Answer();

  MUBox* box;
  IdNum result;
};

// Sent by MUBox::BuildLayout to the receiver at stage 0 (in the text column,
// after the text) and stage 1 (before the buttons), so that it may add
// controls to the builder's current layout.
class EvnWhileCreatingWindow : public Evn {
 public:
  static EvnKind evnKind;
  EvnWhileCreatingWindow(QWidget* window, LayoutBuilder* builder, int stage)
      : Evn(evnKind), window(window), builder(builder), stage(stage) {}

  QWidget* window;
  LayoutBuilder* builder;
  int stage;
};

class BaseMessageBox {
 public:
  // Bits of the kind word. Of the icon bits the highest one set wins.
  enum Kind : int {
    kInformation = 0x1,
    kQuestion = 0x2,
    kWarning = 0x4,
    kCritical = 0x8,
    kOk = 0x10,
    kCancel = 0x20,
    kYes = 0x40,
    kNo = 0x80,
    kFirstMark = 0x100,
    kSecondMark = 0x200,
    kAction = 0x400,
    kHelp = 0x800,
  };
  // Button and text ids.
  enum : int {
    kOkId = 130,
    kCancelId = 131,
    kFirstMarkId = 132,
    kSecondMarkId = 133,
    kYesId = 135,
    kNoId = 136,
    kActionId = 140,
    kCloseId = 151,
    kHelpId = 169,
    kDontAskId = 236,
    kYesText = 310,
    kNoText = 311,
    kModalCommand = 22,
  };
  // Bit of the flag word: the answer came from the kept choice.
  enum : quint16 { kAnsweredFromSetting = 0x1 };

  BaseMessageBox() = default;
  virtual ~BaseMessageBox() = default;

  // Cuts the "{@ ... @}" and "{! ... !}" marks out (their text stays in the
  // message) and the informative text after "@i"; answers the text to show.
  String CutMarks(const String& text);
  // Appends the button definitions of the kind word, styled from the record.
  void MakeButtons(int kind, const WPrms& boxPrms);
  void AddButtonDef(IdNum id, const WPrms& def);
  // The text of the first mark with the key, up to a comma; empty when none.
  String FindMark(const String& key) const;
  // Gives the key a mark with the default caption (text 133 for "!", else
  // 132) when it has none.
  void EnsureMark(const String& key);
  // The first definition marked default, else 0.
  IdNum DefaultButtonId() const;
  // The answer to give without showing the box, 0 when it is to be shown:
  // a kept choice answers the default button (130 without one), unless
  // Shift is held.
  int RememberedAnswer();
  // Keeps or withdraws the user's wish to skip the box.
  void StoreAnswer(bool ticked);

  // Where the Shift test reads the keyboard modifiers; null puts the real
  // keyboard back. Returns the source before.
  using ModifierSource = int (*)();
  static ModifierSource SetModifierSource(ModifierSource source);

  String message;
  String informative;
  CtlDefs buttons;
  // "key,text" for each cut mark; the key is "@" or "!".
  ArrayP<String> marks;
  // Empty: the box is always shown.
  String dontAskKey;
  quint16 boxFlags = 0;
  IdNum result;
};

class MUBox : public Window, public BaseMessageBox {
 public:
  enum : int { kIconLabelId = 257, kTextLabelId = 258 };
  // Bits of the box's own flag word.
  enum : quint16 { kIgnoreCancel = 0x1, kRefuseClose = 0x2 };
  // The chosen button, not the window's result pointer.
  using BaseMessageBox::result;

  // Builds the window without content. The window record's caption, else
  // the translation of an id above 100, else the application's name and
  // version, is the title. The box record styles the buttons and layout.
  MUBox(QWidget* parent, IdNum id, const WPrms& winPrms, const WPrms& boxPrms);
  // Posts the event asked for on destruction, 100 to 199 ms later.
  ~MUBox() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Lays out icon, text, the don't-ask check box and the buttons.
  QWidget* BuildLayout(const String& text, int kind, const String& styleSheet);
  QWidget* BuildLayout(IdNum textId, int kind);
  // The button definitions as a row in the current layout.
  void AddButtonRow();
  // Runs the box; modeless it only shows it and answers what the result
  // holds. The caller deletes the box afterwards.
  int Exec(bool modal);
  // The last text the control reported, empty when it never reported.
  String ControlText(IdNum id) const;
  // Where the commands go: the receiver, else the parent window.
  Object* Target() const;

  String helpTopic;
  // Owned; null when the kind has no icon bit.
  QIcon* icon = nullptr;
  WPrms boxPrms;
  // Not owned.
  Object* receiver = nullptr;
  struct ControlTextRecord {
    int id;
    String text;
  };
  ArrayP<ControlTextRecord> controlTexts;
  // Owned until posted; the target may be null (the first that takes it).
  Evn* postOnDestroy = nullptr;
  Object* postTarget = nullptr;
  quint16 muFlags = 0;

 private:
  void PaintFrameless(Evn& event);
  void DrawItem(Evn& event);
};

// The marker function behind MUBox's ClassTag.
int MUBoxClassMarker();

class MessageBox : public QMessageBox, public BaseMessageBox {
 public:
  // The parent window's widget becomes the Qt parent (none for null).
  MessageBox(AWindow* parent, const String& text, int kind);
  MessageBox(AWindow* parent, IdNum textId, int kind);
  ~MessageBox() override = default;

  void SetUp(const String& text, int kind);
  void AddButton(IdNum id, const WPrms& def);
  // Runs the box modally; with beep a kept answer rings the bell.
  int Exec(bool beep);

  struct ButtonRecord {
    IdNum id;
    QAbstractButton* button;
  };
  QVector<ButtonRecord> buttonMap;
  quint16 execFlags = 0;
};

// The program's real boxes for the questions the shell asks at start-up: the
// single-instance question and the folder problem message.
void InstallMessageBoxes();
