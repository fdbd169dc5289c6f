#pragma once
// The four button controls: push button, tool button, check box and radio
// button. Each finds its caption by translating its id, reports clicks as
// commands and state changes as control changes through its parent's signal
// dealer, and joins the button group of the layout it is built in. The
// parent must not be null.

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

#include "Ze4/win/controls/Control.h"

extern template class TQControl<QPushButton>;
extern template class TQControl<QToolButton>;
extern template class TQControl<QCheckBox>;
extern template class TQControl<QRadioButton>;

// Icon setters for any Qt button. A name containing ".svg" is drawn as a
// glyph; otherwise a scale of 1 loads the named icon and any other scale
// scales the icon file's pixmap to size (its own size for (0, 0)) times
// the scale.
void SetButtonIcon(QAbstractButton* button, const String& name, const Size& size, float scale);
// Loads the named icon; the icon size grows to the icon's pixmap for the
// button's size, never shrinks.
void SetButtonIconByName(QAbstractButton* button, const String& name, const Size& size);
// Draws the glyph icon into a picture of size times scale, squared; a zero
// size takes a square of 0.6 times the button's height and scale 1.
void SetButtonSvgIcon(QAbstractButton* button, const String& name, const Size& size, float scale);

class Button : public TQControl<QPushButton> {
 public:
  Button(IdNum id, Object* parent, WPrms& prms);

  // Checkable buttons only: checked when the value is a non-zero number.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  // 1 when checkable and checked, else 0.
  Value GetValue() override;
  ~Button() override = default;
  // The text as it stands, without padding.
  void ShowText(const String& text) override;

  void SetIcon(const String& name, const Size& size, float scale);

 private:
  static WPrms& Prepared(WPrms& prms);
};

class ToolButton : public TQControl<QToolButton> {
 public:
  ToolButton(IdNum id, Object* parent, WPrms& prms);

  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  Value GetValue() override;
  ~ToolButton() override = default;

  void SetIcon(const String& name, const Size& size, float scale);

 private:
  static WPrms& Prepared(WPrms& prms);
};

class CheckBox : public TQControl<QCheckBox> {
 public:
  CheckBox(IdNum id, Object* parent, WPrms& prms);

  // 0 unchecked, -1 partially checked, any other number checked; a text
  // that is no number counts as 0.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  // 0, 1, or -1 for partially checked.
  Value GetValue() override;
  ~CheckBox() override = default;

 private:
  static WPrms& Prepared(WPrms& prms);
};

class RadioButton : public TQControl<QRadioButton> {
 public:
  RadioButton(IdNum id, Object* parent, WPrms& prms);

  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  Value GetValue() override;
  ~RadioButton() override = default;

 protected:
  // A click anywhere in the button's rectangle counts, not only on the
  // indicator and the text.
  virtual bool hitButton(const QPoint& pos) const override;

 private:
  static WPrms& Prepared(WPrms& prms);
};
