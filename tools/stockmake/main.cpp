// stockmake: draws the pictures of the game's stock puzzles.
//
//   stockmake <out-folder>
//
// Writes stock_harbour.png, stock_quilt.png, stock_balloons.png and
// stock_town.png, each 960 x 720 pixels, drawn from shapes and gradients
// alone. The drawing is fixed (its random numbers come from a seeded
// generator of its own), so every build makes the same pictures.

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Each scene function paints one whole picture from the back layer to the front, because paint
// laid later covers what is already there, and returns the finished image. The scenes share the
// size constants and the NewPicture and Sky helpers but no random state: each seeds its own
// generator, so altering one leaves the others as they were. Within a scene the sequence of draws
// matters, since an added or dropped draw shifts all the random values after it. The main function
// walks a table of names and scene functions and saves each result before drawing the next.
const int kWidth = 960;
const int kHeight = 720;
const double kPi = 3.14159265358979323846;

class Noise {
 public:
  // Zero is a fixed point of the xorshift steps and would yield zeros for ever, so a zero seed
  // becomes 1. From any other state the steps never reach zero.
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Keeps the low 24 bits and divides by 2^24, so the result can be 0 but stays below 1. Range
  // therefore includes low and stops short of high.
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
  double Range(double low, double high) { return low + (high - low) * Unit(); }

 private:
  uint32_t state;
};

// A new QImage holds uninitialised memory, so the fill is what makes the picture the same on each
// run. RGB32 has no transparency: translucent brushes blend into what is already painted.
QImage NewPicture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Fills the top part of the picture, where until is a fraction of the height. With 0.6 the
// gradient runs over rows 0 to 432, and the caller must paint the rest.
void Sky(QPainter& p, const QColor& top, const QColor& bottom, double until) {
  QLinearGradient sky(0, 0, 0, kHeight * until);
  sky.setColorAt(0, top);
  sky.setColorAt(1, bottom);
  p.fillRect(QRectF(0, 0, kWidth, kHeight * until), sky);
}

// A harbour at dusk: a low sun, a lighthouse on a rock, boats with sails
// and a sea of small waves.
QImage Harbour() {
  QImage image = NewPicture();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Sky(p, QColor(40, 50, 120), QColor(250, 150, 90), 0.6);
  QRadialGradient sun(QPointF(620, 400), 90);
  sun.setColorAt(0, QColor(255, 240, 170));
  sun.setColorAt(1, QColor(255, 180, 90, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  // The disc reaches down to y 490, past the horizon at 432. The sea is filled afterwards and
  // hides the lower part, which makes the sun look half set.
  p.drawEllipse(QPointF(620, 400), 90, 90);
  QLinearGradient sea(0, kHeight * 0.6, 0, kHeight);
  sea.setColorAt(0, QColor(60, 90, 150));
  sea.setColorAt(1, QColor(15, 35, 80));
  p.fillRect(QRectF(0, kHeight * 0.6, kWidth, kHeight * 0.4), sea);
  Noise noise(7);
  p.setPen(QPen(QColor(250, 200, 140, 150), 2));
  for (int i = 0; i < 140; ++i) {
    const double y = noise.Range(kHeight * 0.61, kHeight);
    const double x = noise.Range(0, kWidth);
    // Waves lengthen towards the viewer: 10 pixels at the horizon, 25 at y 576, halfway down the
    // sea, and nearly 40 at the bottom edge.
    const double w = 10 + 30 * (y - kHeight * 0.6) / (kHeight * 0.4);
    p.drawLine(QPointF(x, y), QPointF(x + w, y));
  }
  // The rock and the lighthouse.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 40, 45));
  QPainterPath rock;
  rock.moveTo(60, 470);
  rock.cubicTo(90, 380, 250, 370, 300, 470);
  rock.closeSubpath();
  p.drawPath(rock);
  QPolygonF tower;
  // The foot at y 400 rests on the crest of the rock, whose curve peaks at about y 399. The walls
  // lean in by 10 pixels on each side over the 200 pixels of height.
  tower << QPointF(150, 400) << QPointF(200, 400) << QPointF(190, 200) << QPointF(160, 200);
  p.setBrush(QColor(240, 235, 225));
  p.drawPolygon(tower);
  p.setBrush(QColor(200, 40, 40));
  for (int band = 0; band < 3; ++band) {
    const double y0 = 230 + band * 60, y1 = y0 + 25;
    // The insets follow the slope of the tower walls, 10 at y 200 and 0 at y 400, so the stripes
    // end flush with the edges. The first band starts at y 230 with inset 8.5, spanning x 158.5 to
    // 191.5. Changing the tower's shape means changing this formula too.
    const double inset0 = 10 - (y0 - 200) * 10 / 200.0, inset1 = 10 - (y1 - 200) * 10 / 200.0;
    QPolygonF stripe;
    stripe << QPointF(150 + inset0, y0) << QPointF(200 - inset0, y0) << QPointF(200 - inset1, y1)
           << QPointF(150 + inset1, y1);
    p.drawPolygon(stripe);
  }
  p.setBrush(QColor(255, 240, 150));
  p.drawRect(QRectF(158, 170, 34, 30));
  p.setBrush(QColor(60, 60, 70));
  p.drawRect(QRectF(152, 160, 46, 10));
  QPolygonF roof;
  roof << QPointF(150, 160) << QPointF(200, 160) << QPointF(175, 135);
  p.drawPolygon(roof);
  // The light's beam.
  QLinearGradient beam(190, 185, 520, 150);
  beam.setColorAt(0, QColor(255, 250, 200, 160));
  beam.setColorAt(1, QColor(255, 250, 200, 0));
  p.setBrush(beam);
  QPolygonF ray;
  // The beam's gradient is fully transparent before x 560, so the far edge of this triangle does
  // not show.
  ray << QPointF(190, 180) << QPointF(560, 110) << QPointF(560, 230);
  p.drawPolygon(ray);
  // Boats.
  const QColor sails[] = {QColor(250, 250, 245), QColor(240, 200, 80), QColor(220, 90, 70)};
  const double boatX[] = {430, 700, 820};
  const double boatY[] = {520, 600, 500};
  const double boatS[] = {1.0, 1.4, 0.7};
  for (int b = 0; b < 3; ++b) {
    // The point (x, y) is the middle of the deck line and s scales all offsets from it. Boats
    // lower in the picture are larger, which gives depth: scale 0.7 at y 500, 1.0 at 520 and 1.4
    // at 600.
    const double x = boatX[b], y = boatY[b], s = boatS[b];
    p.setBrush(QColor(90, 50, 30));
    QPolygonF hull;
    hull << QPointF(x - 60 * s, y) << QPointF(x + 60 * s, y) << QPointF(x + 40 * s, y + 22 * s)
         << QPointF(x - 45 * s, y + 22 * s);
    p.drawPolygon(hull);
    p.setBrush(sails[b]);
    QPolygonF sail;
    sail << QPointF(x, y - 5 * s) << QPointF(x, y - 120 * s) << QPointF(x + 55 * s, y - 5 * s);
    p.drawPolygon(sail);
    QPolygonF jib;
    jib << QPointF(x - 5 * s, y - 5 * s) << QPointF(x - 5 * s, y - 95 * s) << QPointF(x - 45 * s, y - 5 * s);
    p.drawPolygon(jib);
  }
  return image;
}

// A patchwork quilt of squares in warm and cool fabrics, each with its own
// pattern (stripes, dots, a diamond or a star).
QImage Quilt() {
  QImage image = NewPicture();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fabrics[] = {QColor(200, 60, 60),  QColor(240, 170, 60), QColor(70, 140, 90),
                            QColor(60, 110, 180), QColor(150, 80, 160), QColor(240, 220, 180),
                            QColor(40, 160, 170), QColor(230, 120, 150)};
  Noise noise(11);
  // Divides both sides of the picture exactly, giving 8 columns by 6 rows. The pattern offsets
  // below are fixed pixels that suit a cell of 120, so they must change with it.
  const int cell = 120;
  for (int row = 0; row < kHeight / cell; ++row)
    for (int col = 0; col < kWidth / cell; ++col) {
      const QRectF box(col * cell, row * cell, cell, cell);
      const QColor base = fabrics[noise.Next() % 8];
      // Lightening keeps the pattern visible even when both draws pick the same fabric.
      const QColor second = fabrics[noise.Next() % 8].lighter(130);
      p.fillRect(box, base);
      p.setPen(Qt::NoPen);
      p.setBrush(second);
      // This equals (col - row) modulo 4, so a pattern repeats down each diagonal while patches
      // that share an edge differ. Row 0, column 0 and row 1, column 1 both get stripes; row 0,
      // column 1 gets dots.
      switch ((row * 3 + col * 5) % 4) {
        case 0:
          for (int s = 0; s < 6; ++s) p.drawRect(QRectF(box.x(), box.y() + s * 20 + 5, cell, 8));
          break;
        case 1:
          for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx) p.drawEllipse(QPointF(box.x() + 15 + dx * 30, box.y() + 15 + dy * 30), 7, 7);
          break;
        case 2: {
          QPolygonF diamond;
          diamond << QPointF(box.center().x(), box.y() + 10) << QPointF(box.right() - 10, box.center().y())
                  << QPointF(box.center().x(), box.bottom() - 10) << QPointF(box.x() + 10, box.center().y());
          p.drawPolygon(diamond);
          break;
        }
        default: {
          QPolygonF star;
          for (int k = 0; k < 10; ++k) {
            // Ten corners, 36 degrees apart, alternate between the outer radius 50 and the inner
            // radius 20. The first angle is -90 degrees, which points up because y grows
            // downwards.
            const double r = (k % 2 == 0) ? 50 : 20;
            const double a = -kPi / 2 + k * kPi / 5;
            star << QPointF(box.center().x() + r * std::cos(a), box.center().y() + r * std::sin(a));
          }
          p.drawPolygon(star);
        }
      }
      // The seams.
      p.setBrush(Qt::NoBrush);
      // The brush has to be off here, or drawRect would fill the patch and cover its pattern. The
      // pen is switched off again at the start of the next patch.
      p.setPen(QPen(QColor(250, 245, 230), 3, Qt::DashLine));
      p.drawRect(box.adjusted(4, 4, -4, -4));
    }
  return image;
}

// Hot-air balloons over rolling green hills on a summer sky with clouds.
QImage Balloons() {
  QImage image = NewPicture();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Sky(p, QColor(70, 140, 220), QColor(200, 230, 250), 1.0);
  Noise noise(23);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 210));
  for (int c = 0; c < 6; ++c) {
    const double x = noise.Range(0, kWidth), y = noise.Range(40, 300);
    // Five overlapping ellipses make one cloud. Each is blended on its own, so the overlaps come
    // out denser than the rims.
    for (int k = 0; k < 5; ++k) p.drawEllipse(QPointF(x + k * 28, y + (k % 2) * 8), 40, 26);
  }
  const QColor hills[] = {QColor(120, 170, 90), QColor(80, 150, 70), QColor(50, 120, 60)};
  for (int h = 0; h < 3; ++h) {
    QPainterPath hill;
    const double base = 470 + h * 80;
    hill.moveTo(0, kHeight);
    hill.lineTo(0, base);
    // The step of 20 divides the width, so the last point falls exactly on the right edge. Each
    // hill starts 80 pixels lower than the one before and is painted over it, and h shifts the
    // waves so the outlines differ.
    for (int x = 0; x <= kWidth; x += 20)
      hill.lineTo(x, base - 50 * std::sin(x / 160.0 + h * 1.7) - 20 * std::sin(x / 53.0 + h));
    hill.lineTo(kWidth, kHeight);
    hill.closeSubpath();
    p.setBrush(hills[h]);
    p.drawPath(hill);
  }
  const double bx[] = {220, 520, 780, 380};
  const double by[] = {260, 170, 330, 420};
  const double bs[] = {1.2, 1.5, 1.0, 0.7};
  const QColor stripes[][2] = {{QColor(230, 60, 50), QColor(250, 210, 60)},
                               {QColor(60, 90, 200), QColor(250, 250, 250)},
                               {QColor(140, 60, 170), QColor(70, 200, 120)},
                               {QColor(250, 140, 40), QColor(200, 40, 100)}};
  for (int b = 0; b < 4; ++b) {
    const double x = bx[b], y = by[b], r = 70 * bs[b];
    for (int s = 0; s < 6; ++s) {
      QPainterPath gore;
      // The six gores split the upper half circle into 30 degree slices, from -180 degrees at the
      // left through the top to 0 at the right. Each also runs down to the shared point at y +
      // 1.45 r, which forms the tapering lower part.
      const double a0 = -kPi / 2 + s * kPi / 6 - kPi / 2, a1 = a0 + kPi / 6;
      gore.moveTo(x, y + r * 1.45);
      gore.lineTo(x + r * std::cos(a0), y + r * std::sin(a0) * 1.0);
      // QPainterPath measures arc angles in degrees, counterclockwise, while a0 and a1 are radians
      // in coordinates where y grows downwards, hence the minus signs. The first gore starts at
      // 180 and sweeps -30, beginning where the line before it ended.
      gore.arcTo(QRectF(x - r, y - r, 2 * r, 2 * r), -a0 * 180 / kPi, -(a1 - a0) * 180 / kPi);
      gore.closeSubpath();
      p.setBrush(stripes[b][s % 2]);
      p.drawPath(gore);
    }
    p.setPen(QPen(QColor(90, 60, 40), 2));
    p.drawLine(QPointF(x - r * 0.3, y + r * 1.45), QPointF(x - r * 0.2, y + r * 1.75));
    p.drawLine(QPointF(x + r * 0.3, y + r * 1.45), QPointF(x + r * 0.2, y + r * 1.75));
    // Turns the rope pen off for the basket and also for the next balloon's gores, which are drawn
    // without outlines.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 90, 50));
    p.drawRect(QRectF(x - r * 0.22, y + r * 1.75, r * 0.44, r * 0.3));
  }
  return image;
}

// A small town by moonlight: houses with lit windows and roofs in many
// colours, a round moon and stars.
QImage Town() {
  QImage image = NewPicture();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Sky(p, QColor(10, 15, 45), QColor(50, 60, 110), 1.0);
  Noise noise(5);
  p.setPen(Qt::NoPen);
  for (int s = 0; s < 160; ++s) {
    // The random alpha, 90 to 254, varies the brightness of the stars. The moon is painted later
    // and its opaque disc covers those behind it.
    p.setBrush(QColor(255, 255, 230, int(noise.Range(90, 255))));
    const double r = noise.Range(0.8, 2.2);
    p.drawEllipse(QPointF(noise.Range(0, kWidth), noise.Range(0, 380)), r, r);
  }
  QRadialGradient glow(QPointF(760, 130), 120);
  glow.setColorAt(0, QColor(255, 250, 210, 120));
  glow.setColorAt(1, QColor(255, 250, 210, 0));
  p.setBrush(glow);
  p.drawEllipse(QPointF(760, 130), 120, 120);
  p.setBrush(QColor(250, 245, 215));
  p.drawEllipse(QPointF(760, 130), 55, 55);
  p.setBrush(QColor(225, 220, 190));
  p.drawEllipse(QPointF(745, 115), 10, 10);
  p.drawEllipse(QPointF(775, 150), 7, 7);
  const QColor walls[] = {QColor(120, 80, 70), QColor(90, 100, 130), QColor(140, 120, 90),
                          QColor(100, 70, 110), QColor(80, 110, 90)};
  const QColor roofs[] = {QColor(160, 50, 40), QColor(60, 60, 80), QColor(180, 110, 50), QColor(70, 40, 60)};
  // Starting left of the picture lets the edge cut through the first house, so the row seems to
  // continue beyond it.
  double x = -20;
  int n = 0;
  while (x < kWidth) {
    const double w = noise.Range(90, 150), h = noise.Range(180, 320);
    const double top = kHeight - h;
    p.setBrush(walls[n % 5]);
    // Wall and roof colours cycle with lengths 5 and 4, so a pairing would return only after 20
    // houses. At 90 pixels or more each, at most 11 fit.
    p.drawRect(QRectF(x, top, w, h));
    QPolygonF roof;
    roof << QPointF(x - 8, top) << QPointF(x + w + 8, top) << QPointF(x + w / 2, top - noise.Range(50, 90));
    p.setBrush(roofs[n % 4]);
    p.drawPolygon(roof);
    // The limits keep windows inside the wall: they end at least 10 pixels before its right side
    // and 12 above the picture's bottom. A house 100 wide and 200 high gets 2 columns and 3 rows.
    // Each window uses one random draw, so changing this grid also changes the houses to the
    // right.
    for (double wy = top + 25; wy < kHeight - 40; wy += 50)
      for (double wx = x + 15; wx < x + w - 30; wx += 35) {
        const bool lit = noise.Unit() < 0.6;
        p.setBrush(lit ? QColor(255, 210, 110) : QColor(40, 40, 60));
        p.drawRect(QRectF(wx, wy, 20, 28));
      }
    x += w + noise.Range(0, 20);
    ++n;
  }
  return image;
}

}  // namespace

// Returns 2 for wrong usage and 1 when the folder or a picture cannot be written. No
// QGuiApplication is created, and Qt needs one for drawing text, so a scene with lettering would
// require it here.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stockmake <out-folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "stockmake: cannot make %s\n", argv[1]);
    return 1;
  }
  struct {
    const char* name;
    QImage (*draw)();
  } const pictures[] = {{"stock_harbour.png", Harbour},
                        {"stock_quilt.png", Quilt},
                        {"stock_balloons.png", Balloons},
                        {"stock_town.png", Town}};
  for (const auto& picture : pictures) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(picture.name));
    // The first failed save ends the run; pictures saved before it stay in the folder.
    if (!picture.draw().save(path, "PNG")) {
      std::fprintf(stderr, "stockmake: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
