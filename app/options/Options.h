#pragma once
// A container of options: the options are members of the container object
// and enter its array, in declaration order, as they are built. The array
// never owns them.

#include "Ze4/obj/Object.h"
#include "Ze4/obj/Value.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/PropertyStore.h"

class Options : public ArrayP<PropsOfId> {
 public:
  explicit Options(Object* owner = nullptr);
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;

  // Tells the owner, when there is one, with an EvnCtlChanged carrying the
  // option's id.
  virtual void OnOptionChanged(PropsOfId* option);

  Object* Owner() const { return owner; }

  // The first option with the id, in declaration order, or null.
  PropsOfId* FindById(IdNum id) const;
  // The value of the option with the id; an empty Value when none has it.
  ::Value GetById(IdNum id) const;
  // Sets the option with the id; false, changing nothing, when none has it.
  bool SetById(IdNum id, const ::Value& v);
  // Every option takes the value of the other container's option with the
  // same id; one without a partner keeps its value.
  void CopyFrom(const Options& other);

  // Reads every option from the user settings and works out the computed
  // defaults of those still at their default.
  void ReadAll();
  // Writes, without syncing, the options that wait to be written.
  void SaveDirty();
  // Writes, without syncing, every option in order.
  void WriteAll();

  // "/key:value" for each option in order; a switch at 0 is left out.
  String ToText() const;
  // Each option becomes 0, then the text's item of its key when there is
  // one; every value set is reported and saved like any change.
  void FromText(const String& text);

 private:
  Object* owner;
};
