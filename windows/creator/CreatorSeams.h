#pragma once
// What the puzzle-file writer reaches beyond itself: the catalogue and the
// gallery fill these in. Each stays null until its owner fills it, and the
// writer does without, as each line says; app/PendingSeams.cpp names the
// owner of those nothing fills yet.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class AWindow;
class WEditDlg;
class PuzHeader;
class Rect;

struct CreatorSeams {
  // Fills the catalogue's seams; the program entry calls it.
  static void Install();

  // The catalogue database is open. None: the writer skips its catalogue
  // steps and stores no labels.
  static inline bool (*catalogueOpen)() = nullptr;
  // Replaces the catalogue's item of the header's file by one made from the
  // header, then gives it the labels when there are any, and saves it.
  static inline Error (*storeNewItem)(PuzHeader& header, const ArrayP<String>& labels) = nullptr;
  // An open gallery shows the shelf of the folder, adding it to its list
  // first when missing. None: no gallery follows the new puzzle.
  static inline void (*goToShelf)(const String& shelfFolder) = nullptr;

  // What the creator's dialog asks of the gallery and the catalogue.
  // The catalogue holds a puzzle of the file. None: no file counts as
  // catalogued.
  static inline bool (*isCatalogued)(const String& path) = nullptr;
  // The gallery as a shelf chooser over the parent: the chosen shelf's
  // spec, empty when the player cancelled. None: the button does nothing.
  static inline String (*chooseShelf)(AWindow* parent) = nullptr;
  // The labels window over the rectangle, on the list; true when the player
  // confirmed it. None: the button does nothing.
  static inline bool (*editLabels)(AWindow* parent, const Rect& over, ArrayP<String>& labels) = nullptr;
  // The gift terms: true when the player agreed. None: not agreed.
  static inline bool (*giftTerms)(AWindow* parent) = nullptr;
  // A message box of the kind (MessageBox's kind bits) and its answer, the
  // id of the button. Tests answer here; none shows the real box.
  // The created-mystery list takes the source picture of a mystery puzzle
  // just made. None: the picture may be picked again.
  static inline void (*addCreatedMystery)(const String& picturePath) = nullptr;
  static inline int (*ask)(AWindow* parent, const String& text, int kind) = nullptr;

  // What the making of a gift reaches outside the program. Tests record
  // here; none uses the system's own.
  // The save-file dialog: the chosen path, empty when cancelled.
  static inline String (*saveFileName)(AWindow* parent, const String& caption, const String& proposed,
                                       const String& filter) = nullptr;
  // The desktop's mail program with a new message carrying the file;
  // false when it could not be started. The program entry plugs in the
  // platform's; none: no mail can be sent.
  static inline bool (*openMail)(const String& subject, const String& body, const String& attachment) = nullptr;
  // The system's file browser on the folder.
  static inline void (*showInFolder)(const String& path) = nullptr;
  // The gift-message editor over the dialog (opening and closing message
  // edited in place); none: the button does nothing.
  static inline void (*editGiftMessages)(WEditDlg* dialog) = nullptr;
};
