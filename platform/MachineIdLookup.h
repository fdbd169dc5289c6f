#pragma once
// This computer's identity on Linux: the system's machine id (the file that
// systemd or D-Bus keeps, 32 hexadecimal digits) stands in for the host UUID
// of the Mac, and is digested the same way, so the web service sees 16
// bytes of MD5 whatever the platform.

#include <QtCore/QStringList>

#include "Ze4/sys/Error.h"
#include "Ze4/win/shell/MachineId.h"

// The files looked in, first to last.
QStringList MachineIdFiles();

// Fills the record's id with MD5 of the 16 bytes of the first file that
// holds a well-formed id. When none does, the id stays empty and the error
// names the files looked in, never their content. A record marked skip is
// left alone.
Error LookUpMachineId(MachineId& record, const QStringList& files);

// Plugs the look-up into the framework; the program entry calls it once.
void InstallMachineIdLookup();
