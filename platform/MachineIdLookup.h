#pragma once
// This computer's identity on Linux: the system's machine id (the file that
// systemd or D-Bus keeps, 32 hexadecimal digits) stands in for the host UUID
// of the Mac, and is digested the same way, so the web service sees 16
// bytes of MD5 whatever the platform. A machine without such a file gets
// 16 random bytes in their place, made at the first need and kept in the
// settings, so that it too keeps one id from run to run.

#include <QtCore/QSettings>
#include <QtCore/QStringList>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/shell/MachineId.h"

class Object;

// The files looked in, first to last.
QStringList MachineIdFiles();

// Fills the record's id with MD5 of the 16 bytes of the first file that
// holds a well-formed id. When none does, the id stays empty and the error
// names the files looked in, never their content. A record marked skip is
// left alone.
Error LookUpMachineId(MachineId& record, const QStringList& files);

// As LookUpMachineId, and without an id file the stand-in bytes kept in the
// store (made and written there when missing or not well-formed) are
// digested in their place.
Error LookUpMachineId(MachineId& record, const QStringList& files, QSettings& store);

// Where the stand-in bytes are kept: group and key.
extern const char* const kMachineIdGroup;
extern const char* const kMachineIdFallbackKey;

// Finds the id on a thread of its own and posts it to the target in an
// EvnGotMachineId, 97 ms later; the thread then ends and the application
// deletes it.
class ThreadGetMachineId : public Thread {
 public:
  enum : int { PostDelayMs = 97 };
  // The files looked in and the settings file that keeps the stand-in
  // (empty: none is made).
  ThreadGetMachineId(Object* target, bool skip, const QStringList& files, const QString& settingsFile,
                     QSettings::Format format);

 protected:
  void Do() override;

 private:
  Object* target;
  bool skip;
  QStringList files;
  QString settingsFile;
  QSettings::Format format;
};

// Starts the machine-id thread for the target with the system's files and
// the application's settings (the machine's, else the user's).
void StartMachineIdThread(bool skip, Object* target);

// Plugs the look-up and the start-up's machine-id thread into the
// framework; the program entry calls it once.
void InstallMachineIdLookup();
