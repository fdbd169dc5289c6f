#pragma once
// The gallery window's test world: shelves "Animals" (two puzzles, one
// with a saved game) and "Birds" (one puzzle) in a root of the test's own,
// on a fake screen, under the desk's application; the galleries opened go
// with the world.

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <cstring>
#include <functional>
#include <memory>

#include "Ze4/sys/ErrorReporter.h"
#include "gallery/windows/WDir.h"
#include "image/Image.h"
#include "tests/app/GameTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/gallery/model/GalleryTestKit.h"

namespace dirtest {

using gallerytest::GalleryWorld;


// A picture of one grey level, every channel alike.
inline std::unique_ptr<Image> GreyPicture(const Size& size, int level) {
  auto picture = std::make_unique<Image>(ImgGeometry(size, 4));
  for (int y = 0; y < picture->Height(); ++y)
    std::memset(picture->Bits() + y * picture->BytesPerLine(), level, size_t(picture->Width() * 4));
  return picture;
}

inline QList<int>& Reported() {
  static QList<int> list;
  return list;
}
inline void NoteReport(ErrorData& record, const String&) {
  Reported() << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

inline desktest::DeskTestApp& Desk() { return *static_cast<desktest::DeskTestApp*>(KwAppDesk::Get()); }

// Screen 0 of the given size for one test; the real screens come back after.
class FakeScreen {
 public:
  FakeScreen(int width, int height) {
    if (!System::Get()) own = std::make_unique<System>();
    System::Get()->ScreenList().SetScreens({Rect(0, 0, width, height)}, {Rect(0, 0, width, height - 40)});
  }
  ~FakeScreen() { System::Get()->ScreenList().Scan(); }

 private:
  std::unique_ptr<System> own;
};

// Shelves "Animals" (two puzzles, one with a saved game) and "Birds" (one
// puzzle) in a root of the test's own, a fake screen and no animations
// unless asked; the galleries opened go with the world.
class DirWorld {
 public:
  explicit DirWorld(int width = 1600, int height = 1000) : screen(width, height), prior(SetErrorReporter(&NoteReport)) {
    Reported().clear();
    Desk().Refresh();
    gallery.MakeShelf("Animals");
    cat = gallery.WritePuzzle("Animals", "cat", 1, "Cat");
    dog = gallery.WritePuzzle("Animals", "dog", 2, "Dog");
    catGame = gallery.WriteGame(cat, "cat_1");
    gallery.MakeShelf("Birds");
    owl = gallery.WritePuzzle("Birds", "owl", 3, "Owl");
    Options().noAnimations.SetValue(Value(1));
    Options().activeShelf.SetValue(Value(String("Animals")));
    Options().activeShelfShelf.SetValue(Value(String("Animals")));
    Options().activeShelfOrOwnedPack.SetValue(Value(String("Animals")));
    Options().lastSavedGame.SetValue(Value(String()));
  }
  ~DirWorld() {
    for (QPointer<WDir>& made : opened) delete made.data();
    DispatchPosted(Application::Get(), true);
    // The choosers closed themselves; they go now.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Desk().Refresh();
    Options().noAnimations.SetValue(Value(String("0")));
    Options().independentSaveds.SetValue(Value(String("0")));
    Options().startGalleryViewShelves.SetValue(Value(String("1")));
    Options().lastSavedGame.SetValue(Value(String()));
    Options().wDirThumbsMode.SetValue(Value(String("?0")));
    SetErrorReporter(prior);
  }
  UserOptions& Options() { return gallery.Options(); }
  WDir* Open(const GalleryParms& parms = GalleryParms()) {
    auto* made = new WDir(parms);
    made->setAttribute(Qt::WA_DeleteOnClose, false);
    opened << made;
    return made;
  }
  // What the gallery posted to itself and is due.
  void Deliver() { DispatchPosted(Application::Get()); }

  FakeScreen screen;
  GalleryWorld gallery;
  ReportErrorFn prior;
  QString cat, dog, catGame, owl;
  QList<QPointer<WDir>> opened;
};

inline QString CurrentFile(WDir& dir) {
  GalleryItem* item = dir.GetCurrentItem();
  return item && item->header ? QString(item->header->GetFilePath()) : QString();
}

// The modal loop that is about to start runs the step once it turns.
inline void WhenModal(std::function<void(WDir&)> step) {
  QTimer::singleShot(0, [step] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dir = dynamic_cast<WDir*>(widget))
        if (dir->IsChooser() && dir->isVisible()) {
          step(*dir);
          return;
        }
  });
}

}  // namespace dirtest
