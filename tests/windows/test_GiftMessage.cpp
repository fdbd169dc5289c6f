// The gift's message window and its editor: the window's size follows the
// text up to a limit and its OK button settles in the corner once it has
// opened; the editor offers a preview only for a text there is, and only OK
// changes the creator dialog's messages.

#include <QtGui/QFontMetrics>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/graphics/Bkg.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/windows/install/utility/UtilityTestKit.h"
#include "windows/GiftMessage.h"
#include "windows/creator/WEditDlg.h"

namespace {

// A desk that only holds the dialog up.
class BareDesk : public EditDesk {
 public:
  BareDesk() : background(WinId(100), Bkg::KeyEditor) {}
  AWindow* DeskWindow() override { return nullptr; }
  bool HasCropFrame() const override { return false; }
  Rect CropFrame() const override { return Rect(); }
  void SetCropFrame(const Rect&, const Rect&) override {}
  Rect PictureRect() const override { return Rect(0, 0, 300, 200); }
  bool IsMystery() const override { return false; }
  void SetDisplayScale(float) override {}
  void RepaintDesk() override {}
  void ShowBoard() override {}
  void HideBoard() override {}
  Bkg& DeskBackground() override { return background; }
  void ClearFromCreator() override {}
  void RecordNewPuzzle(const String&) override {}
  void CloseDesk(IdNum) override {}
  void DialogGone() override {}
  Bkg background;
};

std::unique_ptr<Image> Blank() {
  auto image = std::make_unique<Image>(ImgGeometry(Size(300, 200), 3));
  image->Clear();
  return image;
}

bool Enabled(Window* window, int id) {
  QWidget* widget = AWidget::ToQWidget(window->FindChild(IdNum(id)));
  return widget && widget->isEnabledTo(window);
}

// The closed window goes before the next one opens.
void Settle() {
  DispatchPosted(Application::Get(), true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestGiftMessage : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }

  // One line: the line's height and 100 pixels; a long text stops at 600.
  // The OK button sits 6 pixels from the right and 4 from the bottom.
  void theWindowFollowsTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("capped");
    QTest::newRow("one line") << "Happy birthday!" << false;
    QTest::newRow("a long text") << QString("Many happy returns of the day. ").repeated(40) << true;
  }
  void theWindowFollowsTheText() {
    QFETCH(QString, text);
    QFETCH(bool, capped);
    kwtest::FreshKwApp fresh;
    const QFont font(QStringLiteral("Helvetica"), 24, 75, false);
    const int line = QFontMetrics(font).boundingRect(QRect(0, 0, 504, 100000), Qt::TextWordWrap, text).height();
    QSize size;
    QPoint ok;
    QSize button;
    bool found = false;
    utiltest::WhileOpen<WMsgGift>(
        [&](WMsgGift* window) {
          size = window->size();
          DispatchPosted(Application::Get(), true);
          ok = window->OkButton()->pos();
          button = window->OkButton()->size();
        },
        &found);
    new WMsgGift(String(text), nullptr);
    QVERIFY(found);
    QCOMPARE(size.width(), 540);
    QCOMPARE(size.height(), capped ? 600 : line + 100);
    if (capped) QVERIFY(line + 100 > 600);
    QCOMPARE(button.height(), 32);
    QCOMPARE(ok, QPoint(540 - button.width() - 6, size.height() - 32 - 4));
  }

  // Both texts empty: no preview; typing in one box offers its own only.
  // Cancel leaves the dialog's texts; OK takes both boxes, an emptied one
  // too.
  void theEditor_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("cancel") << 131 << QStringList{"", ""};
    QTest::newRow("ok") << 130 << QStringList{"See you soon", ""};
  }
  void theEditor() {
    QFETCH(int, answer);
    QFETCH(QStringList, after);
    kwtest::FreshKwApp fresh;
    apptest::SettingsWorld world;
    BareDesk desk;
    WEditDlg dialog(&desk, Blank(), String("/pictures/Owl.png"));
    QList<bool> offered;
    bool found = false;
    utiltest::WhileOpen<WEditMsgGift>(
        [&](WEditMsgGift* editor) {
          offered << Enabled(editor, WEditMsgGift::kShowOpening) << Enabled(editor, WEditMsgGift::kShowClosing);
          editor->SetChild(IdNum(WEditMsgGift::kOpeningText), Value(QVariant(QString("See you soon"))),
                           ValueSetOpts(true));
          offered << Enabled(editor, WEditMsgGift::kShowOpening) << Enabled(editor, WEditMsgGift::kShowClosing);
          SendCommand(editor, IdNum(answer));
        },
        &found);
    new WEditMsgGift(&dialog);
    QVERIFY(found);
    QCOMPARE(offered, (QList<bool>{false, false, true, false}));
    QCOMPARE((QStringList{QString(dialog.OpeningMessage()), QString(dialog.ClosingMessage())}), after);

    // An emptied box empties its message.
    Settle();
    dialog.ClosingMessage() = String("Well done");
    utiltest::WhileOpen<WEditMsgGift>([&](WEditMsgGift* editor) {
      QVERIFY(Enabled(editor, WEditMsgGift::kShowClosing));
      editor->SetChild(IdNum(WEditMsgGift::kClosingText), Value(QVariant(QString())), ValueSetOpts(true));
      QVERIFY(Enabled(editor, WEditMsgGift::kShowClosing));
      SendCommand(editor, IdNum(WEditMsgGift::kOk));
    });
    new WEditMsgGift(&dialog);
    QCOMPARE(QString(dialog.ClosingMessage()), QString());
  }
};

ZE4_TEST(TestGiftMessage)
#include "test_GiftMessage.moc"
