#pragma once
// Two pieces the options pages, the agreement window and the notices
// window share: the language combo box, and the texts of the notices.

#include <QtCore/QStringList>

class Application;
class KwApp;
class Object;

enum : int {
  // The combo box's id and its caption; its owner answers its changes.
  kLanguageChooserId = 179,
  // The program's notice text, which the agreement window shows as well.
  kNoticeTextId = 19141,
  kNoticeFixedTextId = 327,
  kNoticeCreditsId = 12574,
};

// Adds combo box 179 with the application's languages, in their order and
// shown by their names, to the window's current layout, the current
// language selected without a change report; nothing while fewer than two
// languages are offered.
void AddLanguageChooser(Object* window);

// The mode the notice text's conditional sections are resolved with.
int NoticeMode(const KwApp* app);

// Appends the notices: the program's notice text, the fixed text 327 and,
// while a puzzle is played whose picture has credits, those credits under
// the puzzle's title.
void AddNoticeTexts(KwApp* app, QStringList& texts);
