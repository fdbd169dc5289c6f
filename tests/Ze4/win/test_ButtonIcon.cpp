/*
 * Checks the ways an icon reaches a button: SetButtonIcon called directly, the format query that a
 * new button sends to its window, and the SetIcon methods of the two button classes. The first two
 * use a real picture file written for the test, so its own size is known. The results are read
 * from the Qt button as an icon size and as a pixmap that is or isn't there.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ButtonTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

// Answers the format queries of its buttons with one icon and counts them.
class OwnerWindow : public Window, public buttontest::FormatAnswer {
 public:
  OwnerWindow() : Window(IdNum(33), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
  // An answered query returns 1 and stops here. Other events must go on to Window::Event, or the
  // window would lose its normal handling.
  long Event(Evn& event) override { return AnswerFormat(event) ? 1 : Window::Event(event); }
};

// A 20 x 10 picture file in a folder of its own.
struct PictureFile {
  PictureFile() {
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    path = dir.filePath("bar.png");
    picture.save(path);
  }
  // QTemporaryDir removes its folder when destroyed, so the path is good only while this object
  // lives. It is declared before path and is ready when the constructor writes the file.
  QTemporaryDir dir;
  QString path;
};

}  // namespace

class TestButtonIcon : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  void setters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("scale");
    // The button's icon size before the call, which matters in the rows where the old size may
    // stay.
    QTest::addColumn<QSize>("start");
    QTest::addColumn<bool>("icon");  // shows a picture
    QTest::addColumn<QSize>("iconSize");
    // The button is 80 x 40; "bar" is the 20 x 10 picture.
    QTest::newRow("picture scaled from its own size") << "bar" << QSize(0, 0) << 2.0f << QSize(16, 16) << true
                                                      << QSize(40, 20);
    // A given size replaces the picture's own on both sides, without keeping its shape: 10 x 12
    // times 1.5 is 15 x 18.
    QTest::newRow("picture scaled from the given size") << "bar" << QSize(10, 12) << 1.5f << QSize(16, 16) << true
                                                        << QSize(15, 18);
    // The picture's size is taken as a whole and not side by side: 16 x 16 becomes 20 x 10, so the
    // height goes down while the width grows.
    QTest::newRow("picture at scale 1 widens the icon size") << "bar" << QSize(0, 0) << 1.0f << QSize(16, 16)
                                                             << true << QSize(20, 10);
    QTest::newRow("picture at scale 1 never shrinks it") << "bar" << QSize(0, 0) << 1.0f << QSize(64, 64) << true
                                                         << QSize(64, 64);
    // The scale counts twice for a glyph: 10 times 2 times 2 is 40.
    QTest::newRow("glyph takes the scale twice") << "mark.svg" << QSize(10, 10) << 2.0f << QSize(16, 16) << true
                                                 << QSize(40, 40);
    // With no size given the glyph ends at 24 x 24, inside the button's height of 40, even at
    // scale 3.
    QTest::newRow("glyph without a size fits the height") << "mark.svg" << QSize(0, 0) << 3.0f << QSize(16, 16)
                                                          << true << QSize(24, 24);
    QTest::newRow("missing picture gives no icon") << "nothing.png" << QSize(0, 0) << 1.0f << QSize(16, 16)
                                                   << false << QSize(16, 16);
  }
  void setters() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(float, scale);
    QFETCH(QSize, start);
    QFETCH(bool, icon);
    QFETCH(QSize, iconSize);
    testapp::FreshApp fresh;
    PictureFile picture;
    // A plain Qt button is enough, as SetButtonIcon needs nothing from the framework's own button
    // classes.
    QPushButton button;
    button.setGeometry(0, 0, 80, 40);
    button.setIconSize(start);
    // The picture's path is known only at run time, so the rows say "bar" and it is swapped in
    // here; other names go through unchanged.
    const String spec = name == "bar" ? String(picture.path) : String(name);
    SetButtonIcon(&button, spec, Size(size.width(), size.height()), scale);
    // The pixmap is tested and not the icon, because a QIcon made from a file name can be non-null
    // even when the file doesn't exist.
    QCOMPARE(!button.icon().pixmap(iconSize).isNull(), icon);
    QCOMPARE(button.iconSize(), iconSize);
  }

  void formatAnswerAtConstruction_data() {
    QTest::addColumn<bool>("tool");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("queries");
    QTest::addColumn<bool>("icon");
    QTest::newRow("push button") << false << 0u << 1 << true;
    QTest::newRow("owner-drawn push button asks nothing") << false << quint32(WPrms::kOwnerDraw) << 0 << false;
    QTest::newRow("tool button") << true << 0u << 1 << true;
    QTest::newRow("owner-drawn tool button still asks") << true << quint32(WPrms::kOwnerDraw) << 1 << true;
  }
  // A new button asks its window for its icon and shows what it names.
  void formatAnswerAtConstruction() {
    QFETCH(bool, tool);
    QFETCH(quint32, flags);
    QFETCH(int, queries);
    QFETCH(bool, icon);
    testapp::FreshApp fresh;
    PictureFile picture;
    OwnerWindow window;
    // Must be set before the button is made, since the query comes during construction.
    window.icon = picture.path;
    WPrms prms;
    prms.ctlFlags |= flags;
    // Declared after the window, so the button is destroyed first and the window never goes while
    // this pointer still owns it.
    std::unique_ptr<QAbstractButton> button(buttontest::MakeButton(tool, IdNum(78), &window, prms));
    QCOMPARE(window.queries, queries);
    QCOMPARE(!button->icon().pixmap(QSize(20, 10)).isNull(), icon);
  }

  // The icon setters of both buttons draw into their own Qt button.
  void controlSetters() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    WPrms toolPrms;
    Button button(IdNum(78), &window, prms);
    ToolButton tool(IdNum(79), &window, toolPrms);
    // The two sizes differ, so a setter that drew into the wrong button would show up. At scale 1
    // they come out unchanged.
    button.SetIcon("mark.svg", Size(12, 12), 1.0f);
    tool.SetIcon("mark.svg", Size(14, 14), 1.0f);
    QCOMPARE(button.iconSize(), QSize(12, 12));
    QCOMPARE(tool.iconSize(), QSize(14, 14));
  }
};

ZE4_TEST(TestButtonIcon)
#include "test_ButtonIcon.moc"
