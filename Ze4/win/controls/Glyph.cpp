#include "Ze4/win/controls/Glyph.h"

#include <QtGui/QTransform>

#include "Ze4/sys/Clock.h"
#include "Ze4/sys/File.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Painter.h"

namespace {

bool IsNumberStart(QChar c) { return c.isDigit() || c == '-' || c == '+' || c == '.'; }

void SkipSpace(const String& text, int& pos) {
  while (pos < text.size() && text.at(pos).isSpace()) ++pos;
}

}  // namespace

// ---- Path data ----

double ReadNumber(const String& text, int& pos) {
  // Longer numbers are cut here; what follows starts the next number.
  enum { BufferMax = 255 };
  const int n = text.size();
  const int start = pos;
  QByteArray buf;
  bool exponent = false;
  auto full = [&] { return buf.size() >= BufferMax; };
  auto at = [&](QChar c) { return pos < n && text.at(pos) == c; };
  auto digits = [&] {
    while (!full() && pos < n && text.at(pos).isDigit()) buf.append(char(text.at(pos++).unicode()));
  };
  if (at('-')) buf.append(char(text.at(pos++).unicode()));
  else if (at('+')) ++pos;
  digits();
  if (!full() && at('.')) {
    buf.append('.');
    ++pos;
    digits();
  }
  if (!full() && (at('e') || at('E'))) {
    exponent = true;
    buf.append('e');
    ++pos;
    if (!full() && (at('-') || at('+'))) buf.append(char(text.at(pos++).unicode()));
    digits();
  }
  // Every call takes at least one character, so number loops always end.
  if (pos == start && pos < n) ++pos;
  if (!exponent && buf.size() < 10) {
    qint64 value = 0, divisor = 1;
    bool afterPoint = false;
    for (char c : buf) {
      if (c == '.') afterPoint = true;
      else if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        if (afterPoint) divisor *= 10;
      }
    }
    const double v = double(value) / double(divisor);
    return buf.startsWith('-') ? -v : v;
  }
  // QByteArray's conversion is locale-free (C locale), as path data needs.
  // An exponent without digits ("1e") counts as absent.
  while (buf.endsWith('e') || buf.endsWith('+') || buf.endsWith('-')) buf.chop(1);
  bool ok = false;
  const double v = buf.toDouble(&ok);
  return ok ? v : 0.0;
}

void ParseNumbers(const String& text, int& pos, QVector<double>& out) {
  SkipSpace(text, pos);
  while (pos < text.size() && IsNumberStart(text.at(pos))) {
    out.append(ReadNumber(text, pos));
    SkipSpace(text, pos);
    if (pos < text.size() && text.at(pos) == ',') ++pos;
    SkipSpace(text, pos);
  }
}

bool ParsePathData(const String& text, QPainterPath& path) {
  QPointF cur, start, lastControl;
  QChar last;
  QVector<double> nums;
  int pos = 0;
  const int n = text.size();
  while (pos < n) {
    SkipSpace(text, pos);
    if (pos >= n) break;
    const QChar c = text.at(pos++);
    nums.clear();
    ParseNumbers(text, pos, nums);
    const char cmd = char(c.toLatin1());
    const bool rel = c.isLower();
    if (cmd == 'Z' || cmd == 'z') {
      // Numbers after a close are not path data; the close happens once.
      path.closeSubpath();
      cur = start;
      last = c;
      continue;
    }
    if (nums.isEmpty()) continue;
    int need;
    switch (cmd) {
      case 'M': case 'm': case 'L': case 'l': case 'T': case 't': need = 2; break;
      case 'H': case 'h': case 'V': case 'v': need = 1; break;
      case 'C': case 'c': need = 6; break;
      case 'S': case 's': case 'Q': case 'q': need = 4; break;
      default: return false;
    }
    bool lineTo = false;  // pairs after a move are lines
    int i = 0;
    while (i < nums.size()) {
      if (nums.size() - i < need) {
        // Too few numbers: lines and moves skip one, curves give up the rest.
        if (need == 2 && cmd != 'T' && cmd != 't') {
          ++i;
          continue;
        }
        break;
      }
      const QPointF base = rel ? cur : QPointF();
      auto pt = [&](int k) { return QPointF(nums[i + k], nums[i + k + 1]) + base; };
      switch (cmd) {
        case 'M': case 'm':
          if (!lineTo) {
            cur = pt(0);
            path.moveTo(cur);
            start = cur;
            lineTo = true;
          } else {
            cur = pt(0);
            path.lineTo(cur);
          }
          break;
        case 'L': case 'l':
          cur = pt(0);
          path.lineTo(cur);
          break;
        case 'H': case 'h':
          cur.setX(rel ? cur.x() + nums[i] : nums[i]);
          path.lineTo(cur);
          break;
        case 'V': case 'v':
          cur.setY(rel ? cur.y() + nums[i] : nums[i]);
          path.lineTo(cur);
          break;
        case 'C': case 'c': {
          const QPointF c1 = pt(0), c2 = pt(2), e = pt(4);
          path.cubicTo(c1, c2, e);
          lastControl = c2;
          cur = e;
          break;
        }
        case 'S': case 's': {
          const bool follows = QString("CcSs").contains(last);
          const QPointF c1 = follows ? 2 * cur - lastControl : cur;
          const QPointF c2 = pt(0), e = pt(2);
          path.cubicTo(c1, c2, e);
          lastControl = c2;
          cur = e;
          break;
        }
        case 'Q': case 'q': {
          const QPointF q = pt(0), e = pt(2);
          path.quadTo(q, e);
          lastControl = q;
          cur = e;
          break;
        }
        case 'T': case 't': {
          const bool follows = QString("QqTt").contains(last);
          const QPointF q = follows ? 2 * cur - lastControl : cur;
          const QPointF e = pt(0);
          path.quadTo(q, e);
          lastControl = q;
          cur = e;
          break;
        }
      }
      last = c;
      i += need;
    }
  }
  return true;
}

// ---- Glyph files ----

SvgGlyph::SvgGlyph(const String& fileName, const String& glyphName) {
  paths.reserve(16);
  File file(fileName);
  status = file.Open(File::ModeRead);
  if (!status.IsOk()) return;
  data = file.ReadAll();
  QPainterPath first;
  Parse(glyphName, first);
  AddPath(first);
}

int SvgGlyph::AddPath(const QPainterPath& path) { return paths.Add(path); }

void SvgGlyph::Parse(const String& glyphName, QPainterPath& path) {
  if (data.contains("scale=")) {
    int end = 0;
    while (end < data.size() && !QByteArray(" >\r\n").contains(data.at(end))) ++end;
    // The number follows "scale=" in the first token; a file whose first
    // token is something else reads no number here and draws at size 0.
    const String number(data.mid(6, qMax(0, end - 6)));
    int pos = 0;
    scale = number.isEmpty() || !IsNumberStart(number.at(0)) ? 0.0f : float(ReadNumber(number, pos));
  }
  int from = 0;
  if (!glyphName.isEmpty()) {
    from = data.indexOf("glyph-name=\"" + glyphName.toUtf8() + "\"");
    if (from < 0) return;
  }
  for (;;) {
    const int d = data.indexOf("d=", from);
    if (d < 0) break;
    int close = data.indexOf("/>", d);
    // Data cut short before the element closes is read to its end.
    const int stop = close < 0 ? data.size() : close + 2;
    String text(data.mid(d + 3, qMax(0, stop - (d + 3))));
    text.StripChars(" />");
    ParsePathData(text, path);
    if (close < 0) break;
    from = close;
  }
}

// ---- Cache ----

GlyphCache::GlyphCache(NowFn now) : now(now ? now : &System::ElapsedMs) {}

GlyphCache& GlyphCache::Program() {
  static GlyphCache cache;
  return cache;
}

GlyphCache::GlyphRef GlyphCache::Find(const String& name) {
  auto it = entries.find(name);
  if (it == entries.end()) return GlyphRef();
  it->lastUse = now();
  return it->glyph;
}

void GlyphCache::Insert(const String& name, const GlyphRef& glyph) {
  Entry& e = entries[name];
  e.kind = 1;
  e.glyph = glyph;
  e.lastUse = now();
  Evict(name);
}

void GlyphCache::Evict(const String& keep) {
  while (entries.size() >= Limit) {
    // Oldest use first, ties to the first name; the glyph just stored stays,
    // or a full cache would drop it again at once.
    // Ages from now, so that uses on either side of the clock's wrap compare.
    const qint32 at = now();
    auto victim = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it.key() == keep) continue;
      if (victim == entries.end() || MsBetween(it->lastUse, at) > MsBetween(victim->lastUse, at)) victim = it;
    }
    if (victim == entries.end()) return;
    entries.erase(victim);
  }
}

// ---- Drawing ----

namespace {

// The path scaled uniformly to fit the rectangle and centred in it. Mapping
// the path rather than the painter keeps a gradient or pattern brush in the
// caller's coordinates, where it was laid out. Empty when there is nothing to
// scale (no extent on either axis).
QPainterPath FittedPath(const QPainterPath& path, const RectF& rect) {
  if (path.isEmpty()) return QPainterPath();
  const QRectF bounds = path.boundingRect();
  // A straight line has no extent on one axis and fits by the other.
  const bool wide = bounds.width() > 0, high = bounds.height() > 0;
  if (!wide && !high) return QPainterPath();
  double f;
  if (wide && high) f = qMin(rect.width / bounds.width(), rect.height / bounds.height());
  else if (wide) f = rect.width / bounds.width();
  else f = rect.height / bounds.height();
  const double dx = rect.x + (rect.width - bounds.width() * f) / 2 - bounds.x() * f;
  const double dy = rect.y + (rect.height - bounds.height() * f) / 2 - bounds.y() * f;
  return QTransform(f, 0, 0, f, dx, dy).map(path);
}

}  // namespace

void DrawGlyph(Painter& painter, const String& givenName, const GraphicsParms& gp) {
  const String name = givenName.contains('/') ? givenName : String(":/resources/" + givenName);
  GlyphCache& cache = GlyphCache::Program();
  // Our own reference keeps the glyph alive even if a later insertion evicts it.
  GlyphCache::GlyphRef g = cache.Find(name);
  if (!g) {
    g.reset(new SvgGlyph(name, String()));
    if (!g->Status().IsOk()) {
      Error(g->Status()).MarkSeen();
      return;
    }
    cache.Insert(name, g);
  }
  float s = gp.scale;
  if (g->Scale() != 1.0f) s *= g->Scale();
  const RectF r = gp.rect.ScaledAbout(RectF::kInflateCentre, s);
  // A degenerate target would give a singular transform; nothing would show.
  if (!(r.width > 0) || !(r.height > 0)) return;
  // Mirroring, brush and hints are this drawing's own; callers keep theirs.
  PainterSave keep(painter);
  QPainter* qp = painter.Qp();
  const Size device = painter.DeviceSize();
  if (gp.mirror.x != 0) {
    qp->scale(-1, 1);
    qp->translate(-device.x, 0);
  }
  if (gp.mirror.y != 0) {
    qp->scale(1, -1);
    qp->translate(0, -device.y);
  }
  painter.SetBrush(gp.UseBrush() ? gp.brush : Brush(gp.colour));
  painter.SetAntialias(!gp.NoAntialias());
  for (int i = 0; i < g->PathCount(); ++i) {
    const QPainterPath fitted = FittedPath(*g->PathAt(i), r);
    if (!fitted.isEmpty()) qp->fillPath(fitted, qp->brush());
  }
}
