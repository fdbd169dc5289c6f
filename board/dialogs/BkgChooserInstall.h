#pragma once
// The background chooser plugs into the seams through which the board's
// command handler and the pointer open it: made with the desk.

void InstallBkgChooser();
