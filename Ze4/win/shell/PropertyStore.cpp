#include "Ze4/win/shell/PropertyStore.h"

#include <QtCore/QMutex>
#include <QtCore/QSettings>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/Window.h"

namespace {
// Set once the application's store was read; from then on value reads do
// not read the settings again.
bool appPropsLoaded = false;
// The store whose walk is running, so that value reads made from inside the
// walk do not start another.
const PropsOfIdStore* loadingStore = nullptr;

// Guards the values of all properties against a reader on another thread
// (the sound thread reads two options while the main thread may set them).
// Held only for the copy itself, never while an event is sent or a file
// is written.
QMutex& SharedValueLock() {
  static QMutex lock;
  return lock;
}

PropsOfIdStore* AppStore() {
  Application* app = Application::Get();
  return app ? app->Properties() : nullptr;
}

Object* AppObject() {
  Application* app = Application::Get();
  return app ? static_cast<Object*>(app) : nullptr;
}
}  // namespace

POIdParms::POIdParms(IdNum id, const QByteArray& settingsName, const QVariant& defaultValue)
    : id(id), settingsName(settingsName), defaultValue(defaultValue) {}

// --- PropsOfId ---

PropsOfId::PropsOfId(const POIdParms& definition) : POIdParms(definition) {
  if (!value.isValid()) {
    value = defaultValue;
    state = StateDefault;
  }
  // Add appends under the store's lock.
  if (store) store->Add(this);
  if (step != 0 || Flag(FlagDisplay)) state |= StateCompanion;
}

QVariant PropsOfId::Value() {
  PropsOfIdStore::EnsureLoaded();
  return value;
}

QVariant PropsOfId::SharedValue() const {
  QMutexLocker lock(&SharedValueLock());
  return value;
}

void PropsOfId::AssignValue(const QVariant& v) {
  QMutexLocker lock(&SharedValueLock());
  value = v;
}

void PropsOfId::SetValue(const QVariant& v) {
  AssignValue(v);
  state &= ~StateDefault;
  state |= StateAssigned;
  NotifyChanged(true);
}

void PropsOfId::SetIfDefault(const ::Value& v) {
  if (!Has(StateDefault)) return;
  AssignValue(v.variant);
  state |= StateAssigned;
  // Not written at once either, whatever the save flags say: a value that
  // only stands in for the default must not become the user's choice.
  NotifyChanged(false);
  state |= StateDefault;
  state &= ~StateDirty;
}

bool PropsOfId::IsEmpty() {
  const QVariant v = Value();
  return !v.isValid() || v.toString().isEmpty();
}

bool PropsOfId::ToBool() { return VariantToInt(Value()) != 0; }

String PropsOfId::SettingsName() const {
  if (!Flag(FlagAskName)) return String(QString::fromUtf8(settingsName));
  Object* app = AppObject();
  if (!app) return String();
  QryExtraInfo query(id);
  SendEvn(query, app);
  return query.PropertyText();
}

bool PropsOfId::IsLoadable() const {
  if (Flag(FlagNotStored) || Flag(FlagNotLoaded) || Flag(FlagNotLoaded2)) return false;
  const String name = SettingsName();
  return !name.isEmpty() && name != QLatin1String("_");
}

QSettings* PropsOfId::Store() const {
  Application* app = Application::Get();
  if (!app) return nullptr;
  return Has(StateCommon) ? app->CommonSettings() : app->UserSettings();
}

void PropsOfId::Load() {
  state |= StateAssigned;
  QSettings* settings = Store();
  const String key = SettingsName();
  if (key.isEmpty()) {
    LogLine(String("NameInSettings %1 unknown (yet)").arg(QString::fromUtf8(settingsName)));
    return;
  }
  if (!settings) return;
  if (Flag(FlagList)) {
    subKeys.Clear();
    subValues.clear();
    QStringList keys;
    ReadSettingKeys(*settings, key, keys);
    for (const QString& sub : keys) {
      subKeys.Add(String(sub));
      subValues.append(ReadSetting(*settings, key, String(sub)).variant);
    }
    state &= ~StateDefault;
    return;
  }
  if (!settings->contains(key)) return;
  QVariant stored = ReadSettingValue(*settings, key).variant;
  switch (stored.type()) {
    case QVariant::String:
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
    case QVariant::Bool:
      break;
    case QVariant::StringList:
      // An INI text with commas and without quotes reads as a list; the
      // property holds the text the file has.
      stored = QVariant(stored.toStringList().join(QLatin1Char(',')));
      break;
    default:
      // Undecodable (invalid) or of a kind no property holds: the default
      // stays, as if the key were missing.
      return;
  }
  AssignValue(stored);
  state &= ~StateDefault;
}

void PropsOfId::Save(bool sync) {
  // Nothing is ever written under an empty key or for a property that is
  // not stored.
  if (Flag(FlagNotStored)) return;
  const String key = SettingsName();
  if (key.isEmpty() || key == QLatin1String("_")) return;
  QSettings* settings = Store();
  if (!settings) return;
  if (Flag(FlagList)) {
    for (int i = 0; i < subKeys.Count(); ++i) {
      const QVariant sub = i < subValues.size() ? subValues.at(i) : QVariant();
      WriteSetting(*settings, key, *subKeys.At(i), ::Value(QVariant(sub.toString())));
    }
    state &= ~StateDirty;
    if (sync) settings->sync();
    return;
  }
  const bool chosen = !Has(StateDefault) && value.isValid() && !value.toString().isEmpty();
  if (!chosen && !settings->contains(key)) return;
  if (IsBoolean())
    settings->setValue(key, VariantToInt(value) != 0 ? 1 : 0);
  else
    settings->setValue(key, value.toString());
  state &= ~StateDirty;
  if (sync) settings->sync();
}

void PropsOfId::ApplyDefaultExpression() {
  QString t = value.toString();
  bool negate = false;
  if (t.startsWith('~')) {
    negate = true;
    t.remove(0, 1);
  }
  if (!t.startsWith('?')) return;
  t.remove(0, 1);
  const bool numberMode = t.startsWith('x');
  if (numberMode) t.remove(0, 1);
  const int bar = t.indexOf('|');
  const int n = (bar < 0 ? t : t.left(bar)).toInt();
  const String name(bar < 0 ? QString() : t.mid(bar + 1));
  Application* app = Application::Get();
  if (!app) return;
  QVariant v;
  if (numberMode) {
    v = app->DefaultNumber(n, name);
  } else {
    bool flag = app->DefaultFlag(n, name);
    if (negate) flag = !flag;
    v = flag ? 1 : 0;
  }
  // Unlike SetIfDefault, nobody hears of it: the installation's default
  // is no change the user made.
  if (!Has(StateDefault)) return;
  AssignValue(v);
  state &= ~StateDirty;
}

void PropsOfId::NotifyChanged(bool mayWrite) {
  state &= ~StateDefault;
  if (Object* app = AppObject()) {
    EvnCtlChanged changed(id);
    SendEvn(changed, app);
  }
  if (!mayWrite) return;
  PropsOfIdStore* appStore = AppStore();
  if (Flag(FlagSaveAtOnce) || (appStore && appStore->SavesAtOnce()))
    Save(true);
  else
    state |= StateDirty;
}

String OptionValueToString(const QVariant& value) { return String(value.toString()); }

// --- PropsOfIdStore ---

PropsOfIdStore::BuiltInsAdder PropsOfIdStore::addBuiltIns = nullptr;

PropsOfIdStore::PropsOfIdStore(bool secondary) {
  this->secondary.Set(secondary);
  if (!secondary)
    if (Application* app = Application::Get()) {
      app->SetProperties(this);
      // A new application store has read nothing yet.
      appPropsLoaded = false;
    }
  if (addBuiltIns) addBuiltIns(*this);
}

PropsOfIdStore::~PropsOfIdStore() {
  Application* app = Application::Get();
  if (app && app->Properties() == this) {
    app->SetProperties(nullptr);
    appPropsLoaded = false;
  }
  if (loadingStore == this) loadingStore = nullptr;
}

int PropsOfIdStore::IndexOfId(IdNum id) const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->id == id) return i;
  return -1;
}

PropsOfId* PropsOfIdStore::Find(IdNum id, bool create) {
  const int index = IndexOfId(id);
  if (index >= 0) return At(index);
  if (!create) return nullptr;
  POIdParms definition(id, QByteArray());
  definition.store = this;
  return new PropsOfId(definition);
}

IdNum PropsOfIdStore::HeadId(const PropsOfId* property) const {
  if (!property || !property->IsStepCompanion()) return IdNum(0);
  const int own = IndexOfItem(property);
  int i = property->headHint >= 0 ? property->headHint : own - 1;
  for (i = qMin(i, Count() - 1); i >= 0; --i)
    if (!At(i)->Has(PropsOfId::StateCompanion)) return At(i)->id;
  return IdNum(0);
}

IdNum PropsOfIdStore::DisplayId(const PropsOfId* property) const {
  if (!property || property->Has(PropsOfId::StateCompanion)) return IdNum(0);
  const int start = property->headHint >= 0 ? property->headHint : IndexOfItem(property);
  if (start < 0) return IdNum(0);
  for (int i = start + 1; i < Count() && At(i)->Has(PropsOfId::StateCompanion); ++i)
    if (At(i)->Flag(POIdParms::FlagDisplay)) return At(i)->id;
  return IdNum(0);
}

void PropsOfIdStore::LoadAll() {
  const PropsOfIdStore* outer = loadingStore;
  loadingStore = this;
  if (!IsSecondary()) {
    appPropsLoaded = true;
    if (Application* app = Application::Get()) app->PropertiesLoaded();
  }
  loaded.Set(true);
  for (int i = 0; i < Count(); ++i) {
    PropsOfId* property = At(i);
    if (!property->IsLoadable()) continue;
    property->Load();
    if (property->IsAtDefault()) property->ApplyDefaultExpression();
  }
  loadingStore = outer;
}

void PropsOfIdStore::EnsureLoaded() {
  if (appPropsLoaded) return;
  PropsOfIdStore* store = AppStore();
  if (!store || store == loadingStore) return;
  store->LoadAll();
}

void PropsOfIdStore::SaveChanged() {
  for (int i = 0; i < Count(); ++i) {
    PropsOfId* property = At(i);
    if (property->Has(PropsOfId::StateDirty) && property->IsLoadable()) property->Save(false);
  }
}
