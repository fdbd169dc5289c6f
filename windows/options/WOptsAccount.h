#pragma once
// The Account page of the options window: up to ten e-mail addresses under
// which the web service knows the player, one of them the current one, a
// button per address that asks the service to give it to the player's
// web-service user, and the web-service opt-out. The requests wait on the
// main thread, with the window ignoring its commands meanwhile.

#include "windows/options/WOptsPage.h"

class CloudAccountList;

class WOptsAccount : public WOptsPage {
 public:
  enum : int {
    kHeading = 12624,
    kAddress = 12625,
    kCurrentCaption = 12675,
    kCurrent = 12650,
    kState = 12676,
    kAssign = 12701,
    kWebOptOut = 12621,
    kDisable = 12623,
    kRemoveAlias = 12775,
    kFailed = 12726,
    kFailedTaken = 12727,
    kFailedContact = 12728,
    kNotAnAddress = 12729,
    kFailureBox = 321,
  };
  enum : int { kRows = 10 };
  // The service's answers to an assignment: done, or already done; taken.
  enum : int { kResultAssigned = 1, kResultAlready = 2, kResultTaken = 11 };

  // Shows the list; none: the application's.
  explicit WOptsAccount(WOptions* owner, CloudAccountList* list = nullptr);

  long Event(Evn& event) override;
  // Shows the rows of the accounts and one empty row below them.
  void Refresh() override;
  bool OnControlChanged(EvnCtlChanged& changed) override;

  void FillRows();
  void SaveRows();
  void Reload();

  // The support mail's link for the failure message.
  static String SupportLink(const String& userId);
  const String& LastSupportLink() const { return supportLink; }

  // Opens the support link of a failure message; tests record it instead.
  static void (*openLink)(const String& link);

 private:
  bool OnCommand(EvnCommand& command) override;
  void Assign(int row);
  void RemoveAlias(int row);
  void ShowFailure(int result);
  void RowMenu(int row);
  String RowText(int row);

  CloudAccountList* list;
  String supportLink;
};
