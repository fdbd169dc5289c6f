/*
 * Keeps a language's texts in one character pool and turns text numbers into the strings shown to
 * the user. The ids and offsets run in parallel, so a look-up searches the ids from the front and
 * reads the pool at the offset of the same index. Tr gathers the application's name, translator
 * and fallback into a TrContext for TranslateWith, which fetches the raw text and then applies
 * suffix, key names, application name and end punctuation in that order. IdOfTextIn goes the
 * opposite way, from a text to its number.
 */
#include "Ze4/win/shell/Translator.h"

#include <QtGui/QKeySequence>
#include <algorithm>

#include "Ze4/win/shell/Application.h"

namespace {

// The length of the NUL-ended text at p.
int TextLength(const QChar* p) {
  int n = 0;
  while (p[n].unicode() != 0) ++n;
  return n;
}

// A key sequence of one modifier reads "Ctrl+" in Qt's native form.
String ModifierName(int modifier) {
  String name = QKeySequence(modifier).toString(QKeySequence::NativeText);
  while (name.endsWith(QLatin1Char('+'))) name.chop(1);
  return name;
}

}  // namespace

Translator::Translator() { pool.reserve(32000); }

// Adding "Hi" and then "Yes" to an empty table gives the offsets 0 and 3 and a pool of 7
// characters. The resize may move the pool's storage, so a pointer taken earlier from TextOfId
// must not be used afterwards.
void Translator::Add(const String& text, int id) {
  int n = text.indexOf(QChar(0));
  if (n < 0) n = text.size();
  MutexLocker lock(pool.Mutex());
  const int start = pool.size();
  pool.resize(start + n + 1);
  std::copy(text.constData(), text.constData() + n, pool.begin() + start);
  pool[start + n] = QChar(0);
  ids.Add(id);
  offsets.Add(start);
}

int Translator::FindText(const String& text) const {
  for (int i = 0; i < offsets.Count(); ++i) {
    const QChar* p = pool.constData() + offsets.At(i);
    const int n = TextLength(p);
    // The length test comes first so that std::equal stays inside both texts. A text with a NUL in
    // it matches nothing, because n stops at a NUL and size() does not.
    if (n == text.size() && std::equal(p, p + n, text.constData())) return i;
  }
  return -1;
}

int Translator::IndexOfId(int id) const { return ids.indexOf(id); }

const QChar* Translator::TextOfId(int id) const {
  const int i = IndexOfId(id);
  return i < 0 ? nullptr : pool.constData() + offsets.At(i);
}

String Translator::TextAt(int index) const {
  const QChar* p = pool.constData() + offsets.At(index);
  return QString(p, TextLength(p));
}

bool Translator::ReplaceText(int id, const String& text) {
  const int i = IndexOfId(id);
  if (i < 0) return false;
  int n = text.indexOf(QChar(0));
  if (n < 0) n = text.size();
  MutexLocker lock(pool.Mutex());
  const int o = offsets.At(i);
  // Must be measured before the removal, since both the removal and the shift below depend on it.
  const int oldLength = TextLength(pool.constData() + o);
  pool.remove(o, oldLength + 1);
  pool.insert(o, QChar(0));
  pool.insert(o, n, QChar());
  std::copy(text.constData(), text.constData() + n, pool.begin() + o);
  // With "Hi" at 0 and "Yes" at 3, replacing "Hi" by "Hello" gives a shift of 3 and moves "Yes" to
  // 6. The strict comparison leaves the replaced entry's own offset alone.
  const int shift = n - oldLength;
  for (int k = 0; k < offsets.Count(); ++k)
    if (offsets.At(k) > o) offsets.At(k) += shift;
  return true;
}

void Translator::SetTable(QVector<int> newIds, QVector<int> newOffsets, QVector<QChar> newPool) {
  static_cast<QVector<int>&>(ids) = std::move(newIds);
  static_cast<QVector<int>&>(offsets) = std::move(newOffsets);
  static_cast<QVector<QChar>&>(pool) = std::move(newPool);
}

// A missing entry and an entry with an empty text both return an empty string; only where tells
// them apart, and TranslateWith relies on that.
String LookupText(const Translator* translator, int group, int number, const QChar** where) {
  if (where) *where = nullptr;
  if (!translator) return String();
  const QChar* p = translator->TextOfId(Translator::MakeId(group, number));
  if (!p) return String();
  if (where) *where = p;
  return QString(p, TextLength(p));
}

String CtrlKeyName() { return ModifierName(Qt::CTRL); }

String AltKeyName() { return ModifierName(Qt::ALT); }

String TranslateWith(const Translator* translator, IdNum id, const TrParms& parms,
                     const TrContext& context) {
  if (!translator) return String();
  const int group = parms.groupS ? int('s') : int(parms.group);
  const int number = id.Get();
  // Leaves before the suffix and punctuation steps, so number 0 stays empty whatever the options
  // ask for.
  if (number == 0) return String();
  const QChar* where = nullptr;
  String text = LookupText(translator, group, number, &where);
  if (!where && context.missingText) text = context.missingText(group, number, context.data);
  // Added before the substitutions, so placeholders inside the suffix are replaced too.
  if (!parms.suffix.isEmpty() && !text.endsWith(parms.suffix)) text += parms.suffix;
  if (text.contains(QLatin1Char('@'))) {
    text.replace(QLatin1String("@k_ctrl@"), CtrlKeyName());
    text.replace(QLatin1String("@k_alt@"), AltKeyName());
  }
  if (text.contains(QLatin1Char('%'))) text.ReplaceVar("%APPNAME%", context.appName);
  if (parms.addPeriod && !text.endsWith(QLatin1Char('.'))) text += ".";
  if (parms.addEllipsis && !text.endsWith(QLatin1String("..."))) text += "...";
  return text;
}

// Unsigned arithmetic lets the subtraction wrap instead of overflowing. For group 'x' (0x78) an
// entry with the id 0x78000007 gives 7; without a match group 0 gives -1.
int IdOfTextIn(const Translator* translator, const String& text, int group) {
  const quint32 base = quint32(Translator::MakeId(group, 0));
  const int i = translator ? translator->FindText(text) : -1;
  if (i < 0) return int(quint32(-1) - base);
  return int(quint32(translator->IdAt(i)) - base);
}

namespace {
// Tr stores the application in the context's data, which is what makes this cast valid.
String AskApplication(int group, int number, void* data) {
  return static_cast<Application*>(data)->MissingText(group, number);
}
}  // namespace

String Tr(IdNum id, const TrParms& parms) {
  Application* application = Application::Get();
  if (!application) return String();
  TrContext context;
  context.appName = application->appName;
  context.missingText = AskApplication;
  context.data = application;
  return TranslateWith(application->GetTranslator(), id, parms, context);
}

String Tr(IdNum id, int group, const String& suffix) {
  return Tr(id, TrParms().SetGroup(group).SetSuffix(suffix));
}

String TrX(IdNum id) { return Tr(id, 'x'); }

bool HasTexts() {
  Application* application = Application::Get();
  return application && application->GetTranslator() &&
         application->GetTranslator()->Count() > 0;
}

int IdOfText(const String& text, int group) {
  Application* application = Application::Get();
  return IdOfTextIn(application ? application->GetTranslator() : nullptr, text, group);
}

IdNum IdOfTextX(const String& text) { return IdNum(IdOfText(text, 'x')); }
