// The player's last active shelf, the data folder, the gallery's view and
// the ghost image's opacity, kept in the options.
#include <cmath>

#include "app/KwApp.h"

namespace {

enum : int { KindFolder = 1, KindPack = 6 };

// The shelf text of an option, or the program's own shelf when it is empty.
String SpecOrOwn(Option& option) {
  const String spec = option.GetString();
  return spec.isEmpty() ? String(KwApp::kOwnShelf) : spec;
}

// A shelf's name is its spec without the mark of where its folder lies.
String ShelfName(const String& spec) {
  if (spec.endsWith(QLatin1Char('*')) || spec.endsWith(QLatin1Char('@'))) return String(spec.left(spec.size() - 1));
  return spec;
}

bool DatabaseOpen() { return AppRoles::Catalogue().IsOpen(); }

}  // namespace

String KwApp::GetActiveEntrySpec() { return SpecOrOwn(userOptions.activeShelf); }

String KwApp::GetActiveShelfSpec() { return SpecOrOwn(userOptions.activeShelfShelf); }

String KwApp::GetActiveShelfOrPackSpec() {
  const String spec = userOptions.activeShelfOrOwnedPack.GetString();
  // Without the catalogue no pack can be listed: the folder shelf stands in.
  if (spec.isEmpty() || !DatabaseOpen()) return ShelfName(GetActiveShelfSpec());
  return spec;
}

void KwApp::SetActiveShelfSpec(const String& spec, int kind) {
  userOptions.activeShelf.SetValue(Value(spec));
  if (kind == KindFolder) userOptions.activeShelfShelf.SetValue(Value(spec));
  if (kind == KindFolder || kind == KindPack) userOptions.activeShelfOrOwnedPack.SetValue(Value(spec));
}

void KwApp::SetDataFolder(const String& folder) {
  const KwAppServices& s = Services();
  globalOptions.dirData.SetValue(Value(folder));
  globalOptions.dirData.Save(false);
  // The locations find the puzzles root once, so new ones must stand before
  // the catalogue reopens in that root.
  RemakeFolderLocations();
  if (s.dirPuzzles) s.dirPuzzles();
  if (DatabaseOpen()) {
    CatalogueDatabase& catalogue = AppRoles::Catalogue();
    catalogue.Close();
    // Left unseen, a failure to reopen is shown once by the error itself.
    Error reopened = catalogue.Open(s.dirPuzzles ? s.dirPuzzles() : String());
    if (!reopened.IsOk()) catalogue.Forget();
  }
  RefreshGalleryShelf();
}

int KwApp::GetViewInGallery() {
  if (!DatabaseOpen()) return 1;
  return userOptions.viewInGallery.GetInt();
}

void KwApp::SetViewInGallery(int view) { userOptions.viewInGallery.SetValue(Value(view)); }

int KwApp::GhostStepFromOpacity(float opacity) {
  // The opacity comes in tenths; the step is what the option keeps.
  const int step = int(std::lround((0.7 - double(opacity) / 10.0) * 10.0));
  if (step != userOptions.ghostTransparency.GetInt()) userOptions.ghostTransparency.SetValue(Value(step));
  return 7 - step;
}

float KwApp::GhostOpacity() { return float(0.7 - double(userOptions.ghostTransparency.GetInt()) / 10.0); }
