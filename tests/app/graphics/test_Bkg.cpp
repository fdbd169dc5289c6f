/*
 * Checks how a Bkg background is read from text, written back, filled from defaults and settings,
 * built into a texture tile and painted. Most table-driven tests feed a text to a new Bkg and
 * compare the parsed fields, some also the text written back, while the later tests paint into
 * small Images and read the pixels. The texture-file list, the settings hook, the error reporter
 * and the shared random generator are process-wide. init therefore empties the file list and
 * installs a capturing reporter before a test, and small scopes put lists and settings in place
 * for single tests.
 */
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Painter.h"
#include "app/AppSeams.h"
#include "app/graphics/Bkg.h"
#include "image/paint/ImagePaint.h"
#include "app/options/UserOptions.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

namespace {
const int kWhite = 0xFFFFFF;

// The texture-file list for one test; empty again afterwards.
class FilesScope {
 public:
  explicit FilesScope(const QStringList& files) { TextureFiles::Set(files); }
  // The list is emptied, not put back to what it was, so an inner scope would also clear the list
  // of an outer one.
  ~FilesScope() { TextureFiles::Set(QStringList()); }
};

// The settings text for one test, through the background's seam.
QString settingsValue;
// The argument is ignored, so every lookup gets the same text while a SettingsScope lives.
String SettingsText(const String&) { return settingsValue; }
class SettingsScope {
 public:
  explicit SettingsScope(const QString& text) {
    settingsValue = text;
    // The text is stored before the hook is set, and the destructor removes the hook before
    // clearing the text, so a lookup through the hook finds the text in place.
    AppSeams::bkgSettingsText = &SettingsText;
  }
  ~SettingsScope() {
    AppSeams::bkgSettingsText = nullptr;
    settingsValue.clear();
  }
};

// Window -1 is the puzzle's own, and with key 0 it has an empty settings name, as the settingsName
// table shows.
std::unique_ptr<Bkg> NewBkg(int win = -1) { return std::unique_ptr<Bkg>(new Bkg(WinId(win), 0)); }

// The content is filler and not a picture, so this suits only tests that look at names, kinds and
// sizes. A failing QVERIFY returns from Touch alone; the calling test is marked failed but runs
// on.
void Touch(const QString& path, int bytes = 4) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(bytes, 'x'));
}

// Rows are compared over width times bytes per pixel, so padding at a row's end does not count.
// The format check comes first because the byte count of image a is used for both.
bool SameBytes(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (memcmp(a.PixelAt(0, y), b.PixelAt(0, y), size_t(a.Width() * a.BytesPerPixel())) != 0) return false;
  return true;
}

// Errors that reach the player during a test, by code and detail.
QStringList reports;
// Each entry is the code, a space and the detail, for example "382 /dev/zero", which
// refusedFileFallsBackToDefault compares literally.
void CaptureReport(ErrorData& record, const String&) {
  reports << QString("%1 %2").arg(record.Code().Value()).arg(record.Detail());
  record.SetFlag(ErrorData::Reported);
}
ReportErrorFn previousReporter = nullptr;

const QString kEscapedPath = EscapePath("/home/a-b/c.d\\e:f");
}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init before and cleanup after each run.
class TestBkg : public QObject {
  Q_OBJECT

 private slots:
  // Scaled drawing is the painter library's, as in the program.
  void initTestCase() { PlugImagePainter(); }
  // With the list empty, a tex_ name finds no file unless the test sets up a FilesScope.
  void init() {
    TextureFiles::Set(QStringList());
    reports.clear();
    previousReporter = SetErrorReporter(CaptureReport);
  }
  // The reporter saved by init goes back even after a failed comparison, since Qt Test calls
  // cleanup in that case too.
  void cleanup() { SetErrorReporter(previousReporter); }

  // The first form is the colours, an optional "[" with the third colour, then "/Texture:" with
  // the texture part. Without a "*" number the contrast is 0.
  void firstTextForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color1");
    QTest::addColumn<int>("color2");  // -1: unchanged
    QTest::addColumn<int>("color3");  // -1: none
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<QString>("written");  // empty: the text itself
    QTest::newRow("default texture") << "16777215,0/Texture:Stucco*15" << kWhite << 0 << -1 << 4 << 15 << "";
    QTest::newRow("frame colour") << "16777215,0[255/Texture:Stucco*15" << kWhite << 0 << 255 << 4 << 15 << "";
    // The name is matched in any case but written back in its one fixed spelling.
    QTest::newRow("name without case") << "0,65280/Texture:hOrLiNeS" << 0 << 65280 << -1 << 3 << 0
                                       << "0,65280/Texture:HorLines";
    QTest::newRow("one colour") << "255/Texture:Noise" << 255 << -1 << -1 << 5 << 0 << "";
    // An unknown name gives kind -1 yet keeps its contrast, so the text written back has an empty
    // name before "*4".
    QTest::newRow("unknown name") << "1,2/Texture:Marble*4" << 1 << 2 << -1 << -1 << 4 << "1,2/Texture:*4";
    QTest::newRow("stored texture with options") << "1,2/Texture:@bag@*" << 1 << 2 << -1 << 9 << 0 << "";
    QTest::newRow("file texture") << "1,2/Texture:@f@" + kEscapedPath + "*c*m*z50.0" << 1 << 2 << -1 << 10 << 0
                                  << "";
  }
  void firstTextForm() {
    QFETCH(QString, text);
    QFETCH(int, color1);
    QFETCH(int, color2);
    QFETCH(int, color3);
    QFETCH(int, kind);
    QFETCH(int, contrast);
    QFETCH(QString, written);
    auto bkg = NewBkg(7);  // a tray whose colour two the defaults leave alone
    // The marker value shows whether FromText touched colour two: the "one colour" row must leave
    // 0x123456 in place and the two-colours flag off.
    ColorFromInt(bkg->color2, 0x123456);
    bkg->FromText(text);
    QCOMPARE(ColorToInt(bkg->color1), color1);
    QCOMPARE(ColorToInt(bkg->color2), color2 < 0 ? 0x123456 : color2);
    QCOMPARE(bool(bkg->flags & Bkg::FlagTwoColors), color2 >= 0);
    QCOMPARE(bkg->color3.isValid(), color3 >= 0);
    if (color3 >= 0) QCOMPARE(ColorToInt(bkg->color3), color3);
    QCOMPARE(bkg->tex.kind, kind);
    QCOMPARE(bkg->contrast, contrast);
    // The round trip is compared only for rows that give colour two; "one colour" stops at the
    // fields.
    if (color2 >= 0) QCOMPARE(QString(bkg->ToText()), written.isEmpty() ? text : written);
  }

  // These rows feed the part after "/Texture:" directly to the parser. An index of -1 means no
  // entry of the texture-file list is used, and a zoom of 100 is what stays when no "z" option is
  // given.
  void texturePart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<bool>("colorize");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("written");
    QTest::newRow("contrast") << "Stucco*15" << 4 << -1 << 15 << false << false << 100 << "Stucco*15";
    // Hexadecimal is accepted on reading, but writing is decimal: 0x10 comes back as 16.
    QTest::newRow("hex contrast") << "Lines*0x10" << 2 << -1 << 16 << false << false << 100 << "Lines*16";
    // The fraction is cut off, not rounded: 12.7 becomes 12.
    QTest::newRow("real contrast") << "Lines*12.7" << 2 << -1 << 12 << false << false << 100 << "Lines*12";
    QTest::newRow("negative contrast") << "Blobs*-20" << 6 << -1 << -20 << false << false << 100 << "Blobs*-20";
    // The c and m options set the fields for a procedural texture too, but are written only for
    // stored and file textures, so here they vanish from the text.
    QTest::newRow("flags only for custom") << "Noise*c*m" << 5 << -1 << 0 << true << true << 100 << "Noise";
    QTest::newRow("stored plain") << "@bag@" << 9 << -1 << 0 << false << false << 100 << "@bag@";
    QTest::newRow("stored with options") << "@bag@*c" << 9 << -1 << 0 << true << false << 100 << "@bag@*c";
    // A file texture is written with a closing "*" even without options, whereas the plain stored
    // texture above is written without one.
    QTest::newRow("file plain") << "@f@" + kEscapedPath << 10 << -1 << 0 << false << false << 100
                                << "@f@" + kEscapedPath + "*";
    // The fraction is lost on the round trip: z33.9 comes back as z33.0.
    QTest::newRow("file zoom fraction") << "@f@" + kEscapedPath + "*z33.9" << 10 << -1 << 0 << false << false << 33
                                        << "@f@" + kEscapedPath + "*z33.0";
    // The lookup ignores case and extension: "TEX_1" finds /r/Tex_1.jpg at index 1 and is written
    // back in the file's own spelling.
    QTest::newRow("texture file") << "TEX_1*20" << 8 << 1 << 20 << false << false << 100 << "Tex_1*20";
    // A tex_ name missing from the list falls back to Lines, kind 2, unlike an unknown plain name,
    // which gives kind -1.
    QTest::newRow("missing texture file") << "tex_9" << 2 << -1 << 0 << false << false << 100 << "Lines";
    QTest::newRow("gradient") << "ColorDegradeH" << 1 << -1 << 0 << false << false << 100 << "ColorDegradeH";
  }
  void texturePart() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, contrast);
    QFETCH(bool, colorize);
    QFETCH(bool, mirror);
    QFETCH(int, zoom);
    QFETCH(QString, written);
    FilesScope files(QStringList() << "/r/tex_a.png" << "/r/Tex_1.jpg");
    auto bkg = NewBkg();
    ParseTexturePart(*bkg, text);
    QCOMPARE(bkg->tex.kind, kind);
    QCOMPARE(bkg->tex.index, index);
    QCOMPARE(bkg->contrast, contrast);
    QCOMPARE(bkg->colorize, colorize);
    QCOMPARE(bkg->mirror, mirror);
    QCOMPARE(int(bkg->zoom), zoom);
    QCOMPARE(QString(TexturePartText(*bkg)), written);
  }

  // The path contains each character of the pattern at least once, so an escape that missed one
  // would fail here. The original path must come back both from UnescapePath and from parsing the
  // "@f@" form.
  void escapedPathHoldsNoSeparator() {
    const String path = "/home/a-b/c.d\\e:f";
    QVERIFY(!kEscapedPath.contains(QRegularExpression("[:/.\\-\\\\]")));
    QCOMPARE(UnescapePath(kEscapedPath), path);
    auto bkg = NewBkg();
    ParseTexturePart(*bkg, "@f@" + kEscapedPath);
    QCOMPARE(bkg->tex.path, path);
  }

  // In the second form the texture follows the colours after a comma or an "@". A text that begins
  // with "@" has no colours, and spaces around it are ignored.
  void secondTextForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color1");  // -1: unchanged
    QTest::addColumn<int>("color2");  // -1: unchanged
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("contrast");
    QTest::newRow("colours and texture") << "16777215,0,Stucco*15" << kWhite << 0 << 4 << 15;
    QTest::newRow("texture alone") << " @Noise " << -1 << -1 << 5 << 0;
    QTest::newRow("one colour") << "255@Blobs" << 255 << -1 << 6 << 0;
    // The first "@" is the separator; what remains, "@bag@*", is the stored texture.
    QTest::newRow("stored texture alone") << "@@bag@*" << -1 << -1 << 9 << 0;
    // Without a texture the default applies: Stucco, kind 4, with contrast 15.
    QTest::newRow("colours only") << "1,2" << 1 << 2 << 4 << 15;
  }
  void secondTextForm() {
    QFETCH(QString, text);
    QFETCH(int, color1);
    QFETCH(int, color2);
    QFETCH(int, kind);
    QFETCH(int, contrast);
    auto bkg = NewBkg(7);
    ColorFromInt(bkg->color1, 0x111111);
    ColorFromInt(bkg->color2, 0x222222);
    bkg->flags |= Bkg::FlagTwoColors;
    bkg->FromAltText(text);
    QCOMPARE(ColorToInt(bkg->color1), color1 < 0 ? 0x111111 : color1);
    QCOMPARE(ColorToInt(bkg->color2), color2 < 0 ? 0x222222 : color2);
    // The flag was set beforehand, so this tells three cases apart: two colours set it, one colour
    // clears it, and no colours leave it as it was.
    QCOMPARE(bool(bkg->flags & Bkg::FlagTwoColors), color2 >= 0 || color1 < 0);
    QCOMPARE(bkg->tex.kind, kind);
    QCOMPARE(bkg->contrast, contrast);
  }

  // The clipboard text carries the background twice: "/bkClr:" names tex_0.jpg in place of the
  // texture, and "/Bk5:" holds the real one in the second form. The reader must end up with Noise,
  // so the second part decides the texture.
  void clipboardExchange() {
    auto bkg = NewBkg();
    bkg->FromText("16777215,0/Texture:Noise");
    QCOMPARE(QString(bkg->ClipboardText()), QString("/bkClr:16777215,0/Texture:tex_0.jpg /Bk5:@Noise"));
    auto other = NewBkg();
    other->FromClipboardText("  " + bkg->ClipboardText() + "\n");
    QCOMPARE(ColorToInt(other->color1), kWhite);
    QCOMPARE(ColorToInt(other->color2), 0);
    QCOMPARE(other->tex.kind, 5);
    // The keywords are matched in any case. The first part is empty and the second has no colours,
    // so the white set by the earlier text must survive.
    other->FromClipboardText("/BKCLR:/bk5:@Blobs*3");
    QCOMPARE(other->tex.kind, 6);
    QCOMPARE(other->contrast, 3);
    QCOMPARE(ColorToInt(other->color1), kWhite);
  }

  // The first text has no texture of its own. With the last argument true the separately given
  // HorLines is ignored and the default holds; with false it is taken.
  void legacyRules() {
    auto bkg = NewBkg();
    bkg->FromText("1,2", "HorLines*3", false, true);
    QCOMPARE(bkg->tex.kind, 4);
    QCOMPARE(bkg->contrast, 15);
    bkg->FromText("1,2", "HorLines*3", false, false);
    QCOMPARE(bkg->tex.kind, 3);
    QVERIFY(Bkg::IsOldPuzzleVersion("5.2.6.3"));
    QVERIFY(Bkg::IsOldPuzzleVersion("4.9"));
    QVERIFY(!Bkg::IsOldPuzzleVersion("5.2.6.4"));
    QVERIFY(!Bkg::IsOldPuzzleVersion("5.10"));
  }

  // With the third argument of FromText true, old tex_ names map to procedural kinds without
  // consulting the file list, which is empty here. For tex_2 the distance between the colours
  // decides: white and black give kind 4, two near greys give kind 2. Contrast ends as 0 even for
  // "*5".
  void legacyTextureFile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color1");
    QTest::addColumn<int>("color2");
    QTest::addColumn<int>("kind");
    QTest::newRow("tex_1") << "tex_1*5" << kWhite << 0 << 3;
    QTest::newRow("tex_8") << "tex_8" << kWhite << 0 << 3;
    QTest::newRow("tex_4") << "tex_4" << kWhite << 0 << 5;
    QTest::newRow("tex_6") << "tex_6" << kWhite << 0 << 4;
    QTest::newRow("far colours") << "tex_2" << kWhite << 0 << 4;
    QTest::newRow("near colours") << "tex_2" << 0x808080 << 0x707070 << 2;
  }
  void legacyTextureFile() {
    QFETCH(QString, text);
    QFETCH(int, color1);
    QFETCH(int, color2);
    QFETCH(int, kind);
    auto bkg = NewBkg();
    bkg->FromText(QString("%1,%2/Texture:%3").arg(color1).arg(color2).arg(text), String(), true);
    QCOMPARE(bkg->tex.kind, kind);
    QCOMPARE(bkg->contrast, 0);
    // Only the "near colours" row gets here. Its greys start about 0.06 apart in lightness, 0.50
    // against 0.44, so a gap above 0.1 proves that colour two was moved.
    if (kind == 2) {
      // Close colours are pulled apart: colour one is light, so colour two darkens.
      QVERIFY(Hsl(bkg->color2).lightness < Hsl(bkg->color1).lightness - 0.1f);
      QCOMPARE(ColorToInt(bkg->color1), color1);
    }
  }

  // The key selects the name, and only the tray key adds the window number.
  void settingsName_data() {
    QTest::addColumn<int>("win");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("tray 3") << 3 << int(Bkg::KeyTray) << "tray3";
    QTest::newRow("tray 99") << 99 << int(Bkg::KeyTray) << "tray99";
    QTest::newRow("puzzle") << -1 << int(Bkg::KeyPuzzle) << "puz";
    QTest::newRow("no puzzle") << -1 << int(Bkg::KeyNoPuzzle) << "nopuz";
    QTest::newRow("editor") << 100 << int(Bkg::KeyEditor) << "editor";
    QTest::newRow("no key") << -1 << 0 << "";
  }
  void settingsName() {
    QFETCH(int, win);
    QFETCH(int, key);
    QFETCH(QString, name);
    Bkg bkg(WinId(win), key);
    QCOMPARE(QString(bkg.SettingsName()), name);
  }

  void defaultsAndSettings() {
    {
      Bkg tray7(WinId(7), 0);
      ColorFromInt(tray7.color2, 0x123456);
      tray7.color1 = Color(1, 2, 3);
      // Reset brings back white, Stucco*15 and mirroring, but leaves a tray's colour two as it
      // was.
      QVERIFY(tray7.Reset(true));
      QCOMPARE(ColorToInt(tray7.color1), kWhite);
      QCOMPARE(ColorToInt(tray7.color2), 0x123456);
      QCOMPARE(QString(TexturePartText(tray7)), QString("Stucco*15"));
      QVERIFY(tray7.mirror);
    }
    SettingsScope settings("255,0/Texture:Noise");
    // The constructor itself reads the settings text, so Noise is in place without a further call.
    Bkg board(WinId(-1), Bkg::KeyPuzzle);
    QCOMPARE(board.tex.kind, 5);
    // While held, a new key keeps what the holder set.
    board.holdCount = 1;
    // Blobs and colour 1 differ from the settings text, so if SetKey reloaded the settings despite
    // the hold, kind 5 and colour 255 would show.
    board.FromText("1,2/Texture:Blobs");
    board.SetKey(Bkg::KeyNoPuzzle);
    QCOMPARE(board.key, int(Bkg::KeyNoPuzzle));
    QCOMPARE(board.tex.kind, 6);
    QCOMPARE(ColorToInt(board.color1), 1);
    QVERIFY(!board.Reset(false));
  }

  void readsTheUserOption() {
    apptest::SettingsWorld world;
    UserOptions user;
    UserOptions* prior = UserOptions::Current();
    UserOptions::SetCurrent(&user);
    user.defaultBkg.SetListEntry("tray3", ::Value("65280,255/Texture:Blobs"));
    Bkg tray3(WinId(3), Bkg::KeyTray);
    Bkg tray4(WinId(4), Bkg::KeyTray);
    // The constructors have already read the options, so the earlier pointer goes back before the
    // comparisons. A failing QCOMPARE returns at once and would otherwise leave Current pointing
    // at the local user.
    UserOptions::SetCurrent(prior);
    QCOMPARE(ColorToInt(tray3.color1), 65280);
    QCOMPARE(tray3.tex.kind, 6);
    QCOMPARE(ColorToInt(tray4.color1), kWhite);
    // There is no "tray4" entry, so the defaults apply.
    QCOMPARE(tray4.tex.kind, 4);
  }

  void backgroundOfWindow() {
    // Being static, the array can be used in the lambda below without a capture.
    static Bkg* trays[2] = {nullptr, nullptr};
    Bkg puzzle(WinId(-1), 0), desk(WinId(100), 0), tray1(WinId(1), 0);
    trays[1] = &tray1;
    Bkg::puzzleBkg = &puzzle;
    Bkg::deskBkg = &desk;
    Bkg::trayBkg = [](int n) { return n >= 0 && n < 2 ? trays[n] : nullptr; };
    QCOMPARE(Bkg::OfWin(WinId(-1)), &puzzle);
    // A mirror board shares the background of the puzzle.
    QCOMPARE(Bkg::OfWin(WinId::MirrorBoard(2)), &puzzle);
    QCOMPARE(Bkg::OfWin(WinId(100)), &desk);
    QCOMPARE(Bkg::OfWin(WinId(1)), &tray1);
    // Slot 0 holds null, and OfWin hands that on to its caller.
    QVERIFY(!Bkg::OfWin(WinId(0)));
    // These point at locals of this test, so they must not stay set after it.
    Bkg::puzzleBkg = Bkg::deskBkg = nullptr;
    Bkg::trayBkg = nullptr;
  }

  void textureFileList() {
    QTemporaryDir res, global;
    for (const char* name : {"tex_b.png", "tex_a.jpg", "other.png"}) Touch(res.filePath(name));
    for (const char* name : {"TEX_A.png", "tex_c.png"}) Touch(global.filePath(name));
    // Only tex_ names count, sorted within each folder, with earlier folders first. TEX_A.png is
    // dropped because tex_a.jpg from the first folder already has that name, ignoring case and
    // extension.
    QStringList files = TextureFiles::Collect(QStringList() << res.path() << global.path());
    QCOMPARE(files, QStringList() << res.filePath("tex_a.jpg") << res.filePath("tex_b.png")
                                  << global.filePath("tex_c.png"));
    // That makes 33 candidates, two from the first folder and 31 from the second. The list is cut
    // at MaxFiles and still starts with the first folder.
    for (int i = 0; i < 30; ++i) Touch(global.filePath(QString("tex_x%1.png").arg(i, 2, 10, QChar('0'))));
    files = TextureFiles::Collect(QStringList() << res.path() << global.path());
    QCOMPARE(files.size(), int(TextureFiles::MaxFiles));
    QCOMPARE(files.first(), res.filePath("tex_a.jpg"));
  }

  void menuIds() {
    FilesScope files(QStringList() << "/r/tex_a.png" << "/r/tex_b.png");
    TexId tex;
    tex.FromMenuId(TexId::MenuFirst + 4, String());
    QCOMPARE(tex.kind, 4);
    // Low offsets are the built-in kinds and the files follow them. With two files listed, offset
    // 8 is the second one, index 1, and offset 9 is already past the end.
    tex.FromMenuId(TexId::MenuFirst + 8, String());
    QCOMPARE(tex.kind, 8);
    QCOMPARE(tex.index, 1);
    QCOMPARE(QString(TextureFiles::Path(tex)), QString("/r/tex_b.png"));
    tex.FromMenuId(TexId::MenuFirst + 9, String());  // past the list: unchanged
    QCOMPARE(tex.index, 1);
    tex.FromMenuId(TexId::MenuCustom, "/p/x.png");
    QCOMPARE(tex.kind, 10);
    QCOMPARE(QString(TextureFiles::Path(tex)), QString("/p/x.png"));
    tex.FromMenuId(TexId::MenuBag, String());
    QCOMPARE(tex.kind, 9);
  }

  void proceduralTilesRepeat_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("Lines") << 2;
    QTest::newRow("HorLines") << 3;
    QTest::newRow("Stucco") << 4;
    QTest::newRow("Noise") << 5;
    QTest::newRow("Blobs") << 6;
  }
  void proceduralTilesRepeat() {
    QFETCH(int, kind);
    RandomGen one, two, three;
    // Equal seeds must give identical tiles, and the neighbouring seed 78 a different one, which
    // rules out a texture that ignores its generator.
    one.Seed(77);
    two.Seed(77);
    three.Seed(78);
    std::unique_ptr<Image> a(MakeProceduralTexture(kind, one, 128));
    std::unique_ptr<Image> b(MakeProceduralTexture(kind, two, 128));
    std::unique_ptr<Image> c(MakeProceduralTexture(kind, three, 128));
    QVERIFY(a && b && c);
    QCOMPARE(a->Width(), 128);
    QCOMPARE(a->Height(), 128);
    QCOMPARE(a->Format(), 3);
    QVERIFY(SameBytes(*a, *b));
    QVERIFY(!SameBytes(*a, *c));
  }

  void textureLeavesSharedGeneratorAlone() {
    auto bkg = NewBkg();
    // The first draw notes what seed 4242 yields next. After reseeding, a tile is made before the
    // same draw; had it taken a number from the shared generator or reseeded it, the result would
    // differ.
    Randomize(4242);
    const int expected = Random(1000000);
    Randomize(4242);
    std::unique_ptr<Image> tile(MakeTextureImage(*bkg, Size(64, 64)));
    QVERIFY(tile);
    QCOMPARE(Random(1000000), expected);
    // The shared generator has moved on since the first tile, so equal bytes show that the tile
    // does not depend on its state.
    std::unique_ptr<Image> again(MakeTextureImage(*bkg, Size(64, 64)));
    QVERIFY(SameBytes(*tile, *again));
  }

  void contrastCurve() {
    auto bkg = NewBkg();
    bkg->contrast = 15;
    Image image(ImgGeometry(2, 1, 3));
    // The two greys lie 49 below and 49 above 128. Contrast 15 pushes each a further 30 outwards,
    // 79 to 49 and 177 to 207, with a tolerance of 1.
    image.SetGrey(0, 0, 79);
    image.SetGrey(1, 0, 177);
    QVERIFY(ApplyContrastCurve(*bkg, &image).IsOk());
    QVERIFY(qAbs(image.GetPixel(0, 0).red() - 49) <= 1);
    QVERIFY(qAbs(image.GetPixel(1, 0).red() - 207) <= 1);
  }

  // Code 357 stands for a path where no file is found, 382 for one that exists but is refused: a
  // folder, a device or a file above the size limit.
  void outsidePathsAreChecked_data() {
    QTest::addColumn<QString>("name");  // in a temporary folder; "/dev/null" as it stands
    QTest::addColumn<int>("code");
    QTest::newRow("regular file") << "tex.png" << 0;
    QTest::newRow("missing") << "none.png" << 357;
    QTest::newRow("folder") << "sub" << 382;
    QTest::newRow("device") << "/dev/null" << 382;
    QTest::newRow("too large") << "big.png" << 382;
    QTest::newRow("container spec") << "::c::0::10" << 357;
  }
  void outsidePathsAreChecked() {
    QFETCH(QString, name);
    QFETCH(int, code);
    QTemporaryDir dir;
    Touch(dir.filePath("tex.png"));
    Touch(dir.filePath("big.png"), 100);
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QString path = name.startsWith('/') || name.startsWith(':') ? name : dir.filePath(name);
    // The limit is 50 bytes: tex.png has 4 and passes, big.png has 100 and is refused.
    Error error = CheckTexturePath(path, 50);
    QCOMPARE(error.IsOk(), code == 0);
    if (code) QVERIFY(error.IsCode(code));
    error.MarkSeen();
  }

  void refusedFileFallsBackToDefault() {
    auto bkg = NewBkg();
    // Parsing takes the path unchecked, so the kind is 10 at first; the refusal comes only when
    // the image is made. /dev/zero never reaches an end, so reading it whole could not finish.
    bkg->FromText("1,2/Texture:@f@" + EscapePath("/dev/zero") + "*c");
    QCOMPARE(bkg->tex.kind, 10);
    std::unique_ptr<Image> tile(MakeTextureImage(*bkg, Size(64, 64)));
    QVERIFY(tile);
    // The fallback changes the Bkg itself, not just the tile returned: kind and contrast are now
    // those of the default texture.
    QCOMPARE(bkg->tex.kind, 4);
    QCOMPARE(bkg->contrast, 15);
    // The player learns why the texture was not taken.
    QCOMPARE(reports, QStringList() << "382 /dev/zero");
  }

  // Zoom only shrinks: 50 turns the 40 pixel wide picture into a 20 pixel tile, while 150 leaves
  // it at 40.
  void customZoom_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("width");
    QTest::newRow("half") << 50 << 20;
    QTest::newRow("never enlarged") << 150 << 40;
  }
  void customZoom() {
    QFETCH(int, zoom);
    QFETCH(int, width);
    QTemporaryDir dir;
    const QString path = dir.filePath("pic.png");
    QImage picture(40, 20, QImage::Format_RGB888);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    auto bkg = NewBkg();
    TexId tex;
    tex.FromMenuId(TexId::MenuCustom, path);
    bkg->SetTexture(tex);
    bkg->zoom = float(zoom);
    QVERIFY(bkg->Build(Size(40, 20)).IsOk());
    QVERIFY(bkg->SourceImage());
    // The source keeps its full size; the zoom shows only in the texture made from it.
    QCOMPARE(bkg->SourceImage()->Width(), 40);
    QVERIFY(bkg->GetTexture());
    QCOMPARE(bkg->GetTexture()->Width(), width);
    QCOMPARE(bkg->GetTexture()->Height(), width / 2);
    // Not colourised: the picture's own colour.
    QCOMPARE(bkg->GetTexture()->GetPixel(0, 0).red(), 255);
  }

  void paintGradient() {
    auto bkg = NewBkg();
    // Colour numbers hold red in the lowest byte: 255 is pure red and 16711680, or 0xFF0000, is
    // pure blue.
    bkg->FromText("255,16711680/Texture:ColorDegradeH");
    Image canvas(ImgGeometry(100, 10, 3));
    {
      Painter painter(canvas);
      bkg->Paint(painter, Rect(0, 0, 100, 10), Rect(0, 0, 100, 10), Point(0, 0), false);
    }
    // Red on the left, blue on the right, the same down each column.
    QVERIFY(canvas.GetPixel(0, 5).red() > 240 && canvas.GetPixel(0, 5).blue() < 15);
    QVERIFY(canvas.GetPixel(99, 5).blue() > 240 && canvas.GetPixel(99, 5).red() < 15);
    QCOMPARE(canvas.GetPixel(50, 0).red(), canvas.GetPixel(50, 9).red());
  }

  void blurredPaintSmoothsTheTile() {
    auto bkg = NewBkg();
    bkg->FromText("16777215,0/Texture:Noise*15");
    Image sharp(ImgGeometry(64, 64, 3)), blurred(ImgGeometry(64, 64, 3));
    for (Image* canvas : {&sharp, &blurred}) {
      Painter painter(*canvas);
      // Both canvases get the same paint call except for the last argument, which asks for
      // blurring on the second one only.
      bkg->Paint(painter, Rect(0, 0, 64, 64), Rect(0, 0, 64, 64), Point(0, 0), canvas == &blurred);
    }
    // Neighbouring pixels differ less once blurred.
    auto roughness = [](const Image& image) {
      long sum = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 1; x < 64; ++x) sum += qAbs(image.GetPixel(x, y).red() - image.GetPixel(x - 1, y).red());
      return sum;
    };
    QVERIFY(roughness(sharp) > 0);
    QVERIFY(roughness(blurred) < roughness(sharp) / 2);
  }

  void tilingStartsBeforeThePaintedArea() {
    QTemporaryDir dir;
    const QString path = dir.filePath("tile.png");
    QImage picture(8, 1, QImage::Format_RGB888);
    picture.fill(Qt::black);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    QVERIFY(picture.save(path));
    auto bkg = NewBkg();
    TexId tex;
    tex.FromMenuId(TexId::MenuCustom, path);
    bkg->SetTexture(tex);
    // With the origin at 3 and tiles 8 wide, the tile covering the left edge starts at -5. The red
    // first pixels therefore fall on 3 and 11.
    bkg->texOrigin = Point(3, 0);
    bkg->mirror = false;
    Image canvas(ImgGeometry(16, 1, 3));
    {
      Painter painter(canvas);
      bkg->Paint(painter, Rect(0, 0, 16, 1), Rect(0, 0, 16, 1), Point(0, 0), false);
    }
    QVERIFY(bkg->GetTexture());
    QCOMPARE(bkg->GetTexture()->Width(), 8);
    QString row;
    for (int x = 0; x < 16; ++x) row += canvas.GetPixel(x, 0).red() > 128 ? "R" : ".";
    QCOMPARE(row, QString("...R.......R...."));
    // Mirrored, the second tile turns round.
    bkg->mirror = true;
    {
      Painter painter(canvas);
      bkg->Paint(painter, Rect(0, 0, 16, 1), Rect(0, 0, 16, 1), Point(0, 0), false);
    }
    row.clear();
    for (int x = 0; x < 16; ++x) row += canvas.GetPixel(x, 0).red() > 128 ? "R" : ".";
    // The tile over 3 to 10 is turned, which moves its red pixel to 10. The next one starts
    // unturned at 11, so the two red pixels meet.
    QCOMPARE(row, QString("..........RR...."));
  }

  void randomColorsContrast() {
    Image picture(ImgGeometry(8, 8, 3));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, Color(200, 30, 30));
    auto bkg = NewBkg();
    bkg->contrast = 99;
    for (int round = 0; round < 40; ++round) {
      // Fixed seeds 1 to 40 make each round repeatable. Odd rounds also ask for a random contrast.
      Randomize(quint64(round + 1));
      bkg->RandomColors(picture, round % 2 == 1);
      const float l1 = Hsl(bkg->color1).lightness, l2 = Hsl(bkg->color2).lightness;
      QVERIFY2(l1 >= 0.48f && l1 <= 0.92f, qPrintable(QString::number(l1)));
      // A light colour one gets a darker colour two, a mid one a light colour
      // two; the lower end is truncated in tenths, so 0.7 can give 0.2.
      if (l1 > 0.55f)
        QVERIFY2(l2 <= 0.52f && l2 >= l1 - 0.52f, qPrintable(QString("%1 %2").arg(l1).arg(l2)));
      else
        QVERIFY2(l2 >= 0.88f, qPrintable(QString("%1 %2").arg(l1).arg(l2)));
      if (round == 0) QCOMPARE(bkg->contrast, 99);  // left alone without alsoContrast
      if (round % 2 == 1) QVERIFY(bkg->contrast >= 0 && bkg->contrast < 20);
    }
  }

  void previewIsMadeOncePerSlot() {
    TexturePreviews previews;
    TexId noise;
    noise.FromMenuId(TexId::MenuFirst + TexId::Noise, String());
    Image canvas(ImgGeometry(32, 32, 3));
    {
      Painter painter(canvas);
      DrawTexturePreview(painter, Rect(0, 0, 32, 32), noise, previews, 2);
    }
    // The address is kept so that the second drawing can be shown to reuse this image instead of
    // making another.
    Image* made = previews.slot[2].get();
    QVERIFY(made);
    // Drawn black to white: no colour in the grey tile.
    const Color c = canvas.GetPixel(5, 5);
    QVERIFY(c.red() == c.green() && c.green() == c.blue());
    {
      Painter painter(canvas);
      DrawTexturePreview(painter, Rect(0, 0, 32, 32), noise, previews, 2);
      // Slot -1 draws through the Fresh entry, so the image kept in slot 2 stays untouched.
      DrawTexturePreview(painter, Rect(0, 0, 32, 32), noise, previews, -1);
    }
    QCOMPARE(previews.slot[2].get(), made);
    QVERIFY(previews.slot[TexturePreviews::Fresh]);
  }
};

// The moc file is included below because TestBkg, a Q_OBJECT class, is defined in a source file;
// it has to come after the class.
ZE4_TEST(TestBkg)
#include "test_Bkg.moc"
