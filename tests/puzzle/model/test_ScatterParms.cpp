#include <QtTest/QtTest>

#include "app/options/UserOptions.h"
#include "puzzle/model/BoardRecords.h"
#include "tests/TestRegistry.h"

namespace {

// The switches set, by their numbers.
QVector<int> SwitchesOn(const ScatterParms& parms) {
  QVector<int> on;
  for (int i = 0; i < ScatterParms::kOptionCount; ++i)
    if (parms.Is(i)) on << i;
  return on;
}

}  // namespace

class TestScatterParms : public QObject {
  Q_OBJECT

 private slots:
  // Each bit of a preset word sets its own switch; a clear bit clears it,
  // and the bits outside the eight change nothing.
  void presetBits_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<QVector<int>>("on");
    QTest::newRow("none") << 0 << QVector<int>{};
    QTest::newRow("first command's default 0xf00")
        << 0xF00
        << QVector<int>{ScatterParms::kOffPuzzleArea, ScatterParms::kOffTrackRect, ScatterParms::kOffMiniImage,
                        ScatterParms::kOffTrays};
    QTest::newRow("second command's default 0x600")
        << 0x600 << QVector<int>{ScatterParms::kOffTrackRect, ScatterParms::kOffMiniImage};
    QTest::newRow("keeps") << 0x7
                           << QVector<int>{ScatterParms::kKeepMoved, ScatterParms::kKeepInPuzzleArea,
                                           ScatterParms::kKeepTracked};
    QTest::newRow("wide margin") << 0x2000 << QVector<int>{ScatterParms::kWideMargin};
    QTest::newRow("other bits") << 0x1F08 << QVector<int>{ScatterParms::kOffPuzzleArea, ScatterParms::kOffTrackRect,
                                                          ScatterParms::kOffMiniImage, ScatterParms::kOffTrays};
  }
  void presetBits() {
    QFETCH(int, word);
    ScatterParms parms;
    // Set before, so that a clear bit must clear its switch.
    parms.ApplyPresetBits(0x2F07);
    parms.ApplyPresetBits(word);
    QTEST(SwitchesOn(parms), "on");
  }

  // The board's two quick scatters read their presets and are undoable.
  void quickScatters() {
    UserOptions* prior = UserOptions::Current();
    UserOptions options;
    UserOptions::SetCurrent(&options);
    options.scatterFlagsCtl.SetValue(Value(0x101));
    const ScatterParms ctl = ScatterParmsCtl(WinId(3));
    const ScatterParms alt = ScatterParmsAlt(WinId(3));
    UserOptions::SetCurrent(prior);
    QCOMPARE(ctl.window, WinId(3));
    QCOMPARE(SwitchesOn(ctl), (QVector<int>{ScatterParms::kOffPuzzleArea, ScatterParms::kUndoable,
                                            ScatterParms::kKeepMoved}));
    QCOMPARE(SwitchesOn(alt), (QVector<int>{ScatterParms::kOffTrackRect, ScatterParms::kOffMiniImage,
                                            ScatterParms::kUndoable}));
  }
};

ZE4_TEST(TestScatterParms)
#include "test_ScatterParms.moc"
