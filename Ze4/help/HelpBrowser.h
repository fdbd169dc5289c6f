#pragma once
// The page view of the help window: a text browser whose pages, pictures
// and style sheets come from the help object. Setting its value opens that
// topic; it has no value of its own to read.

#include <QtWidgets/QTextBrowser>

#include "Ze4/win/controls/Control.h"

extern template class TQControl<QTextBrowser>;

class Help;

class HelpBrowser : public TQControl<QTextBrowser> {
 public:
  enum : int { kId = 194 };

  // The window's signal bridge hears of every clicked link at once, before
  // the browser follows it.
  HelpBrowser(AWindow* window, Help* help, WPrms& prms);

  // Opens the value's text as a topic, for no window in particular.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  // Qt's request for a page, picture or style sheet. A page the browser
  // loads also becomes the newest of the history and is selected in the
  // contents; a popup of a page does neither.
  QVariant loadResource(int type, const QUrl& url) override;

  // A window that no longer belongs to the help object loads nothing.
  void ForgetHelp() { help = nullptr; }

 private:
  Help* help;
};
