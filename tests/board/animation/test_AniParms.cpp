/*
 * Checks the parameter set that describes an animation: its defaults, its chained setters, and
 * that a copy is independent of its source.
 */
#include <QtTest/QtTest>

#include "board/animation/AniCurve.h"
#include "board/animation/AniParms.h"
#include "tests/TestRegistry.h"

class TestAniParms : public QObject {
  Q_OBJECT

 private slots:
  void DefaultsAndChainedSetters() {
    AniParms parms(nullptr, IdNum(71));
    QCOMPARE(parms.property.Value(), 71);
    // A start of -1 stands apart from any real time, and a repeat of 1 means a fresh set plays
    // once.
    QCOMPARE(parms.start, qint64(-1));
    QCOMPARE(parms.repeat, 1);
    QCOMPARE(parms.curve, AniCurveLinealInstance());
    QVERIFY(parms.from.IsEmpty() && parms.to.IsEmpty());
    for (bool flag : parms.flags) QVERIFY(!flag);

    parms.From(0.25).To(1).Duration(300).EndCommand(IdNum(5), 7).Tag(IdNum(3));
    QCOMPARE(parms.from.AsNumber(), 0.25);
    QCOMPARE(parms.to.AsNumber(), 1.0);
    QCOMPARE(parms.duration, qint64(300));
    QCOMPARE(parms.endCommand.Value(), 5);
    QCOMPARE(parms.endParam, 7);
    QCOMPARE(parms.tag.Value(), 3);
  }

  // A copy owns its values: changing or clearing the source leaves it whole.
  void CopiesOwnTheirValues() {
    // The source lives on the heap so that it can be reset and then deleted before the copy is
    // read; a copy sharing its values or its cancel list would show up here.
    auto* source = new AniParms(nullptr, IdNum(61));
    AniValue rect;
    rect.SetRect(RectF(1, 2, 30, 40));
    source->From(rect).To(rect);
    source->cancels.Add(IdNum(59));
    source->flags[AniParms::JoinRetarget] = true;
    const AniParms copy(*source);
    source->Reset();
    delete source;
    QCOMPARE(copy.from.AsRect().width, 30.0f);
    QCOMPARE(copy.to.AsRect().height, 40.0f);
    QCOMPARE(copy.cancels.Count(), 1);
    QVERIFY(copy.flags[AniParms::JoinRetarget]);
  }
};

ZE4_TEST(TestAniParms)
#include "test_AniParms.moc"
