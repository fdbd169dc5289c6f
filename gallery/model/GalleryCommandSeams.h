#pragma once
// What the gallery's commands hand to parts above the model. The shelf
// operation and the puzzle-folder window are filled by their owners; while
// empty, their commands do nothing. The others start empty and then go to
// the framework and the web client (tests put in their own): the web
// refresh, the web page, the folder browser and the loading of a saved
// game into the current puzzle. The load window, the options window, the
// gift opening and the board window are the desk's hooks.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"

class BaseGallery;
class HeaderArray;
class ShelfOperation;
struct KwWwwParms;

struct GalleryCommandSeams {
  // Runs a file operation on a pack for the headers; the record is the
  // caller's and goes when the call returns.
  static inline void (*prepareShelfOperation)(ShelfOperation& operation, HeaderArray& headers,
                                              BaseGallery* gallery) = nullptr;
  // Opens the puzzle-folder window or brings it back.
  static inline void (*openPuzzleFolders)(BaseGallery* gallery) = nullptr;
  // Asks the web service to refresh its data.
  static inline void (*cloudRefresh)(const String& text) = nullptr;
  // Opens the web page with the link's parameters.
  static inline void (*openWebPage)(const String& page, const KwWwwParms& parms) = nullptr;
  // Shows the path in the system's file browser.
  static inline void (*showInFolder)(const String& path) = nullptr;
  // Points an arrow at the screen rectangle as a running operation of the
  // id; the program's running operations fill it in.
  static inline void (*pointAt)(int id, const RectF& target) = nullptr;
  // Loads the saved game into the current puzzle.
  static inline Error (*loadSavedGame)(const String& path) = nullptr;
};
