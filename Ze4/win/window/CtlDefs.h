#pragma once
// Lists of control definitions, from which dialogs and message boxes have
// their button rows made, and the platform's order of the buttons in a row:
// help at the far left, the reject kind next, other buttons after them and
// the accept kind at the right end.

#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/Array.h"

class CtlDefs : public ArrayR<CtlDef> {
 public:
  // Ids with a meaning of their own in a button row.
  enum : int { kHelpId = 169, kStretchId = 177, kOkId = 130, kYesId = 135 };

  CtlDefs() = default;
  CtlDefs(const CtlDefs& other) = default;
  CtlDefs& operator=(const CtlDefs& other) {
    ArrayR<CtlDef>::operator=(other);
    return *this;
  }

  // Appends a definition of the id with a copy of the record; its index.
  int Add(IdNum id, const WPrms& prms) { return Append(CtlDef(id, prms)); }
  int Append(const CtlDef& def) { return ArrayR<CtlDef>::Add(def); }
  // Index is clamped into 0..Count(); answers where the definition went.
  int Insert(int index, const CtlDef& def);
  void Clear() { RemoveAll(); }

  // Puts the definitions into the platform's order, in place.
  static void OrderButtons(CtlDefs& defs);
};
