// The Gallery page over a stand-in gallery window that keeps the commands it
// gets: the views offered by the web-service opt-out, the starting states,
// the commands each control sends, the bound box and slider, and a page
// whose gallery went away.

#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QSlider>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Label.h"
#include "tests/TestRegistry.h"
#include "tests/windows/options/OptionsTestKit.h"
#include "windows/options/WOptsGallery.h"

namespace gallerypage {

using optionstest::Opened;

struct Sent {
  int id;
  qint64 param;
};

// The gallery's list of thumbnails, counting its repaints.
class ThumbnailList : public Label {
 public:
  ThumbnailList(Object* parent, WPrms prms) : Label(IdNum(WOptsGallery::kGalleryThumbnails), parent, prms) {}
  void UpdateRect(const RectF& rect) override {
    ++repaints;
    Label::UpdateRect(rect);
  }
  int repaints = 0;
};

class FakeGallery : public Window {
 public:
  FakeGallery() : Window(nullptr, WPrms().SetTopLevel()) {
    WPrms prms;
    prms.SetNotInLayout();
    list = new ThumbnailList(this, prms);
    show();
  }
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind) {
      auto& command = static_cast<EvnCommand&>(event);
      sent.push_back({command.cmd.Get(), command.param});
      event.SetHandled();
      return 1;
    }
    return Window::Event(event);
  }
  std::vector<Sent> sent;
  ThumbnailList* list = nullptr;
};

QAbstractButton* ButtonOf(WOptsPage* page, int id) {
  return dynamic_cast<QAbstractButton*>(page->FindChild(IdNum(id)));
}

UserOptions& User() { return KwApp::Get()->User(); }

}  // namespace gallerypage

using namespace gallerypage;

class TestWOptsGallery : public QObject {
  Q_OBJECT

 private slots:
  // Each case starts from the defaults, whatever an earlier run stored.
  void init() { cleanup(); }
  void cleanup() {
    User().kwcloudOptout.SetValue(QVariant(0));
    User().sortOwnedPacks.SetValue(QVariant(32770));
    User().wDirThumbsMode.SetValue(QVariant(QString("?0")));
  }

  // The page is there only with a shown gallery.
  void onlyWithAGallery() {
    {
      Opened opened;
      QVERIFY(!opened.Page(12570));
    }
    FakeGallery gallery;
    Opened opened(IdNum(12566), &gallery);
    QVERIFY(opened.Page(12570));
  }

  // Opted out of the web service, the two pack views are offered again as
  // soon as the opt-out goes and the pages refresh.
  void packViewsFollowTheOptOut() {
    FakeGallery gallery;
    User().kwcloudOptout.SetValue(QVariant(1));
    Opened opened(IdNum(12570), &gallery);
    WOptsPage* page = opened.Page(12570);
    QVERIFY(page);
    QVERIFY(!ButtonOf(page, 12594)->isEnabled());
    QVERIFY(!ButtonOf(page, 12595)->isEnabled());
    QVERIFY(ButtonOf(page, 12592)->isEnabled());
    User().kwcloudOptout.SetValue(QVariant(0));
    opened.window->RefreshPages();
    QVERIFY(ButtonOf(page, 12594)->isEnabled());
    QVERIFY(ButtonOf(page, 12595)->isEnabled());
  }

  // Without an open catalogue the folder view is shown whatever the option
  // holds; the sort and thumbnail words check their buttons bit by bit.
  void startingStates() {
    FakeGallery gallery;
    User().viewInGallery.SetValue(QVariant(6));
    Opened opened(IdNum(12570), &gallery);
    WOptsPage* page = opened.Page(12570);
    QVERIFY(ButtonOf(page, 12592)->isChecked());
    QVERIFY(!ButtonOf(page, 12594)->isChecked());
    QVERIFY(ButtonOf(page, 12607)->isChecked());
    QVERIFY(!ButtonOf(page, 12606)->isChecked());
    QVERIFY(!ButtonOf(page, 12608)->isChecked());
    QVERIFY(ButtonOf(page, 12613)->isChecked());
    QVERIFY(!ButtonOf(page, 12614)->isChecked());
    QVERIFY(!ButtonOf(page, 12615)->isChecked());
  }

  // A radio button sends its command once, when it comes on; a check box
  // both ways; none of them writes an option itself.
  void controlsSendTheGallerysCommands() {
    FakeGallery gallery;
    Opened opened(IdNum(12570), &gallery);
    WOptsPage* page = opened.Page(12570);
    ButtonOf(page, 12606)->click();
    ButtonOf(page, 12614)->click();
    ButtonOf(page, 12604)->click();
    ButtonOf(page, 12604)->click();
    std::vector<std::pair<int, qint64>> got;
    for (const Sent& sent : gallery.sent) got.emplace_back(sent.id, sent.param);
    const std::vector<std::pair<int, qint64>> expected{{12606, 1}, {12614, 1}, {12604, 1}, {12604, 0}};
    QCOMPARE(got, expected);
    QVERIFY(!ButtonOf(page, 12607)->isChecked());
    QCOMPARE(User().sortOwnedPacks.GetInt(), 32770);
  }

  // The bound controls store their options and send no command; the
  // slider repaints the gallery's thumbnails.
  void boundControlsStore() {
    FakeGallery gallery;
    User().startGalleryViewShelves.SetValue(QVariant(0));
    Opened opened(IdNum(12570), &gallery);
    WOptsPage* page = opened.Page(12570);
    ButtonOf(page, 12603)->click();
    QCOMPARE(User().startGalleryViewShelves.GetInt(), 1);
    auto* slider = dynamic_cast<QSlider*>(page->FindChild(IdNum(12616)));
    QVERIFY(slider);
    QCOMPARE(slider->minimum(), 66);
    QCOMPARE(slider->maximum(), 100);
    slider->setValue(66);
    QCOMPARE(User().scaleThumbnails.GetInt(), 66);
    QVERIFY(gallery.list->repaints > 0);
    QVERIFY(gallery.sent.empty());
  }

  // With the gallery gone the commands are dropped, and the folders button
  // still closes the window.
  void withoutTheGallery() {
    FakeGallery gallery;
    Opened opened(IdNum(12570), &gallery);
    WOptsPage* page = opened.Page(12570);
    // The window opened over the gallery: the desk lets it go, the window
    // stays.
    desktest::Shared()->gallery = nullptr;
    ButtonOf(page, 12606)->click();
    QCOMPARE(User().sortOwnedPacks.GetInt(), 32770);
    opened.result = -1;
    ButtonOf(page, 12730)->click();
    optionstest::Settle();
    QCOMPARE(opened.result, 0);
    QVERIFY(opened.window.isNull());
    QVERIFY(gallery.sent.empty());
  }
};

ZE4_TEST(TestWOptsGallery)
#include "test_WOptsGallery.moc"
