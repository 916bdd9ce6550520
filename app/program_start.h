#pragma once

#include "loop_seams.h"

// The program's start: Qt's application with what must come before it, the window for the
// window system Qt runs on, the frames decoded into that window's memory, and the form with
// `seams` in the window; then the window is shown and Qt's event loop runs until the program
// ends. Returns the exit status. A window that cannot be opened or a frame that cannot be
// decoded ends the program with a message that says why.
int runProgram(int& argc, char** argv, LoopSeams seams);
