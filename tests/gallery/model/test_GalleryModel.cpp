#include <QtTest/QtTest>

#include "tests/TestRegistry.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::TestGallery;

class TestGalleryModel : public QObject {
  Q_OBJECT

 private slots:
  void madeEmpty() {
    GalleryWorld world;
    TestGallery gallery;
    QCOMPARE(gallery.GetId().Value(), 12393);
    QCOMPARE(gallery.items.Count(), 0);
    QCOMPARE(gallery.GetBackColor(), Color(Gray(64)));
  }
};

ZE4_TEST(TestGalleryModel)
#include "test_GalleryModel.moc"
