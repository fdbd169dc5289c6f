// The short description of the selected shelf under the shelves list.

#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "gallery/model/BaseGallery.h"

namespace {

// Falls back to a factor of 1 while there is no application object, so margins can still be worked
// out.
float ShelfPanelHiRes() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

}  // namespace

// Chooses the text by display mode. A mode or shelf that matches no case leaves it empty, which
// hides the label and sets the margins to 0 so that the strip keeps no gap.
void BaseGallery::ShowShelfDescription() {
  if (Application::IsTerminating()) return;
  String text;
  const int mode = GetDisplayMode();
  const Shelf shelf = GetCurrentShelf();
  if (mode == Shelf::KindFolder) {
    if (shelf.GetName() == Shelf::GiftShelfName) text = Tr(IdNum(TextGiftShelfDescription));
  } else if (mode == Shelf::KindLabel) {
    TrParms parms;
    parms.SetAddPeriod();
    text = Tr(IdNum(TextLabelsDescription), parms);
  } else if (mode == Shelf::KindSpecial) {
    if (shelf.IsSpecial() && shelf.SpecialId() > 0) text = Tr(IdNum(shelf.SpecialId()));
  }
  SetFlag(FlagDescription, false);
  if (descriptionLayout) {
    if (!text.isEmpty()) {
      // Rich text treats a plain line feed as a space, so each one becomes a <br> to keep the
      // breaks.
      text.replace(QLatin1String("\n"), QLatin1String("<br>"));
      if (description) {
        description->setTextFormat(Qt::RichText);
        description->setText(text);
        description->show();
      }
      const float hires = ShelfPanelHiRes();
      // With a factor of 1.5 the sides become 9 and the bottom margin 15.
      const int side = int(6 * hires);
      descriptionLayout->SetMargins(side, 0, side, int(10 * hires));
    } else {
      if (description) description->hide();
      descriptionLayout->SetMargins(0, 0, 0, 0);
    }
  }
  ShowChild(IdNum(IdShelfKindControl), mode == Shelf::KindFolder);
  if (button) button->update();
  update();
}
