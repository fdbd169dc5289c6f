#pragma once
// The small window in which the player edits labels, one label per line:
// for the puzzles selected in the gallery (it shows the labels all of them
// carry, lists apart those only some carry, and on OK changes the catalogue,
// the puzzle files and the label shelves), or for the puzzle being made in
// the creator, where it only edits a list of texts the caller reads back.
// While a line is typed, the completer offers the existing labels that begin
// with it.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "gallery/itemdb/TextCompleter.h"

class HeaderArray;
class PuzHeader;
class QPainter;
class TextEdit;

// The in/out record of a call.
class WLabelsParms : public Parameters {
 public:
  // Bit 0: place the window on the left of the anchor instead of the right.
  int leftSide = 0;
  // Screen rectangle the window is placed beside.
  RectF anchor;
  // The puzzles whose labels are edited; null when only texts are edited.
  HeaderArray* headers = nullptr;
  // Without headers, the labels shown at the start; after OK, the new ones
  // (all of the text's labels without headers, only the added ones with).
  ArrayP<String> labels;

  WLabelsParms& SetLeftSide(bool left = true) {
    leftSide = left ? (leftSide | 1) : (leftSide & ~1);
    return *this;
  }
  WLabelsParms& SetAnchor(const RectF& rect) {
    anchor = rect;
    return *this;
  }
  WLabelsParms& SetHeaders(HeaderArray* edited) {
    headers = edited;
    return *this;
  }
  bool LeftSide() const { return (leftSide & 1) != 0; }
  // The labels as plain texts, in order.
  QStringList LabelTexts() const;
  void SetLabelTexts(const QStringList& texts);
};

// Offers the names of the labels of one type that begin with the typed text.
class InfoDCathegoryCompleter : public TextCompleter {
 public:
  explicit InfoDCathegoryCompleter(TextEdit* edit) : TextCompleter(edit) {}
  void FillCandidates(const String& prefix) override;

  String labelType = "C1";
};

// Selects the first label row of that type and name; true when there is one.
bool FindLabel(const String& type, const String& name);

class WLabels : public Window {
 public:
  enum : int {
    IdText = 13279,
    IdExplanation = 13280,
    IdLineFirst = 13408,  // lays the lines out again
    IdLineButton = 13409,  // + line index
    IdLineLast = 13439,
    IdOk = 130,
    IdCancel = 131,
    IdHelp = 169,
    CmdTextChanged = 93,
    CmdLabelsChanged = 12433,
    TxtHeading = 13459,
    TxtPuzzle = 12429,
    TxtPartial = 13462,
    TxtConfirmNew = 13461,
    TxtNew = 138,
  };

  // Builds the window, fills it and runs it modally; returns when it has
  // closed. The caller then reads parms.labels. The window deletes itself
  // when it closes, so a caller keeps no pointer to it: Run does the same
  // and answers the closing button (130 OK, 131 cancel, 0 closed otherwise).
  WLabels(Object* parent, WLabelsParms& parms);
  static int Run(Object* parent, WLabelsParms& parms);
  ~WLabels() override;
  WLabels(const WLabels&) = delete;
  WLabels& operator=(const WLabels&) = delete;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // With index >= 0 deletes that line; with index < 0 lays out the line
  // buttons (and with a painter draws the "new" marks). The number of
  // lines naming no existing label; out gets the non-empty lines.
  int LayoutLines(ArrayP<String>* out, int index, QPainter* painter);
  // The text's lines, trimmed; empty ones kept only when asked.
  ArrayP<String> ReadLines(bool keepEmpty);
  void FillFromHeaders(HeaderArray& edited);
  void CollectResult();

  const ArrayP<String>& Common() const { return common; }
  const ArrayP<String>& Partial() const { return partial; }
  const ArrayP<String>& Removed() const { return removed; }
  TextEdit* TextField() const { return textField; }
  InfoDCathegoryCompleter* Completer() const { return completer; }
  bool Ready() const { return ready; }

  // Tests drive the window without a modal run: the window is built and
  // filled but not run; Exec runs it afterwards.
  static WLabels* Build(Object* parent, WLabelsParms& parms);
  int Exec();

 private:
  struct NoRun {};
  WLabels(Object* parent, WLabelsParms& parms, NoRun);
  void Construct();
  void OnOk();
  void Place();

  bool ready = false;
  WLabelsParms& parms;
  TextEdit* textField = nullptr;
  InfoDCathegoryCompleter* completer = nullptr;
  ArrayP<String> common;
  ArrayP<String> partial;
  ArrayP<String> removed;
};
