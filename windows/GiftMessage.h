#pragma once
// The gift-message window: the words the giver wrote with a gift puzzle.

#include <QtWidgets/QDialog>

#include "Ze4/sys/String.h"

class WMsgGift : public QDialog {
  Q_OBJECT
 public:
  WMsgGift(const String& text, QWidget* parent);
  const String& Text() const { return text; }

 private:
  String text;
};
