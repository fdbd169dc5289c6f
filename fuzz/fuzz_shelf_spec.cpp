// A shelf's naming text: the text the shelf gives back names the same
// shelf again (its kind, name, place and folder), and a folder shelf's
// folder, when it has one, lies inside its root or is the root itself.

#include <QtCore/QDir>

#include "fuzz/FuzzSupport.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"

namespace {

bool HasPrefix(const String& text) {
  return text.size() >= 3 && text.At(0) == QLatin1Char('#') && text.At(2) == QLatin1Char('#');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The roots are made where the run keeps its own files.
  ze4fuzz::UseOwnHome();
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  const String text = ze4fuzz::Text(data, size);
  const Shelf shelf(text);
  ZE4_FUZZ_CHECK(!(shelf.InProgramData() && shelf.InSecondary()), "two places at once");
  if (shelf.GetName().isEmpty()) return 0;
  // A name that itself looks like a kind prefix cannot be written back,
  // nor a name that carries a place mark or a folder separator.
  const QChar first = shelf.GetName().At(0), last = shelf.GetName().At(shelf.GetName().size() - 1);
  const auto isMark = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('@'); };
  if (HasPrefix(shelf.GetName()) || isMark(first) || isMark(last) || shelf.GetName().contains(QLatin1Char('/')))
    return 0;
  const Shelf again(shelf.GetSpec());
  ZE4_FUZZ_CHECK(again.GetKind() == shelf.GetKind(), "its text names another kind");
  ZE4_FUZZ_CHECK(again.GetName() == shelf.GetName(), "its text names another shelf");
  if (HasPrefix(text) || !shelf.IsFolder()) {
    ZE4_FUZZ_CHECK(shelf.GetPath().isEmpty(), "a shelf named by its kind has a folder");
    return 0;
  }
  ZE4_FUZZ_CHECK(again.InProgramData() == shelf.InProgramData() && again.InSecondary() == shelf.InSecondary(),
                 "its text names another place");
  const String path = shelf.GetPath();
  if (path.isEmpty() || text.contains(QLatin1Char('/'))) return 0;
  ZE4_FUZZ_CHECK(again.GetPath() == path, "its text names another folder");
  const String root = shelf.InProgramData() ? GetDirProgramShelves() : GetDirPuzzles();
  ZE4_FUZZ_CHECK(path == root || QFileInfo(path).absolutePath() == QFileInfo(root).absoluteFilePath(),
                 "the folder lies outside its root");
  return 0;
}
