#pragma once
// What the gallery's commands hand to windows and services above the
// model. Each hook is filled by the part that owns the window or service;
// while a hook is empty its command does nothing (the shelf operation, the
// options window, the puzzle-folder window, the web refresh, the web page,
// the folder browser) or answers a failure (the load window, the gift and
// saved-game openings).

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class BaseGallery;
class HeaderArray;
class ShelfOperation;
struct KwWwwParms;

struct GalleryCommandSeams {
  // Runs a file operation on a pack for the headers; the record is the
  // caller's and goes when the call returns.
  static inline void (*prepareShelfOperation)(ShelfOperation& operation, HeaderArray& headers,
                                              BaseGallery* gallery) = nullptr;
  // Opens the options window on the page.
  static inline void (*openOptions)(BaseGallery* gallery, int page) = nullptr;
  // Opens the puzzle-folder window or brings it back.
  static inline void (*openPuzzleFolders)(BaseGallery* gallery) = nullptr;
  // Asks the web service to refresh its data.
  static inline void (*cloudRefresh)(const String& text) = nullptr;
  // Opens the web page with the link's parameters.
  static inline void (*openWebPage)(const String& page, const KwWwwParms& parms) = nullptr;
  // Shows the path in the system's file browser.
  static inline void (*showInFolder)(const String& path) = nullptr;
  // The load window for the puzzle file: its result (130 played, 163 open
  // again, anything else: back to the gallery).
  static inline int (*openLoadWindow)(BaseGallery* gallery, const String& path) = nullptr;
  // Opens a single gift's saved game through the gift opening.
  static inline Error (*openGiftPuzzle)(const String& path) = nullptr;
  // Loads the saved game into the current puzzle.
  static inline Error (*loadSavedGame)(const String& path) = nullptr;
  // Gives the board window the focus and tells it the gallery handed over.
  static inline void (*backToBoard)() = nullptr;
};
