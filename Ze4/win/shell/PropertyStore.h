#pragma once
// Properties by id: named, persistent values addressed by a numeric id (the
// language, the full-screen switch, every option of the game). The
// application keeps them in one store, reads them from the settings the
// first time any value is asked for and writes back what changed. A control
// whose id is a property id shows the property's value, and a change the
// user makes to it becomes the property's new value.
//
// Companions: in store order, a property marked as companion belongs to the
// nearest property before it that is not one (its head). A companion with a
// step moves the head's control by the step; one with the display flag shows
// the head control's text.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariant>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Value.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"

class PropsOfIdStore;
class QSettings;

// The definition of a property.
class POIdParms : public Parameters {
 public:
  // Definition flags, by position (the first is 1); each uses bit 0 of its
  // word. The positions not named here belong to the options model.
  enum : int {
    FlagBoolean = 1,      // stored as 0 or 1
    FlagNotLoaded = 2,    // left out of the store's walks
    FlagNotLoaded2 = 3,   // likewise, set for another reason
    FlagNotStored = 9,
    FlagAskName = 10,     // the settings name comes from a QryExtraInfo
    FlagList = 11,        // a group of sub-keys
    FlagSaveAtOnce = 12,
    FlagDisplay = 14,     // the display companion of its head
    FlagCount = 16,
  };

  POIdParms() = default;
  // An empty default is the empty text.
  POIdParms(IdNum id, const QByteArray& settingsName, const QVariant& defaultValue = QVariant(QString("")));
  POIdParms(const POIdParms& other) = default;
  POIdParms& operator=(const POIdParms& other) = default;

  bool Flag(int position) const { return flags[position - 1].IsSet(); }
  POIdParms& SetFlag(int position, bool on = true) {
    flags[position - 1].Set(on);
    return *this;
  }
  POIdParms& SetBoolean(bool on = true) { return SetFlag(FlagBoolean, on); }
  POIdParms& SetValue(const QVariant& v) {
    value = v;
    return *this;
  }
  POIdParms& SetDefault(const QVariant& v) {
    defaultValue = v;
    return *this;
  }
  POIdParms& SetStep(float s) {
    step = s;
    return *this;
  }
  POIdParms& SetRange(float minimum, float maximum) {
    range = PointF(minimum, maximum);
    return *this;
  }
  // The store the property enters itself into when it is built.
  POIdParms& SetStore(PropsOfIdStore* s) {
    store = s;
    return *this;
  }

  IdNum id;
  // Empty or "_": not stored.
  QByteArray settingsName;
  Flag32 flags[FlagCount];
  QVariant value;
  QVariant defaultValue = QVariant(QString(""));
  // Not 0: a step companion.
  float step = 0;
  // (minimum, maximum) for the control that shows the property.
  PointF range;
  qint64 extra = 0;
  PropsOfIdStore* store = nullptr;
};

class PropsOfId : public POIdParms {
 public:
  // Bits of the state word.
  enum : quint32 {
    StateDefault = 0x1,    // still the default: neither loaded nor set since
    StateAssigned = 0x2,   // loaded or set at least once
    StateDirty = 0x4,      // changed and not yet written
    StateCompanion = 0x10,
    StateCommon = 0x100,   // kept in the common settings, not the user's
  };

  PropsOfId() = default;
  // Takes the default when the definition gives no valid value, and enters
  // the store the definition names.
  explicit PropsOfId(const POIdParms& definition);
  PropsOfId(const PropsOfId& other) = default;
  // Options of the game derive from properties and are deleted as such.
  virtual ~PropsOfId() = default;

  // The value, once the application's properties are loaded.
  QVariant Value();
  // The value as it is now, for a reader on another thread: every write of
  // the value made through this class takes the same lock. Never loads.
  QVariant SharedValue() const;
  // Stores the value, counts it as set and reports the change.
  void SetValue(const QVariant& v);
  // Reports a change made to the value or the entries: no longer the
  // default, the application hears of it, and it is written at once when
  // the property or the store says so, else marked for the next flush.
  void Changed() { NotifyChanged(true); }
  // Takes the value only while the property is still the default, and
  // leaves it counted as default: nothing of it is written.
  void SetIfDefault(const ::Value& v);
  // Not valid, or an empty text.
  bool IsEmpty();
  bool IsBoolean() const { return Flag(FlagBoolean); }
  bool ToBool();
  // Still the default, or holding the same as the definition's default: a
  // stored empty text counts as no choice at all.
  bool IsAtDefault() const { return Has(StateDefault) || value == defaultValue; }

  // The key in the settings; "" for none.
  String SettingsName() const;
  // Read and written by the store's walks: not excluded by a flag and with a
  // settings name other than "" and "_".
  bool IsLoadable() const;
  void Load();
  // Writes the value when it was set or its key is already in the settings.
  void Save(bool sync);
  // Replaces a default of the form "[~]?[x]n|name" by the application's
  // default flag n (or number n, with x) of that name. The result stands in
  // for the default: it stays the default, is not announced and is never
  // written.
  void ApplyDefaultExpression();

  bool Has(quint32 bits) const { return (state & bits) != 0; }
  bool IsStepCompanion() const { return Has(StateCompanion) && step != 0; }

  // When not negative, where the search for the head starts.
  int headHint = -1;
  quint32 state = 0;
  // A list property's keys and their values, one value per key.
  ArrayP<String> subKeys;
  QList<QVariant> subValues;

 private:
  void NotifyChanged(bool mayWrite);
  void AssignValue(const QVariant& v);
  // The settings file the property lives in, or null.
  QSettings* Store() const;
};

class PropsOfIdStore : public ArrayP<PropsOfId> {
 public:
  // Called on every new store to add the program's built-in properties;
  // the game sets it before it makes its store.
  using BuiltInsAdder = void (*)(PropsOfIdStore& store);
  static BuiltInsAdder addBuiltIns;

  // A store that is not secondary becomes the application's store.
  explicit PropsOfIdStore(bool secondary = false);
  ~PropsOfIdStore();
  PropsOfIdStore(const PropsOfIdStore&) = delete;
  PropsOfIdStore& operator=(const PropsOfIdStore&) = delete;

  // The first property with the id, or -1.
  int IndexOfId(IdNum id) const;
  // The property with the id; with create, a new nameless one when there is
  // none, else null.
  PropsOfId* Find(IdNum id, bool create = false);
  // The head's id of a step companion; 0 for anything else.
  IdNum HeadId(const PropsOfId* property) const;
  // The id of the display companion of a property that is no companion; 0
  // when it has none.
  IdNum DisplayId(const PropsOfId* property) const;

  // Reads every loadable property from the settings.
  void LoadAll();
  // Loads the application's store once in the program's life.
  static void EnsureLoaded();
  // Writes every loadable property that changed, without syncing.
  void SaveChanged();

  bool IsLoaded() const { return loaded.IsSet(); }
  bool IsSecondary() const { return secondary.IsSet(); }
  bool SavesAtOnce() const { return saveAtOnce.IsSet(); }
  void SetSaveAtOnce(bool on) { saveAtOnce.Set(on); }

 private:
  Flag32 loaded;
  Flag32 secondary;
  Flag32 saveAtOnce;
};

// The value as text.
String OptionValueToString(const QVariant& value);
