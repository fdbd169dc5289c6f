#pragma once
// A page of the creator's dialog: the puzzle page or the gift page. A page
// only holds controls; every event that reaches it goes to the dialog,
// which handles the controls of both pages.

#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"

class ComboBox;
class EditDesk;
class WEditDlg;

class WEdPage : public Window {
 public:
  // Adds itself to the dialog's tabs under its id (13589 or 13590).
  WEdPage(IdNum id, WEditDlg* dialog);
  ~WEdPage() override;

  const void* ClassTag() const override;
  // Every event goes to the dialog at once.
  long Event(Evn& event) override;

  void BuildPuzzlePage();
  void BuildGiftPage();

  IdNum PageId() const { return id; }
  bool IsGiftPage() const;
  Rect SourceRect(bool whole) const;
  // The slider's range (minimum, maximum); the start scale goes to start.
  PointF ScaleRange(bool keepPuzzleScale, float& start) const;
  // Shows the picture at the scale: the crop frame follows when it still
  // fits the picture, else the program beeps and nothing changes.
  void SetDisplayScale(float scale);
  // The scale's percentage, the slider and the picture size at the scale.
  void Refresh();

  ComboBox* ShapeCombo() const { return shapeCombo; }
  // The dialog is going: nothing more is passed to it.
  void Detach() {
    dialog = nullptr;
    desk = nullptr;
  }
  float displayScale = 1.0f;
  float previewScale = 1.0f;

 private:
  void AddScaleGroup(bool keepPuzzleScale);

  IdNum id;
  WEditDlg* dialog;
  EditDesk* desk;
  ComboBox* shapeCombo = nullptr;
  Size screenSize;
};
