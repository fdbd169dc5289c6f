// Styled text: the font-size marks of rich text and the drawing and measuring
// of plain and rich text into a small image, with box, shadow, highlight and
// halo as the first bytes choose; the rest is the text.

#include <QtGui/QFont>
#include <QtGui/QImage>

#include "fuzz/FuzzSupport.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/MarkupText.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TextParms.h"

namespace {
const int kFlags[8] = {
    Qt::AlignLeft | Qt::AlignTop,
    Qt::AlignCenter,
    Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap,
    Qt::AlignLeft | Qt::TextWordWrap,
    Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
    Qt::AlignLeft | Qt::TextSingleLine,
    Qt::AlignJustify | Qt::TextWordWrap | Qt::TextExpandTabs,
    Qt::AlignRight | Qt::TextShowMnemonic,
};

// The marks are all replaced, and a factor of 1 leaves a text without
// marks as it is.
void CheckMarks(const String& text, float factor) {
  const String scaled = ScaleFontSizeMarks(text, factor);
  ZE4_FUZZ_CHECK(!scaled.contains(QLatin1String(FontSizeMark)), "every font-size mark replaced");
  if (!text.contains(QLatin1String(FontSizeMark)))
    ZE4_FUZZ_CHECK(ScaleFontSizeMarks(text, 1.0f) == text, "a text without marks is unchanged");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const uint8_t effects = in.Byte();
  const uint8_t factorByte = in.Byte();
  const uint8_t rx = in.Byte(), ry = in.Byte(), rw = in.Byte(), rh = in.Byte();
  const uint8_t fontByte = in.Byte();
  const String text = in.RestText();
  if (text.size() > 512) return 0;

  // Factors from tiny to large, negative and zero included.
  const float factor = (int(factorByte) - 64) / 16.0f;
  CheckMarks(text, factor);

  QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  Painter painter(&image);
  QFont font;
  font.setPixelSize(1 + fontByte % 40);

  TextParms tp;
  tp.font = (mode & 0x80) ? nullptr : &font;
  tp.rect = RectF(float(int8_t(rx)), float(int8_t(ry)), float(rw) - 16, float(rh) - 16);
  tp.flags = kFlags[mode & 7];
  tp.options = (mode >> 3) & 0x7;
  tp.fontSizeFactor = factor;
  tp.margin = PointF(float(effects & 0x3), float((effects >> 2) & 0x3));
  if (effects & 0x10) tp.boxColor = Color(200, 100, 50, 255);
  if (effects & 0x20) tp.shadowOffset = float(effects & 0x3) / 2;
  if (effects & 0x40) tp.highlightOffset = float((effects >> 2) & 0x3) / 2;
  if (effects & 0x80) tp.haloSize = float(fontByte % 16);
  tp.textColor = Color(10, 20, 30, 255);
  tp.opacity = float(factorByte) / 200;

  DrawText(painter, text, tp);
  (void)DrawTextBox(painter, text, tp);
  (void)TextSizeInWidth(text, int(rw) - 16, font, tp.flags);

  FontParms fp;
  fp.size.Set(float(1 + fontByte % 64));
  fp.aspect = float(rx) / 64;
  XtraText xt;
  xt.rect = RectF(0, 0, float(rw), float(rh));
  xt.options = tp.options & TextParms::OptRich;
  xt.sampleText = text.left(int(ry % 8));
  (void)FitText(painter, text, fp, xt);
  return 0;
}
