#pragma once
// The agreement window and the notices window, and the start record that
// ties the agreement and the program version to the shared settings.
//
// WEula shows the agreement of the current language with an agree and a
// disagree button; at start-up it also offers the other languages, and a
// change of language (or any global change) closes it with 178 so that the
// start shows it again. In its gift mode it shows the terms of gift
// puzzles and stores nothing. WAdditionalLicenses shows the notices of the
// software the program ships as one text with active links.

#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class QSettings;

// The shared settings' record of the agreement the player agreed to ("wl")
// and of the program version last welcomed ("wp").
class StartRecord {
 public:
  static constexpr const char* kVersionKey = "wp";
  static constexpr const char* kAgreementKey = "wl";

  // The application's shared settings and the running values.
  StartRecord();
  // Another settings store (null: nothing is stored and all is due).
  explicit StartRecord(QSettings* settings);

  // Forced, without settings, or the stored agreement is not the current one.
  bool NeedsAgreement() const;
  void SaveAgreed() const;
  void SaveProgramVersion() const;

  QSettings* settings = nullptr;
  String versionKey = kVersionKey;
  String versionValue;
  String agreementKey = kAgreementKey;
  String agreementValue;
  bool force = false;
};

// The code of the first offered language shown under the name; empty when
// none is.
String LanguageCodeOfName(const String& name);

class WEula : public Window {
 public:
  enum : int {
    kTitle = 262,
    kTextBox = 262,
    kHeading = 13552,
    kIntro = 13554,
    kGiftIntro = 13555,
    kRule = 237,
    kAgree = 13556,
    kDisagree = 13557,
    kLanguage = 179,
    kShowAgain = 178,
    // The framework's request to close, when the window's frame is closed.
    kCloseRequest = 151,
  };

  // The desk's help and notices ask for the agreement's texts: kind 2 or 4
  // the agreement, 100 the gift terms.
  static void Install();

  // Builds the window and runs it modal; it has closed and gone when this
  // returns, its answer in answer (left as it was when the window closed
  // another way).
  WEula(Object* parent, int& answer, bool gift);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

 private:
  bool gift;
};

class WAdditionalLicenses : public Window {
 public:
  enum : int { kNotices = 38, kClose = 130, kCancel = 131, kCloseRequest = 151 };

  // Builds the window and runs it modal; it has closed and gone when this
  // returns.
  explicit WAdditionalLicenses(Object* parent);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The notices as one HTML text: each a div with a margin, a rule between
  // two.
  static String NoticesHtml();
};
