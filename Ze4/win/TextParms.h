#pragma once
// The parameters of drawing one text: plain or rich, optionally on a box,
// with a drop shadow, a highlight and a blurred halo.

#include <QtGui/QFont>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class TextParms : public Parameters {
 public:
  enum : quint32 { OptBoxPlain = 0x1, OptMeasureOnly = 0x2, OptRich = 0x4 };

  const QFont* font = nullptr;  // not owned; none: the painter's font
  RectF rect;                   // all zero: the whole paint device
  RectF rect2;                  // carried with the record, not drawn
  String sampleText;            // bounds the width of a fitted box
  PointF margin;                // of the box around the text
  float opacity = 1.0f;         // multiplies every opacity below
  Color textColor{0, 0, 0, 0};  // null: keep the painter's pen
  Color boxColor{0, 0, 0, 0};   // null: no box
  float boxOpacity = 1.0f;
  float shadowOffset = 0;  // 0: no shadow
  float shadowOpacity = 1.0f;
  float highlightOffset = 0;         // 0: no highlight
  Color highlightColor{0, 0, 0, 0};  // null: the text colour lightened
  float haloSize = 0;                // 0: no halo
  float haloStrength = 0.2f;
  Color haloColor{0, 0, 0, 255};
  float haloOffset = 4.0f;
  float sizeFactor = 1.0f;  // multiplies the number of every font-size mark
  quint32 options = 0;
  int flags = Qt::AlignLeft | Qt::AlignTop;

  TextParms() = default;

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

 private:
  TextParms& SetOption(quint32 bit, bool on) {
    options = on ? (options | bit) : (options & ~bit);
    return *this;
  }
};

// The record of haloed captions: grey text with a one-pixel shadow.
class XtraText : public TextParms {
 public:
  XtraText() {
    textColor = Color(128, 128, 128, 255);
    shadowOffset = 1.0f;
    haloOffset = 1.0f;
  }
};

// The font-size mark of rich text: "$FONTSZ(" number ")".
extern const char* const FontSizeMark;

// Every font-size mark replaced by its number (1 when empty, 0 when it does
// not read as a number) times the factor, written with up to six decimals
// and at least one. A mark without ")" takes the rest of the text.
String ScaleFontSizeMarks(const String& text, float factor);
