#pragma once
// Plugs the board's dialogs into the seams the desk and its board windows
// leave for them. The program calls it once before it makes the desk.

void InstallBoardDialogs();
