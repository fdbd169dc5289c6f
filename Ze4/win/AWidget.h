#pragma once
// The framework part of every window and control: a numeric id, the
// rectangle on the screen, animated properties and the Object event
// interface. Every AWidget is also a QWidget (windows and controls both are);
// ToQWidget is the one way from the framework part to the Qt widget.

#include <QtCore/QVariant>

#include "Ze4/obj/Object.h"
#include "Ze4/obj/Value.h"
#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/tRect.h"

class Animation;
class AWindow;
class QWidget;

// The id-and-value interface of every widget. The owner is the object given
// at construction (the parent window or dialog); the parameters are the
// widget's own copy of its creation record.
class IdWithValue {
 public:
  explicit IdWithValue(Object* owner = nullptr, WPrms* prms = nullptr) : wprms(prms), owner(owner) {}
  virtual ~IdWithValue() = default;

  // A widget without a value of its own answers the integer 0; the text and
  // the double read whatever GetValue of the subclass answers.
  virtual Value GetValue();
  virtual String GetText();
  virtual double GetDouble();
  // Replaces the caption of the parameters; nothing without parameters.
  virtual void SetText(const String& text);

  IdNum Id() const { return id; }
  void SetId(IdNum newId) { id = newId; }
  Object* Owner() const { return owner; }
  WPrms* Prms() const { return wprms; }

 protected:
  IdNum id;
  WPrms* wprms;
  Object* owner;
};

// Objects that know their rectangle in global screen coordinates.
class IsRectGlobal {
 public:
  virtual RectGlobal GetRectGlobal() const = 0;

 protected:
  ~IsRectGlobal() = default;
};

// Objects with animated properties.
class Animable {
 public:
  virtual ~Animable() = default;
  // Applies one animated value; false when the property is unknown.
  virtual bool SetAniValue(IdNum property, const QVariant& value) = 0;
  // One of the object's animations started (0), ended a cycle (1) or ended (2).
  virtual void AniEvent(int kind, Animation* animation) {}
};

class AWidget : public IdWithValue, public IsRectGlobal, public Animable, public virtual Object {
 public:
  // Bits of the widget state word.
  enum : quint16 { kBuilt = 0x1 };

  // kind: 0 for windows, the control kind for controls. The widget keeps its
  // own copy of the parameters.
  AWidget(IdNum id, Object* owner, const WPrms& prms, int kind = 0);
  ~AWidget() override;

  IdNum GetId() const override { return id; }
  AWidget* AsWidget() override { return this; }
  // Null; a window answers itself.
  virtual AWindow* AsWindow() { return nullptr; }
  // The widget's rectangle on the screen.
  RectGlobal GetRectGlobal() const override;
  Rect GlobalRect() const;
  // Shows a text in the control; controls with a text of their own override it.
  virtual void ShowText(const String& text) {}
  // Repaints the rectangle, turned into whole pixels edge by edge; a null
  // rectangle repaints the whole widget.
  virtual void UpdateRect(const RectF& rect);
  bool SetAniValue(IdNum property, const QVariant& value) override;

  bool IsBuilt() const { return (widgetState & kBuilt) != 0; }
  int Kind() const { return kind; }

  // The QWidget that the framework widget also is; null for null and for a
  // framework widget that is no QWidget.
  static QWidget* ToQWidget(const AWidget* widget);

 protected:
  WPrms prms;
  quint16 widgetState = 0;
  quint16 controlState = 0;
  quint16 kind = 0;
};
