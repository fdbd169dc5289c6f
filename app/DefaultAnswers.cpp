/*
 * Answers the events that ask how a command looks, what its tooltip says and what a message box
 * does, as the fallback handler that InstallDefaultAnswers registers with Object. DefaultAnswer
 * sorts an event by its kind: icon queries take a fixed icon from a table and then whatever
 * depends on the state, tooltips take a translated text, and message box buttons go on as commands
 * to the application. The desk, palette, options and game are looked up afresh for each query, and
 * each may be absent.
 */
#include "app/DefaultAnswers.h"

#include <QtCore/QHash>
#include <QtGui/QKeySequence>
#include <atomic>
#include <initializer_list>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "app/graphics/DeskWindows.h"
#include "app/graphics/Palette.h"
#include "app/options/UserOptions.h"
#include "image/Image.h"

namespace {

std::atomic<ListPicturePainter> listPicturePainter{nullptr};

// The icon of each command id that has a fixed one. Ids whose answer
// depends on the state are answered in IconAnswer.
struct IconRow {
  // An initializer_list only refers to its numbers. They last here because the rows are
  // initialised in place at namespace scope; a row assigned later from a braced list would be left
  // pointing at dead ones.
  std::initializer_list<int> ids;
  const char* spec;
};

const IconRow kIconRows[] = {
    {{130, 13294, 13372}, "checkmark.svg#209040"},
    {{131, 134, 12543}, "cancel.svg#c04030"},
    {{142, 192}, "prev"},
    {{143, 193}, "next"},
    {{159}, "minimize"},
    {{13118}, "maximize"},
    {{162, 13152}, "undo"},
    {{163}, "redo"},
    {{164}, "off.svg #00a8eb @.15,.15,.7,.7"},
    {{169}, "help.svg #2D8DFA @.1,.1,.6,.6"},
    {{201, 13381}, "delete"},
    {{12438, 12439, 13026}, "resize"},
    {{12456, 12468, 13091, 13092, 13151}, "scatter"},
    {{12470, 13068}, "background"},
    {{12482}, "kwmini"},
    {{12762}, "trophy.svg#a03070"},
    {{12763}, "trophy.svg#3070a0"},
    {{13065}, "pc1.svg #920576 @ 0, 0.4, .6, .6  + gear_small.svg #00a8eb @ .35,0, .65,.65"},
    {{13016, 13364}, "mac.svg #0568b2 + arrow_up.svg #00a8eb @ .3, .04, .4, .8"},
    {{13022, 13270, 13272, 13606, 13607}, "mac.svg #0568b2 + arrow_down.svg #00a8eb @ .3, .075, .4, .8/A"},
    {{13021}, "pc1.svg #0568b2 @ 0, 0.3, .7, .7 + plus.svg #00a8eb @ .4,0, .6,.6"},
    {{13088}, "pc1.svg #5080d0 @-.1, .5,.8,.8 + pc1.svg #5080d0 @.5, -.1, .8, .8"},
    {{13023, 13024}, "image"},
    {{13025}, "cancel"},
    {{13027}, "loupe"},
    {{13032}, "edge"},
    {{13033}, "filter-pieces"},
    {{13063}, "info"},
    {{13077}, "turnl"},
    {{13078}, "turnr"},
    {{13083}, "hint"},
    {{13089, 13097}, "nail"},
    {{13090, 13098}, "unnail"},
    {{13100}, "openTray"},
    {{13115}, "closeTray"},
    {{13117}, "empty"},
    {{13139}, "icoNoRotable"},
    {{13366}, "puzzles"},
    {{13367}, "kw16"},
    {{13368}, "version"},
    {{13374, 13614}, "label.svg #40a0d0"},
    {{13409}, "x"},
    {{13516, 13605}, "giftSmall"},
    {{13609}, "msg"},
    {{13610}, "txt-image"},
    {{13611}, "txt-edit"},
    {{13612}, "txt-delete"},
    {{13617}, "txt-size"},
    {{13619}, "italic"},
    {{13620}, "bold"},
    {{13621}, "bevel"},
    {{13622}, "txt-center"},
    {{13623}, "txt-transparency"},
};

// The options window's program page asks with this context.
constexpr int kProgramPage = 12565;
const char* const kProgramPageSpec =
    "pc1.svg #d69405 @ 0, 0.4, .6, .6  + gear_small.svg #00a8eb @ .35,0, .65,.65";
const char* const kProgramSpec = "pc1.svg #059248 @ 0, 0.4, .6, .6  + gear_small.svg #00a8eb @ .35,0, .65,.65";

// The rows are spread into a hash on the first call, one entry per id, so 130, 13294 and 13372
// share one text pointer. An id listed in two rows would take the later one, because insert
// replaces. Null means that the id has no fixed icon.
const char* FixedIcon(int id) {
  static const QHash<int, const char*> table = [] {
    QHash<int, const char*> built;
    for (const IconRow& row : kIconRows)
      for (int each : row.ids) built.insert(each, row.spec);
    return built;
  }();
  return table.value(id, nullptr);
}

bool MouseByKeyboard() {
  UserOptions* options = UserOptions::Current();
  // Without options the setting counts as off, which also decides the keys that CancelKey and
  // PickDropKey give.
  return options && options->mouseByKeyboard.GetBool();
}

// A gift is played and its puzzle is done: the scatter command then
// offers what comes after the gift.
bool GiftPlayerWon() {
  const KwApp* app = KwApp::Get();
  return app && app->IsGiftPlayer() && app->Game() && app->Game()->IsCompleted();
}

String ActionShortcut(int id) {
  const DeskWindows* desk = DeskWindows::Current();
  if (!desk || !desk->desk) return String();
  const Action* action = FindAction(desk->desk, IdNum(id));
  return action ? String(action->shortcut().toString(QKeySequence::NativeText)) : String();
}

// "1" for tray 0, "2" for tray 1 ...
String TrayShortcut(int context) {
  // 49 is the code of the digit 1, so context 8 gives 57, the digit 9. The range test refuses
  // control codes and what a single QChar cannot hold: context -18 gives 31 and so an empty text.
  const int code = 49 + context;
  if (code < 0x20 || code > 0xFFFF) return String();
  return String(QChar(code));
}

void SetPicture(QryFmtCtl& query, Image* picture) {
  if (!picture) return;
  // The query owns its picture, so the former one is deleted here. A painter must therefore hand
  // over a new picture, not the one the query already holds; a null result keeps the old one.
  delete query.image;
  query.image = picture;
}

void IconAnswer(QryFmtCtl& query) {
  const int id = query.id.Get();
  // The fixed icon is set before the switch, so a case may replace it or add texts beside it:
  // 13025 keeps "cancel" from the table and gains the name of the cancel key.
  if (const char* spec = FixedIcon(id)) query.icon = String(spec);
  switch (id) {
    case 12456:
      if (GiftPlayerWon()) query.text1 = Tr(IdNum(12457));
      break;
    // The context arrives in fmtStyle, and its meaning depends on the id: a page here, a tray's
    // index for 13100 and 13115.
    case 13009: query.icon = String(query.fmtStyle == kProgramPage ? kProgramPageSpec : kProgramSpec); break;
    case 13025: query.text2 = KeyName(CancelKey()); break;
    case 13029:
    // Both ids show the shortcut of a third command, 13028, and not one of their own.
    case 13030: query.text2 = ActionShortcut(13028); break;
    case 13100:
    case 13115: query.text2 = TrayShortcut(query.fmtStyle); break;
    case 13317:
      // While there is no palette the query keeps the icon it came with, as neither this id nor
      // 13346 has a table row.
      if (const Palette* palette = Palette::Get())
        query.icon = "settings.svg" + palette->SkinColor().ToString("");
      break;
    case 13346:
      if (const Palette* palette = Palette::Get())
        query.icon = "settings.svg" + palette->accentColour.ToString("");
      break;
    case 13507:
    case 13508:
    case 13511:
      // The pointer is loaded once into a local, so the one tested is the one called even if
      // SetListPicturePainter runs in between.
      if (const ListPicturePainter painter = listPicturePainter.load()) SetPicture(query, painter(id));
      break;
    default: break;
  }
}

void TipAnswer(QryToolTip& query) {
  const int id = query.hover.id.Get();
  String text;
  if (id == 164) {
    text = Tr(IdNum(13694));
  } else if (id == 13023) {
    const DeskWindows* desk = DeskWindows::Current();
    // The tip follows what is on the screen: text 13025 while the mini image is visible, 13024
    // when it is hidden or there is no desk.
    const bool shown = desk && desk->miniImage && desk->miniImage->isVisible();
    text = Tr(IdNum(shown ? 13025 : 13024));
  } else if (id == 12456 && GiftPlayerWon()) {
    text = Tr(IdNum(12457), 'H');
  } else {
    text = Tr(IdNum(id), 'H');
  }
  query.tip = text;
  query.tip2 = text;
}

// OK, Cancel and the close request end the box and ask nothing more.
bool EndsBoxOnly(int button) { return button == 130 || button == 131 || button == 151; }

}  // namespace

// The kind is compared before each cast, so a new branch must test the kind of exactly the class
// it casts to. Marking an event handled ends the matter with a result of 1, unless it also asks to
// be passed to the base; then, as for an event still unhandled, Object::CommonEvent gives the
// result.
long DefaultAnswer(Object& object, Evn& event) {
  if (event.kind == QryFmtCtl::evnKind) {
    auto& query = static_cast<QryFmtCtl&>(event);
    event.SetHandled();
    IconAnswer(query);
    if (Application* app = Application::Get()) query.scale = app->Scaling().Factor();
  } else if (event.kind == QryToolTip::evnKind) {
    event.SetHandled();
    TipAnswer(static_cast<QryToolTip&>(event));
  } else if (event.kind == CmdMUBox::evnKind) {
    event.SetHandled();
    // A probe is marked as handled too, but the box's Answer is not run for it.
    if (!event.IsProbing()) static_cast<CmdMUBox&>(event).Answer();
  } else if (event.kind == EvnInMUBox::evnKind) {
    event.SetHandled();
    const int button = static_cast<EvnInMUBox&>(event).cmd;
    // The button's id doubles as a command id: 142 is sent on to the application, while 130 stops
    // here.
    if (!EndsBoxOnly(button)) SendCommand(Application::Get(), IdNum(button), 0);
  } else {
    EvnSetVar::Answer(event);
  }
  if (!event.IsHandled() || event.IsPassToBase()) return Object::CommonEvent(object, event);
  return 1;
}

// This and PickDropKey must stay mirror images: whichever of Return and Space one gives, the other
// gives the second, so one key never means both.
int CancelKey() { return MouseByKeyboard() ? Qt::Key_Return : Qt::Key_Space; }

int PickDropKey() { return MouseByKeyboard() ? Qt::Key_Space : Qt::Key_Return; }

String KeyName(int key) { return String(QKeySequence(key).toString(QKeySequence::PortableText)); }

void SetListPicturePainter(ListPicturePainter painter) { listPicturePainter.store(painter); }

void InstallDefaultAnswers() {
  // Registers the icon resource explicitly, which Qt needs when a resource is linked in from a
  // static library, and does so before an answer can name an icon.
  LoadIcons();
  Object::SetDefaultAnswer(&DefaultAnswer);
}

// Outside any namespace, as the resource's initialiser is.
void LoadIcons() { Q_INIT_RESOURCE(icons); }
