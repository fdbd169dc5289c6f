#include "Ze4/win/controls/LayoutBuilder.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QWidget>

#include "Ze4/obj/Object.h"
#include "Ze4/win/window/AWidget.h"

namespace {
// Innermost last. Builders live on the stack of window-building functions,
// so the list never owns them.
gArrayP<QVector<LayoutBuilder*>, LayoutBuilder>& Builders() {
  static gArrayP<QVector<LayoutBuilder*>, LayoutBuilder> builders;
  return builders;
}

// Written only by the builder operations; read by every control constructor.
ALayout* currentLayout = nullptr;
}  // namespace

LayoutBuilder::LayoutBuilder(Object* widget) : widget(widget) {
  Builders().Add(this);
  if (AWidget* framework = widget ? widget->AsWidget() : nullptr) framework->ForgetFrame();
}

LayoutBuilder::~LayoutBuilder() {
  if (closedCount == 0 && open.Count() > 0) End();
  // A layout still open here was never attached to anything and nothing
  // else would ever free it; the outermost one, installed on the widget (or
  // a framed box, installed on its group box), has a Qt parent and stays.
  for (int i = open.Count() - 1; i >= 0; --i)
    if (!open.At(i)->QtLayout()->parent()) delete open.At(i)->QtLayout();
  open.Clear();
  gArrayP<QVector<LayoutBuilder*>, LayoutBuilder>& builders = Builders();
  Q_ASSERT(builders.Count() > 0 && builders.At(builders.Count() - 1) == this);
  if (builders.Count() > 0) builders.Remove(builders.Count() - 1);
  LayoutBuilder* top = Top();
  currentLayout = top ? top->Current() : nullptr;
}

LayoutBuilder* LayoutBuilder::Top() {
  gArrayP<QVector<LayoutBuilder*>, LayoutBuilder>& builders = Builders();
  return builders.Count() > 0 ? builders.At(builders.Count() - 1) : nullptr;
}

ALayout* LayoutBuilder::CurrentLayout() { return currentLayout; }

ALayout* LayoutBuilder::Current() const { return open.Count() > 0 ? open.At(open.Count() - 1) : nullptr; }

QWidget* LayoutBuilder::Widget() const { return widget ? AWidget::ToQWidget(widget->AsWidget()) : nullptr; }

ALayout* LayoutBuilder::Opened(ALayout* layout) {
  open.Add(layout);
  currentLayout = layout;
  return layout;
}

VBoxLayout* LayoutBuilder::BeginV(const WPrms& prms) {
  auto* layout = new VBoxLayout(open.Count() == 0 ? widget : nullptr, prms);
  Opened(layout);
  return layout;
}

HBoxLayout* LayoutBuilder::BeginH(const WPrms& prms) {
  auto* layout = new HBoxLayout(open.Count() == 0 ? widget : nullptr, prms);
  Opened(layout);
  return layout;
}

GridLayout* LayoutBuilder::BeginGrid(const WPrms& prms) {
  auto* layout = new GridLayout(open.Count() == 0 ? widget : nullptr, prms);
  Opened(layout);
  return layout;
}

ALayout* LayoutBuilder::End() {
  Q_ASSERT(open.Count() > 0);
  if (open.Count() == 0) return nullptr;
  ALayout* closed = open.At(open.Count() - 1);
  open.Remove(open.Count() - 1);
  ALayout* enclosing = Current();
  currentLayout = enclosing;
  ++closedCount;
  if (enclosing) {
    // A framed box's group box already sits in the enclosing layout.
    if (!closed->Prms().IsInParent()) enclosing->AddLayout(closed, &closed->Prms());
  } else if (QWidget* w = Widget(); w && !w->layout() && !closed->QtLayout()->parent()) {
    w->setLayout(closed->QtLayout());
  }
  return closed;
}

LayoutScope::~LayoutScope() {
  if (LayoutBuilder* top = LayoutBuilder::Top()) top->End();
}

void AddToCurrentLayout(QWidget* widget, const WPrms& prms) {
  if (!widget) return;
  ALayout* current = LayoutBuilder::CurrentLayout();
  if (current && !prms.IsNotInLayout()) {
    current->AddWidget(widget, &prms);
    if (prms.alignment) current->QtLayout()->setAlignment(widget, prms.alignment);
  }
  if (!prms.captionLabel || !(prms.IsCaptionBeside() || prms.IsCaptionAbove())) return;
  // A record reused for a second control still names the first control's
  // label; only the box that holds this label is the control's caption box.
  LayoutBuilder* top = LayoutBuilder::Top();
  ALayout* box = top ? top->Current() : nullptr;
  QWidget* label = AWidget::ToQWidget(prms.captionLabel);
  if (!box || !label || box->QtLayout()->indexOf(label) < 0) return;
  box->AddStretch(1);
  top->End();
}

void AddToCurrentLayout(AWidget* widget) {
  if (widget && widget->Prms()) AddToCurrentLayout(AWidget::ToQWidget(widget), *widget->Prms());
}

bool OpenCaptionBox(const WPrms& prms) {
  LayoutBuilder* top = LayoutBuilder::Top();
  if (!top) return false;
  if (prms.IsCaptionBeside()) {
    top->BeginH(WPrms().SetSpacing(0));
    return true;
  }
  if (prms.IsCaptionAbove()) {
    top->BeginV(WPrms().SetSpacing(2));
    return true;
  }
  return false;
}

QButtonGroup* CurrentButtonGroup() {
  ALayout* current = LayoutBuilder::CurrentLayout();
  return current ? current->ButtonGroup() : nullptr;
}

bool JoinCurrentButtonGroup(QAbstractButton* button) {
  QButtonGroup* group = CurrentButtonGroup();
  if (!group || !button) return false;
  group->addButton(button, -1);
  return true;
}
