#pragma once
// The framework's small parameter records besides WPrms: value-set options,
// the hover record of the tooltips, text and figure drawing parameters, the
// standard-folder request, version-text options, object sets and the input
// record of the gesture recogniser. Each is built with its defaults and
// copies field by field; the Parameters base copies nothing.

#include <QtCore/QtGlobal>
#include <QtGui/QBrush>
#include <QtGui/QFont>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class AWidget;
class QFont;
class QWidget;

// A one-bit flag of a record. It lives in the lowest bit of a 32-bit word of
// its own; the other bits are left to readers that keep more in the word.
class Flag32 {
 public:
  quint32 word = 0;

  bool IsSet() const { return (word & 1u) != 0; }
  void Set(bool on) { word = on ? (word | 1u) : (word & ~1u); }
};

// Options passed with a value to a control's value setter. The first flag
// makes the change notify the owner; the others belong to control classes.
class ValueSetOpts {
 public:
  explicit ValueSetOpts(bool notify = false) { flags[0].Set(notify); }

  bool Notify() const { return flags[0].IsSet(); }
  // Bit 0 of the second word: marks the text a display companion takes
  // from its head control.
  ValueSetOpts& SetSecondFlag(bool on = true) {
    flags[1].Set(on);
    return *this;
  }

  Flag32 flags[6];
};

// What the pointer is over, for tooltips.
class HoverParms : public Parameters {
 public:
  HoverParms() { Reset(); }
  HoverParms(const HoverParms&) = default;
  HoverParms& operator=(const HoverParms&) = default;

  // Back to hovering nothing, with the System's tooltip delay.
  void Reset();

  // Asked for the tip text; normally the window that owns the control.
  AWidget* target = nullptr;
  AWidget* control = nullptr;  // may be null
  IdNum id;                    // of the hovered control or item
  qint32 item = -1;            // -1: none
  qint32 column = -1;          // -1: none
  PointF pos;                  // control coordinates
  Rect area;                   // control coordinates
  quint16 options = 0;         // kOwnerDrawn
  qint32 delayMs = 1000;

  // The framework paints the control, so it repaints when it becomes hovered.
  enum : quint16 { kOwnerDrawn = 0x1 };
};

// How the painter draws a text: plain or rich, optionally on a box, with a
// drop shadow, a highlight and a blurred halo. A colour of red, green, blue
// and alpha 0 counts as not given.
class TextParms : public Parameters {
 public:
  enum : quint32 { OptBoxPlain = 0x1, OptMeasureOnly = 0x2, OptRich = 0x4 };

  TextParms() = default;
  TextParms(const TextParms&) = default;
  TextParms& operator=(const TextParms&) = default;

  const QFont* font = nullptr;  // not owned; none: the painter's font
  RectF rect;                   // all zero: the whole paint device
  RectF rect2;                  // carried with the record, not drawn
  String sampleText;            // bounds the width of a fitted box
  PointF margin;                // of the box around the text
  float opacity = 1.0f;         // multiplies every opacity below
  Color textColor{0, 0, 0, 0};  // null: keep the painter's pen
  Color boxColor{0, 0, 0, 0};   // null: no box
  float boxOpacity = 1.0f;
  float shadowOffset = 0.0f;  // 0: no shadow
  float shadowOpacity = 1.0f;
  float highlightOffset = 0.0f;      // 0: no highlight
  Color highlightColor{0, 0, 0, 0};  // null: the text colour lightened
  float haloSize = 0.0f;             // 0: no halo
  float haloStrength = 0.2f;
  Color haloColor{0, 0, 0, 255};
  float haloOffset = 4.0f;
  // The number of every font-size mark in a text is multiplied by both.
  float fontSizeFactor = 1.0f;
  float sizeFactor = 1.0f;
  quint32 options = 0;
  int flags = Qt::AlignLeft | Qt::AlignTop;

  TextParms& SetFont(const QFont* f) {
    font = f;
    return *this;
  }
  TextParms& SetRect(const RectF& r) {
    rect = r;
    return *this;
  }
  TextParms& SetFlags(int f) {
    flags = f;
    return *this;
  }
  TextParms& SetMeasureOnly(bool on) { return SetOption(OptMeasureOnly, on); }
  TextParms& SetHaloOffset(int offset) {
    haloOffset = float(offset);
    return *this;
  }

  bool IsRich() const { return (options & OptRich) != 0; }
  bool IsMeasureOnly() const { return (options & OptMeasureOnly) != 0; }
  bool IsBoxPlain() const { return (options & OptBoxPlain) != 0; }
  // What a font-size mark's number is multiplied by.
  float MarkFactor() const { return fontSizeFactor * sizeFactor; }

 private:
  TextParms& SetOption(quint32 bit, bool on) {
    options = on ? (options | bit) : (options & ~bit);
    return *this;
  }
};

// The record of haloed captions: grey text with a one-pixel shadow.
class XtraText : public TextParms {
 public:
  XtraText();
};

// How a figure is drawn. Setting either colour marks it as given.
class GraphicsParms : public Parameters {
 public:
  GraphicsParms() = default;
  GraphicsParms(const GraphicsParms&) = default;
  GraphicsParms& operator=(const GraphicsParms&) = default;

  GraphicsParms& SetColour(const Color& c);
  GraphicsParms& SetSecondColour(const Color& c);
  GraphicsParms& SetUseColour(bool on);
  GraphicsParms& SetGradient(bool on);
  // Fills with this brush instead of the colour from now on.
  GraphicsParms& SetBrush(const QBrush& b);

  bool UseBrush() const { return useBrush.IsSet(); }
  bool NoAntialias() const { return noAntialias.IsSet(); }
  bool UseColour() const { return useColour.IsSet(); }
  bool IsGradient() const { return gradient.IsSet(); }

  RectF rect;
  float scale = 1.0f;
  Point mirror;
  Color colour;
  Color colour2;
  QBrush brush{Qt::black};
  float weight = 1.0f;
  Flag32 noAntialias;
  Flag32 useColour;   // colour was given
  Flag32 gradient;    // colour2 was given
  Flag32 useBrush;
};

// Which standard folder is wanted.
class StdDirParms : public Parameters {
 public:
  StdDirParms() = default;
  StdDirParms(const StdDirParms&) = default;
  StdDirParms& operator=(const StdDirParms&) = default;

  Flag32 orgSubFolder;
  Flag32 appSubFolder;
  Flag32 collectAll;
  Flag32 create;
  Flag32 neverCreate;  // wins over create
  ArrayP<String> locations;
  String subFolder;
};

// Options of writing a version number as text.
class VersionParms : public Parameters {
 public:
  VersionParms() = default;
  VersionParms(const VersionParms&) = default;
  VersionParms& operator=(const VersionParms&) = default;

  quint16 flags = 0;
};

// A set of objects for a search over the registry: with all set every
// registered object is a candidate; objects in the list are never probed.
class ObjectParms : public Parameters {
 public:
  ObjectParms() = default;
  ObjectParms(const ObjectParms& other) : Parameters() { *this = other; }
  ObjectParms& operator=(const ObjectParms& other);

  Flag32 all;
  // The list never owns its entries; a copy lists the same objects.
  ObjectList objects;
};

// One touch sample handed to the gesture recogniser: one contact of a touch
// event (or the mouse standing in for one).
class GestParms : public Parameters {
 public:
  explicit GestParms(const PointGlobal& pos = PointGlobal(), qint64 value = 0) : pos(pos), value(value) {}
  // A sample of the target window taken at the time (ms of the System
  // clock); the window's top-left corner on the screen is the origin.
  GestParms(Object* target, const PointGlobal& origin, qint64 time) : target(target), pos(origin), value(time) {}
  GestParms(const GestParms&) = default;
  GestParms& operator=(const GestParms&) = default;

  Flag32 fromMouse;
  // The contact was lifted in this sample.
  Flag32 released;
  // Written back by the recogniser: the target refused the contact or
  // consumed the gesture.
  Flag32 refused;
  Object* target = nullptr;
  // The target's top-left corner on the screen (the origin).
  PointGlobal pos;
  PointF local;
  PointGlobal screen{0, 0};
  // The time in ms.
  qint64 value;
  // The source's label, handed to the target with the contact's command.
  String name;
  // The contact's place in its touch event, and how many it holds.
  int index = 0;
  int count = 0;
};
