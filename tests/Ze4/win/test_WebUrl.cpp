/*
 * Checks how web addresses are built, handed over for opening and filtered before they open, and
 * also helpers that keep a defaults seed and cut sections or notices out of a text. For the
 * address checks Facts() supplies fixed inputs, WwwParms shapes the result and the outcome is
 * compared as text. MakeWebUrl is followed into a probe object or the post queue, OpenWebUrl into
 * RecordOpen and the list behind Opened(). The opener, that list and the queue outlive a single
 * test, so cleanup() resets them each time.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/TextScrambler.h"
#include "Ze4/win/shell/WebUrl.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/Ze4/obj/QueueTestKit.h"

namespace {

// The expected addresses spell these values out: version 5, 2, 4, 5 prints as 5.2.4(005) and the
// system numbers as 10.15. The seed is not set here, so a test that needs one assigns it
// afterwards.
WebUrlFacts Facts(const QString& language) {
  WebUrlFacts facts;
  facts.language = String(language);
  facts.host = String("www.example.org");
  facts.version = VersionNumber(5, 2, 4, 5);
  facts.osMajor = 10;
  facts.osMinor = 15;
  return facts;
}

// RecordOpen is a plain function with no object to keep state in, so the list is a function-local
// static. It lives until the program ends and must be cleared between rows, or the size check
// would count earlier addresses.
QList<QUrl>& Opened() {
  static QList<QUrl> urls;
  return urls;
}
// Takes the place of the real opener, so that no browser starts while the tests run. Returning
// true reports the address as opened.
bool RecordOpen(const QUrl& url) {
  Opened().append(url);
  return true;
}

}  // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data only fills the table
// for the slot it is named after. The test then runs once per row, and cleanup() follows each run,
// even one that stopped at a failed check.
class TestWebUrl : public QObject {
  Q_OBJECT

 private slots:
  // The posted rows of openingIsSentOrPosted leave a record behind. The next row's probe object
  // may lie at the same stack address, so an undrained record could be counted as its own.
  void cleanup() {
    SetWebUrlOpener(nullptr);
    Opened().clear();
    queuetest::DrainQueue();
  }

  // The rows show what the flag bits do: 0x1 drops the v parameter, 0x2 drops p, 0x4 adds the
  // system version to p, 0x8 leaves out the fourth version number and 0x10 leaves out the query
  // altogether. With a mask of 0 no seed is appended.
  void addressOfAPage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("address");
    const QStringList none;
    QTest::newRow("language folder") << "es" << "buy.htm" << 0 << 0 << 0 << "" << none << ""
        << "http://www.example.org/es/buy.htm?p=m&v=5.2.4(005)";
    QTest::newRow("english has no folder") << "en" << "buy.htm" << 0 << 0 << 0 << "" << none << ""
        << "http://www.example.org/buy.htm?p=m&v=5.2.4(005)";
    QTest::newRow("old codes are normalised") << "CAT" << "a" << 0 << 0 << 0 << "" << none << ""
        << "http://www.example.org/ca/a?p=m&v=5.2.4(005)";
    QTest::newRow("old english code") << "eng" << "a" << 0 << 0 << 0 << "" << none << ""
        << "http://www.example.org/a?p=m&v=5.2.4(005)";
    // An address that is already complete gets neither language folder nor query, even though a
    // mask, an origin and an extra parameter are given; only the anchor is added.
    QTest::newRow("full address: anchor only") << "es" << "https://shop.example.net/x" << 0 << 15
        << 10 << "d" << QStringList{"k=v"} << "top" << "https://shop.example.net/x#top";
    QTest::newRow("no page, no version: no query") << "en" << "a" << 0x3 << 0 << 0 << "" << none
        << "" << "http://www.example.org/a";
    // The seed is cut down by the mask and written in hexadecimal after a dot: 10 & 15 is 10,
    // which gives ".a".
    QTest::newRow("seed under mask") << "en" << "a" << 0x2 << 15 << 10 << "" << none << ""
        << "http://www.example.org/a?v=5.2.4(005).a";
    QTest::newRow("negative seed") << "en" << "a" << 0x2 << 0xff << -3 << "" << none << ""
        << "http://www.example.org/a?v=5.2.4(005).fc";
    // The origin letter follows the version directly. With 0x8 the "(005)" is gone, so "m" comes
    // right after 5.2.4.
    QTest::newRow("origin and no fourth") << "en" << "a" << (0x2 | 0x8) << 0 << 0 << "m" << none
        << "" << "http://www.example.org/a?v=5.2.4m";
    QTest::newRow("system version") << "en" << "a" << (0x1 | 0x4) << 0 << 0 << "" << none << ""
        << "http://www.example.org/a?p=m10.15";
    // Extra parameters are joined with & in the order they were added and are not percent-encoded,
    // so the space in "x y" stays. The anchor comes after the query.
    QTest::newRow("extras and anchor") << "en" << "a" << 0x3 << 0 << 0 << ""
        << QStringList{"u=1", "w=x y"} << "faq" << "http://www.example.org/a?u=1&w=x y#faq";
    QTest::newRow("complete: no query") << "en" << "a.htm" << 0x10 << 0 << 0 << "" << none
        << "" << "http://www.example.org/a.htm";
  }
  void addressOfAPage() {
    QFETCH(QString, language);
    QFETCH(QString, path);
    QFETCH(int, flags);
    QFETCH(int, mask);
    QFETCH(int, seed);
    QFETCH(QString, origin);
    QFETCH(QStringList, extra);
    QFETCH(QString, anchor);
    QFETCH(QString, address);
    WebUrlFacts facts = Facts(language);
    facts.seed = seed;
    WwwParms parms;
    parms.SetFlags(quint16(flags)).SetSeedMask(mask).SetAnchor(String(anchor));
    // An empty origin column must skip the setter: at(0) on an empty string is out of range, and
    // the origin has to stay null for the rows without a letter.
    if (!origin.isEmpty()) parms.SetOrigin(origin.at(0));
    for (const QString& one : extra) parms.AddParam(String(one));
    QCOMPARE(QString(BuildWebUrl(facts, String(path), parms)), address);
  }

  // The setters leave the other flags alone, and clearing one gives its part back.
  void versionAndPlatformSetters_data() {
    QTest::addColumn<bool>("noVersion");
    QTest::addColumn<bool>("noPlatform");
    QTest::addColumn<QString>("address");
    QTest::newRow("both") << false << false << "http://www.example.org/a?p=m10.15&v=5.2.4(005)&x=1";
    QTest::newRow("no version") << true << false << "http://www.example.org/a?p=m10.15&x=1";
    QTest::newRow("no platform") << false << true << "http://www.example.org/a?v=5.2.4(005)&x=1";
    QTest::newRow("neither") << true << true << "http://www.example.org/a?x=1";
  }
  // Both parts are first switched off and then set to the row's values, so the "both" row proves
  // that clearing a flag restores its part rather than that it was never set.
  void versionAndPlatformSetters() {
    QFETCH(bool, noVersion);
    QFETCH(bool, noPlatform);
    QFETCH(QString, address);
    WwwParms parms;
    parms.SetFlags(WwwParms::WithOsVersion).AddParam("x=1");
    parms.SetNoVersion(true).SetNoPlatform(true);
    parms.SetNoVersion(noVersion).SetNoPlatform(noPlatform);
    QCOMPARE(QString(BuildWebUrl(Facts("en"), String("a"), parms)), address);
    // This must hold even where the platform is dropped: there the system version has no effect on
    // the address, so the address alone would not reveal a lost flag.
    QVERIFY(parms.flags & WwwParms::WithOsVersion);
  }

  // A link's parameters travel by copy (the game's own kind derives from
  // them): every field arrives, and the copy owns its own items.
  void parmsCopyKeepsEveryField() {
    WwwParms none;
    QVERIFY(none.origin.isNull() && none.versionLetter.isNull());
    QCOMPARE(int(none.flags), 0);
    QCOMPARE(none.seedMask, 0);
    QCOMPARE(none.extra.Count(), 0);
    WwwParms parms;
    parms.SetOrigin(QChar('h')).SetVersionLetter(QChar('b')).SetAnchor("top").SetSeedMask(15)
        .SetFlags(WwwParms::NoPage | WwwParms::SendNow).AddParam("a=1").AddParam("b=2");
    WwwParms copy(parms);
    // Added only after the copy was made. If the copy shared its list with the original, "c=3"
    // would turn up in the joined text below.
    parms.AddParam("c=3");
    QCOMPARE(copy.origin, QChar('h'));
    QCOMPARE(copy.versionLetter, QChar('b'));
    QCOMPARE(QString(copy.anchor), QString("top"));
    QCOMPARE(copy.seedMask, 15);
    QCOMPARE(int(copy.flags), int(WwwParms::NoPage | WwwParms::SendNow));
    QCOMPARE(QString(copy.extra.Join(",")), QString("a=1,b=2"));
    WwwParms assigned;
    assigned = copy;
    QCOMPARE(assigned.versionLetter, QChar('b'));
    QCOMPARE(QString(assigned.extra.Join(",")), QString("a=1,b=2"));
  }

  void openingIsSentOrPosted_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<qint64>("minimise");
    QTest::newRow("posted") << 0 << false << qint64(0);
    QTest::newRow("posted, minimise") << 0x200 << false << qint64(1);
    QTest::newRow("sent at once") << 0x100 << true << qint64(0);
  }
  // Follows one address from MakeWebUrl to the application. With 0x100 the event arrives during
  // the call; otherwise it waits in the queue with a due value of at least 700, and 0x200 sets n2
  // to 1.
  void openingIsSentOrPosted() {
    QFETCH(int, flags);
    QFETCH(bool, sent);
    QFETCH(qint64, minimise);
    ProbeObject application;
    QString text;
    int sentId = 0;
    // Other kinds of event are answered with 0 and not recorded. The id and text are copied out
    // here because the checks run after the handler has returned.
    application.onEvent = [&](Evn& event) -> long {
      if (event.kind != EvnGeneric::evnKind) return 0;
      sentId = static_cast<EvnGeneric&>(event).id.Get();
      text = static_cast<EvnGeneric&>(event).text;
      return 1;
    };
    WwwParms parms;
    parms.SetFlags(quint16(flags | WwwParms::NoPage | WwwParms::NoVersion));
    MakeWebUrl(Facts("en"), &application, String("help.htm"), parms);
    QCOMPARE(application.events, sent ? 1 : 0);
    // This check also guards the lookup further down: with at least one record queued,
    // QueueCount() - 1 is a valid index.
    QCOMPARE(queuetest::RecordsFor(&application), sent ? 0 : 1);
    if (sent) {
      QCOMPARE(sentId, int(OpenWebUrlEvent));
      QCOMPARE(text, QString("http://www.example.org/help.htm"));
      return;
    }
    // The record and its event still belong to the queue, so the lock is held for as long as the
    // pointers are used. It is released when the test returns, before cleanup() drains the queue.
    MutexLocker lock(QueueLock());
    QueueRecord* record = QueueRecordAt(QueueCount() - 1);
    auto* event = static_cast<EvnGeneric*>(record->event);
    QCOMPARE(event->kind, EvnGeneric::evnKind.Value());
    QCOMPARE(event->id.Get(), int(OpenWebUrlEvent));
    QCOMPARE(QString(event->text), QString("http://www.example.org/help.htm"));
    QCOMPARE(event->n2, minimise);
    QVERIFY(record->due.value >= 700);
  }

  void onlyWebAndLocalFileAddressesOpen_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << "http://www.example.org/a?p=m" << true;
    QTest::newRow("https") << "HTTPS://www.example.org/a#x" << true;
    QTest::newRow("percent-encoded") << "http%3A%2F%2Fwww.example.org%2Fa" << true;
    QTest::newRow("local file") << "file://%1" << true;
    QTest::newRow("missing local file") << "file:///no/such/file.htm" << false;
    QTest::newRow("plain path") << "%1" << true;
    QTest::newRow("relative path") << "page.htm" << false;
    QTest::newRow("missing plain path") << "/no/such/file.htm" << false;
    QTest::newRow("http without host") << "http:///a" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://www.example.org/a" << false;
    QTest::newRow("mail") << "mailto:someone@example.org" << false;
    QTest::newRow("empty") << "" << false;
  }
  // An accepted address reaches the opener exactly once; a refused one never does and yields
  // WebUrlRefusedCode. The scheme may be in capitals or percent-encoded.
  void onlyWebAndLocalFileAddressesOpen() {
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("page.htm");
    // The file stays empty, since the local rows only need it to exist. It goes away with the
    // temporary directory.
    QFile made(file);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    // The check for %1 matters for the percent-encoded row: arg() replaces the lowest-numbered
    // marker it finds, so it would take the "%2" of "%2F" as a place for the file name and spoil
    // the address.
    if (address.contains("%1")) address = address.arg(file);
    SetWebUrlOpener(RecordOpen);
    Error result = OpenWebUrl(String(address));
    QCOMPARE(result.Check(), opens);
    QCOMPARE(Opened().size(), opens ? 1 : 0);
    if (!opens) QVERIFY(result.IsCode(WebUrlRefusedCode));
  }

  // The value under "def" is the seed in hexadecimal, a comma and the defaults text. A seed is
  // kept while that text matches and is otherwise drawn anew from the time under the mask: 10
  // seconds & 15 is 10, stored as 0xa.
  void defaultsSeed_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("after");
    // 00:00:10 local time gives the seconds 10.
    QTest::newRow("none yet") << QString() << 10 << "0xa,5.2.4.5";
    QTest::newRow("kept") << "0x7,5.2.4.5" << 7 << "0x7,5.2.4.5";
    QTest::newRow("other defaults text") << "0x7,5.1" << 10 << "0xa,5.2.4.5";
    // The text after the comma matches, so the entry counts as current and is left alone, while
    // the unreadable number comes back as 0.
    QTest::newRow("not a number") << "zz,5.2.4.5" << 0 << "zz,5.2.4.5";
  }
  void defaultsSeed() {
    QFETCH(QString, stored);
    QFETCH(int, seed);
    QFETCH(QString, after);
    QTemporaryDir dir;
    QSettings common(dir.filePath("common.ini"), QSettings::IniFormat);
    if (!stored.isEmpty()) common.setValue("def", stored);
    QCOMPARE(UpdateDefaultsSeed(common, 15, String("5.2.4.5"), QTime(0, 0, 10)), seed);
    QCOMPARE(common.value("def").toString(), after);
    // A renewed seed reads back as the same number.
    QCOMPARE(UpdateDefaultsSeed(common, 15, String("5.2.4.5"), QTime(0, 0, 3)), seed);
  }

  // A section starts after its "@@@lic" line and runs to the next such line or the end of the
  // text. Other lines starting with @@@ are left out without ending it.
  void sectionOfAText_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("version");
    const QString four = "preamble\n@@@lic other\nother line\n@@@lic Mine\nmy line";
    QTest::newRow("the key's section, letter case free") << "mine" << four << "my line" << 0;
    QTest::newRow("no section of the key: the preamble") << "none" << four << "preamble" << 0;
    QTest::newRow("version, CR dropped") << "mine"
        << "@@@VERS: 12 x\r\n@@@lic mine\r\nline one\r\n\r\nline two\r\n@@@lic next\nnot this"
        << "line one\n\nline two" << 12;
    QTest::newRow("other @@@ lines are skipped") << "a" << "@@@lic a\none\n@@@note\ntwo" << "one\ntwo" << 0;
  }
  void sectionOfAText() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(int, version);
    // Starting from -1 shows that the function writes the version itself, including 0 for a text
    // that has none.
    int found = -1;
    QCOMPARE(QString(TextSection(String(key), found, String(text))), section);
    QCOMPARE(found, version);
  }

  // The application supplies language, host, version and seed; without a
  // host of the product the stored literal stands in.
  void factsComeFromTheApplication_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("product host") << "www.product.example" << "www.product.example";
    // The expected host is unscrambled from the same stored literal while the table is built, so
    // the row follows the literal if it changes.
    QTest::newRow("stored literal") << "" << QString(UnscrambleLiteral(StoredLiterals::WebHost));
  }
  void factsComeFromTheApplication() {
    QFETCH(QString, host);
    QFETCH(QString, expected);
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    const String oldHost = app.webHost;
    const String oldLanguage = app.translatorParms.language;
    const qint32 oldSeed = app.defaultsSeed;
    app.webHost = String(host);
    app.translatorParms.language = String("es");
    app.version = VersionNumber(5, 2, 4, 5);
    app.defaultsSeed = 9;
    const WebUrlFacts facts = WebUrlFactsOf(app);
    // The old values go back before the checks, because a failed QCOMPARE returns from the test at
    // once and would leave the changed ones in the application.
    app.webHost = oldHost;
    app.translatorParms.language = oldLanguage;
    app.defaultsSeed = oldSeed;
    QCOMPARE(QString(facts.host), expected);
    QCOMPARE(QString(facts.language), QString("es"));
    QVERIFY(facts.version == VersionNumber(5, 2, 4, 5));
    QCOMPARE(facts.seed, 9);
  }

  void applicationSeedComesFromItsCommonSettings() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    QTemporaryDir dir;
    std::unique_ptr<Settings> common(new Settings(String(dir.filePath("common.ini")), true));
    common->setValue("def", "0xc,5.2.4.5");
    // The swap puts the test's settings into the application and keeps the application's own in
    // common. The second swap reverses this, so the test's settings are destroyed here and the
    // application gets its own back.
    std::swap(common, app.CommonSettingsSlot());
    const qint32 oldSeed = app.defaultsSeed;
    const qint32 oldMask = app.defaultsMask;
    const String oldText = app.defaultsText;
    // Mask and text have to suit the stored entry. With another text the seed would be drawn from
    // the clock, and the result would no longer be a steady 0xc, which is 12.
    app.defaultsMask = 15;
    app.defaultsText = String("5.2.4.5");
    UpdateDefaultsSeed(app);
    const qint32 seed = app.defaultsSeed;
    app.defaultsSeed = oldSeed;
    app.defaultsMask = oldMask;
    app.defaultsText = oldText;
    std::swap(common, app.CommonSettingsSlot());
    QCOMPARE(seed, 12);
  }

  // Mode 3 reduces the text to what stands between the ThirdParty markers, while mode 0 removes
  // just the markers and keeps the text around them. Blanks next to the markers are trimmed. A
  // name picks one product's notice, and an unknown name behaves like none.
  void thirdPartyNotices_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    const QString text = "About\nThirdParty{{{ zlib{{{Z notice}}}zlib Qt{{{Q notice}}}Qt }}}ThirdParty\nEnd";
    QTest::newRow("only the notices") << text << 3 << ""
        << "zlib{{{Z notice}}}zlib Qt{{{Q notice}}}Qt";
    QTest::newRow("in place") << text << 0 << ""
        << "About\nzlib{{{Z notice}}}zlib Qt{{{Q notice}}}Qt\nEnd";
    QTest::newRow("one product") << text << 3 << "Qt" << "Q notice";
    QTest::newRow("unknown product") << text << 0 << "Svg"
        << "About\nzlib{{{Z notice}}}zlib Qt{{{Q notice}}}Qt\nEnd";
    QTest::newRow("no markers") << "About" << 3 << "" << "About";
    // An opening marker at the very start of the text is not acted on, so the markers stay in.
    QTest::newRow("marker first: unchanged") << "ThirdParty{{{x}}}ThirdParty" << 3 << ""
        << "ThirdParty{{{x}}}ThirdParty";
    QTest::newRow("no closing marker: unchanged") << "a ThirdParty{{{x" << 3 << "" << "a ThirdParty{{{x";
  }
  void thirdPartyNotices() {
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, result);
    String notices(text);
    ThirdPartyNotices(notices, mode, String(name));
    QCOMPARE(QString(notices), result);
  }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below;
// without it the meta-object would have no definition.
ZE4_TEST(TestWebUrl)
#include "test_WebUrl.moc"
