#include "Ze4/win/shell/TQApplication.h"

#include <QtGui/QClipboard>

#include "Ze4/sys/CmdLine.h"

namespace {
// QApplication keeps a reference to the count and the vector for its whole
// life, so a stand-in must outlive every application.
int placeholderCount = 1;
char placeholderName[] = "ze4";
char* placeholderVector[] = {placeholderName, nullptr};

int& ArgCount() {
  CmdLine* record = CmdLine::Current();
  return record && record->ArgVector() ? record->ArgCount() : placeholderCount;
}

char** ArgVector() {
  CmdLine* record = CmdLine::Current();
  return record && record->ArgVector() ? record->ArgVector() : placeholderVector;
}
}  // namespace

TQApplication::TQApplication() : QApplication(ArgCount(), ArgVector()) {
  // The Object part is the context: no change reaches a half-destroyed object.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, &dealer,
          [this] { ClipboardChanged(); });
}

TQApplication::~TQApplication() = default;
