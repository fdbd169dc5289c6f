/*
 * Sets up Qt labels from a control record and keeps the owner informed of text changes. Both
 * constructors first pass the record through Prepared, then SetupLabel applies sizes, flags and
 * text, so it sees the flags as Prepared left them. Later text changes go through SetValue, which
 * sends the owner a change event when asked to notify. Link clicks reach the owner's dealer by a
 * signal connection.
 */
#include "Ze4/win/controls/Label.h"

#include <QtCore/QRegularExpression>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/SignalDealer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"

WPrms& Label::Prepared(WPrms& prms) {
  if (!(prms.ctlFlags & WPrms::kKeepCaption)) prms.SetNoCaption();
  return prms;
}

Label::Label(IdNum id, Object* parent, WPrms& prms) : TQControl<QLabel>(id, parent, Prepared(prms), KindLabel) {
  SetupLabel(String(), prms);
}

Label::Label(const String& text, Object* parent, WPrms& prms)
    : TQControl<QLabel>(IdNum(0), parent, Prepared(prms), KindLabel) {
  SetupLabel(text, prms);
}

void Label::SetupLabel(const String& text, const WPrms& given) {
  setAttribute(Qt::WA_TranslucentBackground);
  if (given.minSize.x) setMinimumWidth(given.minSize.x);
  if (given.maxSize.x) setMaximumWidth(given.maxSize.x);
  if (given.minSize.y) setMinimumHeight(given.minSize.y);
  if (given.maxSize.y) setMaximumHeight(given.maxSize.y);
  if (given.ctlFlags & WPrms::kToolButtons) setOpenExternalLinks(true);

  const int number = id.Get();
  if (number == kLine3) setFixedHeight(3);
  if (number == kLine2) setFixedHeight(2);
  const bool reserved = number >= kLine3 && number <= kStyled241;
  if (reserved || (given.ctlFlags & (WPrms::kInParent | WPrms::kIconOnly | WPrms::kOwnerIcon)))
    SetControlState(kOwnerDrawn, true);

  if (given.ctlFlags & WPrms::kWrap) setWordWrap(true);

  String shown = text;
  // The given text wins, then the record's value, then the id's translation. NewLink relies on the
  // second step, as its constructor passes no text.
  if (shown.isEmpty()) shown = String(given.value.variant.toString());
  if (shown.isEmpty() && (given.ctlFlags & WPrms::kNoCaption)) shown = Tr(id);
  setText(shown);

  if ((given.ctlFlags & WPrms::kLinkEvents) && Owner())
    QObject::connect(this, &QLabel::linkActivated, &Owner()->dealer, &SignalDealer::linkActivated);
  if (given.IsRectGiven()) setContentsMargins(given.ContentsMargins());
}

void Label::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const String next(value.toString());
  if (next == GetText()) return;
  {
    // The guard covers only the text change and is gone before the event below is sent.
    const Incrementer guard = NotifyGuard(opts);
    setText(next);
  }
  if (!opts.Notify() || !Owner()) return;
  // The same steps as the signal bridge's report of a Qt control's change,
  // so that the window does not write back into this label meanwhile.
  EvnCtlChanged changed(static_cast<Object*>(this));
  const ChangingControls::Scope changing(ParentWindow(), id);
  SendEvn(changed, Owner());
}

Value Label::GetValue() { return Value(QVariant(text())); }

void Label::ShowText(const String& shown) { SetValue(QVariant(QString(shown)), ValueSetOpts()); }

String Label::LinkTarget(const String& target) {
  static const QRegularExpression web(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
  if (web.match(target).hasMatch()) return target;
  const Application* app = Application::Get();
  const String host = app ? app->webHost : String();
  return String(QStringLiteral("http://") + host + QLatin1Char('/') + target);
}

String Label::LinkHtml(const String& target, const String& text) {
  // toHtmlEscaped leaves apostrophes alone, and one in the target would end the single-quoted href
  // early, so they are replaced afterwards; done before, the new "&" would be escaped again.
  return String(QStringLiteral("<a href='") + String(target.toHtmlEscaped()).replace(QLatin1Char('\''), QStringLiteral("&#39;")) + QStringLiteral("'>") + text + QStringLiteral("</a>"));
}

Label* Label::NewLink(Object* parent, IdNum id, const String& target) {
  WPrms prms;
  prms.SetValue(Value(QVariant(QString(LinkHtml(LinkTarget(target), Tr(id))))));
  prms.SetLinkEvents().SetNoCaption();
  return new Label(id, parent, prms);
}
