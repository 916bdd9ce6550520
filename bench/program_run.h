#pragma once

class Scenario;

// Starts the program's window the way main.cpp does, with loop seams whose pause and pump are
// the real ones wrapped for the scenario, and runs it until the scenario ends it. With reportStages
// it stamps the end of Qt's start (QApplication built) and of the decoding of the frames.
int runProgram(int argc, char** argv, Scenario& scenario, bool skipFirstPause, bool reportStages);
