#pragma once
// The window layer's side of the signal bridge: what each SignalDealer slot
// turns its Qt signal into. The program installs it once at start.

#include "Ze4/obj/SignalDealer.h"

class AWidget;
class AWindow;

class QtSignalBridge : public SignalBridge {
 public:
  void ValueChanged(SignalDealer& dealer, QObject* sender, bool activated) override;
  void CursorMoved(SignalDealer& dealer, QObject* sender) override;
  void CurrentRowChanged(SignalDealer& dealer, QObject* sender) override;
  void AnchorClicked(SignalDealer& dealer, const QUrl& url) override;
  void Command(SignalDealer& dealer, QObject* sender, bool checked) override;
  void LinkActivated(SignalDealer& dealer, QObject* sender, const QString& link) override;
  void PressChanged(SignalDealer& dealer, QObject* sender, bool pressed) override;
  void Hovered(SignalDealer& dealer, QAction* action) override;
  void DirectoryChanged(SignalDealer& dealer, QObject* sender, const QString& path) override;
  void Timeout(SignalDealer& dealer) override;
  void ClipboardChanged(SignalDealer& dealer) override;
  void ColorChanged(SignalDealer& dealer, QObject* sender, const QColor& colour) override;
  void OrientationChanged(SignalDealer& dealer, Qt::ScreenOrientation orientation) override;

  // The window that a control's change is reported for: the Qt parent of
  // the widget with the control's id below the control's parent object.
  static AWindow* WindowOfControl(AWidget* control);

  // The list's next current row is reported also when it is the row that
  // was reported last; for a list that shows a new model.
  static void ForgetReportedRow(const AWidget* control);
};

// Makes every SignalDealer hand its signals to the bridge; called once at start.
void InstallSignalBridge();
