#include "Ze4/help/HelpBrowser.h"

#include <QtCore/QUrl>

#include "Ze4/help/Help.h"
#include "Ze4/obj/Value.h"
#include "Ze4/win/window/Window.h"

HelpBrowser::HelpBrowser(AWindow* window, Help* help, WPrms& prms)
    : TQControl<QTextBrowser>(IdNum(kId), window, prms, KindTextBrowser), help(help) {
  if (window) connect(this, &QTextBrowser::anchorClicked, &window->dealer, &SignalDealer::anchorClicked);
}

void HelpBrowser::SetValue(const QVariant& value, const ValueSetOpts&) {
  if (help) help->Show(String(value.toString()), nullptr);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& url) {
  const String path(url.path(QUrl::FullyDecoded));
  // Web addresses are the system browser's, never the page view's.
  const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
  if (!help || web || path.startsWith(QLatin1String("http:"))) return QVariant();
  const QVariant loaded = help->LoadResource(type, path);
  // A popup shows over its page and leaves the page current: it is no
  // place to go back to.
  const bool popup = path.startsWith(QLatin1String("popup_"), Qt::CaseInsensitive);
  if (!popup && Help::IsResourceOfType(path, Help::ResourcePage)) {
    help->AddToHistory(path);
    help->SelectInContents(path);
  }
  return loaded;
}
