/*
 * Checks how an account's two flags travel to and from text, how the account list searches, and
 * what the list leaves in the settings. The flags text links these steps: it is parsed when an
 * account is built, written back by FlagsText, and saved behind the name and a slash, as in
 * "a/-curr-ok-". The saving tests begin with a filled settings file, so they show what is removed
 * as well as what is written.
 */
#include <QtTest/QtTest>

#include "app/CloudAccount.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

class TestCloudAccount : public QObject {
  Q_OBJECT

 private slots:
  // The text is wrapped in "-" before the words are looked for; words count
  // only with their letter case, others are ignored.
  void flagsAreReadFromTheirText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("ok");
    // A word needs a dash on both sides after the wrapping. "ok" becomes "-ok-" and "curr-"
    // becomes "-curr--", so both are found; "-current-okay-" contains neither "-curr-" nor "-ok-".
    QTest::newRow("both") << "-curr-ok-" << true << true;
    QTest::newRow("ok only") << "-ok-" << false << true;
    QTest::newRow("no dashes") << "ok" << false << true;
    QTest::newRow("no closing dash") << "-curr-ok" << true << true;
    QTest::newRow("no opening dash") << "curr-" << true << false;
    QTest::newRow("other letter case") << "OK" << false << false;
    QTest::newRow("other words") << "-x-curr-y-" << true << false;
    QTest::newRow("a word inside another") << "-current-okay-" << false << false;
    QTest::newRow("empty") << "" << false << false;
  }
  void flagsAreReadFromTheirText() {
    QFETCH(QString, text);
    QFETCH(bool, current);
    QFETCH(bool, ok);
    CloudAccount account(String("me"), String(text));
    QCOMPARE(account.IsCurrent(), current);
    QCOMPARE(account.IsOk(), ok);
    // The text written back reads as the same flags.
    CloudAccount parsed(String("me"), String(text));
    // The written text can be shorter than the one read: "-x-curr-y-" comes back as "-curr-", but
    // the flags must stay the same.
    parsed.ParseFlags(parsed.FlagsText());
    QCOMPARE(parsed.IsCurrent(), current);
    QCOMPARE(parsed.IsOk(), ok);
  }

  void flagsAreWrittenAsText_data() {
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::newRow("both") << true << true << "-curr-ok-";
    QTest::newRow("current") << true << false << "-curr-";
    QTest::newRow("ok") << false << true << "-ok-";
    // Without flags the text is empty, not a lone dash.
    QTest::newRow("none") << false << false << "";
  }
  void flagsAreWrittenAsText() {
    QFETCH(bool, current);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    CloudAccount account(String("me"), String());
    account.SetCurrent(current);
    account.SetOk(ok);
    QCOMPARE(QString(account.FlagsText()), text);
    // In the rows where ok is already off, clearing it again must leave it off.
    account.ClearOk();
    QVERIFY(!account.IsOk());
  }

  void theListFindsNamesIgnoringCase() {
    CloudAccountList list;
    QCOMPARE(list.Add(CloudAccount(String("Anna@example.org"), String())), 0);
    QCOMPARE(list.Add(CloudAccount(String("bert"), String("-curr-"))), 1);
    // A name that differs only in letter case is added as its own entry; Find then answers with
    // the first match, index 1.
    QCOMPARE(list.Add(CloudAccount(String("BERT"), String("-curr-ok-"))), 2);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Find(String("anna@EXAMPLE.org")), 0);
    QCOMPARE(list.Find(String("Bert")), 1);
    // Blanks count: the name is not trimmed before the search.
    QCOMPARE(list.Find(String("bert ")), -1);
    QCOMPARE(list.CurrentName(), String("bert"));
    list.SetAlias(String("Puzzler"));
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.CurrentName(), String());
    // Clear drops the accounts but keeps the alias.
    QCOMPARE(list.Alias(), String("Puzzler"));
  }

  // The whole group is rewritten: no key of a longer list stays behind,
  // "current" names the last account marked current, and an empty alias is
  // written as an empty text.
  void savingRewritesTheGroup() {
    // The old group has five accounts and a stray key against three new accounts, so leftovers
    // would show. "mute" lies outside the group and must survive.
    SettingsWorld world(0,
                        "[Account]\n0=a/-ok-\n1=b/\n2=c/\n3=d/-curr-\n4=e/\ncurrent=d\n"
                        "alias=Old\nstray=x\n[General]\nmute=1\n");
    CloudAccountList list;
    list.Add(CloudAccount(String("a"), String("-curr-ok-")));
    list.Add(CloudAccount(String("b"), String()));
    list.Add(CloudAccount(String("c"), String("-curr-")));
    list.Save();
    QCOMPARE(world.FileGroupKeys("Account"), (QStringList{"0", "1", "2", "alias", "current"}));
    QCOMPARE(world.FileValue("Account/0").toString(), QString("a/-curr-ok-"));
    QCOMPARE(world.FileValue("Account/1").toString(), QString("b/"));
    QCOMPARE(world.FileValue("Account/2").toString(), QString("c/-curr-"));
    QCOMPARE(world.FileValue("Account/current").toString(), QString("c"));
    // The key's presence is checked separately, because a missing key would read as an empty text
    // too.
    QVERIFY(world.FileHas("Account/alias"));
    QCOMPARE(world.FileValue("Account/alias").toString(), QString(""));
    QCOMPARE(world.FileValue("mute").toString(), QString("1"));
  }

  void anEmptyListKeepsOnlyTheAlias() {
    SettingsWorld world(0, "[Account]\n0=a/-curr-\ncurrent=a\n");
    CloudAccountList list;
    list.SetAlias(String("Me, myself"));
    list.Save();
    // With no account left, "current" is removed rather than written empty.
    QCOMPARE(world.FileGroupKeys("Account"), QStringList{"alias"});
    QCOMPARE(world.FileValue("Account/alias").toString(), QString("Me, myself"));
  }
};

ZE4_TEST(TestCloudAccount)
#include "test_CloudAccount.moc"
