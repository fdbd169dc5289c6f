// Help pages from any bytes: the first byte is the popup asked for (as a
// signed number, so 255 is the page itself), the rest the page. The
// expansion must end, succeed and hand back UTF-8 text.

#include "Ze4/help/Help.h"
#include "Ze4/obj/EvnHelpInfo.h"
#include "Ze4/obj/Object.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Answers as the game might: some names undefined, a text for a number.
class Answers : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind != QryHelpInfo::evnKind) return 0;
    auto& query = static_cast<QryHelpInfo&>(event);
    if (query.id.Get() == HelpQueryUndefined && query.text.startsWith("No")) query.SetStopped();
    if (query.id.Get() == 12) query.text = "a\nb $x @K(ctrl)";
    return 0;
  }
};

Help& Shared() {
  static Answers answers;
  static Help help(String(ze4fuzz::TempPath("none***.hl")), "en", &answers);
  static bool filled = false;
  if (!filled) {
    filled = true;
    for (const char* name : {"a.htm", "b.htm", "popup.htm"}) {
      auto* entry = new HelpEntry;
      entry->name = name;
      entry->title = String(" \u00b7 title of ") + name;
      help.entries.Add(entry);
    }
    help.popupStyle = "color: red; <popup>";
  }
  return help;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const int popup = int(qint8(in.Byte()));
  ByteArray page(in.RestBytes());
  ZE4_FUZZ_CHECK(Shared().ExpandMarkup(page, HelpParms().SetPage("p.htm").SetPopup(popup)).Check(),
                 "the expansion always succeeds");
  ZE4_FUZZ_CHECK(QString::fromUtf8(page).toUtf8() == QByteArray(page), "the page comes back as UTF-8");
  return 0;
}
