/*
 * Checks the parameter records for controls, hover, text, graphics, folders and gestures: what
 * they start with, what the chained WPrms setters change and whether copies are complete. The
 * Compare functions sort field names into equal and different. A copy test first demands that a
 * filled record equals a default one in no listed field, then that the copy differs from the
 * filled one in none. A field added to a record needs a SAME line in its Compare function, or the
 * copy tests pass without looking at it; the first check then demands a non-default value for it.
 */
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtTest/QtTest>
#include <functional>
#include <vector>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/System.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"

namespace {
// Field-by-field comparison of whole records: the names of the fields that
// are equal and of those that differ. A copy must differ in none; a record
// set up to test copies must equal the default in none, so that a field the
// copy forgot shows by name.
struct Fields {
  QStringList same;
  QStringList differ;
};
// Needs locals named a, b and f. The conditional yields one of the two lists itself, and the
// field's name as text is appended to it. The outer parentheses are needed because << binds
// tighter than ?:.
#define SAME(field) (a.field == b.field ? f.same : f.differ) << #field

// Lets SAME compare Flag32 fields by their stored word.
bool operator==(const Flag32& a, const Flag32& b) { return a.word == b.word; }

Fields CompareWPrms(const WPrms& a, const WPrms& b) {
  Fields f;
  SAME(caption);
  // Looks at the variant alone; the error and the ownership of the value are not compared.
  SAME(value.variant);
  SAME(minSize.x);
  SAME(minSize.y);
  SAME(maxSize.x);
  SAME(maxSize.y);
  SAME(range.x);
  SAME(range.y);
  SAME(rect.x);
  SAME(rect.y);
  SAME(rect.width);
  SAME(rect.height);
  // Pointers are compared by address, so a copy that duplicated the font would show up as
  // different.
  SAME(font);
  SAME(options);
  SAME(actionCode);
  SAME(placement);
  SAME(stretch);
  SAME(spacing);
  SAME(rowSpan);
  SAME(colSpan);
  SAME(gridColumns);
  SAME(buttonRole);
  SAME(textColor);
  SAME(bgColor);
  SAME(given);
  SAME(variantSource);
  SAME(ctlFlags);
  SAME(winStyle);
  SAME(alignment);
  SAME(captionLabel);
  return f;
}

Fields CompareHover(const HoverParms& a, const HoverParms& b) {
  Fields f;
  SAME(target);
  SAME(control);
  SAME(id);
  SAME(item);
  SAME(column);
  SAME(pos.x);
  SAME(pos.y);
  SAME(area.x);
  SAME(area.y);
  SAME(area.width);
  SAME(area.height);
  SAME(options);
  SAME(delayMs);
  return f;
}

Fields CompareText(const TextParms& a, const TextParms& b) {
  Fields f;
  SAME(font);
  // One rectangle gives x and height, the other y and width, so between them each of the four
  // members is compared once.
  SAME(rect.x);
  SAME(rect.height);
  SAME(rect2.y);
  SAME(rect2.width);
  SAME(sampleText);
  SAME(margin.x);
  SAME(margin.y);
  SAME(opacity);
  SAME(textColor);
  SAME(boxColor);
  SAME(boxOpacity);
  SAME(shadowOffset);
  SAME(shadowOpacity);
  SAME(highlightOffset);
  SAME(highlightColor);
  SAME(haloSize);
  SAME(haloStrength);
  SAME(haloColor);
  SAME(haloOffset);
  SAME(fontSizeFactor);
  SAME(sizeFactor);
  SAME(options);
  SAME(flags);
  return f;
}

Fields CompareGraphics(const GraphicsParms& a, const GraphicsParms& b) {
  Fields f;
  SAME(rect.x);
  SAME(rect.width);
  SAME(scale);
  SAME(mirror.x);
  SAME(mirror.y);
  SAME(colour);
  SAME(colour2);
  SAME(brush);
  SAME(weight);
  SAME(noAntialias);
  SAME(useColour);
  SAME(gradient);
  SAME(useBrush);
  return f;
}

Fields CompareStdDir(const StdDirParms& a, const StdDirParms& b) {
  Fields f;
  SAME(orgSubFolder);
  SAME(appSubFolder);
  SAME(collectAll);
  SAME(create);
  SAME(neverCreate);
  // Joined into one text so that the contents are compared. The copies hold strings of their own,
  // so comparing entries by address would report a difference.
  SAME(locations.Join("|"));
  SAME(subFolder);
  return f;
}

Fields CompareGest(const GestParms& a, const GestParms& b) {
  Fields f;
  SAME(fromMouse);
  SAME(released);
  SAME(refused);
  SAME(target);
  SAME(pos.x);
  SAME(pos.y);
  SAME(local.x);
  SAME(local.y);
  SAME(screen.x);
  SAME(screen.y);
  SAME(value);
  SAME(name);
  return f;
}
#undef SAME

// These two mainly lend their addresses as distinct pointers that are not null. Some tests cast
// them to types they are not, so such pointers may be copied and compared but not dereferenced. As
// globals they outlive the records that point to them.
QFont someFont;
QVariant someVariant;

// Every field away from its default.
WPrms FullWPrms() {
  WPrms p;
  p.SetCaption("Caption").SetValue(Value(7)).SetMinSize(10, -2).SetMaxSize(300, 40).SetRange(1, 9);
  p.SetRect(1, 2, 3, 4).SetFont(&someFont).SetOptions(reinterpret_cast<Options*>(&someVariant));
  // A button role of 0 does count as changed, because the default is -1.
  p.SetStyle(5).SetPlacement(11).SetStretch(2).SetSpacing(3).SetColSpan(4).SetGridColumns(6).SetButtonRole(0);
  p.rowSpan = 2;
  p.SetTextColor(Color(1, 2, 3));
  p.bgColor = Color(4, 5, 6);
  p.variantSource = &someVariant;
  // Touches all three bit words: SetBold() and SetWrap() the control flags, SetDialog() the window
  // style and AlignRight() the alignment.
  p.SetBold().SetWrap().SetDialog().AlignRight();
  p.captionLabel = reinterpret_cast<AWidget*>(&someFont);
  return p;
}
}  // namespace

class TestWPrms : public QObject {
  Q_OBJECT

 private slots:
  void defaults_data();
  void defaults();
  void controlFlagSetters_data();
  void controlFlagSetters();
  void windowStyleSetters_data();
  void windowStyleSetters();
  void qtWindowFlags_data();
  void qtWindowFlags();
  void geometrySetters();
  void sizeAndPlacementSetters();
  void alignmentSetters();
  void widthForText();
  void contentsMargins_data();
  void contentsMargins();
  void sizesInLines_data();
  void sizesInLines();
  void copiesEveryField();
  void controlDefinitionCopiesItsRecord();
  void hoverResetAndDelay();
  void otherRecordsCopyEveryField();
  void graphicsColoursMarkThemselvesGiven();
};

void TestWPrms::defaults_data() {
  // Both columns are QVariant so that one table can hold fields of different types. Small integers
  // and the program's own point, size and colour types are converted first, so that both sides
  // carry the same type when they are compared.
  QTest::addColumn<QVariant>("actual");
  QTest::addColumn<QVariant>("expected");
  const WPrms w;
  QTest::newRow("WPrms caption") << QVariant(QString(w.caption)) << QVariant(QString());
  QTest::newRow("WPrms value") << QVariant(w.value.IsEmpty()) << QVariant(true);
  QTest::newRow("WPrms min size") << QVariant(QSize(w.minSize)) << QVariant(QSize(0, 0));
  QTest::newRow("WPrms max size") << QVariant(QSize(w.maxSize)) << QVariant(QSize(0, 0));
  QTest::newRow("WPrms range") << QVariant(QPointF(w.range)) << QVariant(QPointF(0, 0));
  QTest::newRow("WPrms rect") << QVariant(w.rect.IsNull()) << QVariant(true);
  QTest::newRow("WPrms font") << QVariant(w.font == nullptr) << QVariant(true);
  QTest::newRow("WPrms options") << QVariant(w.options == nullptr) << QVariant(true);
  QTest::newRow("WPrms action code") << QVariant(w.actionCode) << QVariant(0);
  QTest::newRow("WPrms placement") << QVariant(w.placement) << QVariant(0);
  QTest::newRow("WPrms stretch") << QVariant(int(w.stretch)) << QVariant(0);
  // Spacing and button role start at -1, which leaves 0 free as a value that a caller can really
  // set.
  QTest::newRow("WPrms spacing") << QVariant(int(w.spacing)) << QVariant(-1);
  QTest::newRow("WPrms row span") << QVariant(int(w.rowSpan)) << QVariant(1);
  QTest::newRow("WPrms column span") << QVariant(int(w.colSpan)) << QVariant(1);
  QTest::newRow("WPrms grid columns") << QVariant(int(w.gridColumns)) << QVariant(0);
  QTest::newRow("WPrms button role") << QVariant(int(w.buttonRole)) << QVariant(-1);
  QTest::newRow("WPrms text colour") << QVariant(w.textColor.isValid()) << QVariant(false);
  QTest::newRow("WPrms background colour") << QVariant(w.bgColor.isValid()) << QVariant(false);
  QTest::newRow("WPrms given") << QVariant(int(w.given)) << QVariant(0);
  QTest::newRow("WPrms variant source") << QVariant(w.variantSource == nullptr) << QVariant(true);
  QTest::newRow("WPrms control flags") << QVariant(w.ctlFlags) << QVariant(0u);
  QTest::newRow("WPrms window style") << QVariant(int(w.winStyle)) << QVariant(0);
  QTest::newRow("WPrms alignment") << QVariant(int(w.alignment)) << QVariant(0);
  QTest::newRow("WPrms caption label") << QVariant(w.captionLabel == nullptr) << QVariant(true);

  const ValueSetOpts quiet;
  const ValueSetOpts loud(true);
  QTest::newRow("ValueSetOpts notify off") << QVariant(quiet.Notify()) << QVariant(false);
  QTest::newRow("ValueSetOpts notify on") << QVariant(loud.flags[0].word) << QVariant(1u);
  quint32 others = 0;
  // The five other words are merged with OR, so a single stray bit in any of them makes the row
  // fail.
  for (int i = 1; i < 6; ++i) others |= loud.flags[i].word;
  QTest::newRow("ValueSetOpts other flags") << QVariant(others) << QVariant(0u);

  const TextParms t;
  const Color none(0, 0, 0, 0);
  QTest::newRow("TextParms font") << QVariant(t.font == nullptr) << QVariant(true);
  QTest::newRow("TextParms rects") << QVariant(t.rect.IsNull() && t.rect2.IsNull()) << QVariant(true);
  QTest::newRow("TextParms sample") << QVariant(t.sampleText.isEmpty()) << QVariant(true);
  QTest::newRow("TextParms margin") << QVariant(QPointF(t.margin)) << QVariant(QPointF(0, 0));
  QTest::newRow("TextParms opacity") << QVariant(t.opacity) << QVariant(1.0f);
  QTest::newRow("TextParms text colour") << QVariant(QColor(t.textColor)) << QVariant(QColor(none));
  QTest::newRow("TextParms box colour") << QVariant(QColor(t.boxColor)) << QVariant(QColor(none));
  QTest::newRow("TextParms box opacity") << QVariant(t.boxOpacity) << QVariant(1.0f);
  QTest::newRow("TextParms shadow offset") << QVariant(t.shadowOffset) << QVariant(0.0f);
  QTest::newRow("TextParms shadow opacity") << QVariant(t.shadowOpacity) << QVariant(1.0f);
  QTest::newRow("TextParms highlight offset") << QVariant(t.highlightOffset) << QVariant(0.0f);
  QTest::newRow("TextParms highlight colour") << QVariant(QColor(t.highlightColor)) << QVariant(QColor(none));
  QTest::newRow("TextParms halo size") << QVariant(t.haloSize) << QVariant(0.0f);
  QTest::newRow("TextParms halo strength") << QVariant(t.haloStrength) << QVariant(0.2f);
  QTest::newRow("TextParms halo colour") << QVariant(QColor(t.haloColor)) << QVariant(QColor(Qt::black));
  QTest::newRow("TextParms halo offset") << QVariant(t.haloOffset) << QVariant(4.0f);
  QTest::newRow("TextParms font size factor") << QVariant(t.fontSizeFactor) << QVariant(1.0f);
  QTest::newRow("TextParms size factor") << QVariant(t.sizeFactor) << QVariant(1.0f);
  QTest::newRow("TextParms options") << QVariant(t.options) << QVariant(0u);
  QTest::newRow("TextParms flags") << QVariant(t.flags) << QVariant(0x21u);

  // Derives from TextParms with other defaults: the shadow offset goes from 0 to 1, the halo
  // offset from 4 to 1, and the text colour becomes grey. Halo strength and flags stay as in the
  // base.
  const XtraText x;
  QTest::newRow("XtraText text colour") << QVariant(QColor(x.textColor)) << QVariant(QColor(128, 128, 128));
  QTest::newRow("XtraText shadow offset") << QVariant(x.shadowOffset) << QVariant(1.0f);
  QTest::newRow("XtraText halo offset") << QVariant(x.haloOffset) << QVariant(1.0f);
  QTest::newRow("XtraText halo strength") << QVariant(x.haloStrength) << QVariant(0.2f);
  QTest::newRow("XtraText flags") << QVariant(x.flags) << QVariant(0x21u);

  const GraphicsParms g;
  QTest::newRow("GraphicsParms rect") << QVariant(g.rect.IsNull()) << QVariant(true);
  QTest::newRow("GraphicsParms scale") << QVariant(g.scale) << QVariant(1.0f);
  QTest::newRow("GraphicsParms mirror") << QVariant(QPoint(g.mirror)) << QVariant(QPoint(0, 0));
  QTest::newRow("GraphicsParms colour") << QVariant(QColor(g.colour)) << QVariant(QColor(Qt::black));
  QTest::newRow("GraphicsParms second colour") << QVariant(QColor(g.colour2)) << QVariant(QColor(Qt::black));
  QTest::newRow("GraphicsParms brush") << QVariant(g.brush) << QVariant(QBrush(Qt::black));
  QTest::newRow("GraphicsParms weight") << QVariant(g.weight) << QVariant(1.0f);
  QTest::newRow("GraphicsParms flags")
      << QVariant(g.noAntialias.word | g.useColour.word | g.gradient.word | g.useBrush.word) << QVariant(0u);

  const StdDirParms s;
  QTest::newRow("StdDirParms flags")
      << QVariant(s.orgSubFolder.word | s.appSubFolder.word | s.collectAll.word | s.create.word |
                  s.neverCreate.word)
      << QVariant(0u);
  QTest::newRow("StdDirParms list") << QVariant(s.locations.Count()) << QVariant(0);
  QTest::newRow("StdDirParms sub-folder") << QVariant(s.subFolder.isEmpty()) << QVariant(true);

  QTest::newRow("VersionParms flags") << QVariant(int(VersionParms().flags)) << QVariant(0);
  const ObjectParms o;
  QTest::newRow("ObjectParms all") << QVariant(o.all.word) << QVariant(0u);
  QTest::newRow("ObjectParms list") << QVariant(o.objects.Count()) << QVariant(0);

  // The constructor arguments fill only the position and the value; local and screen stay at zero
  // although a global point was passed.
  const GestParms e(PointGlobal(3, 4), 99);
  QTest::newRow("GestParms flags") << QVariant(e.fromMouse.word | e.released.word | e.refused.word) << QVariant(0u);
  QTest::newRow("GestParms target") << QVariant(e.target == nullptr) << QVariant(true);
  QTest::newRow("GestParms position") << QVariant(QPointF(e.pos)) << QVariant(QPointF(3, 4));
  QTest::newRow("GestParms local") << QVariant(QPointF(e.local)) << QVariant(QPointF(0, 0));
  QTest::newRow("GestParms screen") << QVariant(QPointF(e.screen)) << QVariant(QPointF(0, 0));
  QTest::newRow("GestParms value") << QVariant(e.value) << QVariant(qint64(99));
  QTest::newRow("GestParms name") << QVariant(e.name.isEmpty()) << QVariant(true);
}

void TestWPrms::defaults() {
  QFETCH(QVariant, actual);
  QFETCH(QVariant, expected);
  QCOMPARE(actual, expected);
}

namespace {
// One row of a flag table: the setter to call, the bit it must change and the test that must read
// that bit. The name doubles as the name of the test row.
struct FlagSetter {
  const char* name;
  quint32 bit;
  std::function<WPrms&(WPrms&, bool)> set;
  bool (WPrms::*test)() const;
};

// Builds the setter and the test from the same name, so a row cannot pair one flag's setter with
// another flag's test. The explicit WPrms& matters: without it the lambda would return a copy, and
// the tests could not check that a setter returns the record itself.
#define CTL(Name, Bit) {#Name, Bit, [](WPrms& p, bool on) -> WPrms& { return p.Set##Name(on); }, &WPrms::Is##Name}
const std::vector<FlagSetter>& CtlSetters() {
  // Built at the first call and kept, so references to its rows stay valid for the tests.
  static const std::vector<FlagSetter> table = {
      CTL(NoCaption, 0x1),           CTL(OwnerDraw, 0x2),         CTL(Disabled, 0x8),
      CTL(Hidden, 0x10),             CTL(Flag5, 0x20),            CTL(Checkable, 0x40),
      CTL(Checked, 0x80),            CTL(NoHScroll, 0x800),       CTL(NoButtonStretch, 0x1000),
      CTL(NoFrame, 0x2000),          CTL(NotInLayout, 0x4000),    CTL(Bold, 0x8000),
      CTL(CaptionBeside, 0x10000),   CTL(CaptionAbove, 0x20000),  CTL(Translucent, 0x100000),
      CTL(ReadOnly, 0x400000),       CTL(Wrap, 0x1000000),        CTL(InParent, 0x2000000),
      CTL(IconOnly, 0x4000000),      CTL(ToolButtons, 0x8000000), CTL(LinkEvents, 0x10000000),
      CTL(KeepCaption, 0x20000000),  CTL(OwnerIcon, 0x40000000),
  };
  return table;
}
const std::vector<FlagSetter>& WinSetters() {
  // 0x80 and 0x400 are absent because they have no setter; their tests are checked at the end of
  // windowStyleSetters().
  static const std::vector<FlagSetter> table = {
      CTL(TopLevel, 0x1),         CTL(Dialog, 0x2),          CTL(StayOnTop, 0x4),
      CTL(ToolWindow, 0x8),       CTL(Popup, 0x10),          CTL(Frameless, 0x20),
      CTL(SeparateWindow, 0x40),  CTL(DragByBackground, 0x100), CTL(TitleOnly, 0x200),
      CTL(PopupDialog, 0x800),
  };
  return table;
}
#undef CTL

// The bit tests of the bits that have no setter, read from the word.
struct BitTest {
  quint32 bit;
  bool (WPrms::*test)() const;
};
}  // namespace

void TestWPrms::controlFlagSetters_data() {
  // Only the row index passes through QtTest. A FlagSetter in the table would first have to be
  // declared as a meta type.
  QTest::addColumn<int>("row");
  for (int i = 0; i < int(CtlSetters().size()); ++i) QTest::newRow(CtlSetters()[i].name) << i;
}

// Each setter sets and clears its own bit only, returns the record, and the
// bit's test reads it.
void TestWPrms::controlFlagSetters() {
  QFETCH(int, row);
  const FlagSetter& s = CtlSetters()[size_t(row)];
  WPrms p;
  p.ctlFlags = 0x80000400;  // bits of no meaning stay as they are
  QCOMPARE(&s.set(p, true), &p);
  // For Bold, 0x80000400 becomes 0x80008400 and goes back to 0x80000400 when the flag is cleared.
  // A setter that assigned the word instead of changing one bit would lose the two foreign bits.
  QCOMPARE(p.ctlFlags, 0x80000400 | s.bit);
  QVERIFY((p.*s.test)());
  s.set(p, false);
  QCOMPARE(p.ctlFlags, 0x80000400u);
  QVERIFY(!(p.*s.test)());
  // A control flag setter must leave the separate window style word alone.
  QCOMPARE(int(p.winStyle), 0);
}

void TestWPrms::windowStyleSetters_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < int(WinSetters().size()); ++i) QTest::newRow(WinSetters()[i].name) << i;
}

void TestWPrms::windowStyleSetters() {
  QFETCH(int, row);
  const FlagSetter& s = WinSetters()[size_t(row)];
  WPrms p;
  // A bit that none of the table's setters owns, so a loss of it would show. For Dialog the word
  // goes from 0x80 to 0x82 and back.
  p.winStyle = 0x80;
  QCOMPARE(&s.set(p, true), &p);
  QCOMPARE(quint32(p.winStyle), 0x80 | s.bit);
  QVERIFY((p.*s.test)());
  s.set(p, false);
  QCOMPARE(int(p.winStyle), 0x80);
  QVERIFY(!(p.*s.test)());
  QCOMPARE(p.ctlFlags, 0u);

  // The bits without setters still have their tests.
  const BitTest unset[] = {{0x4, &WPrms::IsVertical},        {0x100, &WPrms::IsVScrollOn},
                           {0x200, &WPrms::IsVScrollOff},     {0x40000, &WPrms::IsShowInactive},
                           {0x80000, &WPrms::IsBoxOnTop},     {0x200000, &WPrms::IsMouseTransparent},
                           {0x800000, &WPrms::IsNoFocus}};
  // A fresh record for each bit: the test must be false on an empty word and true when just its
  // own bit is set.
  for (const BitTest& t : unset) {
    WPrms q;
    QVERIFY(!(q.*t.test)());
    q.ctlFlags = t.bit;
    QVERIFY((q.*t.test)());
  }
  WPrms q;
  // 0x480 is 0x80 and 0x400 together, the two window bits without setters.
  q.winStyle = 0x480;
  QVERIFY(q.IsSubWindow() && q.IsNoFocusWindow());
}

void TestWPrms::qtWindowFlags_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<int>("flags");
  QTest::newRow("none") << 0 << int(Qt::Widget);
  QTest::newRow("top level") << 0x1 << int(Qt::Window);
  QTest::newRow("dialog") << 0x2 << int(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  QTest::newRow("stay on top") << 0x4 << int(Qt::WindowStaysOnTopHint);
  QTest::newRow("tool") << 0x8 << int(Qt::Tool);
  QTest::newRow("popup") << 0x10 << int(Qt::Popup);
  QTest::newRow("frameless") << 0x20 << int(Qt::FramelessWindowHint);
  QTest::newRow("separate window") << 0x40 << int(Qt::Window);
  QTest::newRow("sub-window") << 0x80 << 0x13;
  // This style adds nothing to the Qt flags, so the result is the same as for no style at all.
  QTest::newRow("drag by background") << 0x100 << int(Qt::Widget);
  QTest::newRow("title only") << 0x200 << int(Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  QTest::newRow("no focus") << 0x400 << int(Qt::WindowDoesNotAcceptFocus);
  QTest::newRow("popup dialog") << 0x800 << 0xB;
  // 0x2c is 0x20, 0x8 and 0x4 together; the Qt flags of the single styles are simply combined.
  QTest::newRow("frameless tool on top")
      << 0x2c << int(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void TestWPrms::qtWindowFlags() {
  QFETCH(int, style);
  QFETCH(int, flags);
  WPrms p;
  p.winStyle = quint16(style);
  QCOMPARE(int(p.MakeQtWindowFlags()), flags);
}

void TestWPrms::geometrySetters() {
  WPrms p;
  QVERIFY(!p.IsRectGiven());
  // A rectangle set to zero is still given: margins of 0 are applied.
  QVERIFY(p.SetRect(0, 0, 0, 0).IsRectGiven());

  WPrms top;
  // Moving the top keeps the bottom edge in place: y goes from 10 to 4, so the height grows by 6,
  // from 30 to 36, and the bottom stays at 40.
  top.SetRect(1, 10, 5, 30).SetTop(4);
  QCOMPARE(top.rect.y, 4.0f);
  QCOMPARE(top.rect.height, 36.0f);

  WPrms onlyTop;
  QVERIFY(onlyTop.SetTop(3).IsRectGiven());

  WPrms h;
  // The sides get 7 in x and width while y stays 2. The height goes from 4 to 6, which is the sum
  // of the old y and height.
  h.SetRect(1, 2, 3, 4).SetHMargins(7);
  QCOMPARE(h.rect.x, 7.0f);
  QCOMPARE(h.rect.y, 2.0f);
  QCOMPARE(h.rect.width, 7.0f);
  QCOMPARE(h.rect.height, 6.0f);

  WPrms m;
  // All four members become 8, hence the sum of 32, and no mark other than the one for the
  // rectangle is set.
  m.SetMargins(8);
  QVERIFY(m.IsRectGiven());
  QCOMPARE(m.rect.x + m.rect.y + m.rect.width + m.rect.height, 32.0f);
  QCOMPARE(int(m.given), int(WPrms::kRectGiven));

  WPrms s;
  QVERIFY(!s.IsStyleGiven());
  // A style of 0 is also the default, so only the mark tells that it was set on purpose.
  QVERIFY(s.SetStyle(0).IsStyleGiven());
  QCOMPARE(int(s.given), int(WPrms::kStyleGiven));

  WPrms r;
  // The range has no mark in given. A range set to (0, 0) therefore looks the same as one that was
  // not set.
  r.SetRange(PointF(2, 5));
  QCOMPARE(QPointF(r.range), QPointF(2, 5));
  QCOMPARE(int(r.given), 0);
}

void TestWPrms::sizeAndPlacementSetters() {
  WPrms p;
  // SetMinWidth() replaces the width alone: (10, -2) becomes (20, -2), and the negative height is
  // kept.
  p.SetMinSize(10, -2).SetMaxSize(100, 50).SetMinWidth(20);
  QCOMPARE(QSize(p.minSize), QSize(20, -2));
  QCOMPARE(QSize(p.maxSize), QSize(100, 50));
  // Writes the same size to minimum and maximum and overwrites what was there, including the
  // width, which becomes 0.
  p.SetFixedSize(Size(0, 30));
  QCOMPARE(QSize(p.minSize), QSize(0, 30));
  QCOMPARE(QSize(p.maxSize), QSize(0, 30));

  WPrms c;
  // Easy to confuse with SetCentered(): this spelling sets the placement to 1, while the other one
  // changes alignment bits.
  QCOMPARE(c.SetCentred().placement, 1);
  // Does two things at once: it stores the placement and sets the InParent flag.
  c.SetPlacementInParent(4);
  QCOMPARE(c.placement, 4);
  QVERIFY(c.IsInParent());

  WPrms k;
  // Even SetCheck(false) makes the control checkable; the argument decides only about the checked
  // bit.
  k.SetCheck(false);
  QCOMPARE(k.ctlFlags, quint32(WPrms::kCheckable));
  k.SetCheck(true);
  QCOMPARE(k.ctlFlags, quint32(WPrms::kCheckable | WPrms::kChecked));

  WPrms n;
  // Zero spacing and button role 0 must be stored as given and not be turned back into the default
  // of -1.
  n.SetStretch(3).SetSpacing(0).SetColSpan(2).SetGridColumns(4).SetButtonRole(0);
  QCOMPARE(int(n.stretch), 3);
  QCOMPARE(int(n.spacing), 0);
  QCOMPARE(int(n.colSpan), 2);
  QCOMPARE(int(n.gridColumns), 4);
  QCOMPARE(int(n.buttonRole), 0);
}

void TestWPrms::alignmentSetters() {
  WPrms p;
  p.AlignRight().AlignTop();
  QCOMPARE(int(p.alignment), 0x22);
  // The Align setters add bits and do not take back the opposite side: 0x22 plus 0x1, 0x4, 0x40
  // and 0x80 gives 0xe7.
  p.AlignLeft().AlignHCenter().AlignBottom().AlignVCenter();
  QCOMPARE(int(p.alignment), 0xe7);
  WPrms c;
  // Centring adds both centre bits, 0x84, to the top bit 0x20, which gives 0xa4. Switching it off
  // removes just these two and leaves 0x20.
  c.AlignTop().SetCentered(true);
  QCOMPARE(int(c.alignment), 0xa4);
  c.SetCentered(false);
  QCOMPARE(int(c.alignment), 0x20);
}

void TestWPrms::widthForText() {
  QFont font;
  const QFontMetrics metrics(font);
  WPrms p;
  // Replaces both widths and keeps both heights, 22 and 33. With -1 as the second argument the
  // text width grows by 6.
  p.SetMinSize(1, 22).SetMaxSize(2, 33).SetWidthForText(font, -1, "Sample text");
  const int width = metrics.horizontalAdvance("Sample text") + 6;
  QCOMPARE(QSize(p.minSize), QSize(width, 22));
  QCOMPARE(QSize(p.maxSize), QSize(width, 33));

  WPrms v;
  // With no text passed, the value's own text "12345" is measured, and with 0 as the second
  // argument nothing is added to the width.
  v.SetValue(QVariant(QString("12345"))).SetWidthForText(font, 0, String());
  QCOMPARE(v.maxSize.x, metrics.horizontalAdvance("12345"));
}

void TestWPrms::contentsMargins_data() {
  QTest::addColumn<QRectF>("rect");
  QTest::addColumn<QList<int>>("margins");  // left, top, right, bottom
  // The right and bottom margins are the rectangle's right and bottom edges.
  QTest::newRow("margins 4") << QRectF(4, 4, 4, 4) << QList<int>{4, 4, 8, 8};
  // Right is 38 + 38 = 76 and bottom is 20 + 12 = 32; the width and the height are not used as
  // margins directly.
  QTest::newRow("title margins") << QRectF(38, 20, 38, 12) << QList<int>{38, 20, 76, 32};
  QTest::newRow("zero") << QRectF(0, 0, 0, 0) << QList<int>{0, 0, 0, 0};
  // The edges are added up before truncation: 1.7 + 0.6 = 2.3 gives a right margin of 2.
  // Truncating the parts first would give 1 + 0 = 1.
  QTest::newRow("fractions truncate") << QRectF(1.7f, 2.9f, 0.6f, 0.05f) << QList<int>{1, 2, 2, 2};
  // The left edge -1.5 becomes -1 and the bottom 0 - 2.5 becomes -2; rounding down would give -2
  // and -3.
  QTest::newRow("negative truncates toward zero") << QRectF(-1.5f, 0, 0, -2.5f) << QList<int>{-1, 0, -1, -2};
}

void TestWPrms::contentsMargins() {
  QFETCH(QRectF, rect);
  QFETCH(QList<int>, margins);
  WPrms p;
  // QRectF stores doubles. The fractional rows are written as float literals, so casting back
  // returns exactly the float that was meant.
  p.SetRect(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()));
  const QMargins m = p.ContentsMargins();
  // The extra parentheses keep the commas of the list from being taken as separators of the
  // macro's arguments.
  QCOMPARE((QList<int>{m.left(), m.top(), m.right(), m.bottom()}), margins);
}

void TestWPrms::sizesInLines_data() {
  QTest::addColumn<QSize>("given");
  QTest::addColumn<int>("lines");  // 0: the height stays as given
  QTest::newRow("not set") << QSize(0, 0) << 0;
  QTest::newRow("pixels") << QSize(120, 30) << 0;
  QTest::newRow("one line") << QSize(50, -1) << 1;
  QTest::newRow("two lines") << QSize(0, -2) << 2;
  // Widths are never lines, even negative ones.
  QTest::newRow("negative width kept") << QSize(-3, -3) << 3;
}

void TestWPrms::sizesInLines() {
  QFETCH(QSize, given);
  QFETCH(int, lines);
  QFont font;
  font.setPixelSize(13);
  // The height of one line is cut to an int before it is multiplied. Two lines are therefore twice
  // the cut height, which can be less than the cut height of both together.
  const int line = int(QFontMetricsF(font).size(0, "Aj").height());
  QVERIFY(line > 0);
  const QSize expected(given.width(), lines > 0 ? lines * line : given.height());
  QCOMPARE(QSize(WPrms::SizeInPixels(Size(given), font)), expected);
}

void TestWPrms::copiesEveryField() {
  const WPrms full = FullWPrms();
  // Guards the checks below: a field left at its default would look copied even if the copy forgot
  // it. The joined names make a failure say which fields are meant.
  QCOMPARE(CompareWPrms(full, WPrms()).same.join(", "), QString());
  const WPrms built(full);
  QCOMPARE(CompareWPrms(built, full).differ.join(", "), QString());
  // Built first and assigned afterwards, so this goes through the assignment operator and not the
  // copy constructor tested above.
  WPrms assigned;
  assigned = full;
  QCOMPARE(CompareWPrms(assigned, full).differ.join(", "), QString());
  // Pointers are shared, not duplicated.
  QCOMPARE(assigned.font, &someFont);
  QCOMPARE(assigned.variantSource, &someVariant);

  // Through a reference, as a self-assignment happens in real code.
  const WPrms& same = assigned;
  // Each field must survive this; an assignment that cleared the target before reading the source
  // would lose them.
  assigned = same;
  QCOMPARE(CompareWPrms(assigned, full).differ.join(", "), QString());
}

void TestWPrms::controlDefinitionCopiesItsRecord() {
  WPrms prms = FullWPrms();
  const CtlDef def(IdNum(42), prms);
  // Changes the source after the definition was built. The definition must still match a newly
  // filled record, which shows that it keeps its own copy.
  prms.SetCaption("changed later");
  QCOMPARE(def.id.Get(), 42);
  QCOMPARE(CompareWPrms(def.prms, FullWPrms()).differ.join(", "), QString());
  CtlDef copy;
  copy = def;
  QCOMPARE(copy.id.Get(), 42);
  QCOMPARE(CompareWPrms(copy.prms, def.prms).differ.join(", "), QString());
}

void TestWPrms::hoverResetAndDelay() {
  {
    // Built before this test creates its System, so the delay is the fixed 1000 ms.
    const HoverParms h;
    QCOMPARE(h.delayMs, 1000);
    QCOMPARE(h.id.Get(), 0);
    QCOMPARE(h.item, -1);
    QCOMPARE(h.column, -1);
  }
  // From here on a new HoverParms takes its delay from this System, so it has to live until the
  // last comparison.
  System system;
  HoverParms h;
  QCOMPARE(h.delayMs, system.HoverDelayMs());
  h.target = reinterpret_cast<AWidget*>(&someFont);
  h.control = reinterpret_cast<AWidget*>(&someVariant);
  h.id = IdNum(5);
  h.item = 3;
  h.column = 2;
  h.pos = PointF(1, 2);
  h.area = Rect(1, 2, 3, 4);
  h.options = HoverParms::kOwnerDrawn;
  h.delayMs = 200;
  const HoverParms copy(h);
  QCOMPARE(CompareHover(h, HoverParms()).same.join(", "), QString());
  QCOMPARE(CompareHover(copy, h).differ.join(", "), QString());
  h.Reset();
  // Reset() must bring back the delay too, so the record is compared with a newly built one and
  // not with the constant 1000.
  QCOMPARE(CompareHover(h, HoverParms()).differ.join(", "), QString());
  QVERIFY(h.target == nullptr && h.control == nullptr && h.area.IsNull() && h.options == 0);
}

void TestWPrms::otherRecordsCopyEveryField() {
  QFont font;
  TextParms t;
  t.font = &font;
  t.rect = RectF(1, 2, 3, 4);
  t.rect2 = RectF(5, 6, 7, 8);
  t.sampleText = "Aj";
  t.margin = PointF(2, 3);
  t.opacity = 0.5f;
  t.textColor = Color(1, 2, 3);
  t.boxColor = Color(4, 5, 6);
  t.boxOpacity = 0.25f;
  t.shadowOffset = 2;
  t.shadowOpacity = 0.3f;
  t.highlightOffset = 1;
  t.highlightColor = Color(7, 8, 9);
  t.haloSize = 3;
  t.haloStrength = 0.4f;
  t.haloColor = Color(10, 11, 12);
  t.haloOffset = 5;
  t.fontSizeFactor = 2;
  t.sizeFactor = 3;
  t.options = 6;
  t.flags = 0x84;
  const TextParms tc(t);
  QCOMPARE(CompareText(t, TextParms()).same.join(", "), QString());
  QCOMPARE(CompareText(tc, t).differ.join(", "), QString());
  XtraText x;
  // Assigns only the base part. The fields for which XtraText has its own defaults must then hold
  // the values of t like the others.
  static_cast<TextParms&>(x) = t;
  QCOMPARE(CompareText(x, t).differ.join(", "), QString());

  GraphicsParms g;
  g.rect = RectF(1, 1, 2, 2);
  g.scale = 2;
  g.mirror = Point(1, 1);
  // The two colour setters also switch on useColour and gradient, so only the other two flags are
  // set by hand below.
  g.SetColour(Color(1, 2, 3)).SetSecondColour(Color(4, 5, 6));
  g.brush = QBrush(Qt::red);
  g.weight = 3;
  g.noAntialias.Set(true);
  g.useBrush.Set(true);
  GraphicsParms gc;
  gc = g;
  QCOMPARE(CompareGraphics(g, GraphicsParms()).same.join(", "), QString());
  QCOMPARE(CompareGraphics(gc, g).differ.join(", "), QString());

  StdDirParms s;
  s.orgSubFolder.Set(true);
  s.appSubFolder.Set(true);
  s.collectAll.Set(true);
  s.create.Set(true);
  s.neverCreate.Set(true);
  s.locations << "one" << "two";
  s.subFolder = "Sub";
  const StdDirParms sc(s);
  QCOMPARE(CompareStdDir(s, StdDirParms()).same.join(", "), QString());
  QCOMPARE(CompareStdDir(sc, s).differ.join(", "), QString());
  QVERIFY(sc.locations.At(0) != s.locations.At(0));  // its own copies

  VersionParms v;
  v.flags = 0x5;
  QCOMPARE(int(VersionParms(v).flags), 5);

  ProbeObject object;
  ObjectParms o;
  o.all.Set(true);
  o.objects.Add(&object);
  ObjectParms oc;
  // The target starts with an entry of its own, so the count of 1 after the assignment shows that
  // the list is replaced and not extended.
  oc.objects.Add(nullptr);
  oc = o;
  QCOMPARE(oc.all.word, 1u);
  QCOMPARE(oc.objects.Count(), 1);
  // The list holds the same object as its source; the object itself is not duplicated.
  QCOMPARE(oc.objects.At(0), static_cast<Object*>(&object));

  GestParms e(PointGlobal(1, 2), 77);
  e.fromMouse.Set(true);
  e.released.Set(true);
  e.refused.Set(true);
  e.target = &object;
  e.local = PointF(3, 4);
  e.screen = PointGlobal(5, 6);
  e.name = "mouse";
  const GestParms ec(e);
  // Position and value come from the constructor; they too must differ from those of an empty
  // GestParms.
  QCOMPARE(CompareGest(e, GestParms()).same.join(", "), QString());
  QCOMPARE(CompareGest(ec, e).differ.join(", "), QString());
}

void TestWPrms::graphicsColoursMarkThemselvesGiven() {
  GraphicsParms g;
  // Setting the first colour marks only that colour as used; the gradient mark comes with the
  // second colour.
  QCOMPARE(&g.SetColour(Color(255, 0, 0)), &g);
  QVERIFY(g.useColour.IsSet());
  QVERIFY(!g.gradient.IsSet());
  g.SetSecondColour(Color(0, 0, 255));
  QVERIFY(g.gradient.IsSet());
  // Clearing the marks does not touch the stored colours, so the red set at the start is still
  // there.
  g.SetUseColour(false).SetGradient(false);
  QVERIFY(!g.useColour.IsSet() && !g.gradient.IsSet());
  QCOMPARE(QColor(g.colour), QColor(255, 0, 0));
}

ZE4_TEST(TestWPrms)
#include "test_WPrms.moc"
