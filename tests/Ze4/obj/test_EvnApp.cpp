/*
 * Builds application, window, query and command events on the stack and compares their fields and
 * answers with fixed values. Most slots need no event loop or queue: a constructor takes the Qt
 * event or the arguments, and the slot reads the result back. Slots ending in _data feed rows to
 * the slot of the same name. Ownership is tested through destructors and through Answer, which
 * deletes what a command's value holds. The image hook of QryFmtCtl is shared static state, so the
 * slot that sets it also clears it.
 */
#include <QtGui/QFocusEvent>
#include <QtGui/QMoveEvent>
#include <QtGui/QResizeEvent>
#include <QtTest/QtTest>

#include <set>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Object.h"
#include "tests/TestRegistry.h"


// QTest::addColumn and QFETCH carry values in a QVariant, which needs this type to be declared to
// Qt's meta-type system at file scope.
Q_DECLARE_METATYPE(Qt::WindowStates)

class TestEvnApp : public QObject {
  Q_OBJECT

 private slots:
  void everyClassHasItsOwnKind() {
    // A set drops duplicates, so the size equals the number of listed classes only if no two share
    // a kind. A new class has to be added here and the 36 raised with it; Evn itself is in the
    // list too.
    const std::set<quint32> kinds{
        EvnAppReady::evnKind, EvnTerminatingApp::evnKind, EvnCreated::evnKind,   EvnError::evnKind,
        EvnThreadEnded::evnKind, EvnOtherProcess::evnKind, EvnChangeGlobal::evnKind, EvnSysOpenFile::evnKind,
        EvnBroacastEvnNotHandled::evnKind, EvnTimer::evnKind, EvnAppActivation::evnKind, EvnClipboard::evnKind,
        EvnGeneric::evnKind, EvnSize::evnKind, EvnMove::evnKind, EvnShow::evnKind, EvnFocus::evnKind,
        EvnWinStateChanged::evnKind, EvnEntersTip::evnKind, EvnDrag::evnKind, EvnSysDrag::evnKind,
        CmdPaint::evnKind, CmdSetCtlFocus::evnKind, CmdApplyGenericWPrms::evnKind, CmdDeleteVariantPtr::evnKind,
        QryToolTip::evnKind,
        QryExtraInfo::evnKind, QryFmtCtl::evnKind, EvnKey::evnKind, EvnMou::evnKind, EvnCtl::evnKind,
        EvnCtlChanged::evnKind, EvnOptionChanged::evnKind, CmdSetCursor::evnKind, EvnGesture::evnKind,
        Evn::evnKind};
    QCOMPARE(int(kinds.size()), 36);
    EvnCreated created;
    QCOMPARE(created.kind, EvnCreated::evnKind.Value());
    QCOMPARE(created.flags, 0u);
  }

  void appReadyCarriesPassToBase() {
    EvnAppReady ready;
    QVERIFY(ready.IsPassToBase());
    QVERIFY(!EvnTerminatingApp().IsPassToBase());
  }

  void otherProcessReply_data() {
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("replyCode");
    QTest::addColumn<int>("sent");
    // An unhandled event sends 3 and ignores the stored 5. A handled one sends its own code,
    // except that 0 is raised to 1, so the receiver can tell it from a code that was never set.
    QTest::newRow("unhandled") << false << 5 << 3;
    QTest::newRow("handled, code left 0") << true << 0 << 1;
    QTest::newRow("handled with its own code") << true << 7 << 7;
  }

  void otherProcessReply() {
    QFETCH(bool, handled);
    QFETCH(int, replyCode);
    EvnOtherProcess e;
    QCOMPARE(e.code, 0);
    QVERIFY(e.text.isEmpty() && e.replyText.isEmpty());
    e.replyCode = replyCode;
    e.SetHandled(handled);
    QTEST(e.ReplyCodeAfterSend(), "sent");
    // SetTaken leaves 1 in replyCode in every row, whether 5, 0 or 7 stood there before.
    e.SetTaken();
    QCOMPARE(e.replyCode, 1);
  }

  void windowState_data() {
    QTest::addColumn<Qt::WindowStates>("now");
    QTest::addColumn<Qt::WindowStates>("old");
    QTest::addColumn<int>("bits");
    const Qt::WindowStates none = Qt::WindowNoState;
    // The low byte holds the new state and the next byte the old one, with 1 for minimised, 2 for
    // maximised, 4 for full screen and 8 for none of these. Maximised to minimised is therefore
    // 0x200 + 0x001 = 0x201.
    QTest::newRow("maximised to minimised") << Qt::WindowStates(Qt::WindowMinimized)
                                            << Qt::WindowStates(Qt::WindowMaximized) << 0x201;
    QTest::newRow("normal to full screen") << Qt::WindowStates(Qt::WindowFullScreen) << none << 0x804;
    // WindowActive is not one of the three tracked states, so the old byte becomes 8, giving 0x800
    // + 0x002.
    QTest::newRow("only active counts as empty")
        << Qt::WindowStates(Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowActive) << 0x802;
    QTest::newRow("minimised to normal") << none << Qt::WindowStates(Qt::WindowMinimized) << 0x108;
    // States combine within a byte: 1 + 2 = 3 for the new one, under 0x400 for full screen.
    QTest::newRow("minimised and maximised")
        << Qt::WindowStates(Qt::WindowMinimized | Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowFullScreen)
        << 0x403;
  }

  void windowState() {
    QFETCH(Qt::WindowStates, now);
    QFETCH(Qt::WindowStates, old);
    QTEST(int(EvnWinStateChanged::StateBits(now, old)), "bits");
    // Zero can't come out of the rows above, since even a plain window sets the 8 bit.
    QCOMPARE(EvnWinStateChanged().state, quint16(0));
  }

  void windowNotificationsFromQt() {
    // Qt passes the new value first and the old one second; different numbers expose a swap.
    QResizeEvent resize(QSize(30, 40), QSize(10, 20));
    EvnSize size(&resize);
    QCOMPARE(size.size, Size(30, 40));
    QCOMPARE(size.oldSize, Size(10, 20));
    QMoveEvent move(QPoint(5, 6), QPoint(1, 2));
    EvnMove moved(&move);
    QCOMPARE(moved.pos, Point(5, 6));
    QCOMPARE(moved.oldPos, Point(1, 2));
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    QVERIFY(EvnFocus(&in).gotFocus);
    QVERIFY(!EvnFocus(&out).gotFocus);
    QTimerEvent timer(17);
    QCOMPARE(EvnTimer(&timer).timerId, 17);
    QCOMPARE(EvnTimer().timerId, 0);
  }

  void queryAnswers() {
    QryExtraInfo info(IdNum(12));
    QVERIFY(info.PropertyText().isEmpty());
    // An answer of just "->" yields no property text, while other text comes back unchanged.
    info.answer = "->";
    QVERIFY(info.PropertyText().isEmpty());
    info.answer = "More";
    QCOMPARE(info.PropertyText(), String("More"));
    QVERIFY(info.list.capacity() >= 16);

    // A single dash means that no tip is wanted; an empty text does not mean that.
    QVERIFY(QryToolTip::IsNoTip("-"));
    QVERIFY(!QryToolTip::IsNoTip(""));
    HoverParms hover;
    hover.id = IdNum(44);
    QryToolTip tip(hover);
    // Changing the source after construction shows that the query holds its own copy of the hover
    // data.
    hover.id = IdNum(45);
    QCOMPARE(tip.hover.id, IdNum(44));
    QCOMPARE(tip.point, PointGlobal(0, 0));

    WPrms prms;
    CmdApplyGenericWPrms apply(IdNum(8), nullptr, prms);
    QCOMPARE(apply.id, IdNum(8));

    QryFmtCtl fmt(nullptr, IdNum(3));
    QCOMPARE(fmt.fmtStyle, 0);
    QCOMPARE(fmt.scale, 1.0f);
    QCOMPARE(QColor(fmt.color1), QColor(0, 0, 0, 0));
    QCOMPARE(QryFmtCtl(nullptr, IdNum(3), 9).fmtStyle, 9);
  }

  void fmtQueryDeletesItsImage() {
    // The lambda captures nothing and reaches the counter only because it is static. For the same
    // reason the counter is set back to 0 on entry.
    static int deleted = 0;
    deleted = 0;
    QryFmtCtl::deleteImage = [](Image*) { ++deleted; };
    int fakeImage = 0;
    {
      QryFmtCtl fmt(nullptr, IdNum(3));
      // The address only has to be non-null; the hook counts calls and does not touch the pointer.
      fmt.image = reinterpret_cast<Image*>(&fakeImage);
    }
    { QryFmtCtl unanswered(nullptr, IdNum(3)); }
    // Cleared before the check, because a failing QCOMPARE returns at once and would leave the
    // hook set for later slots.
    QryFmtCtl::deleteImage = nullptr;
    QCOMPARE(deleted, 1);
  }

  void deleteVariantPtr() {
    Object* object = new Object;
    CmdDeleteVariantPtr probe{Value(object)};
    // A probing command reports that it could be answered but deletes nothing, so the object is
    // still there for the real command below.
    probe.SetProbing();
    probe.Answer();
    QVERIFY(probe.IsHandled());
    QVERIFY(Object::Exists(object));

    CmdDeleteVariantPtr cmd{Value(object)};
    cmd.Answer();
    QVERIFY(cmd.IsHandled());
    QVERIFY(!Object::Exists(object));
    // The value is zeroed after the delete, so the command keeps no dangling pointer.
    QCOMPARE(cmd.value.held, quint64(0));

    // An event and a plain record go through their own destructors.
    CmdDeleteVariantPtr evn{Value(new EvnCreated)};
    evn.Answer();
    QCOMPARE(evn.value.held, quint64(0));
    CmdDeleteVariantPtr record{Value::FromRecord(new String("record"))};
    record.Answer();
    QCOMPARE(record.value.held, quint64(0));
    // A plain number has nothing to delete, yet the command still counts as handled.
    CmdDeleteVariantPtr number{Value(5)};
    number.Answer();
    QVERIFY(number.IsHandled());
  }

  // Any object that does not take the command itself answers it by default.
  void everyObjectAnswersDeleteVariantPtr() {
    Object receiver;
    Object* doomed = new Object;
    CmdDeleteVariantPtr cmd{Value(doomed)};
    // The receiver is a bare Object, so the 1 comes from the default handling; the unrelated event
    // below gets 0.
    QCOMPARE(SendEvn(cmd, &receiver), 1L);
    QVERIFY(!Object::Exists(doomed));
    EvnCreated other;
    QCOMPARE(SendEvn(other, &receiver), 0L);
  }

  void genericAndClipboard() {
    EvnGeneric web(IdNum(176), String("http://example.org"));
    QCOMPARE(web.n1 + web.n2 + web.n3 + web.n4, qint64(0));
    QCOMPARE(web.text, String("http://example.org"));
    EvnGeneric numbers(IdNum(5), 1, 2, 3, 4);
    QCOMPARE(numbers.n4, qint64(4));
    QVERIFY(numbers.text.isEmpty());
    EvnClipboard clip(true);
    QVERIFY(clip.initial);
    QCOMPARE(clip.changedAt, 0);
  }
};

// Since the Q_OBJECT class is defined in a .cpp, moc's output has to be included after it, or the
// meta-object would be missing at link time.
ZE4_TEST(TestEvnApp)
#include "test_EvnApp.moc"
