#include "windows/GiftMessage.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "Ze4/win/shell/Translator.h"

namespace {
enum : int { TextGiftTitle = 19146, TextClose = 19145 };
}

WMsgGift::WMsgGift(const String& text, QWidget* parent) : QDialog(parent), text(text) {
  setWindowTitle(QString(Tr(IdNum(TextGiftTitle))));
  auto* layout = new QVBoxLayout(this);
  // The giver's words are shown as they are written: no mark-up of theirs
  // becomes a link or a picture.
  auto* label = new QLabel(QString(text), this);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMargin(12);
  layout->addWidget(label);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QString(Tr(IdNum(TextClose))), QDialogButtonBox::AcceptRole);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
}
