// The program's arguments, which any launcher or script may hand over: both
// readings of the command line take any list of texts without harm. The
// first reading quits exactly when a web-page or backup word comes before a
// word that begins with "#"; the second leaves the first-start flag clear.
//
// Input: one byte of mode (bit 0: the first reading; bits 1 to 3: the
// agreement window's answers), then the arguments, one a line.

#include <QtCore/QStringList>

#include "Ze4/obj/PostQueue.h"
#include "app/KwApp.h"
#include "fuzz/FuzzSupport.h"

namespace {

uint8_t answers = 0;

class FuzzApp : public KwApp {
 public:
  FuzzApp() { StopTimer(); }
  QWidget* DialogParent() override { return nullptr; }
  Error DeskStatus() override { return Error(); }
};

class FuzzFirstStart : public FirstStartRecord {
 public:
  bool AgreementDue() const override { return true; }
  bool WelcomeDue() const override { return (answers & 1) != 0; }
  // Agree, ask again, or refuse, as the mode's bits say; at most a few
  // times again.
  int AskAgreement() override {
    const int choice = (answers >> (2 * (asked % 3))) & 3;
    ++asked;
    if (asked > 3 || choice == 0) return KwApp::AnswerAgree;
    return choice == 1 ? int(KwApp::AnswerShowAgain) : 0;
  }
  void ShowWelcome() override {}
  Error InstallStockPuzzles() override { return Error(); }
  int asked = 0;
};

void NoWebPage(Application*, const String&, const WwwParms&) {}

bool QuitsFirst(const QStringList& arguments) {
  for (const QString& given : arguments) {
    const QString argument = given.trimmed();
    if (argument.startsWith('#')) return false;
    if (argument.startsWith("-wwwIndex", Qt::CaseInsensitive) || argument.startsWith("-backup", Qt::CaseInsensitive))
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
  qputenv("XDG_DATA_DIRS", QFile::encodeName(home.filePath("common")));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ze4fuzz::Silence();
  static FuzzApp* app = new FuzzApp;
  (void)app;
  ze4fuzz::Silence();
  KwApp::webPageOpener = &NoWebPage;
  KwAppServices services;
  services.writeBackup = [](const String&, const String&, const String&) { return Error(); };
  services.runBatchMaker = [](const String&) { return CommandLineResult(); };
  services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> { return std::make_unique<FuzzFirstStart>(); };
  KwApp::SetServices(services);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  answers = uint8_t(mode >> 1);
  const QStringList arguments = QString(in.RestText()).split('\n');
  KwApp* app = KwApp::Get();
  const bool first = (mode & 1) != 0;
  const CommandLineResult result = app->ReadCommandLine(first, arguments);
  if (first) ZE4_FUZZ_CHECK(result.Quits() == QuitsFirst(arguments), "the first reading quits for its words alone");
  ZE4_FUZZ_CHECK((app->firstStart & 1) == 0, "the first-start flag is clear after the reading");
  app->ClipboardHold() = 0;
  DiscardQueue();
  return 0;
}
