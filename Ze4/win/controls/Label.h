#pragma once
// The label: a text, a link or, for a few reserved ids and flags, a line or
// styled text that the framework paints itself. It is also what the widget
// set-up makes as the caption beside another control.

#include <QtWidgets/QLabel>

#include "Ze4/win/controls/Control.h"

extern template class TQControl<QLabel>;

class Label : public TQControl<QLabel> {
 public:
  // Reserved ids: the framework paints these labels (lines and styled texts).
  enum : int { kLine3 = 237, kStyled238 = 238, kLine2 = 239, kStyled240 = 240, kStyled241 = 241 };

  // Unless the record keeps its caption, the caller's record is marked as
  // having none. Without a text of its own the label shows the record's
  // initial value, else (without a caption) the id's translation.
  Label(IdNum id, Object* parent, WPrms& prms);
  // The caption label form: id 0, the text given.
  Label(const String& text, Object* parent, WPrms& prms);

  // The value's text. With the notify bit the change is reported to the
  // owner before this returns; the same text changes and reports nothing.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  Value GetValue() override;
  // Never reports.
  void ShowText(const String& text) override;

  // A label with one link to target: an address that starts with "http://"
  // or "https://" stays as it is, anything else is a page of the
  // application's web host. A click reaches the window as a command with the
  // label's id and the target; Qt opens nothing.
  static Label* NewLink(Object* parent, IdNum id, const String& target);
  // The link target and the label's HTML for it, the target escaped.
  static String LinkTarget(const String& target);
  static String LinkHtml(const String& target, const String& text);

 private:
  static WPrms& Prepared(WPrms& prms);
  void SetupLabel(const String& text, const WPrms& given);
};
