#include "board/menus/DeskMenuBar.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QLayout>

#include "Ze4/obj/WPrms.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Action.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/Puzzle.h"

namespace {
DeskMenuBar* current = nullptr;
DeskMenuBar::Hooks hooks;

// The desk's answers, unless a test put in its own.
bool HelpsAllowed() {
  if (hooks.helpsAllowed) return hooks.helpsAllowed();
  Puzzle* puzzle = Puzzle::Current();
  return puzzle && puzzle->CanUseHelps(false);
}

bool LoupeActive() {
  if (hooks.loupeActive) return hooks.loupeActive();
  KwAppDesk* desk = KwAppDesk::Get();
  return desk && desk->GetLoupe() && desk->GetLoupe()->IsShown();
}

bool FullScreen() {
  if (hooks.fullScreen) return hooks.fullScreen();
  WKwDesk* desk = WKwDesk::Get();
  return desk && desk->Placement().fullScreen;
}

bool OptionOn(const char* key) {
  if (hooks.optionOn) return hooks.optionOn(key);
  KwApp* app = KwApp::Get();
  if (!app) return false;
  if (qstrcmp(key, "hideMiniImage") == 0) return app->User().hideMiniImage.GetBool();
  if (qstrcmp(key, "hideAcBar") == 0) return app->User().hideAcBar.GetBool();
  return false;
}

// One entry of a menu set.
struct Item {
  int menu;
  // 0 a separator.
  int command;
  bool playingOnly;
};

// clang-format off
const Item kItems[] = {
  {12476, 13021, false}, {12476, 13016, false}, {12476, 13009, false}, {12476, 0, false},
  {12476, 164, false},
  {12479, 13026, true}, {12479, 13032, true}, {12479, 12456, true}, {12479, 13088, true},
  {12479, 0, true}, {12479, 13009, true},
  {12478, 13027, true}, {12478, 13024, true}, {12478, 12502, true}, {12478, 12542, true},
  {12478, 0, true}, {12478, 12470, false}, {12478, 0, false}, {12478, 12522, false},
  {12478, 13063, false}, {12478, 159, false},
  {12480, 169, false}, {12480, 13009, false}, {12480, 12481, false}, {12480, 215, false},
};
// clang-format on

// The text id and parameter of command 13009 in each menu.
int HelpTopic(int menu) { return menu == 12480 ? 12572 : 12566; }

// The record of one entry: its check, its state, its caption.
WPrms ItemPrms(const Item& item) {
  WPrms prms;
  switch (item.command) {
    case 13009: {
      const int topic = HelpTopic(item.menu);
      prms.SetValue(::Value(QVariant(QString(Tr(IdNum(topic))))));
      prms.SetStyle(topic);
      break;
    }
    case 13032:
      prms.SetCheck(false);
      if (!HelpsAllowed()) prms.SetDisabled();
      break;
    case 13027: prms.SetCheck(LoupeActive()); break;
    case 13024: prms.SetCheck(false); break;
    case 12502: prms.SetCheck(!OptionOn("hideMiniImage")); break;
    case 12542: prms.SetCheck(!OptionOn("hideAcBar")); break;
    case 12522: prms.SetCheck(FullScreen()); break;
    default: break;
  }
  return prms;
}
}  // namespace

DeskMenuBar::DeskMenuBar(Object* desk, QWidget* host) : desk(desk), host(host) { current = this; }

DeskMenuBar::~DeskMenuBar() {
  if (current == this) current = nullptr;
  delete bar.data();
}

DeskMenuBar* DeskMenuBar::Current() { return current; }

void DeskMenuBar::SetHooks(const Hooks& given) { hooks = given; }

bool DeskMenuBar::FollowsOption(IdNum id) {
  static const int kIds[] = {12501, 12502, 12522, 12542, 13024, 13027, 13032, 13033};
  for (int known : kIds)
    if (id.Is(known)) return true;
  return false;
}

void DeskMenuBar::Build(bool playing) {
  const int wanted = playing ? kPlaying : kIdle;
  if (mode == wanted) return;
  QMenuBar* old = bar;
  // A parentless native bar needs a global-menu service to be seen at all;
  // in the desk window it shows everywhere, and Qt still moves it into a
  // global menu where there is one.
  auto* made = new QMenuBar(host);
  made->setNativeMenuBar(true);
  KwMenu* menu = nullptr;
  int menuTitle = 0;
  // A key runs one item. The same command in two menus would give both its
  // key, and Qt runs neither of two actions on one key; the later item
  // shows the key beside its caption and leaves it to the first.
  QList<QKeySequence> keysTaken;
  for (const Item& item : kItems) {
    if (item.playingOnly && !playing) continue;
    if (item.menu != menuTitle) {
      menuTitle = item.menu;
      menu = new KwMenu(desk, made, IdNum(menuTitle));
      made->addMenu(menu);
    }
    if (item.command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->AddAction(IdNum(item.command), ItemPrms(item));
    if (!action) continue;
    if (item.command == 13016) {
      if (auto* posting = dynamic_cast<Action*>(action)) posting->SetPosts(true);
    } else if (item.command == 169) {
      action->setShortcut(QKeySequence(QKeySequence::HelpContents));
    }
    const QKeySequence key = action->shortcut();
    if (key.isEmpty()) continue;
    if (keysTaken.contains(key)) {
      action->setShortcut(QKeySequence());
      action->setText(action->text() + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
    } else {
      keysTaken << key;
    }
  }
  made->setNativeMenuBar(true);
  if (host && host->layout()) host->layout()->setMenuBar(made);
  bar = made;
  delete old;
  mode = wanted;
  if (host) {
    QRect area = made->geometry();
    area.setRight(host->frameGeometry().width());
    host->update(area);
  }
  made->update();
}

bool DeskMenuBar::SetCheck(IdNum id, bool checked) {
  if (!bar) return false;
  Action* action = FindAction(bar, id);
  if (!action) return false;
  action->setChecked(checked);
  return true;
}
