#include <QtGui/QKeySequence>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/window/CommandBinding.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

class OwnerWindow : public Window {
 public:
  OwnerWindow() : Window(IdNum(32), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// For one test: the text "Tx" for id 76 when asked, and a bindings list of
// the test's own; both go with the scope.
struct CaptionWorld {
  explicit CaptionWorld(bool translated) {
    auto* table = new Translator;
    if (translated) table->Add("Tx", 76);
    fresh.App().SetTranslator(table);
    fresh.App().SetBindings(bindings = new CommandBindings);
  }
  ~CaptionWorld() {
    fresh.App().SetBindings(nullptr);
    fresh.App().SetTranslator(nullptr);
  }
  testapp::FreshApp fresh;
  CommandBindings* bindings;
};

}  // namespace

class TestButtonCaption : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  void toolButtonText_data() {
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("style");
    const int beside = Qt::ToolButtonTextBesideIcon;
    QTest::newRow("translation wins over caption") << true << "" << "Cap" << 0u << " Tx " << beside;
    QTest::newRow("caption without translation") << false << "" << "Cap" << 0u << " Cap " << beside;
    QTest::newRow("value wins over translation") << true << "Val" << "Cap" << 0u << " Val " << beside;
    QTest::newRow("icon only") << true << "" << "Cap" << quint32(WPrms::kIconOnly) << ""
                               << int(Qt::ToolButtonIconOnly);
    QTest::newRow("owner drawn") << true << "" << "Cap" << quint32(WPrms::kOwnerDraw) << "" << beside;
  }
  // A tool button's caption is the translation of its id, then the initial
  // value's text, and the record's caption only when both are empty.
  void toolButtonText() {
    QFETCH(bool, translated);
    QFETCH(QString, value);
    QFETCH(QString, caption);
    QFETCH(quint32, flags);
    QFETCH(QString, shown);
    QFETCH(int, style);
    CaptionWorld world(translated);
    OwnerWindow window;
    WPrms prms;
    if (!value.isEmpty()) prms.SetValue(Value(QVariant(value)));
    prms.SetCaption(caption);
    prms.ctlFlags |= flags;
    ToolButton button(IdNum(76), &window, prms);
    QCOMPARE(button.text(), shown);
    QCOMPARE(int(button.toolButtonStyle()), style);
    QVERIFY(prms.IsNoCaption());
  }

  // A fixed height in the record becomes the tool button's height.
  void toolButtonFixedHeight() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    prms.SetMinSize(0, 30).SetMaxSize(0, 30);
    ToolButton button(IdNum(76), &window, prms);
    QCOMPARE(button.height(), 30);
  }

  void keyTextSuffix_data() {
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("suffixed");
    QTest::newRow("bound and asked") << true << true << true;
    QTest::newRow("bound, not asked") << true << false << false;
    QTest::newRow("asked, not bound") << false << true << false;
  }
  // With the flag, a push button's caption shows the key bound to its
  // command in the platform's own wording.
  void keyTextSuffix() {
    QFETCH(bool, bound);
    QFETCH(bool, asked);
    QFETCH(bool, suffixed);
    CaptionWorld world(true);
    if (bound) {
      CommandBinding binding;
      binding.command = IdNum(76);
      binding.eventKind = UsrKeyPress;
      binding.code = Qt::Key_K;
      binding.modifiers = Qt::ControlModifier | Qt::ShiftModifier;
      AddBinding(*world.bindings, binding);
    }
    OwnerWindow window;
    WPrms prms;
    prms.SetLinkEvents(asked);
    Button button(IdNum(76), &window, prms);
    const QString key = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K).toString(QKeySequence::NativeText);
    QCOMPARE(button.text(), suffixed ? QString(" Tx  (%1) ").arg(key) : QString(" Tx "));
  }
};

ZE4_TEST(TestButtonCaption)
#include "test_ButtonCaption.moc"
