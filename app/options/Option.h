#pragma once
// One setting of the game: a property by id with its settings key, its
// declaration bits and its default, registered in the container that
// declares it. An option adds no data to the property, so the framework's
// loading, saving and change reports apply to it as they are.

#include "Ze4/obj/Value.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/PropertyStore.h"

class Options;

class Option : public PropsOfId {
 public:
  // Declaration bits.
  enum : int {
    Switch = 0x1,         // written as 0 or 1; left out of the text form while 0
    List = 0x4,           // named entries, kept as a settings group named by the key
    WriteThrough = 0x10,  // every change is written and synced at once
  };

  // The value starts as the default, a text or an int; the option is
  // appended to the container and counts as at default.
  Option(const char* key, IdNum id, int declaration, const char* defaultText, Options& container);
  Option(const char* key, IdNum id, int declaration, int defaultNumber, Options& container);
  Option(const Option&) = delete;
  Option& operator=(const Option&) = delete;

  // The value's int is not 0; a text that is no number gives false.
  bool GetBool();
  // A text is read in base 10 ("0x" switches to hexadecimal).
  int GetInt();
  String GetString();
  ::Value AsValue();
  // A list option's entry of that name; the option's own value when there
  // is no such entry.
  ::Value ListEntry(const String& name);

  void SetValue(const ::Value& v);
  // Replaces the entry of that name or appends one, then reports the change.
  void SetListEntry(const String& name, const ::Value& v);

  // GetBool and GetInt for a reader on another thread: they read the value
  // as it is now, under the properties' value lock, and never load.
  bool SharedBool() const;
  int SharedInt() const;

 private:
  void Declare(int declaration, const QVariant& defaultValue, Options& container);
};
