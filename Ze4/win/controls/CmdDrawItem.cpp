/*
 * Fills a draw command from a control and a painter, either for one given item or, from a paint
 * event, for the whole control.
 */
#include "Ze4/win/controls/CmdDrawItem.h"

#include <QtGui/QPaintEvent>
#include <QtWidgets/QAbstractButton>

#include "Ze4/win/window/AWidget.h"

EvnKind CmdDrawItem::evnKind;

CmdDrawItem::CmdDrawItem(AWidget* control, Painter* painter, const Rect& rect, const ItemInfo& info)
    : Evn(evnKind), control(control), id(control ? control->GetId() : IdNum()), painter(painter), rect(rect),
      info(info) {}

CmdDrawItem::CmdDrawItem(AWidget* control, Painter* painter, QPaintEvent* event)
    : CmdDrawItem(control, painter, Rect(event->rect()), ItemInfo()) {
  // Follows the pressed state, not the checked one: a checked button that is released is not
  // selected.
  if (control && control->IsButton())
    if (auto* button = qobject_cast<QAbstractButton*>(AWidget::ToQWidget(control))) info.selected = button->isDown();
}
