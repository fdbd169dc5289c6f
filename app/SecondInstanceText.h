#pragma once
// The text a second start of the program hands to the running one: its
// command line, with the sender's version appended as a "/vers:" item.
// What the running program makes of it: a file to open, an installer's
// request, or only a wish to see the program's window.

#include <functional>

#include "Ze4/sys/String.h"

struct SecondInstanceRequest {
  enum Action {
    // Nothing to open: the running program comes forward (reply 1).
    BringForward,
    // A gift or pack installer's request, which the installers take (reply 2).
    Installer,
    // An existing file to open (reply 1).
    Open,
  };
  Action action = BringForward;
  // The file to open, trimmed of blanks and double quotes.
  String path;
};

// Reads the message. Only texts that begin with '-' are switches: an
// absolute path begins with '/' on this platform and is a file like any
// other. fileExists answers whether a file is at the path.
SecondInstanceRequest ReadSecondInstanceText(const String& message,
                                             const std::function<bool(const String&)>& fileExists);

// Whether a plain file is at the path.
bool IsExistingFile(const String& path);
