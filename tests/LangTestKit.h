#pragma once
// The program's English texts for the tests that check what the player
// reads: the list the build makes the language file from, put into the
// application's translator for as long as the scope lives. A test
// executable that uses it defines ZE4_LANG_DIR as resources/lang.
//
//   langtest::EnglishScope english;   // Tr(IdNum(12572)) reads as in en.txt

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"

namespace langtest {

// The texts of the list by translator id; group letters as the build reads
// them ("H12543" is number 12543 of group 'H').
inline QHash<int, QString> EnglishList() {
  QHash<int, QString> texts;
  QFile list(QStringLiteral(ZE4_LANG_DIR "/en.txt"));
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return texts;
  static const QRegularExpression line(QStringLiteral("^([A-Za-z]?)([0-9]+)\t(.*)$"));
  for (const QString& raw : QString::fromUtf8(list.readAll()).split('\n')) {
    const QRegularExpressionMatch match = line.match(raw);
    if (!match.hasMatch()) continue;
    const QString group = match.captured(1);
    QString text = match.captured(3);
    text.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\t"), QLatin1String("\t"));
    texts.insert(Translator::MakeId(group.isEmpty() ? 0 : group.at(0).toLatin1(), match.captured(2).toInt()), text);
  }
  return texts;
}

class EnglishScope {
 public:
  EnglishScope() {
    Application* app = Application::Get();
    const QHash<int, QString> texts = EnglishList();
    table = app->GetTranslator();
    if (!table) {
      table = new Translator;
      app->SetTranslator(table);
      own = true;
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
      if (table->IndexOfId(it.key()) < 0) {
        table->Add(String(it.value()), it.key());
      } else {
        replaced.insert(it.key(), table->TextAt(table->IndexOfId(it.key())));
        table->ReplaceText(it.key(), String(it.value()));
      }
    }
    count = texts.size();
  }
  ~EnglishScope() {
    if (own) {
      Application::Get()->SetTranslator(nullptr);
      return;
    }
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) table->ReplaceText(it.key(), it.value());
  }
  EnglishScope(const EnglishScope&) = delete;
  EnglishScope& operator=(const EnglishScope&) = delete;

  // How many texts the list gave; 0 when it could not be read.
  int count = 0;

 private:
  Translator* table = nullptr;
  bool own = false;
  QHash<int, String> replaced;
};

}  // namespace langtest
