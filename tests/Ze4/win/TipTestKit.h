#pragma once
// Pieces shared by the tooltip and timer tests: a framework control that is a
// real QWidget and answers tooltip queries, and a listener that hears the
// tooltip notices the application is sent.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"

namespace tiptest {

// Answers QryToolTip with its answer text and keeps its repaints.
class TipControl : public QWidget, public AWidget {
 public:
  explicit TipControl(int id = 7) : QWidget(nullptr), AWidget(IdNum(id), nullptr, WPrms()) {
    setGeometry(50, 60, 100, 40);
  }
  long Event(Evn& event) override {
    if (event.kind == QryToolTip::evnKind) {
      auto& query = static_cast<QryToolTip&>(event);
      asked << query.hover.id.Get();
      query.tip = answer;
      event.SetHandled();
      return 1;
    }
    return Object::Event(event);
  }
  void UpdateRect(const RectF& rect) override {
    ++repaints;
    AWidget::UpdateRect(rect);
  }
  String answer = String("Tip");
  QVector<int> asked;
  int repaints = 0;
};

// "+5" for an enter of id 5, "-5" for a leave, in the order they came.
class TipListener : public Object {
 public:
  TipListener() : registration(this) {}
  void HandlerEvent(Evn& event) override {
    if (event.kind != EvnEntersTip::evnKind) return;
    auto& tip = static_cast<EvnEntersTip&>(event);
    log << QString("%1%2").arg(tip.entering ? "+" : "-").arg(tip.id.Get());
  }
  QStringList log;

 private:
  GlobalPreHandler registration;
};

// Hovering the control (as its own target) with the id, item 1, a fixed area.
inline HoverParms Over(TipControl* control, int id, int item = 1) {
  HoverParms over;
  over.target = control;
  over.control = control;
  over.id = IdNum(id);
  over.item = item;
  over.area = Rect(0, 0, 10, 10);
  return over;
}

}  // namespace tiptest
