/*
 * Runs Window::CheckRequiredChild on a real window and checks its result, the warning box and the
 * focus command left in the post queue. The call blocks while its box is open, so a loop driver
 * reads and closes the box from inside that modal loop. The queue is read after the call returns
 * and is dispatched last, which shows that the focus moves only then.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

class Form : public Window {
 public:
  // The tests keep the form on the stack, so closing it must not make Qt delete it.
  Form() : Window(IdNum(70), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// The ids of the CmdSetCtlFocus commands queued for the target.
QVector<int> QueuedFocus(const Object* target) {
  QVector<int> ids;
  // Held over the whole walk, so that the count and the records read by index belong to the same
  // state of the queue.
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    // The null test has to come before the kind, and the kind test is what justifies the
    // static_cast below.
    if (record->target == target && record->event && record->event->kind == CmdSetCtlFocus::evnKind)
      ids << static_cast<CmdSetCtlFocus*>(record->event)->id.Get();
  }
  return ids;
}

}  // namespace

class TestRequiredChild : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // An empty field is named in a warning box and focused once the box has
  // gone; a filled one, even with blanks only, passes without a word.
  void requiredFieldIsChecked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("noFocus");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QVector<int>>("focus");
    QTest::newRow("empty") << "" << false << false << true << "Please fill in Name." << QVector<int>{601};
    QTest::newRow("empty, no focus") << "" << false << true << true << "Please fill in Name." << QVector<int>{};
    QTest::newRow("empty, quiet") << "" << true << false << true << "" << QVector<int>{};
    QTest::newRow("filled") << "Ann" << false << false << false << "" << QVector<int>{};
    QTest::newRow("blanks count as filled") << "  " << false << false << false << "" << QVector<int>{};
  }
  void requiredFieldIsChecked() {
    QFETCH(QString, text);
    QFETCH(bool, quiet);
    QFETCH(bool, noFocus);
    QFETCH(bool, empty);
    QFETCH(QString, warning);
    QFETCH(QVector<int>, focus);
    testapp::FreshApp fresh;
    auto* table = new Translator;
    table->Add("Please fill in %1.", 256);
    // Filed under 601, the id of the edit below; this is where "Name" in the expected warning
    // comes from.
    table->Add("Name", 601);
    fresh.App().SetTranslator(table);
    Form form;
    WPrms prms;
    auto* edit = new Edit(IdNum(601), &form, prms);
    edit->setText(text);
    // Clears out whatever building the form and setting the text may have posted, so that
    // QueuedFocus later sees only what the check adds.
    DispatchPosted(Application::Get(), true);
    QString shown;
    int icon = -1;
    // Runs while CheckRequiredChild sits in the box's modal loop; the click ends that loop. In
    // rows without a box, shown stays empty.
    boxtest::LoopDriver driver({[&] {
      auto* box = qobject_cast<QMessageBox*>(boxtest::OpenModal());
      QVERIFY(box);
      shown = box->text();
      icon = box->icon();
      box->buttons().first()->click();
    }});
    QCOMPARE(form.CheckRequiredChild(IdNum(601), quiet, noFocus), empty);
    QCOMPARE(shown, warning);
    if (!warning.isEmpty()) QCOMPARE(icon, int(QMessageBox::Warning));
    QCOMPARE(QueuedFocus(&form), focus);
    // The posted request reaches the window once the box has gone.
    form.show();
    // Takes the focus away first, so that only the dispatched command can bring it back to the
    // edit.
    edit->clearFocus();
    DispatchPosted(Application::Get(), true);
    QCOMPARE(form.focusWidget() == edit, !focus.isEmpty());
    fresh.App().SetTranslator(nullptr);
  }

  // A missing child counts as empty.
  void missingChildIsEmpty() {
    testapp::FreshApp fresh;
    Form form;
    // Quiet, since a box would block here with no driver to close it.
    QVERIFY(form.CheckRequiredChild(IdNum(602), true, false));
  }
};

ZE4_TEST(TestRequiredChild)
#include "test_RequiredChild.moc"
