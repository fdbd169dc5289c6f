#include "windows/FirstStart.h"

#include <QtCore/QSettings>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"
#include "windows/StockPuzzles.h"
#include "windows/install/WSplash.h"

namespace {

enum : int {
  TextAgreementTitle = 19140,
  TextAgreement = 19141,
  TextDecline = 19143,
};

QLabel* PlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMargin(12);
  return label;
}

}  // namespace

String AgreementBody() {
  int version = 0;
  return TextSection(String(), version, Tr(IdNum(TextAgreement)));
}

// --- FirstStart ---

FirstStart::FirstStart(QSettings* common) : common(common) {}

String FirstStart::ProgramVersionText() { return WWelcome::ProgramVersionText(); }

int FirstStart::AgreementNumber() {
  int version = 0;
  TextSection(String(), version, Tr(IdNum(TextAgreement)));
  return version;
}

bool FirstStart::AgreementDue() const {
  if (force || !common) return true;
  return ReadSettingText(*common, String(kAgreementKey)) != String::FromInt(AgreementNumber());
}

bool FirstStart::WelcomeDue() const { return WWelcome::WelcomeIsDue(common, force); }

int FirstStart::AskAgreement() {
  int answer = WEula::AnswerDecline;
  WEula window(nullptr, &answer, false);
  window.Ask();
  if (answer == KwApp::AnswerAgree && common) {
    SetSettingValue(*common, String(kAgreementKey), QString::number(AgreementNumber()));
    SyncSettings(*common);
  }
  return answer;
}

void FirstStart::ShowWelcome() {
  new WWelcome();
  // The window records the version in the application's common settings;
  // this record's own store may be another one.
  if (common) WWelcome::SaveProgramVersion(common);
}

Error FirstStart::InstallStockPuzzles() { return ::InstallStockPuzzles(); }

std::unique_ptr<FirstStartRecord> FirstStart::Make() {
  const Application* app = Application::Get();
  return std::make_unique<FirstStart>(app ? app->CommonSettings() : nullptr);
}

// --- WEula ---

WEula::WEula(QWidget* parent, int* answer, bool gift) : QDialog(parent), answer(answer ? answer : &own) {
  Q_UNUSED(gift);  // the agreement has no gift section yet
  *this->answer = AnswerDecline;
  setWindowTitle(QString(Tr(IdNum(TextAgreementTitle))));
  auto* layout = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(PlainLabel(QString(AgreementBody()), scroll));
  layout->addWidget(scroll);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* agree = buttons->addButton(QString(Tr(IdNum(KwApp::AnswerAgree))), QDialogButtonBox::AcceptRole);
  QPushButton* decline = buttons->addButton(QString(Tr(IdNum(TextDecline))), QDialogButtonBox::RejectRole);
  agree->setObjectName(QStringLiteral("agree"));
  decline->setObjectName(QStringLiteral("decline"));
  connect(agree, &QPushButton::clicked, this, [this] { Answer(KwApp::AnswerAgree); });
  connect(decline, &QPushButton::clicked, this, [this] { Answer(AnswerDecline); });
  layout->addWidget(buttons);
  resize(560, 420);
}

int WEula::Ask() {
  Incrementer open(&OpenBoxCount(), true, 1);
  exec();
  return *answer;
}

void WEula::Answer(int id) {
  *answer = id;
  done(id == KwApp::AnswerAgree ? QDialog::Accepted : QDialog::Rejected);
}

void OpenWelcome() {
  // The window runs from its constructor and deletes itself once closed.
  new WWelcome();
}
