#pragma once
// Plugs the board's dialogs into the seams the desk and its board windows
// leave for them. The program calls it once before it makes the desk.

void InstallBoardDialogs();

// Fills the desk's hooks that its own windows and the system answer: the
// zoom of the puzzle, the diagnostics report, the questions it asks on the
// desk window, the folders its help pages name and the clipboard's picture.
void InstallDeskAnswers();
